// SPDX-License-Identifier: GPL-2.0-or-later
// Input given while the page is paused never reaches the game: a G pressed on the paused
// page and a click into its board start no game when the Pause key lets it go on, also
// when the pause ends right after them; after the pause, G starts the game.
import { test } from 'node:test';
import { startWeb, checker, headlessShot, waitForStart, waitForMatch, canvasShot } from './harness.mjs';

// Whether a game has begun: its status line above the board shows "Punkte: 0" in
// black on grey (the main screen's is bare grey).
async function gameShown(page) {
  return page.evaluate(() => {
    const d = window.kroxPagePixels();
    let black = 0;
    for (let y = 62; y < 75; ++y) {
      for (let x = 8; x < 80; ++x) {
        const i = (y * 640 + x) * 4;
        black += d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 0;
      }
    }
    return black > 20;
  });
}

// Whether a game shows within `ms`.
async function gameWithin(page, ms) {
  const until = Date.now() + ms;
  do {
    if (await gameShown(page)) return true;
    await page.waitForTimeout(50);
  } while (Date.now() < until);
  return false;
}

test('keys and clicks on a paused page are dropped', async (t) => {
  const check = checker(t);
  const mainRef = headlessShot('pause-main', '', {}, { withIntro: false });
  const web = await startWeb();
  try {
    const { page, problems } = await web.open('desktop');
    await page.goto(`${web.url}?skip-intro&no-sound`);
    await waitForStart(page);
    await waitForMatch(check, page, mainRef, 'the main screen', 10000);
    const box = await page.locator('#canvas').boundingBox();
    const board = { x: box.x + (150.5 * box.width) / 640, y: box.y + (200.5 * box.height) / 350 };
    const pauseText = () => page.evaluate(() => document.getElementById('pause').textContent);

    for (const [what, gap] of [['a while after them', 500], ['right after them', 0]]) {
      await page.keyboard.press('Pause');
      await page.waitForFunction(() => document.getElementById('pause').textContent === 'Weiter');
      await page.keyboard.press('g');
      await page.mouse.click(board.x, board.y);
      if (gap) await page.waitForTimeout(gap);
      await page.keyboard.press('Pause');
      await check((await pauseText()) === 'Pause', `the Pause key ends the pause (${what})`);
      await check(!(await gameWithin(page, 1500)),
                  `G and a click into the board during the pause start no game when it ends ${what}`);
    }
    await canvasShot(page, 'canvas-after-pause.png');
    await page.keyboard.press('g');
    await check(await gameWithin(page, 5000), 'after the pause, G starts a game');
    await canvasShot(page, 'canvas-game.png');
    await check(problems.length === 0, `no console errors (${problems.join('; ')})`);
  } finally {
    await web.close();
  }
});
