// Krox in headless Chromium: the page built by tools/web.sh is opened, its picture is
// compared with krox-headless at the same states (main screen; level 1's board and
// status lines), level 1 is cleared with the keys `krox-levels solve` gives, the
// figure falls on level 2, the result is entered under a name, and after a reload
// (the hidden page saves the top ten, as closing the window does on the desktop) the
// name and the score stand on rank 1; in fullscreen a short Esc gives a game up and the
// page stays fullscreen; then the program is quit with Alt-X. The page
// must log no console errors on the way. The picture is read at the centres of the
// page pixels on a canvas of 1.5 device pixels per CSS pixel, and its edges checked.
//
// Then a phone (390 x 844, touch, 2 device pixels per CSS pixel): the layout, level 1
// cleared by swipes alone (against krox-headless driven by the same moves), the page
// hidden for 5 s (time and sound stand still), the fall on level 2 while hidden, a
// name typed through the phone's text field, a dialog opened and closed by taps, and
// a reload with the network gone (the service worker's copy). Then the languages: a
// browser that prefers English gets the English program, the page's switch and ?lang=
// choose one.
//
//   usage: node tests/web/krox.test.mjs
//   KROX_WEB_BUILD     the web build (default build-web)
//   KROX_NATIVE_BUILD  a native build with krox-headless and krox-levels
//                      (default build-web/native)
//   KROX_CHROMIUM      the browser (default: chromium on PATH)
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = path.resolve(process.env.KROX_WEB_BUILD || path.join(root, 'build-web'));
const nativeDir = path.resolve(process.env.KROX_NATIVE_BUILD || path.join(webDir, 'native'));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'krox-web-'));
const NAME = 'Webby';

let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) { ++passed; console.log(`ok   ${what}`); } else { ++failed; console.log(`FAIL ${what}`); }
  return ok;
}
function fatal(what) {
  check(false, what);
  throw new Error(what);
}

function which(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = path.join(dir, name);
    try { fs.accessSync(p, fs.constants.X_OK); return p; } catch { /* next */ }
  }
  return null;
}

// ---- krox-headless at the same states ----
// The runner reaches the main screen with the start screen (as the page shows it when
// the data has its pictures) or without it.
let intro = false;

// `withIntro` false: without the start screen, as the phone's page runs (its colours
// after the start screen differ); `lang` the program's language; `args` more of
// krox-headless's options.
function headlessShot(name, script, extraFiles = {}, { withIntro = intro, lang = 'de', args = [] } = {}) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  for (const f of fs.readdirSync(path.join(webDir, 'package'))) fs.copyFileSync(path.join(webDir, 'package', f), path.join(dir, f));
  for (const [f, bytes] of Object.entries(extraFiles)) fs.writeFileSync(path.join(dir, f), bytes);
  const png = path.join(work, `${name}.png`);
  execFileSync(path.join(nativeDir, 'krox-headless'), [...(withIntro ? [] : ['--skip-intro']), ...args, '--lang', lang, '--dir', dir],
               { input: `${withIntro ? 'wait 10000' : 'wait 1500'}\n${script}\nshot ${png}\n` });
  return `${name}.png`;
}

// Whether krox-headless gets past the start screen with the shipped data.
function startScreenRuns() {
  const dir = path.join(work, 'intro');
  fs.mkdirSync(dir);
  for (const f of fs.readdirSync(path.join(webDir, 'package'))) fs.copyFileSync(path.join(webDir, 'package', f), path.join(dir, f));
  const out = execFileSync(path.join(nativeDir, 'krox-headless'), ['--dir', dir], { input: 'wait 30000\n' }).toString();
  return out.trim().split('\n').pop() === 'running';
}

// Key names of the runner as Playwright's keys.
function playwrightKey(name) {
  const kp = /^KP(\d)$/.exec(name);
  if (kp) return `Numpad${kp[1]}`;
  const named = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Space: ' ' };
  return named[name] || name;
}

function solution(level) {
  const out = execFileSync(path.join(nativeDir, 'krox-levels'),
                           ['solve', path.join(webDir, 'package', 'KROX.XRL'), String(level)]).toString();
  return out.split('\n').map((l) => /^key (\S+)/.exec(l)).filter(Boolean).map((m) => m[1]);
}

