// The offline copy of one build of the game. The build fills in BUILD (a hash of every
// file's content) and the file lists (apps/web/stamp_build.py). The files live in a cache
// named after BUILD; the page asks for them under ?v=BUILD, so a page always runs the
// files of the build its HTML came from. A new build's worker installs beside the old one
// and takes over only when no page of the old build is open (the browser's usual order,
// without skipping the wait), then drops the old caches: a build is switched as a whole.
"use strict";

const BUILD = "@BUILD@";
const CACHE = "zindle-" + BUILD;
// Fetched at install: everything the game needs to start and play in English.
const CORE = @CORE@;
// Kept once a page asked for them (the Chinese font, fetched only for Chinese).
const ON_USE = @ON_USE@;

const scoped = (name) => new URL(name, self.registration.scope).href;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(CORE.map(scoped))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith("zindle-") && name !== CACHE)
      .map((name) => caches.delete(name)))));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // Any address of the page (with or without options such as ?lang=) is the page.
  if (request.mode === "navigate") {
    event.respondWith(caches.open(CACHE).then((cache) =>
      cache.match(scoped("zindle.html")).then((page) => page || fetch(request))));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request).then((hit) => {
    if (hit) return hit;
    return fetch(request).then((response) => {
      if (response.ok && ON_USE.some((name) => scoped(name) === url.href))
        cache.put(request, response.clone());
      return response;
    });
  })));
});
