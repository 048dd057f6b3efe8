// Figures for the web page in headless Chromium (bench/results/):
//   node bench/web/page_bench.mjs [build/web] [runs]
// Chromium draws with the GL tests/web/browser.mjs picks (llvmpipe unless VARROW_CHROMIUM_GL says
// otherwise); the level-25 frame is also measured with the other one, for comparison.
// - transfer size: every file the page loads, gzip-compressed (level 6, as servers send it);
// - start-up: navigation to the first menu frame on the canvas, against the bare SDL page built
//   the same way (build/web/bare-site/), run side by side in alternation, each in a fresh profile;
// - a level-25 game played by the built-in player: the milliseconds of each frame's work
//   (events, game, drawing) and the animation-frame interval, with the renderer's name;
// - peak WebAssembly memory over every run.
import { readdirSync, readFileSync } from 'node:fs';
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
  for (const name of readdirSync(dir)) {
    if (name.endsWith('.md')) continue;  // the licences are linked, not loaded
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

function stats(values) {
  const v = values.slice().sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  // Intervals come in whole display frames (16.7 ms at 60 Hz): "within" is the share of them
  // that took one, allowing for the timer's jitter.
  const within = v.filter((x) => x < 16.7 * 1.25).length / v.length;
  return { n: v.length, median: at(0.5), p95: at(0.95), max: v[v.length - 1], within };
}

// The animation-frame interval of a page at a viewport over 600 frames, after 3 s of running.
async function level25(viewport = phone, dir = join(build, 'site'), query = '?autoplay&seed=7&level=25', gl = undefined) {
  const server = await serve(dir);
  const chromium = await launch(puppeteer, [], gl);
  try {
    const log = { lines: [], requests: [] };
    const page = await openPage(chromium.browser, viewport, log);
    await page.goto(server.origin + '/' + query, { waitUntil: 'load' });
    await page.waitForFunction(() => window.varrowFirstFrameAt !== undefined, { timeout: 60000 });
    // The game is on: measure 10 s of play (frames with a game running draw the whole field).
    await page.evaluate(() => new Promise((ok) => setTimeout(ok, 3000)));
    const intervals = await page.evaluate(() => new Promise((ok) => {
      const out = [];
      let last = performance.now();
      const frames = Module.varrowFrames || [];
      const start = frames.length;
      function tick(now) {
        out.push(now - last);
        last = now;
        if (out.length < 600) requestAnimationFrame(tick);
        else ok({ intervals: out.slice(1), work: frames.slice(start) });
      }
      requestAnimationFrame(tick);
    }));
    const renderer = await page.evaluate(() => Module.varrowRenderer);
    const gl = await page.evaluate(() => {
      const c = document.createElement('canvas').getContext('webgl');
      const ext = c && c.getExtension('WEBGL_debug_renderer_info');
      return ext ? c.getParameter(ext.UNMASKED_RENDERER_WEBGL) : 'unknown';
    });
    peakMemory = Math.max(peakMemory, await page.evaluate(() => Module.HEAP8.length));
    const canvas = await page.evaluate(() => { const c = document.getElementById('canvas'); return `${c.width} x ${c.height}`; });
    return { renderer, gl, canvas, work: stats(intervals.work), interval: stats(intervals.intervals) };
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
const frame = await level25();
// The same canvas (DPR 3) presented by the bare SDL page (a clear a frame), and both at DPR 1:
// what the browser's WebGL and compositing cost before the game draws anything.
const bareFrame = await level25(phone, join(build, 'bare-site'), '');
const phone1 = { ...phone, deviceScaleFactor: 1 };
const frame1 = await level25(phone1);
const bareFrame1 = await level25(phone1, join(build, 'bare-site'), '');
// The other software GL, for comparison.
const otherGl = (process.env.VARROW_CHROMIUM_GL || 'llvmpipe') === 'llvmpipe' ? 'swiftshader' : 'llvmpipe';
const frameOther = await level25(phone, join(build, 'site'), undefined, otherGl);
const mb = (n) => (n / 1048576).toFixed(2);
const interval = (f) => `median ${f.interval.median.toFixed(1)} ms, p95 ${f.interval.p95.toFixed(1)} ms, ` +
  `${(100 * f.interval.within).toFixed(0)} % in one display frame`;
console.log(`transfer: ${mb(size.gzip)} MB gzip (${mb(size.raw)} MB raw): ` +
  Object.entries(size.files).map(([k, v]) => `${k} ${mb(v.gzip)}`).join(', '));
console.log(`first menu frame: ${g.median.toFixed(0)} ms (runs: ${game.map((x) => x.toFixed(0)).join(' ')}); ` +
  `bare SDL page: ${b.median.toFixed(0)} ms (${bare.map((x) => x.toFixed(0)).join(' ')}); ratio ${(g.median / b.median).toFixed(2)}`);
console.log(`level 25 at DPR 3, canvas ${frame.canvas}, renderer ${frame.renderer} on ${frame.gl}`);
console.log(`  frame work: median ${frame.work.median.toFixed(2)} ms, p95 ${frame.work.p95.toFixed(2)} ms, max ${frame.work.max.toFixed(2)} ms over ${frame.work.n} frames`);
console.log(`  animation-frame interval: ${interval(frame)}`);
console.log(`  at DPR 1 (canvas ${frame1.canvas}): ${interval(frame1)}`);
console.log(`  with ${otherGl} (${frameOther.gl}), canvas ${frameOther.canvas}: ${interval(frameOther)}; frame work median ${frameOther.work.median.toFixed(2)} ms`);
console.log(`the bare SDL page's interval at DPR 3 / DPR 1: ${interval(bareFrame)} / ${interval(bareFrame1)}`);
console.log(`peak wasm memory: ${mb(peakMemory)} MB`);
