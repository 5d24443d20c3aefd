// The web page in real browsers, Debian's chromium and firefox-esr, driven by
// puppeteer-core (which downloads no browser; chromium through its DevTools
// protocol, firefox-esr through WebDriver BiDi): what the user sees, how the
// run ends, and that the page paces the program.
//
// PLASMA_BROWSER: chromium (the default) or firefox; PLASMA_WEB_DIR: the
// build's web/ folder, holding site/ and site-test/ (default
// build/web/web); PLASMA_CAPTURE: plasma-capture (default
// build/default/tools/capture/plasma-capture); PLASMA_WEB_SCREENSHOT: where
// to save chromium's screenshot of the page (none by default); PLASMA_CHROMIUM,
// PLASMA_FIREFOX: the browsers (default /usr/bin/chromium and
// /usr/bin/firefox-esr, Debian's).
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

import puppeteer from 'puppeteer-core';

import { cpuSeconds } from './browser_cpu.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = process.env.PLASMA_WEB_DIR || path.join(root, 'build/web/web');
// The site's launch settings, as page.js reads them from settings.js (made
// from the settings table as the site is built); the pace a run takes when
// the address gives none is among them.
const launchSettings = vm.runInNewContext(
  `${fs.readFileSync(path.join(webDir, 'site/settings.js'), 'utf8')}\nlaunchSettings`);
const defaultSpeed = launchSettings.controls.find((control) => control.name === 'speed').default;
const capture = process.env.PLASMA_CAPTURE ||
  path.join(root, 'build/default/tools/capture/plasma-capture');
const kWaitMs = 30000;
const browserName = process.env.PLASMA_BROWSER || 'chromium';
if (!['chromium', 'firefox'].includes(browserName)) throw new Error(`PLASMA_BROWSER: ${browserName}?`);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let server, base, profile, browser;
const servers = [];

// A server (web/serve.py unless told otherwise) over `folder`; its address,
// and its request log (one line a request) as it grows.
async function serve(folder, command = ['python3', path.join(root, 'web/serve.py'), folder, '0']) {
  const child = spawn(command[0], command.slice(1), { stdio: ['ignore', 'pipe', 'pipe'] });
  servers.push(child);
  child.log = '';
  child.stderr.on('data', (data) => { child.log += data; });
  if (command[1] === '-m') {
    const port = command[command.indexOf('--bind') - 1];
    await new Promise((resolve) => child.stdout.once('data', resolve));
    return { address: `http://127.0.0.1:${port}/`, child };
  }
  const address = await new Promise((resolve, reject) => {
    child.stdout.once('data', (line) => resolve(String(line).trim()));
    child.once('exit', (code) => reject(new Error(`${command.join(' ')} ended with ${code}: ${child.log}`)));
  });
  return { address, child };
}

// A browser on a profile of its own; `prefs` are firefox's own settings,
// `args` chromium's command line.
function launch(userDataDir, prefs = {}, args = []) {
  const viewport = { width: 1024, height: 1200 };
  if (browserName === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox', executablePath: process.env.PLASMA_FIREFOX || '/usr/bin/firefox-esr',
      headless: true, userDataDir, defaultViewport: viewport, extraPrefsFirefox: prefs,
    });
  }
  return puppeteer.launch({
    executablePath: process.env.PLASMA_CHROMIUM || '/usr/bin/chromium',
    headless: true, userDataDir, defaultViewport: viewport,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           ...args],
  });
}

before(async () => {
  ({ address: base, child: server } = await serve(webDir));
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'plasma-web-profile-'));
  browser = await launch(profile);
});

after(async () => {
  await browser?.close();
  for (const child of servers) child.kill();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

// A new tab of `on` that keeps its requests and the errors thrown on it.
async function newPage(on = browser) {
  const page = await on.newPage();
  page.requests = [];
  page.on('request', (request) => page.requests.push(request.url()));
  page.pageErrors = [];
  page.on('pageerror', (error) => page.pageErrors.push(error));
  return page;
}

async function open(query, site = 'site', at = base) {
  const page = await newPage();
  await page.goto(`${at}${site}/${query}`);
  return page;
}

const waitFor = (page, predicate, arg) => page.waitForFunction(predicate, { timeout: kWaitMs }, arg);
const textOf = (page, selector) => page.$eval(selector, (element) => element.textContent);

// A key or a chord ("Shift+Tab"), as the user presses it.
async function press(page, chord) {
  const keys = chord.split('+');
  for (const key of keys.slice(0, -1)) await page.keyboard.down(key);
  await page.keyboard.press(keys.at(-1));
  for (const key of keys.slice(0, -1).reverse()) await page.keyboard.up(key);
}

// Every test's page ends here: none may have thrown an error of its own.
// `browsersOwn` matches what a browser itself reports as an error of the page
// (firefox: a worker script it could not load), which the page cannot stop.
async function done(page, browsersOwn = null) {
  const errors = page.pageErrors.map(String).filter((error) => !browsersOwn?.test(error));
  await page.close();
  assert.deepEqual(errors, [], 'errors on the page');
}

// How the run ended: its status, the status line's words and plasma-demo's
// own line (empty when it gave none).
async function ended(page) {
  await page.waitForSelector('#status[data-state="ended"]', { timeout: kWaitMs });
  return page.evaluate(() => {
    const status = document.getElementById('status');
    return { status: Number(status.dataset.status), words: status.textContent,
             line: status.dataset.line };
  });
}

const statusState = (page) => page.evaluate(() => document.getElementById('status').dataset.state);

// The screen as the canvas holds it, with what the page drew it from.
function readScreen(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const { width, height } = canvas;
    const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    return { width, height, published: Number(canvas.dataset.published),
             rgba: Array.from(data) };
  });
}

const pixel = (screen, x, y) => {
  const at = 4 * (y * screen.width + x);
  return screen.rgba.slice(at, at + 4).join(',');
};

