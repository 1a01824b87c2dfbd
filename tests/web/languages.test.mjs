// SPDX-License-Identifier: GPL-2.0-or-later
// The page's languages: a browser whose first language is English starts the English
// program (its File menu opens with Alt-F) with the English hint line; the page's switch
// starts it again in German and is remembered; ?lang=en wins over what the switch
// remembered.
import { test } from 'node:test';
import { startWeb, checker, headlessShot, startScreenRuns, waitForStart, waitForMatch } from './harness.mjs';

test('the page speaks the browser\'s language, its switch and ?lang= choose one', async (t) => {
  const check = checker(t);
  const menuScript = 'key Alt-F\nwait 500';
  const germanRef = headlessShot('menu-de', menuScript, {}, { lang: 'de' });
  const englishRef = headlessShot('menu-en', menuScript, {}, { lang: 'en' });
  // The main screen of a language's menu shot: the same run without the menu key.
  const mainRefOf = { [germanRef]: headlessShot('main-de', '', {}, { lang: 'de' }),
                      [englishRef]: headlessShot('main-en', '', {}, { lang: 'en' }) };
  const web = await startWeb();
  try {
    const start = startScreenRuns() ? web.url : `${web.url}?skip-intro`;
    const { page, problems } = await web.open('desktop', { deviceScaleFactor: 1, locale: 'en-GB' });
    const opened = async (address, ref, what) => {
      await page.goto(address);
      await waitForStart(page);
      await waitForMatch(check, page, mainRefOf[ref], `${what}: the main screen`, 60000);
      await page.keyboard.press('Alt+f');
      await waitForMatch(check, page, ref, `${what}: Alt-F`, 5000);
    };
    await opened(start, englishRef, 'an English browser');
    const hint = await page.evaluate(() => document.getElementById('hint').textContent);
    await check(/Alt-F\/O\/H: menus/.test(hint), `the English hint names the English menu keys (${JSON.stringify(hint)})`);
    await check(await page.evaluate(() => document.getElementById('language').textContent) === 'Deutsch',
                'the switch offers German');

    await page.keyboard.press('Escape');
    await page.click('#language');
    await page.waitForURL(/lang=de/);
    await waitForStart(page);
    await waitForMatch(check, page, mainRefOf[germanRef], 'after the switch: the main screen', 60000);
    await page.keyboard.press('Alt+f');
    await waitForMatch(check, page, germanRef, 'after the switch: German (Alt-F opens nothing)', 5000);
    await check(/Alt-D\/O\/H: Menüs/.test(await page.evaluate(() => document.getElementById('hint').textContent)),
                'the German hint names the German menu keys');
    await opened(start, germanRef, 'the switch remembered (no ?lang=)');
    await opened(`${start}${start.includes('?') ? '&' : '?'}lang=en`, englishRef, '?lang=en over the remembered German');
    // Page errors (the console's errors are checked in the desktop and phone runs).
    const errors = problems.filter((p) => p.startsWith('page error'));
    await check(errors.length === 0, 'no page errors in the languages\' runs' + (errors.length ? `: ${errors.join(' | ')}` : ''));
  } finally {
    await web.close();
  }
});
