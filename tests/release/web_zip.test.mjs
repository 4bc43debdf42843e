// The site archive as someone publishing the page receives it: unpacked, its one top folder
// served as the site, the page loads, waits for a gesture, and a click starts the piece, whose
// statistics then run in the title.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

const dist = process.env.INTRO_DIST;
const zips = readdirSync(dist).filter((name) => /^intro-.*-web\.zip$/.test(name));
assert.equal(zips.length, 1, `one site archive in ${dist}: ${zips}`);
const unpacked = mkdtempSync(join(tmpdir(), 'intro-web-zip-'));
execFileSync('cmake', ['-E', 'tar', 'xf', join(dist, zips[0])], { cwd: unpacked });

// The browser helpers serve the folder that INTRO_WEB_SITE names.
process.env.INTRO_WEB_SITE = join(unpacked, zips[0].replace(/\.zip$/, ''));
const { loadPiece, openSite } = await import('../web/browser.mjs');

let site;
before(async () => {
  site = await openSite();
  await loadPiece(site);
});
after(async () => {
  await site?.close();
  rmSync(unpacked, { recursive: true, force: true });
});

test('the archive holds the site folder alone', () => {
  assert.deepEqual(readdirSync(unpacked), [zips[0].replace(/\.zip$/, '')]);
  const files = readdirSync(process.env.INTRO_WEB_SITE);
  for (const file of [
    'index.html',
    'intro.js',
    'intro.wasm',
    'intro_synth.js',
    'intro_synth.wasm',
    'code_editor.js',
    'code_editor.LICENSES.txt',
  ]) {
    assert.ok(files.includes(file), `${file} missing: ${files}`);
  }
});

test('served, the page waits for a gesture and a click starts the piece', async () => {
  assert.equal(await site.page.$eval('#problems', (p) => p.textContent), '');
  assert.equal(
    await site.page.$eval('#overlay', (o) => o.textContent),
    'Click or press a key to start',
  );
  await site.page.click('#overlay');
  await site.page.waitForFunction(
    () =>
      /^TIME: [0-9.]+ FRAME: [0-9]+ FPS: /.test(document.title) &&
      Number(/FRAME: ([0-9]+)/.exec(document.title)[1]) > 10,
    { timeout: 30000 },
  );
  assert.deepEqual(site.pageErrors, []);
});
