// What the native build says, for comparison: the song through `intro-render wav` and pictures
// through `intro-render frame` (path in INTRO_RENDER), the song's hash through song_dump (path in
// INTRO_SONG_DUMP), read back without any package.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

export const introRender = process.env.INTRO_RENDER;
export const songDump = process.env.INTRO_SONG_DUMP;

// The native song's FNV-1a hash as song_dump prints it ("fnv1a64 <16 hex digits> over ..."): the
// digest the synth worker reports, computed by the same C++ code.
export function nativeSongHash() {
  const output = execFileSync(songDump, [], {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const match = /^fnv1a64 ([0-9a-f]{16}) /m.exec(output);
  if (!match) throw new Error(`song_dump printed no hash: ${output}`);
  return match[1];
}

// The song's interleaved float samples as the native build renders them.
export function nativeSong(work) {
  const path = join(work, 'song.wav');
  execFileSync(introRender, ['wav', path], { stdio: 'inherit' });
  const file = readFileSync(path);
  for (let offset = 12; offset + 8 <= file.length;) {
    const size = file.readUInt32LE(offset + 4);
    if (file.toString('ascii', offset, offset + 4) === 'data') {
      return file.subarray(offset + 8, offset + 8 + size);
    }
    offset += 8 + size + (size & 1);
  }
  throw new Error(`${path} has no data chunk`);
}

// The frame at that moment as RGBA bytes, bottom row first (as WebGL reads it back).
export function nativeFrame(work, seconds) {
  const path = join(work, `frame-${seconds}.png`);
  execFileSync(introRender, ['frame', '--time', String(seconds), '-o', path], { stdio: 'inherit' });
  return decodePng(readFileSync(path), true);
}

// 8-bit RGB or RGBA, not interlaced: what intro-render writes.
export function decodePng(file, bottomUp) {
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  for (let offset = 8; offset < file.length;) {
    const length = file.readUInt32BE(offset);
    const type = file.toString('ascii', offset + 4, offset + 8);
    const body = file.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) {
        throw new Error('only 8-bit RGB(A) PNG without interlacing is read here');
      }
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = [];
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = new Uint8Array(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = (line[i] + predictor) & 0xff;
    }
    rows.push(out);
    previous = out;
  }
  if (bottomUp) rows.reverse();
  const rgba = new Uint8Array(width * height * 4);
  rows.forEach((row, y) => {
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) rgba[(y * width + x) * 4 + k] = row[x * channels + k];
      rgba[(y * width + x) * 4 + 3] = channels === 4 ? row[x * channels + 3] : 255;
    }
  });
  return { width, height, rgba };
}

// Mean absolute difference per channel over the colour channels, in units of 1/255.
export function meanAbsoluteDifference(a, b) {
  let sum = 0;
  let count = 0;
  for (let i = 0; i < a.length; i += 4) {
    for (let k = 0; k < 3; k++) sum += Math.abs(a[i + k] - b[i + k]);
    count += 3;
  }
  return sum / count;
}
