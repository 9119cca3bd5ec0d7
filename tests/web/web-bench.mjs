// The web benchmark (scripts/web-bench.sh): loads the built game from the play
// command's server in headless Chromium, as a mid-range phone on a mobile network
// (4x CPU slowdown, 4 Mbit/s down, 150 ms round trip, 390 x 844 at pixel ratio 3)
// and without throttling, and reports bytes on the wire per file, the first frame
// and the home panel over cold and warm loads, and a held run's frame times, its
// main-thread time per frame and the render scale chosen. It asserts nothing.
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { launchChromium, phone, root, startPlayServer, waitForHome } from "./support.mjs";

const LOADS = Number(process.env.WEB_BENCH_LOADS || 5);
const HOLD_MS = Number(process.env.WEB_BENCH_HOLD_MS || 10000);
const out = path.join(root, "build/web-bench");

const conditions = [
  { name: "phone", cpu: 4, network: { offline: false, latency: 150, downloadThroughput: 4e6 / 8,
                                      uploadThroughput: 1e6 / 8 } },
  { name: "unthrottled", cpu: 1, network: null },
];

function quantile(values, q) {
  if (values.length === 0) return null;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}
const round = (v, digits = 1) => (v === null ? null : Number(v.toFixed(digits)));

async function throttle(cdp, condition) {
  await cdp.send("Network.enable");
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: condition.cpu });
  if (condition.network) await cdp.send("Network.emulateNetworkConditions", condition.network);
}

// One navigation: the bytes the server sent per file (bodies, as encoded) and
// the page's own timings. The server's log is the count: Chromium's network
// events give no bytes for a script it streams.
async function load(page, server) {
  const from = server.requests.length;
  await page.goto(server.url);
  await waitForHome(page);
  const timings = await page.evaluate(() => window.pullrun.timings);
  // Late requests (the worker's install) count with this load.
  await new Promise((r) => setTimeout(r, 1500));
  const files = new Map();
  for (const r of server.requests.slice(from)) {
    const name = r.path.split("?")[0].slice(1) || "index.html";
    files.set(name, (files.get(name) || 0) + r.bytes);
  }
  return {
    firstFrameMs: round(timings["first-frame"], 0),
    homePanelMs: round(timings["home-panel"], 0),
    bytes: Object.fromEntries([...files].sort()),
    totalBytes: [...files.values()].reduce((a, b) => a + b, 0),
  };
}

