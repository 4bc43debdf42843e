// The page's audio clock fed with readings shaped like those the engines give (measured in
// Chromium, Firefox and WebKitGTK): the source chosen by what the readings hold, a clock that is
// monotonic, even at 60 Hz between 10 ms steps of currentTime, standing still at the region's
// end, restarting with each region, and carried over without a jump between sound and silence.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { HeardTime, RegionClock } from '../../host/platform/web/site/audio_clock.js';

const RATE = 44100;
const START = 5000; // performance.now() at which the context began to run

// What an engine reports at performance time `now` (ms), and the time the listener hears then
// (less the output latency, which no engine reports safely).
const ENGINES = {
  // currentTime renewed every 7 blocks of 128 frames, 20.3 ms, so that some animation frames see
  // it unchanged and the next one 40 ms on, after a base latency (Firefox).
  firefox: (now) => {
    const step = (7 * 128) / RATE;
    return {
      heard: (now - START) / 1000 - 0.02,
      reading: {
        now,
        state: 'running',
        currentTime: Math.floor((now - START) / 1000 / step) * step,
        latency: 0.02,
        worklet: null,
      },
    };
  },
  // currentTime in steps of 10 ms, after a base latency (WebKitGTK).
  webkit: (now) => ({
    heard: (now - START) / 1000 - 0.0029,
    reading: {
      now,
      state: 'running',
      currentTime: Math.floor((now - START) / 10) / 100,
      latency: 0.0029,
      worklet: null,
    },
  }),
  // No moving currentTime: only the worklet's reports, every 16 blocks, arriving a few
  // milliseconds late.
  worklet: (now) => {
    const block = 16 * 128;
    const contextFrame = Math.floor((((now - START) / 1000) * RATE) / block) * block;
    return {
      heard: (now - START) / 1000,
      reading: {
        now,
        state: 'running',
        currentTime: 0,
        latency: 0,
        worklet: { contextFrame, rate: RATE, receivedAt: START + (contextFrame / RATE) * 1000 + 3 },
      },
    };
  },
};

// Animation callbacks at 60 Hz with up to 2 ms of jitter, deterministic.
function* frameTimes(from, seconds) {
  let seed = 12345;
  for (let i = 0; i * 1000 < seconds * 60 * 1000; i++) {
    seed = (seed * 1103515245 + 12345) % 2 ** 31;
    yield from + (i * 1000) / 60 + (seed / 2 ** 31) * 2;
  }
}

test('each engine gets its source, and the heard time stays even and true', () => {
  const expected = { firefox: 'currentTime', webkit: 'currentTime', worklet: 'worklet' };
  for (const [name, engine] of Object.entries(ENGINES)) {
    const heard = new HeardTime();
    const seen = [];
    for (const now of frameTimes(START + 20, 3)) {
      const { heard: truth, reading } = engine(now);
      heard.read(reading); // read twice a frame, by the frame and by something else
      seen.push({ now, value: heard.read({ ...reading, now: now + 0.1 }), truth });
    }
    assert.equal(heard.source, expected[name], name);
    const settled = seen.slice(30);
    for (const { value, truth } of settled) {
      assert.ok(Math.abs(value - truth) < 0.012, `${name}: ${value} heard, ${truth} true`);
    }
    for (let i = 1; i < settled.length; i++) {
      const step = settled[i].value - settled[i - 1].value;
      const elapsed = (settled[i].now - settled[i - 1].now) / 1000;
      assert.ok(
        Math.abs(step - elapsed) < 0.002,
        `${name}: a step of ${(step * 1000).toFixed(2)} ms in ${(elapsed * 1000).toFixed(2)} ms`,
      );
    }
  }
});

test('a context that does not run, or reports nothing that holds, gives no heard time', () => {
  const suspended = { now: 9000, state: 'suspended', currentTime: 0, latency: 0, worklet: null };
  const stuck = { ...suspended, state: 'running', currentTime: 1.5, worklet: null };
  const heard = new HeardTime();
  assert.equal(heard.read(suspended), null);
  assert.equal(heard.read({ ...stuck, now: 9000 }), 1.5); // just changed: it counts
  assert.equal(heard.read({ ...stuck, now: 10000 }), null); // a second unchanged: it does not
  assert.equal(heard.source, null);
});

// A reading of the Firefox model at `now`, for the region clock; within one step of currentTime
// (20 ms) of the truth.
const at = (now) => ENGINES.firefox(now).reading;

test('with sound, the region counts heard frames from where the worklet began it', () => {
  const clock = new RegionClock(RATE);
  clock.play(10 * RATE, START);
  assert.equal(clock.position(at(START + 500)), 0, 'before the sound starts, it stands');
  clock.sound();
  const startFrame = 0.6 * RATE; // the worklet's first block of the region
  clock.started(startFrame);
  assert.equal(clock.position(at(START + 590)), 0, 'its first frame is not heard yet');
  const heard = clock.position(at(START + 1600));
  assert.ok(Math.abs(heard - (1.6 - 0.02) * RATE + startFrame) < 0.025 * RATE, `${heard}`);
  // A seek: a new region, standing until the worklet begins it, then counting from there.
  clock.play(RATE / 2, START + 1700);
  assert.equal(clock.position(at(START + 1710)), 0);
  clock.started(1.72 * RATE);
  const after = clock.position(at(START + 1900));
  assert.ok(Math.abs(after - (0.18 - 0.02) * RATE) < 0.025 * RATE, `${after}`);
  // At the end of the region it stands still, exactly there.
  assert.equal(clock.position(at(START + 3000)), RATE / 2);
  assert.equal(clock.position(at(START + 4000)), RATE / 2);
});

test('without sound, the region counts on the performance clock, seeks and end included', () => {
  const clock = new RegionClock(RATE);
  clock.play(3 * RATE, 1000);
  assert.equal(clock.position({ now: 2500, state: 'suspended' }), 0, 'waiting, it stands');
  clock.silent(3000);
  assert.equal(clock.position({ now: 4000, state: 'suspended' }), RATE);
  clock.play(2 * RATE, 4000); // a seek
  assert.equal(clock.position({ now: 4500, state: 'suspended' }), RATE / 2);
  assert.equal(clock.position({ now: 9000, state: 'suspended' }), 2 * RATE);
});

test('sound that joins late, or stops, carries the position over without a jump', () => {
  const clock = new RegionClock(RATE);
  clock.play(60 * RATE, START - 3000);
  clock.silent(START - 3000);
  const before = clock.position(at(START + 100));
  assert.equal(before, Math.floor(3.1 * RATE));
  // The context runs: the worklet plays from the position the clock had.
  assert.equal(clock.sound(), before);
  clock.started(0.15 * RATE);
  assert.equal(clock.position(at(START + 140)), before, 'it stands until the worklet plays');
  const joined = clock.position(at(START + 1150));
  assert.ok(Math.abs(joined - before - (1.0 - 0.02) * RATE) < 0.025 * RATE, `${joined}`);
  // The context stops: the page's own clock goes on from there.
  clock.silent(START + 1150);
  assert.equal(clock.position({ now: START + 2150, state: 'suspended' }), joined + RATE);
});
