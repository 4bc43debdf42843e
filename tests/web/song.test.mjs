// The song in the browser: the synth worker renders the native build's song bit for bit, and
// what the audio worklet plays at a point are the song's frames there.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { CHEAP_SHADER, buildText, loadPiece, openSite } from './browser.mjs';
import { nativeSong, nativeSongHash } from './native.mjs';

let site;
let song;

before(async () => {
  site = await openSite();
  song = nativeSong(site.work);
  await loadPiece(site);
});
after(() => site.close());

test('the song rendered in the browser equals the native song bit for bit', async () => {
  const rendered = await site.evaluate(() => window.introTest.songRendered());
  assert.equal(rendered.hash, nativeSongHash());
});

test('the worklet plays the song frames at its position, silence only before the start', async () => {
  await site.evaluate(() => window.introTest.songRendered());
  await buildText(site, CHEAP_SHADER); // the frames leave the sound the processor's time
  await site.click('#overlay');
  const mode = await site.waitFor(
    () => window.introTest.sound().mode !== 'waiting' && window.introTest.sound().mode,
  );
  assert.equal(mode, 'sound', 'the sound did not start');
  const samples = new Float32Array(
    song.buffer.slice(song.byteOffset, song.byteOffset + song.length),
  );
  // A few blocks, so that one of them is past the song's silent opening.
  let audible = false;
  for (let i = 0; i < 40 && !audible; i++) {
    const tap = await site.evaluate(async () => {
      const block = await window.introTest.tap();
      return { songFrame: block.songFrame, left: [...block.left], right: [...block.right] };
    });
    for (let k = 0; k < tap.left.length; k++) {
      const frame = tap.songFrame + k;
      assert.equal(tap.left[k], samples[2 * frame], `left sample of frame ${frame}`);
      assert.equal(tap.right[k], samples[2 * frame + 1], `right sample of frame ${frame}`);
      if (tap.left[k] !== 0) audible = true;
    }
    if (!audible) await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.ok(audible, 'the worklet played only silence for 4 s');
});
