// The player's controls on the page: Space (or the button) holds the clock while frames go on, F
// (or the button, or a double-click) puts the stage in fullscreen at the picture's proportions,
// links restore the moment, the loop and the pause and are refused with a reason when bad, the
// "?" overlay lists the keys and Escape closes it without ending the piece, and the footer shows
// the build's version.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  CHEAP_SHADER,
  buildText,
  consoleLines,
  loadPiece,
  openSite,
  repo,
  sleep,
} from './browser.mjs';

let site;

before(async () => {
  site = await openSite();
  await loadPiece(site);
});
after(() => site.close());

// What the page shows of the pause: the button's label and the badge.
const pauseShown = () =>
  site.evaluate(() => ({
    button: document.getElementById('pause').textContent,
    badge: !document.getElementById('paused-badge').hidden,
  }));

// The link the "Link" button copies, with the clipboard replaced by one that keeps it (or, with
// `refuse`, one that refuses it).
async function copiedLink({ refuse = false } = {}) {
  await site.evaluate((refused) => {
    window.copied = null;
    const writeText = async (text) => {
      if (refused) throw new Error('not allowed');
      window.copied = text;
    };
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
  }, refuse);
  await site.click('#copy-link');
  if (refuse) return site.waitFor(() => !document.getElementById('link-field').hidden);
  return site.waitFor(() => window.copied);
}

const linkHash = (link) => new URL(link).hash;

const GREEN_SHADER = `#version 430 compatibility
void main() {
    gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);
}
`;

// Whether the worklet plays a block of the song within a second.
const soundPlays = () =>
  site.evaluate(() =>
    Promise.race([
      window.introTest.tap().then(() => true),
      new Promise((resolve) => setTimeout(() => resolve(false), 1000)),
    ]),
  );

