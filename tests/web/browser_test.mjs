// The web page in headless Chromium, served on 127.0.0.1 only:
//   node tests/web/browser_test.mjs SITE_DIR [SHOTS_DIR]
// Plays level 1 and a classic game with the built-in player and reads their summary lines from
// the console; reloads and reads the stored progress with ?print-prefs; kills the page the moment
// it reports a win and finds the win stored when it comes back; taps the menu's settings button with
// a synthesised touch and sees the popup in a screenshot; and checks that no request left
// 127.0.0.1. Ends with "N passed, N failed".
import { strict as assert } from 'node:assert';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launch, loadPuppeteer, openPage, serve, waitForLine } from './browser.mjs';

const site = resolve(process.argv[2] || 'build/web/site');
const shots = process.argv[3] ? resolve(process.argv[3]) : '';
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
if (!existsSync(join(site, 'varrow.js'))) {
  console.log(`no page in ${site}: the asan build builds it once tools/setup.sh --web has run (or: tools/web/build-site.sh)`);
  process.exit(1);
}
const GAME_MS = 240000;  // a page that shows no summary line in this long has hung
const SUMMARY = /^game: mode=(\w+) level=(\d+) result=(won|lost) clock=[\d.]+ finds=\d+ coins=(-?\d+) stars=(\d)$/;

if (shots) mkdirSync(shots, { recursive: true });
const puppeteer = loadPuppeteer();
const server = await serve(site);
const chromium = await launch(puppeteer);
const log = { lines: [], requests: [] };
const results = [];

async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}\n  ${String(e.stack || e).split('\n').join('\n  ')}`);
  }
}

// Opens url (relative to the site) in a new tab; returns the page and where its lines begin.
async function visit(query, viewport = phone) {
  const from = log.lines.length;
  const page = await openPage(chromium.browser, viewport, log);
  await page.goto(`${server.origin}/${query}`, { waitUntil: 'load' });
  return { page, from };
}

// The store as ?print-prefs prints it: key -> value.
async function storedPrefs() {
  const { page, from } = await visit('?print-prefs');
  await page.waitForFunction(() => window.varrowStarted === true, { timeout: 60000, polling: 50 });
  await page.close();
  const prefs = {};
  for (const { text } of log.lines.slice(from)) {
    const [key, type, value] = text.split('\t');
    if (value !== undefined && /^(int|float|string)$/.test(type)) prefs[key] = value;
  }
  return prefs;
}

async function framesDrawn(page) { return page.evaluate(() => (window.Module && Module.varrowFrames.length) || 0); }
async function waitFrames(page, count) {
  const target = (await framesDrawn(page)) + count;
  await page.waitForFunction((n) => Module.varrowFrames.length >= n, { timeout: 60000, polling: 50 }, target);
}

// The colour at (x, y) CSS pixels of a PNG screenshot taken at the page's device scale.
async function pixels(page, points) {
  const png = await page.screenshot({ type: 'png' });
  return page.evaluate(async (b64, pts, dpr) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return pts.map(([x, y]) => Array.from(g.getImageData(Math.round(x * dpr), Math.round(y * dpr), 1, 1).data.slice(0, 3)));
  }, png.toString('base64'), points, page.viewport().deviceScaleFactor);
}
function near(rgb, hex, tolerance = 24) {
  const want = [hex >> 16 & 255, hex >> 8 & 255, hex & 255];
  return rgb.every((v, i) => Math.abs(v - want[i]) <= tolerance);
}

let level1;
await check('level 1 played by the built-in player prints its summary line', async () => {
  const { page, from } = await visit('?autoplay&seed=7&level=1');
  const line = await waitForLine(log, SUMMARY, GAME_MS, from);
  const [, mode, level, result] = line.match(SUMMARY);
  assert.deepEqual([mode, level, result], ['level', '1', 'won'], line);
  level1 = line;
  await page.close();
});

await check('a classic game played by the built-in player prints its summary line', async () => {
  const { page, from } = await visit('?autoplay&seed=7&mode=classic');
  const line = await waitForLine(log, SUMMARY, GAME_MS, from);
  assert.equal(line.match(SUMMARY)[1], 'classic', line);
  await page.close();
});

let before;
await check('after a reload the store still holds the games\' progress', async () => {
  before = await storedPrefs();
  assert.ok(Object.keys(before).length > 3, `too few stored keys: ${JSON.stringify(before)}`);
  const coins = Number(level1.match(SUMMARY)[4]);
  const storedCoins = Object.entries(before).filter(([k]) => /coin/i.test(k)).map(([, v]) => Number(v));
  assert.ok(storedCoins.some((c) => c >= coins && c > 0), `coins ${JSON.stringify(storedCoins)} vs level 1's ${coins}`);
  assert.ok(Object.entries(before).some(([k, v]) => /star/i.test(k) && Number(v) > 0), `no stars stored: ${JSON.stringify(before)}`);
});

