// Live editing in the browser: "../shader.glsl" saved on the server replaces the running program
// with the desktop's rules and messages, and the editor's Ctrl+Enter builds its text through the
// same checks. A broken text prints its log with line numbers and keeps the picture.
import assert from 'node:assert/strict';
import { readFile, utimes } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { MOUSE_SHADER, consoleLines, loadPiece, openSite, repo, saveShader } from './browser.mjs';

const solid = (r, g, b) => `#version 430 compatibility
layout(location = 1) uniform ivec2 uU;
void main() {
    gl_FragColor = vec4(${r}.0, ${g}.0, ${b}.0, 1.0);
}
`;
// An undeclared name on line 4.
const BROKEN = `#version 430 compatibility
layout(location = 1) uniform ivec2 uU;
void main() {
    gl_FragColor = vec4(not_declared, 0.0, 0.0, 1.0);
}
`;

let site;
let mtime;

before(async () => {
  const embedded = await readFile(join(repo, 'shader/shader.glsl'), 'utf8');
  site = await openSite({ shader: embedded });
  mtime = Math.floor(Date.now() / 1000);
  await utimes(site.shaderFile, mtime, mtime);
  await loadPiece(site);
  await site.click('#overlay');
});
after(() => site.close());

async function save(text) {
  mtime += 10;
  await saveShader(site, text, mtime);
}

async function waitForLine(text, timeout = 30000) {
  await site.waitFor(
    (wanted) => window.introTest.consoleLines().some((line) => line.text === wanted),
    { timeout },
    text,
  );
}

// Puts the text in the editor, as a paste does, and presses Ctrl+Enter there.
async function buildInEditor(text) {
  await site.evaluate((value) => window.introTest.pasteInEditor(value), text);
  await site.pressWith('Control', 'Enter');
}

test('a file present at start-up is not loaded', async () => {
  const lines = (await consoleLines(site)).map((line) => line.text);
  assert.ok(!lines.includes('hotreload updated'), lines.join('\n'));
});

test('a red shader saved to ../shader.glsl turns the picture red', async () => {
  await save(solid(1, 0, 0));
  await waitForLine('Loaded shader from "../shader.glsl"');
  const lines = (await consoleLines(site)).map((line) => line.text);
  assert.ok(lines.includes('hotreload updated'));
  assert.deepEqual(await site.centre(), [255, 0, 0]);
});

test('a broken file prints its log and keeps the picture', async () => {
  await save(BROKEN);
  await waitForLine('ERROR: CheckProgram: failed to link ../shader.glsl!');
  const errors = (await consoleLines(site)).filter((line) => line.error);
  assert.ok(
    errors.some((line) => /0:4\b.*not_declared/.test(line.text)),
    errors.map((line) => line.text).join('\n'),
  );
  assert.deepEqual(await site.centre(), [255, 0, 0]);
});

test('Ctrl+Enter in the editor builds and installs its text', async () => {
  await buildInEditor(solid(0, 1, 0));
  await waitForLine('Loaded shader from "editor.glsl"');
  assert.deepEqual(await site.centre(), [0, 255, 0]);
  assert.equal(await site.text('#editor-status'), 'Built and installed.');
});

test('a broken editor text shows its errors with line numbers and keeps the picture', async () => {
  await buildInEditor(BROKEN);
  await waitForLine('ERROR: CheckProgram: failed to link editor.glsl!');
  const errors = (await consoleLines(site)).filter((line) => line.error);
  assert.ok(errors.some((line) => /0:4\b.*not_declared/.test(line.text)));
  assert.deepEqual(await site.centre(), [0, 255, 0]);
  // Typing in the editor is not the piece's input: no seek happened.
  const lines = (await consoleLines(site)).map((line) => line.text);
  assert.ok(!lines.some((line) => line.startsWith('last offset')));
});

test('the mouse reaches location 0: position from the canvas centre and the right button', async () => {
  await buildInEditor(MOUSE_SHADER);
  // A quarter of the canvas right of and above its centre: (+0.25, -0.25) whatever its CSS size.
  await site.mouseMove(...(await site.canvasPoint(0.75, 0.25)));
  await site.centre();
  const [red, green, blue] = await site.centre();
  assert.ok(
    Math.abs(red - 0.75 * 255) <= 2 && Math.abs(green - 0.25 * 255) <= 2 && blue === 0,
    `mouse colour ${red}, ${green}, ${blue}`,
  );
  await site.mouseDown('right');
  await site.centre();
  assert.equal((await site.centre())[2], 255, 'the right button held');
  await site.mouseUp('right');
  // WebKitGTK's WebDriver releases the right button as the left one, and its events keep the
  // right one down; a real mouse's release is seen there as everywhere.
  if (site.engine !== 'webkit') {
    await site.centre();
    assert.equal((await site.centre())[2], 0, 'the right button released');
  }
});
