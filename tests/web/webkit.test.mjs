// The web game in WebKit (WebKitGTK's MiniBrowser through WebKitWebDriver, on a
// private X server), the engine of every browser on iPhones and iPads: it loads,
// plays by touch on a phone-sized screen, keeps its progress over a reload,
// starts offline, and carries on where WebKit lacks or refuses what Chromium
// has. Serves build/web-game/ (scripts/build-web.sh) itself; screenshots go to
// build/web-test/ beside Chromium's.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFile, mkdir, access } from "node:fs/promises";
import path from "node:path";
import { root, serveSite, site } from "./support.mjs";
import { startWebKit } from "./webkit-driver.mjs";

const artefacts = path.join(root, "build/web-test");
// A large phone's screen in CSS pixels, at two device pixels each. MiniBrowser's
// toolbar keeps its window at least 447 pixels wide, so the width may come out
// a little wider.
const phone = { width: 430, height: 932, scale: 2 };

// Runs before the page's own script in every document served: whatever goes
// wrong on the page (an uncaught error, a promise rejected with nobody to catch
// it, an error or warning logged) is kept in the tab's session storage, so it
// survives reloads. `extra` runs after it, to change what the browser offers.
function probe(extra = "") {
  return `<script>
(function () {
  var key = "pullrun-test/problems";
  function note(kind, text) {
    var list = JSON.parse(sessionStorage.getItem(key) || "[]");
    list.push(kind + ": " + text);
    sessionStorage.setItem(key, JSON.stringify(list));
  }
  window.addEventListener("error", function (e) { note("page error", e.message + (e.error && e.error.stack ? " @ " + e.error.stack : "")); });
  window.addEventListener("unhandledrejection", function (e) { note("unhandled rejection", String(e.reason)); });
  ["error", "warn"].forEach(function (level) {
    var real = console[level];
    console[level] = function () {
      var text = Array.prototype.map.call(arguments, String).join(" ");
      // The game's own information lines go to the console as warnings.
      if (text.indexOf("[info] ") !== 0) note("console." + level, text);
      return real.apply(console, arguments);
    };
  });
})();
${extra}
</script>`;
}

// The site with the probe (and `extra`) put before the page's own script.
const serve = (extra = "") => serveSite({ page: (html) => html.replace(/<head>/, (head) => head + probe(extra)) });

const problems = (session) =>
  session.execute(() => JSON.parse(sessionStorage.getItem("pullrun-test/problems") || "[]"));
const dump = (session) => session.execute(() => window.pullrun.dump());

async function waitForHome(session) {
  try {
    await session.waitFor(() => window.pullrun && window.pullrun.ready, { timeout: 60000, what: "the home panel" });
  } catch (e) {
    // Say where the start stopped.
    const state = await session.execute(() => ({
      loading: document.getElementById("loading") && document.getElementById("loading").innerText,
      visibility: document.visibilityState, timings: window.pullrun && window.pullrun.timings,
      problems: sessionStorage.getItem("pullrun-test/problems"),
    })).catch((why) => String(why));
    throw new Error(`${e.message}; the page: ${JSON.stringify(state)}`);
  }
}

async function waitForPlay(session) {
  return session.waitFor(() => window.pullrun.rect("gamePlayBtn"), { timeout: 20000, what: "the PLAY button" });
}

async function waitForRun(session) {
  await session.waitFor(() => window.pullrun.dump().panels.GamePanel === "Show",
                        { timeout: 10000, what: "the run to start" });
}

// Real touches as the page sees them: TouchEvents on the canvas from one finger.
// (WebKitGTK hands WebDriver's touch pointer to the page as a mouse, so this is
// the way the touch handlers an iPhone runs are reached here.)
async function fingerEvent(session, type, x, y) {
  await session.execute((type, x, y) => {
    const canvas = document.getElementById("canvas");
    const finger = document.createTouch(window, canvas, 11, x, y, x, y);
    const down = type === "touchstart" || type === "touchmove";
    const touches = down ? document.createTouchList(finger) : document.createTouchList();
    canvas.dispatchEvent(new TouchEvent(type, {
      touches, targetTouches: touches, changedTouches: document.createTouchList(finger),
      bubbles: true, cancelable: true,
    }));
  }, type, x, y);
}

let webkit;

before(async () => {
  await access(path.join(site, "pullrun.wasm")).catch(() => {
    assert.fail(`no web build in ${site}: run scripts/build-web.sh first`);
  });
  try {
    webkit = await startWebKit({ width: 480, height: 1000, scale: phone.scale });
  } catch (e) {
    assert.fail(`WebKit could not start: ${e.message}`);
  }
  await mkdir(artefacts, { recursive: true });
});

after(async () => {
  if (webkit) await webkit.close();
});

