// Hot reload's view of "../shader.glsl" in the browser: the file is fetched from the server
// (relative to the page, one request at a time) and kept in the module's file system, where the
// program's own hot-reload poll finds it. The response's Last-Modified is the file's
// modification time; a server that sends only an ETag moves the time on by a second at least
// whenever the ETag changes. A file the server does not have is taken away, so the program sees
// it missing as on the desktop. A request that gets no answer is given up after a while, so that
// a server that hangs neither holds up the start nor stops the polling.
const POLL_INTERVAL_MS = 100;
const REQUEST_TIMEOUT_MS = 5000;

export class ShaderPoll {
  constructor(url, onFile, onMissing, timeoutMs = REQUEST_TIMEOUT_MS) {
    this.url = url;
    this.timeoutMs = timeoutMs;
    this.onFile = onFile; // (bytes, mtimeSeconds)
    this.onMissing = onMissing; // ()
    this.inFlight = false;
    this.lastTag = null;
    this.lastMtime = 0;
    this.lastPoll = -Infinity;
    this.stopped = false;
  }

  stop() {
    this.stopped = true;
  }

  // Starts a request unless one is in flight or the last one started very recently.
  tick(now = performance.now()) {
    if (this.stopped || this.inFlight || now - this.lastPoll < POLL_INTERVAL_MS) return;
    this.lastPoll = now;
    this.pollOnce();
  }

  async pollOnce() {
    if (this.inFlight) return;
    this.inFlight = true;
    try {
      const signal = AbortSignal.timeout(this.timeoutMs);
      const response = await fetch(this.url, { cache: 'no-cache', signal });
      if (!response.ok) {
        this.forget();
        return;
      }
      const lastModified = response.headers.get('Last-Modified');
      const etag = response.headers.get('ETag');
      const tag = `${etag}|${lastModified}`;
      if (tag === this.lastTag) return;
      const bytes = new Uint8Array(await response.arrayBuffer());
      let mtime = lastModified ? Math.floor(Date.parse(lastModified) / 1000) : NaN;
      if (!Number.isFinite(mtime)) {
        mtime = Math.max(this.lastMtime + 1, Math.floor(Date.now() / 1000));
      }
      this.lastTag = tag;
      this.lastMtime = mtime;
      this.onFile(bytes, mtime);
    } catch {
      // The server is gone for now: the file stays as last seen.
    } finally {
      this.inFlight = false;
    }
  }

  forget() {
    if (this.lastTag !== null) {
      this.lastTag = null;
      this.onMissing();
    }
  }
}