// ---- a small server for the page and the reference shots ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://localhost');
  const ref = url.pathname.startsWith('/ref/');
  const base = ref ? work : webDir;
  const file = path.join(base, path.normalize(decodeURIComponent(url.pathname.slice(ref ? 5 : 1))));
  if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});

// ---- in the page ----
// Areas where the two hosts may differ: the twinkling stars, the countdown and bonus
// values (their timing follows the wall clock), and the mouse pointer where the mouse
// driver puts it at start (krox-headless draws no pointer).
const STARS = [3, 76, 315, 330], TIMERS = [[240, 61, 315, 75], [250, 331, 315, 345]];
const POINTER = [320, 175, 330, 191];
const STATUS_LINE = [3, 61, 315, 75];

// Pixels of the canvas that differ from a reference shot; `only` limits the count to
// pixels whose reference colour is one of the given RGB values.
async function differing(page, ref, { masks = [STARS, ...TIMERS, POINTER], only = null } = {}) {
  return page.evaluate(async ({ ref, masks, only }) => {
    const img = new Image();
    img.src = `/ref/${ref}`;
    await img.decode();
    const scratch = document.createElement('canvas');
    scratch.width = 640; scratch.height = 350;
    const sctx = scratch.getContext('2d');
    sctx.drawImage(img, 0, 0);
    const want = sctx.getImageData(0, 0, 640, 350).data;
    const have = window.kroxPagePixels();
    let n = 0, first = null, counted = 0;
    for (let y = 0; y < 350; ++y) {
      for (let x = 0; x < 640; ++x) {
        if (masks.some(([x1, y1, x2, y2]) => x >= x1 && x <= x2 && y >= y1 && y <= y2)) continue;
        const i = (y * 640 + x) * 4;
        const rgb = (want[i] << 16) | (want[i + 1] << 8) | want[i + 2];
        if (only && !only.includes(rgb)) continue;
        ++counted;
        if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) {
          if (!first) first = { x, y, want: rgb, have: (have[i] << 16) | (have[i + 1] << 8) | have[i + 2] };
          ++n;
        }
      }
    }
    return { n, first, counted };
  }, { ref, masks, only });
}

async function waitForMatch(page, ref, what, timeoutMs, options) {
  const until = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await differing(page, ref, options);
    if (last.n === 0 || Date.now() > until) break;
    await page.waitForTimeout(200);
  }
  if (last.counted === 0) fatal(`${what}: the reference shows nothing to compare`);
  check(last.n === 0, `${what} matches krox-headless` + (last.n ? ` (${last.n} pixels differ, first ${JSON.stringify(last.first)})` : ''));
  return last.n === 0;
}

// The game's messages ("Next Level", "Game Over") stand in this box, in bright red
// (the pictures keep the game's colours, so also after the start screen).
const MESSAGE_BOX = [100, 140, 200, 60], MESSAGE_RED = 0xFF0000;
async function messagePixels(page) {
  return page.evaluate(({ box: [x0, y0, w, h], colour }) => {
    const d = window.kroxPagePixels();
    let n = 0;
    for (let y = y0; y < y0 + h; ++y) {
      for (let x = x0; x < x0 + w; ++x) {
        const i = (y * 640 + x) * 4;
        n += ((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]) === colour;
      }
    }
    return n;
  }, { box: MESSAGE_BOX, colour: MESSAGE_RED });
}
async function waitForMessage(page, what) {
  const until = Date.now() + 10000;
  while (Date.now() < until && (await messagePixels(page)) < 50) await page.waitForTimeout(100);
  return check((await messagePixels(page)) >= 50, what);
}

// The canvas as it stands, 640 x 350, for a look.
async function canvasShot(page, name) {
  const url = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  fs.writeFileSync(path.join(work, name), Buffer.from(url.split(',')[1], 'base64'));
}

