// The web game in headless Chromium on a phone-sized touch screen: it loads,
// plays with real touches, keeps its progress over a reload and starts offline.
// Serves build/web-game/ (scripts/build-web.sh) as static files; keeps screenshots in
// build/web-test/.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFile, mkdir } from "node:fs/promises";
import path from "node:path";
import { launchChromium, root, serveSite, site, waitForHome } from "./support.mjs";

const artefacts = path.join(root, "build/web-test");
// `replaced` maps a path ("/sw.js") to the text served instead of the file: the
// next build deployed.
const serve = (replaced = new Map()) => serveSite({ replaced });

// A finger that goes down at (x, y), stays still for `ms` and lifts: real touch
// events, as a phone sends them.
async function hold(cdp, x, y, ms) {
  const point = [{ x, y, id: 7, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
  await new Promise((r) => setTimeout(r, ms));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

let browser;

before(async () => {
  browser = await launchChromium();
  await mkdir(artefacts, { recursive: true });
});

after(async () => {
  if (browser) await browser.close();
});

test("the web game plays by touch, keeps its progress and starts offline", async (t) => {
  const server = await serve();
  t.after(() => server.close());

  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));

  await page.goto(server.url);
  await waitForHome(page);
  const firstHomeMs = await page.evaluate(() => window.pullrun.timings["home-panel"]);
  console.log(`# first home-panel frame ${Math.round(firstHomeMs)} ms after navigation (cold)`);

  // Sharp at the pixel ratio, capped at 2; the canvas fills the phone's screen.
  const canvas = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, scrollY: window.scrollY };
  });
  assert.deepEqual(canvas, { w: 780, h: 1688, cssW: 390, cssH: 844, scrollY: 0 });

  // The play button appears once the camera has swept to the run view.
  await page.waitForFunction(() => window.pullrun.rect("gamePlayBtn") !== null, null, { timeout: 20000 });
  const before = await page.evaluate(() => window.pullrun.dump());
  assert.equal(before.scene, "PlayScene");
  assert.equal(before.panels.HomePanel, "Show");
  // Nothing went wrong on the way in: no warnings or errors in the game's log.
  assert.deepEqual(before.log, []);
  const play = await page.evaluate(() => window.pullrun.rect("gamePlayBtn"));
  assert.ok(play.width > 20 && play.height > 20 && play.x >= 0 && play.y >= 0 &&
            play.x + play.width <= 390 && play.y + play.height <= 844, JSON.stringify(play));
  await page.touchscreen.tap(play.x + play.width / 2, play.y + play.height / 2);
  await page.waitForFunction(() => window.pullrun.dump().panels.GamePanel === "Show", null,
                             { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.pullrun.rect("gamePlayBtn")), null);

  const cdp = await context.newCDPSession(page);
  await hold(cdp, 195, 500, 3000);
  const after = await page.evaluate(() => window.pullrun.dump());
  assert.ok(after.player.distance > 0, `distance ${after.player.distance}`);
  assert.ok(after.player.footsteps > 0, `footsteps ${after.player.footsteps}`);
  assert.ok(after.money > before.money, `money ${before.money} -> ${after.money}`);
  assert.equal(after.prefs.GameMoney, after.money);
  assert.deepEqual(after.log, []);
  const events = await page.evaluate(() => window.pullrun.analytics());
  assert.ok(events.some((e) => e.type === "progression" && e.status === "start"), JSON.stringify(events));
  await page.screenshot({ path: path.join(artefacts, "phone-run.png") });

  // One item per key with its type, in the page's own storage.
  assert.equal(await page.evaluate(() => localStorage.getItem("pullrun/GameMoney")),
               `{"type":"int","value":${after.money}}`);

  // A hidden page is the app losing focus: the game writes when it was left.
  assert.equal(after.prefs.offline_timestamp, undefined);
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  const stamp = Number(await page.evaluate(() => window.pullrun.dump().prefs.offline_timestamp));
  assert.ok(Math.abs(stamp - Date.now()) < 60000, `stamp ${stamp}`);
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event("visibilitychange"));
  });

  // Progress is in the browser's storage: a reload starts with the same money.
  await page.reload();
  await waitForHome(page);
  const reloaded = await page.evaluate(() => window.pullrun.dump());
  assert.equal(reloaded.money, after.money);

  // With the network gone, the service worker's copy still starts the game.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  // One cache, named after this build, so the next build's worker makes its own.
  const version = /const VERSION = "([0-9a-f]{16})"/.exec(await readFile(path.join(site, "sw.js"), "utf8"));
  assert.ok(version, "sw.js carries no build hash");
  assert.deepEqual(await page.evaluate(() => caches.keys()), [`pullrun-${version[1]}`]);
  await server.close();
  await page.reload();
  await waitForHome(page);
  const offline = await page.evaluate(() => window.pullrun.dump());
  assert.equal(offline.scene, "PlayScene");
  assert.equal(offline.money, after.money);
  const warmHomeMs = await page.evaluate(() => window.pullrun.timings["home-panel"]);
  console.log(`# first home-panel frame ${Math.round(warmHomeMs)} ms after navigation (offline, cached)`);
  await page.screenshot({ path: path.join(artefacts, "phone-home-offline.png") });
  assert.deepEqual(problems, []);
});

