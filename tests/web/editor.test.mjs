// SPDX-License-Identifier: GPL-2.0-or-later
// The level editor in headless Chromium: levels built by clicks and keys are judged
// as krox-levels judges the same levels in the text format; "Play this level" is
// cleared in the real game with the keys the editor shows; a set survives a save and
// a re-open (as .XRL and as text, picked or dropped); a link opens the same set on another page and
// plays it in the game; hostile links are refused with a message; a set of more than
// 99 levels is edited whole and played 99 at a time; the page's language is followed;
// the editor works offline and on a phone's touch screen, and axe-core finds nothing in it.
//   usage: node --test tests/web/editor.test.mjs   (KROX_WEB_BUILD, KROX_NATIVE_BUILD, KROX_CHROMIUM)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { startWeb, openEditor, levelTool, textOf, buildLevel, settled, cellPoint, work, webDir } from './editor-support.mjs';

// The shipped set's levels as the tool dumps them (the hardest, 99, among them).
function shipped(numbers) {
  const text = levelTool('dump', path.join(webDir, 'package', 'KROX.XRL')).out;
  return numbers.map((n) => {
    const block = text.split(`level Level ${n}\n`)[1].split('\n').slice(0, 8);
    return { title: `Shipped ${n}`, rows: block };
  });
}
function generated(stones, seed) {
  const rows = levelTool('generate', '--stones', String(stones), '--seed', String(seed)).out
    .split('\n').filter((l) => /^[.oS]{8}$/.test(l));
  return { title: `Generated ${stones}/${seed}`, rows };
}
const E = '........';
const CASES = [
  ...shipped([1, 20, 50, 97, 98, 99]),
  ...[[5, 1], [8, 2], [12, 5], [16, 7], [20, 9], [24, 11], [30, 13], [10, 21]].map(([n, s]) => generated(n, s)),
  { title: 'Two apart', rows: ['S.......', E, E, '...o....', E, E, E, E] },
  { title: 'Diagonal pair', rows: ['S.......', '.o......', E, E, E, E, E, E] },
  { title: 'Corner trap', rows: ['So......', 'o.......', E, E, E, E, E, E] },
  { title: 'Row and a far stone', rows: ['Soo.....', E, E, E, E, E, E, '.......o'] },
  { title: 'Start on no stone', rows: ['*oo.....', E, E, E, E, E, E, E] },
  { title: 'Full board', rows: ['Soooooooo'.slice(0, 8), ...Array(7).fill('oooooooo')] },
];
const HOW = ['clicks', 'keys', 'long press'];

let web, served, browser;
before(async () => {
  web = await startWeb();
  served = { base: web.origin };
  browser = web.browser;
});
after(async () => {
  await web?.close();
});

// The tool's verdicts on the same levels in the text format: check, rate, solve.
function toolVerdicts(cases) {
  const source = path.join(work, 'table.txt'), file = path.join(work, 'TABLE.XRL');
  fs.writeFileSync(source, cases.map((c) => textOf(c.title, c.rows)).join('\n'));
  assert.equal(levelTool('build', source, '-o', file).code, 0);
  const check = levelTool('check', file).out.split('\n').filter((l) => /^level /.test(l));
  const rate = levelTool('rate', file).out.split('\n').filter((l) => /^\s*\d+ /.test(l));
  return cases.map((c, k) => {
    const line = check[k];
    const clearable = /can be cleared/.test(line) && !/cannot/.test(line);
    const v = { clearable, solutions: 0, difficulty: '', keys: '' };
    if (clearable) {
      const m = /, (>= )?(\d+) solutions/.exec(line);
      v.solutions = Number(m[2]);
      v.capped = !!m[1];
      v.difficulty = /difficulty ([\d.]+)/.exec(rate[k])[1];
      v.keys = levelTool('solve', file, String(k + 1)).out.split('\n')
        .map((l) => /^key (\S+)/.exec(l)).filter(Boolean).map((m) => m[1]).join(' ');
    }
    return v;
  });
}

