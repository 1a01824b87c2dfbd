// SPDX-License-Identifier: GPL-2.0-or-later
// What the page says when it cannot run: a message, not a blank canvas (without the
// service worker, whose copy would answer for the missing files).
import { test } from 'node:test';
import { startWeb, checker } from './harness.mjs';

const failures = [
  { what: 'the data package is missing', prepare: (p) => p.route(/\/krox\.[0-9a-f]+\.data$/, (r) => r.fulfill({ status: 404 })),
    says: /cannot run/ },
  { what: 'the program is missing', prepare: (p) => p.route(/\/krox\.[0-9a-f]+\.js$/, (r) => r.fulfill({ status: 404 })),
    says: /krox\.js did not load/ },
  { what: 'the browser has no WebAssembly', prepare: (p) => p.addInitScript(() => { delete window.WebAssembly; }),
    says: /lacks WebAssembly/ },
];

test('a page that cannot run says why', async (t) => {
  const check = checker(t);
  const web = await startWeb();
  try {
    const bare = await web.browser.newContext({ serviceWorkers: 'block' });
    for (const { what, prepare, says } of failures) {
      const p = await bare.newPage();
      await prepare(p);
      await p.goto(web.url);
      let text = '';
      try {
        await p.waitForFunction(() => document.getElementById('message').className === 'failure', null, { timeout: 10000 });
        text = await p.evaluate(() => document.getElementById('message').textContent);
      } catch { /* no message */ }
      await check(says.test(text), `${what}: the page says so (${JSON.stringify(text)})`);
      await p.close();
    }
  } finally {
    await web.close();
  }
});
