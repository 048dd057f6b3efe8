// The web page in headless Chromium, served on 127.0.0.1 only:
//   node tests/web/browser_test.mjs SITE_DIR [SHOTS_DIR]
// Plays level 1 and a classic game with the built-in player and reads their summary lines from
// the console; reloads and reads the stored progress with ?print-prefs; kills the page the moment
// it reports a win and finds the win stored when it comes back; taps the menu's settings button with
// a synthesised touch and sees the popup in a screenshot; listens to what reaches the speakers
// (no sound before the first touch, none with both switches off), hides the tab (the clock
// stops, the sound is suspended), taps with two fingers and turns the wheel, garbles the store in
// IndexedDB, opens a second tab, takes the WebGL context away, ends runs before their first
// frame; and checks that no request left 127.0.0.1. Ends with "N passed, N failed".
// VARROW_WEB_ONLY=REGEX runs only the checks whose names match (some read what earlier ones left).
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
const SUMMARY = /^game: mode=(\w+) level=(\d+) result=(won|lost) clock=[\d.]+ finds=\d+ coins=(-?\d+) stars=(\d)( saved=no)?$/;

if (shots) mkdirSync(shots, { recursive: true });
const puppeteer = loadPuppeteer();
const server = await serve(site, { gzip: true });
const chromium = await launch(puppeteer);
const log = { lines: [], requests: [] };
const results = [];
const only = process.env.VARROW_WEB_ONLY ? new RegExp(process.env.VARROW_WEB_ONLY) : null;

// What the browser itself says on visits that go well, with why it is accepted: anything else a
// check sees at the warning or error level fails it, unless the check names it (expect).
const EXPECTED_EVERYWHERE = [
  // The page makes its sound device before the first touch (so the first touch starts the music
  // at once); the browser notes that it stays suspended until then.
  /^The AudioContext was not allowed to start/,
];
const alarming = (l) => l.type === 'error' || l.type === 'warn' || l.type === 'warning' || l.type === 'pageerror' ||
  /^\[(warning|error)\]/.test(l.text);

