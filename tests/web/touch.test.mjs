// Touch screens and small screens: a tap starts the piece, a finger on the picture moves the
// cursor and holds the button (location 0), the page's buttons seek and end the piece as the keys
// do, and on a phone's width nothing overflows.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { MOUSE_SHADER, buildText, consoleLines, loadPiece, openSite } from './browser.mjs';

let site;
let touchInput = true; // whether the engine's driver sends touch as touch

before(async () => {
  site = await openSite();
  await loadPiece(site);
  await buildText(site, MOUSE_SHADER);
});
after(() => site.close());

test('a tap starts the piece', async (t) => {
  await site.evaluate(() => {
    window.addEventListener('pointerdown', (event) => (window.tapType = event.pointerType), {
      once: true,
    });
  });
  await site.tap('#overlay');
  await site.waitFor(() => window.introTest.state().running, { timeout: 10000 });
  assert.equal(await site.evaluate(() => document.getElementById('overlay').hidden), true);
  // WebKitGTK's WebDriver delivers touch actions as a mouse.
  touchInput = (await site.evaluate(() => window.tapType)) === 'touch';
  if (!touchInput) t.skip(`${site.engine}'s driver sent the tap as a mouse click`);
});

test('a finger on the picture moves the cursor and holds the button', async (t) => {
  if (!touchInput) {
    t.skip(`${site.engine}'s driver has no touch input`);
    return;
  }
  await site.touchDown(...(await site.canvasPoint(0.75, 0.25)));
  await site.centre();
  const [red, green, blue] = await site.centre();
  assert.ok(
    Math.abs(red - 0.75 * 255) <= 2 && Math.abs(green - 0.25 * 255) <= 2 && blue === 255,
    `colour ${red}, ${green}, ${blue} under the finger`,
  );
  await site.touchUp();
  await site.centre();
  assert.equal((await site.centre())[2], 0, 'the finger lifted');
});

test("the page's buttons seek back and forward and end the piece", async () => {
  await site.evaluate(() => window.introTest.holdClock(3 * 44100));
  assert.equal((await site.nextFrames(2)).time, 3);
  await site.click('#controls button[data-key="ArrowRight"]');
  assert.equal((await site.nextFrames(2)).time, 4);
  await site.click('#controls button[data-key="ArrowLeft"]');
  assert.equal((await site.nextFrames(2)).time, 3);
  const seeks = (await consoleLines(site)).filter((line) => line.text.startsWith('last offset'));
  assert.equal(
    seeks.reduce((count, line) => count + line.count, 0),
    2,
  );
  await site.click('#controls button[data-key="Escape"]');
  await site.waitFor(() => window.introTest.state().ended, { timeout: 30000 });
  assert.equal(await site.evaluate(() => document.getElementById('controls').disabled), true);
});

test("on a phone's width the page fits, the statistics line wrapping", async (t) => {
  if (site.engine === 'webkit') {
    t.skip("MiniBrowser's window is at least 447 px wide");
    return;
  }
  await site.setViewport(360, 740);
  await loadPiece(site);
  const fits = () =>
    site.evaluate(() => document.scrollingElement.scrollWidth <= window.innerWidth);
  assert.ok(await fits(), 'the page overflows before the start');
  await site.tap('#overlay');
  await site.nextFrames(2);
  assert.ok(await fits(), 'the page overflows while the piece runs');
  const lines = await site.evaluate(() => {
    const stats = document.getElementById('stats');
    return stats.getBoundingClientRect().height / parseFloat(getComputedStyle(stats).lineHeight);
  });
  assert.ok(lines >= 1.9, `the statistics take ${lines} lines`);
});
