// The timeline under the picture: the song's strip drawn whole by the worker, a click or a touch
// drag that seeks to the exact frame under it, the page keys that move by the song and its
// patterns, I, O, L and Shift+drag that loop a passage, and a loop that plays the song's own
// frames of the passage over and over, gaplessly, with the clock inside it. Seeks and keys are
// checked while the piece is paused, so that the held frame is exact; frames are drawn with a
// cheap shader.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { CHEAP_SHADER, buildText, loadPiece, openSite } from './browser.mjs';
import { nativeSong } from './native.mjs';

const RATE = 44100;
const SONG_FRAMES = 2981120;
const PATTERN = 32 * 4658;

let site;

before(async () => {
  site = await openSite();
  await loadPiece(site);
  await buildText(site, CHEAP_SHADER);
  await site.click('#overlay');
  await site.waitFor(() => window.introTest.state().running, { timeout: 10000 });
});
after(() => site.close());

// One of the program's exports, web_NAME(...args), called in the page.
const program = (name, ...args) =>
  site.evaluate((n, a) => window.Module[`_web_${n}`](...a), name, args);

// The viewport point at a fraction of the timeline's width, in its middle row.
const timelinePoint = (fraction) =>
  site.evaluate((f) => {
    const timeline = document.getElementById('timeline');
    timeline.scrollIntoView({ block: 'center' });
    const box = timeline.getBoundingClientRect();
    return [box.left + box.width * f, box.top + box.height / 2];
  }, fraction);

// The frames one CSS pixel of the timeline spans: how far a pointer's rounding may land.
const framesPerPixel = () =>
  site.evaluate(
    (frames) => frames / document.getElementById('timeline').getBoundingClientRect().width,
    SONG_FRAMES,
  );

const attributes = () =>
  site.evaluate(() => {
    const timeline = document.getElementById('timeline');
    const names = ['role', 'tabindex', 'aria-label', 'aria-valuemin', 'aria-valuemax'];
    const values = ['aria-valuenow', 'aria-valuetext'];
    return Object.fromEntries([...names, ...values].map((n) => [n, timeline.getAttribute(n)]));
  });

test('the strip holds the whole song, with something in each lane', async () => {
  await site.evaluate(() => window.introTest.songRendered());
  const { drawn, lanes } = await site.evaluate(() => {
    const strip = document.querySelector('#timeline canvas');
    const { width, height } = strip;
    const data = strip.getContext('2d').getImageData(0, 0, width, height).data;
    let drawn = 0; // pixels the worker has drawn: the canvas starts transparent
    for (let i = 3; i < data.length; i += 4) drawn += data[i] === 255 ? 1 : 0;
    const bounds = [0, height / 4, height / 2, height].map(Math.floor);
    const lanes = [0, 1, 2].map((lane) => {
      let lit = 0;
      for (let i = bounds[lane] * width * 4; i < bounds[lane + 1] * width * 4; i += 4) {
        if (data[i] + data[i + 1] + data[i + 2] > 0) lit++;
      }
      return lit;
    });
    return { drawn: drawn / (width * height), lanes };
  });
  assert.equal(drawn, 1, 'part of the strip was never drawn');
  lanes.forEach((lit, lane) => assert.ok(lit > 0, `lane ${lane} is black`));
  const slider = await attributes();
  assert.deepEqual(
    { ...slider, 'aria-valuenow': undefined, 'aria-valuetext': undefined },
    {
      role: 'slider',
      tabindex: '0',
      'aria-label': 'Play position (seconds)',
      'aria-valuemin': '0',
      'aria-valuemax': '67.6',
      'aria-valuenow': undefined,
      'aria-valuetext': undefined,
    },
  );
});

test('a click at half the width puts the clock at the middle of the song, to the frame', async () => {
  await program('pause');
  const [x, y] = await timelinePoint(0.5);
  await site.evaluate(() => {
    document
      .getElementById('timeline')
      .addEventListener('pointerdown', (event) => (window.timelineDown = event), { once: true });
  });
  await site.mouseMove(x, y);
  await site.mouseDown('left');
  await site.mouseUp('left');
  // The frame under the pointer as the engine placed it (WebDriver rounds to whole pixels).
  const expected = await site.evaluate((frames) => {
    const box = document.getElementById('timeline').getBoundingClientRect();
    return Math.round(((window.timelineDown.clientX - box.left) / box.width) * frames);
  }, SONG_FRAMES);
  assert.ok(Math.abs(expected - SONG_FRAMES / 2) <= (await framesPerPixel()) / 2 + 1);
  assert.ok(Math.abs((await program('play_position')) - expected) <= 1);
  await site.nextFrames(1);
  const slider = await attributes();
  assert.equal(slider['aria-valuenow'], (expected / RATE).toFixed(1)); // 33.8 at the middle
  assert.equal(slider['aria-valuetext'], `${(expected / RATE).toFixed(1)} s of 67.6 s`);
  assert.equal(await site.evaluate(() => document.activeElement.id), 'timeline');
});