let tablePage;  // the editor holding the table's 20 levels, for the tests after the first
test('20 levels built by clicks and keys are judged as krox-levels judges them', async () => {
  const expected = toolVerdicts(CASES);
  assert.ok(expected.filter((v) => !v.clearable).length >= 5, 'the table holds levels that cannot be cleared');
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  // One empty level to begin with, from a link: no draft, no shipped set.
  const page = await openEditor(context, served.base, { hash: '#levels=AA' });
  for (const [k, c] of CASES.entries()) {
    const shown = await buildLevel(page, c.rows, HOW[k % HOW.length]);
    await page.fill('#level-title', c.title);
    const want = expected[k];
    assert.equal(shown.state === 'clearable', want.clearable, `${c.title}: clearable (${shown.state})`);
    if (want.clearable) {
      assert.equal(Number(shown.solutions), want.solutions, `${c.title}: solutions`);
      assert.equal(shown.capped === '1', want.capped, `${c.title}: capped`);
      assert.equal(shown.difficulty, want.difficulty, `${c.title}: difficulty`);
      assert.equal(shown.keys, want.keys, `${c.title}: the shortest clearing's keys`);
    }
  }
  // The first, empty level goes; the list marks exactly the levels that cannot be cleared.
  await page.focus('#board');
  await page.keyboard.press('Home');
  await page.keyboard.press('Delete');
  await page.evaluate(() => KroxEditor.allSolved());
  const marked = await page.$$eval('#level-list li', (lis) => lis.map((li) => li.classList.contains('unsolvable')));
  assert.deepEqual(marked, expected.map((v) => !v.clearable));
  // The set in the editor is the set the tool built from the text.
  const bytes = await page.evaluate(() => Array.from(KroxEditor.bytesOf(KroxEditor.levels())));
  assert.deepEqual(bytes, Array.from(fs.readFileSync(path.join(work, 'TABLE.XRL'))));
  // Undo and redo step through the edits.
  await page.keyboard.press(' ');
  const toggled = await page.evaluate(() => KroxEditor.levels()[0].rows.join());
  await page.keyboard.press('Control+z');
  assert.notEqual(await page.evaluate(() => KroxEditor.levels()[0].rows.join()), toggled);
  await page.keyboard.press('Control+y');
  assert.equal(await page.evaluate(() => KroxEditor.levels()[0].rows.join()), toggled);
  await page.keyboard.press('Control+z');
  assert.deepEqual(page.errors, []);
  tablePage = page;
});

// Plays the level on show in the game's frame with `keys`; the note said after it.
async function playWith(page, button, keys) {
  await page.click(button);
  const frame = page.frameLocator('#game');
  await page.waitForFunction(() => {
    const w = document.getElementById('game').contentWindow;
    if (!w || !w.Module || !w.Module.kroxRunning) return false;
    // The level's stones are drawn: light cyan on the canvas.
    const c = w.document.getElementById('canvas'), d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] === 0x55 && d[i + 1] === 0xff && d[i + 2] === 0xff) return true;
    return false;
  }, null, { timeout: 20000 });
  await frame.locator('#canvas').focus();
  const name = { KP8: 'Numpad8', KP2: 'Numpad2', KP4: 'Numpad4', KP6: 'Numpad6', Up: 'ArrowUp', Down: 'ArrowDown',
                 Left: 'ArrowLeft', Right: 'ArrowRight', Esc: 'Escape' };
  for (const key of keys) {
    await frame.locator('#canvas').press(name[key] || key);
    await page.waitForTimeout(120);  // the game takes one key per pass of its loop
  }
  await page.waitForFunction(() => document.getElementById('play').hidden, null, { timeout: 20000 });
  return page.textContent('#note');
}

