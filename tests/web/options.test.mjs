// SPDX-License-Identifier: GPL-2.0-or-later
// The page's address takes the desktop's options by their names: the start screen left
// out, no sound device opened, the EGA adapter; the game runs all the same, sends no
// sound out, and answers a key at once also when it was idle.
import { test } from 'node:test';
import { startWeb, checker, headlessShot, waitForStart, waitForMatch, canvasShot, keyToPicture } from './harness.mjs';

test('?skip-intro&no-sound&adapter=ega: the options of the desktop, by their names', async (t) => {
  const check = checker(t);
  const egaRef = headlessShot('ega', '', {}, { withIntro: false, args: ['--adapter', 'ega'] });
  const web = await startWeb();
  try {
    // A context of its own: no top ten saved by other games.
    const { page: p } = await web.open('desktop', { deviceScaleFactor: 1 });
    await p.goto(`${web.url}?skip-intro&no-sound&adapter=ega`);
    await waitForStart(p);
    await waitForMatch(check, p, egaRef, 'with ?skip-intro&no-sound&adapter=ega, the main screen at once', 5000);
    await canvasShot(p, 'canvas-options.png');
    // A game's start clicks on the speaker; no sample of them goes out.
    await p.keyboard.press('g');
    await p.waitForTimeout(1500);
    const loudest = await p.evaluate(() => window.kroxLoudest);
    await check(loudest === 0, `?no-sound sends no sound out (loudest sample ${loudest})`);
    // A key is answered at once, also on a page without input for 2 s, which shows 5
    // pictures a second and sleeps in between: Esc gives the game up (the main screen),
    // then Alt-D opens the file menu.
    await p.waitForFunction(() => performance.now() - window.kroxLastInput > 2300);
    const gaveUp = await keyToPicture(p, 'Escape', 350, { justAfterAPicture: true });
    const opened = await keyToPicture(p, 'Alt+d', 60);
    await check(gaveUp !== null && gaveUp < 100 && opened !== null && opened < 100,
                `a key's picture comes at once: on the idle page Esc's after ${gaveUp?.toFixed(0)} ms, ` +
                `then Alt-D's menu after ${opened?.toFixed(0)} ms (at most 100)`);
  } finally {
    await web.close();
  }
});
