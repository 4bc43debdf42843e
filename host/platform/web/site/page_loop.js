// The timeline's arithmetic in sample frames, without the page: the loop's in and out points and
// what they make of the passage, a dragged range, pattern boundaries and the page keys' steps.
// The song's size comes from the caller, so that this runs in Node.js without the build.

// The song as the timeline divides it: `songFrames` frames in patterns of `patternFrames`.
export class SongPatterns {
  constructor(songFrames, patternFrames) {
    this.songFrames = songFrames;
    this.patternFrames = patternFrames;
  }

  // The pattern boundary nearest to `frame` (the song's end is one too).
  nearest(frame) {
    const boundary = Math.round(frame / this.patternFrames) * this.patternFrames;
    return Math.min(boundary, this.songFrames);
  }

  // One pattern forward: the next pattern's start (the song's end from the last pattern). One
  // back: the start of the pattern playing, or of the one before when less than `grace` frames
  // of it have played, so that a second press goes on back rather than catching the clock.
  step(frame, direction, grace) {
    const size = this.patternFrames;
    if (direction > 0) return Math.min((Math.floor(frame / size) + 1) * size, this.songFrames);
    return Math.max(Math.floor((frame - grace) / size) * size, 0);
  }

  // The passage a drag from frame `a` to frame `b` marks, either way round: { first, end }, or
  // null for none (a click). Snapped, its ends go to the nearest pattern boundaries; a drag that
  // would snap to nothing takes the patterns it touches.
  dragged(a, b, snap) {
    if (a === b) return null;
    let first = Math.min(a, b);
    let end = Math.max(a, b);
    if (snap) {
      const size = this.patternFrames;
      const [low, high] = [first, end];
      first = this.nearest(low);
      end = this.nearest(high);
      if (end <= first) {
        first = Math.floor(low / size) * size;
        end = Math.min(Math.ceil(high / size) * size, this.songFrames);
      }
    }
    return end > first ? { first, end } : null;
  }
}

// The loop's points as I, O, L and the links set them. A point set where it would leave nothing
// between them (I at or after the out point, O at or before the in point) lets the other one go:
// the passage then runs from the song's start, or to its end. Each point, and setRange, turns the
// loop on; L turns it off and on again over the same points.
export class LoopPoints {
  constructor(songFrames) {
    this.songFrames = songFrames;
    this.in = null;
    this.out = null;
    this.on = false;
  }

  setIn(frame) {
    this.in = frame;
    if (this.out !== null && this.out <= frame) this.out = null;
    this.on = true;
  }

  setOut(frame) {
    this.out = frame;
    if (this.in !== null && this.in >= frame) this.in = null;
    this.on = true;
  }

  // Both ends at once, either way round; an empty passage clears the loop.
  setRange(a, b) {
    if (a === b) {
      this.clear();
      return;
    }
    this.in = Math.min(a, b);
    this.out = Math.max(a, b);
    this.on = true;
  }

  // L: off and on again, keeping the points; with no point set there is nothing to turn on.
  toggle() {
    if (this.in !== null || this.out !== null) this.on = !this.on;
  }

  clear() {
    this.in = null;
    this.out = null;
    this.on = false;
  }

  // The passage the points mark, on or off: { first, frames }, or null when there is none.
  range() {
    if (this.in === null && this.out === null) return null;
    const first = this.in ?? 0;
    const end = this.out ?? this.songFrames;
    return end > first ? { first, frames: end - first } : null;
  }

  // The loop to play: the range while the loop is on, else null.
  playing() {
    return this.on ? this.range() : null;
  }
}
