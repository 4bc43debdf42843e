// The page's input as the program receives it (web_window.js, with the constants the build
// generates): keys as the Win32 virtual-key codes and characters a desktop backend sends, the
// latched keys, the right button from a mouse, a pen or a finger, and the cursor in picture pixels
// around the mouse origin whatever the canvas's size. Fake events and a fake program; no browser.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { siteDir } from './browser.mjs';

const { WebWindow, cursorPosition, virtualKey } = await import(
  pathToFileURL(join(siteDir, 'web_window.js')).href
);

const MESSAGE_NAMES = { 0x0100: 'keydown', 0x0102: 'char' };

function keyEvent(key, code, modifiers = {}) {
  return {
    key,
    code,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    ...modifiers,
    defaultPrevented: false,
    preventDefault() {
      this.defaultPrevented = true;
    },
  };
}

function fakeProgram() {
  return {
    posted: [],
    latched: [],
    cursor: null,
    _web_post_message(message, wparam) {
      this.posted.push(
        `${MESSAGE_NAMES[message] ?? message} 0x${wparam.toString(16).padStart(2, '0')}`,
      );
    },
    _web_latch_key(virtualKey) {
      this.latched.push(virtualKey);
    },
    _web_set_cursor(x, y) {
      this.cursor = [x, y];
    },
  };
}

test('keys become the virtual-key codes of a desktop backend; letters and digits by position', () => {
  const cases = [
    ['Escape', 'Escape', 0x1b],
    ['ArrowLeft', 'ArrowLeft', 0x25],
    ['ArrowUp', 'ArrowUp', 0x26],
    ['ArrowRight', 'ArrowRight', 0x27],
    ['ArrowDown', 'ArrowDown', 0x28],
    [' ', 'Space', 0x20],
    ['Enter', 'Enter', 0x0d],
    ['Backspace', 'Backspace', 0x08],
    ['Tab', 'Tab', 0x09],
    ['a', 'KeyA', 0x41],
    ['Q', 'KeyQ', 0x51],
    ['&', 'Digit1', 0x31], // a French layout: the key's place, not its character
    ["'", 'Quote', 0],
    ['F5', 'F5', 0],
  ];
  for (const [key, code, expected] of cases) {
    assert.equal(virtualKey(keyEvent(key, code)), expected, `${key} (${code})`);
  }
});

test('a key posts its key-down and its ASCII character; only the piece keys lose their default', () => {
  const cases = [
    [keyEvent('a', 'KeyA'), ['keydown 0x41', 'char 0x61'], false],
    [keyEvent("'", 'Quote'), ['char 0x27'], true],
    [keyEvent('%', 'Digit5', { shiftKey: true }), ['keydown 0x35', 'char 0x25'], true],
    [keyEvent('ArrowRight', 'ArrowRight'), ['keydown 0x27'], true],
    [keyEvent('Escape', 'Escape'), ['keydown 0x1b'], true],
    [keyEvent('s', 'KeyS', { ctrlKey: true }), ['keydown 0x53'], false],
    [keyEvent('é', 'Digit2'), ['keydown 0x32'], false],
    [keyEvent('F5', 'F5'), [], false],
  ];
  for (const [event, posted, prevented] of cases) {
    const program = fakeProgram();
    new WebWindow(null, null, null).keyDown(event, program);
    assert.deepEqual(program.posted, posted, event.key);
    assert.equal(event.defaultPrevented, prevented, event.key);
  }
});

test('Escape and the right button are latched when pressed and held until released', () => {
  const program = fakeProgram();
  const canvas = {};
  const pageWindow = new WebWindow(canvas, null, null);
  pageWindow.keyDown(keyEvent('Escape', 'Escape'), program);
  pageWindow.pointerButtons({ pointerType: 'mouse', buttons: 1, target: canvas }, program);
  pageWindow.pointerButtons({ pointerType: 'mouse', buttons: 3, target: canvas }, program);
  pageWindow.pointerButtons({ pointerType: 'mouse', buttons: 3, target: canvas }, program);
  assert.deepEqual(program.latched, [0x1b, 0x02]);
  assert.ok(pageWindow.keyHeld(0x1b) && pageWindow.keyHeld(0x02));
  pageWindow.keyUp(keyEvent('Escape', 'Escape'));
  pageWindow.pointerButtons({ pointerType: 'mouse', buttons: 0, target: null }, program);
  assert.ok(!pageWindow.keyHeld(0x1b) && !pageWindow.keyHeld(0x02));
});

test('the right button: the mouse button, a pen barrel button or a finger, pressed on the canvas', () => {
  const canvas = {};
  const cases = [
    ['mouse', 2, canvas, true],
    ['mouse', 1, canvas, false], // the left button is no button of the piece
    ['pen', 2, canvas, true],
    ['pen', 1, canvas, false], // the pen's tip
    ['touch', 1, canvas, true],
    ['touch', 1, null, false], // a finger elsewhere on the page
    ['mouse', 2, null, false],
  ];
  for (const [pointerType, buttons, target, pressed] of cases) {
    const program = fakeProgram();
    const pageWindow = new WebWindow(canvas, null, null);
    pageWindow.pointerButtons({ pointerType, buttons, target }, program);
    assert.equal(pageWindow.keyHeld(0x02), pressed, `${pointerType} ${buttons}`);
    pageWindow.pointerButtons({ pointerType, buttons: 0, target: null }, program);
    assert.ok(!pageWindow.keyHeld(0x02), `${pointerType}: released`);
  }
});

test("the page's buttons press the keys: a seek each way and Escape", () => {
  const program = fakeProgram();
  const pageWindow = new WebWindow(null, null, null);
  for (const key of ['ArrowLeft', 'ArrowRight', 'Escape']) pageWindow.pressKey(key, program);
  assert.deepEqual(program.posted, ['keydown 0x25', 'keydown 0x27', 'keydown 0x1b']);
  assert.deepEqual(program.latched, [0x1b]);
  assert.ok(!pageWindow.keyHeld(0x1b), 'Escape is latched, not held');
});

test('the cursor is the offset from the canvas centre in picture pixels, around (325, 225)', () => {
  // The canvas shown at twice the picture's size, 100 px right of and 50 px below the corner.
  const box = { left: 100, top: 50, width: 1280, height: 840 };
  const cases = [
    [100 + 640, 50 + 420, [325, 225]],
    [100, 50, [325 - 320, 225 - 210]],
    [100 + 0.75 * 1280, 50 + 0.25 * 840, [325 + 160, 225 - 105]],
    [100 + 641, 50 + 421, [326, 226]], // half a picture pixel rounds up
  ];
  for (const [clientX, clientY, expected] of cases) {
    assert.deepEqual(cursorPosition({ clientX, clientY }, box), expected, `${clientX}, ${clientY}`);
  }
  const program = fakeProgram();
  const canvas = { getBoundingClientRect: () => box };
  new WebWindow(canvas, null, null).pointerMove({ clientX: 100, clientY: 50 }, program);
  assert.deepEqual(program.cursor, [5, 15]);
});
