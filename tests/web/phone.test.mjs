// SPDX-License-Identifier: GPL-2.0-or-later
// The page on a phone (390 x 844, touch, 2 device pixels per CSS pixel): the layout
// upright and turned, no zoom on a double tap, a dialog opened and closed by taps, level
// 1 cleared by swipes alone (against krox-headless driven by the same moves), the pause
// button, the page hidden for 5 s (time and sound stand still), the fall on level 2
// while hidden, a name typed through the phone's text field, and a reload with the
// network gone (the service worker's copy).
import { test } from 'node:test';
import path from 'node:path';
import {
  startWeb, checker, headlessShot, solution, waitForStart, waitForMatch, waitForMessage, messagePixels,
  checkScaling, STARS, TIMERS, POINTER, STATUS_LINE, work,
} from './harness.mjs';

const moves = (keys) => keys.map((k) => `key ${k}\nwait 400`).join('\n');
// Hilfe, Info...: the info dialog.
const DIALOG_TAPS = 'click 195 22\nwait 500\nclick 200 56\nwait 800';
const DIRECTIONS = { Up: [0, -1], Down: [0, 1], Left: [-1, 0], Right: [1, 0] };
const KEYPAD_DIRECTION = { KP8: 'Up', KP2: 'Down', KP4: 'Left', KP6: 'Right' };

// A swipe across the picture's middle: `length` as a part of the picture's width;
// two fingers lie side by side across the direction.
async function swipe(cdp, box, direction, length, fingers = 1) {
  const [dx, dy] = DIRECTIONS[direction];
  const cx = box.x + box.width / 2, cy = box.y + box.height / 2, len = box.width * length;
  const points = (t) => Array.from({ length: fingers }, (_, i) => ({
    x: cx + dx * len * t + (dy ? i * 40 : 0), y: cy + dy * len * t + (dx ? i * 40 : 0), id: i }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(0) });
  for (let step = 1; step <= 4; ++step) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(step / 4) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// A tap on page pixel (x, y) of the picture.
async function tapPicture(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  await page.touchscreen.tap(box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 350);
}
const tapPad = (page, selector) => page.locator(`#pad ${selector}`).tap();
// The arrow where a tap left it (a touch lands on whole CSS pixels: a page pixel or
// two off).
const pointerAt = (x, y) => [x - 2, y - 2, x + 13, y + 19];

// The page's boxes: the picture keeps 4:3 and stays clear of the pad, the page does
// not scroll. Beside the pad the picture leaves room for the bar and the prompt line.
async function checkLayout(check, page, what, padSide) {
  const l = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    const root = document.scrollingElement;
    return { canvas: box('canvas'), pad: box('pad'), padShown: !document.getElementById('pad').hidden,
             width: innerWidth, height: innerHeight, scrollW: root.scrollWidth, scrollH: root.scrollHeight };
  });
  const c = l.canvas, p = l.pad;
  const fourThree = Math.abs(c.width * 3 / 4 - c.height) <= 1;
  const inside = c.left >= -0.5 && c.top >= -0.5 && c.right <= l.width + 0.5 && c.bottom <= l.height + 0.5;
  const clear = padSide === 'under' ? p.top >= c.bottom : p.left >= c.right;
  const fills = padSide === 'under' ? c.width >= l.width - 1 : c.height >= l.height - 90;
  return check(l.padShown && fourThree && inside && clear && fills && l.scrollW <= l.width && l.scrollH <= l.height,
               `${what}: the picture is 4:3 (${c.width.toFixed(1)} x ${c.height.toFixed(1)}), fills the page, the pad stands ${padSide} it, nothing scrolls (${JSON.stringify({ shown: l.padShown, fourThree, inside, clear, fills, scrollW: l.scrollW, scrollH: l.scrollH, width: l.width, height: l.height, canvas: c })})`);
}

// The page hidden (another tab, the phone locked) or shown again, as the browser tells it.
async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}
const ZEIT = [250, 331, 315, 345];
async function zeitField(page) {
  return page.evaluate(([x0, y0, x1, y1]) => {
    const d = window.kroxPagePixels();
    let s = '';
    for (let y = y0; y <= y1; ++y) for (let x = x0; x <= x1; ++x) s += d[(y * 640 + x) * 4] > 128 ? '#' : '.';
    return s;
  }, ZEIT);
}
const loudest = (page) => page.evaluate(() => window.kroxLoudest);
const quiet = (page) => page.evaluate(() => { window.kroxLoudest = 0; });

