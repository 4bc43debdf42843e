// Without sound. Firefox and WebKitGTK start with no sound output at all (no sound server, and
// for WebKitGTK no GStreamer element to find an audio sink); Chromium, whose headless audio
// always runs, is started by a click that is no user gesture, so its autoplay policy keeps the
// sound off. Each reaches its first frame, says "No sound: …" within 2 s of the start, and plays
// on silently on the page's own clock, seeks included. In Chromium a real gesture then starts
// the sound, which joins the piece where it is.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { CHEAP_SHADER, buildText, loadPiece, openSite, sleep } from './browser.mjs';

let site;

before(async () => {
  site = await openSite({ sound: false });
  await loadPiece(site);
  await buildText(site, CHEAP_SHADER);
});
after(() => site.close());

const noSoundLine = () =>
  site.evaluate(() =>
    window.introTest.consoleLines().find((line) => line.text.startsWith('No sound: ')),
  );

test('start-up does not wait on the missing sound', async () => {
  assert.equal(await site.text('#overlay'), 'Click or press a key to start');
  assert.ok(!(await noSoundLine()));
});

test('the page says there is no sound, and the piece plays on a clock of its own', async () => {
  const started = Date.now();
  if (site.engine === 'chromium') {
    await site.evaluate(() => document.getElementById('overlay').click());
  } else {
    await site.click('#overlay');
  }
  const line = await site.waitFor(
    () => window.introTest.consoleLines().find((line) => line.text.startsWith('No sound: ')),
    { timeout: 10000, interval: 50 },
  );
  const seconds = (Date.now() - started) / 1000;
  assert.ok(seconds < 4, `the message came after ${seconds} s`);
  assert.ok(line.error, 'marked as an error');
  assert.match(line.text, /plays on silently.*Check that a sound output is connected/);
  assert.equal((await site.evaluate(() => window.introTest.sound())).mode, 'silent');
  const first = {
    ...(await site.stats()),
    clock: await site.evaluate(() => window.introTest.clockFrames()),
    wall: Date.now(),
  };
  await sleep(1500);
  const second = {
    ...(await site.stats()),
    clock: await site.evaluate(() => window.introTest.clockFrames()),
    wall: Date.now(),
  };
  assert.ok(second.frame > first.frame + 3, `frames ${first.frame} then ${second.frame}`);
  const moved = (second.clock - first.clock) / 44100;
  const elapsed = (second.wall - first.wall) / 1000;
  assert.ok(Math.abs(moved - elapsed) < 0.3, `the clock moved ${moved} s in ${elapsed} s`);
});

test('a seek moves the silent clock by one second', async () => {
  const before = { ...(await site.stats()), wall: Date.now() };
  if (site.engine === 'chromium') {
    // A real key would be a gesture, which lets Chromium start the sound.
    await site.evaluate(() =>
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', code: 'ArrowRight' })),
    );
  } else {
    await site.press('ArrowRight');
  }
  const after = { ...(await site.nextFrames(3)), wall: Date.now() };
  const moved = after.time - before.time - (after.wall - before.wall) / 1000;
  assert.ok(Math.abs(moved - 1) < 0.35, `the seek moved the clock ${moved} s`);
});

test('a later gesture starts the sound, which joins the piece where it is', async (t) => {
  // Measured: Firefox does not try again for a sound server that was missing when it started
  // (not even for a new AudioContext), and this WebKitGTK has no audio sink to find.
  if (site.engine !== 'chromium') {
    t.skip(`${site.engine} gets no sound output while it runs`);
    return;
  }
  const before = await site.stats();
  await site.click('#canvas');
  const line = await site.waitFor(
    () => window.introTest.consoleLines().find((line) => line.text.startsWith('Sound started: ')),
    { timeout: 10000 },
  );
  const joinedAt = Number(/joins the piece at ([0-9.]+) s\./.exec(line.text)[1]);
  const after = await site.stats();
  assert.equal((await site.evaluate(() => window.introTest.sound())).mode, 'sound');
  assert.ok(
    joinedAt >= before.time && joinedAt <= after.time + 0.05,
    `${before.time} ${joinedAt} ${after.time}`,
  );
  await sleep(1000);
  const later = await site.stats();
  assert.ok(later.time > after.time + 0.5, `the clock stood at ${later.time} after joining`);
});
