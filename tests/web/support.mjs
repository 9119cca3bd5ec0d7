// What the browser tests in this folder share: the system's Chromium, the built
// site, the play command's own server, and waiting for the home panel.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { access, readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { constants } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const site = path.join(root, "build/web-game");

async function findChromium() {
  const names = ["chromium", "chromium-browser", "google-chrome"];
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of names) {
      const file = path.join(dir, name);
      try {
        await access(file, constants.X_OK);
        return file;
      } catch {}
    }
  }
  return null;
}

// Chromium with WebGL 2 on the CPU; fails the test with the reason when it cannot start.
export async function launchChromium() {
  await access(path.join(site, "pullrun.wasm")).catch(() => {
    assert.fail(`no web build in ${site}: run scripts/build-web.sh first`);
  });
  const executable = await findChromium();
  assert.ok(executable, "Chromium was not found on PATH (Debian package 'chromium')");
  return chromium.launch({
    executablePath: executable,
    args: ["--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
           "--disable-dev-shm-usage"],
  });
}

// The phone the tests play on.
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
  isMobile: true, hasTouch: true };

// scripts/serve-web.py on a free loopback port, as ./scripts/play.sh --web runs it.
// `requests` lists what it answered: { method, path, status }.
export async function startPlayServer() {
  const child = spawn("python3", [path.join(root, "scripts/serve-web.py"), "--port", "0",
    "--bind", "127.0.0.1", site], { stdio: ["ignore", "pipe", "pipe"] });
  const requests = [];
  let errors = "";
  child.stderr.setEncoding("utf8");
  child.stderr.on("data", (text) => {
    for (const line of text.split("\n")) {
      const m = /"(GET|HEAD) (\S+) HTTP\/[\d.]+" (\d{3})/.exec(line);
      if (m) requests.push({ method: m[1], path: m[2], status: Number(m[3]) });
      else if (line.trim()) errors += line + "\n";
    }
  });
  const port = await new Promise((resolve, reject) => {
    child.stdout.setEncoding("utf8");
    child.stdout.on("data", (text) => {
      const m = /on port (\d+)/.exec(text);
      if (m) resolve(Number(m[1]));
    });
    child.on("exit", (code) => reject(new Error(`serve-web.py exited (${code}): ${errors}`)));
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    port,
    requests,
    close: () => new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.on("exit", resolve);
      child.kill();
    }),
  };
}

const types = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// The built site as plain static files on a free loopback port (a new origin each
// time: its own storage and service worker). `page` may rewrite index.html;
// `close` cuts every connection too.
export async function serveSite({ page } = {}) {
  const index = page ? page(await readFile(path.join(site, "index.html"), "utf8")) : null;
  const sockets = new Set();
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, "http://localhost");
    const name = url.pathname === "/" ? "/index.html" : decodeURIComponent(url.pathname);
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = index !== null && name === "/index.html" ? index : await readFile(file);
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

export async function waitForHome(page) {
  await page.waitForFunction(() => window.pullrun && window.pullrun.ready, null, { timeout: 60000 });
}
