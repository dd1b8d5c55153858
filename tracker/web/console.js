// The console's one page: the granted games with today's figures, and for a chosen game its
// figures as a table (with a chart where one helps and a CSV download), a player look-up and the
// settings. Every change carries the session's anti-forgery token; a lost session goes back to
// the login page.
"use strict";

const state = { csrfToken: "", role: "viewer", game: null, figure: "overview" };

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

function say(text) {
  document.getElementById("message").textContent = text;
}

function playTime(seconds) {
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

function drawChart(table) {
  const chart = document.getElementById("chart");
  chart.replaceChildren();
  if (typeof uPlot === "undefined") return;
  let series;
  if (state.figure === "overview") series = ["newPlayers", "activePlayers", "weeklyActive"];
  else if (state.figure === "advertising") series = ["revenue"];
  else return;
  const days = [...new Set(table.rows.map((row) => row[0]))];
  const x = days.map((day) => Date.parse(day + "T00:00:00Z") / 1000);
  const data = [x];
  for (const name of series) {
    const column = table.columns.indexOf(name);
    data.push(days.map((day) => table.rows.filter((row) => row[0] === day)
      .reduce((sum, row) => sum + (row[column] || 0), 0)));
  }
  const colours = ["#2a6fdb", "#d9822b", "#2b9e5b"];
  const width = Math.min(chart.parentElement.clientWidth || 800, 1160);
  new uPlot({
    width, height: 260,
    series: [{}].concat(series.map((label, i) => ({ label, stroke: colours[i % colours.length] }))),
  }, data, chart);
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
  document.getElementById("figure").hidden = figure === "players" || figure === "settings";
  document.getElementById("player-form").hidden = figure !== "players";
  document.getElementById("settings-form").hidden = figure !== "settings";
  document.getElementById("range").hidden = figure === "players" || figure === "settings";
  for (const tab of document.querySelectorAll("#tabs button")) {
    tab.classList.toggle("active", tab.dataset.figure === figure);
  }
  say("");
  if (figure === "settings") return showSettings();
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

async function showSettings() {
  const settings = await api("/console/api/games/" + state.game + "/settings");
  const form = document.getElementById("settings-form");
  form.gameSettings.value = settings.gameSettings;
  form.remoteSettings.value = settings.remoteSettings === null ? "" : settings.remoteSettings;
  const editable = state.role === "editor";
  form.gameSettings.readOnly = !editable;
  form.remoteSettings.readOnly = !editable;
  document.getElementById("save").hidden = !editable;
  const list = document.getElementById("versions");
  list.replaceChildren();
  for (const version of settings.versions) {
    list.appendChild(el("li", "Version " + version.version + " by " + version.changedBy + ", " +
      new Date(version.changedMs).toISOString().replace("T", " ").slice(0, 19) + " UTC; quality " +
      JSON.stringify(version.qualityLevels)));
  }
}

async function saveSettings(event) {
  event.preventDefault();
  const form = event.target;
  let body;
  try {
    body = {
      gameSettings: JSON.parse(form.gameSettings.value),
      remoteSettings: form.remoteSettings.value.trim() === "" ? null : JSON.parse(form.remoteSettings.value),
    };
  } catch (error) {
    say("Not valid JSON: " + error.message);
    return;
  }
  await api("/console/api/games/" + state.game + "/settings", {
    method: "PUT", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body),
  });
  await showSettings();
  say("Saved.");
}

async function lookUpPlayer(event) {
  event.preventDefault();
  const id = event.target.player.value;
  const report = await api("/console/api/games/" + state.game + "/players/" + encodeURIComponent(id));
  document.getElementById("player").textContent = JSON.stringify(report, null, 2);
}

function chooseGame(id) {
  state.game = id;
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
  await showGames();
  if (session.games.length === 1) chooseGame(session.games[0]);
}

start().catch((error) => say(error.message));