test('Home, End, PageUp and PageDown move by the song and its patterns', async () => {
  const cases = [
    [10 * PATTERN, 'PageDown', 11 * PATTERN],
    [11 * PATTERN, 'PageUp', 10 * PATTERN], // just there: on back to the one before
    [10 * PATTERN + 50000, 'PageUp', 10 * PATTERN],
    [19 * PATTERN + 5, 'PageDown', SONG_FRAMES - 1],
    [PATTERN / 2, 'PageUp', 0],
    [5000, 'Home', 0],
    [0, 'End', SONG_FRAMES - 1],
  ];
  for (const [from, key, to] of cases) {
    await program('seek_frame', from);
    await site.press(key);
    assert.equal(await program('play_position'), to, `${key} from frame ${from}`);
  }
  await site.nextFrames(1);
  assert.equal((await attributes())['aria-valuenow'], '67.6');
});

test('a touch drag on the timeline seeks, and the page does not scroll', async (t) => {
  await site.evaluate(() => {
    document
      .getElementById('timeline')
      .addEventListener('pointerdown', (event) => (window.timelineType = event.pointerType), {
        once: true,
      });
  });
  const scrolled = await site.evaluate(() => window.scrollY);
  const slack = (await framesPerPixel()) + 1;
  await site.touchDown(...(await timelinePoint(0.25)));
  const down = await program('play_position');
  await site.touchMove(...(await timelinePoint(0.75)));
  const moved = await program('play_position');
  await site.touchUp();
  const type = await site.evaluate(() => window.timelineType);
  if (type !== 'touch') {
    t.skip(`${site.engine}'s driver sent the touch as ${type ?? 'nothing'}`);
    return;
  }
  assert.ok(Math.abs(down - 0.25 * SONG_FRAMES) <= slack, `down at frame ${down}`);
  assert.ok(Math.abs(moved - 0.75 * SONG_FRAMES) <= slack, `moved to frame ${moved}`);
  assert.equal(await site.evaluate(() => window.scrollY), scrolled);
});

// The loop in force, as the program has it.
const loop = async () => [await program('loop_first'), await program('loop_frames')];

test('I and O set a loop at the clock, Shift snaps it to a pattern, L turns it off and on', async () => {
  const loopBox = () =>
    site.evaluate(() => {
      const box = document.querySelector('#timeline .timeline-loop');
      return { hidden: box.hidden, off: box.classList.contains('off') };
    });
  const at = async (frame, key) => {
    await program('seek_frame', frame);
    await site.press(key);
  };
  await at(10 * RATE, 'i');
  await at(12 * RATE, 'o');
  assert.deepEqual(await loop(), [10 * RATE, 2 * RATE]);
  assert.match((await attributes())['aria-valuetext'], /, looping from 10\.0 s to 12\.0 s$/);
  await site.press('l');
  assert.deepEqual(await loop(), [0, 0]);
  assert.deepEqual(await loopBox(), { hidden: false, off: true });
  await site.press('l');
  assert.deepEqual(await loop(), [10 * RATE, 2 * RATE]);
  assert.deepEqual(await loopBox(), { hidden: false, off: false });
  // An in point after the out point lets the out point go: on to the song's end.
  await site.press('l'); // off, so that the seek is not wrapped into the passage
  await at(13 * RATE, 'i');
  assert.deepEqual(await loop(), [13 * RATE, SONG_FRAMES - 13 * RATE]);
  // Snapped to the nearest pattern boundary, and an out point before the in point lets it go.
  await site.press('l');
  await program('seek_frame', 3 * PATTERN - 1000);
  await site.pressWith('Shift', 'O');
  assert.deepEqual(await loop(), [0, 3 * PATTERN]);
});

test('the In, Out and Loop buttons do what I, O and L do, for screens without keys', async () => {
  await program('clear_loop');
  await program('seek_frame', 20 * RATE);
  await site.click('button[data-page-key="i"]');
  await program('seek_frame', 21 * RATE);
  await site.click('button[data-page-key="o"]');
  assert.deepEqual(await loop(), [20 * RATE, RATE]);
  await site.click('button[data-page-key="l"]');
  assert.deepEqual(await loop(), [0, 0]);
});

