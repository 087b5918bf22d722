// The live bench page: the state is polled twice a second, the plan redrawn
// when the bench changed, and the events arrive as a stream.
"use strict";

const token = new URLSearchParams(location.search).get("token");
const EVENTS_SHOWN = 200;

function withToken(path) {
  return token ? path + (path.includes("?") ? "&" : "?") + "token=" + encodeURIComponent(token) : path;
}

function setText(id, text) {
  document.getElementById(id).textContent = text;
}

function setOnline(online) {
  const link = document.getElementById("link");
  link.textContent = online ? "live" : "offline";
  link.className = online ? "online" : "offline";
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
    setOnline(true);
  } catch (e) {
    setOnline(false);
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

// An event as a sentence ("laser on", "object incidence now OK (−0.1°)").
function eventText(event) {
  switch (event.event) {
  case "start":
    return "trainer started" + (event.video && event.video.name ? " on " + baseName(event.video.name) : "");
  case "bench":
    return "bench switched to " + baseName(event.video && event.video.name);
  case "method":
    return "method " + event.name;
  case "layout":
    return event.layout ? event.name + " reference layout laid out" : "back to the tracked markers";
  case "check": {
    const value = event.value === null || event.value === undefined ? "nothing measured"
                : decimal(event.value) + (event.unit || "");
    return event.name + " now " + (event.ok ? "OK" : "NG") + " (" + value + ")";
  }
  case "ready":
    return event.ready ? "ready to expose" : "not ready";
  case "laser":
    return event.on ? "laser on" : "laser off";
  case "shutter":
    return "shutter pressed" + (event.laser ? " (waits for the laser to go off)" : "");
  case "exposure_time":
    return "exposure of " + event.seconds + " s started";
  case "results": {
    const verdict = event.outcome && event.outcome.verdict ? ", " + event.outcome.verdict : "";
    return "exposure " + (event.stopped ? "stopped" : "ended") + ": " + decimal(event.exposure) + " µJ/cm²" + verdict;
  }
  case "fringe_file":
    return "fringe file " + (event.action === "read" ? "read" : "written") + (event.ok ? "" : " — failed");
  case "voice":
    return "voice advice: " + event.text;
  case "key":
    return "key " + event.key + (event.action ? ": " + event.action : "");
  case "exit":
    return "trainer ended";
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

poll();
listen();