await check('a page killed right after its win was reported keeps the win', async () => {
  const from = log.lines.length;
  const page = await openPage(chromium.browser, phone, log);
  // The page stops dead the moment it reports a win (nothing it still had to do gets done), and
  // its renderer is then killed: the win must already be in IndexedDB when the line comes out.
  await page.evaluateOnNewDocument(() => {
    const print = console.log.bind(console);
    console.log = (text, ...rest) => {
      print(text, ...rest);
      if (/^game: .*result=won/.test(String(text))) for (;;) {}
    };
  });
  await page.goto(`${server.origin}/?autoplay&seed=11&level=2`, { waitUntil: 'load' });
  const line = await waitForLine(log, SUMMARY, GAME_MS, from, 0);
  assert.match(line, /mode=level level=2 result=won/);
  const browserCdp = await chromium.browser.target().createCDPSession();
  const { processInfo } = await browserCdp.send('SystemInfo.getProcessInfo');
  const renderers = processInfo.filter((p) => p.type === 'renderer').map((p) => p.id);
  assert.ok(renderers.length > 0, 'no renderer process to kill');
  for (const pid of renderers) {
    try { process.kill(pid, 'SIGKILL'); } catch { /* already gone */ }
  }
  await page.close().catch(() => {});
  const after = await storedPrefs();
  const changed = Object.keys(after).filter((k) => after[k] !== before[k]);
  assert.ok(changed.length > 0, 'nothing in the store changed after the level 2 win');
  assert.ok(Object.entries(after).some(([k, v]) => /2/.test(k) && /star/i.test(k) && Number(v) > 0),
    `no stars for level 2 stored: ${changed.map((k) => `${k}=${after[k]}`).join(' ')}`);
});

