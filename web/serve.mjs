// Serves a folder on 127.0.0.1 as an ordinary static web server does: each file with its type, a
// validator (so that a browser asks again cheaply, with a 304 for an unchanged file), and
// compressed with gzip where the browser takes it and the file is not compressed already. It
// serves the browser build's page for trying it out (make serve-web) and for its tests and
// benchmark, which import serve().
//
//     node web/serve.mjs FOLDER [PORT]
import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.txt': 'text/plain; charset=utf-8', '.zip': 'application/zip',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.woff2': 'font/woff2',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
};
// Already compressed, sent as they are.
const PACKED = new Set(['.zip', '.png', '.woff2']);

// Resolves to the server, listening; each request's path goes to onRequest, if given.
export function serve(folder, port = 0, onRequest = () => {}) {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    onRequest(path);
    let file = normalize(join(root, path));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    let body, stat;
    try {
      if (statSync(file).isDirectory())
        file = join(file, 'index.html');
      stat = statSync(file);
      body = readFileSync(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
                      'ETag': tag, 'Last-Modified': stat.mtime.toUTCString(), 'Vary': 'Accept-Encoding' };
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, headers).end();
      return;
    }
    if (!PACKED.has(extname(file)) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = gzipSync(body, { level: 9 });
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((ok) => server.listen(port, '127.0.0.1', () => ok(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port = '8080'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node web/serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const server = await serve(folder, Number(port));
  console.log(`The exercise: http://127.0.0.1:${server.address().port}/ (Ctrl+C ends)`);
}
