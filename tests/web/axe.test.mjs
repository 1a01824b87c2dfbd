// SPDX-License-Identifier: GPL-2.0-or-later
// axe-core on the page as it runs: at desktop and phone size (the key pad shown), with
// the game's text field in use as when the game asks for a name, and with the bar's
// "new version" note; a violation of any rule fails.
import { test } from 'node:test';
import { createRequire } from 'node:module';
import { startWeb, checker, waitForStart } from './harness.mjs';

const axeSource = createRequire(import.meta.url)('axe-core').source;

async function violations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
}

test('axe-core finds no violation on the page', async (t) => {
  const check = checker(t);
  const web = await startWeb();
  try {
    for (const size of ['desktop', 'phone']) {
      const { page } = await web.open(size);
      await page.goto(`${web.url}?skip-intro`);
      await waitForStart(page);
      const found = await violations(page);
      await check(found.length === 0, `${size}: the running page${found.length ? `: ${found.join(' | ')}` : ''}`);
      if (size === 'phone') await check(await page.locator('#pad').isVisible(), 'phone: the key pad is shown');
      // The game waits for typed text: the field has the focus (the phone's keyboard).
      await page.evaluate(() => window.KroxInput.openKeyboard(true));
      const typing = await violations(page);
      await check(typing.length === 0, `${size}: the page asking for a name${typing.length ? `: ${typing.join(' | ')}` : ''}`);
      await page.evaluate(() => window.KroxInput.openKeyboard(false));
      // The bar's note of a new build, shown as the page shows it.
      await page.evaluate(() => {
        const note = document.getElementById('update');
        note.querySelector('span').textContent = 'Eine neue Version ist bereit:';
        note.querySelector('button').textContent = 'Neu laden';
        note.hidden = false;
        document.getElementById('hint').hidden = true;
      });
      const noted = await violations(page);
      await check(noted.length === 0, `${size}: the page offering a new version${noted.length ? `: ${noted.join(' | ')}` : ''}`);
    }
  } finally {
    await web.close();
  }
});
