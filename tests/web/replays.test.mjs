// Every run in the page is recorded: a run played in Chromium with keys and the mouse,
// a hidden page's save in the middle, and ended by Alt-X is offered as a replay file,
// which krox-headless plays back to the same end (--verify: the same display memory,
// palette, files and top ten).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { canvasShot, checker, nativeDir, playwrightKey, solution, startWeb, waitForMessage, waitForStart, work } from './harness.mjs';
import { setHidden } from './tabs.mjs';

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
