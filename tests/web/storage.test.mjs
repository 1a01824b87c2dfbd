// SPDX-License-Identifier: GPL-2.0-or-later
// The browser's storage of the top ten, with two tabs of the game in one browser context:
// results of both tabs are kept whichever closes first, an idle tab wipes nothing, a tab
// shows what another saved, a result survives a reload or a close right after the name's
// Enter (also with a full localStorage), and a store that is refused or holds a broken entry
// is told on the page's message line and set right.
//   usage: node --test tests/web/storage.test.mjs (see harness.mjs for the environment)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { canvasShot } from './harness.mjs';
import {
  EMPTY_TABLE, FILE_MODE, FIVE, FOLDER_MODE, TEN, enterName, headlessMain, openGame, plant, playFolderTopTen,
  playToNameEntry, scoreFile, setHidden, startWeb, headlessNameEntry, untilNameShown, storedKeys, tableMatches, blankPage,
} from './tabs.mjs';

let web;
before(async () => { web = await startWeb(); });
after(async () => { await web?.close(); });

const TOP = '/krox-saved/KROX.TOP';
// A context whose store holds a top ten of nobodies with no points.
// `onDisk`: a browser whose storage lies on disk, where a write takes its time.
async function freshContext({ onDisk = false } = {}) {
  const context = await (onDisk ? web.onDisk() : web.context());
  await plant(web, context, { [TOP]: { mode: FILE_MODE, contents: Array.from(EMPTY_TABLE) } });
  return context;
}
// The top ten a new visit of the game reads; the visit ends once it settled the store.
async function nextVisit(context) {
  const page = await openGame(web, context);
  const table = await playFolderTopTen(page);
  await page.waitForFunction(() => Module.kroxFiles.state.settles !== 0 && Module.kroxFiles.settled());
  await page.close();
  return table;
}
const ranks = (table, n) => table.slice(0, n).map(([name, score]) => `${name} ${score}`).join(', ');
const message = (page) => page.evaluate(() => {
  const m = document.getElementById('message');
  return m.hidden ? '' : m.textContent;
});

test('two tabs that both play keep both results, whichever closes first', async () => {
  for (const firstClosed of ['A', 'B']) {
    const context = await freshContext();
    const a = await openGame(web, context), b = await openGame(web, context);
    await playToNameEntry(a, TEN);
    await enterName(a, 'Anna');
    await playToNameEntry(b, FIVE);
    await enterName(b, 'Bert');
    const [first, second] = firstClosed === 'A' ? [a, b] : [b, a];
    await first.close({ runBeforeUnload: true });
    await second.close({ runBeforeUnload: true });
    assert.equal(ranks(await nextVisit(context), 3), 'Anna 10, Bert 5, Nobody 0', `tab ${firstClosed} closed first`);
    await context.close();
  }
});

test('an idle tab closed later keeps the result another tab saved', async () => {
  const context = await freshContext();
  const a = await openGame(web, context), idle = await openGame(web, context);
  await playToNameEntry(a, TEN);
  await enterName(a, 'Anna');
  await a.close({ runBeforeUnload: true });
  await setHidden(idle, true);  // hidden and shown again: a save with no new result
  await setHidden(idle, false);
  await idle.close({ runBeforeUnload: true });
  assert.equal(ranks(await nextVisit(context), 2), 'Anna 10, Nobody 0');
  await context.close();
});

test("a tab shows another tab's saved result at its next redraw of the top ten", async () => {
  const context = await freshContext();
  const a = await openGame(web, context), b = await openGame(web, context);
  await playToNameEntry(a, TEN);
  await enterName(a, 'Anna');
  await setHidden(a, true);  // saves
  // B plays a game and gives it up (Esc: no result): the menu loop draws the table again.
  const ref = headlessMain('anna-on-top', { 'KROX.TOP': scoreFile([['Anna', 10]]) });
  let shown = false;
  for (const end = Date.now() + 10000; !shown && Date.now() < end;) {
    await b.locator('#canvas').focus();
    await b.keyboard.press('g');
    await b.waitForTimeout(300);
    await b.keyboard.press('Escape');
    await b.waitForTimeout(500);
    shown = await tableMatches(b, ref);
  }
  assert.ok(shown, `the other tab's table shows Anna with 10 points on rank 1 (canvasShot: ${await canvasShot(b, 'redraw.png') ?? 'redraw.png'}, ${ref})`);
  // And B's own result goes in beside it.
  await playToNameEntry(b, FIVE);
  await enterName(b, 'Bert');
  await setHidden(b, true);
  assert.equal(ranks(await playFolderTopTen(b), 3), 'Anna 10, Bert 5, Nobody 0');
  await context.close();
});

