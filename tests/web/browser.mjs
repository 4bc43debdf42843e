// Shared by the browser tests and the benchmark: the site served from a temporary folder that
// also holds the page's "../shader.glsl", opened in one of three engines with a fresh profile,
// behind one small interface (evaluate in the page, wait for a condition, click, tap, keys, mouse).
//
//   chromium  Debian's Chromium, headless, through puppeteer-core (CDP);
//   firefox   Firefox ESR through puppeteer-core's WebDriver BiDi, in a window on an Xvfb display
//             of its own (headless Firefox has no WebGL without a GPU);
//   webkit    WebKitGTK's MiniBrowser driven by WebKitWebDriver through selenium-webdriver, in a
//             window on an Xvfb display of its own.
// The engine is INTRO_WEB_ENGINE's (chromium by default). The windowed engines play into a
// PulseAudio null sink that the site starts and stops; `sound: false` starts them without any
// sound output instead.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { chmod, chown, mkdir, mkdtemp, rm, symlink, writeFile } from 'node:fs/promises';
import { rename, utimes } from 'node:fs/promises'; // saveShader()
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serveWeb } from '../../scripts/serve_web.mjs';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = process.env.INTRO_WEB_SITE || join(repo, 'build-web/site');
export const ENGINE = process.env.INTRO_WEB_ENGINE || 'chromium';
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const firefox = process.env.FIREFOX || '/usr/bin/firefox-esr';
const webkitDriver = process.env.WEBKIT_WEBDRIVER || 'WebKitWebDriver';

const FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];
// WebGL2 without a GPU in Chromium: SwiftShader, or Mesa's llvmpipe through ANGLE's EGL backend.
// The latter is the GL that `intro-render frame` draws with, which a comparison of pictures needs:
// the shader's hashes magnify the last digits of sin and cos, which differ between
// implementations. Firefox and WebKit draw with llvmpipe through Mesa's GLX under Xvfb.
export const SWIFTSHADER = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
export const LLVMPIPE = ['--use-angle=gl-egl', '--ignore-gpu-blocklist'];

const VIEWPORT = { width: 1400, height: 1000 };
// A browser's first start on a machine busy building can take longer than puppeteer's 30 s.
const LAUNCH_TIMEOUT_MS = 120000;

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A served site in an engine. `shader` is the text of ../shader.glsl (null: none); `gl` and
// `extraFlags` are Chromium's; `types`, `missing` and `stalled` serve a broken site; `sound: false`
// gives the engine no sound output (in Chromium, whose headless audio always runs, it changes
// nothing).
export async function openSite({
  engine = ENGINE,
  shader = null,
  gl = SWIFTSHADER,
  extraFlags = [],
  types = {},
  missing = [],
  stalled = [],
  sound = true,
  viewport = VIEWPORT,
} = {}) {
  const work = await mkdtemp(join(tmpdir(), 'intro-web-'));
  const shaderFile = join(work, 'shader.glsl');
  if (shader !== null) await writeFile(shaderFile, shader);
  const { server, url } = await serveWeb({
    siteDir,
    shaderFile,
    port: 0,
    types,
    missing,
    stalled,
  });
  const cleanups = [
    () => {
      server.closeAllConnections(); // a stalled request holds its connection open
      return new Promise((done) => server.close(done));
    },
    () => rm(work, { recursive: true, force: true }),
  ];
  const closeAll = async () => {
    for (const cleanup of cleanups.splice(0).reverse()) await cleanup().catch(() => {});
  };
  try {
    let browser;
    if (engine === 'chromium') {
      browser = await launchChromium({ work, gl, extraFlags, viewport });
    } else {
      const env = { ...process.env, ...(await windowedEnvironment(work, sound, cleanups)) };
      if (engine === 'firefox') browser = await launchFirefox({ work, env, viewport });
      else if (engine === 'webkit') browser = await launchWebKit({ work, env, viewport });
      else throw new Error(`unknown engine '${engine}' (chromium, firefox or webkit)`);
    }
    cleanups.push(() => browser.close());
    return { ...browser, engine, url, work, shaderFile, close: closeAll, ...commonOperations() };
  } catch (error) {
    await closeAll();
    throw error;
  }
}

