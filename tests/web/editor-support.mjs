// SPDX-License-Identifier: GPL-2.0-or-later
// What the level editor's browser tests share beside harness.mjs (the site served on
// port 0, headless Chromium): the native krox-levels on text sources, and the
// editor's board driven by clicks and keys as a modder drives it.
import { spawnSync } from 'node:child_process';
import path from 'node:path';

export { startWeb, work, webDir, nativeDir } from './harness.mjs';
import { nativeDir } from './harness.mjs';

// A page of the editor that records its errors; `hash` a fragment to open it with.
export async function openEditor(context, base, { lang = 'en', hash = '' } = {}) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  await page.goto(`${base}/editor.html?lang=${lang}${hash}`);
  await page.waitForFunction(() => window.KroxEditor && KroxEditor.answer() !== null);
  return page;
}

// krox-levels with its output, whatever its exit code.
export function levelTool(...args) {
  const run = spawnSync(path.join(nativeDir, 'krox-levels'), args, { encoding: 'utf8' });
  if (run.error) throw run.error;
  return { code: run.status, out: run.stdout, err: run.stderr };
}

// A level of the text format: eight rows of '.', 'o', 'S' (the start stone) and
// '*' (the start without a stone, which the text format writes as a start line).
export function parseBoard(rows) {
  const stones = [];
  let start = null;
  rows.forEach((row, r) => [...row].forEach((ch, c) => {
    if (ch === 'o' || ch === 'S') stones.push({ c: c + 1, r: r + 1 });
    if (ch === 'S' || ch === '*') start = { c: c + 1, r: r + 1 };
  }));
  return { stones, start };
}
export function textOf(title, rows) {
  const { start } = parseBoard(rows);
  const noStone = rows.some((row) => row.includes('*'));
  const body = rows.map((row) => row.replace('*', '.')).join('\n');
  return `level ${title}\n${body}\n${noStone ? `start ${start.c} ${start.r}\n` : ''}`;
}

// ---- the editor driven as a modder drives it ----
export async function cellPoint(page, c, r) {
  const box = await page.locator('#board').boundingBox();
  const p = await page.evaluate(([c, r]) => KroxEditor.board.pointOf(c, r), [c, r]);
  return { x: box.x + p.x, y: box.y + p.y };
}
export async function clickCell(page, c, r) {
  const p = await cellPoint(page, c, r);
  await page.mouse.click(p.x, p.y);
}
// The answer for the level as it now stands.
export async function settled(page) {
  await page.waitForFunction(() => KroxEditor.answer() !== null);
  return page.evaluate(() => ({ ...document.getElementById('verdict').dataset }));
}
// A new level built on the board: by clicks (the start with the start tool or a
// long press) or by keys (arrows, Space, S).
export async function buildLevel(page, rows, how) {
  const { stones, start } = parseBoard(rows);
  await page.focus('#board');
  await page.keyboard.press('a');  // a new level at the end
  await page.click('#clear-board');
  if (how === 'keys') {
    await page.focus('#board');
    let at = await page.evaluate(() => KroxEditor.cursor());
    const go = async (to) => {
      for (; at.c < to.c; ++at.c) await page.keyboard.press('ArrowRight');
      for (; at.c > to.c; --at.c) await page.keyboard.press('ArrowLeft');
      for (; at.r < to.r; ++at.r) await page.keyboard.press('ArrowDown');
      for (; at.r > to.r; --at.r) await page.keyboard.press('ArrowUp');
    };
    for (const s of stones) { await go(s); await page.keyboard.press(' '); }
    await go(start);
    await page.keyboard.press('s');
  } else {
    for (const s of stones) await clickCell(page, s.c, s.r);
    if (how === 'long press') {
      const p = await cellPoint(page, start.c, start.r);
      await page.mouse.move(p.x, p.y);
      const before = await page.evaluate(() => +document.getElementById('board').dataset.longPresses || 0);
      await page.mouse.down();
      await page.waitForFunction((n) => (+document.getElementById('board').dataset.longPresses || 0) > n, before);
      await page.mouse.up();
    } else {
      await page.click('#tool-start');
      await clickCell(page, start.c, start.r);
      await page.click('#tool-stone');
    }
  }
  return settled(page);
}
