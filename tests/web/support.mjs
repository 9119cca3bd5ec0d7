// What the browser tests in this folder share: the system's Chromium, the built
// site, the play command's own server, and waiting for the home panel.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { access } from "node:fs/promises";
import path from "node:path";
import { chromium } from "playwright-core";

import { root, site } from "./serve.mjs";
import { findOnPath } from "./webkit-driver.mjs";

export { root, site };

async function findChromium() {
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    const file = await findOnPath(name);
    if (file) return file;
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
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
           "--disable-dev-shm-usage"],
  });
}

// The phone the tests play on.
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
  isMobile: true, hasTouch: true };

// scripts/serve-web.py on a free loopback port, as ./scripts/play.sh --web runs it.
// `requests` lists what it answered: { method, path, status, bytes } (the body's).
export async function startPlayServer() {
  const child = spawn("python3", [path.join(root, "scripts/serve-web.py"), "--port", "0",
    "--bind", "127.0.0.1", site], { stdio: ["ignore", "pipe", "pipe"] });
  const requests = [];
  let errors = "";
  child.stderr.setEncoding("utf8");
  child.stderr.on("data", (text) => {
    for (const line of text.split("\n")) {
      const m = /"(GET|HEAD) (\S+) HTTP\/[\d.]+" (\d{3}) (\d+)?/.exec(line);
      if (m) requests.push({ method: m[1], path: m[2], status: Number(m[3]), bytes: Number(m[4] || 0) });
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

export { serveSite } from "./serve.mjs";

export async function waitForHome(page) {
  await page.waitForFunction(() => window.pullrun && window.pullrun.ready, null, { timeout: 60000 });
}