// Until the program's frames are on the screen: its window exists by then,
// so input reaches it.
async function plasmaShown(page) {
  await waitFor(page, () => {
    const canvas = document.getElementById('screen');
    if (Number(canvas.dataset.drawn || 0) < 2) return false;
    const row = canvas.getContext('2d').getImageData(0, canvas.height / 2, canvas.width, 1).data;
    return row.some((value, i) => i % 4 !== 3 && value !== 0);
  });
}

test('the plasma is shown below 24 black rows, above a black last row', async (t) => {
  const page = await open('');
  await plasmaShown(page);
  const screen = await readScreen(page);
  assert.equal(screen.width, 240);
  assert.equal(screen.height, 320);
  const black = '0,0,0,255';
  for (const y of [...Array(24).keys(), 319]) {
    for (let x = 0; x < 240; ++x) assert.equal(pixel(screen, x, y), black, `(${x}, ${y})`);
  }
  const colours = new Set();
  for (let y = 24; y < 319; ++y) {
    for (let x = 0; x < 240; ++x) colours.add(pixel(screen, x, y));
  }
  assert.ok(colours.size > 100, `${colours.size} colours in the plasma`);
  assert.deepEqual(page.requests.filter((url) => !url.startsWith(base) && !url.startsWith('data:')), [],
                   'nothing loaded from elsewhere');
  const firstFrame = await page.evaluate(() => document.getElementById('screen').dataset.firstFrameMs);
  t.diagnostic(`first frame ${firstFrame} ms after the page was opened`);
  if (process.env.PLASMA_WEB_SCREENSHOT && browserName === 'chromium') {
    await page.screenshot({ path: process.env.PLASMA_WEB_SCREENSHOT });
  }
  await done(page);
});

// plasma-capture's 5-6-5 frame widened as every host widens it.
function captured(frame, width, height) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'plasma-web-frame-')), 'f.rgb565');
  const run = spawnSync(capture, ['--size', `${width}x${height}`, '--frames', String(frame),
                                  '--out', out]);
  assert.equal(run.status, 0, `${capture}: ${run.stderr}`);
  const bytes = fs.readFileSync(out);
  fs.rmSync(path.dirname(out), { recursive: true });
  const rgba = [];
  for (let i = 0; i < bytes.length; i += 2) rgba.push(...rgbOf565(bytes.readUInt16LE(i)), 255);
  return rgba;
}

// A 5-6-5 pixel's red, green and blue widened to 8 bits as every host widens them.
function rgbOf565(p) {
  const widen = (value, bits) => (value << (8 - bits)) | (value >> (2 * bits - 8));
  return [widen(p >> 11, 5), widen((p >> 5) & 0x3f, 6), widen(p & 0x1f, 5)];
}

// The program draws below the handheld's 24-row title bar, at most 640x320 of
// the display, and leaves the row below that alone.
const plasmaArea = (width, height) => [Math.min(width, 640), Math.min(height, 320) - 25];

// The screen's pixels inside the plasma's box (each display pixel `scale`
// canvas pixels a side), and how many outside it are not black; read in the
// page, whose canvas may be far too large to copy out whole.
function readPlasma(page, box, scale) {
  return page.evaluate(([w, h, s]) => {
    const canvas = document.getElementById('screen');
    const published = Number(canvas.dataset.published);
    const context = canvas.getContext('2d');
    const inside = context.getImageData(0, 24 * s, w * s, h * s).data;
    const all = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let outside = 0;
    for (let y = 0; y < canvas.height; ++y) {
      const within = y >= 24 * s && y < (24 + h) * s;
      for (let x = within ? w * s : 0; x < canvas.width; ++x) {
        const at = 4 * (y * canvas.width + x);
        outside += all[at] !== 0 || all[at + 1] !== 0 || all[at + 2] !== 0 || all[at + 3] !== 255;
      }
    }
    return { width: canvas.width, height: canvas.height, published, outside,
             rgba: Array.from(inside) };
  }, [...box, scale]);
}

// On a DRAM-buffer device the screen is the last published frame: the one
// plasma-capture numbers one more than the count (the first is drawn before
// the first bracket). A VGA panel shows it with every pixel doubled; a
// display of any size shows the plasma at its top left.
for (const c of [
  { query: '?dram&speed=10', width: 240, height: 320, scale: 1 },
  { query: '?device=vga&dram&speed=10', width: 480, height: 640, scale: 2 },
  { query: '?display=2048x2048&dram&speed=10', width: 2048, height: 2048, scale: 1 },
]) {
  test(`${c.query}: the screen is plasma-capture's frame, each pixel ${c.scale}x${c.scale}`, async () => {
    const page = await open(c.query);
    await waitFor(page, () => Number(document.getElementById('screen').dataset.published) >= 3);
    const box = plasmaArea(c.width / c.scale, c.height / c.scale);
    let screen;
    do {
      screen = await readPlasma(page, box, c.scale);
    } while (screen.published < 0);
    await done(page);
    assert.equal(screen.width, c.width);
    assert.equal(screen.height, c.height);
    const frame = captured(screen.published + 1, ...box);
    const rowBytes = box[0] * c.scale * 4;
    let wrong = 0;
    for (let i = 0; i < screen.rgba.length; i += 4) {
      const x = Math.floor((i % rowBytes) / 4 / c.scale), y = Math.floor(i / rowBytes / c.scale);
      const from = 4 * (y * box[0] + x);
      for (let k = 0; k < 4; ++k) wrong += screen.rgba[i + k] !== frame[from + k] ? 1 : 0;
    }
    assert.equal(wrong, 0, `bytes unlike frame ${screen.published + 1}`);
    assert.equal(screen.outside, 0, 'pixels not black outside the plasma');
  });
}