// In the page: the picture as 640 x 350 RGBA bytes, read at the centre of each page
// pixel of the device-sized canvas; the device pixels whose colour lies outside the
// two page pixels (in each direction) nearest to their centre, and those that blend
// (match none of them), at the canvas's scale; a listener to the sound's samples.
function pageHelpers() {
  const read = () => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, d: c.getContext('2d').getImageData(0, 0, c.width, c.height).data };
  };
  window.kroxPagePixels = () => {
    const { w, h, d } = read();
    const out = new Uint8ClampedArray(640 * 350 * 4);
    for (let y = 0; y < 350; ++y) {
      const Y = Math.floor((y + 0.5) * h / 350);
      for (let x = 0; x < 640; ++x) {
        const at = (Y * w + Math.floor((x + 0.5) * w / 640)) * 4;
        out.set(d.subarray(at, at + 4), (y * 640 + x) * 4);
      }
    }
    return out;
  };
  window.kroxEdges = () => {
    const page = window.kroxPagePixels();
    const { w, h, d } = read();
    const near = (X, size, n) => {
      const u = (X + 0.5) * n / size - 0.5;
      const a = Math.max(0, Math.min(n - 1, Math.floor(u)));
      return [a, Math.min(n - 1, a + 1)];
    };
    let outside = 0, blended = 0, first = null;
    for (let Y = 0; Y < h; ++Y) {
      const [y0, y1] = near(Y, h, 350);
      for (let X = 0; X < w; ++X) {
        const [x0, x1] = near(X, w, 640);
        const around = [[x0, y0], [x1, y0], [x0, y1], [x1, y1]].map(([x, y]) => (y * 640 + x) * 4);
        const at = (Y * w + X) * 4;
        let inRange = true, same = false;
        for (let c = 0; c < 3; ++c) {
          const v = around.map((i) => page[i + c]);
          if (d[at + c] < Math.min(...v) - 1 || d[at + c] > Math.max(...v) + 1) inRange = false;
        }
        for (const i of around) same ||= page[i] === d[at] && page[i + 1] === d[at + 1] && page[i + 2] === d[at + 2];
        if (!inRange) { ++outside; first ||= { X, Y }; }
        if (!same) ++blended;
      }
    }
    return { w, h, outside, blended, first };
  };
  // The canvas's puts (when, and which device rows) and when the last key went down, for
  // the time from a key to the picture that answers it.
  window.kroxPuts = [];  // the last 500
  window.kroxPutCount = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, x = 0, y = 0, w = image.width, h = image.height) {
    if (this.canvas.id === 'canvas') {
      ++window.kroxPutCount;
      window.kroxPuts.push({ at: performance.now(), y0: dy + y });
      if (window.kroxPuts.length > 500) window.kroxPuts.shift();
    }
    return put.apply(this, arguments);
  };
  window.kroxKeyAt = 0;
  window.kroxLastInput = 0;
  window.addEventListener('keydown', () => { window.kroxKeyAt ||= performance.now(); }, true);
  for (const type of ['keydown', 'keyup', 'mousedown', 'mouseup', 'mousemove', 'touchstart', 'touchend'])
    window.addEventListener(type, () => { window.kroxLastInput = performance.now(); }, true);
  window.kroxLoudest = 0;
  const listen = () => {
    const audio = window.Module && window.Module.kroxAudio;
    if (!audio) { setTimeout(listen, 50); return; }
    const send = audio.send;
    audio.send = (block) => {
      for (const v of block) window.kroxLoudest = Math.max(window.kroxLoudest, Math.abs(v));
      send(block);
    };
  };
  listen();
}

// The canvas's scaling: page pixels keep their colour at their centres (the checks
// against krox-headless read them there), edges blend only two neighbours.
async function checkScaling(page, what) {
  const e = await page.evaluate(() => window.kroxEdges());
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  check(e.outside === 0 && e.blended > 0,
        `${what}: the ${e.w} x ${e.h} canvas at ${ratio} device pixels per CSS pixel blends edges between two page pixels only ` +
        `(${e.outside} outside${e.first ? ` first at ${JSON.stringify(e.first)}` : ''}, ${e.blended} blended)`);
}

// Milliseconds from `key` to the first picture put on the canvas after it that reaches
// into page rows 0 .. `row` (the menu bar and its menus, above the stars), or null. With
// `justAfterAPicture` the key goes out right after a picture was put: an idle page then
// sleeps until its next one, unless the key wakes it.
async function keyToPicture(page, key, row, { justAfterAPicture = false } = {}) {
  if (justAfterAPicture) {
    await page.evaluate(() => new Promise((resolve) => {
      const n = window.kroxPutCount, until = performance.now() + 2000;
      const look = () => (window.kroxPutCount > n || performance.now() > until ? resolve() : setTimeout(look, 1));
      look();
    }));
  }
  await page.evaluate(() => { window.kroxKeyAt = 0; });
  await page.keyboard.press(key);
  const until = Date.now() + 2000;
  for (;;) {
    const ms = await page.evaluate((row) => {
      const rows = row * document.getElementById('canvas').height / 350;
      const p = window.kroxPuts.find((p) => p.at >= window.kroxKeyAt && p.y0 <= rows);
      return p ? p.at - window.kroxKeyAt : null;
    }, row);
    if (ms !== null || Date.now() > until) return ms;
    await page.waitForTimeout(20);
  }
}
// The sound's gaps so far: render quanta the worklet could not fill, and blocks of
// silence the program sent because machine time had not got that far.
const soundGaps = (page) => page.evaluate(() => ({
  underruns: window.Module.kroxAudio ? window.Module.kroxAudio.underruns : 0,
  waits: window.Module._krox_audio_waits(),
}));

