// SPDX-License-Identifier: GPL-2.0-or-later
// What the browser tests under tests/web share (run them with `node --test tests/web/`):
//
//   const web = await startWeb();          the site (build-web/site) served on port 0, a headless Chromium
//     web.url, web.origin                  http://127.0.0.1:PORT/krox.html, http://127.0.0.1:PORT
//                                          (the site's files other than the pages and sw.js carry
//                                          digests in their names: krox.<12 hex>.wasm)
//     web.browser                          the playwright Browser
//     await web.open(size, options)        { context, page, problems, cdp }: a fresh context at
//                                          'desktop' (1000 x 800, 1.5 device pixels per CSS pixel)
//                                          or 'phone' (390 x 844, touch, 2 dppx), German unless
//                                          options.locale; options go to newContext; the page's
//                                          console errors and page errors collect in problems
//     await web.close()
//   const check = checker(t);  await check(ok, what)   one subtest of t per check; returns ok
//   headlessShot(name, script, files, { withIntro, lang, args })   krox-headless's picture, served as /ref/NAME.png
//   solution(level), playwrightKey(runnerKey), startScreenRuns()
//   waitForMatch(check, page, ref, what, ms, { masks, only }), differing(page, ref, options)
//   waitForMessage(check, page, what), messagePixels(page), canvasShot(page, file), checkScaling(check, page, what)
//   soundGaps(page), keyToPicture(page, key, row, options), waitForStart(page)
//   STARS, TIMERS, POINTER, STATUS_LINE: areas of the picture that may differ between hosts
//   webDir, siteDir, nativeDir, work: the build, its site, the native build, this file's scratch folder
//
// Environment: KROX_WEB_BUILD (default build-web), KROX_NATIVE_BUILD (krox-headless and
// krox-levels; default build-web/native), KROX_CHROMIUM (default: chromium on PATH),
// KROX_WEB_BROWSERS (how many test files may hold a browser at once; default a quarter of the
// cores, at least 1, at most 3: `node --test` runs the files side by side).
import { chromium } from 'playwright-core';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = path.resolve(process.env.KROX_WEB_BUILD || path.join(root, 'build-web'));
// The published site (what a web server serves).
export const siteDir = path.join(webDir, 'site');
export const nativeDir = path.resolve(process.env.KROX_NATIVE_BUILD || path.join(webDir, 'native'));
// Reference shots and screenshots of this test file.
export const work = fs.mkdtempSync(path.join(os.tmpdir(), 'krox-web-'));

export function checker(t) {
  return async (ok, what) => {
    await t.test(what, () => assert.ok(ok, what));
    return ok;
  };
}

function which(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = path.join(dir, name);
    try { fs.accessSync(p, fs.constants.X_OK); return p; } catch { /* next */ }
  }
  return null;
}

function requireSite() {
  for (const f of ['krox.html', 'index.html', 'sw.js'])
    assert.ok(fs.existsSync(path.join(siteDir, f)), `${siteDir}/${f} exists (build with tools/web.sh)`);
}
function requireNative() {
  assert.ok(fs.existsSync(path.join(webDir, 'package/KROX.XRL')), `${webDir}/package/KROX.XRL exists (build with tools/web.sh)`);
  for (const f of ['krox-headless', 'krox-levels'])
    assert.ok(fs.existsSync(path.join(nativeDir, f)), `${nativeDir}/${f} exists`);
}

// ---- krox-headless at the same states ----
function packageCopy(name) {
  requireNative();
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  for (const f of fs.readdirSync(path.join(webDir, 'package'))) fs.copyFileSync(path.join(webDir, 'package', f), path.join(dir, f));
  return dir;
}

// Whether krox-headless gets past the start screen with the shipped data (a build that
// lacks some of its pictures is played without it, as krox-headless --skip-intro does).
let introRuns = null;
export function startScreenRuns() {
  if (introRuns === null) {
    const out = execFileSync(path.join(nativeDir, 'krox-headless'), ['--dir', packageCopy('intro')], { input: 'wait 30000\n' }).toString();
    introRuns = out.trim().split('\n').pop() === 'running';
  }
  return introRuns;
}

