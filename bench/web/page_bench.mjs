// Figures for the web page in headless Chromium (bench/results/):
//   node bench/web/page_bench.mjs [build/web] [runs]     (runs 0: only the level-25 frame)
// Chromium draws with the GL tests/web/browser.mjs picks (llvmpipe unless VARROW_CHROMIUM_GL says
// otherwise); the level-25 frame is also measured with the other one, for comparison.
// - transfer size: every file the page loads, gzip-compressed (level 6, as servers send it);
// - start-up: navigation to the first menu frame on the canvas, against the bare SDL page built
//   the same way (build/web/bare-site/), run side by side in alternation, each in a fresh profile;
// - a level-25 game played by the built-in player: the milliseconds of each frame's work
//   (events, game, drawing) and the animation-frame interval, with the renderer's name;
// - peak WebAssembly memory over every run.
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, loadPuppeteer, openPage, serve } from '../../tests/web/browser.mjs';

const build = resolve(process.argv[2] || 'build/web');
const runs = Number(process.argv[3] || 7);
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const puppeteer = loadPuppeteer();

function transfer(dir) {
  let raw = 0, gz = 0;
  const files = {};
  for (const name of readdirSync(dir, { recursive: true })) {
    if (name.endsWith('.md')) continue;  // the licences are linked, not loaded
    if (!statSync(join(dir, name)).isFile()) continue;
    const data = readFileSync(join(dir, name));
    const z = gzipSync(data, { level: 6 }).length;
    files[name] = { raw: data.length, gzip: z };
    raw += data.length;
    gz += z;
  }
  return { raw, gzip: gz, files };
}

let peakMemory = 0;
async function firstFrame(dir) {
  const server = await serve(dir);
  const chromium = await launch(puppeteer);
  try {
    const page = await openPage(chromium.browser, phone, { lines: [], requests: [] });
    await page.goto(server.origin + '/', { waitUntil: 'load' });
    await page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000, polling: 10 });
    const ms = await page.evaluate(() => window.varrowFirstFrameAt);  // from navigation start
    peakMemory = Math.max(peakMemory, await page.evaluate(() => Module.HEAP8.length));
    return ms;
  } finally {
    await chromium.close();
    await server.close();
  }
}

// CPU time (ms) used so far by a browser and all its processes (renderer, GPU, its software GL's
// threads), from /proc; 0 where there is no /proc. Steadier than the frame interval on a shared
// machine: it counts the work, not the wait for a core.
function browserCpuMs(browser) {
  const root = browser.process() && browser.process().pid;
  if (!root || !existsSync('/proc/self/stat')) return 0;
  const parent = {}, cpu = {};
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const t = readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = t.slice(t.lastIndexOf(')') + 2).split(' ');
      parent[d] = Number(f[1]);
      cpu[d] = Number(f[11]) + Number(f[12]);  // utime + stime, in clock ticks (100 a second)
    } catch { /* gone meanwhile */ }
  }
  let ticks = 0;
  for (const pid of Object.keys(cpu)) {
    for (let p = Number(pid), depth = 0; p && depth < 10; p = parent[p], ++depth) {
      if (p === root) { ticks += cpu[pid]; break; }
    }
  }
  return ticks * 10;
}

function stats(values) {
  const v = values.slice().sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  // Intervals come in whole display frames (16.7 ms at 60 Hz): "within" is the share of them
  // that took one, allowing for the timer's jitter.
  const within = v.filter((x) => x < 16.7 * 1.25).length / v.length;
  const mean = v.reduce((a, b) => a + b, 0) / v.length;
  return { n: v.length, median: at(0.5), p95: at(0.95), max: v[v.length - 1], within, mean };
}

