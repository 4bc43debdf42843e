// Shared by the browser tests and the benchmark: the site served from a temporary folder that
// also holds the page's "../shader.glsl", and Debian's Chromium, headless, with a fresh profile.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serveWeb } from '../../scripts/serve_web.mjs';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = process.env.INTRO_WEB_SITE || join(repo, 'build-web/site');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

// Sound plays without a gesture or a device.
const FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--autoplay-policy=no-user-gesture-required',
];
// WebGL2 without a GPU: SwiftShader, or Mesa's llvmpipe through ANGLE's EGL backend. The latter
// is the GL that `intro-render frame` draws with, which a comparison of pictures needs: the
// shader's hashes magnify the last digits of sin and cos, which differ between implementations.
export const SWIFTSHADER = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
export const LLVMPIPE = ['--use-angle=gl-egl', '--ignore-gpu-blocklist'];

// A served site with a browser on it. `shader` is the text of ../shader.glsl (null: none).
export async function openSite({
  shader = null,
  gl = SWIFTSHADER,
  extraFlags = [],
  types = {},
  missing = [],
} = {}) {
  const work = await mkdtemp(join(tmpdir(), 'intro-web-'));
  const shaderFile = join(work, 'shader.glsl');
  if (shader !== null) await writeFile(shaderFile, shader);
  const { server, url } = await serveWeb({ siteDir, shaderFile, port: 0, types, missing });
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: [...FLAGS, ...gl, `--user-data-dir=${join(work, 'profile')}`, ...extraFlags],
    defaultViewport: { width: 1400, height: 1000 },
  });
  const page = await browser.newPage();
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  return {
    page,
    url,
    work,
    shaderFile,
    pageErrors,
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
      await rm(work, { recursive: true, force: true });
    },
  };
}

// Opens the page and waits until the program has started (or the page has shown a problem).
export async function loadPiece(site, hash = '') {
  await site.page.goto(site.url + hash);
  await site.page.waitForFunction(
    () =>
      (window.introTest && window.introTest.state().loaded) ||
      document.getElementById('problems').textContent !== '',
    { timeout: 60000 },
  );
}

export function consoleLines(page) {
  return page.evaluate(() => window.introTest.consoleLines());
}
