// The sound side of the page: the AudioContext at 44,100 Hz with the song player worklet, the
// synth worker that feeds it, and the audio clock the program reads every frame.
//
// Nothing here waits on the audio device before the listener's gesture: some engines settle
// suspend() and resume() only after one. At the gesture the context is asked to run; if it does
// not within 2 s (no output device, a sound server that does not answer, a browser that blocks
// it), the console says so and the piece plays on silently on the page's own clock, seeks
// included. If the context runs later, the sound joins the piece where it is. The clock itself
// (audio_clock.js) is the frame the browser has played out, from what every engine reports
// safely.
import { RegionClock } from './audio_clock.js';
import { SAMPLE_RATE } from './web_constants.js';

const SOUND_START_MS = 2000;
const SOUND_ADVICE =
  "The piece plays on silently on the page's own clock. Check that a sound output is " +
  'connected and turned on and that the browser lets this page play sound; once it does, the ' +
  'sound joins the piece where it is.';

export class AudioOutput {
  // Resolves once the worklet and the worker's module are loaded; rejects with a text that says
  // what is missing.
  static async create(onPrint) {
    const output = new AudioOutput();
    await output.init(onPrint);
    return output;
  }

  async init(onPrint) {
    this.onPrint = onPrint;
    this.context = new AudioContext({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
    this.clock = new RegionClock(SAMPLE_RATE);
    this.region = null; // { id, first, count }: what the program asked to play
    this.nextRegion = 1;
    this.workletReport = null;
    this.tapWaiters = [];
    this.onTimeline = null;
    this.begun = false;
    this.closed = false;
    try {
      await this.context.audioWorklet.addModule('audio_worklet.js');
    } catch (error) {
      const reason = error.message;
      throw new Error(`audio_worklet.js did not load (${reason}): publish it next to index.html.`);
    }
    this.node = new AudioWorkletNode(this.context, 'intro-song', {
      numberOfInputs: 0,
      outputChannelCount: [2],
    });
    this.node.connect(this.context.destination);
    this.node.port.onmessage = (event) => this.fromWorklet(event.data);
    this.node.onprocessorerror = () => this.lose('the audio worklet stopped with an error');
    this.context.addEventListener('statechange', () => this.stateChanged());

    this.worker = new Worker('synth_worker.js');
    const channel = new MessageChannel();
    this.node.port.postMessage({ type: 'synth', port: channel.port2 }, [channel.port2]);
    this.worker.postMessage({ type: 'port', port: channel.port1 }, [channel.port1]);
    this.renderDone = new Promise((resolve) => {
      this.resolveRender = resolve;
    });
    await new Promise((resolve, reject) => {
      // The failure is reported in the page; the browser need not report it again.
      this.worker.onerror = (event) => {
        event.preventDefault();
        reject(new Error(`synth_worker.js failed (${event.message || 'no such script'}).`));
      };
      this.worker.onmessage = (event) => {
        const message = event.data;
        if (message.type === 'ready') resolve();
        else if (message.type === 'error') reject(new Error(message.text));
        else if (message.type === 'print') onPrint(message.text, !!message.error);
        else if (message.type === 'done') this.resolveRender(message);
        else if (message.type === 'timeline') this.onTimeline?.(message);
      };
    });
  }

  // The song's picture for the timeline, `columns` x `height` pixels: the worker hands
  // `onColumns` each stretch of columns as it becomes final, { first, count, height, pixels }
  // (RGBA rows). Asked before the render starts, it fills in as the song renders.
  drawTimeline(columns, height, onColumns) {
    this.onTimeline = onColumns;
    this.worker.postMessage({ type: 'timeline', columns, height });
  }

  startRender() {
    this.worker.postMessage({ type: 'start' });
  }

  open(rate, channels) {
    return rate === this.context.sampleRate && channels === 2;
  }

  play(firstFrame, frameCount) {
    this.region = { id: 0, first: firstFrame, count: frameCount };
    this.clock.play(frameCount, performance.now());
    if (this.clock.mode === 'sound') this.sendRegion(0);
  }

  stop() {
    this.region = null;
    this.node.port.postMessage({ type: 'stop' });
  }

  // From the next block the worklet plays, the region folds every frame past the passage
  // [firstFrame, firstFrame + frameCount) back into it (song_region.js) and has no end; the
  // clock counts on through the wraps. frameCount 0 ends the loop. It holds through stop() and
  // play() until the next call, with sound or without.
  loop(firstFrame, frameCount) {
    this.clock.loop(frameCount > 0);
    this.node.port.postMessage({ type: 'loop', first: firstFrame, frames: frameCount });
  }

  // The region, from `offset` frames on, to the worklet: with a loop the offset may lie past the
  // region's count, so the worklet counts from it rather than from a shortened region.
  sendRegion(offset) {
    const region = this.region;
    region.id = this.nextRegion++;
    this.node.port.postMessage({
      type: 'play',
      id: region.id,
      first: region.first,
      count: region.count,
      played: offset,
    });
  }

  // Frames of the current region heard so far (or counted, without sound).
  position() {
    return this.region ? this.clock.position(this.reading()) : 0;
  }

  // What the engine reports now, of what is safe to ask (see audio_clock.js).
  reading() {
    const context = this.context;
    return {
      now: performance.now(),
      state: context.state,
      currentTime: context.currentTime,
      latency: context.baseLatency || 0,
      worklet: this.workletReport,
    };
  }

  fromWorklet(message) {
    if (message.type === 'started') {
      if (this.region && this.region.id === message.id) this.clock.started(message.contextFrame);
    } else if (message.type === 'progress') {
      const receivedAt = performance.now();
      this.workletReport = { contextFrame: message.contextFrame, rate: SAMPLE_RATE, receivedAt };
    } else if (message.type === 'tap') {
      for (const resolve of this.tapWaiters.splice(0)) resolve(message);
    }
  }

  // The next block the worklet plays, or the next `frames` frames it plays: { songFrame,
  // songFrames, left, right }, songFrames the song frame of each frame (a loop wraps them),
  // songFrame the first.
  tap(frames = 0) {
    return new Promise((resolve) => {
      this.tapWaiters.push(resolve);
      this.node.port.postMessage({ type: 'tap', frames });
    });
  }

  // The listener's gesture: asks the context to run (within the gesture, which some engines
  // require) and gives it SOUND_START_MS to do so.
  begin() {
    if (this.begun) return;
    this.begun = true;
    this.context.resume().catch((error) => {
      this.silentStart(`the browser refused to start the audio output (${error.message})`);
    });
    this.startTimer = setTimeout(() => {
      this.silentStart(
        `the browser did not start the audio output within ${SOUND_START_MS / 1000} s ` +
          `(its state is "${this.context.state}")`,
      );
    }, SOUND_START_MS);
    this.stateChanged();
  }

  // A later gesture while the sound is not running: a browser that blocked the start may allow
  // it now.
  retry() {
    if (this.begun && !this.closed && this.context.state !== 'running') {
      this.context.resume().catch(() => {});
    }
  }

  silentStart(reason) {
    if (this.closed || this.clock.mode !== 'waiting') return;
    this.clock.silent(performance.now());
    this.onPrint(`No sound: ${reason}. ${SOUND_ADVICE}`, true);
  }

  // The sound stopped while the piece plays: it goes on silently from where it is.
  lose(reason) {
    if (this.closed || this.clock.mode !== 'sound') return;
    this.position();
    this.clock.silent(performance.now());
    this.node.port.postMessage({ type: 'stop' });
    this.onPrint(`No sound: ${reason}. ${SOUND_ADVICE}`, true);
  }

  stateChanged() {
    if (!this.begun || this.closed) return;
    const state = this.context.state;
    if (state === 'running' && this.clock.mode !== 'sound') {
      const joining = this.clock.mode === 'silent';
      this.position();
      const offset = this.clock.sound();
      if (this.region) this.sendRegion(offset);
      if (joining) {
        const seconds = ((this.region ? this.region.first : 0) + offset) / SAMPLE_RATE;
        this.onPrint(`Sound started: it joins the piece at ${seconds.toFixed(2)} s.`, false);
      }
    } else if (state !== 'running') {
      this.lose(`the browser stopped the audio output (its state is "${state}")`);
    }
  }

  close() {
    this.closed = true;
    clearTimeout(this.startTimer);
    this.worker.terminate();
    this.node.disconnect();
    return this.context.close();
  }
}
