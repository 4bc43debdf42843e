// The audio clock's arithmetic, without the page: fed the engine's readings and the performance
// clock, it gives the frames of the current region the listener has heard.
//
// Engines differ in what they report reliably, and in what is safe to ask: WebKitGTK's output
// timestamps lie in another time base than performance.now(), and in Firefox a call of
// getOutputTimestamp() or outputLatency can deadlock the page while its audio output runs. So
// the clock reads only what every engine reports safely, and takes the heard time from the first
// source that holds, judged by the values themselves, never by which browser it is:
//   'currentTime' currentTime less the base latency, while it advances;
//   'worklet'     the context frame the worklet last reported, carried forward to now.
// The output device's own latency is not counted: the clock leads the sound by it (tens of
// milliseconds). The result is smoothed: it runs with the performance clock and is pulled gently
// towards each reading, so that a currentTime that moves in 10 ms steps still gives a clock that
// moves evenly at 60 Hz; a reading far from it is taken as it is. Without a running context there
// is no heard time, and the region clock either stands (waiting for sound) or counts on the
// performance clock (silent).

// An unchanged currentTime, or a worklet report, is not taken after this long.
const STALE_MS = 500;
// Readings further than this from the smoothed time are taken as they are.
const JUMP_SECONDS = 0.1;
// How fast the smoothed time follows the readings: a difference is corrected at the rate of its
// size per this many seconds, however often the clock is read.
const PULL_SECONDS = 0.5;

export class HeardTime {
  constructor() {
    this.anchor = null; // { seconds, now }: the smoothed time at a moment of the performance clock
    this.currentTime = -1;
    this.currentTimeSince = -Infinity; // when currentTime last changed
    this.source = null; // the source of the last reading, or null
  }

  // The heard time in context seconds at reading.now, or null when the engine reports none.
  // A reading: { now, state, currentTime, latency, worklet }, with latency the base latency in
  // seconds and worklet { contextFrame, rate, receivedAt } or null.
  read(reading) {
    if (reading.currentTime !== this.currentTime) {
      this.currentTime = reading.currentTime;
      this.currentTimeSince = reading.now;
    }
    const raw = reading.state === 'running' ? this.rawSeconds(reading) : null;
    if (raw === null) {
      this.anchor = null;
      this.source = null;
      return null;
    }
    return this.smooth(raw, reading.now);
  }

  rawSeconds(reading) {
    if (reading.currentTime > 0 && reading.now - this.currentTimeSince <= STALE_MS) {
      this.source = 'currentTime';
      return Math.max(reading.currentTime - reading.latency, 0);
    }
    const report = reading.worklet;
    if (report && reading.now - report.receivedAt <= STALE_MS) {
      this.source = 'worklet';
      const seconds = report.contextFrame / report.rate + (reading.now - report.receivedAt) / 1000;
      return Math.max(seconds - reading.latency, 0);
    }
    return null;
  }

  smooth(raw, now) {
    const anchor = this.anchor;
    if (anchor) {
      const predicted = anchor.seconds + (now - anchor.now) / 1000;
      if (Math.abs(raw - predicted) <= JUMP_SECONDS) {
        const pull = Math.min((now - anchor.now) / 1000 / PULL_SECONDS, 1);
        this.anchor = { seconds: predicted + pull * (raw - predicted), now };
        return this.anchor.seconds;
      }
    }
    this.anchor = { seconds: raw, now };
    return raw;
  }
}

// The frames of the current region heard so far, in one of three modes:
//   'waiting' before the sound has started: the clock stands;
//   'sound'   the context runs: heard context frames since the worklet began the region;
//   'silent'  no sound: the performance clock, from the moment the mode began.
// Within a region it never runs backwards and stands still at the region's end, unless a loop
// is set: the worklet then plays the region on without end, and the clock counts every frame
// since the region began. Switching modes carries the position over, so the clock does not jump.
export class RegionClock {
  constructor(rate) {
    this.rate = rate;
    this.heard = new HeardTime();
    this.mode = 'waiting';
    this.count = 0; // frames in the region
    this.looping = false; // a loop is set: the region has no end
    this.base = 0; // the position at which the current mode (or region) began counting
    this.last = 0; // the position last reported
    this.startFrame = null; // the context frame at which the worklet began playing from base
    this.since = 0; // performance.now() at which the silent count began
  }

  // A new region of `count` frames: the position starts again at 0.
  play(count, now) {
    this.count = count;
    this.base = 0;
    this.last = 0;
    this.startFrame = null;
    this.since = now;
  }

  // A loop set (or ended): it holds through regions until the next call.
  loop(on) {
    this.looping = on;
  }

  // The worklet began playing the region (from the position `base`) at this context frame.
  started(contextFrame) {
    this.startFrame = contextFrame;
  }

  // From now on the clock counts on the performance clock, from where it is.
  silent(now) {
    this.mode = 'silent';
    this.base = this.last;
    this.since = now;
  }

  // From now on the clock follows the sound, which has to start at the position returned.
  sound() {
    this.mode = 'sound';
    this.base = this.last;
    this.startFrame = null;
    return this.base;
  }

  position(reading) {
    let frames = this.last;
    if (this.mode === 'silent') {
      frames = this.base + ((reading.now - this.since) * this.rate) / 1000;
    } else if (this.mode === 'sound') {
      const heard = this.heard.read(reading);
      if (heard !== null && this.startFrame !== null) {
        frames = this.base + heard * this.rate - this.startFrame;
      }
    }
    const end = this.looping ? Infinity : this.count;
    this.last = Math.max(this.last, Math.min(Math.floor(frames), end));
    return this.last;
  }
}