// Every display the command line allows runs in the page: the heap grows
// with it. Each is drawn, and ends as it is told.
test('displays from 1 to 4096 a side run, and close with status 0', async (t) => {
  for (const size of ['1x1', '4096x1', '1x4096', '1700x1700', '4096x4096']) {
    const page = await open(`?display=${size}`);
    await waitFor(page, () => Number(document.getElementById('screen').dataset.drawn) >= 3);
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return `${canvas.width}x${canvas.height}`;
    });
    assert.equal(shown, size);
    assert.equal(await statusState(page), 'running', size);
    await page.click('#close');
    const end = await ended(page);
    t.diagnostic(`${size}: ${end.words}`);
    assert.deepEqual(end, { status: 0, words: 'ended: Close program', line: '' }, size);
    await done(page);
  }
});

// Where the screen is and how large, in CSS pixels, against its canvas and
// the window's pixel ratio.
const placement = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const box = canvas.getBoundingClientRect();
  return { width: canvas.width, height: canvas.height, ratio: devicePixelRatio,
           left: box.left + scrollX, top: box.top + scrollY, cssWidth: box.width,
           cssHeight: box.height, roomHeight: innerHeight - 160 };
});

// Screen pixels a device pixel takes across and down, and where the screen's
// corner falls, in screen pixels: each whole when the device pixels are.
function screenPixels(at) {
  return { across: at.cssWidth * at.ratio / at.width, down: at.cssHeight * at.ratio / at.height,
           left: at.left * at.ratio, top: at.top * at.ratio };
}

// Layout keeps places in 64ths of a CSS pixel and snaps them to screen
// pixels as it paints: within that, a place is whole.
const whole = (value) => Math.abs(value - Math.round(value)) < 1 / 32;

// At every pixel ratio each device pixel is the same whole number of screen
// pixels each way (at 1.25 a scale of whole CSS pixels gives 2 or 3), as
// large as the page's choice of CSS pixels allows; a smaller window fits the
// screen again, still in whole screen pixels.
test('each device pixel is a whole number of screen pixels at ratios 1 to 3, and after a resize', async (t) => {
  const page = await newPage();
  for (const ratio of [1, 1.25, 1.5, 2, 3]) {
    await page.setViewport({ width: 1024, height: 1200, deviceScaleFactor: ratio });
    await page.goto(`${base}site/?speed=10`);
    await plasmaShown(page);
    const large = await placement(page);
    assert.equal(large.ratio, ratio);
    const wide = screenPixels(large);
    t.diagnostic(`ratio ${ratio}: ${wide.across} screen pixels a device pixel`);
    for (const [name, value] of Object.entries(wide)) assert.ok(whole(value), `ratio ${ratio}: ${name} ${value}`);
    assert.equal(Math.round(wide.across), Math.round(wide.down), `ratio ${ratio}`);
    // The page's own choice is at most 3 CSS pixels a device pixel: the largest
    // whole number of screen pixels within that.
    assert.ok(wide.across / ratio <= 3 && wide.across + 1 > 3 * ratio, `ratio ${ratio}: ${wide.across}`);
    await page.setViewport({ width: 420, height: 520, deviceScaleFactor: ratio });
    await waitFor(page, (before) => document.getElementById('screen').getBoundingClientRect().width < before,
                  large.cssWidth);
    const small = await placement(page);
    const narrow = screenPixels(small);
    for (const [name, value] of Object.entries(narrow)) assert.ok(whole(value), `ratio ${ratio}, resized: ${name} ${value}`);
    assert.ok(small.cssHeight <= small.roomHeight, `ratio ${ratio}: ${small.cssHeight} high in ${small.roomHeight}`);
  }
  await done(page);
});

// What ended the run is said in plain words; after the end, Close is off,
// the cursor no longer a crosshair, and Restart says it runs it again.
for (const c of [
  { input: 'tap', give: async (page) => {
    const box = await (await page.$('#screen')).boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  } },
  { input: 'key', give: async (page) => {
    await page.focus('#screen');
    await press(page, 'KeyA');
  } },
  { input: 'Close program', give: (page) => page.click('#close') },
]) {
  test(`a ${c.input} ends the program with status 0, and the page says so`, async () => {
    const page = await open('');
    await plasmaShown(page);
    await c.give(page);
    assert.deepEqual(await ended(page), { status: 0, words: `ended: ${c.input}`, line: '' });
    const after = await page.evaluate(() => ({
      close: document.getElementById('close').disabled,
      restart: document.getElementById('restart').textContent,
      cursor: getComputedStyle(document.getElementById('screen')).cursor,
    }));
    assert.deepEqual(after, { close: true, restart: 'Run again', cursor: 'default' });
    await done(page);
  });
}

// The message box shows the program's caption (the platform's "Error" when it
// gives none) and text; the status says the program waits, then why it
// stopped.
for (const c of [
  { query: '?fail=open', text: /GXOpenDisplay failed/ },
  { query: '?fail=begin', text: /GXOpenDisplay failed/ },
]) {
  test(`${c.query}: the message box is a dialog in the page, and the run ends with 1 saying why`, async () => {
    const page = await open(c.query);
    await page.waitForSelector('#messagebox', { visible: true, timeout: kWaitMs });
    const caption = await textOf(page, '#messagebox-caption');
    const text = await textOf(page, '#messagebox-text');
    assert.notEqual(caption.trim(), '', 'a caption');
    assert.match(text, c.text);
    assert.equal(await statusState(page), 'waiting', 'the program waits for the answer');
    await page.click('#messagebox-buttons button[value="1"]');
    const end = await ended(page);
    assert.equal(end.status, 1);
    assert.equal(end.words, `stopped with an error: ${caption}: ${text}`);
    await done(page);
  });
}

