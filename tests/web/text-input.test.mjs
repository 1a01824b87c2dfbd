// SPDX-License-Identifier: GPL-2.0-or-later
// Text from the browser's input methods in the name entry: a dead key and a composition
// type only the text they commit, as the desktop's text input does.
//   usage: node --test tests/web/text-input.test.mjs (see harness.mjs for the environment)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { EMPTY_TABLE, FILE_MODE, TEN, openGame, plant, playFolderTopTen, playToNameEntry, setHidden, startWeb, inNameEntry } from './tabs.mjs';

let web;
before(async () => { web = await startWeb(); });
after(async () => { await web?.close(); });

test('a dead key and a composition type only their committed text', async () => {
  const context = await web.context();
  await plant(web, context, { '/krox-saved/KROX.TOP': { mode: FILE_MODE, contents: Array.from(EMPTY_TABLE) } });
  const page = await openGame(web, context);
  const cdp = await context.newCDPSession(page);
  await playToNameEntry(page, TEN);
  await page.keyboard.type('A');
  // ^ then e on a keyboard with dead keys: "^" is composed, "ê" committed.
  await cdp.send('Input.imeSetComposition', { text: '^', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.insertText', { text: 'ê' });
  // A pinyin input method: "nihao" composed letter by letter, committed as 你好 (no
  // character of the game's code page: nothing is typed).
  for (const text of ['n', 'ni', 'nih', 'niha', 'nihao']) {
    await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
  }
  await cdp.send('Input.insertText', { text: '你好' });
  // And a composition that commits a character of the code page: e and an accent as é.
  await cdp.send('Input.imeSetComposition', { text: 'e', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.imeSetComposition', { text: 'é', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.insertText', { text: 'é' });
  await page.keyboard.type('b');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement?.id !== 'type');
  assert.equal(await inNameEntry(page), false);
  await setHidden(page, true);  // saves the top ten
  const [name, score] = (await playFolderTopTen(page))[0];
  // Code page 437: ê 0x88, é 0x82.
  assert.equal(JSON.stringify(name), JSON.stringify('A\x88\x82b'), `the name typed (${score} points)`);
  await context.close();
});
