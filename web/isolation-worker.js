// The site's own service worker, for a static host that cannot send the two
// headers that make a page cross-origin isolated (and so give it shared
// memory): it adds them to every response of the site. page.js registers it
// only where the page is not isolated, and reloads once under it.
'use strict';

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  // A request the browser may only answer from its cache, for another
  // origin, is refused by fetch(): it is left to the browser.
  if (request.cache === 'only-if-cached' && request.mode !== 'same-origin') return;
  event.respondWith(fetch(request).then((response) => {
    if (response.status === 0) return response;  // opaque: its headers cannot be changed
    const headers = new Headers(response.headers);
    headers.set('Cross-Origin-Opener-Policy', 'same-origin');
    headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
    return new Response(response.body,
                        { status: response.status, statusText: response.statusText, headers });
  }));
});
