// The web build's figures (not part of CI): the first download's size (gzip and brotli), the time
// from opening the page to its first drawn frame, the frame rate of the heaviest mission (level 32,
// the autopilot flying) at 1280x720 in headless Chromium beside the native window's in the same run
// (bench/web/native_level32.sh, when build/ has the window game), and the page's memory at the start
// and end of a long autoplay (default 10 minutes; KORVALEN_WEB_SOAK_MINUTES, 0 skips it).
//
//   tools/web --build-only && node bench/web/web_bench.mjs build-web/site [NATIVE_BUILD]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {execFileSync} from 'node:child_process';
import {launch} from '../../tools/ci/web/browser.mjs';
import {serveSite} from '../../tools/ci/web/site_server.mjs';

const site = process.argv[2] || 'build-web/site';
const nativeBuild = process.argv[3] || 'build';
const soakMinutes = Number(process.env.KORVALEN_WEB_SOAK_MINUTES ?? 10);

function stats(values) {
  const s = [...values].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  const mean = s.reduce((a, b) => a + b, 0) / s.length;
  return {p50: at(0.5), p99: at(0.99), max: s[s.length - 1], mean, count: s.length};
}
const fmt = (o) => Object.entries(o).map(([k, v]) => `${k} ${typeof v === 'number' ? v.toFixed(2) : v}`).join(', ');

// The first download: the page, the game's script, its wasm and its data (the fonts are inside it).
let gz = 0, br = 0;
for (const name of ['index.html', 'korvalen.js', 'korvalen.wasm', 'korvalen.data']) {
  const raw = fs.readFileSync(path.join(site, name));
  const g = zlib.gzipSync(raw, {level: 9}).length;
  const b = zlib.brotliCompressSync(raw, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}}).length;
  gz += g;
  br += b;
  console.log(`size: ${name} ${raw.length} bytes, gzip ${g}, brotli ${b}`);
}
console.log(`size: first download gzip ${gz} bytes (${(gz / 1e6).toFixed(2)} MB), brotli ${br} (${(br / 1e6).toFixed(2)} MB)`);

const {server, url} = await serveSite(site);
const browser = await launch();
try {
  // Page load to the first drawn frame, five fresh pages.
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    const ctx = await browser.newContext({viewport: {width: 1280, height: 720}});
    const page = await ctx.newPage();
    const t0 = Date.now();
    await page.goto(url + '?ads=off&sw=no');
    await page.waitForFunction(() => window.korvalenFirstFrameAt !== undefined, null, {timeout: 60000});
    loads.push(Date.now() - t0);
    await ctx.close();
  }
  console.log(`first frame after opening the page (ms): ${fmt(stats(loads))}`);

  // Level 32 at 1280x720: frame times from the page's own display frames over 20 s of the mission.
  const ctx = await browser.newContext({viewport: {width: 1280, height: 720}});
  const page = await ctx.newPage();
  // The adaptive resolution's changes, as the game logs them.
  const scales = [];
  page.on('console', (m) => {
    const r = /the 3D world is drawn at .*/.exec(m.text());
    if (r) scales.push(r[0]);
  });
  await page.goto(url + '?ads=off&sw=no&autoplay=32');
  await page.waitForFunction(() => window.korvalenFirstFrameAt !== undefined, null, {timeout: 60000});
  await page.waitForTimeout(5000);
  const frames = await page.evaluate(() => new Promise((done) => {
    const times = [];
    let last = performance.now();
    const end = last + 20000;
    const tick = (now) => {
      times.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(tick);
      else done(times);
    };
    requestAnimationFrame(tick);
  }));
  const f = stats(frames);
  const scale = scales.length ? scales[scales.length - 1] : 'the 3D world at full resolution';
  console.log(`level 32 at 1280x720 in headless Chromium, frame time (ms): ${fmt(f)}; ` +
              `${(1000 / f.mean).toFixed(1)} frames a second (${scale})`);
  await ctx.close();
  if (fs.existsSync(path.join(nativeBuild, 'src', 'app', 'korvalen'))) {
    const line = execFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), 'native_level32.sh'),
                              ['25', nativeBuild], {encoding: 'utf8'}).trim();
    console.log(`level 32 at 1280x720 in the native window (llvmpipe, Xvfb): ${line}`);
    const m = /\(([0-9.]+) a second\)/.exec(line);
    if (m) console.log(`level 32: the browser runs at ${((1000 / f.mean) / Number(m[1])).toFixed(2)} of the window's frame rate`);
  }

  if (soakMinutes > 0) {
    const soak = await browser.newContext({viewport: {width: 1280, height: 720}});
    const p = await soak.newPage();
    const cdp = await soak.newCDPSession(p);
    await cdp.send('Performance.enable');
    // Measured after a garbage collection, so that what is left is what the page holds.
    const memory = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      const m = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((x) => [x.name, x.value]));
      const wasm = await p.evaluate(() => (typeof HEAP8 !== 'undefined' ? HEAP8.length : Module.HEAP8 ? Module.HEAP8.length : 0));
      return {jsHeapMB: m.JSHeapUsedSize / 1e6, wasmMB: wasm / 1e6};
    };
    // The autopilot flies level 1 again and again in the one page (?repeat=1): each flight loads the
    // mission's scene anew.
    let flights = 1;
    p.on('console', (m) => {
      if (/autoplay: level 1 again/.test(m.text())) ++flights;
    });
    await p.goto(url + '?ads=off&sw=no&autoplay=1&repeat=1');
    await p.waitForFunction(() => window.korvalenFirstFrameAt !== undefined, null, {timeout: 60000});
    await p.waitForTimeout(10000);
    const start = await memory();
    await p.waitForTimeout(soakMinutes * 60000);
    const end = await memory();
    console.log(`memory over ${soakMinutes} min of autoplay (${flights} flights of level 1): start ${fmt(start)}; ` +
                `end ${fmt(end)}`);
    await soak.close();
  }
} finally {
  await browser.close();
  server.close();
}