async function open(t) {
  let session;
  try {
    session = await webkit.newSession();
  } catch (e) {
    assert.fail(`WebKit (MiniBrowser) could not start: ${e.message}`);
  }
  t.after(() => session.close().catch(() => {}));
  const viewport = await session.setViewport(phone.width, phone.height);
  assert.ok(viewport.width >= phone.width && viewport.width < 480 && viewport.height === phone.height,
            `a phone-sized viewport: ${JSON.stringify(viewport)}`);
  return { session, viewport };
}

test("in WebKit the web game plays by touch, keeps its progress and starts offline", async (t) => {
  const server = await serve();
  t.after(() => server.close());
  const { session, viewport } = await open(t);
  t.diagnostic(`WebKitGTK ${session.version}, viewport ${viewport.width} x ${viewport.height}`);

  await session.navigate(server.url);
  await waitForHome(session);
  const firstHomeMs = await session.execute(() => window.pullrun.timings["home-panel"]);
  t.diagnostic(`first home-panel frame ${Math.round(firstHomeMs)} ms after navigation (cold)`);

  // Sharp at the pixel ratio; the canvas fills the phone's screen, unscrolled.
  const canvas = await session.execute(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    // WebKit lays out in 64ths of a pixel, so 100vw may come out a 64th short.
    const px = (v) => Math.round(v * 16) / 16;
    return { w: c.width, h: c.height, cssW: px(r.width), cssH: px(r.height), scrollY: window.scrollY,
             gl2: !!c.getContext("webgl2") };
  });
  assert.deepEqual(canvas, {
    w: viewport.width * phone.scale, h: viewport.height * phone.scale,
    cssW: viewport.width, cssH: viewport.height, scrollY: 0, gl2: true,
  });

  const play = await waitForPlay(session);
  const start = await dump(session);
  assert.equal(start.scene, "PlayScene");
  assert.equal(start.panels.HomePanel, "Show");
  assert.deepEqual(start.log, []);
  assert.ok(play.width > 20 && play.height > 20 && play.x >= 0 && play.y >= 0 &&
            play.x + play.width <= viewport.width && play.y + play.height <= viewport.height, JSON.stringify(play));

  // What reaches the page from WebDriver's touch pointer, for the log below.
  await session.execute(() => {
    window.pullrunTestInput = new Set();
    for (const type of ["touchstart", "mousedown"]) {
      window.addEventListener(type, (e) => window.pullrunTestInput.add(e.type), true);
    }
  });
  await session.touch(play.x + play.width / 2, play.y + play.height / 2, 80);
  await waitForRun(session);
  assert.equal(await session.execute(() => window.pullrun.rect("gamePlayBtn")), null);

  await session.touch(viewport.width / 2, viewport.height * 0.6, 3000);
  const held = await dump(session);
  assert.ok(held.player.distance > 0, `distance ${held.player.distance}`);
  assert.ok(held.player.footsteps > 0, `footsteps ${held.player.footsteps}`);
  assert.ok(held.money > start.money, `money ${start.money} -> ${held.money}`);
  assert.equal(held.prefs.GameMoney, held.money);
  assert.deepEqual(held.log, []);
  const input = await session.execute(() => [...window.pullrunTestInput].sort());
  t.diagnostic(`a 3 s touch hold walked ${held.player.distance.toFixed(1)} m for $${held.money - start.money}; ` +
               `WebDriver's touch pointer reached the page as ${input.join(" and ")} events`);
  await session.screenshot(path.join(artefacts, "webkit-phone-run.png"));
  assert.equal(await session.execute(() => localStorage.getItem("pullrun/GameMoney")),
               `{"type":"int","value":${held.money}}`);

  // Progress is in WebKit's storage: a reload starts with the same money.
  await session.refresh();
  await waitForHome(session);
  assert.equal((await dump(session)).money, held.money);

  await t.test("the touch handlers run in WebKit", async (t) => {
    if (!(await session.execute(() => typeof document.createTouch === "function"))) {
      t.skip("this WebKit makes no Touch objects for a page (document.createTouch), so no touches can be sent");
      return;
    }
    const play = await waitForPlay(session);
    const [x, y] = [play.x + play.width / 2, play.y + play.height / 2];
    await fingerEvent(session, "touchstart", x, y);
    await fingerEvent(session, "touchend", x, y);
    await waitForRun(session);
    const before = await dump(session);
    await fingerEvent(session, "touchstart", viewport.width / 2, viewport.height * 0.6);
    await new Promise((r) => setTimeout(r, 2000));
    await fingerEvent(session, "touchend", viewport.width / 2, viewport.height * 0.6);
    const after = await dump(session);
    assert.ok(after.player.distance > before.player.distance, `distance ${before.player.distance} -> ${after.player.distance}`);
    assert.ok(after.money > before.money, `money ${before.money} -> ${after.money}`);
    // The finger is up: the team stops pulling.
    await new Promise((r) => setTimeout(r, 300));
    const still = (await dump(session)).player.distance;
    await new Promise((r) => setTimeout(r, 700));
    assert.ok((await dump(session)).player.distance - still < 0.05, "the team walks on with no finger down");
  });

  await t.test("offline, the service worker's copy starts the game", async (t) => {
    if (!(await session.execute(() => "serviceWorker" in navigator))) {
      t.skip("this WebKit has no service workers for the page, so it cannot start offline");
      return;
    }
    const money = (await dump(session)).money;
    await session.waitFor(() => navigator.serviceWorker.controller !== null,
                          { timeout: 15000, what: "the service worker to take control" });
    const version = /const VERSION = "([0-9a-f]{16})"/.exec(await readFile(path.join(site, "sw.js"), "utf8"));
    assert.ok(version, "sw.js carries no build hash");
    assert.deepEqual(await session.execute(() => caches.keys()), [`pullrun-${version[1]}`]);
    await server.close();
    await session.refresh();
    await waitForHome(session);
    const offline = await dump(session);
    assert.equal(offline.scene, "PlayScene");
    assert.equal(offline.money, money);
    const warmHomeMs = await session.execute(() => window.pullrun.timings["home-panel"]);
    t.diagnostic(`first home-panel frame ${Math.round(warmHomeMs)} ms after navigation (offline, cached)`);
    await session.screenshot(path.join(artefacts, "webkit-phone-home-offline.png"));
  });

  assert.deepEqual(await problems(session), []);
});

