// The console's one page: the granted games with today's figures, and for a chosen game its
// figures as a table (with a chart where one helps and a CSV download), a player look-up and the
// settings, and the game's experiments with their reports. Every change carries the session's anti-forgery token; a lost session goes back to
// the login page.
"use strict";

const state = { csrfToken: "", role: "viewer", game: null, figure: "overview", saved: {}, table: null, report: null };

async function api(path, options = {}) {
  const headers = Object.assign({}, options.headers || {});
  if (options.method && options.method !== "GET") headers["X-CSRF-Token"] = state.csrfToken;
  const answer = await fetch(path, Object.assign({}, options, { headers, credentials: "same-origin" }));
  if (answer.status === 401) {
    window.location.assign("/console/login");
    throw new Error("logged out");
  }
  const body = await answer.json();
  if (!answer.ok) throw new Error(body.message || path + ": HTTP " + answer.status);
  return body;
}

function el(tag, text) {
  const node = document.createElement(tag);
  if (text !== undefined) node.textContent = text === null ? "" : String(text);
  return node;
}

// A refusal or fault in red; with done, what a change did.
function say(text, done = false) {
  const message = document.getElementById("message");
  message.textContent = text;
  message.classList.toggle("done", done);
}

// Play time in hours and minutes; under a minute in seconds, which would otherwise read "0 min".
function playTime(seconds) {
  if (seconds < 60) return Math.round(seconds) + " s";
  const h = Math.floor(seconds / 3600);
  const m = Math.floor((seconds % 3600) / 60);
  return h > 0 ? h + " h " + m + " min" : m + " min";
}

// Shares as percentages, other numbers with at most two decimals; blanks stay blank.
function cellText(column, value) {
  if (value === null) return "";
  if (typeof value !== "number") return value;
  if (/^(day\d+|stickiness|conversion)$/.test(column)) return (value * 100).toFixed(1) + " %";
  return Number.isInteger(value) ? String(value) : value.toFixed(2);
}

async function showGames() {
  const games = await api("/console/api/games");
  const body = document.querySelector("#games tbody");
  body.replaceChildren();
  for (const game of games) {
    const row = el("tr");
    for (const value of [game.id, game.players, game.newToday, game.activeToday,
      game.sessionsToday, playTime(game.playSecondsToday)]) {
      row.appendChild(el("td", value));
    }
    row.addEventListener("click", () => chooseGame(game.id));
    body.appendChild(row);
  }
  if (games.length === 0) say("No game is granted to this account yet.");
}

function rangeQuery() {
  const form = document.getElementById("range");
  const query = new URLSearchParams();
  if (form.from.value) query.set("from", form.from.value);
  if (form.to.value) query.set("to", form.to.value);
  return query;
}

// The chart of a figure where one helps, as x values with named series, or null.
function chartData(table) {
  const col = (name) => table.columns.indexOf(name);
  if (state.figure === "overview" || state.figure === "advertising") {
    const series = state.figure === "overview" ? ["newPlayers", "activePlayers", "weeklyActive"] : ["revenue"];
    const days = [...new Set(table.rows.map((row) => row[0]))];
    return {
      x: days.map((day) => Date.parse(day + "T00:00:00Z") / 1000), time: true,
      series: series.map((name) => ({
        label: name,
        values: days.map((day) => table.rows.filter((row) => row[0] === day)
          .reduce((sum, row) => sum + (row[col(name)] || 0), 0)),
      })),
    };
  }
  if (state.figure === "versions" || state.figure === "platforms") {
    // Daily active players per day, a line per client.
    const client = table.columns[1];
    const days = [...new Set(table.rows.map((row) => row[0]))];
    const clients = [...new Set(table.rows.map((row) => row[1]))];
    return {
      x: days.map((day) => Date.parse(day + "T00:00:00Z") / 1000), time: true,
      series: clients.map((name) => ({
        label: client + " " + name + " active",
        values: days.map((day) => {
          const row = table.rows.find((r) => r[0] === day && r[1] === name);
          return row ? row[col("activePlayers")] : 0;
        }),
      })),
    };
  }
  if (state.figure === "retention") {
    // The average curve: per day N the mean share of the cohorts whose day N has come.
    const names = table.columns.filter((name) => /^day\d+$/.test(name));
    const average = names.map((name) => {
      const shares = table.rows.map((row) => row[col(name)]).filter((share) => share !== null);
      return shares.length ? 100 * shares.reduce((a, b) => a + b, 0) / shares.length : null;
    });
    return {
      x: names.map((name) => Number(name.slice(3))), time: false,
      series: [{ label: "average retained %", values: average }],
    };
  }
  if (state.figure === "funnel" && table.rows.length > 0) {
    return {
      x: table.rows.map((row, i) => i), time: false, names: table.rows.map((row) => row[0]),
      series: ["started", "finished"].map((name) => ({ label: name, values: table.rows.map((row) => row[col(name)]) })),
    };
  }
  return null;
}

