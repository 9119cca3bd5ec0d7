// Two tabs of the web game on one save: the second one waits and offers to play
// there; taking the save over moves it whole, and the tab that let go writes
// nothing more. Serves build/web-game/ (scripts/build-web.sh) itself.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { launchChromium, serveSite } from "./support.mjs";

// The home panel with its upgrade buttons shown.
async function waitForShop(page) {
  await page.waitForFunction(() => window.pullrun && window.pullrun.ready, null, { timeout: 60000 });
  await page.waitForFunction(() => window.pullrun.rect("upgradeEarnBtn") !== null, null,
                             { timeout: 20000 });
}

async function tapButton(page, name) {
  const r = await page.evaluate((n) => window.pullrun.rect(n), name);
  assert.ok(r, `${name} is not shown`);
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
}

const saved = (page) => page.evaluate(() => {
  const out = {};
  for (let i = 0; i < localStorage.length; ++i) {
    const k = localStorage.key(i);
    if (k.startsWith("pullrun/")) out[k.slice(8)] = JSON.parse(localStorage.getItem(k)).value;
  }
  return out;
});

const waitingHere = (page) => page.evaluate(() =>
  getComputedStyle(document.getElementById("elsewhere")).display !== "none");

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close();
});

test("a second tab waits for the save, takes it over whole, and the first writes nothing more",
     async (t) => {
  const server = await serveSite();
  t.after(() => server.close());
  const context = await browser.newContext({
    viewport: { width: 360, height: 740 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
  });
  t.after(() => context.close());
  const problems = [];

  const a = await context.newPage();
  a.on("pageerror", (e) => problems.push(`A: ${e}`));
  await a.goto(server.url);
  await waitForShop(a);
  await a.evaluate(() => localStorage.setItem("pullrun/GameMoney", '{"type":"int","value":5000}'));
  await a.reload();
  await waitForShop(a);
  assert.equal(await waitingHere(a), false);
  await tapButton(a, "upgradeEarnBtn");
  await a.waitForFunction(() => window.pullrun.dump().prefs.upgrade_earn_level === 2, null,
                          { timeout: 10000 });
  const afterA = await saved(a);
  assert.ok(afterA.GameMoney < 5000, JSON.stringify(afterA));

  // The second tab says where the game is and starts nothing.
  const b = await context.newPage();
  b.on("pageerror", (e) => problems.push(`B: ${e}`));
  await b.goto(server.url);
  await b.waitForFunction(() =>
    getComputedStyle(document.getElementById("elsewhere")).display === "flex", null, { timeout: 10000 });
  assert.equal(await b.evaluate(() => document.getElementById("elsewhere").innerText.split("\n")[0]),
               "The game is open in another tab.");
  await new Promise((r) => setTimeout(r, 1000));
  assert.ok(!(await b.evaluate(() => window.Module && window.Module.calledRun)));
  assert.deepEqual(await saved(b), afterA);

  // Play here: the first tab lets go, the second plays on from its progress.
  await b.click("#play-here");
  await waitForShop(b);
  assert.equal(await waitingHere(b), false);
  await a.waitForFunction(() =>
    getComputedStyle(document.getElementById("elsewhere")).display === "flex", null, { timeout: 10000 });
  const startB = await b.evaluate(() => window.pullrun.dump());
  assert.equal(startB.money, afterA.GameMoney);
  assert.equal(startB.prefs.upgrade_earn_level, 2);

  // The first tab losing focus would save when it was left: it writes nothing.
  const handed = await saved(b);
  await a.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  assert.ok((await a.evaluate(() => window.pullrun.dump().prefs.offline_timestamp)) !== undefined,
            "the first tab did not take the focus loss");
  assert.deepEqual(await saved(b), handed);

  // The second tab's purchase lands on top of the first one's.
  await tapButton(b, "upgradeStaminaBtn");
  await b.waitForFunction(() => window.pullrun.dump().prefs.upgrade_stamina_level === 2, null,
                          { timeout: 10000 });
  const afterB = await saved(b);
  assert.equal(afterB.upgrade_earn_level, 2);
  assert.equal(afterB.upgrade_stamina_level, 2);
  assert.ok(afterB.GameMoney < afterA.GameMoney, JSON.stringify(afterB));
  assert.equal(afterB.offline_timestamp, handed.offline_timestamp);

  // And back: the first tab reads the save afresh and plays from the second's.
  await a.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await a.click("#play-here");
  await a.waitForFunction((m) => window.pullrun.dump().money === m, afterB.GameMoney,
                          { timeout: 20000 });
  await waitForShop(a);
  assert.equal((await a.evaluate(() => window.pullrun.dump())).prefs.upgrade_stamina_level, 2);
  await b.waitForFunction(() =>
    getComputedStyle(document.getElementById("elsewhere")).display === "flex", null, { timeout: 10000 });
  assert.deepEqual(problems, []);
});
