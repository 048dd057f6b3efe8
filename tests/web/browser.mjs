// Shared by the browser test and the page's benchmark: a static server for the site on
// 127.0.0.1, headless Chromium through puppeteer-core with a fresh profile, and a log of every
// console line and request.
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, extname, join, resolve, normalize } from 'node:path';

const root = resolve(new URL('../..', import.meta.url).pathname);

export function loadPuppeteer() {
  const dir = process.env.VARROW_WEB_NODE_MODULES || join(root, 'build/web-node/node_modules');
  try {
    return createRequire(join(dir, 'noop.js'))('puppeteer-core');
  } catch (e) {
    throw new Error(`puppeteer-core not found under ${dir}: run tools/setup.sh --web (${e.message})`);
  }
}

// VARROW_CHROMIUM, else the first of chromium / chromium-browser on PATH.
export function findChromium() {
  if (process.env.VARROW_CHROMIUM) return process.env.VARROW_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (set VARROW_CHROMIUM or run tools/setup.sh --web)');
}

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.md': 'text/plain; charset=utf-8',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// Serves dir on 127.0.0.1 at a free port. Returns { origin, close() }. With gzip, a file's
// precompressed copy (FILE.gz) goes to a browser that accepts it, as the README's servers do.
export async function serve(dir, { gzip = false } = {}) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname));
    const file = join(dir, path === '/' ? 'index.html' : path);
    if (!file.startsWith(dir) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' };
    let body = file;
    if (gzip && /\bgzip\b/.test(req.headers['accept-encoding'] || '') && existsSync(file + '.gz')) {
      body = file + '.gz';
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    }
    res.writeHead(200, headers);
    res.end(readFileSync(body));
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((ok) => server.close(ok)) };
}

// How the browser draws. A machine without a GPU has two software GLs: Chromium's SwiftShader
// (what --disable-gpu gives: the page is composited in software, so every WebGL frame is read back
// from the GL, about 20 ms a frame at a phone's 1170 x 2532, and the frame takes 50-100 ms) and
// Mesa's llvmpipe through ANGLE's EGL backend, which also composites on the GL, with no read-back
// (level 25 in 16.7 ms at that size). Chromium blocklists llvmpipe for WebGL, hence the blocklist
// flag. VARROW_CHROMIUM_GL=swiftshader goes back to the first.
export function glArgs(gl = process.env.VARROW_CHROMIUM_GL || 'llvmpipe') {
  if (gl === 'swiftshader') return ['--disable-gpu'];
  if (gl === 'llvmpipe') return ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'];
  throw new Error(`VARROW_CHROMIUM_GL=${gl}: known are llvmpipe and swiftshader`);
}

// A headless Chromium with a fresh profile (deleted by close()).
export async function launch(puppeteer, extraArgs = [], gl = undefined) {
  const profile = mkdtempSync(join(tmpdir(), 'varrow-chromium-'));
  const args = ['--headless', ...glArgs(gl), '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, ...extraArgs];
  // Chromium refuses to start its sandbox as root; anyone else keeps it.
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, pipe: true });
  return { browser, close: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); } };
}

// Opens a page that records every console line and request, at the given viewport.
export async function openPage(browser, viewport, log) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('console', (m) => log.lines.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => log.lines.push({ type: 'pageerror', text: String(e) }));
  page.on('request', (r) => log.requests.push(r.url()));
  return page;
}

// Waits until a console line matches re (or a page error), for at most ms of real time.
export async function waitForLine(log, re, ms, from = 0, pollMs = 50) {
  const end = Date.now() + ms;
  for (;;) {
    const hit = log.lines.slice(from).find((l) => re.test(l.text));
    if (hit) return hit.text;
    const err = log.lines.slice(from).find((l) => l.type === 'pageerror');
    if (err) throw new Error(`page error while waiting for ${re}: ${err.text}`);
    if (Date.now() > end) throw new Error(`no console line matching ${re} within ${ms} ms; last lines:\n` +
      log.lines.slice(-15).map((l) => `  [${l.type}] ${l.text}`).join('\n'));
    await new Promise((ok) => (pollMs ? setTimeout(ok, pollMs) : setImmediate(ok)));
  }
}
