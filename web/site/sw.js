// The service worker of ゾルカミナン: every file of the site kept in a cache
// of its own build, so the game installs and plays offline.
//
// The build writes the two lines below (web/tools/make_service_worker.mjs):
// the build's content hash, which names its cache, and every file of the
// site, relative to this worker, so the site works from any folder.
const kBuild = '@BUILD@';
const kFiles = ['@FILES@'];

// Caches of this copy of the site, whatever the build: named after the
// folder it is served from, so two copies on one host keep apart.
const kCachePrefix = `zorukaminan ${self.registration.scope} `;
const kCache = kCachePrefix + kBuild;

// Every file fetched afresh, not from the browser's HTTP cache, which may
// still hold the files of the build before.
self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(kCache).then((cache) =>
        cache.addAll(kFiles.map((file) => new Request(file, { cache: 'no-cache' })))));
});

// A new build's worker waits until a page of the site has every file it
// needs in hand and says so: it then takes over, and the next load is the
// new build. No page ever mixes two builds, and none is reloaded under a
// player.
self.addEventListener('message', (event) => {
    if (event.data === 'take-over') self.skipWaiting();
});

// The builds before are not needed any more.
self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys().then((names) => Promise.all(names
        .filter((name) => name.startsWith(kCachePrefix) && name !== kCache)
        .map((name) => caches.delete(name)))));
});

// Cache first; the network only for what the build does not hold.
self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    event.respondWith(caches.open(kCache)
        .then((cache) => cache.match(event.request, { ignoreSearch: true }))
        .then((kept) => kept || fetch(event.request)));
});
