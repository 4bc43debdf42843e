// The browser build against the native one, run by hand after scripts/web.sh --build-only and a
// native build of intro-render:
//
//   node bench/web/web_bench.mjs [--engine chromium|firefox|webkit] [--render PATH/intro-render]
//                                [--frames N] [--gl llvmpipe|swiftshader] [--page-seconds S]
//
// Prints the song's render time in the browser's synth worker and natively (intro-render wav,
// which adds writing the WAV file), their ratio (the goal is 2.0 at most), the milliseconds
// per frame of the three passes in the browser at a moment of the last shot, and the page's own
// cost per frame outside the program's _web_frame (the timeline's playhead and marks, the
// statistics line, the shader poll: the goal is under 1 ms), its mean, median and 95th
// percentile over --page-seconds of running frames drawn with a cheap shader. Firefox and
// WebKitGTK run in a window on an Xvfb display of their own (tests/web/browser.mjs); --gl is
// Chromium's.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import {
  CHEAP_SHADER,
  LLVMPIPE,
  SWIFTSHADER,
  buildText,
  loadPiece,
  openSite,
  repo,
} from '../../tests/web/browser.mjs';

const options = {
  engine: 'chromium',
  render: join(repo, 'build/tools/intro-render/intro-render'),
  frames: 20,
  gl: 'llvmpipe',
  'page-seconds': 5,
};
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i++) {
  const name = args[i].replace(/^--/, '');
  if (!(name in options) || i + 1 >= args.length) {
    console.error(
      `web_bench: unknown or incomplete argument '${args[i]}'\n` +
        'usage: node bench/web/web_bench.mjs [--engine chromium|firefox|webkit] ' +
        '[--render PATH] [--frames N] [--gl llvmpipe|swiftshader] [--page-seconds S]',
    );
    process.exit(2);
  }
  options[name] = args[++i];
}

const site = await openSite({
  engine: options.engine,
  gl: options.gl === 'swiftshader' ? SWIFTSHADER : LLVMPIPE,
});
try {
  const started = process.hrtime.bigint();
  execFileSync(options.render, ['wav', join(site.work, 'song.wav')]);
  const nativeMs = Number(process.hrtime.bigint() - started) / 1e6;

  // The worker alone, on the site's origin, so that no frame competes with it for the CPU.
  await site.goto(new URL('blank', site.url).href);
  const browserMs = await site.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const worker = new Worker('synth_worker.js');
        const channel = new MessageChannel();
        channel.port2.onmessage = () => {};
        worker.postMessage({ type: 'port', port: channel.port1 }, [channel.port1]);
        worker.onmessage = (event) => {
          if (event.data.type === 'ready') worker.postMessage({ type: 'start' });
          else if (event.data.type === 'done') resolve(event.data.milliseconds);
          else if (event.data.type === 'error') reject(new Error(event.data.text));
        };
      }),
  );
  console.log(
    `song render: browser ${browserMs.toFixed(0)} ms, native ${nativeMs.toFixed(0)} ms, ` +
      `ratio ${(browserMs / nativeMs).toFixed(2)} (goal <= 2.0)`,
  );

  await loadPiece(site);
  await site.evaluate(() => window.introTest.songRendered());
  const frameMs = await site.evaluate(async (count) => {
    window.introTest.holdClock(31 * 44100);
    await window.introTest.capture(); // the program and the texture exist from here on
    const before = performance.now();
    window.introTest.drawFrames(count - 1);
    await window.introTest.capture(); // reading back waits for the GL to finish
    return (performance.now() - before) / count;
  }, Number(options.frames));
  const gl = options.engine === 'chromium' ? options.gl : 'llvmpipe';
  console.log(`frame in ${options.engine} (3 passes, 640 x 420, ${gl}): ${frameMs.toFixed(1)} ms`);

  const page = await pageCost(site, Number(options['page-seconds']));
  console.log(
    `page per frame outside _web_frame over ${page.frames} frames: mean ${page.mean.toFixed(3)} ` +
      `ms, median ${page.median.toFixed(3)} ms, 95th percentile ${page.p95.toFixed(3)} ms ` +
      '(goal < 1 ms)',
  );
} finally {
  await site.close();
}

// The running page's milliseconds per animation frame outside the program: each animation
// callback's time less the time inside _web_frame, to which the statistics line the program
// writes from inside it (introPage.setTitle) is added back, as it is the page's.
async function pageCost(site, seconds) {
  await loadPiece(site);
  await buildText(site, CHEAP_SHADER);
  await site.click('#overlay');
  await site.waitFor(() => window.introTest.state().running, { timeout: 10000 });
  const costs = await site.evaluate(async (milliseconds) => {
    const program = window.Module;
    const frame = program._web_frame;
    const setTitle = program.introPage.setTitle;
    const requestFrame = window.requestAnimationFrame;
    let inProgram = 0;
    const timed =
      (fn, sign) =>
      (...args) => {
        const started = performance.now();
        try {
          return fn(...args);
        } finally {
          inProgram += sign * (performance.now() - started);
        }
      };
    program._web_frame = timed(frame, 1);
    program.introPage.setTitle = timed(setTitle, -1);
    const costs = [];
    window.requestAnimationFrame = (callback) =>
      requestFrame((time) => {
        inProgram = 0;
        const started = performance.now();
        callback(time);
        costs.push(performance.now() - started - inProgram);
      });
    await new Promise((resolve) => setTimeout(resolve, milliseconds));
    window.requestAnimationFrame = requestFrame;
    program._web_frame = frame;
    program.introPage.setTitle = setTitle;
    return costs;
  }, seconds * 1000);
  costs.sort((a, b) => a - b);
  const at = (fraction) => costs[Math.min(Math.floor(fraction * costs.length), costs.length - 1)];
  const mean = costs.reduce((sum, cost) => sum + cost, 0) / costs.length;
  return { frames: costs.length, mean, median: at(0.5), p95: at(0.95) };
}