function drawChart(table) {
  state.table = table;
  const chart = document.getElementById("chart");
  chart.replaceChildren();
  const data = chartData(table);
  if (typeof uPlot === "undefined" || data === null) return;
  const colours = ["#2a6fdb", "#d9822b", "#2b9e5b", "#8e44ad", "#c0392b", "#7f8c8d"];
  const width = Math.min(chart.parentElement.clientWidth || 800, 1160);
  const axes = [{}, {}];
  if (data.names) axes[0] = { values: (u, ticks) => ticks.map((t) => data.names[t] ?? "") };
  new uPlot({
    width, height: 260, scales: { x: { time: data.time } }, axes,
    series: [{}].concat(data.series.map((s, i) => ({ label: s.label, stroke: colours[i % colours.length] }))),
  }, [data.x].concat(data.series.map((s) => s.values)), chart);
}

function showTable(table) {
  const head = document.querySelector("#table thead");
  const body = document.querySelector("#table tbody");
  const headRow = el("tr");
  for (const column of table.columns) headRow.appendChild(el("th", column));
  head.replaceChildren(headRow);
  body.replaceChildren();
  for (const row of table.rows) {
    const line = el("tr");
    row.forEach((value, i) => line.appendChild(el("td", cellText(table.columns[i], value))));
    body.appendChild(line);
  }
}

async function showFigure() {
  const figure = state.figure;
  const ownForm = figure === "players" || figure === "settings" || figure === "experiments";
  document.getElementById("figure").hidden = ownForm;
  document.getElementById("experiments").hidden = figure !== "experiments";
  document.getElementById("player-form").hidden = figure !== "players";
  document.getElementById("settings-form").hidden = figure !== "settings";
  document.getElementById("range").hidden = ownForm;
  document.getElementById("quality-form").hidden = figure !== "devices" || state.role !== "editor";
  for (const tab of document.querySelectorAll("#tabs button")) {
    tab.classList.toggle("active", tab.dataset.figure === figure);
  }
  say("");
  if (figure === "settings") return showSettings();
  if (figure === "experiments") return showExperiments();
  if (figure === "players") return;
  const base = "/console/api/games/" + state.game + "/" + figure;
  const query = rangeQuery();
  const table = await api(base + "?" + query.toString());
  const form = document.getElementById("range");
  form.from.value = table.from;
  form.to.value = table.to;
  query.set("format", "csv");
  document.getElementById("csv").href = base + "?" + query.toString();
  showTable(table);
  drawChart(table);
}

// The JSON object in a settings box, or an error naming the box.
function objectIn(text, name, emptyIsNull) {
  if (emptyIsNull && text.trim() === "") return null;
  let value;
  try {
    value = JSON.parse(text);
  } catch (error) {
    throw new Error(name + " is not valid JSON: " + error.message);
  }
  if (value === null || typeof value !== "object" || Array.isArray(value)) {
    throw new Error(name + " must be a JSON object");
  }
  return value;
}

// The keys added (+), removed (-) and changed (~) between two settings objects.
function difference(before, after) {
  const lines = [];
  const keys = new Set([...Object.keys(before || {}), ...Object.keys(after || {})]);
  for (const key of [...keys].sort()) {
    const was = before && key in before ? JSON.stringify(before[key]) : undefined;
    const is = after && key in after ? JSON.stringify(after[key]) : undefined;
    if (was === is) continue;
    if (was === undefined) lines.push("+ " + key + ": " + is);
    else if (is === undefined) lines.push("- " + key + ": " + was);
    else lines.push("~ " + key + ": " + was + " -> " + is);
  }
  return lines;
}

function parsedOrNull(text) {
  try {
    return text === null ? null : JSON.parse(text);
  } catch {
    return null;
  }
}

function showDifference() {
  const form = document.getElementById("settings-form");
  const out = document.getElementById("diff");
  try {
    const game = objectIn(form.gameSettings.value, "Game settings", false);
    const remote = objectIn(form.remoteSettings.value, "Remote settings", true);
    const lines = difference(state.saved.gameSettings, game).map((line) => "game " + line)
      .concat(difference(state.saved.remoteSettings, remote).map((line) => "remote " + line));
    out.textContent = lines.length ? lines.join("\n") : "No change from the saved version.";
  } catch (error) {
    out.textContent = error.message;
  }
}

