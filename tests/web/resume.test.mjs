// SPDX-License-Identifier: GPL-2.0-or-later
// A game that the page's end cut off goes on at the next load on the site: reloaded in
// the middle of level 2, or closed and opened again, the page catches up unseen and
// shows the board and score that krox-headless shows at the end of the kept run; a
// result entered after a resume is in the top ten once; ?no-resume starts afresh and
// leaves the kept run; a kept run of another level set is not resumed and the message
// line says why.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { canvasShot, checker, headlessShot, nativeDir, startWeb, waitForMatch, waitForStart, webDir, work } from './harness.mjs';
import { EMPTY_TABLE, FILE_MODE, TEN, enterName, inNameEntry, plant, playFolderTopTen, playToNameEntry, setHidden } from './tabs.mjs';

// A configuration that starts at level 2 (the score file and the level set as shipped).
function levelTwoConfig() {
  const record = Buffer.alloc(65);
  for (const [at, name] of [[0, 'KROX.TOP'], [21, 'KROX.XRL']]) {
    record[at] = name.length;
    record.write(name, at + 1, 'latin1');
  }
  record[63] = 2;
  record[64] = 2;
  return record;
}
const GAME = '?skip-intro&no-sound';
const stored = (contents) => ({ mode: FILE_MODE, contents: Array.from(contents) });

// The kept runs in the site's store, as { key: bytes }.
const keptRuns = (page) => page.evaluate(() => new Promise((resolve) => {
  const open = indexedDB.open('/krox-saved');
  open.onsuccess = () => {
    const out = {};
    const cursor = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) { open.result.close(); resolve(out); return; }
      if (String(c.key).startsWith('resume:')) out[c.key] = Array.from(c.value.contents);
      c.continue();
    };
  };
  open.onerror = () => resolve({});
}));

// Waits for the page to start and, when it resumes, to go live.
async function startedResumed(page) {
  await waitForStart(page);
  await page.waitForFunction(() => window.Module.kroxCaughtUp, null, { timeout: 20000 });
  return page.evaluate(() => window.Module.kroxCaughtUp);
}

// krox-headless's last picture of a kept run, as /ref/NAME.png.
function endShot(name, bytes) {
  const file = path.join(work, `${name}.kxr`);
  fs.writeFileSync(file, Buffer.from(bytes));
  execFileSync(path.join(nativeDir, 'krox-headless'), ['--replay', file, '--end-shot', path.join(work, `${name}.png`)]);
  return `${name}.png`;
}

test('a game cut off by a reload or a closed page goes on where it stood', async (t) => {
  const check = checker(t);
  const config = levelTwoConfig();
  // Level 2 after a jump to the right (5 points).
  const jumped = headlessShot('jumped', 'key g\nwait 3000\nkey KP6\nwait 1500', { 'KROX.CFG': config }, { withIntro: false });
  const web = await startWeb();
  try {
    const { context, page, problems } = await web.open('desktop', { serviceWorkers: 'block' });
    await plant(web, context, { '/krox-saved/KROX.CFG': stored(config) });
    await page.goto(web.url + GAME);
    await waitForStart(page);
    await page.locator('#canvas').focus();
    await page.keyboard.press('g');
    await page.waitForTimeout(1000);  // the board is drawn before the first jump counts
    await page.keyboard.press('Numpad6');
    if (!(await waitForMatch(check, page, jumped, 'level 2 after a jump', 10000))) return;

    await page.reload();
    const caughtUp = await startedResumed(page);
    let kept = await keptRuns(page);
    await check(Object.keys(kept).length === 1, `one run kept, taken by the new page (${Object.keys(kept)})`);
    const afterReload = endShot('reloaded', Object.values(kept)[0]);
    await waitForMatch(check, page, afterReload, 'the reloaded page: the board and score of the kept run', 5000);
    await waitForMatch(check, page, jumped, 'the reloaded page: the board and score before the reload', 1000);
    await canvasShot(page, 'resumed.png');
    await check(caughtUp.playSeconds >= 1, `the catch-up played the run (${JSON.stringify(caughtUp)})`);

    // Closed and opened again: the same.
    await page.close({ runBeforeUnload: true });
    const again = await context.newPage();
    again.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    await again.goto(web.url + GAME);
    await startedResumed(again);
    kept = await keptRuns(again);
    await check(Object.keys(kept).length === 1, `one run kept after the close (${Object.keys(kept)})`);
    const afterClose = endShot('reopened', Object.values(kept)[0]);
    await waitForMatch(check, again, afterClose, 'the page opened again: the board and score of the kept run', 5000);
    await waitForMatch(check, again, jumped, 'the page opened again: the board and score before the close', 1000);

    // ?no-resume starts afresh and leaves the kept run for a later load.
    await again.goto(web.url + GAME + '&no-resume');
    await waitForStart(again);
    await again.waitForTimeout(500);
    await check(!(await again.evaluate(() => window.Module.kroxCaughtUp)), '?no-resume: nothing resumed');
    await check(Object.keys(await keptRuns(again)).length === 1, '?no-resume: the kept run stays');
    assert.deepEqual(problems, []);
  } finally {
    await web.close();
  }
});

