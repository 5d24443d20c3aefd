// web/serve.py as its user meets it: its command line, and what it sends.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const serveScript = path.join(root, 'web/serve.py');
const site = fs.mkdtempSync(path.join(os.tmpdir(), 'plasma-serve-'));
let server, base, busy, log = '';

before(async () => {
  fs.writeFileSync(path.join(site, 'page.js'), 'const text = "plasma";\n'.repeat(200));
  fs.writeFileSync(path.join(site, 'module.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html><p>top</p>\n'.repeat(100));
  fs.mkdirSync(path.join(site, 'site'));
  fs.writeFileSync(path.join(site, 'site/index.html'), '<!doctype html><p>plasma</p>\n'.repeat(100));
  server = spawn('python3', [serveScript, site, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  server.stderr.on('data', (data) => { log += data; });
  base = await new Promise((resolve) => server.stdout.once('data', (line) => resolve(String(line).trim())));
  busy = net.createServer();
  await new Promise((resolve) => busy.listen(0, '127.0.0.1', resolve));
});

after(() => {
  server?.kill();
  busy?.close();
  fs.rmSync(site, { recursive: true, force: true });
});

// What a user gets wrong is said in one line, with the status: 2 for the
// command line, 1 for a port that cannot be had.
test('a bad command line, a missing folder or a port in use: one line and its status', () => {
  for (const c of [
    { args: [], status: 2, line: /^serve\.py: the following arguments are required: folder$/ },
    { args: [path.join(site, 'nope')], status: 2, line: /^serve\.py: no folder .*nope$/ },
    { args: [site, '65536'], status: 2, line: /^serve\.py: .*not a port, 0 to 65535: 65536$/ },
    { args: [site, 'http'], status: 2, line: /^serve\.py: .*not a port, 0 to 65535: http$/ },
    { args: [site, '1', '2'], status: 2, line: /^serve\.py: unrecognized arguments: 2$/ },
    { args: [site, String(busy.address().port)], status: 1,
      line: new RegExp(`^serve\\.py: cannot serve on port ${busy.address().port}: Address already in use$`) },
  ]) {
    const run = spawnSync('python3', [serveScript, ...c.args], { encoding: 'utf8', timeout: 10000 });
    assert.equal(run.status, c.status, `${c.args}: ${run.stderr}`);
    assert.equal(run.stdout, '');
    assert.match(run.stderr, /\n$/);
    assert.match(run.stderr.trimEnd(), c.line);
    assert.equal(run.stderr.trimEnd().split('\n').length, 1, run.stderr);
  }
});

test('--help says how it is called and serves nothing', () => {
  for (const flag of ['--help', '-h']) {
    const run = spawnSync('python3', [serveScript, flag], { encoding: 'utf8', timeout: 10000 });
    assert.equal(run.status, 0);
    assert.match(run.stdout, /^usage: serve\.py \[-h\] folder \[port\]/);
    assert.match(run.stdout, /gzip/);
    assert.equal(run.stderr, '');
  }
});

const get = (name, headers = {}, redirect = 'follow') => fetch(`${base}${name}`, { headers, redirect });
const bytesOf = async (response) => Buffer.from(await response.arrayBuffer());

// The bytes the log gives for the first request of `address` after `mark`
// (a length of the log), once its line is in: '-' for none.
async function loggedSize(address, mark) {
  const name = address.replace(/[.]/g, '\\.');
  const line = new RegExp(`"GET /${name} HTTP/[\\d.]+" \\d+ (\\d+|-)\n`);
  for (let tries = 0; tries < 100; ++tries) {
    const hit = log.slice(mark).match(line);
    if (hit) return hit[1];
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  assert.fail(`no log line for /${address}: ${log.slice(mark)}`);
}

// The addresses the site is asked for: its files by name, and a folder by
// its own address (the page's, as a browser asks for it), which is its
// index.html.
const addresses = [
  { address: 'page.js', file: 'page.js' },
  { address: 'module.wasm', file: 'module.wasm' },
  { address: '', file: 'index.html' },
  { address: 'site/', file: 'site/index.html' },
];

// Each file with the isolation headers and validators a cache can keep it
// by, and its size in the log; asked again with them, nothing is sent.
test('files come isolated, with validators, and unchanged ones are not sent again', async () => {
  for (const { address, file } of addresses) {
    const mark = log.length;
    const first = await get(address, { 'Accept-Encoding': 'identity' });
    const bytes = fs.readFileSync(path.join(site, file));
    assert.equal(first.status, 200, address);
    assert.deepEqual(await bytesOf(first), bytes, address);
    assert.equal(await loggedSize(address, mark), String(bytes.length), `${address}: the size in the log`);
    assert.equal(first.headers.get('cross-origin-opener-policy'), 'same-origin');
    assert.equal(first.headers.get('cross-origin-embedder-policy'), 'require-corp');
    assert.equal(first.headers.get('cache-control'), 'no-cache', address);
    assert.ok(first.headers.get('etag'), `${address}: an ETag`);
    assert.ok(first.headers.get('last-modified'), `${address}: a Last-Modified`);
    for (const validator of [{ 'If-None-Match': first.headers.get('etag') },
                             { 'If-Modified-Since': first.headers.get('last-modified') }]) {
      const again = await get(address, { 'Accept-Encoding': 'identity', ...validator });
      assert.equal(again.status, 304, `${address}: ${JSON.stringify(validator)}`);
      assert.equal((await bytesOf(again)).length, 0);
      assert.equal(again.headers.get('cross-origin-embedder-policy'), 'require-corp');
    }
    const changed = await get(address, { 'Accept-Encoding': 'identity', 'If-None-Match': '"other"' });
    assert.equal(changed.status, 200, address);
  }
  assert.equal((await get('module.wasm')).headers.get('content-type'), 'application/wasm');
  assert.equal((await get('site/')).headers.get('content-type'), 'text/html');
  assert.equal((await get('nothing.js')).status, 404);
  // A folder without its slash is sent on to it, so that the page's own
  // relative addresses resolve inside it.
  const bare = await get('site', {}, 'manual');
  assert.equal(bare.status, 301);
  assert.equal(bare.headers.get('location'), '/site/');
});

// fetch() asks for gzip and undoes it; the raw bytes are checked through a
// socket-level request instead.
function rawGet(name, acceptEncoding) {
  return new Promise((resolve, reject) => {
    const { port } = new URL(base);
    const socket = net.connect(Number(port), '127.0.0.1', () => {
      socket.write(`GET /${name} HTTP/1.0\r\nHost: 127.0.0.1\r\n` +
                   (acceptEncoding ? `Accept-Encoding: ${acceptEncoding}\r\n` : '') + '\r\n');
    });
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('end', () => {
      const all = Buffer.concat(chunks);
      const split = all.indexOf('\r\n\r\n');
      const headers = Object.fromEntries(all.subarray(0, split).toString().split('\r\n').slice(1)
        .map((line) => [line.slice(0, line.indexOf(':')).toLowerCase(), line.slice(line.indexOf(':') + 2)]));
      resolve({ headers, body: all.subarray(split + 4) });
    });
  });
}

// The text ones: the 8-byte module is too small for gzip to shrink.
test('gzip only where the browser asks for it', async () => {
  for (const { address, file: name } of addresses.filter((a) => !a.file.endsWith('.wasm'))) {
    const file = fs.readFileSync(path.join(site, name));
    for (const c of [
      { accept: 'gzip, deflate, br', gzip: true },
      { accept: 'br', gzip: false },
      { accept: undefined, gzip: false },
    ]) {
      const mark = log.length;
      const { headers, body } = await rawGet(address, c.accept);
      const what = `/${address} ${c.accept}`;
      assert.equal(headers['content-encoding'], c.gzip ? 'gzip' : undefined, what);
      assert.equal(headers.vary, 'Accept-Encoding', what);
      assert.equal(Number(headers['content-length']), body.length, what);
      assert.deepEqual(c.gzip ? zlib.gunzipSync(body) : body, file, what);
      if (c.gzip) assert.ok(body.length < file.length / 4, `${what}: ${body.length} bytes gzipped`);
      assert.equal(await loggedSize(address, mark), String(body.length), `${what}: the size in the log`);
    }
  }
});
