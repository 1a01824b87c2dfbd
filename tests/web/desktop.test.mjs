// SPDX-License-Identifier: GPL-2.0-or-later
// The page on a desktop browser, against krox-headless at the same states: the main
// screen (with the start screen when the data has its pictures), the canvas's scaling at
// 1.5 device pixels per CSS pixel, the web app manifest, the pointer under the mouse,
// level 1's board and status lines, level 1 cleared with the keys `krox-levels solve`
// gives (heard, without gaps in the sound), the fall on level 2, the result entered under
// a name, and after a reload (the hidden page saves the top ten, as closing the window
// does on the desktop) the name and the score on rank 1; in fullscreen a short Esc gives
// a game up and the page stays fullscreen; a hidden page saves and plays on; Alt-X asks,
// Enter quits. No console errors on the way.
import { test } from 'node:test';
import path from 'node:path';
import {
  startWeb, checker, headlessShot, solution, playwrightKey, startScreenRuns, waitForStart, waitForMatch,
  waitForMessage, canvasShot, checkScaling, soundGaps, POINTER, work,
} from './harness.mjs';

const NAME = 'Webby';

test('the desktop page plays as krox-headless does', async (t) => {
  const check = checker(t);
  const intro = startScreenRuns();
  t.diagnostic(intro ? 'the data has the start screen\'s pictures: the page shows it'
                     : 'the data lacks some of the start screen\'s pictures: the page leaves it out');
  const mainRef = headlessShot('main', '');
  const boardRef = headlessShot('board', 'key g\nwait 1500');
  const keys = solution(1);
  const web = await startWeb();
  try {
    const { page, problems } = await web.open('desktop');
    await page.goto(intro ? web.url : `${web.url}?skip-intro`);
    await waitForStart(page);
    // The start screen, if any, ends by itself or by a key; none is pressed before the
    // main screen is there.
    const mainShown = await waitForMatch(check, page, mainRef, 'the main screen (menu bar, windows, top ten)', 60000);
    await page.screenshot({ path: path.join(work, 'page.png') });
    await canvasShot(page, 'canvas.png');
    if (!mainShown) return;
    await checkScaling(check, page, 'the main screen');
    // Installable: the manifest names the page and icons that load at their sizes.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const m = await (await fetch(link.href)).json();
      const icons = await Promise.all(m.icons.map(async (icon) => {
        const img = new Image();
        img.src = new URL(icon.src, link.href).href;
        await img.decode().catch(() => {});
        return `${icon.sizes}:${img.naturalWidth}x${img.naturalHeight}`;
      }));
      return { start: m.start_url, display: m.display, icons };
    });
    await check(manifest.start === 'krox.html' && manifest.icons.length >= 2 &&
                manifest.icons.every((i) => i.split(':')[0] === i.split(':')[1]),
                `the web app manifest starts krox.html, its icons load at their sizes (${manifest.icons.join(', ')})`);

    // The mouse: the program's pointer follows it to the page pixel under it, through
    // the canvas's scaling.
    const box = await page.locator('#canvas').boundingBox();
    await page.mouse.move(box.x + 480.5 * box.width / 640, box.y + 145.5 * box.height / 350);
    await page.waitForTimeout(300);
    const arrow = await page.evaluate(() => {
      const d = window.kroxPagePixels();
      return [[480, 145], [481, 145], [480, 146], [481, 146], [480, 147], [481, 147]]
        .map(([x, y]) => (y * 640 + x) * 4).map((i) => (d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    });
    // Rows "X", "XX", "XoX" of the arrow at (480, 145).
    await check(arrow[0] === 0 && arrow[2] === 0 && arrow[3] === 0 && arrow[4] === 0 && arrow[5] === 0xFFFFFF,
                `the pointer stands at the mouse (${arrow.map((c) => c.toString(16)).join(' ')})`);

    // The sound: the samples sent to the audio worklet are watched (the harness's page helpers).
    await page.evaluate(() => { window.kroxLoudest = 0; });
    await page.keyboard.press('g');
    // The stones' light cyan fill.
    await waitForMatch(check, page, boardRef, "level 1's board (stones)", 5000, { masks: [], only: [0x55FFFF] });
    await waitForMatch(check, page, boardRef, 'the status lines and windows during play', 1000);

    // (After the pixel reads above, which hold the page's thread: the sound settles first.)
    await page.waitForTimeout(300);
    const gapsBefore = await soundGaps(page);
    for (const key of keys) {
      await page.keyboard.press(playwrightKey(key));
      await page.waitForTimeout(400);
    }
    if (!(await waitForMessage(check, page, 'level 1 cleared: "Next Level"'))) return;
    const loudest = await page.evaluate(() => window.kroxLoudest);
    await check(loudest > 0.05, `the jumps and sweeps are heard (loudest sample ${loudest.toFixed(3)})`);
    // Between the yields the game runs up to a picture ahead: the sound goes on without a
    // gap (one short gap allowed, for a busy machine that falls behind once).
    const gapsAfter = await soundGaps(page);
    const underruns = gapsAfter.underruns - gapsBefore.underruns, waits = gapsAfter.waits - gapsBefore.waits;
    await check(underruns + waits <= 1,
                `the sound plays through level 1 without gaps (${underruns} underruns of the worklet, ` +
                `${waits} blocks of silence for want of machine time; at most one)`);
    await page.waitForTimeout(300);
    await page.keyboard.press(' ');
    await page.waitForTimeout(1500);
    await page.keyboard.press('Numpad4');  // level 2: no stone left of the start
    if (!(await waitForMessage(check, page, 'the figure fell on level 2: "Game Over"'))) return;
    await page.waitForTimeout(300);
    await page.keyboard.press(' ');
    await page.waitForTimeout(1000);
    await page.keyboard.type(NAME, { delay: 80 });
    await page.keyboard.press('Enter');
    await page.waitForTimeout(500);

    // The reload hides the page: the top ten is saved without quitting.
    await page.reload();
    await waitForStart(page);
    const top = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/krox/KROX.TOP'))));
    const name = top.subarray(1, 1 + top[0]).toString('latin1');
    const score = top[21] | (top[22] << 8);
    await check(top.length === 230 && name === NAME && score > 15,
                `after a reload without quitting KROX.TOP holds ${NAME} on rank 1 (found ${JSON.stringify(name)}, ${score} points)`);
    const reloadRef = headlessShot('reload', '', { 'KROX.TOP': top });
    await waitForMatch(check, page, reloadRef, `the reloaded main screen (${NAME} with ${score} points on rank 1)`, 60000);
    await page.screenshot({ path: path.join(work, 'page-reloaded.png') });

    // Fullscreen: with the Keyboard Lock a short Esc reaches the game (it gives up the
    // game just started) and the page stays fullscreen.
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 }).catch(() => {});
    await page.waitForTimeout(500);
    const locked = await page.evaluate(() => document.getElementById('hint').textContent);
    await page.keyboard.press('g');
    await waitForMatch(check, page, boardRef, "fullscreen: level 1's board", 5000, { masks: [], only: [0x55FFFF] });
    await page.keyboard.press('Escape');
    await waitForMatch(check, page, reloadRef, 'fullscreen: Esc gave the game up, back on the main screen', 5000);
    await check(await page.evaluate(() => document.fullscreenElement !== null) && /Esc lange halten|hold Esc/.test(locked),
                `fullscreen: the page stays fullscreen after Esc, the hint says how to leave (${JSON.stringify(locked.split(' · ')[0])})`);
    await page.keyboard.press('F11');
    await page.waitForTimeout(500);

    // A page hidden while it stays open (another tab) saves as well, and the game
    // plays on: Alt-X still reaches it.
    const journalled = await page.evaluate(() => {
      Module.FS.unlink('/krox/KROX.TOP');  // the save writes it anew
      window.dispatchEvent(new Event('pagehide'));
      return Module.FS.readFile('/krox/KROX.TOP').length === 230 &&
             !Module.kroxFiles.settled() && Module.kroxExitCode === undefined;
    });
    await check(journalled, 'a hidden page saves the top ten, records it for the store at once, and the game runs on');

    // Alt-X asks first (the dialog as krox-headless shows it), and Enter quits.
    const quitRef = headlessShot('quit-dialog', 'key Alt-X\nwait 500');
    await page.keyboard.press('Alt+x');
    const outsideTheDialog = [[0, 0, 639, 119], [0, 231, 639, 349], [0, 120, 199, 230], [441, 120, 639, 230], POINTER];
    await waitForMatch(check, page, quitRef, 'the quit dialog', 10000, { masks: outsideTheDialog });
    await check(await page.evaluate(() => window.Module.kroxExitCode === undefined), 'Alt-X alone does not quit');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.Module.kroxExitCode !== undefined, null, { timeout: 10000 }).catch(() => {});
    await check(await page.evaluate(() => window.Module.kroxExitCode === 0), 'Enter in the dialog quit the program with exit code 0');
    await check(problems.length === 0, 'no console errors' + (problems.length ? `: ${problems.join(' | ')}` : ''));
  } finally {
    await web.close();
  }
});
