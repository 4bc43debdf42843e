// A compiler's info log as marks on the lines of the text the user wrote, and the program's own
// refusal of a text that names a line (before any compiler sees it). The log numbers the
// lines of the converted GLSL ES text, which the converter's `#line` directives renumber so that
// they match the user's; the numbering is followed here as the compiler does, so that the marks
// stay right whatever header the converter adds.
import { convertDesktopGlsl } from './desktop_gl.js';

// ANGLE (every browser): "ERROR: 0:4: 'x' : undeclared identifier".
// Mesa: "0:4(25): error: `x' undeclared".
const ANGLE_LINE = /^\s*(ERROR|WARNING):\s*(\d+):(\d+):\s*(.*)$/;
const MESA_LINE = /^\s*(\d+):(\d+)\(\d+\):\s*(error|warning):\s*(.*)$/;

// The messages of a log that name a line: { source, line, severity, message }.
export function parseInfoLog(log) {
  const entries = [];
  for (const text of log.split('\n')) {
    // ANGLE quotes the token it stopped at, a line break too: the message goes on.
    const last = entries.at(-1);
    if (last && last.open) {
      last.message += `\\n${text.trim()}`;
      last.open = false;
      continue;
    }
    const angle = ANGLE_LINE.exec(text);
    if (angle) {
      const [, severity, source, line, message] = angle;
      entries.push(entry(source, line, severity, message));
      continue;
    }
    const mesa = MESA_LINE.exec(text);
    if (mesa) {
      const [, source, line, severity, message] = mesa;
      entries.push(entry(source, line, severity, message));
    }
  }
  return entries.map(({ open, ...entry }) => entry);
}

function entry(source, line, severity, message) {
  return {
    source: Number(source),
    line: Number(line),
    severity: severity.toLowerCase(),
    message: message.trim(),
    open: message.trim() === "'",
  };
}

const LINE_DIRECTIVE = /^\s*#\s*line\s+(\d+)(?:\s+(\d+))?\s*$/;

// "source:line" as the compiler reports it → the user's line, for every line of the converted
// text that comes from the user's. After `#line N [S]` the next line is line N of string S
// (GLSL ES 3.00); a number that a header line shares with a user's line means the user's.
export function reportedLines(source, userLines) {
  const map = new Map();
  let string = 0;
  let line = 1;
  source.split('\n').forEach((text, index) => {
    const directive = LINE_DIRECTIVE.exec(text);
    const key = `${string}:${line}`;
    if (userLines[index] > 0 || !map.has(key)) map.set(key, userLines[index]);
    if (directive) {
      line = Number(directive[1]);
      if (directive[2] !== undefined) string = Number(directive[2]);
    } else {
      line++;
    }
  });
  return map;
}

// The marks for `log`, produced by compiling `text` (the desktop dialect): { line, severity,
// message } on the user's lines, in the log's order. Messages that name no line of the user's
// text (a link error, a header line) stay in the console only.
export function logMarks(text, log) {
  const { source, userLines } = convertDesktopGlsl(text);
  const lines = reportedLines(source, userLines);
  const marks = [];
  for (const { source: string, line, severity, message } of parseInfoLog(log)) {
    const userLine = lines.get(`${string}:${line}`);
    if (userLine > 0) marks.push({ line: userLine, severity, message });
  }
  return marks;
}

// The program refuses a text with a character beyond ASCII outside its comments, naming the line:
// 'Input shader file at "editor.glsl" holds the byte 0xC3 on line 5 outside a comment: …; not
// loaded.' Its mark, or null for any other console line.
const REFUSAL = /^Input shader file at ".*?" (.* on line (\d+) .*); not loaded\.$/;

export function refusalMark(consoleLine) {
  const match = REFUSAL.exec(consoleLine);
  return match ? { line: Number(match[2]), severity: 'error', message: match[1] } : null;
}
