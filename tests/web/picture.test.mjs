// The picture in the browser: with the clock held, the canvas at moments of three different
// shots matches `intro-render frame` at the same positions. Every engine draws with the GL
// implementation the tool uses (Mesa's llvmpipe: Chromium through ANGLE's EGL backend, Firefox
// and WebKitGTK through GLX under Xvfb), so a difference comes from the page's path (the dialect
// conversion, the passes and copies, the rectangle, the uniforms) or from how an engine
// composes the drawing buffer; the tolerances are set from what each engine measured.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { ENGINE, LLVMPIPE, loadPiece, openSite } from './browser.mjs';
import { meanAbsoluteDifference, nativeFrame } from './native.mjs';

// Mean absolute difference per channel, of 255. Measured: 0.000 in each engine at each moment,
// since each draws with the tool's llvmpipe; the margin allows for a compositor's rounding.
const TOLERANCE = { chromium: 0.5, firefox: 0.5, webkit: 0.5 };

let site;

before(async () => {
  site = await openSite({ gl: LLVMPIPE });
  await loadPiece(site);
});
after(() => site.close());

for (const seconds of [5.5, 12.25, 31.0]) {
  test(`the canvas at ${seconds} s matches the native frame`, async () => {
    const frames = Math.floor(seconds * 44100);
    await site.evaluate((position) => window.introTest.holdClock(position), frames);
    const pixels = await site.capture();
    const native = nativeFrame(site.work, seconds);
    const difference = meanAbsoluteDifference(pixels, native.rgba);
    console.log(`${ENGINE} at ${seconds} s: mean absolute difference ${difference.toFixed(3)}`);
    assert.ok(
      difference < TOLERANCE[ENGINE],
      `mean absolute difference ${difference.toFixed(3)} of 255`,
    );
  });
}
