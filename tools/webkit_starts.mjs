// Starts the web game in WebKit (MiniBrowser through WebKitWebDriver under Xvfb)
// again and again and counts the starts that never reach the home panel, with
// what each failed one reported. For faults that show once in many starts.
//   node tools/webkit_starts.mjs [--site DIR] [--starts N] [--loads N] [--busy N]
//   --site   the built page (default build/web-game)
//   --starts how many starts (default 30)
//   --loads  starts in one window: a load, then reloads (default 1)
//   --busy   busy loops to run beside the browser, on the CPUs this process may
//            use (start it under taskset to keep the load off other cores)
// Environment variables reach the browser's processes, e.g. JSC_useOMGJIT=0;
// JSC_useWasmFastMemory=0 runs the code on bounds-checked memory, where the
// start's occasional out-of-bounds trap shows most often. For function names in
// the stacks, point --site at a copy of the page whose pullrun.wasm went through
// wasm-opt -Oz -g (names kept) instead of the stripped one.
// Every start is a new window on a new origin: no cache or service worker helps.
// Prints one line per start and a summary; the exit status is 1 if any failed.
import { spawn } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serveSite } from "../tests/web/serve.mjs";
import { startWebKit } from "../tests/web/webkit-driver.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const options = { site: "build/web-game", starts: "30", loads: "1", busy: "0" };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, "");
  if (!(name in options) || process.argv[i + 1] === undefined) {
    console.error("usage: node tools/webkit_starts.mjs [--site DIR] [--starts N] [--loads N] [--busy N]");
    process.exit(2);
  }
  options[name] = process.argv[i + 1];
}
const site = path.resolve(root, options.site);
const starts = Number(options.starts);
const loads = Number(options.loads);

// Kept in session storage before the page's own script runs: errors, rejections
// and console errors, so a start that failed says how.
const probe = `<script>
(function () {
  var key = "starts/problems";
  function note(text) {
    var list = JSON.parse(sessionStorage.getItem(key) || "[]");
    list.push(text);
    sessionStorage.setItem(key, JSON.stringify(list));
  }
  window.addEventListener("error", function (e) {
    note("page error: " + e.message + (e.error && e.error.stack ? " @ " + e.error.stack : ""));
  });
  window.addEventListener("unhandledrejection", function (e) { note("unhandled rejection: " + e.reason); });
  var real = console.error;
  console.error = function () {
    note("console.error: " + Array.prototype.map.call(arguments, String).join(" "));
    return real.apply(console, arguments);
  };
})();
</script>`;

const serve = () => serveSite({ dir: site, page: (html) => html.replace(/<head>/, (h) => h + probe) });

const busy = [];
for (let i = 0; i < Number(options.busy); i++) {
  busy.push(spawn("sh", ["-c", "while :; do :; done"], { stdio: "ignore" }));
}
const stopBusy = () => { for (const b of busy) b.kill("SIGKILL"); };
process.on("exit", stopBusy);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let webkit = await startWebKit({ width: 480, height: 1000, scale: 2 });
// Stopped early, the browser and its X server go too.
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => webkit.close().finally(() => process.exit(130)));
}
const jsc = Object.entries(process.env).filter(([k]) => k.startsWith("JSC_")).map(([k, v]) => `${k}=${v}`);
console.log(`site ${site}; ${starts} starts, ${loads} a window; ${busy.length} busy loops; ${jsc.join(" ") || "JSC defaults"}`);
// One start: waits for the home panel or the first problem the page reports.
async function start(session) {
  const deadline = Date.now() + 90000;
  for (;;) {
    const state = await session.execute(() => ({
      ready: !!(window.pullrun && window.pullrun.ready),
      problems: JSON.parse(sessionStorage.getItem("starts/problems") || "[]"),
      memory: typeof wasmMemory !== "undefined" ? wasmMemory.buffer.byteLength : 0,
      home: window.pullrun && window.pullrun.timings ? window.pullrun.timings["home-panel"] : undefined,
    })).catch((e) => ({ ready: false, problems: [], error: String(e) }));
    if (state.problems.length > 0) return { ok: false, why: state.problems.join(" | "), memory: state.memory };
    if (state.ready) return { ok: true, memory: state.memory, home: state.home };
    if (Date.now() > deadline) {
      return { ok: false, why: `no home panel in 90 s ${state.error || ""}`, memory: state.memory };
    }
    await sleep(100);
  }
}

let failed = 0;
for (let n = 1; n <= starts;) {
  const server = await serve();
  let session;
  try {
    session = await webkit.newSession();
    await session.setViewport(430, 932);
    // The first load on a new origin, then reloads in the same window, as the
    // browser suite does.
    for (let load = 0; load < loads && n <= starts; load++, n++) {
      await (load === 0 ? session.navigate(server.url) : session.refresh());
      const outcome = await start(session);
      const mib = (outcome.memory / 1048576).toFixed(0);
      const what = load === 0 ? "load" : "reload";
      if (outcome.ok) {
        console.log(`${n}: ok (${what}), home panel at ${Math.round(outcome.home)} ms, memory ${mib} MiB`);
      } else {
        failed++;
        console.log(`${n}: FAILED (${what}), memory ${mib} MiB: ${outcome.why.slice(0, 1500)}`);
        n++;
        break;
      }
    }
  } catch (e) {
    // The browser or its driver stopped answering: not the page's fault, so
    // the start is not counted and a new browser takes over.
    console.log(`the browser stopped answering (${e.message.slice(0, 200)}); starting it again`);
    await webkit.close();
    webkit = await startWebKit({ width: 480, height: 1000, scale: 2 });
  } finally {
    if (session) await session.close().catch(() => {});
    await server.close();
  }
}
await webkit.close();
console.log(`${failed} of ${starts} starts failed`);
process.exit(failed > 0 ? 1 : 0);
