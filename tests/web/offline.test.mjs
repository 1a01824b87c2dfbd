// SPDX-License-Identifier: GPL-2.0-or-later
// Offline at every address of the page: after one visit the service worker's copy
// starts the game at the folder itself, index.html and krox.html, each with a query.
import { test } from 'node:test';
import { startWeb, checker, waitForStart } from './harness.mjs';

const ADDRESSES = ['', '?skip-intro', 'index.html', 'index.html?lang=en', 'krox.html', 'krox.html?skip-intro&no-sound'];

test('the page starts offline at every address', async (t) => {
  const check = checker(t);
  const web = await startWeb();
  try {
    const { context, page, problems } = await web.open('desktop', { deviceScaleFactor: 1 });
    await page.goto(`${web.origin}/?skip-intro`);
    await waitForStart(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    await context.setOffline(true);
    for (const address of ADDRESSES) {
      let started = false, failure = '';
      try {
        await page.goto(`${web.origin}/${address}`);
        await waitForStart(page);
        started = await page.evaluate(() => window.Module.kroxRunning === true && navigator.serviceWorker.controller !== null);
      } catch (e) {
        failure = ` (${String(e.message).split('\n')[0]})`;
      }
      await check(started, `offline, /${address} starts the game from the worker's copy${failure}`);
    }
    await check(problems.length === 0, 'no console errors offline' + (problems.length ? `: ${problems.join(' | ')}` : ''));
  } finally {
    await web.close();
  }
});
