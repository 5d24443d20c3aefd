// What the page's tab costs in headless chromium (renderer and GPU process,
// % of one core), for each way the page can put its frames on the canvas and
// each pace: node tests/web/measure-page.mjs [--seconds S] [--rounds N]
// [--presenters a,b] [--speeds 60,10] [--sites name=DIR,...]. The rounds take
// the cases in turn, so that a machine's changing load falls on all of them;
// the median is given. --sites compares builds of the page (an older one is
// measured with its own way of drawing); by default the one in
// PLASMA_WEB_DIR, PLASMA_CHROMIUM as for page.test.mjs. The presenter `bare`
// is no plasma at all: a page of a few lines that puts a new 240x320 picture
// on a canvas the same size at each animation frame, what the browser itself
// costs for as many frames.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { cpuSeconds } from './browser_cpu.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = process.env.PLASMA_WEB_DIR || path.join(root, 'build/web/web');
const { values: options } = parseArgs({
  options: {
    seconds: { type: 'string', default: '5' },
    rounds: { type: 'string', default: '3' },
    presenters: { type: 'string', default: 'putImageData,imageBitmap,webgl' },
    speeds: { type: 'string', default: '60,10' },
    sites: { type: 'string', default: `now=${webDir}` },
  },
});
const seconds = Number(options.seconds), rounds = Number(options.rounds);
if (!(seconds > 0) || !(rounds >= 1)) {
  console.error('measure-page.mjs: --seconds and --rounds take positive numbers');
  process.exit(2);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const servers = [];
const sites = [];
for (const site of options.sites.split(',')) {
  const [name, dir] = site.split('=');
  const server = spawn('python3', [path.join(root, 'web/serve.py'), dir, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  servers.push(server);
  const base = await new Promise((resolve) => server.stdout.once('data', (line) => resolve(String(line).trim())));
  sites.push({ name, base });
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'plasma-measure-'));
const browser = await puppeteer.launch({
  executablePath: process.env.PLASMA_CHROMIUM || '/usr/bin/chromium',
  headless: true, userDataDir: profile, defaultViewport: { width: 1024, height: 1200 },
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

// What the page counted; an older page counted only its draws.
const countsOf = (page) => page.evaluate(() => (self.plasmaStats ? plasmaStats()
  : { shown: Number(document.getElementById('screen').dataset.drawn), refreshes: 0, seconds: performance.now() / 1000 }));

// Each animation frame a new picture, shown 3x as the page shows its screen.
const kBare = `<!doctype html><body style="margin:0"><canvas id="screen" width="240" height="320"
  style="width:720px;height:960px;image-rendering:pixelated"></canvas><script>
  const canvas = document.getElementById('screen'), context = canvas.getContext('2d');
  const picture = context.createImageData(240, 320), pixels = new Uint32Array(picture.data.buffer);
  let shown = 0, refreshes = 0;
  self.plasmaStats = () => ({ shown, refreshes, seconds: performance.now() / 1000 });
  const show = () => {
    ++refreshes;
    ++shown;
    for (let i = 0; i < pixels.length; ++i) pixels[i] = 0xff000000 | Math.imul(i + shown, 2654435761) >>> 8;
    context.putImageData(picture, 0, 0);
    canvas.dataset.drawn = String(shown);
    requestAnimationFrame(show);
  };
  requestAnimationFrame(show);
</script>`;

async function measure(base, presenter, speed) {
  const page = await browser.newPage();
  if (presenter === 'bare') {
    await page.setContent(kBare);
    return measureOpen(page, 'a bare canvas');
  }
  await page.evaluateOnNewDocument((name) => { self.plasmaPresenter = name; }, presenter);
  await page.goto(`${base}site/?speed=${speed}`);
  return measureOpen(page);
}

// The open page's cost over `seconds`, once it has drawn and is past its start.
async function measureOpen(page, shown = null) {
  await page.waitForFunction(() => Number(document.getElementById('screen').dataset.drawn) > 2,
                             { timeout: 30000 });
  await sleep(1500);
  shown ??= await page.$eval('#screen', (canvas) => canvas.dataset.presenter || 'putImageData');
  const before = cpuSeconds(browser.process().pid);
  const startCounts = await countsOf(page);
  await sleep(seconds * 1000);
  const after = cpuSeconds(browser.process().pid);
  const counts = await countsOf(page);
  await page.close();
  const span = counts.seconds - startCounts.seconds;
  return {
    shown,
    renderer: (after.renderer - before.renderer) / seconds,
    gpu: (after.gpu - before.gpu) / seconds,
    drawn: (counts.shown - startCounts.shown) / span,
    refreshes: (counts.refreshes - startCounts.refreshes) / span,
  };
}

const results = new Map();
try {
  for (let round = 0; round < rounds; ++round) {
    for (const [nth, speed] of options.speeds.split(',').entries()) {
      for (const { name, base } of sites) {
        for (const presenter of options.presenters.split(',')) {
          // The bare page has no pace: once a round.
          if (presenter === 'bare' && (nth > 0 || name !== sites[0].name)) continue;
          const key = presenter === 'bare' ? 'bare canvas, a new picture each refresh'
            : `${sites.length > 1 ? `${name}: ` : ''}${presenter} speed ${speed}`;
          const result = await measure(base, presenter, speed);
          if (!results.has(key)) results.set(key, []);
          results.get(key).push(result);
        }
      }
    }
  }
} finally {
  await browser.close();
  for (const server of servers) server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percent = (value) => (100 * value).toFixed(1);
console.log(`| case | drawn as | tab (% of a core) | renderer | GPU process | frames shown/s | refreshes/s |`);
console.log('|---|---|---|---|---|---|---|');
for (const [key, list] of results) {
  const tab = median(list.map((r) => r.renderer + r.gpu));
  console.log(`| ${key} | ${list[0].shown} | ${percent(tab)} | ${percent(median(list.map((r) => r.renderer)))} | ` +
              `${percent(median(list.map((r) => r.gpu)))} | ${median(list.map((r) => r.drawn)).toFixed(1)} | ` +
              `${median(list.map((r) => r.refreshes)).toFixed(1)} |`);
}
