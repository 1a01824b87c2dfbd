// SPDX-License-Identifier: GPL-2.0-or-later
// Every run in the page is recorded: a run played in Chromium with keys and the mouse,
// a hidden page's save in the middle, and ended by Alt-X is offered as a replay file,
// which krox-headless plays back to the same end (--verify: the same display memory,
// palette, files and top ten). The page shows a replay file (?replay=URL, the file
// picker, a dropped file) at real speed to the same end, and refuses a bad one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { canvasShot, checker, nativeDir, playwrightKey, solution, startWeb, waitForMessage, waitForStart, webDir, work } from './harness.mjs';
import { setHidden, storedKeys } from './tabs.mjs';

test('a run recorded in Chromium plays back in krox-headless to the same end', async (t) => {
  const check = checker(t);
  const keys = solution(1).map(playwrightKey);
  const web = await startWeb();
  try {
    const { page, problems } = await web.open('desktop', { serviceWorkers: 'block' });
    await page.goto(`${web.url}?skip-intro&no-sound`);
    await waitForStart(page);
    const canvas = page.locator('#canvas');
    await canvas.focus();
    // The mouse over the board.
    const box = await canvas.boundingBox();
    await page.mouse.move(box.x + box.width * 0.3, box.y + box.height * 0.5);
    await page.mouse.move(box.x + box.width * 0.35, box.y + box.height * 0.6);
    await page.keyboard.press('g');
    await page.waitForTimeout(1000);
    for (const key of keys) {
      await page.keyboard.press(key);
      await page.waitForTimeout(400);
    }
    const cleared = await waitForMessage(check, page, 'level 1 cleared: "Next Level"');
    await canvasShot(page, 'cleared.png');
    if (!cleared) return;
    await setHidden(page, true);
    await setHidden(page, false);
    await page.keyboard.press(' ');
    await page.waitForTimeout(1500);
    await page.keyboard.press('Numpad6');
    await page.waitForTimeout(300);
    await page.keyboard.press('Escape');
    await page.waitForTimeout(500);
    await page.keyboard.press('Alt+x');
    await page.waitForTimeout(500);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.Module.kroxExitCode !== undefined, null, { timeout: 10000 });
    const link = await page.evaluate(() => {
      const a = document.getElementById('replay');
      return a && !a.hidden ? a.download : null;
    });
    await check(/^krox-\d{8}-\d{6}\.kxr$/.test(link || ''), `the ended page offers the replay file (${link})`);
    await check(await page.locator('#open-replay').isVisible(), 'the ended page offers to show a replay file');
    const file = path.join(work, 'chromium.kxr');
    fs.writeFileSync(file, Buffer.from(await page.evaluate(() => Array.from(window.Module.kroxReplay))));
    const run = spawnSync(path.join(nativeDir, 'krox-headless'), ['--replay', file, '--verify'], { encoding: 'utf8' });
    console.log(`# ${run.stdout.trim().replace(/\n/g, '\n# ')}`);
    await check(run.status === 0, `krox-headless --replay --verify: exit ${run.status}: ${run.stdout}${run.stderr}`);
    await check(/game 1: levels 1-2/.test(run.stdout), `the replay's game reached level 2: ${run.stdout}`);
    assert.deepEqual(problems, []);
  } finally {
    await web.close();
  }
});

// A run of krox-headless that ends with the program's exit (Alt-X, Enter), served by the
// test's server as /ref/NAME.kxr; its length in machine seconds.
function runnerReplay(name) {
  const dir = path.join(work, `${name}-play`);
  fs.mkdirSync(dir);
  for (const f of fs.readdirSync(path.join(webDir, 'package'))) fs.copyFileSync(path.join(webDir, 'package', f), path.join(dir, f));
  const file = path.join(work, `${name}.kxr`);
  execFileSync(path.join(nativeDir, 'krox-headless'), ['--skip-intro', '--dir', dir, '--record', file],
               { input: 'wait 1500\nkey g\nwait 1000\nkey KP6\nwait 500\nkey Esc\nwait 500\nkey Alt-X\nwait 500\nkey Enter\nwait 500\n' });
  const out = execFileSync(path.join(nativeDir, 'krox-headless'), ['--replay', file, '--verify']).toString();
  return { file, url: `/ref/${name}.kxr`, seconds: Number(/at ([\d.]+) s/.exec(out)[1]) };
}

test('the page shows a replay file at real speed: ?replay=URL, the picker, a dropped file', async (t) => {
  const check = checker(t);
  const run = runnerReplay('runner');
  const web = await startWeb();
  try {
    const { context, page, problems } = await web.open('desktop', { serviceWorkers: 'block' });
    const shown = async (what) => {
      const from = Date.now();
      await page.waitForFunction(() => window.Module && window.Module.kroxExitCode !== undefined, null, { timeout: 30000 });
      const seconds = (Date.now() - from) / 1000;
      const said = await page.textContent('#message');
      await check(/the replay ended as recorded: display [0-9a-f]{16}/.test(said), `${what}: played to its recorded end ("${said}")`);
      await check(seconds > 0.8 * run.seconds, `${what}: at real speed (${seconds} s for ${run.seconds} s)`);
    };
    await page.goto(`${web.url}?replay=${encodeURIComponent(run.url)}`);
    await waitForStart(page);
    await shown('?replay=URL');
    const keys = await storedKeys(web, context);
    await check(!Object.keys(keys).some((k) => k.startsWith('/krox-saved/')), `the player's stored files are untouched (${Object.keys(keys)})`);

    await page.goto(`${web.url}?skip-intro`);
    await waitForStart(page);
    await page.setInputFiles('input[type=file]', run.file);
    await page.waitForURL(/replay=/);
    await waitForStart(page);
    await shown('the file picker');

    await page.goto(`${web.url}?skip-intro`);
    await waitForStart(page);
    await page.evaluate((bytes) => {
      const data = new DataTransfer();
      data.items.add(new File([Uint8Array.from(bytes)], 'dropped.kxr'));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, Array.from(fs.readFileSync(run.file)));
    await page.waitForURL(/replay=/);
    await waitForStart(page);
    await shown('a dropped file');

    // Another site's file, or no replay at all, is refused on the message line.
    for (const [address, why] of [['https://example.com/run.kxr', /not a file of this site|keine Datei dieser Seite/],
                                  ['/ref/runner-play/KROX.XRL', /malformed|truncated|not a replay|KROXRUN/i]]) {
      await page.goto(`${web.url}?skip-intro&replay=${encodeURIComponent(address)}`);
      await waitForStart(page);
      const said = await page.waitForFunction((why) => new RegExp(why, 'i').test(document.getElementById('message').textContent),
                                              why.source, { timeout: 10000 }).then(() => true, () => false);
      await check(said, `${address}: refused, and the page says why ("${await page.textContent('#message')}")`);
    }
    assert.deepEqual(problems, []);
  } finally {
    await web.close();
  }
});
