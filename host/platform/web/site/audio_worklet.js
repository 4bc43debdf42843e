// The audio device: plays a region of the song, once, from the frames the synth worker has
// posted so far; a frame not rendered yet plays as silence, as the zeros of an unrendered buffer
// do on the desktop. Reports the context frame at which each region began, which is what the main
// thread's clock counts from, and every few blocks the context frame it has reached: a clock for
// an engine whose main thread sees no other.
const REPORT_BLOCKS = 16;

class SongPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.song = null; // interleaved stereo, the whole song
    this.rendered = 0; // frames received from the worker, from the start
    this.region = null; // { id, first, count, played, started }
    this.tapRequested = false;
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
          played: 0,
          started: false,
        };
        break;
      case 'stop':
        this.region = null;
        break;
      case 'tap':
        this.tapRequested = true;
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
    const firstPlayed = region.played;
    const frames = Math.min(left.length, region.count - region.played);
    for (let i = 0; i < frames; i++) {
      const frame = region.first + region.played + i;
      if (frame < this.rendered) {
        left[i] = this.song[2 * frame];
        right[i] = this.song[2 * frame + 1];
      }
    }
    region.played += Math.max(0, frames);
    if (this.tapRequested && frames > 0) {
      this.tapRequested = false;
      this.port.postMessage({
        type: 'tap',
        songFrame: region.first + firstPlayed,
        left: left.slice(0, frames),
        right: right.slice(0, frames),
      });
    }
    return true;
  }
}

registerProcessor('intro-song', SongPlayer);