// ---- Windowed engines: a display and a sound server of their own ----

async function windowedEnvironment(work, sound, cleanups) {
  const display = await startXvfb(cleanups);
  const env = { DISPLAY: display, NO_AT_BRIDGE: '1' };
  if (sound) {
    env.PULSE_SERVER = `unix:${await startPulse(cleanups)}`;
  } else {
    // Nowhere to play: no sound server, and for WebKitGTK no GStreamer element that picks an
    // audio sink (its fallback would play into nothing with a running clock).
    env.PULSE_SERVER = `unix:${join(work, 'no-sound-server')}`;
    Object.assign(env, await gstreamerWithoutAudioSink(work));
  }
  return env;
}

function startXvfb(cleanups) {
  const xvfb = spawn(
    'Xvfb',
    ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] },
  );
  cleanups.push(() => stopProcess(xvfb));
  let errors = '';
  xvfb.stderr.on('data', (data) => (errors += data));
  return new Promise((resolveDisplay, reject) => {
    let number = '';
    const timer = setTimeout(
      () => reject(new Error(`Xvfb did not start in 20 s: ${errors}`)),
      20000,
    );
    xvfb.stdio[3].on('data', (data) => {
      number += data;
      if (number.includes('\n')) {
        clearTimeout(timer);
        resolveDisplay(`:${number.trim()}`);
      }
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${errors}`)));
  });
}

// A PulseAudio server with a null sink, in a folder of its own; returns its socket. As root,
// PulseAudio runs only in system mode, as the user "pulse", which must own the folder.
async function startPulse(cleanups) {
  const dir = await mkdtemp(join(tmpdir(), 'intro-pulse-'));
  cleanups.push(() => rm(dir, { recursive: true, force: true }));
  const socket = join(dir, 'native');
  const args = [
    '-n',
    '--daemonize=no',
    '--use-pid-file=no',
    '--disallow-exit',
    '--exit-idle-time=-1',
    `--load=module-native-protocol-unix auth-anonymous=1 socket=${socket}`,
    '--load=module-null-sink sink_name=null',
  ];
  const env = { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, XDG_CONFIG_HOME: dir };
  if (process.getuid() === 0) {
    const uid = Number(execFileSync('id', ['-u', 'pulse']));
    const gid = Number(execFileSync('id', ['-g', 'pulse']));
    await chown(dir, uid, gid);
    await chmod(dir, 0o755); // sandboxed browser processes lose root's right to enter it
    args.push('--system');
  }
  const pulse = spawn('pulseaudio', args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  pulse.stderr.on('data', (data) => (errors += data));
  cleanups.push(() => stopProcess(pulse));
  for (let waited = 0; !existsSync(socket); waited += 100) {
    if (waited > 20000 || pulse.exitCode !== null) {
      throw new Error(`PulseAudio did not start: ${errors}`);
    }
    await sleep(100);
  }
  return socket;
}

// GStreamer's plugins without the one that finds an audio sink (autodetect), in a registry of
// the site's own: WebKitGTK then has no audio output at all.
async function gstreamerWithoutAudioSink(work) {
  const plugins = join(gstreamerLibDir(), 'gstreamer-1.0');
  const dir = join(work, 'gstreamer-plugins');
  await mkdir(dir);
  for (const name of readdirSync(plugins)) {
    if (name.endsWith('.so') && name !== 'libgstautodetect.so') {
      await symlink(join(plugins, name), join(dir, name));
    }
  }
  return {
    GST_PLUGIN_SYSTEM_PATH_1_0: dir,
    GST_PLUGIN_PATH_1_0: '',
    GST_REGISTRY_1_0: join(work, 'gstreamer-registry.bin'),
  };
}

// The architecture's library folder, where MiniBrowser and GStreamer's plugins live.
function gstreamerLibDir() {
  const lib = '/usr/lib';
  const found = readdirSync(lib).find((dir) =>
    existsSync(join(lib, dir, 'webkit2gtk-4.1/MiniBrowser')),
  );
  if (!found) throw new Error('MiniBrowser not found: install webkit2gtk-driver');
  return join(lib, found);
}

async function stopProcess(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((done) => child.once('exit', done));
  child.kill('SIGTERM');
  if (await Promise.race([ended.then(() => true), sleep(5000)])) return;
  child.kill('SIGKILL');
  await ended;
}

// ---- The engines, each as the same operations ----

async function launchChromium({ work, gl, extraFlags, viewport }) {
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: [...FLAGS, ...gl, `--user-data-dir=${join(work, 'profile')}`, ...extraFlags],
    defaultViewport: viewport,
    timeout: LAUNCH_TIMEOUT_MS,
  });
  const page = await browser.newPage();
  const operations = puppeteerOperations(browser, page);
  // Puppeteer's evaluate counts as a user gesture in Chromium, which would give the page the
  // right to start sound; only the tests' real input should.
  const session = await page.createCDPSession();
  operations.evaluate = async (fn, ...args) => {
    const { result, exceptionDetails } = await session.send('Runtime.evaluate', {
      expression: `(${fn.toString()})(...${JSON.stringify(args)})`,
      awaitPromise: true,
      returnByValue: true,
      userGesture: false,
    });
    if (exceptionDetails) {
      const reason = exceptionDetails.exception?.description ?? exceptionDetails.text;
      throw new Error(`in the page: ${reason}`);
    }
    return result.value;
  };
  return operations;
}

async function launchFirefox({ work, env, viewport }) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: firefox,
    headless: false,
    userDataDir: join(work, 'profile'),
    env,
    defaultViewport: viewport,
    timeout: LAUNCH_TIMEOUT_MS,
    protocolTimeout: 120000,
  });
  const pages = await browser.pages();
  return puppeteerOperations(browser, pages[0] || (await browser.newPage()));
}

function puppeteerOperations(browser, page) {
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.setDefaultTimeout(120000);
  return {
    page,
    pageErrors,
    goto: (url) => page.goto(url),
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    async click(selector) {
      await page.click(selector);
    },
    async tap(selector) {
      await page.tap(selector);
    },
    touchDown: (x, y) => page.touchscreen.touchStart(x, y),
    touchUp: () => page.touchscreen.touchEnd(),
    touchMove: (x, y) => page.touchscreen.touchMove(x, y),
    keyDown: (key) => page.keyboard.down(key),
    keyUp: (key) => page.keyboard.up(key),
    press: (key) => page.keyboard.press(key === 'Space' ? ' ' : key), // a name BiDi knows
    type: (text) => page.keyboard.type(text),
    async pressWith(modifier, key) {
      await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      await page.keyboard.up(modifier);
    },
    mouseMove: (x, y) => page.mouse.move(x, y),
    mouseDown: (button) => page.mouse.down({ button }),
    mouseUp: (button) => page.mouse.up({ button }),
    setViewport: (width, height) => page.setViewport({ width, height }),
    close: () => browser.close(),
  };
}

async function launchWebKit({ work, env, viewport }) {
  const { Builder, Button, By, Key, Origin } = await import('selenium-webdriver');
  const { Pointer } = await import('selenium-webdriver/lib/input.js');
  const port = await freePort();
  const driverProcess = spawn(webkitDriver, [`--port=${port}`], {
    env,
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let driverLog = '';
  driverProcess.stderr.on('data', (data) => (driverLog += data));
  const server = `http://127.0.0.1:${port}`;
  let driver;
  try {
    for (let waited = 0; !(await answers(`${server}/status`)); waited += 100) {
      if (waited > 20000 || driverProcess.exitCode !== null) {
        throw new Error(`WebKitWebDriver did not start: ${driverLog}`);
      }
      await sleep(100);
    }
    const lib = gstreamerLibDir();
    driver = await new Builder()
      .usingServer(server)
      .withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': {
          binary: join(lib, 'webkit2gtk-4.1/MiniBrowser'),
          args: ['--automation'],
        },
      })
      .build();
    await driver.manage().setTimeouts({ script: 120000, pageLoad: 120000 });
    await driver
      .manage()
      .window()
      .setRect({ x: 0, y: 0, ...viewport });
  } catch (error) {
    if (driver) await driver.quit().catch(() => {});
    await stopProcess(driverProcess);
    throw error;
  }
  const keys = {
    Space: Key.SPACE,
    Enter: Key.ENTER,
    Escape: Key.ESCAPE,
    ArrowLeft: Key.ARROW_LEFT,
    ArrowRight: Key.ARROW_RIGHT,
    Control: Key.CONTROL,
    Meta: Key.META,
    Shift: Key.SHIFT,
    Home: Key.HOME,
    End: Key.END,
    PageUp: Key.PAGE_UP,
    PageDown: Key.PAGE_DOWN,
  };
  const key = (name) => keys[name] ?? name;
  const element = async (selector) => {
    const found = await driver.findElement(By.css(selector));
    await driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', found);
    return found;
  };
  const buttons = { left: Button.LEFT, right: Button.RIGHT };
  const evaluate = async (fn, ...args) => {
    const result = await driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const args = Array.prototype.slice.call(arguments, 0, -1);
       Promise.resolve()
         .then(() => (${fn.toString()})(...args))
         .then((value) => done({ value: value === undefined ? null : value }),
               (error) => done({ error: String((error && error.stack) || error) }));`,
      ...args,
    );
    if (result.error !== undefined) throw new Error(`in the page: ${result.error}`);
    return result.value;
  };
  return {
    driver,
    pageErrors: null, // WebDriver classic does not report them
    goto: (url) => driver.get(url),
    evaluate,
    async click(selector) {
      const target = await element(selector);
      await driver.actions().move({ origin: target }).click().perform();
    },
    async tap(selector) {
      const target = await element(selector);
      const finger = new Pointer('finger', Pointer.Type.TOUCH);
      await driver
        .actions()
        .insert(finger, finger.move({ origin: target }), finger.press(), finger.release())
        .perform();
    },
    async touchDown(x, y) {
      const finger = new Pointer('finger', Pointer.Type.TOUCH);
      const at = { x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT };
      await driver.actions().insert(finger, finger.move(at), finger.press()).perform();
    },
    async touchUp() {
      const finger = new Pointer('finger', Pointer.Type.TOUCH);
      await driver.actions().insert(finger, finger.release()).perform();
    },
    async touchMove(x, y) {
      const finger = new Pointer('finger', Pointer.Type.TOUCH);
      const at = { x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT };
      await driver.actions().insert(finger, finger.move(at)).perform();
    },
    keyDown: (name) => driver.actions().keyDown(key(name)).perform(),
    keyUp: (name) => driver.actions().keyUp(key(name)).perform(),
    press: (name) => driver.actions().sendKeys(key(name)).perform(),
    type: (text) => driver.actions().sendKeys(text).perform(),
    async pressWith(modifier, name) {
      await driver
        .actions()
        .keyDown(key(modifier))
        .sendKeys(key(name))
        .keyUp(key(modifier))
        .perform();
    },
    mouseMove: (x, y) =>
      driver
        .actions()
        .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
        .perform(),
    mouseDown: (button) => driver.actions().press(buttons[button]).perform(),
    mouseUp: (button) => driver.actions().release(buttons[button]).perform(),
    setViewport: (width, height) => driver.manage().window().setRect({ width, height }),
    async close() {
      await driver.quit().catch(() => {});
      await stopProcess(driverProcess);
    },
  };
}

function freePort() {
  return new Promise((resolvePort, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolvePort(port));
    });
  });
}

async function answers(url) {
  try {
    return (await fetch(url)).ok;
  } catch {
    return false;
  }
}

// What every engine does the same way, over its evaluate().
function commonOperations() {
  return {
    // Polls `fn` in the page until it returns a truthy value, which it returns. A page being
    // replaced (a reload) cannot answer; that is waited out too.
    async waitFor(fn, { timeout = 30000, interval = 100 } = {}, ...args) {
      const started = Date.now();
      let failure = null;
      for (;;) {
        try {
          const value = await this.evaluate(fn, ...args);
          if (value) return value;
          failure = null;
        } catch (error) {
          failure = error;
        }
        if (Date.now() - started > timeout) {
          const reason = failure ? ` (${failure.message})` : '';
          throw new Error(`waited ${timeout} ms in vain for ${fn.toString()}${reason}`);
        }
        await sleep(interval);
      }
    },
    text(selector) {
      return this.evaluate((s) => document.querySelector(s).textContent, selector);
    },
    consoleLines() {
      return this.evaluate(() => window.introTest.consoleLines());
    },
    // The statistics line as the page shows it (the document title collapses its spaces), with
    // its TIME and FRAME.
    async stats() {
      const text = await this.text('#stats');
      const time = Number(/TIME: ([0-9.]+)/.exec(text)[1]);
      return { text, time, frame: Number(/FRAME: ([0-9]+)/.exec(text)[1]) };
    },
    // Waits until `count` more frames are drawn; the statistics then.
    async nextFrames(count = 1) {
      const target = (await this.stats()).frame + count;
      await this.waitFor(
        (frame) =>
          Number(/FRAME: ([0-9]+)/.exec(document.getElementById('stats').textContent)?.[1] ?? 0) >=
          frame,
        { timeout: 30000 },
        target,
      );
      return this.stats();
    },
    // The point of the viewport at a fraction of the canvas's width and height, whatever its size;
    // the canvas is scrolled into view first (focusing the editor below it scrolls it away).
    canvasPoint(x, y) {
      return this.evaluate(
        (fx, fy) => {
          const canvas = document.getElementById('canvas');
          canvas.scrollIntoView({ block: 'nearest' });
          const box = canvas.getBoundingClientRect();
          return [box.left + box.width * fx, box.top + box.height * fy];
        },
        x,
        y,
      );
    },
    // The colour at the centre of the next frame.
    async centre() {
      const pixels = await this.capture();
      const i = (210 * 640 + 320) * 4;
      return [...pixels.subarray(i, i + 3)];
    },
    // The drawing buffer of the next frame, bottom row first, as RGBA bytes.
    async capture() {
      const base64 = await this.evaluate(async () => {
        const timeout = new Promise((resolve, reject) => {
          const lines = () => window.introTest.consoleLines().map((line) => line.text);
          setTimeout(() => reject(new Error(`no frame in 60 s:\n${lines().join('\n')}`)), 60000);
        });
        const pixels = await Promise.race([window.introTest.capture(), timeout]);
        let binary = '';
        for (let i = 0; i < pixels.length; i += 0x8000) {
          binary += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
        }
        return btoa(binary);
      });
      return new Uint8Array(Buffer.from(base64, 'base64'));
    },
  };
}

let loads = 0;

// Opens the page afresh (a new query each time, so that a new hash loads it again) and waits
// until the program has started (or the page has shown a problem).
export async function loadPiece(site, hash = '') {
  await site.goto(`${site.url}?load=${++loads}${hash}`);
  await site.waitFor(
    () =>
      (window.introTest && window.introTest.state().loaded) ||
      document.getElementById('problems').textContent !== '',
    { timeout: 120000 },
  );
}

// Builds a text through the editor's path, as Ctrl+Enter does: tests that need frames but not
// the piece's picture use a cheap one, since llvmpipe draws the piece at a few frames a second.
export function buildText(site, text) {
  return site.evaluate((value) => window.introTest.buildText(value), text);
}

// The mouse values as a colour: red and green the cursor around the centre, blue the button.
export const MOUSE_SHADER = `#version 430 compatibility
layout(location = 0) uniform vec3 mouse;
layout(location = 1) uniform ivec2 uU;
void main() {
    gl_FragColor = vec4(0.5 + mouse.x, 0.5 + mouse.y, mouse.z, 1.0);
}
`;

// A picture that is cheap to draw and shows the play position: red is its fraction of a second.
export const CHEAP_SHADER = `#version 430 compatibility
layout(location = 1) uniform ivec2 uU;
void main() {
    gl_FragColor = vec4(float(uU.x % 44100) / 44100.0, 0.25, 0.5, 1.0);
}
`;

// Saves the page's "../shader.glsl" with the modification time given (seconds), at once, as an
// editor that renames does, so that a poll never reads half a file.
export async function saveShader(site, text, mtime) {
  const saving = `${site.shaderFile}.saving`;
  await writeFile(saving, text);
  await utimes(saving, mtime, mtime);
  await rename(saving, site.shaderFile);
}

export function consoleLines(site) {
  return site.consoleLines();
}
