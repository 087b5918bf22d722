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

// The last exposure's verdict, factors and replayed hologram; the picture
// is fetched again only for a new exposure.
let shownOutcome = -1;
function showOutcome(bench) {
  const box = document.getElementById("outcome-box");
  box.hidden = !bench.outcome;
  if (!bench.outcome || bench.outcomeNumber === shownOutcome)
    return;
  shownOutcome = bench.outcomeNumber;
  setText("verdict", bench.outcome.verdictLine);
  document.getElementById("verdict").className = bench.outcome.verdict === "well exposed" ? "ok" : "ng";
  const list = document.getElementById("factors");
  list.replaceChildren();
  for (const line of bench.outcome.lines) {
    const item = document.createElement("li");
    item.textContent = line;
    list.appendChild(item);
  }
  document.getElementById("replay").src = withToken("replay.png?exposure=" + bench.outcomeNumber);
}

let lastPlanKey = "";

function showBench(state) {
  const bench = state.bench;
  const readiness = document.getElementById("readiness");
  // While exposing the checks are those of the bench as the exposure began.
  readiness.textContent = bench.exposing && bench.exposureText ? bench.exposureText : bench.ready ? "Ready" : "Not ready";
  readiness.className = bench.exposing ? "exposing" : bench.ready ? "ready" : "notready";
  setText("method", bench.methodName);
  const laser = document.getElementById("laser");
  const laserText = bench.laser ? "on" : "off";
  if (laser.textContent !== laserText) {
    laser.textContent = laserText;
    laser.dataset.since = Date.now();   // when this page saw the switch
  }
  setText("exposure", exposureText(bench));
  showOutcome(bench);
  showChecks(bench.checks);
  // Before the first voice cue, the Checks' own "Next:" advice.
  const spoken = bench.advice.cue >= 0 && (bench.advice.japanese || bench.advice.english);
  setText("advice-ja", spoken ? bench.advice.japanese : "");
  setText("advice-en", spoken ? bench.advice.english : bench.advice.next || "");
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

// A number as the window prints it: one decimal, a true minus sign.
function decimal(value) {
  return typeof value === "number" ? value.toFixed(1).replace("-", "−") : String(value);
}

function baseName(path) {
  return String(path || "").split(/[\\/]/).pop();
}

// The page's words in the window's language (/texts.json), English until
// they arrive or where there is no translation.
let TEXTS = {};
function tr(text) {
  return TEXTS[text] || text;
}
// A template with its {names} filled: tr("{check} now OK ({value})", {...}).
function fill(template, values) {
  return tr(template).replace(/\{(\w+)\}/g, (all, name) => values[name] !== undefined ? values[name] : all);
}

// An event as a sentence ("laser on", "object incidence now OK (−0.1°)").
function eventText(event) {
  switch (event.event) {
  case "start":
    return event.video && event.video.name ? fill("trainer started on {bench}", {bench: baseName(event.video.name)})
                                           : tr("trainer started");
  case "bench":
    return fill("bench switched to {bench}", {bench: baseName(event.video && event.video.name)});
  case "method":
    return fill("method {method}", {method: event.name});
  case "layout":
    return event.layout ? fill("{layout} reference layout laid out", {layout: event.name})
                        : tr("back to the tracked markers");
  case "check": {
    const value = event.value === null || event.value === undefined ? tr("nothing measured")
                : decimal(event.value) + (event.unit || "");
    return fill(event.ok ? "{check} now OK ({value})" : "{check} now NG ({value})", {check: tr(event.name), value});
  }
  case "ready":
    return tr(event.ready ? "ready to expose" : "not ready");
  case "laser":
    return tr(event.on ? "laser on" : "laser off");
  case "shutter":
    return tr(event.laser ? "shutter pressed (waits for the laser to go off)" : "shutter pressed");
  case "exposure_time":
    return fill("exposure of {seconds} s started", {seconds: event.seconds});
  case "results": {
    const verdict = event.outcome && event.outcome.verdict ? ", " + tr(event.outcome.verdict) : "";
    return fill(event.stopped ? "exposure stopped: {dose} µJ/cm²" : "exposure ended: {dose} µJ/cm²",
                {dose: decimal(event.exposure)}) + verdict;
  }
  case "fringe_file": {
    const read = event.action === "read";
    return tr(event.ok ? (read ? "fringe file read" : "fringe file written")
                       : (read ? "fringe file could not be read" : "fringe file could not be written"));
  }
  case "voice":
    return fill("voice advice: {text}", {text: event.text});
  case "key":
    return fill("key {key}: {action}", {key: event.key, action: event.action || ""});
  case "exit":
    return tr("trainer ended");
  }
  return event.event;
}

// The event's time on the room's clock, 24-hour.
function clockTime(iso) {
  const when = new Date(iso);
  return isNaN(when) ? "" : when.toLocaleTimeString([], {hour: "2-digit", minute: "2-digit", second: "2-digit",
                                                          hour12: false});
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
    time.textContent = clockTime(event.time);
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

// The words first, then the state and the events that use them.
fetch(withToken("texts.json"), {cache: "no-store"})
  .then(response => response.ok ? response.json() : {})
  .then(texts => { TEXTS = texts.texts || {}; }, () => {})
  .finally(() => { poll(); listen(); });
