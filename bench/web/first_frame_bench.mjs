// Time to the first frame in the browser, run by hand after scripts/web.sh --build-only:
//
//   node bench/web/first_frame_bench.mjs [--engine chromium|firefox|webkit] [--runs N]
//
// Opens the page N times in one engine and prints, from the navigation's start, when the first
// frame was drawn (the first _web_frame returned) and when "Click or press a key to start" was
// offered, and when the program's intro.wasm had arrived. The first opening has an empty cache; the
// medians are of the others. Firefox and
// WebKitGTK run in a window on an Xvfb display of their own (tests/web/browser.mjs).
import { openSite } from '../../tests/web/browser.mjs';

const USAGE =
  'usage: node bench/web/first_frame_bench.mjs [--engine chromium|firefox|webkit] [--runs N]';
const options = { engine: 'chromium', runs: '6' };
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i++) {
  const name = args[i].replace(/^--/, '');
  if (name === 'help') {
    console.log(USAGE);
    process.exit(0);
  }
  if (!(name in options) || i + 1 >= args.length) {
    console.error(`first_frame_bench: unknown or incomplete argument '${args[i]}'\n${USAGE}`);
    process.exit(2);
  }
  options[name] = args[++i];
}
const runs = Number(options.runs);
if (!Number.isInteger(runs) || runs < 2) {
  console.error(
    `first_frame_bench: --runs takes a whole number of at least 2, not '${options.runs}'`,
  );
  process.exit(2);
}

const site = await openSite({ engine: options.engine });
try {
  const times = [];
  for (let run = 0; run < runs; run++) {
    await site.goto(`${site.url}?run=${run}`);
    const { frame, offered, wasm } = await site.waitFor(
      () => {
        const mark = (name) => performance.getEntriesByName(name, 'mark')[0]?.startTime;
        // What came before the program's own start-up and first frame.
        const arrived = (file) =>
          performance.getEntriesByType('resource').find((entry) => entry.name.endsWith(file))
            ?.responseEnd ?? NaN;
        return (
          mark('intro-start-offered') && {
            frame: mark('intro-first-frame'),
            offered: mark('intro-start-offered'),
            wasm: arrived('/intro.wasm'),
          }
        );
      },
      { timeout: 120000 },
    );
    times.push({ frame, offered });
    const cache = run === 0 ? 'empty cache' : 'cached';
    console.log(
      `run ${run + 1} (${cache}): intro.wasm in ${wasm.toFixed(0)} ms, first frame ` +
        `${frame.toFixed(0)} ms, start offered ${offered.toFixed(0)} ms`,
    );
  }
  const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const cached = times.slice(1);
  console.log(
    `${options.engine}: from the navigation's start, first frame ${times[0].frame.toFixed(0)} ms ` +
      `with an empty cache, median ${median(cached.map((t) => t.frame)).toFixed(0)} ms cached; ` +
      `"Click or press a key to start" ${median(cached.map((t) => t.offered)).toFixed(0)} ms cached`,
  );
} finally {
  await site.close();
}