test('the phone page plays by touch, pauses when hidden and starts offline', async (t) => {
  const check = checker(t);
  const keys = solution(1);
  const refs = {
    main: headlessShot('phone-main', '', {}, { withIntro: false }),
    info: headlessShot('phone-info', DIALOG_TAPS, {}, { withIntro: false }),
    closed: headlessShot('phone-closed', `${DIALOG_TAPS}\nclick 478 309\nwait 800`, {}, { withIntro: false }),
    board: headlessShot('board', 'key g\nwait 1500'),
    halfway: headlessShot('phone-halfway', `key g\nwait 1500\n${moves(keys.slice(0, keys.length >> 1))}\nwait 500`, {}, { withIntro: false }),
    cleared: headlessShot('phone-cleared', `${DIALOG_TAPS}\nclick 478 309\nwait 800\nkey g\nwait 1500\n${moves(keys)}\nwait 1000`, {}, { withIntro: false }),
  };
  const web = await startWeb();
  try {
    const { context, page, problems, cdp } = await web.open('phone');
    await page.goto(`${web.url}?skip-intro`);
    await waitForStart(page);
    if (!(await waitForMatch(check, page, refs.main, 'phone: the main screen', 60000))) return;
    await page.screenshot({ path: path.join(work, 'phone.png') });
    await checkScaling(check, page, 'phone');
    await checkLayout(check, page, 'phone upright', 'under');
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForTimeout(300);
    await checkLayout(check, page, 'phone turned', 'beside');
    await waitForMatch(check, page, refs.main, 'phone turned: the picture redrawn at its new size', 3000);
    await page.screenshot({ path: path.join(work, 'phone-turned.png') });
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForTimeout(300);
    const bar = await page.locator('#bar').boundingBox();  // its hint or prompt line
    await page.touchscreen.tap(bar.x + 5, bar.y + 5);
    await page.touchscreen.tap(bar.x + 5, bar.y + 5);
    await check(await page.evaluate(() => !window.visualViewport || window.visualViewport.scale === 1), 'phone: a double tap does not zoom');

    // A dialog by taps: Hilfe, Info..., its OK button.
    await tapPicture(page, 195, 22);
    await page.waitForTimeout(500);
    await tapPicture(page, 200, 56);
    await waitForMatch(check, page, refs.info, 'phone: the info dialog opened by taps', 5000,
                       { masks: [STARS, POINTER, pointerAt(200, 56)] });
    await tapPicture(page, 478, 309);
    await waitForMatch(check, page, refs.closed, 'phone: the dialog closed by a tap on OK', 5000,
                       { masks: [STARS, ...TIMERS, POINTER, pointerAt(478, 309)] });

    // Level 1 by swipes alone: keypad jumps as short swipes, the cursor keys' double
    // jumps as long swipes and two-finger swipes by turns.
    await tapPad(page, '[data-code=KeyG]');
    await waitForMatch(check, page, refs.board, "phone: level 1's board after the pad's G", 5000, { masks: [], only: [0x55FFFF] });
    const box = await page.locator('#canvas').boundingBox();
    let doubles = 0;
    for (const [i, key] of keys.entries()) {
      if (i === keys.length >> 1) {
        await waitForMatch(check, page, refs.halfway, 'phone: the stones halfway through the swipes', 3000, { masks: [], only: [0x55FFFF] });
      }
      if (KEYPAD_DIRECTION[key]) await swipe(cdp, box, KEYPAD_DIRECTION[key], 0.08);
      else if (doubles++ % 2 === 0) await swipe(cdp, box, key, 0.3);
      else await swipe(cdp, box, key, 0.08, 2);
      await page.waitForTimeout(400);
    }
    if (!(await waitForMessage(check, page, 'phone: level 1 cleared by swipes: "Next Level"'))) return;
    // The points hold the bonus, which follows the wall clock: the status line is left out.
    await waitForMatch(check, page, refs.cleared, 'phone: the cleared level and its message as krox-headless after the same moves', 3000,
                       { masks: [STARS, STATUS_LINE, ...TIMERS, POINTER, pointerAt(478, 309)] });
    await page.waitForTimeout(300);
    await tapPad(page, '[data-code=Enter]');
    await page.waitForTimeout(1500);

    // The pause button halts the game as a hidden page does (the seconds, which tick
    // each second, stand still for 1.5 s); the Pause key lets it go on.
    await page.locator('#pause').tap();
    await page.waitForTimeout(300);
    const paused = await zeitField(page);
    await page.waitForTimeout(1500);
    const stillPaused = (await zeitField(page)) === paused;
    await page.keyboard.press('Pause');
    await page.waitForTimeout(1500);
    await check(stillPaused && (await zeitField(page)) !== paused,
                'phone: the pause button stops "Zeit", the Pause key lets it go on');

    // Hidden for 5 s on level 2: the time stands still; shown, it goes on.
    await setHidden(page, true);
    await page.waitForTimeout(500);
    const before = await zeitField(page);
    await page.waitForTimeout(4500);
    await check(before.includes('#') && (await zeitField(page)) === before, 'phone: while the page is hidden, "Zeit" stands still');
    await setHidden(page, false);
    await page.waitForTimeout(1500);
    await check((await zeitField(page)) !== before, 'phone: shown again, "Zeit" goes on');
    // A jump into the void while hidden is dropped, as input to a halted machine is:
    // neither the fall nor its sound come, not even once the page is shown again.
    await setHidden(page, true);
    await page.waitForTimeout(300);
    await quiet(page);
    await tapPad(page, '[data-code=Numpad4]');
    await page.waitForTimeout(1500);
    await check((await messagePixels(page)) === 0 && (await loudest(page)) === 0,
                `phone: hidden, the jump does nothing and nothing sounds (loudest ${(await loudest(page)).toFixed(3)})`);
    await setHidden(page, false);
    await page.waitForTimeout(1000);
    await check((await messagePixels(page)) === 0, 'phone: shown again, the jump given while hidden is not made');
    await tapPad(page, '[data-code=Numpad4]');
    if (!(await waitForMessage(check, page, 'phone: the jump made once shown, the figure falls: "Game Over"'))) return;
    await check((await loudest(page)) > 0.05, `phone: the fall is heard once shown (loudest ${(await loudest(page)).toFixed(3)})`);

    // The name through the phone's keyboard: the text field has the focus while the
    // game waits for the name, umlauts arrive as a keyboard's.
    await page.waitForTimeout(300);
    await tapPad(page, '[data-code=Enter]');
    let focused = false;
    for (let i = 0; i < 30 && !focused; ++i) {
      await page.waitForTimeout(100);
      focused = await page.evaluate(() => document.activeElement && document.activeElement.id === 'type');
    }
    await check(focused, 'phone: the text field has the focus while the game asks for the name');
    await cdp.send('Input.insertText', { text: 'Tapp' });
    await cdp.send('Input.insertText', { text: 'öx' });
    await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Unidentified', code: '', windowsVirtualKeyCode: 229 });
    await page.evaluate(() => {  // a phone's Backspace: no key, the field loses a character
      const f = document.getElementById('type');
      f.value = f.value.slice(0, -1);
      f.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
    });
    await page.waitForTimeout(500);
    await tapPad(page, '[data-code=Enter]');
    await page.waitForTimeout(800);
    await check(await page.evaluate(() => document.activeElement && document.activeElement.id !== 'type'),
                'phone: the text field gives the focus back after the name');

    // Offline: the service worker's copy starts the game, with the name on rank 1.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
    await context.setOffline(true);
    await page.reload();
    await waitForStart(page);
    const top = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/krox/KROX.TOP'))));
    const name = top.subarray(1, 1 + top[0]).toString('latin1');
    await check(name === 'Tapp\x99', `phone: offline, the reloaded game has the typed name on rank 1 ("Tapp" and Ö, found ${JSON.stringify(name)})`);
    // The reference picture comes from the test's server: the network back first.
    await context.setOffline(false);
    const offlineRef = headlessShot('phone-offline', '', { 'KROX.TOP': top }, { withIntro: false });
    await waitForMatch(check, page, offlineRef, 'phone: the main screen of the game started offline', 30000);
    await check(problems.length === 0, 'phone: no console errors' + (problems.length ? `: ${problems.join(' | ')}` : ''));
  } finally {
    await web.close();
  }
});
