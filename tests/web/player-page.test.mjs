// The page a player gets (scripts/build-web.sh without --dev) on a phone: no
// debug tools, a game that stands still while it is not seen, the turn-your-phone
// screen on its side, and the game clear of a notch and the home bar.
// Serves build/web-game/ itself; keeps screenshots in build/web-test/.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { launchChromium, root, serveSite } from "./support.mjs";

const artefacts = path.join(root, "build/web-test");

let browser;
let server;

before(async () => {
  browser = await launchChromium();
  server = await serveSite();
  await mkdir(artefacts, { recursive: true });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// A phone held upright, its page at home with the play button up.
async function phone(t) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  t.after(() => context.close());
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  t.after(() => assert.deepEqual(problems, []));
  await page.goto(server.url);
  await page.waitForFunction(() => window.pullrun && window.pullrun.ready, null, { timeout: 60000 });
  await page.waitForFunction(() => window.pullrun.rect("gamePlayBtn") !== null, null, { timeout: 20000 });
  return { context, page, cdp: await context.newCDPSession(page) };
}

const dump = (page) => page.evaluate(() => window.pullrun.dump());
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function play(page) {
  const b = await page.evaluate(() => window.pullrun.rect("gamePlayBtn"));
  await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
  await page.waitForFunction(() => window.pullrun.dump().panels.GamePanel === "Show", null,
                             { timeout: 10000 });
}

async function fingerDown(cdp, x, y) {
  await cdp.send("Input.dispatchTouchEvent", {
    type: "touchStart", touchPoints: [{ x, y, id: 3, radiusX: 4, radiusY: 4, force: 1 }],
  });
}

test("the player's page has no debug button and ignores the debug keys", async (t) => {
  const { page, cdp } = await phone(t);
  assert.equal(await page.evaluate(() => window.pullrun.rect("GMBtn")), null);
  assert.equal((await dump(page)).panels.GMPanel, undefined);
  await play(page);
  await fingerDown(cdp, 195, 500);
  await sleep(800);
  for (const key of ["c", "f", "C", "F"]) await page.keyboard.press(key);
  await sleep(800);
  const d = await dump(page);
  assert.equal(d.player.over, false, JSON.stringify(d.player));
  assert.ok(d.player.distance > 0, JSON.stringify(d.player));
  assert.notEqual(d.panels.ResultPanel, "Show");
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
});

test("out of sight the run stands still and lets go; back in sight it goes on", async (t) => {
  const { page, cdp } = await phone(t);
  await play(page);
  await fingerDown(cdp, 195, 500);
  await sleep(1000);
  const held = await dump(page);
  assert.equal(held.player.startMove, true, JSON.stringify(held.player));

  // Another app's window takes the focus, then the page is hidden as well.
  await page.evaluate(() => window.dispatchEvent(new Event("blur")));
  const gone = await dump(page);
  assert.equal(gone.paused, true);
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await sleep(1000);
  const still = await dump(page);
  assert.equal(still.paused, true);
  assert.equal(still.time, gone.time, "game time went on while not seen");
  assert.equal(still.player.distance, gone.player.distance);
  assert.equal(still.player.startMove, false, "the held finger was not let go");

  // Shown again but still without focus: still paused. Focus back: it goes on.
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event("visibilitychange"));
  });
  assert.equal((await dump(page)).paused, true);
  await page.evaluate(() => window.dispatchEvent(new Event("focus")));
  await sleep(800);
  const back = await dump(page);
  assert.equal(back.paused, false);
  assert.ok(back.time > still.time + 0.3, `time ${still.time} -> ${back.time}`);
  assert.equal(back.player.startMove, false);
  // The offline stamp was written as the page went out of sight.
  assert.ok(back.prefs.offline_timestamp, JSON.stringify(back.prefs));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
});

test("a phone on its side is asked to turn and the game waits", async (t) => {
  const { page } = await phone(t);
  const turn = () => page.evaluate(() => {
    const el = document.getElementById("turn");
    return { shown: getComputedStyle(el).display !== "none", text: el.innerText };
  });
  assert.equal((await turn()).shown, false);

  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => window.pullrun.dump().paused === true, null, { timeout: 5000 });
  const sideways = await turn();
  assert.equal(sideways.shown, true);
  assert.match(sideways.text, /Turn your phone/);
  await page.screenshot({ path: path.join(artefacts, "phone-sideways.png") });
  const t0 = (await dump(page)).time;
  await sleep(600);
  assert.equal((await dump(page)).time, t0);

  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => window.pullrun.dump().paused === false, null, { timeout: 5000 });
  assert.equal((await turn()).shown, false);
});

test("the drawing follows the page when its size changes", async (t) => {
  const { page } = await phone(t);
  const store = () => page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height };
  });
  const before = await store();
  await page.setViewportSize({ width: 360, height: 740 });
  await page.waitForFunction((w0) => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return c.width !== w0 && Math.abs(c.width / c.height - r.width / r.height) < 0.01;
  }, before.width, { timeout: 5000 });
  const after = await store();
  assert.ok(after.cssWidth < before.cssWidth);
  assert.ok(after.width < before.width);
});

test("the game stays clear of a notch and the home bar", async (t) => {
  const { page, cdp } = await phone(t);
  const insets = { top: 47, bottom: 34, left: 0, right: 0 };
  let emulated = true;
  try {
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets });
  } catch {
    // A browser without the override: the page's own inset variables stand in.
    emulated = false;
    await page.evaluate(({ top, bottom }) => {
      document.documentElement.style.setProperty("--safe-top", `${top}px`);
      document.documentElement.style.setProperty("--safe-bottom", `${bottom}px`);
    }, insets);
  }
  console.log(`# safe-area insets ${emulated ? "emulated by the browser" : "set on the page"}`);
  await page.waitForFunction(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return r.top === 47;
  }, null, { timeout: 5000 });
  const canvas = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, width: r.width };
  });
  assert.deepEqual(canvas, { top: 47, bottom: 844 - 34, width: 390 });
  // The game follows the new size: its buttons sit inside the safe part.
  await sleep(500);
  for (const name of ["settingBtn", "gamePlayBtn"]) {
    const r = await page.evaluate((n) => window.pullrun.rect(n), name);
    assert.ok(r && r.y >= 47 && r.y + r.height <= 844 - 34, `${name} ${JSON.stringify(r)}`);
  }
  await page.screenshot({ path: path.join(artefacts, "phone-notch.png") });
});