test("a reload or a close right after the name's Enter keeps the result, also with a full localStorage", async () => {
  for (const [how, full] of [['reload', false], ['reload', true], ['close', false], ['close', true]]) {
    const context = await freshContext({ onDisk: true });
    if (full) {
      const filler = await blankPage(web, context);
      await filler.evaluate(() => {
        const chunk = 'x'.repeat(256 * 1024);
        let i = 0;
        try { for (;;) localStorage.setItem(`filler-${i++}`, chunk); } catch { /* full */ }
        try { for (;;) localStorage.setItem(`small-${i++}`, 'x'.repeat(1024)); } catch { /* full */ }
      });
      await filler.close();
    }
    const page = await openGame(web, context);
    await playToNameEntry(page, TEN);
    await enterName(page, 'Anna');
    if (how === 'reload') {
      await page.reload();
      await page.waitForFunction(() => window.Module && window.Module.kroxRunning, null, { timeout: 60000 });
      assert.equal(ranks(await playFolderTopTen(page), 2), 'Anna 10, Nobody 0', `a reload${full ? ' with a full localStorage' : ''}`);
      await page.close();
    } else {
      await page.close({ runBeforeUnload: true });
      assert.equal(ranks(await nextVisit(context), 2), 'Anna 10, Nobody 0', `a close${full ? ' with a full localStorage' : ''}`);
    }
    await context.close();
  }
});

test('storage refused at the start is told on the message line', async () => {
  const context = await web.context();
  const page = await openGame(web, context, {
    before: (p) => p.addInitScript(() => {
      IDBFactory.prototype.open = function () { throw new DOMException('The user denied permission to access the database.', 'UnknownError'); };
    }),
  });
  const text = await message(page);
  assert.match(text, /results cannot be kept in this browser/i);
  assert.match(text, /allow|private/i, `it says what to do (${JSON.stringify(text)})`);
  await context.close();
});

test('a broken stored entry is set aside and replaced, and the next visit saves again', async () => {
  for (const [what, broken] of [['an entry with no contents', { mode: FILE_MODE }], ['a folder', { mode: FOLDER_MODE }]]) {
    const context = await web.context();
    await plant(web, context, { [TOP]: broken });
    const page = await openGame(web, context);
    assert.match(await message(page), /KROX\.TOP.*(set aside|kept as)/i, `${what} at KROX.TOP: the message line says so`);
    await playToNameEntry(page, TEN);
    await enterName(page, 'Anna');
    await setHidden(page, true);
    await page.close({ runBeforeUnload: true });
    const table = await nextVisit(context);
    assert.ok(table.some(([name, score]) => name === 'Anna' && score === 10), `${what} at KROX.TOP: the result is kept (${ranks(table, 10)})`);
    const keys = await storedKeys(web, context);
    assert.equal(keys[TOP], FILE_MODE, `${what}: KROX.TOP is a file again`);
    assert.ok(Object.keys(keys).some((k) => k !== TOP && k.includes('KROX.TOP')), `${what}: kept under another name (${Object.keys(keys)})`);
    await context.close();
  }
});

test('a full store is told on the message line, and the next save once there is room keeps the result', async () => {
  const context = await web.onDisk();
  try {
    // The quota holds while the CDP session that set it lasts.
    const blank = await blankPage(web, context);
    const cdp = await context.newCDPSession(blank);
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: web.origin, quotaSize: 1 });
    const page = await openGame(web, context);
    await playToNameEntry(page, TEN);
    await enterName(page, 'Anna');
    await setHidden(page, true);
    await setHidden(page, false);
    let text = '';
    for (const end = Date.now() + 5000; !text && Date.now() < end; await page.waitForTimeout(100)) text = await message(page);
    assert.match(text, /results cannot be kept in this browser: its storage is full/i);
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: web.origin });  // room again
    await setHidden(page, true);
    await setHidden(page, false);
    for (const end = Date.now() + 5000; text && Date.now() < end; await page.waitForTimeout(100)) text = await message(page);
    assert.equal(text, '', 'the message line is cleared once the save went through');
    await page.close({ runBeforeUnload: true });
    const table = await nextVisit(context);
    assert.ok(table.some(([name, score]) => name === 'Anna' && score === 10), `the result is kept (${ranks(table, 10)})`);
  } finally {
    await context.close();
  }
});

test('a tab closed during the name entry keeps the name typed so far, also when another tab saved meanwhile', async () => {
  const annTyped = headlessNameEntry('ann-typed', ['KP6', 'KP8'], 'Ann');
  const annaTyped = headlessNameEntry('anna-typed', ['KP6', 'KP8'], 'Anna');
  for (const otherSaved of [false, true]) {
    const context = await freshContext();
    const a = await openGame(web, context);
    await playToNameEntry(a, TEN);
    await a.keyboard.type('Ann');
    await untilNameShown(a, annTyped);
    if (otherSaved) {
      const b = await openGame(web, context);
      await playToNameEntry(b, FIVE);
      await enterName(b, 'Bert');
      const settlesOfA = await a.evaluate(() => Module.kroxFiles.state.settles);
      await setHidden(b, true);  // saves, and the other tabs hear of it
      await b.waitForFunction(() => Module.kroxFiles.settled());
      await b.close({ runBeforeUnload: true });
      // A hears of it while the name is typed, and its table stays as it is meanwhile.
      await a.waitForFunction((n) => Module.kroxFiles.settled() && Module.kroxFiles.state.settles > n, settlesOfA);
      await setHidden(a, true);
      await setHidden(a, false);
      await a.keyboard.type('a');
      await untilNameShown(a, annaTyped);
    }
    await a.close({ runBeforeUnload: true });
    assert.equal(ranks(await nextVisit(context), 3), otherSaved ? 'Anna 10, Bert 5, Nobody 0' : 'Ann 10, Nobody 0, Nobody 0',
                 otherSaved ? 'another tab saved during the entry' : 'the tab alone');
    await context.close();
  }
});
