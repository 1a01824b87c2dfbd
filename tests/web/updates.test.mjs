// SPDX-License-Identifier: GPL-2.0-or-later
// A new build published while a page loads: the test's server swaps the served build
// (the new one's files first, the old one's digest-named files kept, as docs/web.md
// asks of a host) at 20 moments of a slowed reload by a returning visitor (400 KB/s,
// 80 ms, the CPU 4 x slower) and at 10 of a first visit; every page is then either the
// old build or the new one, whole, and running. A returning visitor's old page says
// that a new version is ready, and its button loads the new one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { startWeb, checker, waitForStart, webDir, siteDir, work } from './harness.mjs';

// A second build: the same files with a later program (the script and the WebAssembly
// module each carry a mark), published as the build publishes its site.
function publishLaterBuild() {
  const { pages, assets } = JSON.parse(fs.readFileSync(path.join(webDir, 'publish.json'), 'utf8'));
  const input = path.join(work, 'later-build'), out = path.join(work, 'later-site');
  fs.mkdirSync(input);
  for (const f of [...pages, ...assets]) fs.copyFileSync(path.join(webDir, f), path.join(input, f));
  fs.appendFileSync(path.join(input, 'krox.js'), '\n// a later build\n');
  fs.appendFileSync(path.join(input, 'page.js'), '\n// a later build\n');
  // A custom section (id 0) named "later" at the module's end.
  fs.appendFileSync(path.join(input, 'krox.wasm'), Buffer.from([0, 6, 5, ...Buffer.from('later')]));
  execFileSync('cmake', [`-DDIR=${input}`, `-DOUT=${out}`, `-DPAGES=${pages.join('|')}`, `-DASSETS=${assets.join('|')}`,
                         `-DSW_TEMPLATE=${path.join(webDir, '..', 'src/host/web/sw.js.in')}`, '-P',
                         path.join(path.dirname(new URL(import.meta.url).pathname), '../../src/host/web/Publish.cmake')],
               { stdio: 'ignore' });
  return out;
}

const versionOf = (dir) => /name="krox-version" content="([0-9a-f]+)"/.exec(fs.readFileSync(path.join(dir, 'krox.html'), 'utf8'))[1];
const filesOf = (dir) => new Set(fs.readdirSync(dir).filter((f) => !/\.(br|gz)$/.test(f)));
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// A host with one build published, that publishes the other on swap(): the pages and the
// worker from the newest build, any other file from whichever build has it.
async function host(oldDir, newDir) {
  let current = oldDir;
  const server = http.createServer((req, res) => {
    let name = new URL(req.url, 'http://x').pathname.slice(1) || 'index.html';
    const revalidated = /^(index\.html|krox\.html|sw\.js)$/.test(name);
    const dirs = revalidated ? [current] : [current, current === oldDir ? newDir : oldDir];
    const dir = dirs.find((d) => /^[\w.-]+$/.test(name) && fs.existsSync(path.join(d, name)));
    if (!dir) return res.writeHead(404).end();
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
                         'Cache-Control': revalidated ? 'no-cache' : 'public, max-age=31536000, immutable' });
    fs.createReadStream(path.join(dir, name)).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, swap: () => { current = newDir; }, close: () => server.close() };
}

async function slow(cdp, on) {
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', on
    ? { offline: false, latency: 80, downloadThroughput: 400 * 1024, uploadThroughput: 400 * 1024 }
    : { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: on ? 4 : 1 });
}

// What the page runs: its build (the page's own mark), the files it loaded, whether the
// program runs.
const pageState = (page) => page.evaluate(() => ({
  version: document.querySelector('meta[name=krox-version]').content,
  files: performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname.slice(1))
    .filter((f) => /^[\w.-]+$/.test(f)),
  running: window.Module.kroxRunning === true,
}));

