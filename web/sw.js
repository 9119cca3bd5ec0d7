// Offline play: the game's files are cached under a name that holds the build's
// hash, and served from there. A new build is a new service worker (its hash
// differs) that caches the new files, takes over, and removes the old cache; the
// page in play keeps its files and the next load has the new ones.
//
// The first visit downloads each file once: the page has fetched the game before
// this worker installs, so the versioned files (NAME?v=HASH, this build's and no
// other's) are taken from the browser's HTTP cache, as is the page when it is
// this build's, and the rest are only checked with the server (a 304 when
// unchanged). The page itself is kept as index.html and answers every
// navigation. The icons are kept when the browser asks for them.
"use strict";
const VERSION = "@BUILD_HASH@";
const CACHE = "pullrun-" + VERSION;
// The build writes this build's list here.
const FILES = ["index.html", "pullrun.js", "pullrun.wasm", "manifest.webmanifest"]; // @FILES@
const KEPT_WHEN_FETCHED = ["icon-192.png", "icon-512.png"];

function versioned(url) {
  return /[?&]v=/.test(url);
}

// The page as the browser holds it from the visit that installs this worker: it
// came as the folder's address, and asked as index.html it would be downloaded
// again. Only this build's page will do (the build writes its digest here); an
// older one in the HTTP cache is fetched afresh.
const PAGE_SHA256 = "@PAGE_SHA256@";

async function thisBuildsPage() {
  const held = await fetch(new Request("./", { cache: "force-cache" }));
  if (held.ok) {
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await held.clone().arrayBuffer()));
    const hex = Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
    if (hex === PAGE_SHA256) return held;
  }
  return fetch(new Request("./", { cache: "no-cache" }));
}

self.addEventListener("install", (event) => {
  // A new build takes over as soon as it is cached.
  self.skipWaiting();
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map(async (file) => {
      const response = file === "index.html" ? await thisBuildsPage() : await fetch(new Request(file, {
        cache: versioned(file) ? "force-cache" : "no-cache",
      }));
      if (!response.ok) throw new Error(file + ": HTTP " + response.status);
      await cache.put(file, response);
    }));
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
    // Any address of the page is the page; a file's version must match.
    const hit = request.mode === "navigate" ? await cache.match("index.html")
                                            : await cache.match(request);
    if (hit) return hit;
    const response = await fetch(request);
    // A file of this build fetched before the cache had it is kept, not fetched again.
    const url = new URL(request.url);
    const name = url.pathname.split("/").pop() + url.search;
    if (response.ok && (FILES.includes(name) || KEPT_WHEN_FETCHED.includes(name))) {
      await cache.put(request, response.clone());
    }
    return response;
  })());
});
