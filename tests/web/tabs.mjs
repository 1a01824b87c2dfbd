// SPDX-License-Identifier: GPL-2.0-or-later
// Tabs of the game in one headless Chromium context, for the tests of the browser's
// storage and text input (on harness.mjs): games played to a result, the stored files
// planted and read as the page keeps them (IndexedDB '/krox-saved').
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';
import { CHROMIUM_ARGS, headlessShot, startWeb as startHarness, work } from './harness.mjs';

// ---- score files ----
// Ten records of 23 bytes: a length byte, 20 name bytes, the score (16 bits, low first).
export function scoreFile(entries) {
  const bytes = Buffer.alloc(230);
  for (let k = 0; k < 10; ++k) {
    const [name, score] = entries[k] || ['Nobody', 0];
    const n = Buffer.from(name, 'latin1');
    bytes[k * 23] = n.length;
    n.copy(bytes, k * 23 + 1);
    bytes.writeUInt16LE(score, k * 23 + 21);
  }
  return bytes;
}
export function entriesOf(bytes) {
  const out = [];
  for (let k = 0; k + 23 <= bytes.length && k < 230; k += 23) {
    out.push([Buffer.from(bytes.subarray(k + 1, k + 1 + Math.min(20, bytes[k]))).toString('latin1'), bytes[k + 21] | (bytes[k + 22] << 8)]);
  }
  return out;
}
// A table of nobodies with no points: any result is entered at the first free rank.
export const EMPTY_TABLE = scoreFile([]);

// krox-headless's main screen with `files` in its play folder, as /ref/NAME.png.
export const headlessMain = (name, files) => headlessShot(name, '', files, { withIntro: false });

// ---- the browser ----
// The harness's server and browser; `context()` a context of its own (its own storage),
// without the service worker's copy; `game` the page that the tabs open.
function onPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = path.join(dir, name);
    try { fs.accessSync(p, fs.constants.X_OK); return p; } catch { /* next */ }
  }
  return null;
}
const CONTEXT = { viewport: { width: 800, height: 600 }, locale: 'de-DE', serviceWorkers: 'block' };
export async function startWeb() {
  const web = await startHarness();
  return Object.assign(web, {
    game: `${web.url}?skip-intro&no-sound`,
    context: () => web.browser.newContext(CONTEXT),
    // A browser of its own whose storage lies on disk, as a player's does (a context of
    // `browser` keeps it in memory, where writes are quick and no quota holds).
    onDisk: () => chromium.launchPersistentContext(fs.mkdtempSync(path.join(work, 'profile-')), {
      executablePath: process.env.KROX_CHROMIUM || onPath('chromium') || onPath('chromium-browser'),
      headless: true, args: [...CHROMIUM_ARGS, ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])], ...CONTEXT }),
  });
}

// ---- a tab of the game ----
export async function openGame(web, context, { before } = {}) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  if (before) await before(page);
  await page.goto(web.game);
  await page.waitForFunction(() => window.Module && window.Module.kroxRunning, null, { timeout: 60000 });
  page.problems = problems;
  return page;
}

// How many pixels of the picture in box [x0, y0, x1, y1] (page pixels) have colour `rgb`.
async function pixelsOf(page, rgb, [x0, y0, x1, y1]) {
  return page.evaluate(({ rgb, box }) => {
    const c = document.getElementById('canvas');
    const sx = c.width / 640, sy = c.height / 350;
    const d = c.getContext('2d').getImageData(Math.floor(box[0] * sx), Math.floor(box[1] * sy),
                                              Math.ceil((box[2] - box[0]) * sx), Math.ceil((box[3] - box[1]) * sy)).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) n += ((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]) === rgb;
    return n;
  }, { rgb, box: [x0, y0, x1, y1] });
}
async function until(page, what, test, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  while (!(await test())) {
    if (Date.now() > end) throw new Error(`${what}: not within ${timeoutMs} ms`);
    await page.waitForTimeout(50);
  }
}
export const inNameEntry = (page) => page.evaluate(() => document.activeElement && document.activeElement.id === 'type');

