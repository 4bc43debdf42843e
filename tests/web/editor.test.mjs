// The shader editor: what is typed survives a reload, a broken text marks the user's lines with
// the compiler's messages, Ctrl+Enter (Cmd+Enter) builds from inside it, Revert asks first,
// Download saves the text, a file changed on the server does not replace edits, and on a phone's
// width the editor scrolls inside itself.
import assert from 'node:assert/strict';
import { readFile, utimes } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { CHEAP_SHADER, loadPiece, openSite, repo, saveShader } from './browser.mjs';

// An undeclared name on line 5, the version line being the second.
const BROKEN = `// comes before the version line
#version 430 compatibility
layout(location = 1) uniform ivec2 uU;
void main() {
    gl_FragColor = vec4(not_declared, 0.0, 0.0, 1.0);
}
`;

let site;
let embedded;
let mtime;

before(async () => {
  embedded = await readFile(join(repo, 'shader/shader.glsl'), 'utf8');
  site = await openSite({ shader: embedded });
  mtime = Math.floor(Date.now() / 1000);
  await utimes(site.shaderFile, mtime, mtime);
  await loadPiece(site);
});
after(() => site.close());

const editorText = () => site.evaluate(() => window.introTest.editorText());
const notice = () =>
  site.evaluate(() => {
    const element = document.getElementById('editor-notice');
    return element.hidden ? null : element.textContent;
  });
const clickNoticeButton = (label) =>
  site.evaluate((wanted) => {
    const buttons = [...document.querySelectorAll('#editor-notice button')];
    buttons.find((button) => button.textContent === wanted).click();
  }, label);
const paste = (text) => site.evaluate((value) => window.introTest.pasteInEditor(value), text);

test('a typed edit survives a reload, and the page offers the built-in text', async () => {
  assert.equal(await editorText(), embedded);
  await site.click('.cm-line');
  await site.type('kept_edit');
  const typed = await site.waitFor(() => {
    const text = window.introTest.editorText();
    return text.includes('kept_edit') && text;
  });
  await loadPiece(site);
  await site.waitFor(() => window.introTest.editorText().includes('kept_edit'));
  assert.equal(await editorText(), typed);
  assert.match(await notice(), /^Restored the edit .* not built yet/);
  assert.match(await notice(), /Show the built-in text/);
});

test('undo and search work in the editor, its Escape is its own, and undo never empties it', async () => {
  const before = await editorText();
  await site.click('.cm-line');
  await site.type('zz');
  await site.waitFor(() => window.introTest.editorText().includes('zz'));
  await site.pressWith('Control', 'z');
  await site.waitFor((text) => window.introTest.editorText() === text, {}, before);
  await site.pressWith('Control', 'z');
  assert.equal(await editorText(), before, 'undo went past the text the page showed first');
  await site.pressWith('Control', 'f');
  await site.waitFor(() => !!document.querySelector('.cm-search'));
  await site.press('Escape');
  await site.waitFor(() => !document.querySelector('.cm-search'));
  assert.equal(await site.evaluate(() => window.introTest.state().ended), false);
});

test('Revert asks first, then restores the built-in text for good', async () => {
  const edited = await editorText();
  await site.click('#editor-revert');
  assert.match(await notice(), /built-in shader\? Your edits are lost/);
  await clickNoticeButton('Keep editing');
  assert.equal(await notice(), null);
  assert.equal(await editorText(), edited);

  await site.click('#editor-revert');
  await clickNoticeButton('Revert');
  assert.equal(await editorText(), embedded);
  await loadPiece(site);
  assert.equal(await editorText(), embedded);
  assert.equal(await notice(), null, 'nothing restored after a revert');
});

// A character beyond ASCII in the code on line 4, which the program refuses before compiling.
const NOT_ASCII = `#version 430 compatibility
layout(location = 1) uniform ivec2 uU;
void main() {
    float caf\u00e9 = 1.0;
    gl_FragColor = vec4(1.0);
}
`;

