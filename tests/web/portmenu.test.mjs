// SPDX-License-Identifier: GPL-2.0-or-later
// The port menu and the page's own face: F12 opens the menu over the picture, the
// game's clock stands still under it and none of its keys reach the game; its
// Screenshot offers the PNG and the message over the picture names it; the page's texts
// follow the game's language. On a 390 x 844 phone: a tap cuts the start screen short,
// the prompt line follows the game (start, name, Game Over), the menu's tiles take a
// finger's error, the bar's buttons are 44 px high, and "Play again" starts the program
// after it ended. KROX_PORT_SHOTS=DIR keeps the page's pictures there.
import { test } from 'node:test';
import fs from 'node:fs';
import path from 'node:path';
import { startWeb, checker, headlessShot, startScreenRuns, waitForStart, waitForMatch, work } from './harness.mjs';

const shots = process.env.KROX_PORT_SHOTS || work;
fs.mkdirSync(shots, { recursive: true });
const keep = (page, name) => page.screenshot({ path: path.join(shots, name) });

// Page pixels of `colour` (0xRRGGBB) inside [x0, y0, x1, y1].
const count = (page, [x0, y0, x1, y1], colour) => page.evaluate(({ box: [x0, y0, x1, y1], colour }) => {
  const d = window.kroxPagePixels();
  let n = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const i = (y * 640 + x) * 4;
      n += ((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]) === colour;
    }
  return n;
}, { box: [x0, y0, x1, y1], colour });
// The area's pixels, to compare later.
const area = (page, [x0, y0, x1, y1]) => page.evaluate(({ x0, y0, x1, y1 }) => {
  const d = window.kroxPagePixels();
  const out = [];
  for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) out.push(d[(y * 640 + x) * 4], d[(y * 640 + x) * 4 + 1], d[(y * 640 + x) * 4 + 2]);
  return out.join(',');
}, { x0, y0, x1, y1 });
// FOOT: where the message stands, over the top ten (no stars twinkle there).
const MIDDLE = [220, 100, 420, 250], ZEIT = [250, 331, 315, 345], FOOT = [330, 290, 460, 330];
const BOARD = [3, 76, 315, 330], STONE = 0x55FFFF, MENU_WHITE = 0xFFFFFF;

// The game draws its board stone by stone: a move counts once all of it stands (the
// stones' pixels stay the same for a second).
async function waitForBoard(page) {
  let last = -1;
  for (let stable = 0, tries = 0; stable < 3 && tries < 100; ++tries) {
    await page.waitForTimeout(400);
    const n = await count(page, BOARD, STONE);
    stable = n > 0 && n === last ? stable + 1 : 0;
    last = n;
  }
}

async function waitFor(page, what, condition, arg, ms = 10000) {
  try {
    await page.waitForFunction(condition, arg, { timeout: ms, polling: 100 });
    return true;
  } catch {
    return false;
  }
}
const prompt = (page) => page.evaluate(() => (document.getElementById('prompt').hidden ? '' : document.getElementById('prompt').textContent.trim()));
const waitPrompt = (page, text, ms = 10000) => waitFor(page, text, (t) => {
  const p = document.getElementById('prompt');
  return !p.hidden && p.textContent === t;
}, text, ms);

