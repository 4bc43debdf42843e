// What the page says when it cannot run the piece, and that nothing crashes.
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { test } from 'node:test';
import { loadPiece, openSite, siteDir } from './browser.mjs';

const problems = (page) => page.$eval('#problems', (element) => element.textContent);

async function withSite(options, check) {
  const site = await openSite(options);
  try {
    await check(site);
    assert.deepEqual(site.pageErrors, []);
  } finally {
    await site.close();
  }
}

test('a browser without WebGL2 is told what is missing and what to do', () =>
  withSite({ extraFlags: ['--disable-webgl'] }, async (site) => {
    await loadPiece(site);
    assert.match(await problems(site.page), /no WebGL2.*Turn on hardware acceleration/);
  }));

for (const file of ['intro.wasm', 'intro_synth.wasm']) {
  test(`a missing ${file} is reported with what to check`, () =>
    withSite({ missing: [file] }, async (site) => {
      await loadPiece(site);
      await site.page.waitForFunction(() =>
        /did not load/.test(document.getElementById('problems').textContent),
      );
      assert.match(
        await problems(site.page),
        new RegExp(`${file.replace('.', '\\.')} did not load`),
      );
    }));
}

test('a browser without AudioWorklet is told what is missing and what to do', () =>
  withSite({}, async (site) => {
    await site.page.evaluateOnNewDocument(() => {
      delete window.AudioWorkletNode;
    });
    await loadPiece(site);
    assert.match(await problems(site.page), /no AudioWorklet.*secure/);
  }));

test('a .wasm served with the wrong type is reported and the piece still starts', () =>
  withSite({ types: { '.wasm': 'application/octet-stream' } }, async (site) => {
    await loadPiece(site);
    await site.page.waitForFunction(() => window.introTest.state().loaded);
    assert.match(await problems(site.page), /wrong type.*application\/wasm/);
    assert.equal(
      await site.page.$eval('#overlay', (o) => o.textContent),
      'Click or press a key to start',
    );
  }));

test('a file the server never sends is named after 15 s, and the page waits on', () =>
  withSite({ stalled: ['intro.wasm'] }, async (site) => {
    await site.goto(site.url);
    const overlay = await site.waitFor(
      () => {
        const text = document.getElementById('overlay').textContent;
        return text.includes('still waiting') && text;
      },
      { timeout: 30000 },
    );
    assert.match(overlay, /still waiting for the program \(intro\.js, intro\.wasm\) after 15 s/);
    const lines = (await site.consoleLines()).map((line) => line.text);
    assert.ok(lines.some((line) => /^Still loading after 15 s: the program/.test(line)));
  }));

test('opened as a file, the page says to serve it over HTTP and how', () =>
  withSite({}, async (site) => {
    await site.page.goto(pathToFileURL(join(siteDir, 'index.html')).href);
    const overlay = await site.page.$eval('#overlay', (o) => o.textContent);
    assert.match(overlay, /served over HTTP.*scripts\/web\.sh/s);
  }));
