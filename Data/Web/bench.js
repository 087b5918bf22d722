// The live bench page: the state is polled twice a second, the plan redrawn
// when the bench changed, and the events arrive as a stream.
"use strict";

const token = new URLSearchParams(location.search).get("token");
const EVENTS_SHOWN = 200;
const FROZEN_MS = 3000;   // the trainer publishes several times a second while its frames run

function withToken(path) {
  return token ? path + (path.includes("?") ? "&" : "?") + "token=" + encodeURIComponent(token) : path;
}

function setText(id, text) {
  document.getElementById(id).textContent = text;
}

// ageMs: how old the trainer's snapshot is; null when it did not answer.
function setOnline(ageMs) {
  const link = document.getElementById("link");
  const frozen = ageMs !== null && ageMs > FROZEN_MS;
  link.textContent = ageMs === null ? "offline" : frozen ? "frozen " + Math.round(ageMs / 1000) + " s" : "live";
  link.className = ageMs === null ? "offline" : frozen ? "frozen" : "online";
}

function showChecks(checks) {
  const body = document.querySelector("#checks tbody");
  body.replaceChildren();
  for (const check of checks) {
    const row = document.createElement("tr");
    row.className = check.ok ? "ok" : "ng";
    for (const [text, cls] of [[check.name, "name"], [check.valueText, "value"],
                               [check.boundText, "bound"], [check.verdict, "verdict"]]) {
      const cell = document.createElement("td");
      cell.className = cls;
      cell.textContent = text;
      row.appendChild(cell);
    }
    body.appendChild(row);
  }
}

function exposureText(bench) {
  if (bench.exposing)
    return "exposing: " + (bench.exposureElapsed || 0).toFixed(1) + " of " + bench.exposureTime + " s";
  if (bench.shutterRequested)
    return "shutter requested";
  return bench.exposureTime > 0 ? "last time " + bench.exposureTime + " s" : "none";
}

let lastPlanKey = "";

function showBench(state) {
  const bench = state.bench;
  const readiness = document.getElementById("readiness");
  readiness.textContent = bench.ready ? "Ready" : "Not ready";
  readiness.className = bench.ready ? "ready" : "notready";
  setText("method", bench.methodName);
  const laser = document.getElementById("laser");
  const laserText = bench.laser ? "on" : "off";
  if (laser.textContent !== laserText) {
    laser.textContent = laserText;
    laser.dataset.since = Date.now();   // when this page saw the switch
  }
  setText("exposure", exposureText(bench));
  showChecks(bench.checks);
  setText("advice-ja", bench.advice.japanese);
  setText("advice-en", bench.advice.english);
  // The plan follows the bench: fetched again only when an element moved by
  // a millimetre or a degree, a beam or a verdict changed.
  const key = JSON.stringify([state.elements.map(e => [e.x, e.y, e.angle].map(Math.round)),
                              state.setup.checkOk, bench.laser, state.beams.map(b => b.vertexCount)]);
  if (key !== lastPlanKey) {
    lastPlanKey = key;
    showPlan();
  }
}

// The new plan replaces the old one only once it is loaded, so it never
// blinks.
async function showPlan() {
  try {
    const response = await fetch(withToken("plan.svg"), {cache: "no-store"});
    if (!response.ok)
      throw new Error(response.status);
    const url = URL.createObjectURL(await response.blob());
    const plan = document.getElementById("plan");
    const old = plan.src;
    plan.onload = () => { if (old.startsWith("blob:")) URL.revokeObjectURL(old); };
    plan.src = url;
  } catch (e) {
    lastPlanKey = "";   // try again with the next state
  }
}

let pollTimer = null;
let polling = false;
let pollAgain = false;   // an event came during a poll: another at once after it

// A poll now, and then every half second; an event brings the next one forward.
async function poll() {
  clearTimeout(pollTimer);
  polling = true;
  try {
    const response = await fetch(withToken("state.json"), {cache: "no-store"});
    if (!response.ok)
      throw new Error(response.status);
    showBench(await response.json());
    setOnline(Number(response.headers.get("X-Snapshot-Age-Ms")) || 0);
  } catch (e) {
    setOnline(null);
  }
  polling = false;
  pollTimer = setTimeout(poll, pollAgain ? 0 : 500);
  pollAgain = false;
}

function eventText(event) {
  const parts = [];
  for (const [key, value] of Object.entries(event))
    if (!["time", "t", "event"].includes(key) && typeof value !== "object")
      parts.push(key + " " + (typeof value === "number" && !Number.isInteger(value) ? value.toFixed(1) : value));
  return event.event + (parts.length ? ": " + parts.join(", ") : "");
}

function listen() {
  const list = document.getElementById("events");
  const source = new EventSource(withToken("events"));
  source.onmessage = message => {
    let event;
    try {
      event = JSON.parse(message.data);
    } catch (e) {
      return;
    }
    const item = document.createElement("li");
    item.className = "event " + event.event;
    const time = document.createElement("span");
    time.className = "time";
    time.textContent = (event.time || "").slice(11, 19);
    item.append(time, eventText(event));
    list.prepend(item);
    while (list.children.length > EVENTS_SHOWN)
      list.lastChild.remove();
    if (polling)
      pollAgain = true;
    else
      poll();
  };
}

poll();
listen();
