// The classroom page: the tiles polled once a second, in the order the
// classroom gives (benches stuck longest first), each plan fetched again only
// when its station sent a new one.
"use strict";

const token = new URLSearchParams(location.search).get("token");

function withToken(path) {
  return token ? path + (path.includes("?") ? "&" : "?") + "token=" + encodeURIComponent(token) : path;
}

const STATE_TEXTS = {offline: "Offline", bad: "Bad reply", waiting: "Waiting"};

function duration(seconds) {
  if (seconds < 60)
    return seconds + " s";
  if (seconds < 3600)
    return Math.floor(seconds / 60) + " min " + (seconds % 60) + " s";
  return Math.floor(seconds / 3600) + " h " + Math.floor(seconds % 3600 / 60) + " min";
}

function part(tile, cls, tag) {
  let element = tile.querySelector("." + cls);
  if (!element) {
    element = document.createElement(tag || "div");
    element.className = cls;
    tile.appendChild(element);
  }
  return element;
}

function stateClass(station) {
  if (station.status !== "online")
    return station.status;
  if (station.exposing)
    return "exposing";
  return station.ready ? "ready" : "notready";
}

function showTile(tile, station) {
  tile.className = "tile " + stateClass(station);
  tile.dataset.name = station.name;
  tile.dataset.status = station.status;
  const top = part(tile, "top");
  const name = part(top, "name", "a");
  name.textContent = station.name;
  name.href = station.page;
  name.target = "_blank";
  name.rel = "noopener";
  name.title = "Open the bench's own page";
  const online = station.status === "online";
  part(top, "state", "span").textContent = !online ? STATE_TEXTS[station.status]
                                          : station.exposing ? station.exposureText || "Exposing"
                                          : station.ready ? "Ready" : "Not ready";
  part(tile, "method").textContent = online ? station.method + (station.laser ? ", laser on" : ", laser off") : "";
  part(tile, "detail").textContent = station.detail;
  const failing = part(tile, "failing", "ul");
  failing.replaceChildren(...station.failing.map(check => {
    const item = document.createElement("li");
    item.textContent = check.name + ": " + check.value + " (needs " + check.bound + ")";
    return item;
  }));
  const since = new Date(station.since).toLocaleTimeString([], {hour12: false});
  const lasted = duration(station.forSeconds);
  part(tile, "since").textContent = station.status === "offline" ? "offline since " + since + " (" + lasted + ")"
                                  : online ? "for " + lasted + ", since " + since : "";
  const plan = part(tile, "plan", "img");
  plan.alt = "Plan of " + station.name;
  if (station.plan > 0 && plan.dataset.version !== String(station.plan)) {
    plan.dataset.version = station.plan;
    plan.src = withToken("plan/" + station.index + ".svg?v=" + station.plan);
  }
  plan.hidden = station.plan === 0;
  plan.title = "Click to enlarge";
  plan.onclick = () => plan.classList.toggle("enlarged");
}

const tiles = new Map();   // station index -> its tile

function showClassroom(classroom) {
  const box = document.getElementById("tiles");
  let ready = 0;
  classroom.stations.forEach((station, order) => {
    let tile = tiles.get(station.index);
    if (!tile) {
      tile = document.createElement("article");
      tiles.set(station.index, tile);
    }
    showTile(tile, station);
    // Moved only when out of place, so that a plan image is not reloaded.
    if (box.children[order] !== tile)
      box.insertBefore(tile, box.children[order] || null);
    if (station.status === "online" && station.ready)
      ready++;
  });
  document.getElementById("summary").textContent = ready + " of " + classroom.stations.length + " ready";
}

function setOnline(online) {
  const link = document.getElementById("link");
  link.textContent = online ? "live" : "offline";
  link.className = online ? "online" : "offline";
}

async function poll() {
  try {
    const response = await fetch(withToken("classroom.json"), {cache: "no-store"});
    if (!response.ok)
      throw new Error(response.status);
    showClassroom(await response.json());
    setOnline(true);
  } catch (e) {
    setOnline(false);
  }
  setTimeout(poll, 1000);
}

poll();
