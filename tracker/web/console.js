// The console's overview page: the signed-in user, the granted games with today's figures,
// and the log-out button. Every change carries the session's anti-forgery token.
"use strict";

let csrfToken = "";

async function api(path, options = {}) {
  const headers = Object.assign({}, options.headers || {});
  if (options.method && options.method !== "GET") headers["X-CSRF-Token"] = csrfToken;
  const answer = await fetch(path, Object.assign({}, options, { headers, credentials: "same-origin" }));
  if (answer.status === 401) {
    window.location.assign("/console/login");
    throw new Error("logged out");
  }
  if (!answer.ok) throw new Error(path + ": HTTP " + answer.status);
  return answer.json();
}

function playTime(seconds) {
  const h = Math.floor(seconds / 3600);
  const m = Math.floor((seconds % 3600) / 60);
  return h > 0 ? h + " h " + m + " min" : m + " min";
}

function cell(row, text) {
  const td = document.createElement("td");
  td.textContent = String(text);
  row.appendChild(td);
}

async function showGames() {
  const games = await api("/console/api/games");
  const body = document.querySelector("#games tbody");
  body.replaceChildren();
  for (const game of games) {
    const row = document.createElement("tr");
    cell(row, game.id);
    cell(row, game.players);
    cell(row, game.newToday);
    cell(row, game.activeToday);
    cell(row, game.sessionsToday);
    cell(row, playTime(game.playSecondsToday));
    body.appendChild(row);
  }
}

async function start() {
  const session = await api("/console/api/session");
  csrfToken = session.csrfToken;
  document.getElementById("who").textContent = session.user + " (" + session.role + ")";
  document.getElementById("logout").addEventListener("click", async () => {
    await api("/console/logout", { method: "POST" });
    window.location.assign("/console/login");
  });
  await showGames();
}

start().catch((error) => {
  document.getElementById("message").textContent = error.message;
});