test("a broken text marks the user's line with its message until a build succeeds", async () => {
  const cases = [
    { name: 'compiler', text: BROKEN, line: 5, message: /not_declared/ },
    { name: 'program', text: NOT_ASCII, line: 4, message: /byte 0xC3 on line 4 outside a comment/ },
  ];
  for (const { name, text, line, message } of cases) {
    await paste(text);
    await site.pressWith('Control', 'Enter');
    const marks = await site.waitFor(() => {
      const found = window.introTest.editorMarks();
      return found.length > 0 && found;
    });
    assert.ok(
      marks.every((mark) => mark.line === line && mark.severity === 'error') &&
        marks.some((mark) => message.test(mark.message)),
      `${name}: ${JSON.stringify(marks)}`,
    );
    const underlined = await site.evaluate(
      (index) =>
        !!document.querySelectorAll('.cm-line')[index].querySelector('.cm-lintRange-error'),
      line - 1,
    );
    assert.ok(underlined, `${name}: line ${line} is underlined`);
    assert.match(await site.text('#editor-status'), /^Not installed/);
    assert.equal(await editorText(), text, `${name}: Ctrl+Enter inserted nothing`);
    await paste(CHEAP_SHADER);
    await site.pressWith('Control', 'Enter');
    await site.waitFor(() => window.introTest.editorMarks().length === 0);
    assert.equal(await site.text('#editor-status'), 'Built and installed.');
  }
});

test('Cmd+Enter builds too', async () => {
  await paste(BROKEN);
  await site.pressWith('Meta', 'Enter');
  await site.waitFor(() => window.introTest.editorMarks().length > 0);
  assert.equal(await editorText(), BROKEN, 'Cmd+Enter inserted nothing');
  await paste(CHEAP_SHADER);
  await site.pressWith('Meta', 'Enter');
  await site.waitFor(() => window.introTest.editorMarks().length === 0);
});

test("Download saves the editor's text as a .glsl file", async () => {
  const saved = await site.evaluate(async () => {
    const clicked = new Promise((resolve) => {
      HTMLAnchorElement.prototype.click = function () {
        resolve({ name: this.download, href: this.href });
      };
    });
    document.getElementById('editor-download').click();
    const { name, href } = await clicked;
    return { name, text: await (await fetch(href)).text() };
  });
  assert.deepEqual(saved, { name: 'shader.glsl', text: CHEAP_SHADER });
});

async function save(text) {
  mtime += 10;
  await saveShader(site, text, mtime);
}

test('a file changed on the server keeps the edits and offers its text', async () => {
  await site.click('#overlay'); // the file is polled while the piece runs
  const fromFile = CHEAP_SHADER.replace('0.25', '0.75');
  await save(fromFile);
  // Without edits of its own the editor follows the file.
  await site.waitFor((text) => window.introTest.editorText() === text, {}, fromFile);
  assert.equal(await notice(), null);

  await paste(`${fromFile}// an edit\n`);
  const again = CHEAP_SHADER.replace('0.25', '0.5');
  await save(again);
  await site.waitFor(() => !document.getElementById('editor-notice').hidden);
  assert.match(await notice(), /^shader\.glsl changed on the server; the editor keeps your edits/);
  assert.equal(await editorText(), `${fromFile}// an edit\n`);
  await clickNoticeButton('Load the file\u2019s text');
  assert.equal(await editorText(), again);
});

test('full storage is said once in the console, and editing goes on', async () => {
  await site.evaluate(() => {
    window.keepItem = Storage.prototype.setItem;
    Storage.prototype.setItem = () => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  });
  await site.click('.cm-line');
  await site.type('abc');
  await site.waitFor(() => window.introTest.editorText().includes('abc'));
  const refusals = await site.evaluate(() => {
    Storage.prototype.setItem = window.keepItem;
    return window.introTest
      .consoleLines()
      .filter((line) => line.text.startsWith('The browser refused to keep'));
  });
  assert.equal(refusals.length, 1);
  assert.equal(refusals[0].count, 1, 'said once');
  assert.match(refusals[0].text, /QuotaExceededError/);
});

test("on a phone's width the editor scrolls inside itself", async (t) => {
  await site.setViewport(360, 740);
  if (site.engine === 'webkit') t.diagnostic("MiniBrowser's window is at least 447 px wide");
  await paste(embedded);
  const widths = await site.evaluate(() => {
    const scroller = document.querySelector('.cm-scroller');
    return {
      page: document.scrollingElement.scrollWidth,
      window: window.innerWidth,
      text: scroller.scrollWidth,
      view: scroller.clientWidth,
    };
  });
  assert.ok(widths.page <= widths.window, `the page overflows: ${JSON.stringify(widths)}`);
  assert.ok(widths.text > widths.view, `the editor does not scroll: ${JSON.stringify(widths)}`);
});
