// A small WebDriver client for WebKitGTK: starts a private X server (Xvfb) and
// WebKitWebDriver on it, which runs MiniBrowser in automation mode; a session
// drives one browser window through the standard protocol over HTTP.
import { spawn } from "node:child_process";
import { access, writeFile } from "node:fs/promises";
import { constants } from "node:fs";
import { createServer } from "node:net";
import path from "node:path";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function findOnPath(name) {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    const file = path.join(dir, name);
    try {
      await access(file, constants.X_OK);
      return file;
    } catch {}
  }
  return null;
}

async function freePort() {
  const server = createServer();
  await new Promise((resolve, reject) => server.listen(0, "127.0.0.1", resolve).on("error", reject));
  const { port } = server.address();
  await new Promise((r) => server.close(r));
  return port;
}

// Keeps the last few kilobytes a child wrote, to say why it failed.
function tail(stream) {
  let text = "";
  stream.on("data", (d) => { text = (text + d).slice(-4000); });
  return () => text.trim();
}

function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => child.kill("SIGKILL"), 3000);
    child.once("exit", () => { clearTimeout(timer); resolve(); });
    child.kill("SIGTERM");
  });
}

// An X server of its own, `width` x `height` device pixels; the display number is
// the one it picks and reports on fd 3.
async function startXvfb(xvfb, width, height) {
  const child = spawn(xvfb, ["-displayfd", "3", "-screen", "0", `${width}x${height}x24`, "-nolisten", "tcp"],
                      { stdio: ["ignore", "ignore", "pipe", "pipe"] });
  const errors = tail(child.stderr);
  const display = await new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error(`Xvfb reported no display in 10 s: ${errors()}`)), 10000);
    child.stdio[3].on("data", (d) => {
      out += d;
      if (out.includes("\n")) { clearTimeout(timer); resolve(`:${out.trim()}`); }
    });
    child.once("error", (e) => { clearTimeout(timer); reject(e); });
    child.once("exit", (code) => { clearTimeout(timer); reject(new Error(`Xvfb exited (${code}): ${errors()}`)); });
  });
  return { display, stop: () => stop(child) };
}

export class WebDriverError extends Error {}

