// Keys and the clock in the browser: the page reaches its first frame without waiting on the
// audio device, a gesture starts the sound, the running clock follows it (monotonic, at the pace
// of real time), ArrowRight seeks with the desktop's arithmetic and console line, Escape ends the
// piece. Frames are drawn with a cheap shader: the clock is what is tested, not the picture.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { CHEAP_SHADER, buildText, consoleLines, loadPiece, openSite, sleep } from './browser.mjs';

let site;

before(async () => {
  site = await openSite();
  await loadPiece(site);
});
after(() => site.close());

test('the page waits for a gesture, showing the first frame', async () => {
  assert.equal(await site.text('#overlay'), 'Click or press a key to start');
  assert.match((await site.stats()).text, /^TIME: 0\.00   FRAME: 1   FPS: 0\.00 \/ inf, 1000\.00$/);
  assert.match(await site.evaluate(() => document.title), /^TIME: 0\.00 FRAME: 1 FPS: /);
  assert.equal(await site.evaluate(() => window.introTest.clockFrames()), 0);
});

test('once started, the sound runs and the clock follows it, never backwards', async () => {
  await buildText(site, CHEAP_SHADER);
  await site.press('Space');
  const sound = await site.waitFor(
    () => window.introTest.sound().mode !== 'waiting' && window.introTest.sound(),
    { timeout: 10000 },
  );
  assert.equal(sound.mode, 'sound', 'the sound did not start');
  await site.waitFor(() => window.introTest.clockFrames() > 4410, { timeout: 10000 });
  // Read in the page at every animation frame for 1.5 s.
  const samples = await site.evaluate(
    () =>
      new Promise((resolve) => {
        const samples = [];
        const started = performance.now();
        const sample = () => {
          const now = performance.now();
          samples.push([now, window.introTest.clockFrames()]);
          if (now - started < 1500) requestAnimationFrame(sample);
          else resolve(samples);
        };
        requestAnimationFrame(sample);
      }),
  );
  // Monotonic, and at the pace of real time, with room for an output that falls behind on a
  // busy machine and then catches up in a jump (WebKitGTK's did by 0.26 s under load), but not
  // for a clock that runs at twice the pace or crawls. (How evenly it moves between the engines' steps of currentTime is checked in
  // audio_clock.test.mjs, on those steps as measured: here it would measure the machine's load.)
  for (let i = 1; i < samples.length; i++) {
    assert.ok(samples[i][1] >= samples[i - 1][1], `the clock ran back at sample ${i}`);
  }
  const heard = (samples.at(-1)[1] - samples[0][1]) / 44100;
  const elapsed = (samples.at(-1)[0] - samples[0][0]) / 1000;
  assert.ok(
    heard > 0.5 * elapsed && heard < elapsed + 0.5,
    `the clock moved ${heard} s in ${elapsed} s`,
  );
  console.log(`clock source: ${(await site.evaluate(() => window.introTest.sound())).source}`);
});

test('ArrowRight prints the last offset and moves the held clock by one second', async () => {
  // Held, the clock moves by exactly what the seek adds.
  await site.evaluate(() => window.introTest.holdClock(3 * 44100));
  assert.equal((await site.nextFrames(2)).time, 3);
  await site.press('ArrowRight');
  assert.equal((await site.nextFrames(2)).time, 4);
  const lines = (await consoleLines(site)).map((line) => line.text);
  assert.ok(lines.includes('last offset 0'), lines.join('\n'));
});

test("the characters ' and % seek forward and back like the arrows", async () => {
  await site.type("'");
  assert.equal((await site.nextFrames(2)).time, 5);
  await site.type('%');
  assert.equal((await site.nextFrames(2)).time, 4);
  const lines = (await consoleLines(site)).map((line) => line.text);
  assert.ok(lines.includes(`last offset ${2 * 4 * 44100}`), lines.join('\n'));
  await site.evaluate(() => window.introTest.holdClock(-1));
});

test('a seek moves the running clock by one second', async () => {
  const [timeBefore, wallBefore] = [(await site.nextFrames()).time, Date.now()];
  await site.press('ArrowRight');
  const [timeAfter, wallAfter] = [(await site.nextFrames(2)).time, Date.now()];
  const moved = timeAfter - timeBefore - (wallAfter - wallBefore) / 1000;
  assert.ok(Math.abs(moved - 1) < 0.35, `the seek moved the clock ${moved} s`);
});

test('Escape ends the piece and the page offers to start again', async () => {
  await site.press('Escape');
  await site.waitFor(() => window.introTest.state().ended, { timeout: 30000 });
  const lines = (await consoleLines(site)).map((line) => line.text);
  assert.equal(lines.at(-1), 'dbg_deinit done!');
  assert.match(await site.text('#overlay'), /Start again/);
  const { frame } = await site.stats();
  await sleep(1000);
  assert.equal((await site.stats()).frame, frame, 'frames went on after Escape');
  assert.equal(await site.evaluate(() => window.introTest.audioState()), 'closed');
  await site.evaluate(() => {
    window.beforeStartAgain = true;
  });
  await site.click('#overlay button');
  await site.waitFor(
    () => !window.beforeStartAgain && window.introTest && window.introTest.state().loaded,
    { timeout: 120000 },
  );
  assert.equal(await site.text('#overlay'), 'Click or press a key to start');
});

test('at the end of the song the clock stands still', async () => {
  await loadPiece(site, '#t=67.5');
  await buildText(site, CHEAP_SHADER);
  await site.click('#overlay');
  const regionFrames = 2981120 - 67.5 * 44100;
  await site.waitFor(
    (end) => window.introTest.clockFrames() === end,
    { timeout: 30000 },
    regionFrames,
  );
  await sleep(500);
  assert.equal(await site.evaluate(() => window.introTest.clockFrames()), regionFrames);
});

test('a link with #t=12.5 starts the piece there', async () => {
  await loadPiece(site, '#t=12.5');
  assert.match((await site.stats()).text, /^TIME: 12\.50   FRAME: 1 /);
});
