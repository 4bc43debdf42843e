// The compiler's info log as marks on the user's lines, through the dialect conversion's
// renumbering.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  logMarks,
  parseInfoLog,
  refusalMark,
  reportedLines,
} from '../../host/platform/web/site/shader_log.js';

test('the log lines of ANGLE and Mesa that name a line, and no others; a quoted line break', () => {
  const log = [
    "ERROR: 0:4: 'not_declared' : undeclared identifier",
    "WARNING: 0:7: 'x' : unused",
    "0:12(25): error: `y' undeclared",
    "ERROR: 0:13: '",
    "' : syntax error",
    'ERROR: 1 compilation errors.  No code generated.',
    'error: linking failed',
    '',
  ].join('\n');
  assert.deepEqual(parseInfoLog(log), [
    { source: 0, line: 4, severity: 'error', message: "'not_declared' : undeclared identifier" },
    { source: 0, line: 7, severity: 'warning', message: "'x' : unused" },
    { source: 0, line: 12, severity: 'error', message: "`y' undeclared" },
    { source: 0, line: 13, severity: 'error', message: "'\\n' : syntax error" },
  ]);
});

const BODY = ['void main() {', '    gl_FragColor = vec4(oops);', '}'];

test("a reported line is the user's line wherever the version line stands", () => {
  const cases = [
    { name: 'version first', lines: ['#version 430 compatibility', ...BODY], broken: 3 },
    { name: 'comments first', lines: ['// a', '// b', '#version 430', '', ...BODY], broken: 6 },
    { name: 'no version line', lines: BODY, broken: 2 },
  ];
  for (const { name, lines, broken } of cases) {
    const log = `ERROR: 0:${broken}: 'oops' : undeclared identifier\n`;
    assert.deepEqual(
      logMarks(lines.join('\n'), log),
      [{ line: broken, severity: 'error', message: "'oops' : undeclared identifier" }],
      name,
    );
  }
});

test("lines outside the user's text mark nothing", () => {
  const text = ['#version 430', ...BODY].join('\n');
  const log = ['ERROR: 0:0: no line', 'ERROR: 0:9: past the end', 'ERROR: 1:2: other'].join('\n');
  assert.deepEqual(logMarks(text, log), []);
});

test('#line renumbers the following line, in the string it names', () => {
  const source = ['#version 300 es', 'header', '#line 1 1', 'page', '#line 2 0', 'user'].join('\n');
  const map = reportedLines(source, [1, 0, 0, 0, 0, 2]);
  assert.equal(map.get('0:2'), 2, "the user's line after the directive");
  assert.equal(map.get('0:1'), 1, 'the version line');
  assert.equal(map.get('1:1'), 0, "a header line is none of the user's");
});

test("the program's refusal of a character beyond ASCII marks the line it names", () => {
  const reason =
    'holds the byte 0xC3 on line 5 outside a comment: a shader is ASCII text, and other ' +
    'characters may stand only in its comments';
  assert.deepEqual(refusalMark(`Input shader file at "editor.glsl" ${reason}; not loaded.`), {
    line: 5,
    severity: 'error',
    message: reason,
  });
  assert.equal(refusalMark('Loaded shader from "editor.glsl"'), null);
});