test('a result entered after a resume is in the top ten once; a run back in the menu keeps nothing', async (t) => {
  const check = checker(t);
  const web = await startWeb();
  try {
    const { context, page, problems } = await web.open('desktop', { serviceWorkers: 'block' });
    await plant(web, context, { '/krox-saved/KROX.TOP': stored(EMPTY_TABLE) });
    await page.goto(web.url + GAME);
    await waitForStart(page);
    await playToNameEntry(page, TEN);
    // Cut off twice in the name entry: a resumed run is kept again.
    for (const round of [1, 2]) {
      await page.reload();
      await startedResumed(page);
      const entering = await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'type', null,
                                                  { timeout: 5000 }).then(() => true, () => false);
      await canvasShot(page, `name-entry-${round}.png`);
      await check(entering && await inNameEntry(page), `resume ${round}: the name entry goes on`);
    }
    await enterName(page, 'Anna');
    const annas = (table) => table.filter(([name, score]) => name === 'Anna' && score === 10).length;
    // The table is written at the next save: the page hidden.
    await setHidden(page, true);
    const tens = (table) => table.filter(([, score]) => score === 10);
    const table = await playFolderTopTen(page);
    await check(annas(table) === 1 && tens(table).length === 1, `the result is in the top ten once (${JSON.stringify(table)})`);
    await setHidden(page, false);
    // Back in the menu, the next load resumes nothing, and the table still holds it once.
    await page.reload();
    await waitForStart(page);
    await page.waitForTimeout(500);
    await check(!(await page.evaluate(() => window.Module.kroxCaughtUp)), 'a run in the menu is not resumed');
    const loaded = await playFolderTopTen(page);
    await check(annas(loaded) === 1 && tens(loaded).length === 1, `after another load the result is in the top ten once (${JSON.stringify(loaded)})`);
    await check(Object.keys(await keptRuns(page)).length === 0, 'no run kept from the menu');
    assert.deepEqual(problems, []);
  } finally {
    await web.close();
  }
});

test('a kept run of another level set is not resumed, and the page says why', async (t) => {
  const check = checker(t);
  // A run recorded by krox-headless with another build's KROX.XRL (one byte changed)
  // as the shipped one: this build's level set is not the one it was played with.
  const other = path.join(work, 'other-data');
  fs.mkdirSync(other);
  for (const f of fs.readdirSync(path.join(webDir, 'package'))) fs.copyFileSync(path.join(webDir, 'package', f), path.join(other, f));
  const levels = fs.readFileSync(path.join(other, 'KROX.XRL'));
  levels[levels.length - 1] ^= 1;
  fs.writeFileSync(path.join(other, 'KROX.XRL'), levels);
  const run = path.join(work, 'other.kxr');
  execFileSync(path.join(nativeDir, 'krox-headless'), ['--skip-intro', '--dir', other, '--data', other, '--record', run],
               { input: 'wait 1500\nkey g\nwait 2000\n' });
  const web = await startWeb();
  try {
    const { context, page, problems } = await web.open('desktop', { serviceWorkers: 'block' });
    await plant(web, context, { 'resume:a-tab-long-gone': { contents: Array.from(fs.readFileSync(run)), time: 1 } });
    await page.goto(web.url + GAME);
    await waitForStart(page);
    const said = await page.waitForFunction(() => /KROX\.XRL/.test(document.getElementById('message').textContent), null, { timeout: 10000 })
      .then(() => true, () => false);
    await check(said, `the message line says why: "${await page.textContent('#message')}"`);
    await check(!(await page.evaluate(() => window.Module.kroxCaughtUp)), 'nothing resumed');
    await check(Object.keys(await keptRuns(page)).length === 0, 'the run that cannot be resumed is dropped');
    assert.deepEqual(problems.filter((p) => !/not resumed/.test(p)), []);
  } finally {
    await web.close();
  }
});
