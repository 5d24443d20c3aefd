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
let server, base, busy;

before(async () => {
  fs.writeFileSync(path.join(site, 'page.js'), 'const text = "plasma";\n'.repeat(200));
  fs.writeFileSync(path.join(site, 'module.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  server = spawn('python3', [serveScript, site, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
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

const get = (name, headers = {}) => fetch(`${base}${name}`, { headers });
const bytesOf = async (response) => Buffer.from(await response.arrayBuffer());

// Each file with the isolation headers and validators a cache can keep it
// by; asked again with them, nothing is sent.
test('files come isolated, with validators, and unchanged ones are not sent again', async () => {
  for (const name of ['page.js', 'module.wasm']) {
    const first = await get(name, { 'Accept-Encoding': 'identity' });
    assert.equal(first.status, 200);
    assert.deepEqual(await bytesOf(first), fs.readFileSync(path.join(site, name)));
    assert.equal(first.headers.get('cross-origin-opener-policy'), 'same-origin');
    assert.equal(first.headers.get('cross-origin-embedder-policy'), 'require-corp');
    assert.equal(first.headers.get('cache-control'), 'no-cache');
    assert.ok(first.headers.get('etag'), 'an ETag');
    assert.ok(first.headers.get('last-modified'), 'a Last-Modified');
    for (const validator of [{ 'If-None-Match': first.headers.get('etag') },
                             { 'If-Modified-Since': first.headers.get('last-modified') }]) {
      const again = await get(name, { 'Accept-Encoding': 'identity', ...validator });
      assert.equal(again.status, 304, JSON.stringify(validator));
      assert.equal((await bytesOf(again)).length, 0);
      assert.equal(again.headers.get('cross-origin-embedder-policy'), 'require-corp');
    }
    const changed = await get(name, { 'Accept-Encoding': 'identity', 'If-None-Match': '"other"' });
    assert.equal(changed.status, 200);
  }
  assert.equal((await get('module.wasm')).headers.get('content-type'), 'application/wasm');
  assert.equal((await get('nothing.js')).status, 404);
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

test('gzip only where the browser asks for it', async () => {
  const file = fs.readFileSync(path.join(site, 'page.js'));
  for (const c of [
    { accept: 'gzip, deflate, br', gzip: true },
    { accept: 'br', gzip: false },
    { accept: undefined, gzip: false },
  ]) {
    const { headers, body } = await rawGet('page.js', c.accept);
    assert.equal(headers['content-encoding'], c.gzip ? 'gzip' : undefined, c.accept);
    assert.equal(headers.vary, 'Accept-Encoding');
    assert.equal(Number(headers['content-length']), body.length);
    assert.deepEqual(c.gzip ? zlib.gunzipSync(body) : body, file, c.accept);
    if (c.gzip) assert.ok(body.length < file.length / 4, `${body.length} bytes gzipped`);
  }
});