// The query string is the command line: the one parser's one line, status 2.
for (const c of [
  { query: '?speed=fast', message: /^plasma-demo: --speed.*$/ },
  { query: '?nosuch', message: /^plasma-demo: .*--nosuch/ },
  { query: '?device=vga&display=480x640', message: /^plasma-demo: .*--device.*--display|--display.*--device/ },
  { query: '?screenshot=shot.png', message: /^plasma-demo: --screenshot: a page saves no files/ },
]) {
  test(`${c.query}: its message on the page, and status 2`, async () => {
    const page = await open(c.query);
    const end = await ended(page);
    assert.equal(end.status, 2);
    assert.match(end.line, c.message);
    assert.equal(end.line.trim().split('\n').length, 1, end.line);
    assert.equal(end.words, `stopped with an error: ${end.line.replace(/^plasma-demo: /, '')}`);
    await done(page);
  });
}

// What the command line asks to be printed is shown on the page.
for (const c of [
  { query: '?version', message: /^plasma-demo \d+\.\d+\.\d+/ },
  // Only what the page takes, and how a run ends there.
  { query: '?help', message: /--display WxH/, absent: /--headless|--window|--screenshot|SIGINT/ },
  { query: '?check&display=320x320', message: /^the options are sound/ },
]) {
  test(`${c.query}: what it prints is on the page, and status 0`, async () => {
    const page = await open(c.query);
    const end = await ended(page);
    assert.deepEqual({ status: end.status, words: end.words }, { status: 0, words: 'ended' });
    const message = await textOf(page, '#message');
    assert.match(message, c.message);
    if (c.absent) assert.doesNotMatch(message, c.absent);
    await done(page);
  });
}

