// The README's picture of the page, taken in Chromium from build-web/site/ (scripts/web.sh
// --build-only first):
//
//   node scripts/page_screenshot.mjs [--time SECONDS] [-o docs/page.png]
//
// The page opens at the moment asked for, paused there, and a click starts it: the picture, the
// statistics and the console as they are while it plays, at a window size that shows the picture,
// the controls under it and the editor. The grain of the picture makes a large PNG; the README's
// copy has 256 colours (convert docs/page.png -colors 256 PNG8:docs/page.png), under 300 kB.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { loadPiece, openSite, repo } from '../tests/web/browser.mjs';

const options = { time: '36', o: join(repo, 'docs/page.png') };
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i++) {
  const name = args[i].replace(/^--?/, '');
  if (name === 'help' || name === 'h') {
    console.log('usage: node scripts/page_screenshot.mjs [--time SECONDS] [-o FILE.png]');
    process.exit(0);
  }
  if (!(name in options) || i + 1 >= args.length) {
    console.error(
      `page_screenshot: unknown or incomplete argument '${args[i]}'\n` +
        'usage: node scripts/page_screenshot.mjs [--time SECONDS] [-o FILE.png]',
    );
    process.exit(2);
  }
  options[name] = args[++i];
}

const site = await openSite({
  engine: 'chromium',
  shader: await readFile(join(repo, 'shader/shader.glsl'), 'utf8'), // as ../shader.glsl
  viewport: { width: 1000, height: 1020 },
});
try {
  await loadPiece(site, `#t=${options.time}&paused`);
  await site.click('#overlay');
  await site.nextFrames(3);
  await site.page.screenshot({ path: options.o });
  console.log(`page_screenshot: wrote ${options.o}`);
} finally {
  await site.close();
}