// The animation-frame interval of a page at a viewport over 600 frames, after a few seconds of
// running. level: undefined lets the page's render scale follow the frames as it does for a
// player; a number pins it that many levels below the device ratio (0: every device pixel).
async function level25({ viewport = phone, dir = join(build, 'site'), query = '?autoplay&seed=7&level=25', gl, level } = {}) {
  const server = await serve(dir);
  const chromium = await launch(puppeteer, [], gl);
  try {
    const log = { lines: [], requests: [] };
    const page = await openPage(chromium.browser, viewport, log);
    if (level !== undefined) await page.evaluateOnNewDocument(() => { window.varrowRenderScaleManual = true; });
    await page.goto(server.origin + '/' + query, { waitUntil: 'load' });
    await page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
    // Each level down takes a window of missed frames and the window after the change; each
    // window shorter than the last, as fewer pixels would make it, so no step is taken back.
    if (level) {
      await page.evaluate((k) => {
        for (let i = 0; i < 60 * k && window.varrowRenderScale; ++i) window.varrowRenderScale.frame(100 * 0.8 ** Math.floor(i / 60));
      }, level);
    }
    // The game is on (frames with a game running draw the whole field); the automatic scale
    // gets longer to settle.
    await page.evaluate((ms) => new Promise((ok) => setTimeout(ok, ms)), level === undefined ? 10000 : 4000);
    const cpuBefore = browserCpuMs(chromium.browser);
    const intervals = await page.evaluate(() => new Promise((ok) => {
      const out = [];
      let last = performance.now();
      const frames = Module.varrowFrames || [];
      const start = frames.length;
      const ratios = {};
      function tick(now) {
        out.push(now - last);
        last = now;
        const r = window.devicePixelRatio;
        ratios[r] = (ratios[r] || 0) + 1;
        if (out.length < 600) requestAnimationFrame(tick);
        else ok({ intervals: out.slice(1), work: frames.slice(start), ratios });
      }
      requestAnimationFrame(tick);
    }));
    const cpuPerFrame = (browserCpuMs(chromium.browser) - cpuBefore) / 599;
    const renderer = await page.evaluate(() => Module.varrowRenderer);
    const gl = await page.evaluate(() => {
      const c = document.createElement('canvas').getContext('webgl');
      const ext = c && c.getExtension('WEBGL_debug_renderer_info');
      return ext ? c.getParameter(ext.UNMASKED_RENDERER_WEBGL) : 'unknown';
    });
    peakMemory = Math.max(peakMemory, await page.evaluate(() => Module.HEAP8.length));
    const canvas = await page.evaluate(() => { const c = document.getElementById('canvas'); return `${c.width} x ${c.height}`; });
    // The share of the measured frames spent at each ratio.
    const ratios = Object.entries(intervals.ratios).sort((x, y) => y[0] - x[0])
      .map(([r, n]) => `${r}: ${(100 * n / 600).toFixed(0)} %`).join(', ');
    return { renderer, gl, canvas, ratios, cpuPerFrame, work: stats(intervals.work), interval: stats(intervals.intervals) };
  } finally {
    await chromium.close();
    await server.close();
  }
}

const size = transfer(join(build, 'site'));
const game = [], bare = [];
for (let i = 0; i < runs; ++i) {
  bare.push(await firstFrame(join(build, 'bare-site')));
  game.push(await firstFrame(join(build, 'site')));
}
const g = stats(game), b = stats(bare);
const full = await level25({ level: 0 });
const frame = await level25();
// Every level of the render scale below the device's, pinned.
const pinned = [];
for (let level = 1; level <= 5; ++level) pinned.push(await level25({ level }));
// The same canvas (DPR 3) presented by the bare SDL page (a clear a frame), and both at DPR 1:
// what the browser's WebGL and compositing cost before the game draws anything.
const bareFrame = await level25({ dir: join(build, 'bare-site'), query: '', level: 0 });
const phone1 = { ...phone, deviceScaleFactor: 1 };
const frame1 = await level25({ viewport: phone1 });
const bareFrame1 = await level25({ viewport: phone1, dir: join(build, 'bare-site'), query: '', level: 0 });
// The other software GL, for comparison, at every device pixel.
const otherGl = (process.env.VARROW_CHROMIUM_GL || 'llvmpipe') === 'llvmpipe' ? 'swiftshader' : 'llvmpipe';
const frameOther = await level25({ gl: otherGl, level: 0 });
const mb = (n) => (n / 1048576).toFixed(2);
const interval = (f) => `median ${f.interval.median.toFixed(1)} ms, mean ${f.interval.mean.toFixed(1)} ms, p95 ${f.interval.p95.toFixed(1)} ms, ` +
  `${(100 * f.interval.within).toFixed(0)} % in one display frame, browser CPU ${f.cpuPerFrame.toFixed(0)} ms a frame`;
console.log(`transfer: ${mb(size.gzip)} MB gzip (${mb(size.raw)} MB raw): ` +
  Object.entries(size.files).map(([k, v]) => `${k} ${mb(v.gzip)}`).join(', '));
if (runs > 0) console.log(`first menu frame: ${g.median.toFixed(0)} ms (runs: ${game.map((x) => x.toFixed(0)).join(' ')}); ` +
  `bare SDL page: ${b.median.toFixed(0)} ms (${bare.map((x) => x.toFixed(0)).join(' ')}); ratio ${(g.median / b.median).toFixed(2)}`);
console.log(`level 25 at DPR 3, renderer ${full.renderer} on ${full.gl}`);
const line = (f) => `canvas ${f.canvas}: ${interval(f)}; frame work median ${f.work.median.toFixed(2)} ms, p95 ${f.work.p95.toFixed(2)} ms`;
console.log(`  every device pixel, ${line(full)}`);
console.log(`  render scale following the frames (ratio over the measured frames: ${frame.ratios}), ending at ${line(frame)}`);
for (const f of pinned) console.log(`  pinned, ${line(f)}`);
console.log(`  at DPR 1, ${line(frame1)}`);
console.log(`  with ${otherGl} (${frameOther.gl}), every device pixel, ${line(frameOther)}`);
console.log(`the bare SDL page's interval at DPR 3 / DPR 1: ${interval(bareFrame)} / ${interval(bareFrame1)}`);
console.log(`peak wasm memory: ${mb(peakMemory)} MB`);
