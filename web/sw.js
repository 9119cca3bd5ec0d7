// Offline play: the game's files are cached at install, under a name that holds
// the build's hash, and served from there. A new build is a new service worker
// (its hash differs) that caches the new files, takes over, and removes the old
// cache; the page in play keeps its files and the next load has the new ones.
"use strict";
const VERSION = "@BUILD_HASH@";
const CACHE = "pullrun-" + VERSION;
const FILES = [
  "./", "index.html", "pullrun.js", "pullrun.wasm", "pullrun.data",
  "manifest.webmanifest", "icon-192.png", "icon-512.png",
];

self.addEventListener("install", (event) => {
  // A new build takes over as soon as it is cached.
  self.skipWaiting();
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the HTTP cache, so the files are this build's.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" })));
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("pullrun-") && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    return fetch(request);
  })());
});
