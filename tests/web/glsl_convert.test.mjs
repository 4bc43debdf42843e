// The one conversion of the desktop shader dialect to GLSL ES 3.00.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { convertDesktopGlsl } from '../../host/platform/web/site/desktop_gl.js';
import { repo } from './browser.mjs';

const DESKTOP = `#version 430 compatibility
layout(location = 0) uniform sampler2D tex;
layout( location=1 )  uniform highp ivec2 uU;
void main() {
    gl_FragColor = texture2D(tex, vec2(0.5)) + float(uU.x);
}`;

test('the version and header come first, and every line of the text keeps its number', () => {
  const { source, userLines } = convertDesktopGlsl(DESKTOP);
  const lines = source.split('\n');
  assert.equal(lines[0], '#version 300 es');
  assert.ok(
    lines.includes('precision highp int;'),
    'integers must be 32-bit to wrap as on the desktop',
  );
  assert.ok(lines.includes('precision highp float;'));
  const lineDirective = lines.findIndex((line) => line.startsWith('#line'));
  assert.equal(lines[lineDirective], '#line 1');
  assert.equal(
    lines.slice(lineDirective + 1).join('\n'),
    DESKTOP.replace('#version 430 compatibility', '')
      .replace('layout(location = 0) uniform sampler2D', 'uniform sampler2D')
      .replace('layout( location=1 )  uniform highp ivec2', 'uniform highp ivec2')
      .replace('gl_FragColor', 'intro_FragColor')
      .replace('texture2D(', 'texture('),
  );
  assert.deepEqual(userLines.slice(lineDirective), [0, 1, 2, 3, 4, 5, 6]);
});

test('comments before the version line stay on their lines, after the version (WebGL)', () => {
  const lines = convertDesktopGlsl('// a\n\n#version 430\nvoid main() {}').source.split('\n');
  assert.equal(lines[0], '#version 300 es');
  assert.deepEqual(lines.slice(lines.indexOf('#line 1') + 1), ['// a', '', '', 'void main() {}']);
});

test('explicit uniform locations become names found after the link', () => {
  const { uniformNames } = convertDesktopGlsl(DESKTOP);
  assert.deepEqual(Object.fromEntries(uniformNames), { 0: 'tex', 1: 'uU' });
});

test('gl_FragColor becomes an output at location 0, only when the text writes it', () => {
  assert.match(
    convertDesktopGlsl(DESKTOP).source,
    /layout\(location = 0\) out vec4 intro_FragColor;/,
  );
  const core =
    '#version 430 core\nlayout(location = 0) out vec4 colour;\nvoid main() { colour = vec4(1.0); }';
  assert.doesNotMatch(convertDesktopGlsl(core).source, /intro_FragColor/);
});

test('a text without a version line gets the header and starts at line 1', () => {
  const lines = convertDesktopGlsl('void main() {}').source.split('\n');
  assert.equal(lines[0], '#version 300 es');
  assert.equal(lines.at(-2), '#line 1');
  assert.equal(lines.at(-1), 'void main() {}');
});

test('the embedded shader converts with its wrap-around and remainder arithmetic intact', () => {
  const desktop = readFileSync(join(repo, 'shader/shader.glsl'), 'utf8');
  const { source, uniformNames } = convertDesktopGlsl(desktop);
  assert.deepEqual(Object.fromEntries(uniformNames), { 0: 'tex', 1: 'uU' });
  assert.match(source, /int a = pixel\.x \* 19349663;/);
  assert.match(source, /magnitude % uint\(m\)/);
  assert.doesNotMatch(source, /gl_FragColor|layout\(location = [01]\) uniform/);
});
