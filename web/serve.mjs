// Serves the browser build with the headers a host must send for the game's threads
// (cross-origin isolation: COOP same-origin + COEP require-corp).
//   node web/serve.mjs DIR [--port 8080] [--host 127.0.0.1] [--https CERT.pem KEY.pem]
// Browsers allow threads only on a secure origin: http://localhost, or HTTPS from another device.
import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import path from 'node:path';

const args = process.argv.slice(2);
const root = path.resolve(args[0] || '.');
const opt = (name, def) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : def; };
const port = Number(opt('--port', '8080'));
const host = opt('--host', '127.0.0.1');
const httpsAt = args.indexOf('--https');

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json' };

function handle(req, res) {
  let rel;
  try { rel = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { rel = '/'; }
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.join(root, path.normalize(rel));
  // Only files inside the served folder.
  if (file !== root && !file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
  fs.readFile(file, (err, body) => {
    const headers = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cross-Origin-Resource-Policy': 'same-origin', 'Cache-Control': 'no-cache' };
    if (err) { res.writeHead(404, headers).end('not found'); return; }
    headers['Content-Type'] = types[path.extname(file)] || 'application/octet-stream';
    res.writeHead(200, headers).end(body);
  });
}

const server = httpsAt >= 0
  ? https.createServer({ cert: fs.readFileSync(args[httpsAt + 1]), key: fs.readFileSync(args[httpsAt + 2]) }, handle)
  : http.createServer(handle);
server.listen(port, host, () => {
  const a = server.address();
  console.log(`serving ${root} on ${httpsAt >= 0 ? 'https' : 'http'}://${a.address}:${a.port}/`);
});
