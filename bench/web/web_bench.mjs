// The browser build against the native one, run by hand after scripts/web.sh --build-only and a
// native build of intro-render:
//
//   node bench/web/web_bench.mjs [--engine chromium|firefox|webkit] [--render PATH/intro-render]
//                                [--frames N] [--gl llvmpipe|swiftshader]
//
// Prints the song's render time in the browser's synth worker and natively (intro-render wav,
// which adds writing the WAV file), their ratio (the goal is 2.0 at most), and the milliseconds
// per frame of the three passes in the browser at a moment of the last shot. Firefox and WebKitGTK
// run in a window on an Xvfb display of their own (tests/web/browser.mjs); --gl is Chromium's.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { LLVMPIPE, SWIFTSHADER, loadPiece, openSite, repo } from '../../tests/web/browser.mjs';

const options = {
  engine: 'chromium',
  render: join(repo, 'build/tools/intro-render/intro-render'),
  frames: 20,
  gl: 'llvmpipe',
};
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i++) {
  const name = args[i].replace(/^--/, '');
  if (!(name in options) || i + 1 >= args.length) {
    console.error(
      `web_bench: unknown or incomplete argument '${args[i]}'\n` +
        'usage: node bench/web/web_bench.mjs [--engine chromium|firefox|webkit] ' +
        '[--render PATH] [--frames N] [--gl llvmpipe|swiftshader]',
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
} finally {
  await site.close();
}
