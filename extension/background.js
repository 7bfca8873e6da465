// Krumel's companion: tells Krumel's (through its bridge) which sites of this profile hold cookies
// and removes the cookies of the sites Krumel's names. It keeps no list of its own and removes
// nothing on its own; everything it knows it asks the browser for when it needs it.
"use strict";

const api = globalThis.browser ?? globalThis.chrome;
const HOST = "de.krumel.bridge";
// Each message stays well below the bridge's limit of 1 MB: a large snapshot goes in chunks.
const SITES_PER_CHUNK = 2000;
const RECONNECT_MS = 5000;

let port = null;

// A site is a cookie's domain without its leading dot, as the browser's store keeps its hosts.
function siteOf(cookie) {
  return cookie.domain.startsWith(".") ? cookie.domain.slice(1) : cookie.domain;
}

// Every cookie of the profile, partitioned ones included where the browser knows partitions.
async function allCookies(filter) {
  try {
    return await api.cookies.getAll({ ...filter, partitionKey: {} });
  } catch (e) {
    return await api.cookies.getAll(filter);
  }
}

async function cookiesOf(site) {
  const cookies = await allCookies({ domain: site });
  return cookies.filter((cookie) => siteOf(cookie) === site);
}

// The profile's own random ID, so that Krumel's can tell two profiles of one browser apart. It
// lives in the extension's IndexedDB, which needs no permission beyond the two it has.
function profileId() {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open("krumel", 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore("identity");
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const store = opening.result.transaction("identity", "readwrite").objectStore("identity");
      const reading = store.get("profile");
      reading.onerror = () => reject(reading.error);
      reading.onsuccess = () => {
        if (typeof reading.result === "string") return resolve(reading.result);
        const id = crypto.randomUUID();
        store.put(id, "profile");
        resolve(id);
      };
    };
  });
}

const BRANDS = [
  ["Google Chrome", "Chrome"],
  ["Microsoft Edge", "Edge"],
  ["Brave", "Brave"],
  ["Opera", "Opera"],
  ["Vivaldi", "Vivaldi"],
  ["Chromium", "Chromium"],
];

async function browserName() {
  if (api.runtime.getBrowserInfo) {
    const info = await api.runtime.getBrowserInfo();
    return info.name === "Firefox" ? "Firefox" : "";
  }
  const brands = (navigator.userAgentData?.brands ?? []).map((entry) => entry.brand);
  for (const [brand, name] of BRANDS) {
    if (brands.includes(brand)) return name;
  }
  return "";
}

function post(message) {
  if (port) port.postMessage(message);
}

async function sendSnapshot() {
  const counts = new Map();
  for (const cookie of await allCookies({})) {
    const site = siteOf(cookie);
    counts.set(site, (counts.get(site) ?? 0) + 1);
  }
  const sites = [...counts].map(([site, cookies]) => ({ site, cookies }));
  let part = 0;
  do {
    const chunk = sites.slice(part * SITES_PER_CHUNK, (part + 1) * SITES_PER_CHUNK);
    const done = (part + 1) * SITES_PER_CHUNK >= sites.length;
    post({ type: "snapshot", part, sites: chunk, done });
    ++part;
  } while (part * SITES_PER_CHUNK < sites.length);
}

async function sendHello() {
  post({ type: "hello", browser: await browserName(), profile: await profileId() });
  await sendSnapshot();
}

async function reportSite(site) {
  post({ type: "site", site, cookies: (await cookiesOf(site)).length });
}

function urlOf(cookie) {
  const host = siteOf(cookie);
  return (cookie.secure ? "https://" : "http://") + host + cookie.path;
}

async function removeCookie(cookie) {
  const details = { url: urlOf(cookie), name: cookie.name, storeId: cookie.storeId };
  if (cookie.partitionKey) details.partitionKey = cookie.partitionKey;
  try {
    return (await api.cookies.remove(details)) != null;
  } catch (e) {
    return false;
  }
}

async function removeSites(request, sites) {
  const results = [];
  for (const site of sites) {
    const removed = await Promise.all((await cookiesOf(site)).map(removeCookie));
    const left = await cookiesOf(site);
    results.push({ site, ok: removed.every(Boolean) && left.length === 0 });
  }
  post({ type: "removed", request, sites: results });
}

async function sendContent(request, site) {
  const cookies = (await cookiesOf(site)).map((cookie) => ({
    name: cookie.name,
    value: cookie.value,
    path: cookie.path,
    expires: cookie.session ? null : Math.floor(cookie.expirationDate ?? 0),
  }));
  post({ type: "content", request, cookies });
}

function onHostMessage(message) {
  if (!message || typeof message.type !== "string") return;
  if (message.type === "resync") sendHello();
  else if (message.type === "remove" && Array.isArray(message.sites)) {
    removeSites(message.request, message.sites.filter((site) => typeof site === "string"));
  } else if (message.type === "content" && typeof message.site === "string") {
    sendContent(message.request, message.site);
  }
}

function connect() {
  port = api.runtime.connectNative(HOST);
  port.onMessage.addListener(onHostMessage);
  port.onDisconnect.addListener(() => {
    port = null;
    setTimeout(connect, RECONNECT_MS);
  });
  sendHello();
}

api.cookies.onChanged.addListener((change) => {
  if (port) reportSite(siteOf(change.cookie));
});

connect();
