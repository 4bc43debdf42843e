// A lost WebGL context (WEBGL_lose_context): the page says so, draws nothing meanwhile and keeps
// the clock; once restored it rebuilds its GL state, the running program from its own text, and
// draws the same picture as before.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { CHEAP_SHADER, buildText, loadPiece, openSite, sleep } from './browser.mjs';
import { meanAbsoluteDifference } from './native.mjs';

let site;

before(async () => {
  site = await openSite();
  await loadPiece(site);
});
after(() => site.close());

const line = (start) =>
  site.waitFor(
    (text) => window.introTest.consoleLines().find((line) => line.text.startsWith(text)),
    { timeout: 30000 },
    start,
  );

async function loseContext() {
  await site.evaluate(() => {
    const gl = document.getElementById('canvas').getContext('webgl2');
    window.loseContext = gl.getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  const lost = await line('The WebGL context was lost');
  assert.ok(lost.error);
  assert.match(await site.text('#overlay'), /graphics context was lost/);
}

async function restoreContext() {
  await site.evaluate(() => window.loseContext.restoreContext());
  await site.waitFor(
    () =>
      window.introTest
        .consoleLines()
        .filter((line) => line.text.startsWith('The WebGL context is back')).length ===
      window.restored + 1,
  );
}

test('before the start: lost, reported, restored to the same picture', async () => {
  await site.evaluate(() => {
    window.restored = 0;
    window.introTest.holdClock(Math.floor(12.25 * 44100));
  });
  const picture = await site.capture();
  await loseContext();
  await restoreContext();
  assert.equal(await site.text('#overlay'), 'Click or press a key to start');
  const difference = meanAbsoluteDifference(await site.capture(), picture);
  assert.ok(difference < 0.01, `the picture differs by ${difference} after the restore`);
});

test("while the piece runs: frames pause, the clock goes on, the editor's program returns", async () => {
  await buildText(site, CHEAP_SHADER);
  await site.evaluate(() => {
    window.restored = 1;
    window.introTest.holdClock(-1);
  });
  await site.click('#overlay');
  await site.waitFor(() => window.introTest.clockFrames() > 0.25 * 44100, { timeout: 10000 });
  await loseContext();
  const { frame } = await site.stats();
  const clock = await site.evaluate(() => window.introTest.clockFrames());
  await sleep(1000);
  assert.equal((await site.stats()).frame, frame, 'frames were drawn without a context');
  const moved = (await site.evaluate(() => window.introTest.clockFrames())) - clock;
  const sound = await site.evaluate(() => window.introTest.sound());
  assert.ok(moved > 0.5 * 44100, `the clock moved ${moved / 44100} s in 1 s (${sound.mode})`);
  await restoreContext();
  await site.nextFrames(3);
  assert.equal(await site.evaluate(() => document.getElementById('overlay').hidden), true);
  // The program is the editor's text: red is the fraction of the second at 12.25 s.
  await site.evaluate(() => window.introTest.holdClock(Math.floor(12.25 * 44100)));
  const colour = await site.centre();
  assert.ok(Math.abs(colour[0] - 64) <= 1 && Math.abs(colour[2] - 128) <= 1, `colour ${colour}`);
});