async function waitForStart(page) {
  await page.waitForFunction(() => window.Module && window.Module.kroxRunning, null, { timeout: 60000 });
}

// ---- the phone ----
const moves = (keys) => keys.map((k) => `key ${k}\nwait 400`).join('\n');
// Hilfe, Info...: the info dialog.
const DIALOG_TAPS = 'click 195 22\nwait 500\nclick 200 56\nwait 800';
const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2, locale: 'de-DE' };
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
// not scroll.
async function checkLayout(page, what, padSide) {
  const l = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    const root = document.scrollingElement;
    return { canvas: box('canvas'), pad: box('pad'), padShown: !document.getElementById('pad').hidden,
             width: innerWidth, height: innerHeight, scrollW: root.scrollWidth, scrollH: root.scrollHeight };
  });
  const c = l.canvas, p = l.pad;
  const fourThree = Math.abs(c.width * 3 / 4 - c.height) <= 1;
  const inside = c.left >= 0 && c.top >= 0 && c.right <= l.width + 0.5 && c.bottom <= l.height + 0.5;
  const clear = padSide === 'under' ? p.top >= c.bottom : p.left >= c.right;
  const fills = padSide === 'under' ? c.width >= l.width - 1 : c.height >= l.height - 80;
  check(l.padShown && fourThree && inside && clear && fills && l.scrollW <= l.width && l.scrollH <= l.height,
        `${what}: the picture is 4:3 (${c.width.toFixed(1)} x ${c.height.toFixed(1)}), fills the page, the pad stands ${padSide} it, nothing scrolls`);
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

