// Links that restore a view (page_link.js, with the constants the build generates): what a hash
// asks for, what it is refused for, and links written for a frame that open at that very frame.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { siteDir } from './browser.mjs';

const { frameSeconds, linkHash, parseLink } = await import(
  pathToFileURL(join(siteDir, 'page_link.js')).href
);

test('a hash gives the start, the loop and the pause', () => {
  const cases = [
    ['', { seconds: 0, loop: null, paused: false }],
    ['#', { seconds: 0, loop: null, paused: false }],
    ['#t=12.5', { seconds: 12.5, loop: null, paused: false }],
    ['#t=12.5&loop=10,15&paused', { seconds: 12.5, loop: [10, 15], paused: true }],
    ['#paused&loop=0.5,67.6', { seconds: 0, loop: [0.5, 67.6], paused: true }],
    ['#t=80', { seconds: 80, loop: null, paused: false }], // the program holds it at the end
  ];
  for (const [hash, view] of cases) assert.deepEqual(parseLink(hash), view, hash);
});

test('a bad hash is refused, saying what is wrong', () => {
  const cases = [
    ['#t=abc', /t takes seconds .* not "t=abc"/],
    ['#t=', /t takes seconds/],
    ['#t=-1', /t takes seconds/],
    ['#t=1e3', /t takes seconds/],
    ['#t=12.', /t takes seconds/],
    ['#loop=15,10', /has to end after it begins, not at 10 s after 15 s/],
    ['#loop=10,10', /has to end after it begins/],
    ['#loop=x', /loop takes its first and last second .* not "loop=x"/],
    ['#loop=1,2,3', /loop takes its first and last second/],
    ['#loop', /loop takes its first and last second/],
    ['#loop=70,80', /begins after the song's end \(67\.6 s\)/],
    ['#paused=1', /paused takes no value/],
    ['#t=1&t=2', /t is given twice/],
    ['#start=3', /"start=3" means nothing here: a link takes t=SECONDS/],
  ];
  for (const [hash, error] of cases) {
    const view = parseLink(hash);
    assert.match(view.error ?? '', error, hash);
  }
});

test("a link written for a frame opens at that frame, with the loop's frames", () => {
  for (let frame = 0; frame < 2981120; frame += 7919) {
    const seconds = Number(frameSeconds(frame));
    assert.equal(Math.round(seconds * 44100), frame, `frame ${frame} as ${seconds}`);
  }
  assert.equal(linkHash(551250, null, false), '#t=12.5');
  assert.equal(linkHash(551250, [441000, 661500], true), '#t=12.5&loop=10,15&paused');
  assert.equal(linkHash(1, null, false), '#t=0.00002');
  assert.deepEqual(parseLink(linkHash(12345, [4410, 88200], true)), {
    seconds: Number(frameSeconds(12345)),
    loop: [0.1, 2],
    paused: true,
  });
});
