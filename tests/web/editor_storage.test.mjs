// The editor's text in the browser's storage: kept, given back, and a refusal said once.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { EditorStorage } from '../../host/platform/web/site/editor_storage.js';

// A Storage whose operations can be made to throw as a browser's do.
function fakeStorage({ refuseAccess = false, quota = Infinity } = {}) {
  const items = new Map();
  const storage = {
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem: (key, value) => {
      if (value.length > quota)
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      items.set(key, value);
    },
    removeItem: (key) => items.delete(key),
  };
  return () => {
    if (refuseAccess) throw new DOMException('The operation is insecure.', 'SecurityError');
    return storage;
  };
}

test('a kept text comes back until it is cleared', () => {
  const storage = fakeStorage();
  const first = new EditorStorage(storage, assert.fail);
  assert.equal(first.load(), null);
  first.save('void main() {}');
  assert.equal(new EditorStorage(storage, assert.fail).load(), 'void main() {}');
  first.clear();
  assert.equal(new EditorStorage(storage, assert.fail).load(), null);
});

test('refused or full storage is said once, and nothing fails', () => {
  const cases = [
    { name: 'private mode', storage: fakeStorage({ refuseAccess: true }), reason: /SecurityError/ },
    { name: 'quota', storage: fakeStorage({ quota: 4 }), reason: /QuotaExceededError/ },
  ];
  for (const { name, storage, reason } of cases) {
    const reports = [];
    const kept = new EditorStorage(storage, (text) => reports.push(text));
    kept.save('too long a text');
    kept.save('again too long');
    kept.load();
    kept.clear();
    assert.equal(reports.length, 1, name);
    assert.match(reports[0], reason, name);
    assert.match(reports[0], /Download/, name);
  }
});
