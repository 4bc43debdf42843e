// The loop's arithmetic without a browser: which song frame the worklet plays at each frame of a
// region with a loop set (song_region.js), the timeline's pattern steps, snapped drags and in and
// out points (page_loop.js), and the region clock, which counts on past the region's end while a
// loop is set, silent or not (audio_clock.js).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { RegionClock } from '../../host/platform/web/site/audio_clock.js';
import { LoopPoints, SongPatterns } from '../../host/platform/web/site/page_loop.js';
import { framesToPlay, loopRange, songFrameAt } from '../../host/platform/web/site/song_region.js';

const SONG = 2981120;
const PATTERN = 149056;

test('a region plays into the passage and repeats it sample for sample, without end', () => {
  const loop = loopRange(1000, 300);
  const cases = [
    // [region's first frame, frame of the region, song frame played]
    [0, 999, 999], // before the passage: straight on
    [0, 1299, 1299], // its last frame
    [0, 1300, 1000], // and round again
    [1100, 199, 1299],
    [1100, 200, 1000],
    [1100, 200 + 300 * 7 + 5, 1005], // many rounds on
    [2000, 0, 1000 + (1000 % 300)], // a region past the passage folds into it at once
  ];
  for (const [first, c, frame] of cases) {
    assert.equal(songFrameAt(first, c, loop), frame, `frame ${c} of a region from ${first}`);
  }
  // Without a loop, the song frame is straight, and the region ends at its count.
  assert.equal(loopRange(1000, 0), null);
  assert.equal(songFrameAt(0, 5000, null), 5000);
  assert.equal(framesToPlay(128, 1000, 950, null), 50);
  assert.equal(framesToPlay(128, 1000, 1000, null), 0);
  assert.equal(framesToPlay(128, 1000, 5000, loop), 128, 'a looping region has no end');
});

test('the region clock counts every frame since play() while a loop is set', () => {
  const RATE = 44100;
  const silentAt = (now) => ({ now, state: 'suspended' });
  const clock = new RegionClock(RATE);
  clock.play(RATE, 0); // a region of one second
  clock.loop(true);
  clock.silent(0);
  assert.equal(clock.position(silentAt(3000)), 3 * RATE, 'past the region, silent');
  clock.play(RATE, 3000); // a restart keeps the loop
  assert.equal(clock.position(silentAt(5500)), 2.5 * RATE);
  clock.loop(false);
  clock.play(RATE, 6000);
  assert.equal(clock.position(silentAt(9000)), RATE, 'without the loop it stops at the end');
  // With sound: heard frames since the worklet began the region, uncapped while looping.
  clock.loop(true);
  clock.play(RATE, 9000);
  clock.sound();
  clock.started(0);
  const reading = (seconds) => ({
    now: 9000 + seconds * 1000,
    state: 'running',
    currentTime: seconds,
    latency: 0,
    worklet: null,
  });
  clock.position(reading(1));
  assert.equal(clock.position(reading(4)), 4 * RATE);
});

test('PageUp and PageDown step by patterns; snapped points go to the nearest boundary', () => {
  const patterns = new SongPatterns(SONG, PATTERN);
  const grace = 8 * 4658;
  assert.equal(patterns.step(0, 1, 0), PATTERN);
  assert.equal(patterns.step(PATTERN - 1, 1, 0), PATTERN);
  assert.equal(patterns.step(19 * PATTERN + 1, 1, 0), SONG, 'from the last pattern: the end');
  assert.equal(patterns.step(5 * PATTERN + grace + 1, -1, grace), 5 * PATTERN);
  assert.equal(patterns.step(5 * PATTERN + grace - 1, -1, grace), 4 * PATTERN);
  assert.equal(patterns.step(100, -1, grace), 0);
  assert.equal(patterns.nearest(PATTERN * 2.49), 2 * PATTERN);
  assert.equal(patterns.nearest(PATTERN * 2.51), 3 * PATTERN);
  assert.equal(patterns.nearest(SONG - 1), SONG);
});

test('a drag marks the passage either way round; snapped, it never snaps to nothing', () => {
  const patterns = new SongPatterns(SONG, PATTERN);
  const cases = [
    // [from, to, snap, { first, end } or null]
    [500, 200, false, { first: 200, end: 500 }],
    [500, 500, false, null], // a click
    [500, 500, true, null],
    [2.3 * PATTERN, 4.6 * PATTERN, true, { first: 2 * PATTERN, end: 5 * PATTERN }],
    [2.6 * PATTERN, 2.9 * PATTERN, true, { first: 2 * PATTERN, end: 3 * PATTERN }],
    [2.1 * PATTERN, 2.4 * PATTERN, true, { first: 2 * PATTERN, end: 3 * PATTERN }],
    [19.7 * PATTERN, SONG, true, { first: 19 * PATTERN, end: SONG }],
  ];
  for (const [from, to, snap, range] of cases) {
    assert.deepEqual(patterns.dragged(from, to, snap), range, `${from} to ${to}, snap ${snap}`);
  }
});

test('in and out points: a point past the other lets it go, L keeps them', () => {
  const points = new LoopPoints(SONG);
  assert.equal(points.playing(), null);
  points.toggle();
  assert.equal(points.on, false, 'L without a point turns nothing on');
  points.setIn(1000);
  assert.deepEqual(points.playing(), { first: 1000, frames: SONG - 1000 }, 'to the song end');
  points.setOut(5000);
  assert.deepEqual(points.playing(), { first: 1000, frames: 4000 });
  points.toggle();
  assert.equal(points.playing(), null);
  assert.deepEqual(points.range(), { first: 1000, frames: 4000 }, 'kept while off');
  points.toggle();
  points.setIn(6000); // after the out point
  assert.deepEqual(points.playing(), { first: 6000, frames: SONG - 6000 });
  points.setOut(6000); // at the in point
  assert.deepEqual(points.playing(), { first: 0, frames: 6000 });
  points.setOut(0); // nothing before it
  assert.equal(points.playing(), null);
  points.setRange(9000, 7000);
  assert.deepEqual(points.playing(), { first: 7000, frames: 2000 });
  points.setRange(7000, 7000);
  assert.equal(points.range(), null, 'an empty range clears the loop');
});