async function phoneSession(browser, url, refs) {
  const context = await browser.newContext(PHONE);
  await context.addInitScript(pageHelpers);
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  const cdp = await context.newCDPSession(page);
  try {
    await page.goto(`${url}?skip-intro`);
    await waitForStart(page);
    if (!(await waitForMatch(page, refs.main, 'phone: the main screen', 60000))) return;
    await page.screenshot({ path: path.join(work, 'phone.png') });
    await checkScaling(page, 'phone');
    await checkLayout(page, 'phone upright', 'under');
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForTimeout(300);
    await checkLayout(page, 'phone turned', 'beside');
    await waitForMatch(page, refs.main, 'phone turned: the picture redrawn at its new size', 3000);
    await page.screenshot({ path: path.join(work, 'phone-turned.png') });
    await page.setViewportSize(PHONE.viewport);
    await page.waitForTimeout(300);
    const bar = await page.locator('#hint').boundingBox();
    await page.touchscreen.tap(bar.x + 5, bar.y + 5);
    await page.touchscreen.tap(bar.x + 5, bar.y + 5);
    check(await page.evaluate(() => !window.visualViewport || window.visualViewport.scale === 1), 'phone: a double tap does not zoom');

    // A dialog by taps: Hilfe, Info..., its OK button.
    await tapPicture(page, 195, 22);
    await page.waitForTimeout(500);
    await tapPicture(page, 200, 56);
    await waitForMatch(page, refs.info, 'phone: the info dialog opened by taps', 5000,
                       { masks: [STARS, POINTER, pointerAt(200, 56)] });
    await tapPicture(page, 478, 309);
    await waitForMatch(page, refs.closed, 'phone: the dialog closed by a tap on OK', 5000,
                       { masks: [STARS, ...TIMERS, POINTER, pointerAt(478, 309)] });

    // Level 1 by swipes alone: keypad jumps as short swipes, the cursor keys' double
    // jumps as long swipes and two-finger swipes by turns.
    await tapPad(page, '[data-code=KeyG]');
    await waitForMatch(page, refs.board, "phone: level 1's board after the pad's G", 5000, { masks: [], only: [0x55FFFF] });
    const box = await page.locator('#canvas').boundingBox();
    let doubles = 0;
    for (const [i, key] of refs.keys.entries()) {
      if (i === refs.keys.length >> 1) {
        await waitForMatch(page, refs.halfway, 'phone: the stones halfway through the swipes', 3000, { masks: [], only: [0x55FFFF] });
      }
      if (KEYPAD_DIRECTION[key]) await swipe(cdp, box, KEYPAD_DIRECTION[key], 0.08);
      else if (doubles++ % 2 === 0) await swipe(cdp, box, key, 0.3);
      else await swipe(cdp, box, key, 0.08, 2);
      await page.waitForTimeout(400);
    }
    if (!(await waitForMessage(page, 'phone: level 1 cleared by swipes: "Next Level"'))) return;
    // The points hold the bonus, which follows the wall clock: the status line is left out.
    await waitForMatch(page, refs.cleared, 'phone: the cleared level and its message as krox-headless after the same moves', 3000,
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
    check(stillPaused && (await zeitField(page)) !== paused,
          'phone: the pause button stops "Zeit", the Pause key lets it go on');

    // Hidden for 5 s on level 2: the time stands still; shown, it goes on.
    await setHidden(page, true);
    await page.waitForTimeout(500);
    const before = await zeitField(page);
    await page.waitForTimeout(4500);
    check(before.includes('#') && (await zeitField(page)) === before, 'phone: while the page is hidden, "Zeit" stands still');
    await setHidden(page, false);
    await page.waitForTimeout(1500);
    check((await zeitField(page)) !== before, 'phone: shown again, "Zeit" goes on');
    // A jump into the void while hidden: neither the fall nor its sound come before
    // the page is shown.
    await setHidden(page, true);
    await page.waitForTimeout(300);
    await quiet(page);
    await tapPad(page, '[data-code=Numpad4]');
    await page.waitForTimeout(1500);
    check((await messagePixels(page)) === 0 && (await loudest(page)) === 0,
          `phone: hidden, the jump waits and nothing sounds (loudest ${(await loudest(page)).toFixed(3)})`);
    await setHidden(page, false);
    if (!(await waitForMessage(page, 'phone: shown again, the figure falls: "Game Over"'))) return;
    check((await loudest(page)) > 0.05, `phone: the fall is heard once shown (loudest ${(await loudest(page)).toFixed(3)})`);

    // The name through the phone's keyboard: the text field has the focus while the
    // game waits for the name, umlauts arrive as a keyboard's.
    await page.waitForTimeout(300);
    await tapPad(page, '[data-code=Enter]');
    let focused = false;
    for (let i = 0; i < 30 && !focused; ++i) {
      await page.waitForTimeout(100);
      focused = await page.evaluate(() => document.activeElement && document.activeElement.id === 'type');
    }
    check(focused, 'phone: the text field has the focus while the game asks for the name');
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
    check(await page.evaluate(() => document.activeElement && document.activeElement.id !== 'type'),
          'phone: the text field gives the focus back after the name');

    // Offline: the service worker's copy starts the game, with the name on rank 1.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
    await context.setOffline(true);
    await page.reload();
    await waitForStart(page);
    const top = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/krox/KROX.TOP'))));
    const name = top.subarray(1, 1 + top[0]).toString('latin1');
    check(name === 'Tapp\x99', `phone: offline, the reloaded game has the typed name on rank 1 ("Tapp" and Ö, found ${JSON.stringify(name)})`);
    // The reference picture comes from the test's server: the network back first.
    await context.setOffline(false);
    const offlineRef = headlessShot('phone-offline', '', { 'KROX.TOP': top }, { withIntro: false });
    await waitForMatch(page, offlineRef, 'phone: the main screen of the game started offline', 30000);
    check(problems.length === 0, 'phone: no console errors' + (problems.length ? `: ${problems.join(' | ')}` : ''));
  } finally {
    await context.close();
  }
}

// The languages: a browser whose first language is English starts the English program
// (its File menu opens with Alt-F) with the English hint line; the switch starts it
// again in German and is remembered; ?lang=en wins over what the switch remembered.
async function languages(browser, url) {
  const menuScript = 'key Alt-F\nwait 500';
  const germanRef = headlessShot('menu-de', menuScript, {}, { lang: 'de' });
  const englishRef = headlessShot('menu-en', menuScript, {}, { lang: 'en' });
  const start = intro ? url : `${url}?skip-intro`;
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 }, locale: 'en-GB' });
  await context.addInitScript(pageHelpers);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  const opened = async (address, ref, what) => {
    await page.goto(address);
    await waitForStart(page);
    await waitForMatch(page, mainRefOf(ref), `${what}: the main screen`, 60000);
    await page.keyboard.press('Alt+f');
    await waitForMatch(page, ref, `${what}: Alt-F`, 5000);
  };
  await opened(start, englishRef, 'an English browser');
  const hint = await page.evaluate(() => document.getElementById('hint').textContent);
  check(/Alt-F\/O\/H: menus/.test(hint), `the English hint names the English menu keys (${JSON.stringify(hint)})`);
  check(await page.evaluate(() => document.getElementById('language').textContent) === 'Deutsch',
        'the switch offers German');

  await page.keyboard.press('Escape');
  await page.click('#language');
  await page.waitForURL(/lang=de/);
  await waitForStart(page);
  await waitForMatch(page, mainRefOf(germanRef), 'after the switch: the main screen', 60000);
  await page.keyboard.press('Alt+f');
  await waitForMatch(page, germanRef, 'after the switch: German (Alt-F opens nothing)', 5000);
  check(/Alt-D\/O\/H: menus/.test(await page.evaluate(() => document.getElementById('hint').textContent)),
        'the German hint names the German menu keys');
  await opened(start, germanRef, 'the switch remembered (no ?lang=)');
  await opened(`${start}${start.includes('?') ? '&' : '?'}lang=en`, englishRef, '?lang=en over the remembered German');
  check(problems.length === 0, 'no page errors in the languages\' runs' + (problems.length ? `: ${problems.join(' | ')}` : ''));
  await context.close();
}

