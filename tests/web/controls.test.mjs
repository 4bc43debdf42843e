// Keys and the clock in the browser: a gesture starts the piece, the running clock follows the
// sound, ArrowRight seeks with the desktop's arithmetic and console line, Escape ends the piece.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { consoleLines, loadPiece, openSite } from './browser.mjs';

let site;

before(async () => {
  site = await openSite();
  await loadPiece(site);
});
after(() => site.close());

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// The statistics line as the page shows it (the document title collapses its spaces).
const title = () => site.page.$eval('#stats', (stats) => stats.textContent);
const frameTime = (text) => Number(/TIME: ([0-9.]+)/.exec(text)[1]);
const frameCount = (text) => Number(/FRAME: ([0-9]+)/.exec(text)[1]);

async function nextFrameTitle() {
  const before = frameCount(await title());
  await site.page.waitForFunction(
    (count) => Number(/FRAME: ([0-9]+)/.exec(document.title)?.[1] ?? 0) > count,
    { timeout: 20000 },
    before,
  );
  return title();
}

test('the page waits for a gesture, showing the first frame', async () => {
  assert.equal(
    await site.page.$eval('#overlay', (o) => o.textContent),
    'Click or press a key to start',
  );
  assert.match(await title(), /^TIME: 0\.00   FRAME: 1   FPS: 0\.00 \/ inf, 1000\.00$/);
  assert.match(await site.page.title(), /^TIME: 0\.00 FRAME: 1 FPS: /);
});

test('once started, the clock runs with the sound, never backwards', async () => {
  await site.page.keyboard.press('Space');
  const samples = [];
  const started = Date.now();
  while (Date.now() - started < 1500) {
    samples.push(await site.page.evaluate(() => window.introTest.clockFrames()));
    await sleep(50);
  }
  for (let i = 1; i < samples.length; i++) assert.ok(samples[i] >= samples[i - 1]);
  const heard = (samples.at(-1) - samples[0]) / 44100;
  assert.ok(heard > 0.7 && heard < 1.7, `the clock moved ${heard} s in 1.5 s`);
});

test('ArrowRight prints the last offset and moves the clock by one second', async () => {
  // Held, the clock moves by exactly what the seek adds.
  await site.page.evaluate(() => window.introTest.holdClock(3 * 44100));
  assert.equal(frameTime(await nextFrameTitle()), 3);
  await site.page.keyboard.press('ArrowRight');
  await nextFrameTitle();
  assert.equal(frameTime(await nextFrameTitle()), 4);
  const lines = (await consoleLines(site.page)).map((line) => line.text);
  assert.ok(lines.includes('last offset 0'), lines.join('\n'));
});

test("the characters ' and % seek forward and back like the arrows", async () => {
  await site.page.keyboard.type("'");
  await nextFrameTitle();
  assert.equal(frameTime(await nextFrameTitle()), 5);
  await site.page.keyboard.type('%');
  await nextFrameTitle();
  assert.equal(frameTime(await nextFrameTitle()), 4);
  const lines = (await consoleLines(site.page)).map((line) => line.text);
  assert.ok(lines.includes(`last offset ${2 * 4 * 44100}`), lines.join('\n'));
  await site.page.evaluate(() => window.introTest.holdClock(-1));
});

test('Escape ends the piece and the page offers to start again', async () => {
  await site.page.keyboard.press('Escape');
  await site.page.waitForFunction(() => window.introTest.state().ended, { timeout: 20000 });
  const lines = (await consoleLines(site.page)).map((line) => line.text);
  assert.equal(lines.at(-1), 'dbg_deinit done!');
  assert.match(await site.page.$eval('#overlay', (o) => o.textContent), /Start again/);
  const frames = frameCount(await title());
  await sleep(1000);
  assert.equal(frameCount(await title()), frames, 'frames went on after Escape');
  assert.equal(await site.page.evaluate(() => window.introTest.audioState()), 'closed');
  await Promise.all([site.page.waitForNavigation(), site.page.click('#overlay button')]);
  await site.page.waitForFunction(() => window.introTest.state().loaded, { timeout: 60000 });
  assert.equal(
    await site.page.$eval('#overlay', (o) => o.textContent),
    'Click or press a key to start',
  );
});

test('at the end of the song the clock stands still', async () => {
  const other = await openSite();
  try {
    await loadPiece(other, '#t=67.5');
    await other.page.click('#overlay');
    const regionFrames = 2981120 - 67.5 * 44100;
    await other.page.waitForFunction(
      (end) => window.introTest.clockFrames() === end,
      { timeout: 20000 },
      regionFrames,
    );
    await sleep(500);
    assert.equal(await other.page.evaluate(() => window.introTest.clockFrames()), regionFrames);
  } finally {
    await other.close();
  }
});

test('a link with #t=12.5 starts the piece there', async () => {
  const other = await openSite();
  try {
    await loadPiece(other, '#t=12.5');
    const stats = await other.page.$eval('#stats', (element) => element.textContent);
    assert.match(stats, /^TIME: 12\.50   FRAME: 1 /);
  } finally {
    await other.close();
  }
});