test("on a desktop browser the mouse plays and the column is letter-boxed", async (t) => {
  const server = await serve();
  t.after(() => server.close());
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  t.after(() => context.close());
  const page = await context.newPage();
  await page.goto(server.url);
  await waitForHome(page);
  // A 9:16 column in the middle: 450 x 800 CSS pixels from x = 415.
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  assert.deepEqual(box, { x: 415, y: 0, width: 450, height: 800 });
  await page.waitForFunction(() => window.pullrun.rect("gamePlayBtn") !== null, null, { timeout: 20000 });
  const play = await page.evaluate(() => window.pullrun.rect("gamePlayBtn"));
  assert.ok(play.x > 415 && play.x + play.width < 865, JSON.stringify(play));
  await page.mouse.click(play.x + play.width / 2, play.y + play.height / 2);
  await page.waitForFunction(() => window.pullrun.dump().panels.GamePanel === "Show", null,
                             { timeout: 10000 });
  await page.mouse.move(640, 450);
  await page.mouse.down();
  await new Promise((r) => setTimeout(r, 1500));
  await page.mouse.up();
  const dump = await page.evaluate(() => window.pullrun.dump());
  assert.ok(dump.player.distance > 0 && dump.money > 0, JSON.stringify(dump.player));
  await page.screenshot({ path: path.join(artefacts, "desktop-run.png") });

  // The GPU context lost and given back (a phone's page in the background): the
  // game goes on and draws again.
  await page.evaluate(async () => {
    const gl = document.getElementById("canvas").getContext("webgl2");
    const lose = gl.getExtension("WEBGL_lose_context");
    lose.loseContext();
    await new Promise((r) => setTimeout(r, 300));
    lose.restoreContext();
  });
  await page.waitForFunction(() => window.pullrun.timings["context-restored"] !== undefined, null,
                             { timeout: 10000 });
  const frame = (await page.evaluate(() => window.pullrun.dump())).frame;
  await page.waitForFunction((f) => window.pullrun.dump().frame > f + 10, frame, { timeout: 10000 });
  await page.screenshot({ path: path.join(artefacts, "desktop-restored.png") });
});


test("a player with the offline copy gets the next build deployed", async (t) => {
  const replaced = new Map();
  const server = await serve(replaced);
  t.after(() => server.close());
  const context = await browser.newContext({
    viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  t.after(() => context.close());
  const page = await context.newPage();
  await page.goto(server.url);
  await waitForHome(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });

  // The next build: another page, and a service worker with another version
  // that names that page by its digest, as the build writes it.
  const html = await readFile(path.join(site, "index.html"), "utf8");
  const next = html.replace("<title>", '<meta name="pullrun-build" content="next"><title>');
  replaced.set("/index.html", next);
  const sw = await readFile(path.join(site, "sw.js"), "utf8");
  const version = /const VERSION = "([0-9a-f]{16})"/.exec(sw)[1];
  const digest = /const PAGE_SHA256 = "([0-9a-f]{64})"/.exec(sw)[1];
  replaced.set("/sw.js", sw.replace(version, "0123456789abcdef")
    .replace(digest, createHash("sha256").update(next).digest("hex")));

  // This visit still plays the old copy and fetches the new one behind it. The
  // software renderer keeps the browser too busy for a worker update while the
  // game draws, so the game pauses while the test waits (a phone's GPU does not).
  await page.reload();
  await waitForHome(page);
  assert.equal(await page.evaluate(() => document.querySelector('meta[name="pullrun-build"]')), null);
  await page.evaluate(() => Module.pauseMainLoop());
  const deadline = Date.now() + 30000;
  let names = [];
  while (Date.now() < deadline) {
    names = await page.evaluate(() => caches.keys());
    if (names.length === 1 && names[0] === "pullrun-0123456789abcdef") break;
    await new Promise((r) => setTimeout(r, 250));
  }
  assert.deepEqual(names, ["pullrun-0123456789abcdef"], "the old cache is replaced by the new build's");

  // The next visit plays the new build.
  await page.reload();
  await waitForHome(page);
  assert.equal(await page.evaluate(() => document.querySelector('meta[name="pullrun-build"]')?.content), "next");
});
