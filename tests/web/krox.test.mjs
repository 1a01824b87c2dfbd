// Krox in headless Chromium: the page built by tools/web.sh is opened, its canvas is
// compared with krox-headless at the same states (main screen; level 1's board and
// status lines), level 1 is cleared with the keys `krox-levels solve` gives, the
// figure falls on level 2, the result is entered under a name, and after a reload
// (the hidden page saves the top ten, as closing the window does on the desktop) the
// name and the score stand on rank 1; then the program is quit with Alt-X. The page
// must log no console errors on the way. Then the languages: a browser that prefers
// English gets the English program, the page's switch and ?lang= choose one.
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
const settle = () => (intro ? 'wait 10000' : 'wait 1500');

// `options`: krox-headless's own, in place of the start screen's choice.
function headlessShot(name, script, extraFiles = {}, lang = 'de', options = null) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  for (const f of fs.readdirSync(path.join(webDir, 'package'))) fs.copyFileSync(path.join(webDir, 'package', f), path.join(dir, f));
  for (const [f, bytes] of Object.entries(extraFiles)) fs.writeFileSync(path.join(dir, f), bytes);
  const png = path.join(work, `${name}.png`);
  execFileSync(path.join(nativeDir, 'krox-headless'), [...(options || (intro ? [] : ['--skip-intro'])), '--lang', lang, '--dir', dir],
               { input: `${settle()}\n${script}\nshot ${png}\n` });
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
    const have = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 350).data;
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
  return page.evaluate(({ box, colour }) => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(...box).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) n += ((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]) === colour;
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

async function waitForStart(page) {
  await page.waitForFunction(() => window.Module && window.Module.kroxRunning, null, { timeout: 60000 });
}

// The languages: a browser whose first language is English starts the English program
// (its File menu opens with Alt-F) with the English hint line; the switch starts it
// again in German and is remembered; ?lang=en wins over what the switch remembered.
async function languages(browser, url) {
  const menuScript = 'key Alt-F\nwait 500';
  const germanRef = headlessShot('menu-de', menuScript, {}, 'de');
  const englishRef = headlessShot('menu-en', menuScript, {}, 'en');
  const start = intro ? url : `${url}?skip-intro`;
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 }, locale: 'en-GB' });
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
  if (!mainRefs[lang]) mainRefs[lang] = headlessShot(`main-${lang}`, '', {}, lang);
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

  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/krox.html`;
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath, headless: true, args });
  try {
    // The German program, whatever the machine's own language.
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 }, locale: 'de-DE' });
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

    // The mouse: the program's pointer follows it to the page pixel under it, through
    // the canvas's scaling.
    const box = await page.locator('#canvas').boundingBox();
    await page.mouse.move(box.x + 480.5 * box.width / 640, box.y + 145.5 * box.height / 350);
    await page.waitForTimeout(300);
    const arrow = await page.evaluate(() => {
      const d = document.getElementById('canvas').getContext('2d').getImageData(480, 145, 2, 3).data;
      return [0, 4, 8, 12, 16, 20].map((i) => (d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    });
    // Rows "X", "XX", "XoX" of the arrow at (480, 145).
    check(arrow[0] === 0 && arrow[2] === 0 && arrow[3] === 0 && arrow[4] === 0 && arrow[5] === 0xFFFFFF,
          `the pointer stands at the mouse (${arrow.map((c) => c.toString(16)).join(' ')})`);

    // The sound: what WebAudio plays is watched (the speaker's clicks and sweeps).
    await page.evaluate(() => {
      window.kroxLoudest = 0;
      const node = Module.SDL2.audio.scriptProcessorNode;
      const fill = node.onaudioprocess;
      node.onaudioprocess = (e) => {
        fill(e);
        for (const v of e.outputBuffer.getChannelData(0)) window.kroxLoudest = Math.max(window.kroxLoudest, Math.abs(v));
      };
    });
    await page.keyboard.press('g');
    // The stones' light cyan fill.
    await waitForMatch(page, boardRef, "level 1's board (stones)", 5000, { masks: [], only: [0x55FFFF] });
    await waitForMatch(page, boardRef, 'the status lines and windows during play', 1000);

    for (const key of keys) {
      await page.keyboard.press(playwrightKey(key));
      await page.waitForTimeout(400);
    }
    if (!(await waitForMessage(page, 'level 1 cleared: "Next Level"'))) return;
    const loudest = await page.evaluate(() => window.kroxLoudest);
    check(loudest > 0.05, `the jumps and sweeps are heard (loudest sample ${loudest.toFixed(3)})`);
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

    // A page hidden while it stays open (another tab) saves as well, and the game
    // plays on: Alt-X still reaches it.
    const journalled = await page.evaluate(() => {
      Module.FS.unlink('/krox/KROX.TOP');  // the save writes it anew
      window.dispatchEvent(new Event('pagehide'));
      return Module.FS.readFile('/krox/KROX.TOP').length === 230 &&
             localStorage.getItem('krox-saved:KROX.TOP') !== null && Module.kroxExitCode === undefined;
    });
    check(journalled, 'a hidden page saves the top ten, puts it aside, and the game runs on');

    // Alt-X quits (a confirmation, if asked, is given with Enter).
    await page.keyboard.press('Alt+x');
    for (let i = 0; i < 4; ++i) {
      try {
        await page.waitForFunction(() => window.Module.kroxExitCode !== undefined, null, { timeout: 1500 });
        break;
      } catch { await page.keyboard.press('Enter'); }
    }
    check(await page.evaluate(() => window.Module.kroxExitCode === 0), 'Alt-X quit the program with exit code 0');
    check(problems.length === 0, 'no console errors' + (problems.length ? `: ${problems.join(' | ')}` : ''));

    await languages(browser, url);

    // The page's address takes the desktop's options by their names: the start screen
    // left out, no sound device opened, the EGA adapter; the game runs all the same.
    {
      // A context of its own: no top ten saved by the games above.
      const fresh = await browser.newContext({ viewport: { width: 1000, height: 800 }, locale: 'de-DE' });
      const p = await fresh.newPage();
      await p.goto(`${url}?skip-intro&no-sound&adapter=ega`);
      await waitForStart(p);
      const egaRef = headlessShot('ega', '', {}, 'de', ['--skip-intro', '--adapter', 'ega']);
      await waitForMatch(p, egaRef, 'with ?skip-intro&no-sound&adapter=ega, the main screen at once', 5000);
      await canvasShot(p, 'canvas-options.png');
      check(await p.evaluate(() => !(window.Module.SDL2 && window.Module.SDL2.audio)),
            '?no-sound opens no sound device');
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
    for (const { what, prepare, says } of failures) {
      const p = await context.newPage();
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