async function putSettings(gameSettings, remoteSettings) {
  await api("/console/api/games/" + state.game + "/settings", {
    method: "PUT", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ gameSettings, remoteSettings }),
  });
  await showSettings();
}

// The experiment a settings version left running, as the version list names it.
function experimentText(experiment) {
  if (!experiment) return "no experiment";
  return "experiment " + experiment.id + " (" + experiment.groups.map((group) =>
    group.name + ":" + group.weight + " " + JSON.stringify(group.settings)).join(", ") + ")";
}

async function showSettings() {
  const settings = await api("/console/api/games/" + state.game + "/settings");
  const form = document.getElementById("settings-form");
  form.gameSettings.value = settings.gameSettings;
  form.remoteSettings.value = settings.remoteSettings === null ? "" : settings.remoteSettings;
  state.saved = { gameSettings: parsedOrNull(settings.gameSettings), remoteSettings: parsedOrNull(settings.remoteSettings) };
  const editable = state.role === "editor";
  form.gameSettings.readOnly = !editable;
  form.remoteSettings.readOnly = !editable;
  document.getElementById("save").hidden = !editable;
  document.getElementById("diff").hidden = !editable;
  showDifference();
  const list = document.getElementById("versions");
  list.replaceChildren();
  settings.versions.forEach((version, i) => {
    const item = el("li", "Version " + version.version + " by " + version.changedBy + ", " +
      new Date(version.changedMs).toISOString().replace("T", " ").slice(0, 19) + " UTC: game " +
      version.gameSettings + ", remote " + (version.remoteSettings ?? "none") + ", quality " +
      JSON.stringify(version.qualityLevels) + ", " + experimentText(version.experiment) + " ");
    if (editable && i > 0) {
      const restore = el("button", "Restore");
      restore.type = "button";
      restore.dataset.version = version.version;
      restore.addEventListener("click", () => {
        putSettings(parsedOrNull(version.gameSettings) ?? {}, parsedOrNull(version.remoteSettings))
          .then(() => say("Version " + version.version + " restored.", true), (error) => say(error.message));
      });
      item.appendChild(restore);
    }
    list.appendChild(item);
  });
}

async function saveSettings(event) {
  event.preventDefault();
  const form = event.target;
  let gameSettings, remoteSettings;
  try {
    gameSettings = objectIn(form.gameSettings.value, "Game settings", false);
    remoteSettings = objectIn(form.remoteSettings.value, "Remote settings", true);
  } catch (error) {
    say(error.message);
    return;
  }
  await putSettings(gameSettings, remoteSettings);
  say("Saved.", true);
}

async function setQuality(event) {
  event.preventDefault();
  const form = event.target;
  await api("/console/api/games/" + state.game + "/quality", {
    method: "PUT", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ model: form.model.value, level: Number(form.level.value) }),
  });
  await showFigure();
  say("Quality level " + form.level.value + " set for " + form.model.value + ".", true);
}

async function lookUpPlayer(event) {
  event.preventDefault();
  const form = event.target;
  const base = "/console/api/games/" + state.game + "/players";
  let route;
  if (form.player.value !== "") route = base + "/" + encodeURIComponent(form.player.value);
  else if (form.device.value !== "") route = base + "?device=" + encodeURIComponent(form.device.value);
  else return say("Give a player id or a device id.");
  const report = await api(route);
  document.getElementById("player").textContent = JSON.stringify(report, null, 2);
}

function utcTime(ms) {
  return ms === null ? "" : new Date(ms).toISOString().replace("T", " ").slice(0, 16) + " UTC";
}

const experimentMetrics = [
  { key: "day1_retention", label: "Day-1 retention", share: true },
  { key: "day7_retention", label: "Day-7 retention", share: true },
  { key: "play_seconds_per_player", label: "Play time per player (s)", share: false },
  { key: "first_level", label: "First step finished", share: true },
];

function shareText(rate) {
  return rate.share === null ? "" : (rate.share * 100).toFixed(1) + " % of " + rate.players;
}

// A metric's value or difference: shares in percent (points), seconds with one decimal.
function metricText(metric, value) {
  if (value === null || value === undefined) return "";
  return metric.share ? (value * 100).toFixed(1) + " %" : value.toFixed(1);
}

