// The picture in the browser: with the clock held, the canvas at moments of three different
// shots matches `intro-render frame` at the same positions. The browser draws with the same GL
// implementation as the tool (llvmpipe), so any difference comes from the page's path: the
// dialect conversion, the passes and copies, the rectangle, the uniforms.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { LLVMPIPE, loadPiece, openSite } from './browser.mjs';
import { meanAbsoluteDifference, nativeFrame } from './native.mjs';

let site;

before(async () => {
  site = await openSite({ gl: LLVMPIPE });
  await loadPiece(site);
});
after(() => site.close());

for (const seconds of [5.5, 12.25, 31.0]) {
  test(`the canvas at ${seconds} s matches the native frame`, async () => {
    const frames = Math.floor(seconds * 44100);
    const pixels = await site.page.evaluate(async (position) => {
      window.introTest.holdClock(position);
      return [...(await window.introTest.capture())];
    }, frames);
    const native = nativeFrame(site.work, seconds);
    const difference = meanAbsoluteDifference(Uint8Array.from(pixels), native.rgba);
    assert.ok(difference < 2, `mean absolute difference ${difference.toFixed(3)} of 255`);
  });
}