test('"Play this level" is cleared in the game with the shown keys, and Esc goes back', async () => {
  const page = tablePage;
  assert.ok(page, 'the table of levels was built');
  await page.click('#level-list li:nth-child(2)');  // Shipped 20
  const keys = (await settled(page)).keys.split(' ');
  assert.match(await playWith(page, '#play-level', keys), /cleared/);
  assert.doesNotMatch(await page.textContent('#note'), /not cleared/);
  // Esc gives the game up, and the game ends at once: back in the editor.
  assert.match(await playWith(page, '#play-level', ['Esc']), /game is over/);
  // The player's own files were never touched: nothing of the edited set in IndexedDB.
  assert.equal(await page.evaluate(() => localStorage.getItem('krox-saved:KROX.XRL')), null);
  assert.deepEqual(page.errors, []);
});

test('a set survives saving and opening again, as .XRL and as text', async () => {
  const page = tablePage;
  const levels = await page.evaluate(() => KroxEditor.levels());
  // The set has levels that cannot be cleared: saving asks first; No saves nothing.
  await page.keyboard.press('Control+s');
  await page.waitForSelector('#ask[open]');
  assert.match(await page.textContent('#ask-text'), /Cannot be cleared: level .*15/);
  await page.click('#ask-no');
  const saving = page.waitForEvent('download');
  await page.keyboard.press('Control+s');
  await page.click('#ask-yes');
  const xrl = path.join(work, 'saved.XRL');
  await (await saving).saveAs(xrl);
  const asText = page.waitForEvent('download');
  await page.click('#save-text');
  const txt = path.join(work, 'saved.txt');
  await (await asText).saveAs(txt);
  assert.equal(levelTool('check', xrl).code, 1);  // the tool reads it: 20 levels, some unclearable
  assert.match(levelTool('dump', xrl).out, /20 levels/);

  const context = await browser.newContext();
  const fresh = await openEditor(context, served.base, { hash: '#levels=AA' });
  for (const [file, titled] of [[xrl, false], [txt, true]]) {
    await fresh.setInputFiles('#file', file);
    await fresh.waitForFunction((name) => document.getElementById('note').textContent.startsWith(name + ':'), path.basename(file));
    const opened = await fresh.evaluate(() => KroxEditor.levels());
    assert.deepEqual(opened.map((l) => [l.rows, l.col, l.row]), levels.map((l) => [l.rows, l.col, l.row]), file);
    if (titled) assert.deepEqual(opened.map((l) => l.title), levels.map((l) => l.title));
  }
  // A file dropped on the page opens as well.
  await fresh.evaluate(() => KroxEditor.setLevels([KroxEditor.newLevel()], true));
  const dropped = await fresh.evaluateHandle((bytes) => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(bytes)], 'dropped.XRL'));
    return dt;
  }, Array.from(fs.readFileSync(xrl)));
  await fresh.dispatchEvent('#editor', 'drop', { dataTransfer: dropped });
  await fresh.waitForFunction(() => document.getElementById('note').textContent.startsWith('dropped.XRL:'));
  assert.equal(await fresh.evaluate(() => KroxEditor.levels().length), levels.length);
  assert.deepEqual(fresh.errors, []);
  await context.close();
});