async function showExperiments() {
  const answer = await api("/console/api/games/" + state.game + "/experiments");
  const body = document.querySelector("#experiment-list tbody");
  body.replaceChildren();
  const editable = state.role === "editor";
  for (const experiment of answer.experiments.slice().reverse()) {
    const row = el("tr");
    row.dataset.experiment = experiment.id;
    row.appendChild(el("td", experiment.id + (experiment.running ? " (running)" : "")));
    row.appendChild(el("td", experiment.groups.map((g) => g.name + ":" + g.weight).join(", ")));
    row.appendChild(el("td", utcTime(experiment.started_ms)));
    row.appendChild(el("td", utcTime(experiment.stopped_ms)));
    row.appendChild(el("td", experiment.new_players_only ? "yes" : "no"));
    const action = el("td");
    if (editable && experiment.running) {
      const stop = el("button", "Stop");
      stop.type = "button";
      stop.addEventListener("click", (event) => {
        event.stopPropagation();
        stopExperiment(experiment.id).catch((error) => say(error.message));
      });
      action.appendChild(stop);
    }
    row.appendChild(action);
    row.addEventListener("click", () => showExperimentReport(experiment.id).catch((error) => say(error.message)));
    body.appendChild(row);
  }
  document.getElementById("experiment-form").hidden = !editable || answer.running !== null;
  const chosen = answer.experiments.find((e) => e.id === state.report) ? state.report
    : answer.running ?? (answer.experiments.length ? answer.experiments[answer.experiments.length - 1].id : null);
  if (chosen === null) {
    document.getElementById("experiment-report").hidden = true;
    say("The game has no experiment yet.");
    return;
  }
  await showExperimentReport(chosen);
}

async function showExperimentReport(id) {
  const report = await api("/console/api/games/" + state.game + "/experiments/" + id);
  state.report = id;
  for (const row of document.querySelectorAll("#experiment-list tbody tr")) {
    row.classList.toggle("chosen", Number(row.dataset.experiment) === id);
  }
  document.getElementById("experiment-report").hidden = false;
  document.getElementById("experiment-title").textContent = "Experiment " + id +
    (report.running ? " (running)" : " (stopped)") + ", at least " + report.minimum_players +
    " players per group for a verdict";
  const warning = document.getElementById("ratio-warning");
  const ratioP = report.sample_ratio_p;
  warning.hidden = !(ratioP !== null && ratioP < 0.001);
  warning.textContent = "The groups' players are not split as their weights say (sample ratio p = " +
    (ratioP === null ? "" : ratioP.toExponential(2)) + "): the assignment or the reports are " +
    "faulty, and the differences below cannot be trusted.";
  const groups = document.querySelector("#experiment-groups tbody");
  groups.replaceChildren();
  for (const group of report.groups) {
    const row = el("tr");
    const perPlayer = group.play_seconds_per_player;
    for (const value of [group.name + (group.group === report.groups[0].group ? " (control)" : ""),
      group.players, shareText(group.day1_retention), shareText(group.day7_retention),
      perPlayer === null ? "" : playTime(perPlayer), shareText(group.first_level),
      group.median_final_fps === null ? "" : group.median_final_fps.toFixed(1)]) {
      row.appendChild(el("td", value));
    }
    groups.appendChild(row);
  }
  const comparisons = document.querySelector("#experiment-comparisons tbody");
  comparisons.replaceChildren();
  for (const metric of experimentMetrics) {
    for (const item of report.comparisons[metric.key]) {
      const row = el("tr");
      const interval = item.interval ? metricText(metric, item.interval[0]) + " to " + metricText(metric, item.interval[1]) : "";
      for (const value of [metric.label, item.name, metricText(metric, item.control), metricText(metric, item.value),
        metricText(metric, item.difference), interval,
        item.holm_p_value === null ? "" : item.holm_p_value.toFixed(4),
        item.verdict ?? "too few players"]) {
        row.appendChild(el("td", value));
      }
      comparisons.appendChild(row);
    }
  }
  drawExperimentCharts(report);
}