test('the port menu on the desktop page, in German and English', async (t) => {
  const check = checker(t);
  const mainRef = headlessShot('main', '', {}, { withIntro: false, lang: 'de' });
  const web = await startWeb();
  try {
    const { page, problems } = await web.open('desktop', { acceptDownloads: true });
    await page.goto(`${web.url}?skip-intro`);
    await waitForStart(page);
    await waitForMatch(check, page, mainRef, 'the main screen', 60000);
    await check(await page.locator('#menu').textContent() === 'Menü (F12)', 'the menu button speaks German');
    await check(/Ziffern 8 2 4 6/.test(await page.locator('#hint').textContent()), 'the hint line speaks German');
    await check(await page.locator('#prompt').isHidden(), 'no prompt line on a desktop without touch');
    const pictureBox = await page.locator('#canvas').boundingBox();

    await page.keyboard.press('g');
    await waitForBoard(page);
    await page.waitForTimeout(300);
    const stones = await count(page, BOARD, STONE);
    const menuBefore = await count(page, MIDDLE, MENU_WHITE);
    await page.keyboard.press('F12');
    await page.waitForTimeout(400);
    await keep(page, 'web-desktop-menu-de.png');
    const menuBox = await page.locator('#canvas').boundingBox();
    await check(menuBox.width === pictureBox.width && menuBox.y === pictureBox.y, 'the picture stays put when the menu opens');
    await check((await count(page, MIDDLE, MENU_WHITE)) > menuBefore + 2000, 'F12 draws the menu over the picture');
    const zeit = await area(page, ZEIT);
    // The game's keys in the menu: a jump, G, Alt-X's letter, the menu's own moves.
    for (const key of ['Numpad6', 'ArrowRight', 'g', 'x', 'ArrowDown', 'ArrowUp']) await page.keyboard.press(key);
    await page.waitForTimeout(2000);
    await check(await area(page, ZEIT) === zeit, '"Zeit" stands still while the menu is open');
    await page.keyboard.press('Escape');
    await page.waitForTimeout(400);
    await check((await count(page, MIDDLE, MENU_WHITE)) <= menuBefore + 50, 'Esc closes the menu');
    await check(await count(page, BOARD, STONE) === stones, 'no key pressed in the menu jumped');
    await page.waitForTimeout(1500);
    await check(await area(page, ZEIT) !== zeit, 'the countdown goes on after the menu');

    // Screenshot: the second row.
    const foot = await area(page, FOOT);
    const download = page.waitForEvent('download', { timeout: 5000 });
    await page.keyboard.press('F12');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    const file = await download.catch(() => null);
    await check(file && /^krox-\d{8}-\d{6}\.png$/.test(file.suggestedFilename()), `Screenshot offers krox-DATE-TIME.png (${file && file.suggestedFilename()})`);
    if (file) {
      const png = fs.readFileSync(await file.path());
      await check(png.readUInt32BE(16) === 1280 && png.readUInt32BE(20) === 960, 'the screenshot is 1280 x 960');
    }
    await page.waitForTimeout(300);
    await keep(page, 'web-desktop-message-de.png');
    await check(await area(page, FOOT) !== foot, 'a message over the picture names the file');
    await page.waitForTimeout(2500);
    await check(await area(page, FOOT) === foot, 'the message is gone after two seconds');

    // Volume down in the menu: the message says so.
    await page.keyboard.press('F12');
    for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowLeft']) await page.keyboard.press(key);
    await page.waitForTimeout(300);
    await keep(page, 'web-desktop-volume-de.png');
    await check(await page.evaluate(() => localStorage.getItem('krox-volume')) === '90', 'the volume is kept in the page\'s storage');
    await page.keyboard.press('Escape');

    const english = await web.open('desktop', { locale: 'en-GB' });
    await english.page.goto(`${web.url}?skip-intro&lang=en`);
    await waitForStart(english.page);
    await english.page.waitForTimeout(1500);
    await check(await english.page.locator('#menu').textContent() === 'Menu (F12)', 'the menu button speaks English');
    await english.page.keyboard.press('F12');
    await english.page.waitForTimeout(400);
    await keep(english.page, 'web-desktop-menu-en.png');
    await english.page.keyboard.press('Shift+F12');
    await english.page.waitForTimeout(300);
    await keep(english.page, 'web-desktop-message-en.png');
    const errors = [...problems, ...english.problems].filter((p) => p.startsWith('page error'));
    await check(errors.length === 0, 'no page errors' + (errors.length ? `: ${errors.join(' | ')}` : ''));
  } finally {
    await web.close();
  }
});