// A game on level 1 played to a fall (each jump 5 points: Numpad6 is level 1's first
// jump, Numpad8 from either place falls), up to the name entry; returns when the
// program waits for the name.
export async function playToNameEntry(page, keys) {
  await page.locator('#canvas').focus();
  await page.keyboard.press('g');
  await until(page, 'the stones of level 1', async () => (await pixelsOf(page, 0x55FFFF, [3, 76, 315, 330])) > 200);
  for (const key of keys) await page.keyboard.press(key);
  await until(page, '"Game Over"', async () => (await pixelsOf(page, 0xFF0000, [100, 140, 300, 200])) > 50);
  await page.keyboard.press(' ');
  await until(page, 'the name entry', () => inNameEntry(page));
}
export async function enterName(page, name) {
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await until(page, 'the end of the name entry', async () => !(await inNameEntry(page)));
}
// Results of 10 and 5 points.
export const TEN = ['Numpad6', 'Numpad8'], FIVE = ['Numpad8'];

// Waits until the name entry of `page` shows what `ref` shows (the program took the keys).
export async function untilNameShown(page, ref) {
  await until(page, `the name of ${ref}`, () => tableMatches(page, ref, FIRST_NAME_BOX));
}

// The page hidden (another tab in front), as the browser tells it; shown again with false.
export async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The top ten in the program's play folder of a tab.
export async function playFolderTopTen(page) {
  return entriesOf(Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/krox/KROX.TOP')))));
}
// krox-headless's picture of the name entry after the game of `keys` (runner key
// names) with a table of nobodies, and `typed` typed.
export const headlessNameEntry = (name, keys, typed) => headlessShot(name,
  `key g\nwait 1500\n${keys.map((k) => `key ${k}`).join('\n')}\nwait 3000\nkey Space\nwait 1500\ntype ${typed}\nwait 300`,
  { 'KROX.TOP': EMPTY_TABLE }, { withIntro: false });
// The names and scores of the top ten, and the name of rank 1 with the entry's cursor.
export const TABLE_BOX = [345, 80, 630, 300], FIRST_NAME_BOX = [345, 84, 430, 100];
// Whether the table drawn on the main screen of `page` is the one krox-headless draws
// in `ref`, within `box` (page pixels).
export async function tableMatches(page, ref, box = TABLE_BOX) {
  return page.evaluate(async ({ ref, box }) => {
    const img = new Image();
    img.src = `/ref/${ref}`;
    await img.decode();
    const scratch = document.createElement('canvas');
    scratch.width = 640; scratch.height = 350;
    scratch.getContext('2d').drawImage(img, 0, 0);
    const want = scratch.getContext('2d').getImageData(0, 0, 640, 350).data;
    const c = document.getElementById('canvas');
    const have = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let differ = 0;
    for (let y = box[1]; y < box[3]; ++y) {
      for (let x = box[0]; x < box[2]; ++x) {
        const i = (y * 640 + x) * 4;
        const j = (Math.floor((y + 0.5) * c.height / 350) * c.width + Math.floor((x + 0.5) * c.width / 640)) * 4;
        differ += want[i] !== have[j] || want[i + 1] !== have[j + 1] || want[i + 2] !== have[j + 2];
      }
    }
    return differ === 0;
  }, { ref, box });
}

// ---- the site's stored files, in a page of the site that runs no game ----
// The files' store: IndexedDB '/krox-saved', object store FILE_DATA, a file's entry at
// '/krox-saved/NAME' as { timestamp, mode, contents }.
export async function blankPage(web, context) {
  const page = await context.newPage();
  await page.goto(`${web.origin}/sw.js`);  // a page of the site that runs no game
  return page;
}
// Puts entries into the store: { key: value } with values as given (contents as arrays).
export async function plant(web, context, entries) {
  const page = await blankPage(web, context);
  await page.evaluate((entries) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/krox-saved', 21);
    open.onupgradeneeded = () => {
      const store = open.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('FILE_DATA', 'readwrite');
      for (const [key, v] of Object.entries(entries)) {
        const value = { timestamp: new Date(), ...v };
        if (v.contents) value.contents = Uint8Array.from(v.contents);
        tx.objectStore('FILE_DATA').put(value, key);
      }
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), entries);
  await page.close();
}
export const FILE_MODE = 0o100666, FOLDER_MODE = 0o40777;
// The keys of the store and the modes of their entries.
export async function storedKeys(web, context) {
  const page = await blankPage(web, context);
  const keys = await page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/krox-saved');
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve({}); return; }
      const out = {};
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { db.close(); resolve(out); return; }
        out[c.key] = c.value && typeof c.value === 'object' ? c.value.mode ?? 'no mode' : typeof c.value;
        c.continue();
      };
    };
    open.onerror = () => resolve({});
  }));
  await page.close();
  return keys;
}