test("the footer shows the build's version", async () => {
  const cmake = await readFile(join(repo, 'CMakeLists.txt'), 'utf8');
  const version = /project\(intro VERSION ([0-9.]+)/.exec(cmake)[1];
  const footer = await site.text('#version');
  assert.match(footer, /^intro [0-9.]+(\+[0-9a-z.]+)?$/);
  assert.ok(footer.startsWith(`intro ${version}`), `footer "${footer}", version ${version}`);
});

test('Space holds the clock while frames go on, and plays on; so does the button', async (t) => {
  await buildText(site, CHEAP_SHADER);
  await site.press('Space'); // the gesture: starts the piece, and does not pause it
  await site.waitFor(() => window.introTest.state().running, { timeout: 10000 });
  await site.waitFor(() => Number(/TIME: ([0-9.]+)/.exec(document.title)?.[1]) > 0.3, {
    timeout: 30000,
  });
  assert.deepEqual(await pauseShown(), { button: 'Pause', badge: false });

  await site.press('Space');
  const held = await site.nextFrames(2);
  assert.deepEqual(await pauseShown(), { button: 'Play', badge: true });
  await sleep(2000);
  const later = await site.nextFrames(2);
  assert.equal(later.time, held.time, 'the clock moved while paused');
  assert.ok(later.frame >= held.frame + 2, 'no frames were drawn while paused');
  // An edit shows at once on the held moment.
  await buildText(site, GREEN_SHADER);
  assert.deepEqual(await site.centre(), [0, 255, 0]);
  await buildText(site, CHEAP_SHADER);
  const sound = (await site.evaluate(() => window.introTest.sound())).mode === 'sound';
  if (sound) assert.equal(await soundPlays(), false, 'the sound went on while paused');
  else t.diagnostic(`${site.engine} plays no sound here: whether it stops is not checked`);

  await site.press('Space');
  if (sound) assert.equal(await soundPlays(), true, 'the sound did not come back');
  const movedOn = (time) => Number(/TIME: ([0-9.]+)/.exec(document.title)[1]) > time + 0.2;
  await site.waitFor(movedOn, { timeout: 30000 }, held.time);
  assert.deepEqual(await pauseShown(), { button: 'Pause', badge: false });

  await site.click('#pause');
  assert.deepEqual(await pauseShown(), { button: 'Play', badge: true });
  const pressed = await site.nextFrames(2);
  await sleep(500);
  assert.equal((await site.nextFrames(2)).time, pressed.time);
  await site.click('#pause');
  assert.deepEqual(await pauseShown(), { button: 'Pause', badge: false });
});

test('"?" lists the keys; Escape closes the list and the piece goes on', async () => {
  await site.type('?');
  const listed = await site.waitFor(() => {
    const overlay = document.getElementById('keys-overlay');
    const rows = [...overlay.querySelectorAll('dt')];
    return !overlay.hidden && rows.map((dt) => `${dt.textContent}: ${dt.nextSibling.textContent}`);
  });
  for (const row of [
    'Space: pauses or plays the piece',
    'F: fullscreen on or off',
    '?: shows or hides this list',
    'Escape: ends the piece',
    '← / →: one second back / forward',
    'Shift + drag on the timeline: sets a loop',
    'Double-click on the picture: fullscreen on or off',
    'Ctrl (Cmd) + Enter in the editor: builds the shader and installs it',
  ]) {
    assert.ok(listed.includes(row), `"${row}" is not in the list:\n${listed.join('\n')}`);
  }
  await site.press('Escape');
  await site.waitFor(() => document.getElementById('keys-overlay').hidden);
  const { frame } = await site.stats();
  await site.nextFrames(2);
  assert.equal((await site.evaluate(() => window.introTest.state())).ended, false);
  assert.ok((await site.stats()).frame > frame);

  // Its button and a click on it open and close it too.
  await site.click('#keys-button');
  assert.equal(await site.evaluate(() => document.getElementById('keys-overlay').hidden), false);
  await site.click('#keys-overlay');
  assert.equal(await site.evaluate(() => document.getElementById('keys-overlay').hidden), true);
});

test('only the keys the page uses lose their browser default', async () => {
  const prevented = await site.evaluate(() =>
    [
      { key: '?' },
      { key: '?' },
      { key: 'x' },
      { key: 'Tab' },
      { key: 'f', ctrlKey: true }, // the browser's find
      { key: 'F5' },
    ].map((init) => {
      const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
      document.body.dispatchEvent(event);
      return `${init.ctrlKey ? 'Ctrl+' : ''}${init.key} ${event.defaultPrevented}`;
    }),
  );
  assert.deepEqual(prevented, [
    '? true',
    '? true',
    'x false',
    'Tab false',
    'Ctrl+f false',
    'F5 false',
  ]);
});

test('F and a double-click ask for fullscreen of the stage, letterboxed', async (t) => {
  const box = () =>
    site.evaluate(() => {
      const { left, top, width, height } = document
        .getElementById('canvas')
        .getBoundingClientRect();
      return { left, top, width, height, innerWidth, innerHeight };
    });
  const before = await box();
  // Every request recorded, then passed on: the engine may grant it or not.
  await site.evaluate(() => {
    window.fullscreenRequests = [];
    const stage = document.getElementById('stage');
    const request = stage.requestFullscreen || stage.webkitRequestFullscreen;
    stage.requestFullscreen = function () {
      window.fullscreenRequests.push(this.id);
      return request.call(this);
    };
  });
  await site.press('f');
  assert.deepEqual(await site.evaluate(() => window.fullscreenRequests), ['stage']);
  const granted = await site
    .waitFor(() => document.getElementById('stage').classList.contains('fullscreen'), {
      timeout: 5000,
    })
    .catch(() => false);
  if (granted) {
    assertLetterbox(await box());
    const left = () =>
      site.waitFor(
        () =>
          !document.getElementById('stage').classList.contains('fullscreen') &&
          !document.fullscreenElement &&
          !document.webkitFullscreenElement,
        { timeout: 5000 },
      );
    await site.press('f');
    await left();
    // Escape, should the browser pass it on, leaves fullscreen and not the piece.
    await site.press('f');
    await site.waitFor(() => document.getElementById('stage').classList.contains('fullscreen'), {
      timeout: 5000,
    });
    await site.press('Escape');
    await left();
    assert.equal((await site.evaluate(() => window.introTest.state())).ended, false);
    assert.deepEqual(await box(), before, 'the layout is not what it was after fullscreen');
  } else {
    const said = (await consoleLines(site)).filter((line) => /fullscreen/.test(line.text));
    t.diagnostic(
      `${site.engine} did not grant fullscreen here (${said.map((line) => line.text)}); ` +
        'the letterbox is checked without it',
    );
  }

  // The letterbox itself, wherever fullscreen is granted or not: the stage's fullscreen look.
  await site.evaluate(() => document.getElementById('stage').classList.add('fullscreen'));
  assertLetterbox(await box());
  await site.evaluate(() => document.getElementById('stage').classList.remove('fullscreen'));
  assert.deepEqual(await box(), before, 'the layout is not what it was');

  await site.evaluate(() => {
    window.fullscreenRequests = [];
    const canvas = document.getElementById('canvas');
    canvas.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
  });
  assert.deepEqual(await site.evaluate(() => window.fullscreenRequests), ['stage']);
});

// The picture at 640:420, filling the viewport in one direction and centred in the other.
function assertLetterbox({ left, top, width, height, innerWidth, innerHeight }) {
  assert.ok(Math.abs(width / height - 640 / 420) < 0.01, `picture ${width} x ${height}`);
  const fills = Math.abs(width - innerWidth) < 1.5 || Math.abs(height - innerHeight) < 1.5;
  assert.ok(fills, `picture ${width} x ${height} in ${innerWidth} x ${innerHeight}`);
  assert.ok(Math.abs(left - (innerWidth - width) / 2) < 1.5, `picture at left ${left}`);
  assert.ok(Math.abs(top - (innerHeight - height) / 2) < 1.5, `picture at top ${top}`);
}

test('a link restores the moment, the loop and the pause, and copies them again', async (t) => {
  await loadPiece(site, '#t=12.5&loop=10,15&paused');
  assert.match((await site.stats()).text, /^TIME: 12\.50   FRAME: 1 /);
  await buildText(site, CHEAP_SHADER);
  await site.click('#overlay');
  await site.nextFrames(2);
  await sleep(1000);
  assert.equal((await site.nextFrames(2)).time, 12.5, 'the clock moved');
  assert.deepEqual(await pauseShown(), { button: 'Play', badge: true });
  assert.equal(linkHash(await copiedLink()), '#t=12.5&loop=10,15&paused');
  assert.equal(await site.text('#link-notice'), 'Link copied');

  // Where the clipboard is refused, the link stands selected in a field.
  await copiedLink({ refuse: true });
  const field = await site.evaluate(() => {
    const input = document.getElementById('link-field');
    return {
      hash: new URL(input.value).hash,
      focused: document.activeElement === input,
      selected: input.selectionStart === 0 && input.selectionEnd === input.value.length,
    };
  });
  assert.deepEqual(field, { hash: '#t=12.5&loop=10,15&paused', focused: true, selected: true });
  assert.match(await site.text('#link-notice'), /Copy the link/);

  if (!(await site.evaluate(() => document.hasFocus()))) {
    t.diagnostic(`${site.engine}'s window has no focus here: a click elsewhere blurs nothing`);
    return;
  }
  await site.click('h1'); // elsewhere: the field goes
  await site.waitFor(() => document.getElementById('link-field').hidden, { timeout: 5000 });
});

test('a bad link is refused with its reason, and the piece starts at 0 without a loop', async () => {
  await loadPiece(site, '#t=5&loop=15,10');
  const lines = (await consoleLines(site)).map((line) => line.text);
  assert.ok(
    lines.includes(
      'The link #t=5&loop=15,10 is refused: the loop has to end after it begins, not at 10 s ' +
        'after 15 s. The piece starts at 0 s without a loop.',
    ),
    lines.join('\n'),
  );
  assert.match((await site.stats()).text, /^TIME: 0\.00   FRAME: 1 /);
  await buildText(site, CHEAP_SHADER);
  await site.click('#overlay');
  await site.click('#pause');
  assert.match(linkHash(await copiedLink()), /^#t=[0-9.]+&paused$/);
});

// A page opened with a script of the test's run before its own (Chromium and Firefox only).
async function loadWith(script, t) {
  if (!site.page) {
    t.skip(`${site.engine}'s driver cannot run a script before the page's own`);
    return false;
  }
  const { identifier } = await site.page.evaluateOnNewDocument(script);
  try {
    await loadPiece(site);
  } finally {
    await site.page.removeScriptToEvaluateOnNewDocument(identifier);
  }
  return true;
}

test('without a Fullscreen API the button is hidden, and the console says so once', async (t) => {
  const removed = () => {
    delete Element.prototype.requestFullscreen;
    delete Element.prototype.webkitRequestFullscreen;
  };
  if (!(await loadWith(removed, t))) return;
  assert.equal(await site.evaluate(() => document.getElementById('fullscreen').hidden), true);
  const said = (await consoleLines(site)).filter((line) => /offers no fullscreen/.test(line.text));
  assert.equal(said.length, 1, said.map((line) => line.text).join('\n'));
  assert.equal(said[0].count, 1);
});

test('where only webkitRequestFullscreen exists, F asks for it', async (t) => {
  const prefixedOnly = () => {
    delete Element.prototype.requestFullscreen;
    window.prefixedRequests = [];
    Element.prototype.webkitRequestFullscreen = function () {
      window.prefixedRequests.push(this.id);
    };
  };
  if (!(await loadWith(prefixedOnly, t))) return;
  assert.equal(await site.evaluate(() => document.getElementById('fullscreen').hidden), false);
  await site.press('f');
  assert.deepEqual(await site.evaluate(() => window.prefixedRequests), ['stage']);
});