// Per metric, each group's difference from the control as a point with its 95 % interval drawn
// as a bar, and the line of no difference.
function drawExperimentCharts(report) {
  const charts = document.getElementById("experiment-charts");
  charts.replaceChildren();
  if (typeof uPlot === "undefined") return;
  for (const metric of experimentMetrics) {
    const items = report.comparisons[metric.key].filter((item) => item.interval);
    if (items.length === 0) continue;
    const scale = metric.share ? 100 : 1;
    const lows = items.map((item) => item.interval[0] * scale);
    const highs = items.map((item) => item.interval[1] * scale);
    const low = Math.min(0, ...lows);
    const high = Math.max(0, ...highs);
    const pad = (high - low) * 0.1 || 1;
    const figure = el("figure");
    figure.appendChild(el("figcaption", metric.label + (metric.share ? ", difference in points" : ", difference")));
    charts.appendChild(figure);
    const intervals = (u) => {
      const ctx = u.ctx;
      ctx.save();
      ctx.strokeStyle = "#2a6fdb";
      ctx.lineWidth = 2 * devicePixelRatio;
      const zero = u.valToPos(0, "y", true);
      ctx.beginPath();
      ctx.moveTo(u.bbox.left, zero);
      ctx.lineTo(u.bbox.left + u.bbox.width, zero);
      ctx.setLineDash([4, 4]);
      ctx.strokeStyle = "#888";
      ctx.stroke();
      ctx.setLineDash([]);
      ctx.strokeStyle = "#2a6fdb";
      items.forEach((item, i) => {
        const x = u.valToPos(i, "x", true);
        const top = u.valToPos(highs[i], "y", true);
        const bottom = u.valToPos(lows[i], "y", true);
        const hook = 6 * devicePixelRatio;
        ctx.beginPath();
        ctx.moveTo(x, top);
        ctx.lineTo(x, bottom);
        ctx.moveTo(x - hook, top);
        ctx.lineTo(x + hook, top);
        ctx.moveTo(x - hook, bottom);
        ctx.lineTo(x + hook, bottom);
        ctx.stroke();
      });
      ctx.restore();
    };
    new uPlot({
      width: 360, height: 220, legend: { show: false },
      scales: { x: { time: false, range: [-0.5, items.length - 0.5] }, y: { range: [low - pad, high + pad] } },
      axes: [{ values: (u, ticks) => ticks.map((t) => Number.isInteger(t) && items[t] ? items[t].name : ""), incrs: [1] }, {}],
      series: [{}, { label: "difference", stroke: "#2a6fdb", width: 0, points: { show: true, size: 9, fill: "#2a6fdb" } }],
      hooks: { draw: [intervals] },
    }, [items.map((item, i) => i), items.map((item) => item.difference * scale)], figure);
  }
}

// The settings box: empty for none, else an object of group names and JSON objects.
function experimentSettings(text) {
  if (text.trim() === "") return {};
  return objectIn(text, "Settings per group", false);
}

async function startExperiment(event) {
  event.preventDefault();
  const form = event.target;
  let settings;
  try {
    settings = experimentSettings(form.settings.value);
  } catch (error) {
    say(error.message);
    return;
  }
  const id = Number(form.id.value);
  await api("/console/api/games/" + state.game + "/experiments", {
    method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ id, groups: form.groups.value, settings, newPlayersOnly: form.newPlayersOnly.checked }),
  });
  state.report = id;
  await showExperiments();
  say("Experiment " + id + " started.", true);
}

async function stopExperiment(id) {
  await api("/console/api/games/" + state.game + "/experiments/" + id + "/stop", { method: "POST" });
  state.report = id;
  await showExperiments();
  say("Experiment " + id + " stopped.", true);
}

function chooseGame(id) {
  state.game = id;
  state.report = null;
  document.getElementById("game-section").hidden = false;
  document.getElementById("game-title").textContent = "Game " + id;
  showFigure().catch((error) => say(error.message));
}

async function start() {
  const session = await api("/console/api/session");
  state.csrfToken = session.csrfToken;
  state.role = session.role;
  document.getElementById("who").textContent = session.user + " (" + session.role + ")";
  document.getElementById("logout").addEventListener("click", async () => {
    await api("/console/logout", { method: "POST" });
    window.location.assign("/console/login");
  });
  for (const tab of document.querySelectorAll("#tabs button")) {
    tab.addEventListener("click", () => {
      state.figure = tab.dataset.figure;
      showFigure().catch((error) => say(error.message));
    });
  }
  const catching = (handler) => (event) => handler(event).catch((error) => say(error.message));
  document.getElementById("range").addEventListener("submit", catching(async (event) => {
    event.preventDefault();
    await showFigure();
  }));
  document.getElementById("settings-form").addEventListener("submit", catching(saveSettings));
  document.getElementById("player-form").addEventListener("submit", catching(lookUpPlayer));
  document.getElementById("quality-form").addEventListener("submit", catching(setQuality));
  document.getElementById("experiment-form").addEventListener("submit", catching(startExperiment));
  for (const box of ["gameSettings", "remoteSettings"]) {
    document.getElementById("settings-form")[box].addEventListener("input", showDifference);
  }
  await showGames();
  if (session.games.length === 1) chooseGame(session.games[0]);
}

// The chart takes the page's width: drawn again when the window's width changes.
let resizing = null;
window.addEventListener("resize", () => {
  clearTimeout(resizing);
  resizing = setTimeout(() => {
    if (state.table && !document.getElementById("figure").hidden) drawChart(state.table);
  }, 100);
});

start().catch((error) => say(error.message));
