// The sound side of the page: the AudioContext at 44,100 Hz with the song player worklet, the
// synth worker that feeds it, and the audio clock the program reads every frame.
//
// The clock is the frame the listener hears: the context's output timestamp (which counts the
// output latency), carried forward with the performance clock between audio callbacks so that it
// moves smoothly at 60 Hz, less the context frame at which the worklet began the current region.
// It never runs backwards within a region and stands still at the region's end.
import { SAMPLE_RATE } from './web_constants.js';

export class AudioOutput {
  // Resolves once the worklet and the worker's module are loaded; rejects with a text that says
  // what is missing.
  static async create(onPrint) {
    const output = new AudioOutput();
    await output.init(onPrint);
    return output;
  }

  async init(onPrint) {
    this.context = new AudioContext({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
    // Nothing plays before the listener starts the piece, even where autoplay is allowed.
    await this.context.suspend();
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
      };
    });

    this.region = null;
    this.nextRegion = 1;
    this.tapWaiters = [];
  }

  startRender() {
    this.worker.postMessage({ type: 'start' });
  }

  open(rate, channels) {
    return rate === this.context.sampleRate && channels === 2;
  }

  play(firstFrame, frameCount) {
    const id = this.nextRegion++;
    this.region = { id, count: frameCount, contextFrame: null, last: 0 };
    this.node.port.postMessage({ type: 'play', id, first: firstFrame, count: frameCount });
  }

  stop() {
    this.region = null;
    this.node.port.postMessage({ type: 'stop' });
  }

  // Frames of the current region heard so far.
  position() {
    const region = this.region;
    if (!region) return 0;
    if (region.contextFrame !== null) {
      const heard = Math.floor(this.heardContextFrame() - region.contextFrame);
      region.last = Math.max(region.last, Math.min(Math.max(heard, 0), region.count));
    }
    return region.last;
  }

  heardContextFrame() {
    const context = this.context;
    const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
    let seconds;
    if (stamp && stamp.contextTime > 0) {
      seconds = stamp.contextTime;
      if (context.state === 'running') {
        seconds += (performance.now() - stamp.performanceTime) / 1000;
      }
      seconds = Math.min(seconds, context.currentTime);
    } else {
      seconds = context.currentTime - (context.outputLatency || 0) - (context.baseLatency || 0);
    }
    return seconds * SAMPLE_RATE;
  }

  fromWorklet(message) {
    if (message.type === 'started') {
      if (this.region && this.region.id === message.id) {
        this.region.contextFrame = message.contextFrame;
      }
    } else if (message.type === 'tap') {
      for (const resolve of this.tapWaiters.splice(0)) resolve(message);
    }
  }

  // The next block the worklet plays: { songFrame, left, right }.
  tap() {
    return new Promise((resolve) => {
      this.tapWaiters.push(resolve);
      this.node.port.postMessage({ type: 'tap' });
    });
  }

  resume() {
    return this.context.resume();
  }

  close() {
    this.worker.terminate();
    this.node.disconnect();
    return this.context.close();
  }
}