await check('a synthesised touch on the menu\'s settings button opens the settings popup', async () => {
  const { page } = await visit('');
  await page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
  await waitFrames(page, 30);
  // The menu's settings button: canvas units (1080 x 1920, fitted inside the canvas) from the
  // bottom centre; the popup's card covers the middle of the screen.
  const box = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
  const scale = Math.min(box[2] / 1080, box[3] / 1920);
  const button = [box[0] + box[2] / 2 - 320 * scale, box[1] + box[3] - 255 * scale];
  const middle = [box[0] + box[2] / 2, box[1] + box[3] / 2 - 200 * scale];
  const [menuMiddle] = await pixels(page, [middle]);
  if (shots) await page.screenshot({ path: join(shots, 'phone-menu.png') });
  const cdp = await page.createCDPSession();
  const point = [{ x: button[0], y: button[1], id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await waitFrames(page, 3);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitFrames(page, 60);
  const [popupMiddle] = await pixels(page, [middle]);
  if (shots) await page.screenshot({ path: join(shots, 'phone-settings-popup.png') });
  assert.ok(!near(menuMiddle, 0xfffaf2) && !near(menuMiddle, 0xfff8ec), `menu already pale at the middle: ${menuMiddle}`);
  assert.ok(near(popupMiddle, 0xfffaf2) || near(popupMiddle, 0xfff8ec), `no popup card at the middle: ${popupMiddle}`);
  await page.close();
});

// Taps (touchStart, a few frames, touchEnd) at x, y CSS pixels.
async function tap(page, x, y) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await waitFrames(page, 3);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

await check('the browser\'s back gesture is the game\'s back key and the page stays', async () => {
  const { page } = await visit('?mode=classic');
  await page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
  await waitFrames(page, 60);
  const box = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
  const middle = [box[0] + box[2] / 2, box[1] + box[3] / 2];
  await tap(page, middle[0], box[1] + box[3] * 0.6365);  // the start popup's Play button
  await waitFrames(page, 60);
  // The popup's dimmer darkens the field around the card.
  const field = [box[0] + box[2] * 0.15, box[1] + box[3] * 0.85];
  const [playing] = await pixels(page, [field]);
  if (shots) await page.screenshot({ path: join(shots, 'phone-classic-game.png') });
  await page.evaluate(() => history.back());
  await waitFrames(page, 60);
  const card = [box[0] + box[2] * 0.15, box[1] + box[3] * 0.5];  // the popup card's margin, clear of text
  const [afterBack, dimmed] = await pixels(page, [card, field]);
  if (shots) await page.screenshot({ path: join(shots, 'phone-back-popup.png') });
  const light = (c) => c[0] + c[1] + c[2];
  assert.ok(near(afterBack, 0xfffaf2) || near(afterBack, 0xfff8ec), `back opened no popup: ${afterBack}`);
  assert.ok(light(dimmed) < 0.8 * light(playing), `the field is not dimmed: ${playing} -> ${dimmed}`);
  assert.equal(new URL(page.url()).origin, server.origin);
  await page.close();
});

await check('a browser that refuses IndexedDB plays on, warns once and says so in the settings popup', async () => {
  const from = log.lines.length;
  const page = await openPage(chromium.browser, phone, log);
  await page.evaluateOnNewDocument(() => {
    const refuse = () => { throw new DOMException('refused for the test', 'SecurityError'); };
    Object.defineProperty(window, 'indexedDB', { get: refuse, configurable: true });
  });
  await page.goto(`${server.origin}/?autoplay&seed=7&level=1`, { waitUntil: 'load' });
  const line = await waitForLine(log, SUMMARY, GAME_MS, from);
  assert.match(line, /result=won/);
  const warnings = log.lines.slice(from).filter((l) => /progress can't be kept in this browser/.test(l.text));
  assert.equal(warnings.length, 1, JSON.stringify(warnings));
  await page.close();

  const menu = await openPage(chromium.browser, phone, log);
  await menu.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { get: () => { throw new DOMException('refused', 'SecurityError'); } });
  });
  await menu.goto(`${server.origin}/`, { waitUntil: 'load' });
  await menu.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
  await waitFrames(menu, 30);
  const box = await menu.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
  const scale = Math.min(box[2] / 1080, box[3] / 1920);
  const cdp = await menu.createCDPSession();
  const point = [{ x: box[0] + box[2] / 2 - 320 * scale, y: box[1] + box[3] - 255 * scale, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await waitFrames(menu, 3);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitFrames(menu, 60);
  if (shots) await menu.screenshot({ path: join(shots, 'phone-settings-not-kept.png') });
  // The line sits under the language row, in red: some of its pixels are red, none are in a kept store's popup.
  const row = [];
  for (let x = -300; x <= 300; x += 6) row.push([box[0] + box[2] / 2 + x * scale, box[1] + box[3] / 2 + 445 * scale]);
  const reds = (await pixels(menu, row)).filter((c) => c[0] > 170 && c[1] < 120 && c[2] < 120);
  assert.ok(reds.length > 0, 'no red line in the settings popup');
  await menu.close();
});

await check('a browser without WebAssembly gets a readable message instead of a blank canvas', async () => {
  const page = await openPage(chromium.browser, phone, log);
  await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  await page.goto(`${server.origin}/`, { waitUntil: 'load' });
  const text = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
  assert.match(text, /can't run in this browser.*WebAssembly/s);
  assert.equal(await page.$eval('#canvas', (c) => c.hidden), true);
  await page.close();
});

await check('a landscape desktop window shows the portrait game centred, sharp at the device scale', async () => {
  const desktop = { width: 1280, height: 800, deviceScaleFactor: 1.25 };
  const { page } = await visit('', desktop);
  await page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
  await waitFrames(page, 30);
  const c = await page.evaluate(() => {
    const e = document.getElementById('canvas');
    const r = e.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height, pw: e.width, ph: e.height,
      scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight };
  });
  assert.equal(c.h, 800);
  assert.ok(Math.abs(c.w - 800 * 9 / 16) <= 1, JSON.stringify(c));
  assert.ok(Math.abs(c.x - (1280 - c.w) / 2) <= 1, `not centred: ${JSON.stringify(c)}`);
  assert.ok(Math.abs(c.pw - c.w * 1.25) <= 1 && Math.abs(c.ph - c.h * 1.25) <= 1, `the canvas is not drawn at the device scale: ${JSON.stringify(c)}`);
  assert.ok(c.scrollW <= 1280 && c.scrollH <= 800, `the page scrolls: ${JSON.stringify(c)}`);
  assert.equal(await page.$eval('#fullscreen', (b) => b.hidden), false, 'no full-screen button beside the game');
  if (shots) await page.screenshot({ path: join(shots, 'desktop-menu.png') });
  await page.close();
  if (shots) {
    const game = await visit('?autoplay&seed=3&level=3', desktop);
    await game.page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
    await waitFrames(game.page, 100);
    await game.page.screenshot({ path: join(shots, 'desktop-game.png') });
    await game.page.close();
  }
});

await check('every request stayed on 127.0.0.1', async () => {
  assert.ok(log.requests.length > 0, 'no request recorded');
  const away = log.requests.filter((u) => !/^(data:|blob:)/.test(u) && new URL(u).hostname !== '127.0.0.1');
  assert.deepEqual(away, []);
  const warnings = log.lines.filter((l) => /Content.Security.Policy|Refused to/.test(l.text));
  assert.deepEqual(warnings, []);
});

if (shots) {
  writeFileSync(join(shots, 'console.log'), log.lines.map((l) => `[${l.type}] ${l.text}`).join('\n') + '\n');
}
await chromium.close();
await server.close();
const failed = results.filter((r) => !r.ok).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