async function request(base, method, route, body) {
  const response = await fetch(base + route, {
    method,
    headers: body === undefined ? {} : { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    // A driver that stopped answering fails the call instead of hanging the run.
    signal: AbortSignal.timeout(120000),
  });
  const text = await response.text();
  let value;
  try {
    value = JSON.parse(text).value;
  } catch {
    throw new WebDriverError(`${method} ${route}: HTTP ${response.status}: ${text.slice(0, 200)}`);
  }
  if (!response.ok) {
    const detail = value && value.error ? `${value.error}: ${value.message}` : text.slice(0, 200);
    throw new WebDriverError(`${method} ${route}: ${detail}`);
  }
  return value;
}

// One browser window. Scripts given as functions are sent as their source and
// called with `args`; what they return comes back as JSON.
export class Session {
  constructor(base, id, driverOutput = () => "") {
    this.base = base;
    this.id = id;
    this.driverOutput = driverOutput;
  }

  #call(method, route, body) {
    return request(this.base, method, `/session/${this.id}${route}`, body);
  }

  navigate(url) { return this.#call("POST", "/url", { url }); }
  refresh() { return this.#call("POST", "/refresh", {}); }

  execute(fn, ...args) {
    const script = typeof fn === "function" ? `return (${fn}).apply(null, arguments);` : fn;
    return this.#call("POST", "/execute/sync", { script, args });
  }

  // Waits until `fn` returns something truthy in the page, and returns that.
  async waitFor(fn, { timeout = 10000, what = String(fn), args = [] } = {}) {
    const deadline = Date.now() + timeout;
    let last;
    for (;;) {
      try {
        last = await this.execute(fn, ...args);
        if (last) return last;
      } catch (e) {
        // A page between documents (a reload) has no scripts for a moment; a
        // session gone is a browser gone, which no wait brings back.
        if (!(e instanceof WebDriverError)) throw e;
        if (/invalid session id/.test(e.message)) {
          throw new Error(`the browser went away while waiting for ${what}: ${e.message}\n${this.driverOutput()}`);
        }
        last = e.message;
      }
      if (Date.now() > deadline) throw new Error(`timed out after ${timeout} ms waiting for ${what} (last: ${JSON.stringify(last)})`);
      await sleep(100);
    }
  }

  // The window sized so the page's viewport is `width` x `height` CSS pixels, or
  // as close as the browser allows (its toolbar sets a minimum width).
  async setViewport(width, height) {
    const inner = () => this.execute(() => [window.innerWidth, window.innerHeight]);
    let [w, h] = await inner();
    const rect = await this.#call("GET", "/window/rect");
    await this.#call("POST", "/window/rect", { width: rect.width + width - w, height: rect.height + height - h });
    [w, h] = await inner();
    return { width: w, height: h };
  }

  // Pointer actions with a touch pointer: down at (x, y) in viewport CSS pixels,
  // held for `ms`, lifted.
  async touch(x, y, ms) {
    await this.#call("POST", "/actions", {
      actions: [{
        type: "pointer", id: "finger", parameters: { pointerType: "touch" },
        actions: [
          { type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport", duration: 0 },
          { type: "pointerDown", button: 0 },
          { type: "pause", duration: ms },
          { type: "pointerUp", button: 0 },
        ],
      }],
    });
    await this.#call("DELETE", "/actions");
  }

  async screenshot(file) {
    const png = await this.#call("GET", "/screenshot");
    await writeFile(file, Buffer.from(png, "base64"));
  }

  close() { return this.#call("DELETE", ""); }
}

// WebKitWebDriver on a private X server of `width` x `height` CSS pixels at
// `scale` device pixels each. `newSession()` opens a MiniBrowser window;
// `close()` ends the driver and the X server. Throws, saying what is missing or
// what failed, where WebKit cannot start.
export async function startWebKit({ width = 1280, height = 1024, scale = 1 } = {}) {
  const driver = await findOnPath("WebKitWebDriver");
  if (!driver) throw new Error("WebKitWebDriver was not found on PATH (Debian package 'webkit2gtk-driver')");
  const xvfb = await findOnPath("Xvfb");
  if (!xvfb) throw new Error("Xvfb was not found on PATH (Debian package 'xvfb')");

  const x = await startXvfb(xvfb, width * scale, height * scale);
  const port = await freePort();
  const child = spawn(driver, [`--port=${port}`], {
    stdio: ["ignore", "pipe", "pipe"],
    // GDK_SCALE gives the page its device pixel ratio; no accessibility bus.
    env: { ...process.env, DISPLAY: x.display, GDK_SCALE: String(scale), NO_AT_BRIDGE: "1" },
  });
  const output = tail(child.stderr);
  tail(child.stdout);
  const base = `http://127.0.0.1:${port}`;
  const close = async () => { await stop(child); await x.stop(); };
  try {
    const deadline = Date.now() + 10000;
    for (;;) {
      if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited (${child.exitCode}): ${output()}`);
      try {
        const status = await request(base, "GET", "/status");
        if (status.ready) break;
      } catch {}
      if (Date.now() > deadline) throw new Error(`WebKitWebDriver did not answer in 10 s: ${output()}`);
      await sleep(100);
    }
  } catch (e) {
    await close();
    throw e;
  }

  return {
    async newSession() {
      try {
        const value = await request(base, "POST", "/session", {
          capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { args: ["--automation"] } } },
        });
        const session = new Session(base, value.sessionId, output);
        session.version = value.capabilities.browserVersion;
        return session;
      } catch (e) {
        throw new Error(`${e.message}${output() ? `\n${output()}` : ""}`);
      }
    },
    close,
  };
}