test('a link opens the same set on another page, and plays it in the game', async () => {
  const page = tablePage;
  await page.click('#copy-link');
  const link = await page.inputValue('#link');
  assert.match(link, /editor\.html#levels=[A-Za-z0-9_-]+$/);
  const want = await page.evaluate(() => Array.from(KroxEditor.bytesOf(KroxEditor.levels())));
  const context = await browser.newContext();
  const other = await context.newPage();
  await other.goto(link);
  await other.waitForFunction(() => window.KroxEditor && KroxEditor.levels().length > 1);
  assert.deepEqual(await other.evaluate(() => Array.from(KroxEditor.bytesOf(KroxEditor.levels()))), want);
  await page.click('#copy-play-link');
  const playLink = await page.inputValue('#link');
  await other.goto(playLink);
  await other.waitForFunction(() => window.Module && window.Module.kroxRunning, null, { timeout: 20000 });
  const inGame = await other.evaluate(() => Array.from(Module.FS.readFile('/krox-levels/LEVELS.XRL')));
  assert.deepEqual(inGame, want);
  await context.close();
});

test('hostile links are refused with a message, in the editor and in the game', async () => {
  const bytes = (count, records, column = 1) => {
    const b = new Uint8Array(1 + 10 * records);
    b[0] = count & 255;
    for (let k = 0; k < records; ++k) { b[1 + 10 * k] = 0x80; b[9 + 10 * k] = column; b[10 + 10 * k] = 1; }
    return Buffer.from(b).toString('base64url');
  };
  const cases = [
    { what: 'too long', levels: 'A'.repeat(50000), says: /too long/ },
    { what: 'bad base64', levels: 'AQ%%%', says: /damaged: "%"/ },
    { what: 'cut off', levels: 'AQIDB', says: /damaged: it was cut off/ },
    { what: '300 levels', levels: bytes(300, 300), says: /300 levels; a level set holds at most 255/ },
    { what: 'ends early', levels: bytes(3, 2), says: /3 levels need 31 bytes, it has 21/ },
    { what: 'a start outside the board', levels: bytes(2, 2, 9), says: /outside the board \(column 9, row 1\)/ },
  ];
  const context = await browser.newContext();
  for (const c of cases) {
    const editor = await openEditor(context, served.base, { hash: `#levels=${c.levels}` });
    assert.match(await editor.textContent('#note'), c.says, `editor: ${c.what}`);
    assert.ok((await editor.evaluate(() => KroxEditor.levels().length)) >= 1, `editor: ${c.what}: a set to edit`);
    assert.deepEqual(editor.errors, [], `editor: ${c.what}`);
    await editor.close();
    const game = await context.newPage();
    const errors = [];
    game.on('pageerror', (e) => errors.push(e.message));
    await game.goto(`${served.base}/krox.html?lang=en#levels=${c.levels}`);
    await game.waitForFunction(() => !document.getElementById('message').hidden && /cannot be opened/.test(document.getElementById('message').textContent));
    assert.match(await game.textContent('#message'), c.says, `game: ${c.what}`);
    assert.equal(await game.evaluate(() => !!(window.Module && window.Module.kroxRunning)), false, `game: ${c.what}: not started`);
    assert.deepEqual(errors, [], `game: ${c.what}`);
    await game.close();
  }
  await context.close();
});

// A set of `count` levels, level k a row of three stones on row (k - 1) % 8 + 1 from column k % 6 + 1.
function bigSet(count) {
  const b = new Uint8Array(1 + 10 * count);
  b[0] = count & 255;
  for (let k = 1; k <= count; ++k) {
    const row = (k - 1) % 8 + 1, col = k % 6 + 1, at = 1 + 10 * (k - 1);
    b[at + row - 1] = 0xe0 >> (col - 1);
    b[at + 8] = col;
    b[at + 9] = row;
  }
  return b;
}

test('a set beyond the game\'s 99 levels: edited up to 255, played 99 at a time from the chosen level', async () => {
  const context = await browser.newContext();
  const set = bigSet(150);
  const page = await openEditor(context, served.base, { hash: `#levels=${Buffer.from(set).toString('base64url')}` });
  assert.equal(await page.evaluate(() => KroxEditor.levels().length), 150);
  assert.match(await page.textContent('#note'), /at most 99 levels of a file/);
  await page.click('#level-list li:nth-child(120)');
  await page.click('#play-from');
  await page.waitForFunction(() => {
    const w = document.getElementById('game').contentWindow;
    return w && w.Module && w.Module.kroxRunning;
  }, null, { timeout: 20000 });
  const played = await page.evaluate(() => {
    const m = document.getElementById('game').contentWindow.Module;
    return { bytes: Array.from(m.FS.readFile('/krox-levels/LEVELS.XRL')), start: m.kroxStartLevel };
  });
  assert.equal(played.bytes[0], 31);
  assert.deepEqual(played.bytes.slice(1, 11), Array.from(set.slice(1 + 10 * 119, 1 + 10 * 120)));
  assert.equal(played.start, 1);
  await page.click('#back');
  assert.equal(await page.isHidden('#play'), true);
  // A full set of 255 takes no further level.
  const full = await openEditor(context, served.base, { hash: `#levels=${Buffer.from(bigSet(255)).toString('base64url')}` });
  await full.focus('#board');
  await full.keyboard.press('a');
  assert.equal(await full.evaluate(() => KroxEditor.levels().length), 255);
  assert.match(await full.textContent('#note'), /at most 255 levels/);
  assert.deepEqual([...page.errors, ...full.errors], []);
  await context.close();
});

test('the editor speaks the page\'s language: ?lang=, else the page\'s switch', async () => {
  const context = await browser.newContext({ locale: 'en-US' });
  const page = await openEditor(context, served.base, { lang: 'de' });
  assert.equal(await page.textContent('#play-level'), 'Dieses Level spielen');
  assert.equal(await page.getAttribute('html', 'lang'), 'de');
  await page.evaluate(() => localStorage.setItem('krox-language', 'de'));
  await page.goto(`${served.base}/editor.html`);
  await page.waitForFunction(() => window.KroxEditor);
  assert.equal(await page.textContent('#save-xrl'), 'Als .XRL sichern');
  await page.click('#language');
  await page.waitForURL(/lang=en/);
  await page.waitForFunction(() => window.KroxEditor);
  assert.equal(await page.textContent('#save-xrl'), 'Save as .XRL');
  assert.equal(await page.evaluate(() => localStorage.getItem('krox-language')), 'en');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the editor opens the shipped set with its titles, and after one visit works offline: its solver, the set and "Play this level"', async () => {
  const context = await browser.newContext();
  const page = await openEditor(context, served.base);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
  await context.setOffline(true);
  await page.goto(`${served.base}/editor.html?lang=en`);
  await page.waitForFunction(() => window.KroxEditor && KroxEditor.levels().length === 99 && KroxEditor.answer() !== null,
                             null, { timeout: 20000 });
  assert.equal((await settled(page)).state, 'clearable');
  // The shipped set, from its text sources: the game's KROX.XRL, with the titles.
  assert.deepEqual(await page.evaluate(() => Array.from(KroxEditor.bytesOf(KroxEditor.levels()))),
                   Array.from(fs.readFileSync(path.join(webDir, 'package', 'KROX.XRL'))));
  assert.equal(await page.evaluate(() => KroxEditor.levels()[0].title), 'Three in a row');
  await page.click('#play-level');
  await page.waitForFunction(() => {
    const w = document.getElementById('game').contentWindow;
    return w && w.Module && w.Module.kroxRunning;
  }, null, { timeout: 20000 });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('on a phone a tap puts a stone, a long press the figure\'s start, and the page fits the screen', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  const page = await openEditor(context, served.base, { hash: '#levels=AA' });
  const level = () => page.evaluate(() => { const l = KroxEditor.levels()[KroxEditor.current()]; return [l.rows[1], l.col, l.row]; });
  const tapAt = await cellPoint(page, 2, 2);
  await page.touchscreen.tap(tapAt.x, tapAt.y);
  assert.deepEqual(await level(), [0x40, 1, 1]);
  const cdp = await context.newCDPSession(page);
  const at = await cellPoint(page, 3, 3);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y }] });
  await page.waitForFunction(() => +document.getElementById('board').dataset.longPresses > 0);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  assert.deepEqual(await level(), [0x40, 3, 3]);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), 'no sideways scrolling');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('axe-core finds no violation in the editor, at desktop and phone size, with its question open', async () => {
  const axeSource = createRequire(import.meta.url)('axe-core').source;
  for (const size of [{ width: 1280, height: 800 }, { width: 390, height: 844 }]) {
    const context = await browser.newContext({ viewport: size });
    const page = await openEditor(context, served.base, { lang: 'de' });
    await page.evaluate(axeSource);
    const violations = () => page.evaluate(async () => (await window.axe.run(document)).violations
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    assert.deepEqual(await violations(), [], `${size.width} x ${size.height}`);
    await page.evaluate(() => { KroxEditor.ask('?'); });  // the question stays open
    assert.deepEqual(await violations(), [], `${size.width} x ${size.height}, the question open`);
    await context.close();
  }
});