// What the browser offers, changed before the page's script runs.
const lacking = `
  for (const name of ["vibrate", "wakeLock", "storage"]) delete Navigator.prototype[name];
`;
const refusing = `
  window.pullrunTest = { vibrations: [], resumes: 0, contexts: 0 };
  const refuse = () => Promise.reject(new DOMException("refused by the test", "NotAllowedError"));
  navigator.vibrate = (ms) => { window.pullrunTest.vibrations.push(ms); return true; };
  Object.defineProperty(Navigator.prototype, "wakeLock", { configurable: true, get: () => ({ request: refuse }) });
  Object.defineProperty(Navigator.prototype, "storage", { configurable: true,
    get: () => ({ persist: refuse, persisted: () => Promise.resolve(false), estimate: refuse }) });
  // A context the system has interrupted (a call, another app's sound), whose
  // first resume() is refused.
  const Real = window.AudioContext;
  if (Real) {
    window.AudioContext = function (options) {
      const ctx = new Real(options);
      let state = "interrupted";
      window.pullrunTest.contexts++;
      Object.defineProperty(ctx, "state", { get: () => state });
      ctx.resume = () => {
        if (window.pullrunTest.resumes++ === 0) return refuse();
        state = "running";
        return Promise.resolve();
      };
      return ctx;
    };
    window.AudioContext.prototype = Real.prototype;
  }
`;

test("in WebKit the game carries on where the browser lacks or refuses what it asks for", async (t) => {
  const { session, viewport } = await open(t);
  const cases = [
    { name: "no vibration, wake lock or storage manager", extra: lacking,
      check: async () => {
        assert.deepEqual(await session.execute(() => ["vibrate", "wakeLock", "storage"].filter((n) => n in navigator)), []);
      } },
    { name: "vibration there, the wake lock, persist() and audio refused", extra: refusing,
      check: async () => {
        const seen = await session.execute(() => window.pullrunTest);
        // Coins earned buzz the phone where it can.
        assert.ok(seen.vibrations.length > 0 && seen.vibrations.every((ms) => [10, 20, 40, 400].includes(ms)),
                  JSON.stringify(seen.vibrations));
        // Every tap asks an interrupted context again until it runs.
        assert.ok(seen.contexts > 0, "the game made no audio context");
        assert.ok(seen.resumes >= 2, `resume() was called ${seen.resumes} times`);
      } },
  ];
  for (const c of cases) {
    await t.test(c.name, async (t) => {
      const server = await serve(c.extra);
      t.after(() => server.close());
      await session.navigate(server.url);
      await waitForHome(session);
      const play = await waitForPlay(session);
      const start = (await dump(session)).money;
      await session.touch(play.x + play.width / 2, play.y + play.height / 2, 80);
      await waitForRun(session);
      await session.touch(viewport.width / 2, viewport.height * 0.6, 1500);
      // Hidden and shown again, as when the phone's screen locks and unlocks.
      for (const hidden of [true, false]) {
        await session.execute((hidden) => {
          Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
          Object.defineProperty(document, "visibilityState", { value: hidden ? "hidden" : "visible", configurable: true });
          document.dispatchEvent(new Event("visibilitychange"));
        }, hidden);
      }
      await session.touch(viewport.width / 2, viewport.height * 0.6, 500);
      const after = await dump(session);
      assert.ok(after.money > start, `money ${start} -> ${after.money}`);
      assert.deepEqual(after.log, []);
      await c.check();
      // Rejections are reported a moment after they happen.
      await new Promise((r) => setTimeout(r, 200));
      assert.deepEqual(await problems(session), []);
    });
  }
});
