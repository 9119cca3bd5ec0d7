import { launchChromium, phone, startPlayServer, waitForHome } from "./support.mjs";
for (let k = 0; k < 3; k++) {
const browser = await launchChromium();
const server = await startPlayServer();
const context = await browser.newContext(phone);
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
await cdp.send("Network.enable");
await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 150, downloadThroughput: 4e6 / 8, uploadThroughput: 4e6 / 8 });
await page.goto(server.url);
await waitForHome(page);
const r = await page.evaluate(() => ({ t: window.pullrun.timings, nav: performance.getEntriesByType("navigation").map((n) => [n.responseStart, n.responseEnd, n.domInteractive]),
  res: performance.getEntriesByType("resource").map((e) => [e.name.split("/").pop().slice(0, 14), Math.round(e.startTime), Math.round(e.responseStart), Math.round(e.responseEnd)]) }));
console.log(JSON.stringify(r));
await browser.close(); await server.close();
}