test('the phone player is never lost', async (t) => {
  const check = checker(t);
  const web = await startWeb();
  try {
    const { page, problems } = await web.open('phone');
    const intro = startScreenRuns();
    await page.goto(intro ? web.url : `${web.url}?skip-intro`);
    await waitForStart(page);
    const box = await page.locator('#canvas').boundingBox();
    const tap = (x, y) => page.touchscreen.tap(box.x + x * box.width / 640, box.y + y * box.height / 350);
    if (intro) {
      await check(await waitPrompt(page, 'Tippen oder eine Taste überspringt das Startbild', 5000), 'the prompt says a tap skips the start screen');
      const at = Date.now();
      await tap(320, 175);
      await check(await waitPrompt(page, 'Spielfeld antippen oder G: Spiel beginnen', 8000), 'a tap cut the start screen short');
      await check(Date.now() - at < 4000, `the start came ${Date.now() - at} ms after the tap`);
    } else {
      await check(await waitPrompt(page, 'Spielfeld antippen oder G: Spiel beginnen', 15000), 'the prompt says how to start');
    }
    const heights = await page.$$eval('#bar button', (bs) => bs.filter((b) => b.getClientRects().length > 0).map((b) => b.getBoundingClientRect().height));
    await check(heights.every((h) => h >= 44), `the bar's buttons are at least 44 px high (${heights.join(', ')})`);

    // The menu button opens the menu; a tap 3.5 mm (13 CSS px) beside a tile's middle
    // takes that tile: "Keys and gestures", then any tap goes back, then "Continue".
    await page.locator('#menu').tap();
    await page.waitForTimeout(400);
    await keep(page, 'web-phone-menu-de.png');
    await check(await prompt(page) === 'Eine Zeile des Menüs antippen', 'the prompt line says how to use the menu');
    const finger = 13 * 640 / box.width;  // page pixels across
    const down = 13 * 350 / box.height;
    const menuWhite = await count(page, MIDDLE, MENU_WHITE);
    await tap(170 - finger, 276 + down);  // tile 9 of 10: the keys page (left column, last row)
    await page.waitForTimeout(400);
    await keep(page, 'web-phone-keys-de.png');
    await check(await count(page, MIDDLE, MENU_WHITE) !== menuWhite, 'a tap beside the keys tile opens the keys page');
    await tap(320, 175);
    await page.waitForTimeout(300);
    await tap(170 + finger, 76 - down);  // tile 1: Continue
    await page.waitForTimeout(400);
    await check(await prompt(page) === 'Spielfeld antippen oder G: Spiel beginnen', 'a tap beside Continue closes the menu');

    // A game: a jump to the right, then off the board (10 points, a place in the top ten).
    await page.locator('#pad [data-code=KeyG]').tap();
    await waitForBoard(page);
    await check(await prompt(page) === '', 'no prompt while a game is played');
    await page.locator('#pad .cross:not(.two) .right').tap();
    await page.waitForTimeout(800);
    await page.locator('#pad .cross:not(.two) .up').tap();
    await check(await waitPrompt(page, 'Tippen oder eine Taste: weiter', 8000), 'after Game Over the prompt says a tap goes on');
    await tap(320, 175);
    await check(await waitPrompt(page, 'Namen eingeben, dann Enter', 8000), 'a new entry of the top ten asks for a name');
    await page.locator('#pause').tap();
    await page.waitForTimeout(400);
    await keep(page, 'web-phone-paused-de.png');
    await check(await prompt(page) === 'Pause', 'the prompt says "paused"');
    await page.locator('#pause').tap();
    await page.locator('#pad [data-code=Enter]').tap();
    await check(await waitPrompt(page, 'Spielfeld antippen oder G: Spiel beginnen', 8000), 'back in the menu loop');

    // Quit through the pad's Alt-X and Enter: "Play again" starts the program afresh.
    await page.locator('#pad [data-code=KeyX]').tap();
    await page.waitForTimeout(800);
    await page.locator('#pad [data-code=Enter]').tap();
    await check(await waitFor(page, 'ended', () => window.Module.kroxExitCode !== undefined, null, 10000), 'the program ended');
    await check(await page.locator('#again').isVisible(), '"Play again" is offered');
    await keep(page, 'web-phone-ended-de.png');
    await page.locator('#again').tap();
    await page.waitForLoadState('load');
    await waitForStart(page);
    await check(await page.evaluate(() => window.Module.kroxRunning && window.Module.kroxExitCode === undefined), '"Play again" started the program');

    const english = await web.open('phone', { locale: 'en-GB' });
    await english.page.goto(`${web.url}?skip-intro&lang=en`);
    await waitForStart(english.page);
    await check(await waitPrompt(english.page, 'Tap the board or G to start', 15000), 'the English prompt');
    await english.page.locator('#menu').tap();
    await english.page.waitForTimeout(400);
    await keep(english.page, 'web-phone-menu-en.png');
    await english.page.locator('#pad [data-code=Escape]').tap();
    await english.page.waitForTimeout(300);
    await english.page.locator('#pause').tap();
    await english.page.waitForTimeout(300);
    await keep(english.page, 'web-phone-paused-en.png');
    const errors = [...problems, ...english.problems].filter((p) => p.startsWith('page error'));
    await check(errors.length === 0, 'no page errors' + (errors.length ? `: ${errors.join(' | ')}` : ''));
  } finally {
    await web.close();
  }
});
