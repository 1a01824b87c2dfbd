// SPDX-License-Identifier: GPL-2.0-or-later
// CPU of the web version in headless Chromium (window 1000 x 800) while the menu loop
// waits, or in play (level 1 started with G, its clock running, no key pressed): CPU
// seconds per wall second of Chromium's renderer process (the program and the page), its
// GPU process (compositing) and the browser process, over BENCH_SECONDS (30) from
// BENCH_SETTLE (45) seconds after the main screen is up (the start screen left out; a
// game starts 2 s before the measuring). One line: "renderer gpu browser
// pictures-per-second yields-per-second" (the game's yields to the page, each a wake-up
// of the page's thread; 0 from a build that does not count them).
//   usage: node bench/web_cpu.mjs WEB-BUILD-DIR [menu|play]
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');
// A build's published site (build-web/site), or an older build's folder itself.
const buildDir = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const webDir = fs.existsSync(path.join(buildDir, 'site', 'sw.js')) ? path.join(buildDir, 'site') : buildDir;
const seconds = Number(process.env.BENCH_SECONDS || 30);
const tick = 100;  // USER_HZ on Linux

function which(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = path.join(dir, name);
    if (fs.existsSync(p)) return p;
  }
  return null;
}

// CPU ticks of the browser's processes by their --type (none: the browser itself).
function sample(browserPid) {
  const ticks = { renderer: 0, gpu: 0, browser: 0 };
  const pids = [browserPid];
  for (let i = 0; i < pids.length; ++i) {
    let children = '';
    try { children = fs.readFileSync(`/proc/${pids[i]}/task/${pids[i]}/children`, 'utf8'); } catch { /* gone */ }
    pids.push(...children.split(/\s+/).filter(Boolean).map(Number));
  }
  for (const pid of pids) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
      const t = Number(stat[11]) + Number(stat[12]);
      const type = /--type=([\w-]+)/.exec(cmd)?.[1];
      if (type === 'renderer') ticks.renderer += t;
      else if (type === 'gpu-process') ticks.gpu += t;
      else ticks.browser += t;
    } catch { /* gone */ }
  }
  return ticks;
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const file = path.join(webDir, path.normalize(new URL(req.url, 'http://x').pathname));
  if (!file.startsWith(webDir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) return res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));

const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browserServer = await chromium.launchServer({ executablePath: process.env.KROX_CHROMIUM || which('chromium'), headless: true, args });
const browser = await chromium.connect(browserServer.wsEndpoint());
const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
await page.goto(`http://127.0.0.1:${server.address().port}/krox.html?skip-intro`);
await page.waitForFunction(() => window.Module && window.Module.kroxRunning, null, { timeout: 60000 });
// Into the menu loop (the start screen is left out) and past the browser's background
// compiling of the program's hottest functions, which an idle page, running little,
// reaches only after several seconds.
const phase = process.argv[3] || 'menu';
const settle = Number(process.env.BENCH_SETTLE || 45) * 1000;
if (phase === 'play') {
  await page.waitForTimeout(settle - 2000);
  await page.keyboard.press('g');
  await page.waitForTimeout(2000);
} else {
  await page.waitForTimeout(settle);
}
const pid = browserServer.process().pid;
const counts = () => page.evaluate(() => [Module.kroxPictures || 0, Module.kroxYields || 0]);
const [frames0, yields0] = await counts();
const a = sample(pid), t0 = Date.now();
await page.waitForTimeout(seconds * 1000);
const b = sample(pid), wall = (Date.now() - t0) / 1000;
const [frames1, yields1] = await counts();
await browser.close();
await browserServer.close();
server.close();
const per = (k) => ((b[k] - a[k]) / tick / wall).toFixed(4);
const rate = (n) => (n / wall).toFixed(1);
console.log(`${per('renderer')} ${per('gpu')} ${per('browser')} ${rate(frames1 - frames0)} ${rate(yields1 - yields0)}`);