test('Shift+drag marks a loop; with Ctrl too its ends snap to patterns', async (t) => {
  const drag = async (from, to, modifiers) => {
    for (const key of modifiers) await site.keyDown(key);
    await site.mouseMove(...(await timelinePoint(from)));
    await site.mouseDown('left');
    await site.mouseMove(...(await timelinePoint((from + to) / 2)));
    await site.mouseMove(...(await timelinePoint(to)));
    await site.mouseUp('left');
    for (const key of modifiers.reverse()) await site.keyUp(key);
  };
  await program('clear_loop');
  await site.evaluate(() => {
    document
      .getElementById('timeline')
      .addEventListener('pointerdown', (event) => (window.timelineShift = event.shiftKey), {
        once: true,
      });
  });
  const slack = (await framesPerPixel()) + 1;
  await drag(0.3, 0.2, ['Shift']);
  if (!(await site.evaluate(() => window.timelineShift))) {
    t.skip(`${site.engine}'s driver does not hold Shift for the mouse`);
    return;
  }
  const [first, frames] = await loop();
  assert.ok(Math.abs(first - 0.2 * SONG_FRAMES) <= slack, `from ${first}`);
  assert.ok(Math.abs(first + frames - 0.3 * SONG_FRAMES) <= slack, `to ${first + frames}`);
  await drag(2.3 / 20, 4.6 / 20, ['Shift', 'Control']);
  assert.deepEqual(await loop(), [2 * PATTERN, 3 * PATTERN]);
});

test("a loop plays the passage's own frames over and over, the clock inside it", async (t) => {
  const [first, frames] = [10 * RATE, 2 * RATE];
  await site.evaluate(() => window.introTest.setLoop(12, 10)); // as a link gives it
  assert.deepEqual(await site.evaluate(() => window.introTest.loopSeconds()), {
    first: 10,
    last: 12,
  });
  assert.deepEqual(await loop(), [first, frames]);
  await program('resume');
  const positions = await site.evaluate(
    () =>
      new Promise((resolve) => {
        const seen = [];
        const started = performance.now();
        const sample = () => {
          seen.push(window.Module._web_play_position());
          if (performance.now() - started < 3000) requestAnimationFrame(sample);
          else resolve(seen);
        };
        requestAnimationFrame(sample);
      }),
  );
  for (const position of positions) {
    assert.ok(position >= first && position < first + frames, `the clock at frame ${position}`);
  }
  assert.ok(
    positions.some((position, i) => i > 0 && position < positions[i - 1]),
    'the clock never wrapped in 3 s',
  );
  const { mode } = await site.evaluate(() => window.introTest.sound());
  if (mode !== 'sound') {
    t.skip(`${site.engine} plays no sound here (the clock is ${mode})`);
    return;
  }
  // A little more than one round of the passage, as the worklet plays it.
  const played = await site.evaluate(
    async (count) => {
      const tap = await window.introTest.tap(count);
      const text = (array) => {
        const bytes = new Uint8Array(array.buffer);
        let binary = '';
        for (let i = 0; i < bytes.length; i += 0x8000) {
          binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        }
        return btoa(binary);
      };
      return { songFrames: text(tap.songFrames), left: text(tap.left), right: text(tap.right) };
    },
    frames + RATE / 10,
  );
  const array = (Type, text) => {
    const bytes = Buffer.from(text, 'base64');
    return new Type(bytes.buffer, bytes.byteOffset, bytes.length / Type.BYTES_PER_ELEMENT);
  };
  const songFrames = array(Float64Array, played.songFrames);
  const left = array(Float32Array, played.left);
  const right = array(Float32Array, played.right);
  const song = nativeSong(site.work);
  const samples = new Float32Array(
    song.buffer.slice(song.byteOffset, song.byteOffset + song.length),
  );
  let wraps = 0;
  for (let i = 0; i < songFrames.length; i++) {
    const frame = songFrames[i];
    assert.ok(frame >= first && frame < first + frames, `frame ${frame} played`);
    if (i > 0) {
      const next = songFrames[i - 1] + 1 === first + frames ? first : songFrames[i - 1] + 1;
      assert.equal(frame, next, `a gap after frame ${songFrames[i - 1]}`);
      if (frame === first) wraps++;
    }
    assert.equal(left[i], samples[2 * frame], `left sample of frame ${frame}`);
    assert.equal(right[i], samples[2 * frame + 1], `right sample of frame ${frame}`);
  }
  assert.equal(wraps, 1);
});
