// SPDX-License-Identifier: GPL-2.0-or-later
// The level editor's solver in headless Chromium: the time per change for the hardest
// levels of the shipped set (by the rating: level 99; by the states searched: level
// 98). For each level, BENCH_RUNS (30) analyses of the level itself through the
// editor's worker (the WebAssembly solver and rating, as a change of the board asks
// for them), and as many changes made with the keys (a stone taken away and put
// back, each time another one, so every change is a level not seen before), from the
// key to the verdict on the page. Prints medians and the share of the 50 ms goal.
//   usage: node bench/editor_solver.mjs [WEB-BUILD-DIR]   (after tools/web.sh --build-only)
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');
const site = path.join(path.resolve(process.argv[2] || path.join(root, 'build-web')), 'site');
const runs = Number(process.env.BENCH_RUNS || 30);
const GOAL_MS = 50;
if (!fs.existsSync(path.join(site, 'editor.html'))) throw new Error(`no ${site}/editor.html (tools/web.sh --build-only)`);

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const file = path.join(site, path.normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)));
  if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) return res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };

const args = ['--disable-gpu', '--no-first-run'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: process.env.KROX_CHROMIUM || '/usr/bin/chromium', headless: true, args });
try {
  const page = await browser.newPage();
  await page.goto(`${base}/editor.html?lang=en`);
  await page.waitForFunction(() => window.KroxEditor && KroxEditor.levels().length === 99 && KroxEditor.answer() !== null,
                             null, { timeout: 30000 });
  console.log('level  stones  states  worker-median-ms  round-trip-median-ms  key-to-verdict-median-ms  share-of-50ms');
  for (const number of [99, 98]) {
    await page.evaluate((k) => { KroxEditor.levels(); document.querySelectorAll('#level-list li')[k - 1].click(); }, number);
    await page.waitForFunction(() => KroxEditor.answer() !== null);
    const record = await page.evaluate(() => { const l = KroxEditor.levels()[KroxEditor.current()]; return KroxEditor.record(l); });
    // The solver itself, in the worker, through the page's messages.
    const timed = await page.evaluate(async ({ record, runs }) => {
      const out = [];
      for (let i = 0; i < runs; ++i) {
        const t0 = performance.now();
        const reply = await KroxEditor.request('analyse', { record });
        out.push({ worker: reply.ms, trip: performance.now() - t0, states: reply.result.states, stones: reply.result.stones });
      }
      return out;
    }, { record, runs });
    // Changes by keys: Space on a stone (a new level), Space again (the level as it was).
    const stones = [];
    for (let r = 1; r <= 8; ++r) for (let c = 1; c <= 8; ++c) if (record[r - 1] & (0x80 >> (c - 1))) stones.push({ c, r });
    await page.focus('#board');
    let at = await page.evaluate(() => KroxEditor.cursor());
    const changes = [];
    for (let i = 0; i < Math.min(runs, stones.length); ++i) {
      const to = stones[i];
      for (; at.c < to.c; ++at.c) await page.keyboard.press('ArrowRight');
      for (; at.c > to.c; --at.c) await page.keyboard.press('ArrowLeft');
      for (; at.r < to.r; ++at.r) await page.keyboard.press('ArrowDown');
      for (; at.r > to.r; --at.r) await page.keyboard.press('ArrowUp');
      await page.evaluate(() => { window.benchKeyAt = performance.now(); });
      await page.keyboard.press(' ');
      changes.push(await page.evaluate(() => new Promise((resolve) => {
        (function poll() {
          if (KroxEditor.answer() !== null) resolve(performance.now() - window.benchKeyAt);
          else requestAnimationFrame(poll);
        })();
      })));
      await page.keyboard.press(' ');
    }
    const worker = median(timed.map((t) => t.worker)), trip = median(timed.map((t) => t.trip)), key = median(changes);
    console.log(`${number}  ${timed[0].stones}  ${timed[0].states}  ${worker.toFixed(2)}  ${trip.toFixed(2)}  ${key.toFixed(2)}  ${(Math.max(trip, key) / GOAL_MS).toFixed(2)}`);
  }
} finally {
  await browser.close();
  server.close();
}