// The runner's picture after `script`, as the page's /ref/NAME.png. `withIntro` false:
// without the start screen, as the page runs with ?skip-intro (its colours after the
// start screen differ); `lang` the program's language; `args` more of krox-headless's options.
export function headlessShot(name, script, extraFiles = {}, { withIntro = startScreenRuns(), lang = 'de', args = [] } = {}) {
  const dir = packageCopy(name);
  for (const [f, bytes] of Object.entries(extraFiles)) fs.writeFileSync(path.join(dir, f), bytes);
  const png = path.join(work, `${name}.png`);
  execFileSync(path.join(nativeDir, 'krox-headless'), [...(withIntro ? [] : ['--skip-intro']), ...args, '--lang', lang, '--dir', dir],
               { input: `${withIntro ? 'wait 10000' : 'wait 1500'}\n${script}\nshot ${png}\n` });
  return `${name}.png`;
}

// Key names of the runner as Playwright's keys.
export function playwrightKey(name) {
  const kp = /^KP(\d)$/.exec(name);
  if (kp) return `Numpad${kp[1]}`;
  const named = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Space: ' ' };
  return named[name] || name;
}

// The runner's keys that clear `level` of the shipped level set.
export function solution(level) {
  requireNative();
  const out = execFileSync(path.join(nativeDir, 'krox-levels'),
                           ['solve', path.join(webDir, 'package', 'KROX.XRL'), String(level)]).toString();
  return out.split('\n').map((l) => /^key (\S+)/.exec(l)).filter(Boolean).map((m) => m[1]);
}

// ---- the server: the site, and the reference shots under /ref/ ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
function serve(req, res) {
  const url = new URL(req.url, 'http://localhost');
  const ref = url.pathname.startsWith('/ref/');
  const base = ref ? work : siteDir;
  let name = decodeURIComponent(url.pathname.slice(ref ? 5 : 1));
  if (!ref && name === '') name = 'index.html';
  const file = path.join(base, path.normalize(name));
  if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
}

// ---- a few browsers at once ----
// `node --test` runs the test files side by side; each holds one of a few slots (a
// folder of its own under the system's temporary folder) while its browser runs, so
// the timings the tests check hold on a busy machine.
const slotCount = Number(process.env.KROX_WEB_BROWSERS) ||
  Math.max(1, Math.min(3, Math.floor((os.availableParallelism?.() ?? os.cpus().length) / 4)));
const slotDir = path.join(os.tmpdir(), 'krox-web-browsers');
function alive(pid) {
  try { process.kill(pid, 0); return true; } catch (e) { return e.code === 'EPERM'; }
}
function tryTakeSlot() {
  fs.mkdirSync(slotDir, { recursive: true });
  for (let i = 0; i < slotCount; ++i) {
    const slot = path.join(slotDir, String(i));
    try {
      fs.mkdirSync(slot);
    } catch {
      // Taken, unless its holder is gone.
      const holder = Number(fs.readFileSync(path.join(slot, 'pid'), { encoding: 'utf8', flag: 'a+' }));
      if (holder && alive(holder)) continue;
      if (!holder && Date.now() - fs.statSync(slot).mtimeMs < 5000) continue;  // being taken right now
      fs.rmSync(slot, { recursive: true, force: true });
      continue;
    }
    fs.writeFileSync(path.join(slot, 'pid'), String(process.pid));
    return slot;
  }
  return null;
}
async function takeSlot() {
  for (;;) {
    const slot = tryTakeSlot();
    if (slot) return slot;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

export const CHROMIUM_ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                              '--disable-component-update', '--disable-sync'];
export const SIZES = {
  desktop: { viewport: { width: 1000, height: 800 }, deviceScaleFactor: 1.5, locale: 'de-DE' },
  phone: { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2, locale: 'de-DE' },
};

export async function startWeb({ dir } = {}) {
  requireSite();
  const executablePath = process.env.KROX_CHROMIUM || which('chromium') || which('chromium-browser');
  assert.ok(executablePath, 'chromium is on PATH');
  const server = http.createServer(serve);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const slot = await takeSlot();
  const args = [...CHROMIUM_ARGS];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await chromium.launch({ executablePath, headless: true, args });
  } catch (e) {
    fs.rmSync(slot, { recursive: true, force: true });
    server.close();
    throw e;
  }
  const contexts = [];
  return {
    url: `http://127.0.0.1:${server.address().port}/krox.html`,
    origin: `http://127.0.0.1:${server.address().port}`,
    browser,
    async open(size = 'desktop', options = {}) {
      const context = await browser.newContext({ ...SIZES[size], ...options });
      contexts.push(context);
      await context.addInitScript(pageHelpers);
      const page = await context.newPage();
      const problems = [];
      page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
      page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
      const cdp = await context.newCDPSession(page);
      return { context, page, problems, cdp };
    },
    async close() {
      try {
        await browser.close();
      } finally {
        server.close();
        fs.rmSync(slot, { recursive: true, force: true });
        console.log(`# screenshots in ${work}`);
      }
    },
  };
}

