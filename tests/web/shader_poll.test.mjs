// The page's view of "../shader.glsl": the modification time from Last-Modified or, failing
// that, from a changed ETag; a vanished file reported once; one request at a time, and none that
// waits forever.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, test } from 'node:test';
import { ShaderPoll } from '../../host/platform/web/site/shader_poll.js';

let server;
let url;
let reply = { status: 200, headers: {}, body: '' };
let requests = 0;
const hanging = []; // responses a hanging server never sends

before(async () => {
  server = createServer((request, response) => {
    requests++;
    if (reply.hang) {
      hanging.push(response);
      return;
    }
    response.writeHead(reply.status, reply.headers);
    response.end(reply.body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  url = `http://127.0.0.1:${server.address().port}/shader.glsl`;
});
after(() => {
  for (const response of hanging) response.destroy();
  return new Promise((resolve) => server.close(resolve));
});

function recorder(timeoutMs) {
  const seen = [];
  const poll = new ShaderPoll(
    url,
    (bytes, mtime) => seen.push({ text: Buffer.from(bytes).toString(), mtime }),
    () => seen.push('missing'),
    timeoutMs,
  );
  return { poll, seen };
}

test('Last-Modified is the modification time; an unchanged file is not delivered again', async () => {
  const { poll, seen } = recorder();
  reply = { status: 200, headers: { 'Last-Modified': 'Sat, 12 Dec 2026 10:00:07 GMT' }, body: 'a' };
  await poll.pollOnce();
  await poll.pollOnce();
  assert.deepEqual(seen, [{ text: 'a', mtime: Date.UTC(2026, 11, 12, 10, 0, 7) / 1000 }]);
});

test('with only an ETag, each change moves the time on by a second at least', async () => {
  const { poll, seen } = recorder();
  reply = { status: 200, headers: { ETag: '"1"' }, body: 'one' };
  await poll.pollOnce();
  reply = { status: 200, headers: { ETag: '"2"' }, body: 'two' };
  await poll.pollOnce();
  const texts = seen.map((s) => s.text);
  assert.deepEqual(texts, ['one', 'two']);
  assert.ok(seen[1].mtime > seen[0].mtime);
});

test('a file the server no longer has is reported missing once, and found again', async () => {
  const { poll, seen } = recorder();
  reply = { status: 200, headers: { ETag: '"x"' }, body: 'x' };
  await poll.pollOnce();
  reply = { status: 404, headers: {}, body: '' };
  await poll.pollOnce();
  await poll.pollOnce();
  reply = { status: 200, headers: { ETag: '"x"' }, body: 'x' };
  await poll.pollOnce();
  const events = seen.map((s) => s.text ?? s);
  assert.deepEqual(events, ['x', 'missing', 'x']);
});

test('one request at a time, and none after stop', async () => {
  const { poll } = recorder();
  reply = { status: 200, headers: { ETag: '"y"' }, body: 'y' };
  const before = requests;
  await Promise.all([poll.pollOnce(), poll.pollOnce(), poll.pollOnce()]);
  assert.equal(requests - before, 1);
  poll.stop();
  poll.tick(1e12);
  await new Promise((resolve) => setTimeout(resolve, 50));
  assert.equal(requests - before, 1);
});

test('a server that does not answer is given up after the time limit; the next poll works', async () => {
  const { poll, seen } = recorder(200);
  reply = { hang: true };
  const started = Date.now();
  await poll.pollOnce();
  assert.ok(Date.now() - started < 2000, 'the request waited past its time limit');
  reply = { status: 200, headers: { ETag: '"z"' }, body: 'z' };
  await poll.pollOnce();
  assert.deepEqual(
    seen.map((s) => s.text),
    ['z'],
  );
});