// The main screen of a language's menu shot: the same run without the menu key.
const mainRefs = {};
function mainRefOf(menuRef) {
  const lang = /menu-(\w+)/.exec(menuRef)[1];
  if (!mainRefs[lang]) mainRefs[lang] = headlessShot(`main-${lang}`, '', {}, { lang });
  return mainRefs[lang];
}

async function main() {
  for (const f of ['krox.html', 'krox.js', 'krox.wasm', 'krox.data', 'package/KROX.XRL'])
    if (!fs.existsSync(path.join(webDir, f))) fatal(`${webDir}/${f} exists (build with tools/web.sh)`);
  for (const f of ['krox-headless', 'krox-levels'])
    if (!fs.existsSync(path.join(nativeDir, f))) fatal(`${nativeDir}/${f} exists`);
  const executablePath = process.env.KROX_CHROMIUM || which('chromium') || which('chromium-browser');
  if (!executablePath) fatal('chromium is on PATH');

  // The start screen needs its picture files; a build that lacks some of them is
  // played without it, as krox-headless --skip-intro does.
  intro = startScreenRuns();
  console.log(intro ? 'note the data has the start screen\'s pictures: the page shows it'
                    : 'note the data lacks some of the start screen\'s pictures: the page leaves it out');
  const mainRef = headlessShot('main', '');
  const boardRef = headlessShot('board', 'key g\nwait 1500');
  const keys = solution(1);
  const phoneRefs = {
    main: headlessShot('phone-main', '', {}, { withIntro: false }),
    info: headlessShot('phone-info', DIALOG_TAPS, {}, { withIntro: false }),
    closed: headlessShot('phone-closed', `${DIALOG_TAPS}\nclick 478 309\nwait 800`, {}, { withIntro: false }),
    board: boardRef,
    halfway: headlessShot('phone-halfway', `key g\nwait 1500\n${moves(keys.slice(0, keys.length >> 1))}\nwait 500`, {}, { withIntro: false }),
    cleared: headlessShot('phone-cleared', `${DIALOG_TAPS}\nclick 478 309\nwait 800\nkey g\nwait 1500\n${moves(keys)}\nwait 1000`, {}, { withIntro: false }),
    keys,
  };

  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/krox.html`;
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath, headless: true, args });
  try {
    // The German program, whatever the machine's own language.
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 }, deviceScaleFactor: 1.5, locale: 'de-DE' });
    await context.addInitScript(pageHelpers);
    const page = await context.newPage();
    const problems = [];
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));

    await page.goto(intro ? url : `${url}?skip-intro`);
    await waitForStart(page);
    // The start screen, if any, ends by itself or by a key; none is pressed before the
    // main screen is there.
    const mainShown = await waitForMatch(page, mainRef, 'the main screen (menu bar, windows, top ten)', 60000);
    await page.screenshot({ path: path.join(work, 'page.png') });
    await canvasShot(page, 'canvas.png');
    if (!mainShown) return;
    await checkScaling(page, 'the main screen');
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
    check(manifest.start === 'krox.html' && manifest.icons.length >= 2 &&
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
    check(arrow[0] === 0 && arrow[2] === 0 && arrow[3] === 0 && arrow[4] === 0 && arrow[5] === 0xFFFFFF,
          `the pointer stands at the mouse (${arrow.map((c) => c.toString(16)).join(' ')})`);

    // The sound: the samples sent to the audio worklet are watched (pageHelpers).
    await page.evaluate(() => { window.kroxLoudest = 0; });
    await page.keyboard.press('g');
    // The stones' light cyan fill.
    await waitForMatch(page, boardRef, "level 1's board (stones)", 5000, { masks: [], only: [0x55FFFF] });
    await waitForMatch(page, boardRef, 'the status lines and windows during play', 1000);

    // (After the pixel reads above, which hold the page's thread: the sound settles first.)
    await page.waitForTimeout(300);
    const gapsBefore = await soundGaps(page);
    for (const key of keys) {
      await page.keyboard.press(playwrightKey(key));
      await page.waitForTimeout(400);
    }
    if (!(await waitForMessage(page, 'level 1 cleared: "Next Level"'))) return;
    const loudest = await page.evaluate(() => window.kroxLoudest);
    check(loudest > 0.05, `the jumps and sweeps are heard (loudest sample ${loudest.toFixed(3)})`);
    // Between the yields the game runs up to a picture ahead: the sound goes on without a
    // gap (one short gap allowed, for a busy machine that falls behind once).
    const gapsAfter = await soundGaps(page);
    const underruns = gapsAfter.underruns - gapsBefore.underruns, waits = gapsAfter.waits - gapsBefore.waits;
    check(underruns + waits <= 1,
          `the sound plays through level 1 without gaps (${underruns} underruns of the worklet, ` +
          `${waits} blocks of silence for want of machine time; at most one)`);
    await page.waitForTimeout(300);
    await page.keyboard.press(' ');
    await page.waitForTimeout(1500);
    await page.keyboard.press('Numpad4');  // level 2: no stone left of the start
    if (!(await waitForMessage(page, 'the figure fell on level 2: "Game Over"'))) return;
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
    check(top.length === 230 && name === NAME && score > 15,
          `after a reload without quitting KROX.TOP holds ${NAME} on rank 1 (found ${JSON.stringify(name)}, ${score} points)`);
    const reloadRef = headlessShot('reload', '', { 'KROX.TOP': top });
    await waitForMatch(page, reloadRef, `the reloaded main screen (${NAME} with ${score} points on rank 1)`, 60000);
    await page.screenshot({ path: path.join(work, 'page-reloaded.png') });

    // Fullscreen: with the Keyboard Lock a short Esc reaches the game (it gives up the
    // game just started) and the page stays fullscreen.
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 }).catch(() => {});
    await page.waitForTimeout(500);
    const locked = await page.evaluate(() => document.getElementById('hint').textContent);
    await page.keyboard.press('g');
    await waitForMatch(page, boardRef, "fullscreen: level 1's board", 5000, { masks: [], only: [0x55FFFF] });
    await page.keyboard.press('Escape');
    await waitForMatch(page, reloadRef, 'fullscreen: Esc gave the game up, back on the main screen', 5000);
    check(await page.evaluate(() => document.fullscreenElement !== null) && /hold Esc/.test(locked),
          `fullscreen: the page stays fullscreen after Esc, the hint says how to leave (${JSON.stringify(locked.split(' · ')[0])})`);
    await page.keyboard.press('F11');
    await page.waitForTimeout(500);

    // A page hidden while it stays open (another tab) saves as well, and the game
    // plays on: Alt-X still reaches it.
    const journalled = await page.evaluate(() => {
      Module.FS.unlink('/krox/KROX.TOP');  // the save writes it anew
      window.dispatchEvent(new Event('pagehide'));
      return Module.FS.readFile('/krox/KROX.TOP').length === 230 &&
             localStorage.getItem('krox-saved:KROX.TOP') !== null && Module.kroxExitCode === undefined;
    });
    check(journalled, 'a hidden page saves the top ten, puts it aside, and the game runs on');

    // Alt-X asks first (the dialog as krox-headless shows it), and Enter quits.
    const quitRef = headlessShot('quit-dialog', 'key Alt-X\nwait 500');
    await page.keyboard.press('Alt+x');
    const outsideTheDialog = [[0, 0, 639, 119], [0, 231, 639, 349], [0, 120, 199, 230], [441, 120, 639, 230], POINTER];
    await waitForMatch(page, quitRef, 'the quit dialog', 10000, { masks: outsideTheDialog });
    check(await page.evaluate(() => window.Module.kroxExitCode === undefined), 'Alt-X alone does not quit');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.Module.kroxExitCode !== undefined, null, { timeout: 10000 }).catch(() => {});
    check(await page.evaluate(() => window.Module.kroxExitCode === 0), 'Enter in the dialog quit the program with exit code 0');
    check(problems.length === 0, 'no console errors' + (problems.length ? `: ${problems.join(' | ')}` : ''));

    await phoneSession(browser, url, phoneRefs);
    await languages(browser, url);

    // The page's address takes the desktop's options by their names: the start screen
    // left out, no sound device opened, the EGA adapter; the game runs all the same.
    {
      // A context of its own: no top ten saved by the games above.
      const fresh = await browser.newContext({ viewport: { width: 1000, height: 800 }, locale: 'de-DE' });
      await fresh.addInitScript(pageHelpers);
      const p = await fresh.newPage();
      await p.goto(`${url}?skip-intro&no-sound&adapter=ega`);
      await waitForStart(p);
      const egaRef = headlessShot('ega', '', {}, { withIntro: false, args: ['--adapter', 'ega'] });
      await waitForMatch(p, egaRef, 'with ?skip-intro&no-sound&adapter=ega, the main screen at once', 5000);
      await canvasShot(p, 'canvas-options.png');
      // A game's start clicks on the speaker; no sample of them goes out.
      await p.keyboard.press('g');
      await p.waitForTimeout(1500);
      const loudest = await p.evaluate(() => window.kroxLoudest);
      check(loudest === 0, `?no-sound sends no sound out (loudest sample ${loudest})`);
      // A key is answered at once, also on a page without input for 2 s, which shows 5
      // pictures a second and sleeps in between: Esc gives the game up (the main screen),
      // then Alt-D opens the file menu.
      await p.waitForFunction(() => performance.now() - window.kroxLastInput > 2300);
      const gaveUp = await keyToPicture(p, 'Escape', 350, { justAfterAPicture: true });
      const opened = await keyToPicture(p, 'Alt+d', 60);
      check(gaveUp !== null && gaveUp < 100 && opened !== null && opened < 100,
            `a key's picture comes at once: on the idle page Esc's after ${gaveUp?.toFixed(0)} ms, ` +
            `then Alt-D's menu after ${opened?.toFixed(0)} ms (at most 100)`);
      await fresh.close();
    }

    // What the page says when it cannot run: a message, not a blank canvas.
    const failures = [
      { what: 'the data package is missing', prepare: (p) => p.route('**/krox.data', (r) => r.fulfill({ status: 404 })),
        says: /cannot run/ },
      { what: 'the program is missing', prepare: (p) => p.route('**/krox.js', (r) => r.fulfill({ status: 404 })),
        says: /krox\.js did not load/ },
      { what: 'the browser has no WebAssembly', prepare: (p) => p.addInitScript(() => { delete window.WebAssembly; }),
        says: /lacks WebAssembly/ },
    ];
    // Without the service worker, whose copy would answer for the missing files.
    const bare = await browser.newContext({ serviceWorkers: 'block' });
    for (const { what, prepare, says } of failures) {
      const p = await bare.newPage();
      await prepare(p);
      await p.goto(url);
      let text = '';
      try {
        await p.waitForFunction(() => document.getElementById('message').className === 'failure', null, { timeout: 10000 });
        text = await p.evaluate(() => document.getElementById('message').textContent);
      } catch { /* no message */ }
      check(says.test(text), `${what}: the page says so (${JSON.stringify(text)})`);
      await p.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
}

try {
  await main();
} catch (e) {
  if (!failed) check(false, String(e && e.stack || e));
}
console.log(`screenshots in ${work}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