test('a build published during a page load never mixes with the old one', async (t) => {
  const check = checker(t);
  const later = publishLaterBuild();
  const builds = { [versionOf(siteDir)]: filesOf(siteDir), [versionOf(later)]: filesOf(later) };
  const [oldVersion, newVersion] = [versionOf(siteDir), versionOf(later)];
  assert.notEqual(oldVersion, newVersion);
  const web = await startWeb();
  try {
    // One visit: a returning visitor (the worker and its copy of the old build) or not;
    // the build swapped `swapAfter` ms into a slowed (re)load, or never.
    const visit = async ({ returning, swapAfter }) => {
      const h = await host(siteDir, later);
      const { context, page, problems, cdp } = await web.open('desktop', { deviceScaleFactor: 1, viewport: { width: 800, height: 600 } });
      try {
        if (returning) {
          await page.goto(`${h.origin}/?skip-intro`);
          await waitForStart(page);
          await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
        }
        await slow(cdp, true);
        const started = Date.now();
        const loading = returning ? page.reload({ waitUntil: 'commit' }) : page.goto(`${h.origin}/?skip-intro`, { waitUntil: 'commit' });
        if (swapAfter !== undefined) setTimeout(h.swap, swapAfter);
        await loading;
        let state = null, failure = '';
        try {
          await waitForStart(page);
          state = await pageState(page);
        } catch (e) { failure = String(e.message).split('\n')[0]; }
        const took = Date.now() - started;
        await slow(cdp, false);
        return { h, context, page, problems, state, failure, took };
      } catch (e) {
        await context.close();
        h.close();
        throw e;
      }
    };
    const whole = (state) => state && builds[state.version] && state.files.length > 3 &&
      state.files.every((f) => builds[state.version].has(f));

    // How long a slowed visit of each kind takes: the swaps spread over it.
    const span = {};
    for (const returning of [true, false]) {
      const calibration = await visit({ returning });
      await calibration.context.close();
      calibration.h.close();
      span[returning] = calibration.took;
    }
    t.diagnostic(`a slowed return visit takes ${span[true]} ms, a first visit ${span[false]} ms`);

    const moments = [
      ...Array.from({ length: 20 }, (_, i) => ({ returning: true, swapAfter: Math.round(span[true] * i / 19) })),
      ...Array.from({ length: 10 }, (_, i) => ({ returning: false, swapAfter: Math.round(span[false] * i / 9) })),
    ];
    const seen = { [oldVersion]: 0, [newVersion]: 0 };
    let offered = 0;
    // Four visits at a time.
    for (let i = 0; i < moments.length; i += 4) {
      await Promise.all(moments.slice(i, i + 4).map(async (moment) => {
        const v = await visit(moment);
        try {
          const what = `${moment.returning ? 'a return visit' : 'a first visit'} with the build swapped after ${moment.swapAfter} ms`;
          const ok = v.state?.running && whole(v.state) && v.problems.length === 0;
          await check(ok, `${what}: ${v.state ? (v.state.version === oldVersion ? 'the old build' : 'the new build') : 'no build'}, ` +
                          `whole and running${ok ? '' : ` (${v.failure} ${JSON.stringify(v.state)} ${v.problems.join(' | ')})`}`);
          if (!ok) return;
          ++seen[v.state.version];
          if (!moment.returning || v.state.version !== oldVersion) return;
          // The old build's page: the new worker waits, the bar offers the new build
          // (a page that looked before the swap finds it at its next load).
          const note = v.page.locator('#update');
          try {
            await note.waitFor({ state: 'visible', timeout: 5000 });
          } catch {
            await v.page.reload();
            await note.waitFor({ state: 'visible', timeout: 20000 }).catch(() => {});
          }
          const text = (await note.isVisible()) ? await note.textContent() : '';
          await check(/Eine neue Version ist bereit:\s*Neu laden/.test(text), `${what}: the old page offers the new version (${JSON.stringify(text)})`);
          if (!text) return;
          await v.page.locator('#update button').click();
          await v.page.waitForFunction((old) => document.querySelector('meta[name=krox-version]')?.content !== old, oldVersion, { timeout: 20000 }).catch(() => {});
          await waitForStart(v.page);
          const after = await pageState(v.page);
          ++offered;
          await check(after.version === newVersion && whole(after) && after.running,
                      `${what}: its Reload button starts the new build, whole (${after.version})`);
        } finally {
          await v.context.close();
          v.h.close();
        }
      }));
    }
    t.diagnostic(`pages of the old build: ${seen[oldVersion]}, of the new: ${seen[newVersion]}; new version taken by the button: ${offered}`);
    await check(seen[newVersion] > 0, 'some first visits got the new build (the swaps fell inside the loads)');
  } finally {
    await web.close();
  }
});
