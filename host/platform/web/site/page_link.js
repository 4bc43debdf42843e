// Links that restore a view of the piece: "#t=12.5&loop=10,15&paused" starts at 12.5 s, loops
// 10–15 s and holds the clock. Times are seconds as digits with an optional fraction; a link
// written here names its frames exactly, so that opening it shows the very frame it was made at.
import { SAMPLE_RATE, SONG_FRAMES } from './web_constants.js';

const SECONDS = /^[0-9]+(?:\.[0-9]+)?$/;
const SONG_SECONDS = SONG_FRAMES / SAMPLE_RATE;
const UNDERSTOOD =
  'a link takes t=SECONDS, loop=FIRST,LAST and paused, as in #t=12.5&loop=10,15&paused';

// What `hash` ("#t=…", or "" for none) asks for: { seconds, loop: [first, last] or null, paused },
// or { error } saying what is wrong with it.
export function parseLink(hash) {
  const view = { seconds: 0, loop: null, paused: false };
  const text = hash.replace(/^#/, '');
  if (text === '') return view;
  const seen = new Set();
  for (const part of text.split('&')) {
    const [name, value] = part.includes('=') ? part.split(/=(.*)/s) : [part, null];
    if (seen.has(name)) return { error: `${name} is given twice` };
    seen.add(name);
    if (name === 't') {
      if (value === null || !SECONDS.test(value)) {
        return {
          error: `t takes seconds as digits with an optional fraction (t=12.5), not "${part}"`,
        };
      }
      view.seconds = Number(value);
    } else if (name === 'loop') {
      const times = value === null ? [] : value.split(',');
      if (times.length !== 2 || !times.every((time) => SECONDS.test(time))) {
        return { error: `loop takes its first and last second (loop=10,15), not "${part}"` };
      }
      const [first, last] = times.map(Number);
      if (last <= first) {
        return { error: `the loop has to end after it begins, not at ${last} s after ${first} s` };
      }
      if (first >= SONG_SECONDS) {
        return { error: `the loop begins after the song's end (${SONG_SECONDS.toFixed(1)} s)` };
      }
      view.loop = [first, last];
    } else if (name === 'paused') {
      if (value !== null) return { error: `paused takes no value, not "${part}"` };
      view.paused = true;
    } else {
      return { error: `"${part}" means nothing here: ${UNDERSTOOD}` };
    }
  }
  return view;
}

// The console's line for a refused link.
export function refusal(hash, error) {
  return `The link ${hash} is refused: ${error}. The piece starts at 0 s without a loop.`;
}

// Seconds that name a sample frame exactly: five decimals round back to the same frame (half a
// frame is 11 µs), without the zeros that add nothing.
export function frameSeconds(frame) {
  return (frame / SAMPLE_RATE).toFixed(5).replace(/\.?0+$/, '');
}

// The hash of a view: the frame heard, the loop's frames ([first, end] or null), and the pause.
export function linkHash(frame, loopFrames, paused) {
  let hash = `#t=${frameSeconds(frame)}`;
  if (loopFrames) hash += `&loop=${loopFrames.map(frameSeconds).join(',')}`;
  return paused ? `${hash}&paused` : hash;
}