// Presses play and holds a finger down for HOLD_MS, timing every frame shown.
async function heldRun(page, cdp) {
  await page.waitForFunction(() => window.pullrun.rect("gamePlayBtn") !== null, null, { timeout: 60000 });
  const play = await page.evaluate(() => window.pullrun.rect("gamePlayBtn"));
  await page.touchscreen.tap(play.x + play.width / 2, play.y + play.height / 2);
  await page.waitForFunction(() => window.pullrun.dump().panels.GamePanel === "Show", null, { timeout: 20000 });
  await page.evaluate(() => {
    window.__frames = [];
    window.__scales = [];
    const tick = (t) => {
      window.__frames.push(t);
      if (window.__frames.length % 30 === 0) window.__scales.push(window.pullrun.perf().scale);
      if (!window.__stop) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const point = [{ x: 195, y: 500, id: 5, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
  await new Promise((r) => setTimeout(r, HOLD_MS));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const run = await page.evaluate(() => {
    window.__stop = true;
    return { frames: window.__frames, scales: window.__scales, perf: window.pullrun.perf(),
             over: window.pullrun.dump().player.over };
  });
  const intervals = run.frames.slice(1).map((t, i) => t - run.frames[i]);
  const cpu = run.perf.cpuMs.slice(-intervals.length);
  return {
    frames: intervals.length,
    frameMs: { median: round(quantile(intervals, 0.5)), p95: round(quantile(intervals, 0.95)),
               p99: round(quantile(intervals, 0.99)) },
    cpuMs: { median: round(quantile(cpu, 0.5), 2), p95: round(quantile(cpu, 0.95), 2) },
    scale: { end: run.perf.scale, multisample: run.perf.multisample, min: Math.min(...run.scales),
             seen: [...new Set(run.scales)].sort() },
    runEnded: run.over,
  };
}

function summary(loads) {
  const pick = (key) => loads.map((l) => l[key]).filter((v) => v !== null && v !== undefined);
  return { firstFrameMs: { median: quantile(pick("firstFrameMs"), 0.5), max: Math.max(...pick("firstFrameMs")) },
           homePanelMs: { median: quantile(pick("homePanelMs"), 0.5), max: Math.max(...pick("homePanelMs")) },
           totalBytes: { median: quantile(pick("totalBytes"), 0.5) } };
}

async function main() {
  let browser = null;
  const server = await startPlayServer();
  const result = { date: new Date().toISOString(), loads: LOADS, holdMs: HOLD_MS, conditions: {} };
  try {
    for (const condition of conditions) {
      const cold = [];
      const warm = [];
      let run = null;
      for (let i = 0; i < LOADS; ++i) {
        // Cold: a new browser each time, nothing cached, no service worker. (A new
        // profile alone still served pullrun.js from a cache now and then.)
        if (browser) await browser.close();
        browser = await launchChromium();
        const context = await browser.newContext(phone);
        const page = await context.newPage();
        const cdp = await context.newCDPSession(page);
        await throttle(cdp, condition);
        cold.push(await load(page, server));
        if (i === 0) {
          // Warm: the same profile again, with its caches and service worker.
          for (let j = 0; j < LOADS; ++j) warm.push(await load(page, server));
          run = await heldRun(page, cdp);
        }
        await context.close();
      }
      result.conditions[condition.name] = { cold, warm, coldSummary: summary(cold),
                                            warmSummary: summary(warm), heldRun: run };
    }
  } finally {
    await server.close();
    if (browser) await browser.close();
  }

  const line = (cells) => console.log(cells.map((c, i) => String(c ?? "-").padStart(i === 0 ? 0 : 12)).join(" "));
  for (const [name, c] of Object.entries(result.conditions)) {
    console.log(`\n${name}: bytes on the wire per file (first cold load)`);
    for (const [file, bytes] of Object.entries(c.cold[0].bytes)) line([file.padEnd(40), bytes]);
    line(["total".padEnd(40), c.cold[0].totalBytes]);
    console.log(`${name}: loads (ms after navigation)          median      max`);
    line(["cold first frame".padEnd(40), c.coldSummary.firstFrameMs.median, c.coldSummary.firstFrameMs.max]);
    line(["cold home panel".padEnd(40), c.coldSummary.homePanelMs.median, c.coldSummary.homePanelMs.max]);
    line(["warm first frame".padEnd(40), c.warmSummary.firstFrameMs.median, c.warmSummary.firstFrameMs.max]);
    line(["warm home panel".padEnd(40), c.warmSummary.homePanelMs.median, c.warmSummary.homePanelMs.max]);
    line(["warm bytes on the wire".padEnd(40), c.warmSummary.totalBytes.median]);
    const r = c.heldRun;
    console.log(`${name}: ${HOLD_MS / 1000} s held run, ${r.frames} frames`);
    line(["frame ms median / p95 / p99".padEnd(40), r.frameMs.median, r.frameMs.p95, r.frameMs.p99]);
    line(["main-thread ms per frame median / p95".padEnd(40), r.cpuMs.median, r.cpuMs.p95]);
    line(["render scale at end / lowest".padEnd(40), round(r.scale.end, 2), round(r.scale.min, 2)]);
    line(["multisampled at end".padEnd(40), r.scale.multisample]);
  }
  await mkdir(out, { recursive: true });
  const file = path.join(out, "web-bench.json");
  await writeFile(file, JSON.stringify(result, null, 2) + "\n");
  console.log(`\nwrote ${path.relative(root, file)}`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
