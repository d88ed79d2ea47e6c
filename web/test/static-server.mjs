// A static file server on 127.0.0.1 at a free port, for the browser test:
// each route maps a URL path prefix to a folder (ending in '/') or to one
// file. Nothing outside those is served.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, resolve, sep } from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.csv': 'text/csv; charset=utf-8',
    '.txt': 'text/plain; charset=utf-8',
    '.json': 'application/json',
    '.wasm': 'application/wasm',
};

function fileFor(routes, urlPath) {
    for (const [prefix, target] of Object.entries(routes)) {
        if (!prefix.endsWith('/')) {
            if (urlPath === prefix) return target;
            continue;
        }
        if (!urlPath.startsWith(prefix)) continue;
        const root = resolve(target);
        const rest = urlPath.slice(prefix.length) || 'index.html';
        const file = resolve(root, rest);
        return file.startsWith(root + sep) ? file : undefined;
    }
    return undefined;
}

/** Starts the server; resolves to {url, close()}. */
export function serve(routes) {
    const server = createServer(async (request, response) => {
        let file;
        try {
            file = fileFor(routes, decodeURIComponent(new URL(request.url, 'http://x').pathname));
        } catch {
            file = undefined;
        }
        try {
            if (!file || request.method !== 'GET') throw new Error('not served');
            const body = await readFile(file);
            response.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' });
            response.end(body);
        } catch {
            response.writeHead(404, { 'content-type': 'text/plain' });
            response.end('not found');
        }
    });
    return new Promise((resolveServer, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            resolveServer({
                url: `http://127.0.0.1:${port}`,
                close: () => new Promise((done) => {
                    server.close(() => done());
                    server.closeAllConnections();
                }),
            });
        });
    });
}