export async function waitForStart(page) {
  await page.waitForFunction(() => window.Module && window.Module.kroxRunning, null, { timeout: 60000 });
}

// ---- the picture ----
// Areas where the two hosts may differ: the twinkling stars, the countdown and bonus
// values (their timing follows the wall clock), and the mouse pointer where the mouse
// driver puts it at start (krox-headless draws no pointer).
export const STARS = [3, 76, 315, 330], TIMERS = [[240, 61, 315, 75], [250, 331, 315, 345]];
export const POINTER = [320, 175, 330, 191];
export const STATUS_LINE = [3, 61, 315, 75];

// Pixels of the canvas that differ from a reference shot; `only` limits the count to
// pixels whose reference colour is one of the given RGB values.
export async function differing(page, ref, { masks = [STARS, ...TIMERS, POINTER], only = null } = {}) {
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

export async function waitForMatch(check, page, ref, what, timeoutMs, options) {
  const until = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await differing(page, ref, options);
    if (last.n === 0 || Date.now() > until) break;
    await page.waitForTimeout(200);
  }
  assert.ok(last.counted > 0, `${what}: the reference shows something to compare`);
  return check(last.n === 0, `${what} matches krox-headless` + (last.n ? ` (${last.n} pixels differ, first ${JSON.stringify(last.first)})` : ''));
}

// The game's messages ("Next Level", "Game Over") stand in this box, in bright red
// (the pictures keep the game's colours, so also after the start screen).
const MESSAGE_BOX = [100, 140, 200, 60], MESSAGE_RED = 0xFF0000;
export async function messagePixels(page) {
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
export async function waitForMessage(check, page, what) {
  const until = Date.now() + 10000;
  while (Date.now() < until && (await messagePixels(page)) < 50) await page.waitForTimeout(100);
  return check((await messagePixels(page)) >= 50, what);
}

// The canvas as it stands, 640 x 350, for a look (a file in `work`).
export async function canvasShot(page, name) {
  const url = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  fs.writeFileSync(path.join(work, name), Buffer.from(url.split(',')[1], 'base64'));
}

// In the page (an init script of every context web.open makes): the picture as
// 640 x 350 RGBA bytes, read at the centre of each page pixel of the device-sized canvas;
// the device pixels whose colour lies outside the two page pixels (in each direction)
// nearest to their centre, and those that blend (match none of them), at the canvas's
// scale; the canvas's puts; a listener to the sound's samples.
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
export async function checkScaling(check, page, what) {
  const e = await page.evaluate(() => window.kroxEdges());
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  return check(e.outside === 0 && e.blended > 0,
               `${what}: the ${e.w} x ${e.h} canvas at ${ratio} device pixels per CSS pixel blends edges between two page pixels only ` +
               `(${e.outside} outside${e.first ? ` first at ${JSON.stringify(e.first)}` : ''}, ${e.blended} blended)`);
}

// Milliseconds from `key` to the first picture put on the canvas after it that reaches
// into page rows 0 .. `row` (the menu bar and its menus, above the stars), or null. With
// `justAfterAPicture` the key goes out right after a picture was put: an idle page then
// sleeps until its next one, unless the key wakes it.
export async function keyToPicture(page, key, row, { justAfterAPicture = false } = {}) {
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
export const soundGaps = (page) => page.evaluate(() => ({
  underruns: window.Module.kroxAudio ? window.Module.kroxAudio.underruns : 0,
  waits: window.Module._krox_audio_waits(),
}));