// Keys reach the device only from the focused screen; those that are the
// browser's stay the browser's there too. The browser acts on a key only
// when the page did not take it (preventDefault): headless, it has no
// reload or full screen of its own, so that is what is checked.
test('the keyboard: Tab from load reaches the controls, the browser keeps its keys', async () => {
  const page = await open('');
  await plasmaShown(page);
  await press(page, 'Tab');
  assert.equal(await page.evaluate(() => document.activeElement.name), 'device');
  await press(page, 'KeyA');  // on a control: not the device's
  await page.evaluate(() => {
    window.taken = [];
    document.addEventListener('keydown', (event) => window.taken.push([event.key, event.defaultPrevented]));
  });
  await page.focus('#screen');
  for (const key of ['F5', 'F11', 'F12', 'Control+R', 'Alt+ArrowLeft']) await press(page, key);
  await press(page, 'Shift+Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'close', 'Shift+Tab leaves the screen');
  await press(page, 'Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'Tab comes back');
  const drawn = await page.evaluate(() => Number(document.getElementById('screen').dataset.drawn));
  await waitFor(page, (before) => Number(document.getElementById('screen').dataset.drawn) > before + 5,
                drawn);
  assert.equal(await statusState(page), 'running', 'no key so far reached the device');
  assert.deepEqual(await page.evaluate(() => window.taken.filter(([, prevented]) => prevented)), [],
                   'keys the page took from the browser');
  await press(page, 'KeyB');
  assert.deepEqual(await ended(page), { status: 0, words: 'ended: key', line: '' });
  await done(page);
});

test('the screen is named and shows a focus ring; the status is announced', async () => {
  const page = await open('');
  await plasmaShown(page);
  await page.focus('#close');
  await press(page, 'Tab');
  const seen = await page.evaluate(() => {
    const screen = document.getElementById('screen');
    const status = document.getElementById('status');
    const style = getComputedStyle(screen);
    return { focused: document.activeElement === screen, name: screen.getAttribute('aria-label'),
             ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
             live: status.getAttribute('aria-live'), role: status.getAttribute('role') };
  });
  assert.ok(seen.name && seen.name.length > 0, 'the screen has a name');
  assert.deepEqual({ ...seen, name: undefined },
                   { focused: true, name: undefined, ring: true, live: 'polite', role: 'status' });
  await done(page);
});

// The controls: what Restart keeps, what it says, and what it leaves out.
const controls = (page) => page.evaluate(() => {
  const form = document.getElementById('settings');
  const shown = (select) => select.selectedOptions[0].textContent;
  return { device: shown(form.device), speed: shown(form.speed), dram: form.dram.checked };
});

async function restart(page) {
  await Promise.all([page.waitForNavigation({ timeout: kWaitMs }), page.click('#restart')]);
  return new URL(page.url()).search;
}

// Restart runs what the address gave, whether the controls offer it or not.
for (const c of [
  { query: '?display=320x320', device: 'display 320x320', speed: /default/, size: '320x320' },
  { query: '?display=480x640&rotate=90&dram', device: /^display 480x640, turned 90/, speed: /default/ },
  { query: '?speed=7', device: /^pocketpc \(240×320\)/, speed: 'speed 7', size: '240x320' },
  { query: '?speed=1000&device=vga', device: /^vga \(480×640\)/, speed: 'speed 1000', size: '480x640' },
  { query: `?speed=${defaultSpeed}`, device: /^pocketpc/, speed: new RegExp(`^${defaultSpeed} .*default`),
    size: '240x320' },
]) {
  test(`${c.query}: the controls show it, and Restart runs it again`, async () => {
    const page = await open(c.query);
    await plasmaShown(page);
    const before = await page.evaluate(() => document.getElementById('screen').width + 'x' +
                                              document.getElementById('screen').height);
    const shown = await controls(page);
    assert.match(shown.device, c.device instanceof RegExp ? c.device : new RegExp(`^${c.device}$`));
    assert.match(shown.speed, c.speed instanceof RegExp ? c.speed : new RegExp(`^${c.speed}$`));
    assert.equal(shown.dram, c.query.includes('dram'));
    const search = await restart(page);
    const again = new URLSearchParams(c.query);
    if (again.get('speed') === defaultSpeed) again.delete('speed');  // the default goes without saying
    assert.deepEqual(Object.fromEntries(new URLSearchParams(search)), Object.fromEntries(again));
    await plasmaShown(page);
    assert.equal(await statusState(page), 'running');
    const after = await page.evaluate(() => document.getElementById('screen').width + 'x' +
                                             document.getElementById('screen').height);
    assert.equal(after, before);
    if (c.size) assert.equal(after, c.size);
    await done(page);
  });
}

// A refused option is shown, cleared from the controls and left out of Run
// again; the rest of the address stays.
for (const c of [
  { query: '?device=nope&dram', refused: '--device', device: /^pocketpc \(/, next: '?dram' },
  { query: '?speed=0&device=vga', refused: '--speed', device: /^vga/, next: '?device=vga' },
  { query: '?display=0x5&speed=30', refused: '--display', device: /^pocketpc \(/, next: '?speed=30' },
]) {
  test(`${c.query}: the refused ${c.refused} is shown, cleared, and left out of Run again`, async () => {
    const page = await open(c.query);
    const end = await ended(page);
    assert.equal(end.status, 2);
    assert.match(end.words, new RegExp(`^stopped with an error: .*${c.refused}`));
    assert.match((await controls(page)).device, c.device);
    assert.match(await textOf(page, '#pending'), new RegExp(`leaves out ${c.refused}`));
    assert.equal(await textOf(page, '#restart'), 'Run again');
    assert.deepEqual(Object.fromEntries(new URLSearchParams(await restart(page))),
                     Object.fromEntries(new URLSearchParams(c.next)));
    await plasmaShown(page);
    await done(page);
  });
}

test('the controls: each device with its size, one speed list, and a change says Restart applies it', async () => {
  const page = await open('');
  await plasmaShown(page);
  const lists = await page.evaluate(() => {
    const form = document.getElementById('settings');
    return { devices: Array.from(form.device.options, (o) => [o.value, o.textContent]),
             speeds: Array.from(form.speed.options, (o) => o.textContent) };
  });
  // The pace each entry offers as its label reads ("60", "60 (default)" and
  // "default (60)" all offer 60): none offered twice.
  const paces = lists.speeds.map((label) => label.match(/\d+|\bmax\b/)?.[0] ?? assert.fail(`"${label}" names no pace`));
  assert.equal(new Set(paces).size, paces.length, `one of each: ${lists.speeds}`);
  assert.equal(await textOf(page, '#pending'), '');
  await page.select('select[name="device"]', 'vga');
  assert.equal(await textOf(page, '#pending'), 'Restart applies the change');
  assert.equal(await statusState(page), 'running', 'nothing changed before Restart');
  assert.equal(await restart(page), '?device=vga');
  await done(page);
  // Each device's size is the screen it shows.
  for (const [value, label] of lists.devices) {
    const size = label.match(/\((\d+)×(\d+)\b/);
    assert.ok(size, `${label}: no size`);
    const shown = await open(value ? `?device=${value}` : '');  // '': the default
    await plasmaShown(shown);
    assert.deepEqual(await shown.$eval('#screen', (screen) => [screen.width, screen.height]),
                     [Number(size[1]), Number(size[2])], label);
    await done(shown);
  }
});

// On a phone every control is at least 24 CSS pixels each way, and no label
// breaks between its words.
test('on a phone viewport the controls are large enough to touch', async () => {
  const page = await newPage();
  await page.setViewport({ width: 360, height: 740, isMobile: browserName === 'chromium', hasTouch: true });
  await page.goto(`${base}site/`);
  await plasmaShown(page);
  const small = await page.evaluate(() => {
    const found = [];
    for (const control of document.querySelectorAll('#settings select, #settings button, #settings input')) {
      const box = control.getBoundingClientRect();
      if (box.width < 24 || box.height < 24) found.push(`${control.name || control.id} ${box.width}x${box.height}`);
    }
    for (const label of document.querySelectorAll('#settings label')) {
      const lines = label.getClientRects().length;
      if (lines !== 1) found.push(`"${label.textContent.trim()}" on ${lines} lines`);
    }
    return found;
  });
  assert.deepEqual(small, []);
  await done(page);
});

// Chromium is told through its DevTools protocol; firefox, which WebDriver
// BiDi cannot tell, through its own setting in a browser of its own.
test('with reduced motion the page opens paused, and Play starts the program', async () => {
  let own = null, ownProfile = null;
  if (browserName === 'firefox') {
    ownProfile = fs.mkdtempSync(path.join(os.tmpdir(), 'plasma-web-profile-'));
    own = await launch(ownProfile, { 'ui.prefersReducedMotion': 1 });
  }
  try {
    const page = await newPage(own || browser);
    if (!own) await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await page.goto(`${base}site/`);
    await page.waitForSelector('#play', { visible: true, timeout: kWaitMs });
    assert.equal(await statusState(page), 'paused');
    await sleep(300);
    assert.ok(!page.requests.some((url) => url.endsWith('/plasma.js')), 'the program is not loaded before Play');
    await page.click('#play');
    await plasmaShown(page);
    assert.equal(await page.$eval('#play', (play) => play.hidden), true);
    await done(page);
  } finally {
    await own?.close();
    if (ownProfile) fs.rmSync(ownProfile, { recursive: true, force: true });
  }
});

// A display there is no memory for (the test site's heap stops at 128 MB)
// and a site missing or with a broken file: one line naming what failed,
// status 1, and no toolkit text.
test('no memory for the display, or a file of the site missing or broken: one line, status 1', async (t) => {
  const sites = fs.mkdtempSync(path.join(os.tmpdir(), 'plasma-web-sites-'));
  const copy = (name, change) => {
    fs.cpSync(path.join(webDir, 'site'), path.join(sites, name), { recursive: true });
    change(path.join(sites, name));
  };
  copy('no-wasm', (dir) => fs.rmSync(path.join(dir, 'plasma.wasm')));
  copy('no-worker', (dir) => fs.rmSync(path.join(dir, 'plasma.worker.js')));
  copy('no-js', (dir) => fs.rmSync(path.join(dir, 'plasma.js')));
  copy('bad-wasm', (dir) => fs.writeFileSync(path.join(dir, 'plasma.wasm'), 'not a module'));
  const { address } = await serve(sites);
  try {
    for (const c of [
      { site: 'site-test', query: '?display=4096x4096', at: base, line: /^plasma-demo: not enough memory/ },
      { site: 'no-wasm', at: address, line: /^plasma-demo: the site's plasma\.wasm could not be loaded \(404\)$/ },
      { site: 'no-worker', at: address, line: /^plasma-demo: the site's plasma\.worker\.js could not be loaded \(404\)$/,
        browsersOwn: /^Error: Loading Worker from .*\/no-worker\/plasma\.worker\.js.* was blocked/ },
      { site: 'no-js', at: address, line: /^plasma-demo: the site's plasma\.js could not be loaded \(404\)$/ },
      { site: 'bad-wasm', at: address, line: /^plasma-demo: the site's plasma\.wasm is broken: / },
    ]) {
      const page = await open(c.query || '', c.site, c.at);
      const end = await ended(page);
      t.diagnostic(`${c.site}${c.query || ''}: ${end.words}`);
      assert.equal(end.status, 1, c.site);
      assert.match(end.line, c.line);
      assert.equal(end.line.split('\n').length, 1);
      assert.doesNotMatch(await page.$eval('body', (body) => body.innerText), /worker sent an error|Aborted\(|ASSERTIONS/);
      await done(page, c.browsersOwn);
    }
  } finally {
    fs.rmSync(sites, { recursive: true, force: true });
  }
});

// A port nothing listens on now, for a server that cannot pick its own.
async function freePort() {
  const probe = net.createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// A plain static server, which sends neither of the headers the page needs.
const plainServer = async () => {
  const port = await freePort();
  return serve(webDir, ['python3', '-m', 'http.server', String(port), '--bind', '127.0.0.1',
                        '--directory', webDir]);
};

// The site's service worker adds the two headers, and the page runs after
// one reload.
test('from python3 -m http.server the page runs under its own service worker', async () => {
  const { address, child } = await plainServer();
  const page = await open('?speed=30', 'site', address);
  await plasmaShown(page);
  assert.equal(await page.evaluate(() => self.crossOriginIsolated), true);
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
  assert.match(child.log, /GET \/site\/isolation-worker\.js/);
  await page.click('#close');
  assert.equal((await ended(page)).status, 0);
  await done(page);
  // The service worker stays for the next visit, which needs no reload.
  const again = await open('', 'site', address);
  await plasmaShown(again);
  assert.equal(await again.evaluate(() => performance.getEntriesByType('navigation')[0].type), 'navigate');
  await done(again);
});

// Where a plain static server leaves the page without shared memory and its
// service worker cannot help, the page says why in one line and runs nothing.
async function refusedToRun(page, child, why) {
  const end = await ended(page);
  assert.equal(end.status, 1);
  assert.match(end.words, /^cannot run: the page needs shared memory, /);
  assert.ok(end.words.endsWith(`; ${why}`), end.words);
  assert.equal(await textOf(page, '#restart'), 'Run again');
  assert.doesNotMatch(child.log, /plasma\.(js|wasm)|isolation-worker/, 'the program was loaded');
  await done(page);
}

// Plain http from a name other than localhost is no secure context, where
// browsers allow no service worker.
test('not isolated, over plain http from another name than localhost: one line saying why, status 1', async () => {
  const ownProfile = fs.mkdtempSync(path.join(os.tmpdir(), 'plasma-web-profile-'));
  const own = await launch(ownProfile, { 'network.dns.localDomains': 'plasma.test' },
                           ['--host-resolver-rules=MAP plasma.test 127.0.0.1']);
  try {
    const { address, child } = await plainServer();
    const page = await newPage(own);
    await page.goto(address.replace('127.0.0.1', 'plasma.test') + 'site/');
    assert.equal(await page.evaluate(() => self.isSecureContext), false);
    await refusedToRun(page, child, 'a service worker needs https or localhost');
  } finally {
    await own.close();
    fs.rmSync(ownProfile, { recursive: true, force: true });
  }
});

for (const c of [
  { name: 'the browser gives it no service worker', preload: () => { delete Navigator.prototype.serviceWorker; },
    why: 'this browser gives the page no service worker' },
  { name: 'its service worker did not help', preload: () => sessionStorage.setItem('plasma-isolation-tried', '1'),
    why: 'its service worker did not help' },
]) {
  test(`not isolated and ${c.name}: one line saying why, status 1, nothing run`, async () => {
    const { address, child } = await plainServer();
    const page = await newPage();
    await page.evaluateOnNewDocument(c.preload);
    await page.goto(`${address}site/`);
    await refusedToRun(page, child, c.why);
  });
}

// The server's log lines since `mark`: [path, status, bytes] a request
// (bytes NaN where the log gives none).
function served(child, mark) {
  return child.log.slice(mark).split('\n').flatMap((line) => {
    const hit = line.match(/"GET (\S+) HTTP\/[\d.]+" (\d+) (\d+|-)/);
    return hit ? [[hit[1].split('?')[0], Number(hit[2]), Number(hit[3])]] : [];
  });
}

// The workers share the page's download: with an empty cache each file comes
// once, its size in the log. The next load asks after each of them again,
// the page's own address too, and is sent none.
test('a load fetches each file once, and a second load fetches none again', async (t) => {
  const fresh = fs.mkdtempSync(path.join(os.tmpdir(), 'plasma-web-profile-'));
  const own = await launch(fresh);
  const asked = {};
  try {
    for (const load of ['first', 'second']) {
      const page = await newPage(own);
      const mark = server.log.length;
      await page.goto(`${base}site/?speed=30`);
      await plasmaShown(page);
      const requests = served(server, mark);
      const bytes = requests.reduce((sum, [, , size]) => sum + size, 0);
      t.diagnostic(`${load} load: ${requests.length} requests, ${bytes} bytes: ` +
                   requests.map(([file, status]) => `${path.basename(file)} ${status}`).join(', '));
      assert.deepEqual(requests.filter(([, , size]) => !Number.isInteger(size)), [], 'sizes not in the log');
      const full = requests.filter(([, status]) => status === 200).map(([file]) => file);
      assert.deepEqual(full, [...new Set(full)], 'a file sent whole twice in one load');
      asked[load] = [...new Set(requests.map(([file]) => file))].sort();
      if (load === 'second') {
        assert.deepEqual(requests.filter(([, status]) => status !== 304), [], 'files not answered "not modified"');
        assert.deepEqual(asked.second, asked.first, 'files the second load did not ask after');
        assert.ok(asked.second.includes('/site/'), 'the page itself');
      }
      await done(page);
    }
  } finally {
    await own.close();
    fs.rmSync(fresh, { recursive: true, force: true });
  }
});

async function measure(page, ms) {
  const read = () => page.evaluate(() => ({
    published: Number(document.getElementById('screen').dataset.published),
    drawn: Number(document.getElementById('screen').dataset.drawn),
    refreshes: plasmaStats().refreshes,
    now: performance.now(),
  }));
  let first;
  do {
    first = await read();
  } while (first.published < 0);
  const cpuBefore = cpuSeconds(browser.process().pid);
  await sleep(ms);
  let last;
  do {
    last = await read();
  } while (last.published < 0);
  const cpuAfter = cpuSeconds(browser.process().pid);
  const seconds = (last.now - first.now) / 1000;
  return {
    frames: (last.published - first.published) / seconds,
    drawn: (last.drawn - first.drawn) / seconds,
    refresh: (last.refreshes - first.refreshes) / seconds,
    renderer: (cpuAfter.renderer - cpuBefore.renderer) / seconds,
    tab: (cpuAfter.renderer + cpuAfter.gpu - cpuBefore.renderer - cpuBefore.gpu) / seconds,
    browser: (cpuAfter.all - cpuBefore.all) / seconds,
  };
}

const describe = (m) => `${m.frames.toFixed(1)} frames/s, ${m.drawn.toFixed(1)} draws/s, ` +
  `${m.refresh.toFixed(1)} refreshes/s, ` +
  `tab ${(100 * m.tab).toFixed(1)}% of a core (renderer ${(100 * m.renderer).toFixed(1)}%), ` +
  `browser ${(100 * m.browser).toFixed(0)}%`;

// The device holds the program to its pace: never faster, and the tab does
// not take a core for it; the page draws only the frames the program drew,
// so below the refresh rate it draws less than at each refresh. Unpaced, the
// same page takes a core for its render thread alone.
test('the paced rate holds, the page draws only new frames, and the tab does not burn a core', async (t) => {
  for (const speed of ['10', '30', '']) {
    const page = await open(`?dram${speed ? `&speed=${speed}` : ''}`);
    await plasmaShown(page);
    const paced = await measure(page, 3000);
    const counts = await page.evaluate(() => plasmaStats());
    await page.click('#close');
    await ended(page);
    const line = await textOf(page, '#stats');
    await done(page);
    const fps = Number(speed || defaultSpeed);
    t.diagnostic(`speed ${fps}: ${describe(paced)}; ${counts.refreshes} refreshes, ` +
                 `${counts.shown} shown, ${counts.repeats} repeats, ${counts.drops} drops ` +
                 `in ${counts.seconds.toFixed(2)} s`);
    assert.ok(paced.frames <= fps * 1.1, `${paced.frames} frames/s at ${fps}`);
    assert.ok(paced.frames >= fps / 4, `${paced.frames} frames/s at ${fps}`);
    assert.ok(paced.drawn <= paced.frames * 1.1 + 1, `${paced.drawn} draws/s for ${paced.frames} frames/s`);
    if (fps === 10) assert.ok(paced.refresh > 2 * paced.drawn, `${paced.refresh} refreshes/s for ${paced.drawn} draws/s`);
    // Each frame the program drew shown once: no more frames shown than its
    // pace allows, and below the refresh rate none dropped.
    assert.ok(counts.seconds > 1, `${counts.seconds} s drawn`);
    assert.ok(counts.shown <= fps * counts.seconds * 1.1 + 2, `${counts.shown} shown at ${fps}`);
    assert.ok(counts.shown >= fps * counts.seconds / 4, `${counts.shown} shown at ${fps}`);
    if (fps < 60) assert.ok(counts.drops <= counts.shown / 10 + 2, `${counts.drops} drops at ${fps}`);
    // The line the page shows at the end counts on from these.
    const [, refreshes, shown, drops] = line.match(
      /^plasma-demo: [\d.]+ s drawn, (\d+) refreshes \([\d.]+\/s\), (\d+) frames shown \([\d.]+\/s\), \d+ repeats \([\d.]+\/s\), (\d+) drops \([\d.]+\/s\)$/) ?? assert.fail(line);
    assert.ok(Number(refreshes) >= counts.refreshes && Number(shown) >= counts.shown, line);
    assert.ok(Number(drops) >= counts.drops, line);
    assert.ok(paced.renderer < 0.5, `the tab took ${paced.renderer} of a core`);
  }
  const page = await open('?dram&speed=max');
  await plasmaShown(page);
  const unpaced = await measure(page, 3000);
  await done(page);
  t.diagnostic(`speed max: ${describe(unpaced)}`);
  assert.ok(unpaced.frames > Number(defaultSpeed), `${unpaced.frames} frames/s unpaced, ${defaultSpeed} by default`);
  assert.ok(unpaced.renderer > 0, 'the tab\'s processes were not found');
});

// FNV-1a over the red, green and blue of each pixel, rows top to bottom.
function fingerprint(rgba) {
  let hash = 0x811c9dc5;
  for (let i = 0; i < rgba.length; i += 4) {
    for (let k = 0; k < 3; ++k) hash = Math.imul(hash ^ rgba[i + k], 16777619);
  }
  return hash >>> 0;
}

// The screen at each refresh: the canvas read once each animation frame's
// callbacks (the page's drawing among them) have run, one display pixel from
// each block of canvas pixels, as a fingerprint; with the animation frame's
// time and the refresh period the page measured.
function screenAtEachRefresh(page, ms) {
  return page.evaluate((ms, fingerprintSource) => new Promise((resolve) => {
    const fingerprint = new Function(`return ${fingerprintSource}`)();
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d', { willReadFrequently: true });
    const looks = [];
    const look = (at) => {
      const scale = canvas.width / 240;
      const all = context.getImageData(0, 0, canvas.width, canvas.height).data;
      const screen = new Uint8ClampedArray(240 * 320 * 4);
      for (let y = 0; y < 320; ++y) {
        for (let x = 0; x < 240; ++x) {
          const from = 4 * (y * scale * canvas.width + x * scale);
          screen.set(all.subarray(from, from + 4), 4 * (y * 240 + x));
        }
      }
      looks.push({ at, scale, fingerprint: fingerprint(screen), drawn: Module._plasma_frames_drawn(),
                   period: Number(canvas.dataset.refreshMs) });
    };
    const end = performance.now() + ms;
    const refresh = (now) => {
      setTimeout(look, 0, now);
      if (now < end) requestAnimationFrame(refresh);
      else setTimeout(() => resolve(looks), 100);
    };
    requestAnimationFrame(refresh);
  }), ms, fingerprint.toString());
}

// plasma-capture's frames `first` to `last` as the 240x320 screen shows them
// (24 black rows above, one below), by fingerprint.
function framesByFingerprint(first, last) {
  const [width, height] = plasmaArea(240, 320);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'plasma-web-frames-'));
  const run = spawnSync(capture, ['--size', `${width}x${height}`, '--frames', `${first}-${last}`,
                                  '--out', path.join(folder, 'f%d.rgb565')]);
  assert.equal(run.status, 0, `${capture}: ${run.stderr}`);
  const frames = new Map();
  for (let frame = first; frame <= last; ++frame) {
    const bytes = fs.readFileSync(path.join(folder, `f${frame}.rgb565`));
    const screen = new Uint8ClampedArray(240 * 320 * 4);
    for (let i = 3; i < screen.length; i += 4) screen[i] = 255;
    for (let i = 0; i < bytes.length; i += 2) screen.set(rgbOf565(bytes.readUInt16LE(i)), 4 * (24 * 240 + i / 2));
    frames.set(fingerprint(screen), frame);
  }
  fs.rmSync(folder, { recursive: true });
  return frames;
}

// At the default pace the page shows each frame the program draws once, in
// turn: read at each refresh, the screen is a whole frame drawn again, one
// on from the refresh before, or as many as the refreshes the browser let
// pass. (Under load the program's frame, or the look, can come late: a few in
// a hundred may show a frame twice and as many skip one; none is out of turn
// or torn.)
test('at the default pace each refresh shows the next frame, whole', async (t) => {
  const page = await open('');
  await plasmaShown(page);
  await sleep(1500);  // past the start, and the refresh period measured
  const looks = await screenAtEachRefresh(page, 2000);
  const following = await page.$eval('#screen', (canvas) => canvas.dataset.following);
  await done(page);
  assert.ok(looks.length >= 60, `${looks.length} refreshes in 2 s`);
  assert.ok(looks.every((look) => look.scale >= 1 && Number.isInteger(look.scale)),
            `canvas scales ${[...new Set(looks.map((look) => look.scale))]}`);
  assert.ok(looks.every((look) => look.period > 0), 'the page had not measured the refresh period');
  const drawn = looks.map((look) => look.drawn);
  const frames = framesByFingerprint(Math.max(1, Math.min(...drawn) - 3), Math.max(...drawn) + 3);
  let repeats = 0, skipped = 0, passed = 0;
  const shown = looks.map((look, i) => {
    const frame = frames.get(look.fingerprint);
    assert.ok(frame !== undefined, `refresh ${i} (${look.drawn} frames drawn) shows no frame the program drew`);
    return frame;
  });
  for (let i = 1; i < shown.length; ++i) {
    assert.ok(shown[i] >= shown[i - 1], `refresh ${i} shows frame ${shown[i]} after ${shown[i - 1]}`);
    const refreshes = Math.max(1, Math.round((looks[i].at - looks[i - 1].at) / looks[i].period));
    const advance = shown[i] - shown[i - 1];
    passed += refreshes - 1;
    repeats += Math.max(0, refreshes - advance);
    skipped += Math.max(0, advance - refreshes);
  }
  t.diagnostic(`${looks.length} refreshes showed frames ${shown[0]} to ${shown.at(-1)}: ` +
               `${repeats} repeated, ${skipped} skipped, ${passed} refreshes with no animation frame; ` +
               `device following the refresh: ${following}`);
  assert.ok(10 * repeats <= looks.length, `${repeats} repeats in ${looks.length} refreshes`);
  assert.ok(10 * skipped <= looks.length, `${skipped} frames skipped in ${looks.length} refreshes`);
});

test('a write past display memory is caught at the next scan-out, ending with 1', async () => {
  const page = await open('', 'site-test');
  await plasmaShown(page);
  assert.equal(await page.evaluate(() => Module._plasma_test_stray_write()), 1);
  const end = await ended(page);
  assert.equal(end.status, 1);
  assert.match(end.line, /display memory overrun: a write 1 bytes past its end/);
  await done(page);
});

test('the site itself has no test hook', async () => {
  const page = await open('');
  await plasmaShown(page);
  assert.equal(await page.evaluate(() => typeof Module._plasma_test_stray_write), 'undefined');
  await done(page);
});
