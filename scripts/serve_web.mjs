// A static web server for the browser build: the site folder at /site/ and one shader file at
// /shader.glsl, which is "../shader.glsl" from the page, as it is from build/ for the desktop
// program. Files go out with their real types (application/wasm for .wasm), Last-Modified and
// an ETag, and are never cached, so the page's hot reload sees every save.
//
//   node scripts/serve_web.mjs [--port N] [--site DIR] [--shader FILE]
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { basename, extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.glsl': 'text/plain; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};

function notFound(response) {
  response.writeHead(404, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-store' });
  response.end('not found\n');
}

async function sendFile(response, path, head) {
  let info;
  try {
    info = await stat(path);
  } catch {
    info = null;
  }
  if (!info || !info.isFile()) {
    notFound(response);
    return;
  }
  const body = head ? null : await readFile(path);
  response.writeHead(200, {
    'Content-Type': TYPES[extname(path)] || 'application/octet-stream',
    'Content-Length': info.size,
    'Last-Modified': info.mtime.toUTCString(),
    ETag: `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`,
    'Cache-Control': 'no-store',
  });
  response.end(body);
}

// Resolves once the server listens; `url` is the page's address.
// `types`, `missing` and `stalled` (file names: never found, never answered) let tests serve a
// broken site.
export function serveWeb({
  siteDir,
  shaderFile,
  port = 8000,
  host = '127.0.0.1',
  types = {},
  missing = [],
  stalled = [],
}) {
  const site = resolve(siteDir);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const head = request.method === 'HEAD';
    if (path === '/' || path === '/site') {
      response.writeHead(302, { Location: '/site/' });
      response.end();
    } else if (path === '/shader.glsl') {
      await sendFile(response, shaderFile, head);
    } else if (path.startsWith('/site/')) {
      const file = normalize(join(site, path.slice('/site/'.length) || 'index.html'));
      if (file !== site && !file.startsWith(site + sep)) {
        response.writeHead(403);
        response.end();
        return;
      }
      if (missing.includes(basename(file))) {
        notFound(response);
        return;
      }
      if (stalled.includes(basename(file))) return; // until the server closes
      const type = types[extname(file)];
      if (type) {
        const original = response.writeHead.bind(response);
        response.writeHead = (status, headers = {}) =>
          original(status, status === 200 ? { ...headers, 'Content-Type': type } : headers);
      }
      await sendFile(response, file, head);
    } else {
      notFound(response);
    }
  });
  return new Promise((resolveListen, reject) => {
    server.on('error', reject);
    server.listen(port, host, () => {
      const actual = server.address().port;
      resolveListen({ server, port: actual, url: `http://${host}:${actual}/site/index.html` });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const repo = resolve(fileURLToPath(import.meta.url), '../..');
  const options = { siteDir: join(repo, 'build-web/site'), shaderFile: join(repo, 'shader.glsl') };
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--port') options.port = Number(args[++i]);
    else if (args[i] === '--site') options.siteDir = args[++i];
    else if (args[i] === '--shader') options.shaderFile = args[++i];
    else {
      console.error(
        `serve_web: unknown argument '${args[i]}'\n` +
          'usage: node scripts/serve_web.mjs [--port N] [--site DIR] [--shader FILE]',
      );
      process.exit(2);
    }
  }
  serveWeb(options).then(
    ({ url }) => {
      console.log(`Serving ${options.siteDir} with ${options.shaderFile} as ../shader.glsl`);
      console.log(`Open ${url}  (Ctrl+C stops the server)`);
    },
    (error) => {
      console.error(`serve_web: cannot listen on port ${options.port ?? 8000}: ${error.message}`);
      process.exit(1);
    },
  );
}
