// A built site as plain static files on a free loopback port, for the browser
// tests and the developer's tools (no browser library needed here).
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const site = path.join(root, "build/web-game");

const types = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".txt": "text/plain",
  ".webmanifest": "application/manifest+json",
};

// The site in `dir` (the built page by default) on a free loopback port: a new
// origin each time, with its own storage and service worker. `page` may rewrite
// index.html; `replaced` maps a path ("/sw.js") to the text served instead of
// the file, read at each request (the next build deployed); `close` cuts every
// connection too.
export async function serveSite({ page, replaced = new Map(), dir = site } = {}) {
  const index = page ? page(await readFile(path.join(dir, "index.html"), "utf8")) : null;
  const sockets = new Set();
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, "http://localhost");
    const name = url.pathname === "/" ? "/index.html" : decodeURIComponent(url.pathname);
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = replaced.has(name) ? replaced.get(name)
        : index !== null && name === "/index.html" ? index : await readFile(file);
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  server.on("connection", (s) => { sockets.add(s); s.on("close", () => sockets.delete(s)); });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => {
      server.close(resolve);
      for (const s of sockets) s.destroy();
    }),
  };
}
