// A phone browser's habits: sound the browser stopped comes back on the next
// touch, each log line reaches the console at its level (a player's page shows
// no info lines), a run keeps the screen awake, the save asks not to be evicted,
// and no double tap or long press zooms, selects or opens a menu.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { launchChromium, phone, startPlayServer, waitForHome } from "./support.mjs";

let browser;
let server;
before(async () => {
  browser = await launchChromium();
  server = await startPlayServer();
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// Records what the page asks of the wake lock and of persistent storage, which a
// headless browser would refuse.
function recordDeviceRequests() {
  window.__asked = { locks: 0, released: 0, persist: 0 };
  const asked = window.__asked;
  Object.defineProperty(navigator, "wakeLock", { configurable: true, value: {
    request: () => {
      asked.locks++;
      const lock = new EventTarget();
      lock.release = () => { asked.released++; lock.dispatchEvent(new Event("release")); return Promise.resolve(); };
      return Promise.resolve(lock);
    },
  } });
  Object.defineProperty(navigator, "storage", { configurable: true, value: {
    persisted: () => Promise.resolve(false),
    persist: () => { asked.persist++; return Promise.resolve(true); },
  } });
}

async function tap(cdp, x, y, ms = 30) {
  const point = [{ x, y, id: 3, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
  await new Promise((r) => setTimeout(r, ms));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

async function openGame(t) {
  const context = await browser.newContext(phone);
  t.after(() => context.close());
  await context.addInitScript(recordDeviceRequests);
  const page = await context.newPage();
  const consoleLines = [];
  page.on("console", (m) => consoleLines.push({ type: m.type(), text: m.text() }));
  await page.goto(server.url);
  await waitForHome(page);
  const cdp = await context.newCDPSession(page);
  return { page, cdp, consoleLines };
}

test("sound the browser stopped comes back on the next touch", async (t) => {
  const { page, cdp } = await openGame(t);
  await page.waitForFunction(() => window.pullrun.audioContexts.length > 0, null, { timeout: 10000 });
  // Above the game's buttons: a touch that only wakes the sound.
  await tap(cdp, 195, 60);
  await page.waitForFunction(() => window.pullrun.audioContexts[0].state === "running", null, { timeout: 5000 });

  // A call or a locked screen suspends it; Safari calls that "interrupted".
  await page.evaluate(() => window.pullrun.audioContexts[0].suspend());
  const interrupted = await page.evaluate(() => {
    const ctx = { state: "interrupted", resumed: 0,
      resume() { this.resumed++; this.state = "running"; return Promise.resolve(); } };
    window.pullrun.audioContexts.push(ctx);
    return window.pullrun.audioContexts.length - 1;
  });
  assert.equal(await page.evaluate(() => window.pullrun.audioContexts[0].state), "suspended");
  await tap(cdp, 195, 60);
  await page.waitForFunction(() => window.pullrun.audioContexts[0].state === "running", null, { timeout: 5000 });
  assert.equal(await page.evaluate((i) => window.pullrun.audioContexts[i].resumed, interrupted), 1);
  // A running context is left alone.
  await tap(cdp, 195, 60);
  assert.equal(await page.evaluate((i) => window.pullrun.audioContexts[i].resumed, interrupted), 1);
});

test("log lines reach the console at their level and a player's page shows no info lines", async (t) => {
  const { page, consoleLines } = await openGame(t);
  // The game logged info lines on its way to the home panel ("--InitLevel", analytics).
  assert.deepEqual(consoleLines.filter((l) => l.text.startsWith("[info]")), []);
  await page.evaluate(() => {
    Module.printErr("[info] a");
    Module.printErr("[warning] b");
    Module.printErr("[error] c");
    Module.printErr("render: d");
  });
  const levels = consoleLines.filter((l) => /^(\[\w+\] [abc]|render: d)$/.test(l.text)).map((l) => [l.type, l.text]);
  assert.deepEqual(levels, [["info", "[info] a"], ["warning", "[warning] b"], ["error", "[error] c"],
                            ["warning", "render: d"]]);
});

test("a run keeps the screen awake until its end or the page is hidden, and the save asks to stay", async (t) => {
  const { page } = await openGame(t);
  const asked = () => page.evaluate(() => ({ ...window.__asked, held: window.pullrun.wakeLock() }));
  // Asked once the first frame is up.
  assert.equal((await asked()).persist, 1);
  assert.deepEqual(await asked(), { locks: 0, released: 0, persist: 1, held: false });

  await page.waitForFunction(() => window.pullrun.rect("gamePlayBtn") !== null, null, { timeout: 20000 });
  const play = await page.evaluate(() => window.pullrun.rect("gamePlayBtn"));
  await page.touchscreen.tap(play.x + play.width / 2, play.y + play.height / 2);
  await page.waitForFunction(() => window.pullrun.wakeLock(), null, { timeout: 10000 });
  assert.equal((await asked()).locks, 1);

  // Hidden, it lets go; back in the run, it holds again.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  assert.deepEqual(await asked(), { locks: 1, released: 1, persist: 1, held: false });
  await setHidden(false);
  await page.waitForFunction(() => window.pullrun.wakeLock(), null, { timeout: 5000 });
  assert.equal((await asked()).locks, 2);

  // The run's end (the result panel follows) lets go for good.
  await page.evaluate(() => window.pullrun.onEvent("run-end"));
  assert.deepEqual(await asked(), { locks: 2, released: 2, persist: 1, held: false });
  await setHidden(true);
  await setHidden(false);
  assert.equal((await asked()).locks, 2);
});

test("a double tap or a long press neither zooms, selects nor opens a menu", async (t) => {
  const { page, cdp } = await openGame(t);
  await tap(cdp, 195, 300);
  await tap(cdp, 195, 300);
  await tap(cdp, 100, 400, 1200);
  const state = await page.evaluate(() => {
    const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    const canvas = document.getElementById("canvas");
    canvas.dispatchEvent(menu);
    const style = getComputedStyle(document.body);
    return {
      scale: window.visualViewport.scale,
      selected: String(window.getSelection()),
      menuBlocked: menu.defaultPrevented,
      userSelect: style.userSelect || style.webkitUserSelect,
      touchAction: getComputedStyle(canvas).touchAction,
      scrollY: window.scrollY,
    };
  });
  assert.deepEqual(state, { scale: 1, selected: "", menuBlocked: true, userSelect: "none",
                            touchAction: "none", scrollY: 0 });
});
