// The audio device: plays a region of the song, once, from the frames the synth worker has
// posted so far; a frame not rendered yet plays as silence, as the zeros of an unrendered buffer
// do on the desktop. Reports the context frame at which each region began, which is what the main
// thread's clock counts from, and every few blocks the context frame it has reached: a clock for
// an engine whose main thread sees no other. A loop set over a passage folds the region into it
// from the next block on (song_region.js), and stays set through stop() and play().
import { framesToPlay, loopRange, songFrameAt } from './song_region.js';

const REPORT_BLOCKS = 16;

class SongPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.song = null; // interleaved stereo, the whole song
    this.rendered = 0; // frames received from the worker, from the start
    this.region = null; // { id, first, count, played, started }
    this.loop = null; // { first, frames } or null
    this.tap = null; // { wanted, filled, songFrames, left, right }: frames recorded for the tests
    this.blocks = 0;
    this.port.onmessage = (event) => this.command(event.data);
  }

  command(message) {
    switch (message.type) {
      case 'synth':
        message.port.onmessage = (event) => this.receive(event.data);
        break;
      case 'play':
        this.region = {
          id: message.id,
          first: message.first,
          count: message.count,
          played: message.played,
          started: false,
        };
        break;
      case 'stop':
        this.region = null;
        break;
      case 'loop':
        this.loop = loopRange(message.first, message.frames);
        break;
      case 'tap':
        this.tap = { wanted: message.frames || 0, filled: 0 };
        break;
    }
  }

  receive(chunk) {
    if (!this.song) this.song = new Float32Array(chunk.totalFrames * 2);
    this.song.set(chunk.samples, chunk.firstFrame * 2);
    this.rendered = chunk.firstFrame + chunk.samples.length / 2;
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0];
    const right = out.length > 1 ? out[1] : out[0];
    left.fill(0);
    right.fill(0);
    if (++this.blocks % REPORT_BLOCKS === 0) {
      this.port.postMessage({ type: 'progress', contextFrame: currentFrame + left.length });
    }
    const region = this.region;
    if (!region) return true;
    if (!region.started) {
      region.started = true;
      this.port.postMessage({ type: 'started', id: region.id, contextFrame: currentFrame });
    }
    const frames = framesToPlay(left.length, region.count, region.played, this.loop);
    const tap = frames > 0 ? this.tap : null;
    if (tap && !tap.left) this.beginTap(tap, tap.wanted || frames);
    for (let i = 0; i < frames; i++) {
      const frame = songFrameAt(region.first, region.played + i, this.loop);
      if (frame < this.rendered) {
        left[i] = this.song[2 * frame];
        right[i] = this.song[2 * frame + 1];
      }
      if (tap && tap.filled < tap.left.length) {
        tap.songFrames[tap.filled] = frame;
        tap.left[tap.filled] = left[i];
        tap.right[tap.filled++] = right[i];
      }
    }
    region.played += frames;
    if (tap && tap.filled === tap.left.length) this.endTap(tap);
    return true;
  }

  // The frames played from the next block on, `size` of them (one block unless the page asks for
  // more), each with its song frame: what the tests compare with the native song.
  beginTap(tap, size) {
    tap.songFrames = new Float64Array(size);
    tap.left = new Float32Array(size);
    tap.right = new Float32Array(size);
  }

  endTap({ songFrames, left, right }) {
    this.tap = null;
    const message = { type: 'tap', songFrame: songFrames[0], songFrames, left, right };
    this.port.postMessage(message, [songFrames.buffer, left.buffer, right.buffer]);
  }
}

registerProcessor('intro-song', SongPlayer);
