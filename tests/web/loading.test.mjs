// How the game reaches a phone: the play command's server sends each file
// precompressed with its cache lifetime, the first visit downloads each file once
// (the service worker keeps what the page fetched), and nothing is asked of
// another origin.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { request } from "node:http";
import { readFile } from "node:fs/promises";
import path from "node:path";
import zlib from "node:zlib";
import { launchChromium, phone, site, startPlayServer, waitForHome } from "./support.mjs";

let browser;
before(async () => { browser = await launchChromium(); });
after(async () => { if (browser) await browser.close(); });

// One raw request: status, headers and the body as sent (not decoded).
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    request(url, { headers }, (res) => {
      const parts = [];
      res.on("data", (c) => parts.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on("error", reject).end();
  });
}

// The versioned addresses the built page asks for.
async function versionedFiles() {
  const html = await readFile(path.join(site, "index.html"), "utf8");
  const files = JSON.parse(/var files = (\{[^}]*\});/.exec(html)[1]);
  assert.match(files["pullrun.wasm"], /^pullrun\.wasm\?v=[0-9a-f]{12}$/);
  assert.match(files["pullrun.js"], /^pullrun\.js\?v=[0-9a-f]{12}$/);
  return files;
}

test("the play command's server sends each file precompressed, typed and cached by its version", async (t) => {
  const server = await startPlayServer();
  t.after(() => server.close());
  const files = await versionedFiles();
  const cases = [
    { url: files["pullrun.wasm"], file: "pullrun.wasm", type: "application/wasm", year: true },
    { url: files["pullrun.js"], file: "pullrun.js", type: "text/javascript", year: true },
    { url: "", file: "index.html", type: "text/html; charset=utf-8", year: false },
    { url: "sw.js", file: "sw.js", type: "text/javascript", year: false },
    { url: "manifest.webmanifest", file: "manifest.webmanifest", type: "application/manifest+json", year: false },
    { url: "GameFont.LICENSE.txt", file: "GameFont.LICENSE.txt", type: "text/plain; charset=utf-8", year: false },
  ];
  for (const c of cases) {
    const raw = await readFile(path.join(site, c.file));
    const encodings = [
      { accept: "gzip, deflate, br", encoding: "br", decode: zlib.brotliDecompressSync },
      { accept: "gzip", encoding: "gzip", decode: zlib.gunzipSync },
      { accept: "identity", encoding: undefined, decode: (b) => b },
    ];
    for (const e of encodings) {
      const res = await get(server.url + c.url, { "Accept-Encoding": e.accept });
      const what = `${c.file} for ${e.accept}`;
      assert.equal(res.status, 200, what);
      assert.equal(res.headers["content-encoding"], e.encoding, what);
      assert.equal(res.headers["content-type"], c.type, what);
      assert.equal(res.headers.vary, "Accept-Encoding", what);
      assert.equal(Number(res.headers["content-length"]), res.body.length, what);
      assert.ok(e.decode(res.body).equals(raw), `${what}: the body is the file`);
      if (e.encoding) assert.ok(res.body.length < raw.length, `${what}: smaller than the file`);
      assert.equal(res.headers["cache-control"], c.year ? "public, max-age=31536000, immutable" : "no-cache", what);
      // Unchanged, it costs a 304 and no body.
      const again = await get(server.url + c.url, { "Accept-Encoding": e.accept, "If-None-Match": res.headers.etag });
      assert.equal(again.status, 304, what);
      assert.equal(again.body.length, 0, what);
    }
  }
  assert.equal((await get(server.url + "pullrun.wasm.br")).status, 404);
  assert.equal((await get(server.url + "../README.md")).status, 404);
});

test("the first visit downloads each file once and asks no other origin for anything", async (t) => {
  const server = await startPlayServer();
  t.after(() => server.close());
  const context = await browser.newContext(phone);
  t.after(() => context.close());
  const page = await context.newPage();
  const elsewhere = [];
  context.on("request", (r) => {
    const url = r.url();
    if (!url.startsWith(server.url) && !url.startsWith("data:") && !url.startsWith("blob:")) elsewhere.push(url);
  });
  await page.goto(server.url);
  await waitForHome(page);
  // The service worker has installed and holds every file of the build.
  const sw = await readFile(path.join(site, "sw.js"), "utf8");
  const cached = JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(sw)[1]);
  await page.waitForFunction(async (count) => {
    const names = await caches.keys();
    if (names.length !== 1) return false;
    return (await (await caches.open(names[0])).keys()).length >= count;
  }, cached.length, { timeout: 30000, polling: 250 });
  // Played a little, reloaded: still nothing downloaded twice.
  await page.reload();
  await waitForHome(page);

  // The folder's address and index.html are one file.
  const downloads = new Map();
  for (const r of server.requests) {
    const file = r.path === "/" ? "/index.html" : r.path;
    if (r.status === 200) downloads.set(file, (downloads.get(file) || 0) + 1);
  }
  const files = await versionedFiles();
  for (const name of [files["pullrun.wasm"], files["pullrun.js"]]) {
    assert.equal(downloads.get("/" + name), 1, `${name} downloaded ${downloads.get("/" + name) || 0} times`);
  }
  for (const [name, count] of downloads) {
    assert.ok(count === 1 || name === "/sw.js", `${name} downloaded ${count} times`);
  }
  assert.deepEqual(elsewhere, []);
});

// A phone's GPU process may restart while the page loads, which loses the GL
// context the page made early: the game waits for it to come back and starts.
test("a GL context lost while the page loads comes back, and the game starts on it", async (t) => {
  const server = await startPlayServer();
  t.after(() => server.close());
  const context = await browser.newContext(phone);
  t.after(() => context.close());
  const page = await context.newPage();
  await page.addInitScript(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    let first = true;
    HTMLCanvasElement.prototype.getContext = function (type, attrs) {
      const gl = real.call(this, type, attrs);
      if (first && type === "webgl2" && gl) {
        first = false;
        const lose = gl.getExtension("WEBGL_lose_context");
        lose.loseContext();
        setTimeout(() => lose.restoreContext(), 300);
      }
      return gl;
    };
  });
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
  await page.goto(server.url);
  await waitForHome(page);
  const dump = await page.evaluate(() => window.pullrun.dump());
  assert.equal(dump.scene, "PlayScene");
  assert.deepEqual(dump.log, []);
  assert.deepEqual(problems, []);
  // It draws: frames go on after the home panel.
  await page.waitForFunction((f) => window.pullrun.dump().frame > f + 5, dump.frame, { timeout: 10000 });
});