// Runs one check. expect: patterns of the warnings and errors the check causes on purpose.
async function check(name, body, expect = []) {
  if (only && !only.test(name)) return;
  const started = Date.now();
  const from = log.lines.length;
  try {
    await body();
    const unexpected = log.lines.slice(from).filter((l) => alarming(l) && !l.expected)
      .filter((l) => ![...EXPECTED_EVERYWHERE, ...expect].some((re) => re.test(l.text)));
    assert.deepEqual(unexpected.map((l) => `[${l.type}] ${l.text}`), [], 'warnings or errors nobody expected');
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}\n  ${String(e.stack || e).split('\n').join('\n  ')}`);
  }
}

// Opens url (relative to the site) in a new tab; returns the page and where its lines begin.
// manualScale: the page's render scale is fed only by the check (its canvas stays at the device
// ratio until the check says otherwise).
async function visit(query, viewport = phone, where = chromium.browser, manualScale = false) {
  const from = log.lines.length;
  const page = await openPage(where, viewport, log);
  if (manualScale) await page.evaluateOnNewDocument(() => { window.varrowRenderScaleManual = true; });
  await page.goto(`${server.origin}/${query}`, { waitUntil: 'load' });
  return { page, from };
}

// The store as ?print-prefs prints it: key -> value.
async function storedPrefs(where = chromium.browser) {
  const { page, from } = await visit('?print-prefs', phone, where);
  await page.waitForFunction(() => window.varrowStarted === true, { timeout: 60000, polling: 50 });
  await page.close();
  // A read beside a running game is a second tab by design: its warning is the test's own doing.
  for (const l of log.lines.slice(from)) if (/progress can't be kept in this tab/.test(l.text)) l.expected = true;
  const prefs = {};
  for (const { text } of log.lines.slice(from)) {
    const [key, type, value] = text.split('\t');
    if (value !== undefined && /^(int|float|string)$/.test(type)) prefs[key] = value;
  }
  // A read that found no store says why (a check that expects none reads an empty result).
  const said = log.lines.slice(from).filter((l) => /^varrow: (--print-prefs|progress can't be kept in this browser)/.test(l.text));
  if (Object.keys(prefs).length === 0 && said.length) console.log(`  (the store read found nothing: ${said.map((l) => l.text).join(' | ')})`);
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
    const g = c.getContext('2d', { willReadFrequently: true });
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
  assert.doesNotMatch(line, /saved=no/);
  // A visit that goes well says nothing alarming: a player who opens the console sees no error.
  const alarms = log.lines.slice(from).filter((l) => l.type === 'error' || l.type === 'pageerror' || /^\[(warning|error)\]/.test(l.text));
  assert.deepEqual(alarms.map((l) => l.text), [], 'errors or warnings on a visit that went well');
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
  assert.doesNotMatch(line, /saved=no/, 'the page did not keep its win');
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

// The menu's settings button and a point on the settings popup's card, in CSS pixels: canvas
// units (1080 x 1920, fitted inside the canvas) from the bottom centre.
async function settingsSpots(page) {
  const box = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
  const scale = Math.min(box[2] / 1080, box[3] / 1920);
  return { button: [box[0] + box[2] / 2 - 320 * scale, box[1] + box[3] - 255 * scale],
    middle: [box[0] + box[2] / 2, box[1] + box[3] / 2 - 200 * scale] };
}
const popupCard = (rgb) => near(rgb, 0xfffaf2) || near(rgb, 0xfff8ec);

await check('a synthesised touch on the menu\'s settings button opens the settings popup', async () => {
  const { page } = await visit('');
  await page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
  await waitFrames(page, 30);
  const { button, middle } = await settingsSpots(page);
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
  assert.ok(!popupCard(menuMiddle), `menu already pale at the middle: ${menuMiddle}`);
  assert.ok(popupCard(popupMiddle), `no popup card at the middle: ${popupMiddle}`);
  await page.close();
});

await check('frames that keep missing lower the canvas\'s resolution, taps still land, and frames in time restore it', async () => {
  const context = await chromium.browser.createBrowserContext();
  const { page } = await visit('', phone, context, true);
  await page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
  await waitFrames(page, 30);
  const canvas = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, depth: Module.ctx.getContextAttributes().depth };
  });
  const feed = (ms, n) => page.evaluate((ms, n) => {
    for (let i = 0; i < n; ++i) window.varrowRenderScale.frame(ms);
    return window.varrowRenderScale.ratio();
  }, ms, n);
  const at = async (ratio) => {
    await waitFrames(page, 10);
    const c = await canvas();
    assert.ok(Math.abs(c.w - 390 * ratio) <= 1 && Math.abs(c.h - 844 * ratio) <= 1, `canvas not at ratio ${ratio}: ${JSON.stringify(c)}`);
    return c;
  };
  assert.equal((await at(3)).depth, false, 'the context has a depth buffer the game never uses');
  // A window of frames that each took three display frames.
  assert.equal(await feed(50, 30), 2.375);
  await at(2.375);
  const { button, middle } = await settingsSpots(page);
  await tap(page, ...button);
  await waitFrames(page, 60);
  const [popupMiddle] = await pixels(page, [middle]);
  if (shots) await page.screenshot({ path: join(shots, 'phone-settings-popup-lowered.png') });
  assert.ok(popupCard(popupMiddle), `no popup card at the middle after the tap at the lowered resolution: ${popupMiddle}`);
  // The window after the change, then four windows in time: back to every device pixel.
  assert.equal(await feed(1000 / 60, 5 * 30), 3);
  await at(3);
  await context.close();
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
  assert.match(line, /result=won.* saved=no$/, 'a result that is not kept is not claimed saved');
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
  // The notice is a red strip under the card (where depends on the card's height): some pixels
  // in the band below the screen's middle are red, none are in a kept store's popup.
  const row = [];
  for (let y = 300; y <= 950; y += 25) for (let x = -300; x <= 300; x += 12) row.push([box[0] + box[2] / 2 + x * scale, box[1] + box[3] / 2 + y * scale]);
  const reds = (await pixels(menu, row)).filter((c) => c[0] > 170 && c[1] < 120 && c[2] < 120);
  assert.ok(reds.length > 0, 'no red line in the settings popup');
  await menu.close();
}, [/progress can't be kept in this browser/]);

await check('a browser without WebAssembly gets a readable message instead of a blank canvas', async () => {
  const page = await openPage(chromium.browser, phone, log);
  await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  await page.goto(`${server.origin}/`, { waitUntil: 'load' });
  const text = await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
  assert.match(text, /can't run in this browser.*WebAssembly/s);
  assert.equal(await page.$eval('#canvas', (c) => c.hidden), true);
  await page.close();
}, [/^varrow: this browser has no WebAssembly$/]);

await check('a run that ends before its first frame says so in the page instead of loading for ever', async () => {
  for (const [query, status, shown] of [
    ['?autoplay&level=99999', /[1-9]\d*/, /Varrow stopped.*no level 99999 \(it has \d+ levels\)/s],
    ['?mode=nonsense', /[1-9]\d*/, /Varrow stopped.*--mode: 'nonsense' is not level, classic, timed or relaxed/s],
    ['?print-prefs', /0/, /Varrow has finished.*console/s],
    ['?headless', /2/, /Varrow stopped.*\?headless: the page always shows the game/s],
    ['?Level=3', /2/, /Varrow stopped.*\?Level=3: options are written in lower case \(\?level=3\)/s],
    ['?prefs=/elsewhere/x.sqlite', /2/, /Varrow stopped.*keeps only stores in \/store\//s],
    ['?prefs=/store/../x.sqlite', /2/, /Varrow stopped.*keeps only stores in \/store\//s],
  ]) {
    const { page, from } = await visit(query);
    await page.waitForFunction(() => window.varrowStarted === true, { timeout: 60000, polling: 50 });
    const ended = log.lines.slice(from).map((l) => l.text).filter((t) => /^varrow: run ended with status/.test(t));
    assert.equal(ended.length, 1, `${query}: ${JSON.stringify(ended)}`);
    assert.match(ended[0], new RegExp(`status ${status.source}$`), query);
    const seen = await page.evaluate(() => ({
      loading: !document.getElementById('status').hidden,
      message: document.getElementById('message').hidden ? '' : document.getElementById('message').innerText,
    }));
    assert.equal(seen.loading, false, `${query}: the page still says it is loading`);
    assert.match(seen.message, shown, query);
    await page.close();
  }
}, [/^varrow: /, /^(usage: varrow|options:|\s+--|$)/]);

await check('a landscape desktop window shows the portrait game centred, sharp at the device scale', async () => {
  const desktop = { width: 1280, height: 800, deviceScaleFactor: 1.25 };
  // A store of its own: the shared one holds the game the back gesture left, which the menu
  // would offer to continue.
  const context = await chromium.browser.createBrowserContext();
  const { page } = await visit('', desktop, context, true);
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
    const game = await visit('?autoplay&seed=3&level=3', desktop, context);
    await game.page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
    await waitFrames(game.page, 100);
    await game.page.screenshot({ path: join(shots, 'desktop-game.png') });
    await game.page.close();
  }
  await context.close();
});

// --- input, sound and the page's lifecycle, each in a private browser context of its own ---------

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
// Evaluates in the page without a user gesture (puppeteer's own evaluate counts as one, which
// would let the page's sound start by itself).
async function quiet(cdp, expression) {
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  return r.result.value;
}
async function quietUntil(cdp, expression, ms = 60000) {
  for (const end = Date.now() + ms; !(await quiet(cdp, expression));) {
    if (Date.now() > end) throw new Error(`not true within ${ms} ms: ${expression}`);
    await sleep(50);
  }
}
// (The page keeps its last 1000-2000 frame times: a length below the start means more came.)
const quietFrames = async (cdp, count) => {
  const start = await quiet(cdp, 'Module.varrowFrames.length');
  await quietUntil(cdp, `Module.varrowFrames.length >= ${start + count} || Module.varrowFrames.length < ${start}`);
};
async function canvasBox(cdp) {
  return quiet(cdp, "(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()");
}
// The page as hidden (another tab in front) or shown again: what the browser reports and tells.
async function setHidden(cdp, hidden) {
  await quiet(cdp, `Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
    document.dispatchEvent(new Event('visibilitychange')); true`);
}
async function touches(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], i) => ({ x, y, id: i + 1 })) });
}
async function touchTap(cdp, x, y) {
  await touches(cdp, 'touchStart', [[x, y]]);
  await quietFrames(cdp, 3);
  await touches(cdp, 'touchEnd', []);
}
// Runs in the page before its scripts: the peak sample value reaching the speakers since the last
// reset (window.varrowHeard), read through an analyser beside every node that feeds them.
function listenToTheSpeakers() {
  window.varrowHeard = { peak: 0 };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode && !this.varrowHeard) {
      this.varrowHeard = true;
      const ear = target.context.createAnalyser();
      ear.fftSize = 2048;
      connect.call(this, ear);
      const samples = new Float32Array(ear.fftSize);
      setInterval(() => {
        if (target.context.state !== 'running') return;
        ear.getFloatTimeDomainData(samples);
        for (const v of samples) window.varrowHeard.peak = Math.max(window.varrowHeard.peak, Math.abs(v));
      }, 20);
    }
    return connect.call(this, target, ...rest);
  };
}
// Hides the page, which saves the game in play, reads it and shows the page again. A hidden page
// pauses the game under its pause popup, as a phone does; the back key (Escape) then resumes it,
// once the popup has opened, so the next touch lands on the field.
async function saveAndResume(page, cdp, context) {
  await setHidden(cdp, true);
  await quietFrames(cdp, 5);
  const g = gameInPlay(await storedPrefs(context));
  await setHidden(cdp, false);
  await quietFrames(cdp, 40);
  await page.keyboard.press('Escape');
  await quietFrames(cdp, 40);
  return g;
}
// A new player's first game holds its clock under the first-play hint until a touch answers it.
async function answerTheHint(cdp, box) {
  await touchTap(cdp, box[0] + box[2] * 0.5, box[1] + box[3] * 0.5);
  await quietFrames(cdp, 30);
}
// A game in play as the store keeps it (the game saves it when the page is hidden).
function gameInPlay(prefs) {
  const text = prefs.gameInPlay || '';
  const field = (name) => (text.match(new RegExp(`(?:^|;)${name} ([^;]*)`)) || [])[1];
  return { text, clock: Number(field('clock')), finds: Number(field('finds')), gone: field('gone') };
}
// Whether a tap between two saved states changed the classic game: it found a copy (gone, finds)
// or missed (+10 s on the clock).
function tapChanged(a, b) { return a.gone !== b.gone || a.finds !== b.finds || b.clock - a.clock > 5; }
async function privateContext() { return chromium.browser.createBrowserContext(); }
// A classic game's start popup dismissed with its Play button; returns the page, its CDP session
// and the canvas box.
async function playClassic(where, viewport = phone, before) {
  const page = await openPage(where, viewport, log);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(`${server.origin}/?mode=classic&seed=5`, { waitUntil: 'load' });
  const cdp = await page.createCDPSession();
  await quietUntil(cdp, 'window.varrowFirstFrameAt !== undefined');
  await quietFrames(cdp, 60);
  const box = await canvasBox(cdp);
  // The Play button: the green down the middle of the start popup (where depends on the shape).
  const column = [];
  for (let y = 0.5; y < 0.95; y += 0.005) column.push([box[0] + box[2] / 2, box[1] + box[3] * y]);
  const colours = await pixels(page, column);
  const green = colours.findIndex(([r, g, b]) => g > 150 && r < 120 && b < 150);
  assert.ok(green >= 0, `no Play button on the start popup: ${JSON.stringify(colours)}`);
  const [x, y] = column[Math.min(colours.length - 1, green + 4)];
  if (viewport.hasTouch) await touchTap(cdp, x, y);
  else await page.mouse.click(x, y, { delay: 50 });
  await quietFrames(cdp, 60);
  return { page, cdp, box };
}

await check('sound starts only at the first touch; a hidden tab pauses the game and its sound', async () => {
  const context = await privateContext();
  try {
    const state = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'";
    const menu = await openPage(context, phone, log);
    await menu.evaluateOnNewDocument(listenToTheSpeakers);
    // When the page makes its sound device: not before the first frame is on screen.
    await menu.evaluateOnNewDocument(() => {
      const Made = window.AudioContext;
      window.AudioContext = function (...args) {
        if (window.varrowSoundMadeAt === undefined) window.varrowSoundMadeAt = performance.now();
        return new Made(...args);
      };
      window.AudioContext.prototype = Made.prototype;
    });
    await menu.goto(`${server.origin}/`, { waitUntil: 'load' });
    const menuCdp = await menu.createCDPSession();
    await quietUntil(menuCdp, 'window.varrowFirstFrameAt !== undefined');
    await quietFrames(menuCdp, 60);
    const [shownAt, soundAt] = JSON.parse(await quiet(menuCdp, 'JSON.stringify([varrowFirstFrameAt, window.varrowSoundMadeAt])'));
    assert.ok(soundAt > shownAt, `the sound device was made at ${soundAt} ms, before the first frame at ${shownAt} ms`);
    assert.equal(await quiet(menuCdp, state), 'suspended', 'sound before any touch');
    assert.equal(await quiet(menuCdp, 'varrowHeard.peak'), 0, 'something reached the speakers before any touch');
    // The first touch (on the menu's empty top edge) lets the menu's music start.
    const menuBox = await canvasBox(menuCdp);
    await touchTap(menuCdp, menuBox[0] + menuBox[2] / 2, menuBox[1] + menuBox[3] * 0.02);
    await quietUntil(menuCdp, `(${state}) === 'running' && varrowHeard.peak > 0.01`, 10000);
    await menu.close();

    const { page, cdp } = await playClassic(context, phone, listenToTheSpeakers);
    await quietUntil(cdp, `(${state}) === 'running'`, 10000);

    await setHidden(cdp, true);
    await quietUntil(cdp, `(${state}) === 'suspended'`, 5000);
    await quietFrames(cdp, 5);
    const hiddenAt = gameInPlay(await storedPrefs(context));
    assert.ok(Number.isFinite(hiddenAt.clock), `no game in play saved when the page was hidden: ${hiddenAt.text}`);
    await sleep(2500);  // hidden: the clock stands still
    await setHidden(cdp, false);
    await quietUntil(cdp, `(${state}) === 'running'`, 5000);
    await setHidden(cdp, true);
    await quietFrames(cdp, 5);
    const again = gameInPlay(await storedPrefs(context));
    assert.ok(again.clock - hiddenAt.clock < 1, `the clock ran while the page was hidden: ${hiddenAt.clock} -> ${again.clock}`);
    await page.close();
  } finally {
    await context.close();
  }
});

await check('the music and sound switches are honoured, also after a reload', async () => {
  const context = await privateContext();
  try {
    const page = await openPage(context, phone, log);
    await page.evaluateOnNewDocument(listenToTheSpeakers);
    await page.goto(`${server.origin}/`, { waitUntil: 'load' });
    const cdp = await page.createCDPSession();
    await quietUntil(cdp, 'window.varrowFirstFrameAt !== undefined');
    await quietFrames(cdp, 30);
    const box = await canvasBox(cdp);
    const scale = Math.min(box[2] / 1080, box[3] / 1920);
    const at = (dx, dy) => [box[0] + box[2] / 2 + dx * scale, box[1] + box[3] / 2 + dy * scale];
    // Taps the menu's settings button and waits until the popup's card shows and has settled.
    const openSettings = async (pg, c, when) => {
      await touchTap(c, box[0] + box[2] / 2 - 320 * scale, box[1] + box[3] - 255 * scale);
      for (const end = Date.now() + 10000; !near((await pixels(pg, [at(0, -200)]))[0], 0xfffaf2);) {
        assert.ok(Date.now() < end, `the settings popup did not open${when}`);
        await quietFrames(c, 5);
      }
      await quietFrames(c, 30);
    };
    await openSettings(page, cdp, '');
    await quietUntil(cdp, 'varrowHeard.peak > 0.01', 10000);  // the menu's music (and the button's click)
    await touchTap(cdp, ...at(305, -530));  // music off
    await quietFrames(cdp, 30);
    await touchTap(cdp, ...at(305, -350));  // sound effects off
    await quietFrames(cdp, 30);
    const prefs = await storedPrefs(context);
    assert.deepEqual([prefs.music, prefs.sound], ['0', '0'], 'the switches were not turned off');
    await sleep(300);  // what was already on its way to the speakers
    await quiet(cdp, 'varrowHeard.peak = 0');
    await touchTap(cdp, ...at(305, 150));   // buttons that would click if sound were on: the
    await quietFrames(cdp, 10);             // language forward and back
    await touchTap(cdp, ...at(-305, 150));
    await sleep(1000);
    assert.equal(await quiet(cdp, 'varrowHeard.peak'), 0, 'sound with music and sound effects off');
    await page.close();

    // After a reload both stay off: the first touch starts no sound.
    const again = await openPage(context, phone, log);
    await again.evaluateOnNewDocument(listenToTheSpeakers);
    await again.goto(`${server.origin}/`, { waitUntil: 'load' });
    const cdp2 = await again.createCDPSession();
    await quietUntil(cdp2, 'window.varrowFirstFrameAt !== undefined');
    await quietFrames(cdp2, 30);
    await touchTap(cdp2, box[0] + box[2] / 2, box[1] + box[3] * 0.03);
    // With nothing to play the game may not open its sound device at all; if it did, it runs.
    await quietUntil(cdp2, "!(Module.SDL2 && Module.SDL2.audioContext) || Module.SDL2.audioContext.state === 'running'", 10000);
    await sleep(1500);
    assert.equal(await quiet(cdp2, 'varrowHeard.peak'), 0, `sound after a reload with both off (stored: ${JSON.stringify(prefs)})`);
    // The tap that turns the music back on is heard without another touch.
    await openSettings(again, cdp2, ' after the reload');
    await touchTap(cdp2, ...at(305, -530));  // music on
    await quietUntil(cdp2, 'varrowHeard.peak > 0.01', 10000).catch(async () => {
      const state = await quiet(cdp2, "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
      assert.fail(`no music after the tap that turned it on (sound device: ${state})`);
    });
    await again.close();
  } finally {
    await context.close();
  }
});

await check('two fingers on the field never tap, whichever lifts first; one finger does', async () => {
  const context = await privateContext();
  try {
    const { page, cdp, box } = await playClassic(context);
    await answerTheHint(cdp, box);
    const save = () => saveAndResume(page, cdp, context);
    let hit = false;
    for (const [fx, fy] of [[0.5, 0.45], [0.3, 0.55], [0.7, 0.35], [0.4, 0.3], [0.6, 0.6]]) {
      const x = box[0] + box[2] * fx, y = box[1] + box[3] * fy, other = [box[0] + box[2] * 0.2, box[1] + box[3] * 0.4];
      const before = await save();
      await touches(cdp, 'touchStart', [[x, y]]);
      await quietFrames(cdp, 3);
      await touches(cdp, 'touchStart', [[x, y], other]);  // a second finger joins
      await quietFrames(cdp, 3);
      await touches(cdp, 'touchEnd', [other]);            // the first lifts first
      await quietFrames(cdp, 3);
      await touches(cdp, 'touchEnd', []);
      await quietFrames(cdp, 10);
      const afterTwo = await save();
      assert.ok(!tapChanged(before, afterTwo), `two fingers tapped: ${before.text} -> ${afterTwo.text}`);
      await touchTap(cdp, x, y);
      await quietFrames(cdp, 10);
      if (tapChanged(afterTwo, await save())) { hit = true; break; }  // one finger there taps
    }
    assert.ok(hit, 'no single tap on the field changed the game: the check proved nothing');
    await page.close();
  } finally {
    await context.close();
  }
});

await check('the mouse wheel zooms the field in a desktop window, as on the desktop', async () => {
  const context = await privateContext();
  try {
    const desktop = { width: 1280, height: 800, deviceScaleFactor: 1 };
    const { page, cdp, box } = await playClassic(context, desktop);
    const grid = [];
    for (let gx = 0.15; gx < 0.9; gx += 0.1) for (let gy = 0.25; gy < 0.85; gy += 0.08) grid.push([box[0] + box[2] * gx, box[1] + box[3] * gy]);
    const a = await pixels(page, grid);
    await quietFrames(cdp, 30);
    const b = await pixels(page, grid);
    const differ = (p, q) => p.filter((c, i) => !near(c, (q[i][0] << 16) | (q[i][1] << 8) | q[i][2], 8)).length;
    assert.ok(differ(a, b) <= grid.length / 10, `the field moves by itself: ${differ(a, b)} of ${grid.length} points`);
    await page.mouse.move(box[0] + box[2] / 2, box[1] + box[3] / 2);
    await page.mouse.wheel({ deltaY: -300 });
    await quietFrames(cdp, 60);
    const c = await pixels(page, grid);
    if (shots) await page.screenshot({ path: join(shots, 'desktop-zoomed-game.png') });
    assert.ok(differ(b, c) > grid.length / 3, `the wheel left the field as it was: ${differ(b, c)} of ${grid.length} points changed`);
    await page.close();
  } finally {
    await context.close();
  }
});

await check('a lost WebGL context pauses the game and keeps it; the page reloads when the context is back, and the menu offers the game', async () => {
  const context = await privateContext();
  try {
    const { page, cdp, box } = await playClassic(context);
    await answerTheHint(cdp, box);
    await quietFrames(cdp, 60);
    await quiet(cdp, "window.varrowLose = Module.ctx.getExtension('WEBGL_lose_context'); varrowLose.loseContext(); true");
    await quietUntil(cdp, 'Module.varrowPausedForLoss === true && !Module.varrowStore.syncing', 10000);
    assert.match(await quiet(cdp, "document.getElementById('message').hidden ? '' : document.getElementById('message').textContent"), /paused.*progress is kept/);
    const lost = gameInPlay(await storedPrefs(context));
    assert.ok(lost.text && lost.clock > 0, `no game in play kept at the loss: ${lost.text}`);
    await quietFrames(cdp, 240);  // 4 s: a running clock would have been saved again
    assert.equal(gameInPlay(await storedPrefs(context)).clock, lost.clock, 'the clock ran on after the loss');
    const reloaded = page.waitForNavigation({ waitUntil: 'load', timeout: 30000 });
    await quiet(cdp, 'varrowLose.restoreContext(); true');
    await reloaded;
    await quietUntil(cdp, 'window.varrowFirstFrameAt !== undefined');
    await page.close();
    const menu = await visit('', phone, context);
    await menu.page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
    await waitFrames(menu.page, 60);
    const [card] = await pixels(menu.page, [[box[0] + box[2] * 0.15, box[1] + box[3] * 0.5]]);
    if (shots) await menu.page.screenshot({ path: join(shots, 'phone-continue-after-loss.png') });
    assert.ok(near(card, 0xfffaf2) || near(card, 0xfff8ec), `the menu offers no game to continue: ${card}`);
    await menu.page.close();
  } finally {
    await context.close();
  }
}, [/^varrow: the browser took the game's drawing context away/]);

await check('a damaged store in IndexedDB is moved aside and the game starts fresh, saying so', async () => {
  const context = await privateContext();
  try {
    const first = await visit('?autoplay&seed=7&level=1', phone, context);
    await waitForLine(log, SUMMARY, GAME_MS, first.from);
    await first.page.close();
    const played = await storedPrefs(context);
    // Garbles the store's file where the page keeps it (a same-origin page that runs no game).
    const opener = await openPage(context, phone, log);
    await opener.goto(`${server.origin}/LICENSES.md`);
    const keys = await opener.evaluate(() => new Promise((ok, fail) => {
      const open = indexedDB.open('/store');
      open.onerror = () => fail(open.error);
      open.onsuccess = () => {
        const db = open.result;
        const files = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
        const get = files.get('/store/prefs.sqlite');
        get.onsuccess = () => {
          const entry = get.result;
          entry.contents = new TextEncoder().encode('this is not a database '.repeat(200));
          files.put(entry, '/store/prefs.sqlite');
          for (const wal of ['/store/prefs.sqlite-wal', '/store/prefs.sqlite-shm']) files.delete(wal);
          files.transaction.oncomplete = () => {
            const all = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
            all.onsuccess = () => { db.close(); ok(all.result); };
          };
        };
      };
    }));
    assert.ok(keys.includes('/store/prefs.sqlite'), JSON.stringify(keys));
    await opener.close();
    const { page, from } = await visit('', phone, context);
    await page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
    const said = await waitForLine(log, /prefs\.sqlite.*moved it aside to .* and started an empty store/, 10000, from);
    await waitFrames(page, 30);
    await page.close();
    const checked = log.lines.length;
    const fresh = await storedPrefs(context);
    const complaints = log.lines.slice(checked).filter((l) => /Prefs:/.test(l.text));
    assert.deepEqual(complaints, [], 'the fresh store is not sound');
    const stars = (p) => Object.entries(p).filter(([k, v]) => /star/i.test(k) && Number(v) > 0).length;
    assert.ok(stars(played) > 0 && stars(fresh) === 0, `not a fresh start: ${JSON.stringify(fresh)}`);
    const aside = said.match(/moved it aside to "([^"]+)"/)[1];
    const kept = await (async () => {
      const p = await openPage(context, phone, log);
      await p.goto(`${server.origin}/LICENSES.md`);
      const k = await p.evaluate(() => new Promise((ok) => {
        const open = indexedDB.open('/store');
        open.onsuccess = () => { const all = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys(); all.onsuccess = () => ok(all.result); };
      }));
      await p.close();
      return k;
    })();
    assert.ok(kept.includes(aside), `the damaged file is not kept in IndexedDB as ${aside}: ${JSON.stringify(kept)}`);
  } finally {
    await context.close();
  }
}, [/Prefs: store "\/store\/prefs\.sqlite" is unreadable or corrupt.*moved it aside/, /^Failed to load resource: .* 404 \(Not Found\)$/]);

await check('a second tab of the game writes nothing, so the first tab\'s win is kept', async () => {
  const context = await privateContext();
  try {
    const first = await visit('?autoplay&seed=7&level=1', phone, context);
    await first.page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
    // The second tab reads the store as it is before the win, then changes a switch.
    const second = await visit('', phone, context);
    const cdp = await second.page.createCDPSession();
    await quietUntil(cdp, 'window.varrowFirstFrameAt !== undefined');
    await waitForLine(log, /progress can't be kept in this tab: the game is open in another tab/, 5000, second.from);
    await first.page.bringToFront();  // a tab behind another is paused
    await waitForLine(log, SUMMARY, GAME_MS, first.from);
    await second.page.bringToFront();
    await quietFrames(cdp, 30);
    const box = await canvasBox(cdp);
    const scale = Math.min(box[2] / 1080, box[3] / 1920);
    await touchTap(cdp, box[0] + box[2] / 2 - 320 * scale, box[1] + box[3] - 255 * scale);  // settings
    await quietFrames(cdp, 60);
    await touchTap(cdp, box[0] + box[2] / 2 + 305 * scale, box[1] + box[3] / 2 - 260 * scale);  // music off
    await quietFrames(cdp, 30);
    if (shots) await second.page.screenshot({ path: join(shots, 'phone-second-tab-settings.png') });
    await second.page.close();
    await first.page.close();
    const prefs = await storedPrefs(context);
    assert.ok(Object.entries(prefs).some(([k, v]) => /star/i.test(k) && Number(v) > 0), `the first tab's win is gone: ${JSON.stringify(prefs)}`);
    assert.notEqual(prefs.music, '0', 'the second tab wrote its switch');
  } finally {
    await context.close();
  }
}, [/progress can't be kept in this tab/]);

await check('a second tab says on screen that it keeps nothing, never offers the first tab\'s game, and keeps progress once the first tab closes', async () => {
  const context = await privateContext();
  try {
    const first = await playClassic(context);
    // Hiding the first tab saves its game in play (reading the store from another tab hides it).
    let stored = '';
    for (let tries = 0; tries < 10 && !stored; ++tries) {
      await first.page.bringToFront();
      await quietFrames(first.cdp, 30);
      stored = gameInPlay(await storedPrefs(context)).text;
    }
    assert.ok(stored, 'the first tab has no game in play stored');
    const second = await visit('', phone, context);
    const cdp = await second.page.createCDPSession();
    await quietUntil(cdp, 'window.varrowFirstFrameAt !== undefined');
    await quietFrames(cdp, 60);
    const box = await canvasBox(cdp);
    const [card] = await pixels(second.page, [[box[0] + box[2] * 0.15, box[1] + box[3] * 0.5]]);
    if (shots) await second.page.screenshot({ path: join(shots, 'phone-second-tab.png') });
    assert.ok(!popupCard(card), `the second tab offers the first tab's game: ${card}`);
    assert.match(await quiet(cdp, "document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent"),
      /Progress not kept: the game is open in another tab/);
    // The first tab closes: the second has the lock, reads the store again at the menu, and keeps
    // what it changes from then on.
    const reloaded = second.page.waitForNavigation({ waitUntil: 'load', timeout: 30000 });
    await first.page.close();
    await reloaded;
    await quietUntil(cdp, 'window.varrowFirstFrameAt !== undefined');
    await quietFrames(cdp, 60);
    assert.equal(await quiet(cdp, "document.getElementById('notice').hidden"), true, 'still says it keeps nothing');
    assert.equal(await quiet(cdp, 'Module.varrowStore.shared || !Module.varrowStore.kept'), false, 'the store is still not kept');
    // Now that no other tab plays it, the game in play is this tab's to continue.
    const [offered] = await pixels(second.page, [[box[0] + box[2] * 0.15, box[1] + box[3] * 0.5]]);
    if (shots) await second.page.screenshot({ path: join(shots, 'phone-second-tab-after-first-closed.png') });
    assert.ok(popupCard(offered), `the game in play is not offered once the first tab has closed: ${offered}`);
    await second.page.close();
    const prefs = await storedPrefs(context);
    assert.ok(gameInPlay(prefs).text, `the first tab's game in play is gone: ${JSON.stringify(prefs)}`);
  } finally {
    await context.close();
  }
}, [/progress can't be kept in this tab/]);

await check('a full IndexedDB (a 32 KB or 4 KB quota) neither stops the game nor claims a save: one warning, then play on', async () => {
  for (const quota of [32 * 1024, 4 * 1024]) {
    const context = await privateContext();
    try {
      const page = await openPage(context, phone, log);
      const cdp = await page.createCDPSession();
      await cdp.send('Storage.overrideQuotaForOrigin', { origin: server.origin, quotaSize: quota });
      const from = log.lines.length;
      await page.goto(`${server.origin}/?autoplay&seed=7&level=1`, { waitUntil: 'load' });
      const line = await waitForLine(log, SUMMARY, GAME_MS, from);
      const warnings = log.lines.slice(from).filter((l) => /progress can't be kept in this browser/.test(l.text));
      assert.equal(warnings.length, 1, `${quota} B: ${JSON.stringify(warnings)}`);
      assert.match(warnings[0].text, /storage is full|did not answer/, `${quota} B`);
      assert.match(line, / saved=no$/, `${quota} B: a result that is not kept is claimed saved`);
      await page.close();
      // The menu in a full store goes on drawing frames.
      const menu = await openPage(context, phone, log);
      const mcdp = await menu.createCDPSession();
      await mcdp.send('Storage.overrideQuotaForOrigin', { origin: server.origin, quotaSize: quota });
      await menu.goto(`${server.origin}/`, { waitUntil: 'load' });
      await quietUntil(mcdp, 'window.varrowFirstFrameAt !== undefined');
      await quietFrames(mcdp, 120);
      // The quota is the browser's, for the origin: the checks after this one get the usual one.
      await mcdp.send('Storage.overrideQuotaForOrigin', { origin: server.origin });
      await menu.close();
    } finally {
      await context.close();
    }
  }
}, [/progress can't be kept in this browser/, /QuotaExceeded|quota/i]);

await check('the bytes written to IndexedDB per game stay the same however many games were played', async () => {
  const context = await privateContext();
  try {
    const perGame = [];
    for (let game = 0; game < 4; ++game) {
      const { page, from } = await visit('?autoplay&seed=7&level=1', phone, context);
      await waitForLine(log, SUMMARY, GAME_MS, from);
      const cdp = await page.createCDPSession();
      await quietUntil(cdp, '!Module.varrowStore.syncing');
      perGame.push(JSON.parse(await quiet(cdp, 'JSON.stringify([Module.varrowStore.bytesSynced, Module.varrowStore.syncs])')));
      await page.close();
    }
    console.log(`  bytes synced per game (bytes, syncs): ${JSON.stringify(perGame)}`);
    const bytes = perGame.map(([b]) => b);
    assert.ok(Math.max(...bytes) <= 1.25 * Math.min(...bytes), `the bytes per game grow: ${bytes}`);
    assert.ok(Math.max(...bytes) < 4e6, `a game writes ${Math.max(...bytes)} bytes`);
  } finally {
    await context.close();
  }
});

await check('no frame is shown before what it wrote is kept: a level game draws nothing while a write is on its way', async () => {
  const context = await privateContext();
  try {
    const page = await openPage(context, phone, log);
    await page.evaluateOnNewDocument(() => {
      window.varrowDrawsUnkept = 0;
      window.varrowDraws = 0;
      const proto = WebGLRenderingContext.prototype;
      for (const name of ['drawArrays', 'drawElements']) {
        const call = proto[name];
        proto[name] = function (...args) {
          const store = window.Module && Module.varrowStore;
          ++window.varrowDraws;
          if (store && (store.syncing || store.dirty)) ++window.varrowDrawsUnkept;
          return call.apply(this, args);
        };
      }
    });
    const from = log.lines.length;
    await page.goto(`${server.origin}/?autoplay&seed=7&level=1`, { waitUntil: 'load' });
    await waitForLine(log, SUMMARY, GAME_MS, from);
    const [draws, unkept, syncs] = await page.evaluate(() => [window.varrowDraws, window.varrowDrawsUnkept, Module.varrowStore.syncs]);
    assert.ok(draws > 100 && syncs > 3, `too little drawn or written to tell: ${draws} draws, ${syncs} writes`);
    assert.equal(unkept, 0, `${unkept} of ${draws} draw calls came while a write was not yet kept`);
    await page.close();
  } finally {
    await context.close();
  }
});

await check('a page hidden with no frame to follow (a tab being closed) saves the game in play at once', async () => {
  const context = await privateContext();
  try {
    const { page, cdp, box } = await playClassic(context);
    await answerTheHint(cdp, box);
    // In play: the game's own periodic save has been written.
    const writes = await quiet(cdp, 'Module.varrowStore.syncs');
    await quietUntil(cdp, `Module.varrowStore.syncs > ${writes}`, 120000);
    await quietFrames(cdp, 30);
    // The game's frames stop, as in a tab being closed; then only the hidden event comes. (Reading
    // the store from another tab would hide this one for real, so the count of writes is read here.)
    await quiet(cdp, 'window.requestAnimationFrame = () => 0; true');
    await sleep(300);
    const frozen = await quiet(cdp, 'JSON.stringify([Module.varrowFrames.length, Module.varrowStore.syncs, Date.now()])').then(JSON.parse);
    await setHidden(cdp, true);
    await quietUntil(cdp, '!Module.varrowStore.syncing && !Module.varrowStore.dirty', 10000);
    const [frames, syncs] = JSON.parse(await quiet(cdp, 'JSON.stringify([Module.varrowFrames.length, Module.varrowStore.syncs])'));
    assert.equal(frames, frozen[0], 'a frame ran after all');
    assert.ok(syncs > frozen[1], `nothing was written when the page was hidden (${frozen[1]} -> ${syncs} writes)`);
    const saved = gameInPlay(await storedPrefs(context));
    const at = Number((saved.text.match(/;saved (\d+)/) || [])[1]);
    assert.ok(at >= Math.floor(frozen[2] / 1000) - 1, `the stored game is older than the hide: saved ${at}, hidden at ${frozen[2] / 1000}`);
    await page.close();
  } finally {
    await context.close();
  }
}, [/progress can't be kept in this tab/]);

await check('a touch the browser cancels never taps, over a copy or beside one', async () => {
  const context = await privateContext();
  try {
    const { page, cdp, box } = await playClassic(context);
    await answerTheHint(cdp, box);
    const save = () => saveAndResume(page, cdp, context);
    let found = 0, missed = 0;
    const points = [];
    for (let fy = 0.3; fy <= 0.72; fy += 0.12) for (let fx = 0.2; fx <= 0.8; fx += 0.2) points.push([fx, fy]);
    for (const [fx, fy] of points) {
      const x = box[0] + box[2] * fx, y = box[1] + box[3] * fy;
      const before = await save();
      await touches(cdp, 'touchStart', [[x, y]]);
      await quietFrames(cdp, 3);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
      await quietFrames(cdp, 10);
      const afterCancel = await save();
      assert.ok(!tapChanged(before, afterCancel), `a cancelled touch tapped: ${before.text} -> ${afterCancel.text}`);
      await touchTap(cdp, x, y);
      await quietFrames(cdp, 10);
      const afterTap = await save();
      if (afterTap.finds !== afterCancel.finds || afterTap.gone !== afterCancel.gone) ++found;
      else if (tapChanged(afterCancel, afterTap)) ++missed;
      if (found && missed) break;
    }
    // Each point was live (its plain tap was judged); whether one lands on a copy of the target
    // depends on the field's zoom, so over a copy is the desktop pump's test (FocusLoss) to prove.
    assert.ok(found + missed > 0, `no tap at the tested points was judged (${found} finds, ${missed} misses): the check proved nothing`);
    await page.close();
  } finally {
    await context.close();
  }
}, [/progress can't be kept in this tab/]);

await check('a phone held sideways shows a hint to turn it beside the game; upright it does not', async () => {
  const context = await privateContext();
  try {
    const landscape = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
    for (const [viewport, shown] of [[landscape, true], [phone, false]]) {
      const { page } = await visit('', viewport, context);
      await page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
      await waitFrames(page, 30);
      const hint = await page.evaluate(() => {
        const e = document.getElementById('turn');
        const r = e.getBoundingClientRect(), c = document.getElementById('canvas').getBoundingClientRect();
        return { display: getComputedStyle(e).display, text: e.textContent, right: r.right, canvasLeft: c.left, width: r.width };
      });
      if (shots && shown) await page.screenshot({ path: join(shots, 'phone-landscape-hint.png') });
      assert.equal(hint.display !== 'none', shown, JSON.stringify(hint));
      if (shown) {
        assert.match(hint.text, /Turn your phone upright/);
        assert.ok(hint.right <= hint.canvasLeft + 1 && hint.width > 100, `the hint covers the game: ${JSON.stringify(hint)}`);
      }
      await page.close();
    }
  } finally {
    await context.close();
  }
});

await check('the page fetches its loader, program and data once each, from its head', async () => {
  const context = await privateContext();
  try {
    const mine = { lines: [], requests: [] };
    const page = await openPage(context, phone, mine);
    const encodings = {};
    page.on('response', (r) => { encodings[new URL(r.url()).pathname] = r.headers()['content-encoding'] || 'none'; });
    await page.goto(`${server.origin}/`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
    await sleep(3500);  // the browser says when a preloaded file went unused
    const files = ['varrow.js', 'varrow.wasm', 'varrow.data'];
    const counts = files.map((f) => mine.requests.filter((u) => new URL(u).pathname === '/' + f).length);
    assert.deepEqual(counts, [1, 1, 1], `requests: ${JSON.stringify(mine.requests)}`);
    // The build's precompressed copies, sent as a compressing server sends them, run the game.
    assert.deepEqual(files.map((f) => encodings['/' + f]), ['gzip', 'gzip', 'gzip'], JSON.stringify(encodings));
    const unused = mine.lines.filter((l) => /preload/i.test(l.text));
    assert.deepEqual(unused, [], 'a preloaded file was not used');
    await page.close();
  } finally {
    await context.close();
  }
});

await check('the page can be installed on a phone\'s home screen, with its icons', async () => {
  const { page } = await visit('');
  try {
    await page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], `manifest errors: ${JSON.stringify(manifest.errors)}`);
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const data = JSON.parse(manifest.data);
    assert.equal(data.display, 'fullscreen');
    assert.equal(data.orientation, 'portrait');
    const sizes = await page.evaluate(async (base, icons) => Promise.all(icons.map(async ({ src }) => {
      const img = new Image();
      img.src = new URL(src, base).href;
      await img.decode();
      return `${img.naturalWidth}x${img.naturalHeight}`;
    })), manifest.url, data.icons);
    assert.deepEqual(sizes, data.icons.map((i) => i.sizes));
    assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), `icons: ${sizes}`);
  } finally {
    await page.close();
  }
}, [/progress can't be kept in this tab/]);

await check('a level-25 field of a hundred and more pictures is drawn in a few WebGL draw calls', async () => {
  // SDL merges consecutive copies from one texture; with a texture for each picture every object
  // was a draw call of its own (about 160 a frame), which a phone's browser pays for dearly.
  const context = await chromium.browser.createBrowserContext();
  const page = await openPage(context, phone, log);
  // Draw calls are counted per frame the game drew (each begins with a clear), not per
  // animation frame: a frame the browser delays, or two game frames in one interval, would
  // otherwise count twice.
  await page.evaluateOnNewDocument(() => {
    window.varrowDrawCalls = { now: 0, perFrame: [], counting: false };
    const proto = WebGLRenderingContext.prototype;
    for (const name of ['drawArrays', 'drawElements']) {
      const call = proto[name];
      proto[name] = function (...args) { ++window.varrowDrawCalls.now; return call.apply(this, args); };
    }
    const clear = proto.clear;
    proto.clear = function (...args) {
      const d = window.varrowDrawCalls;
      if (d.counting && d.started) d.perFrame.push(d.now);
      d.started = true;
      d.now = 0;
      return clear.apply(this, args);
    };
  });
  await page.goto(`${server.origin}/?autoplay&seed=7&level=25`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
  await waitFrames(page, 120);  // the field is on and the player moving it
  await page.evaluate(() => { window.varrowDrawCalls.counting = true; window.varrowDrawCalls.started = false; });
  await page.waitForFunction(() => window.varrowDrawCalls.perFrame.length >= 60, { timeout: 120000, polling: 50 });
  const calls = await page.evaluate(() => window.varrowDrawCalls.perFrame.slice(0, 60));
  // The median: a frame that makes new text or picture textures breaks a batch or two (up to about
  // 80 calls here), a regression to a texture per picture would put every frame at 160.
  const sorted = [...calls].sort((a, b) => a - b), median = sorted[30], most = sorted[59];
  if (shots) await page.screenshot({ path: join(shots, 'phone-level-25.png') });
  console.log(`  level 25: ${sorted[0]}-${most} draw calls a drawn frame, median ${median}`);
  assert.ok(most >= 5, `nothing drawn in 60 frames: ${calls}`);
  assert.ok(median <= 60, `${median} draw calls in the median frame of the level-25 field: ${calls}`);
  await context.close();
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
