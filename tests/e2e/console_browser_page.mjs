// The browser half of console_browser.sh: argv[2] is a JSON file with the base address, the
// accounts, the server key's SPKI digest, the figures counted in the store, the screenshot
// folder and the script that plays the game. Exits non-zero with a message on the first thing
// that is wrong.
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

const require = createRequire(path.join(process.env.NODE_PATH, "x.js"));
const { chromium } = require("playwright-core");

const want = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
const base = want.base;
const problems = [];

function check(condition, text) {
  if (!condition) throw new Error(text);
}

function equal(shown, counted, what) {
  check(Number(shown) === Number(counted), what + ": the page shows " + shown + ", the store has " + counted);
}

// The figure's table as the page shows it: its column names and the cells' texts.
async function shownTable(page) {
  return page.evaluate(() => ({
    columns: [...document.querySelectorAll("#table thead th")].map((th) => th.textContent),
    rows: [...document.querySelectorAll("#table tbody tr")].map((tr) =>
      [...tr.querySelectorAll("td")].map((td) => td.textContent)),
  }));
}

function column(table, name) {
  const i = table.columns.indexOf(name);
  check(i >= 0, "no column " + name + " in " + table.columns);
  return table.rows.map((row) => row[i]);
}

function sum(values) {
  return values.reduce((total, value) => total + Number(value), 0);
}

// Opens a tab and waits for its answer to be shown (the first column names the figure).
async function openTab(page, figure, firstColumn) {
  if (!firstColumn) return page.click(`#tabs button[data-figure="${figure}"]`);
  const [answered] = await Promise.all([
    page.waitForResponse((r) => new URL(r.url()).pathname.endsWith("/" + figure)),
    page.click(`#tabs button[data-figure="${figure}"]`),
  ]);
  {
    check(answered.status() === 200, figure + " answered " + answered.status());
    await page.waitForFunction((name) => document.querySelector("#table th")?.textContent === name &&
      document.querySelector("#message").textContent === "", firstColumn);
  }
}

// A chart is drawn when its canvas has pixels that are not transparent.
async function chartDrawn(page) {
  await page.waitForSelector("#chart canvas", { timeout: 10000 });
  return page.$eval("#chart canvas", (canvas) => {
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let inked = 0;
    for (let i = 3; i < pixels.length; i += 4) if (pixels[i] !== 0) ++inked;
    return inked;
  });
}

// Both widths: a screenshot at each, and at 390 px the page never scrolls sideways (wide tables
// scroll in their box).
async function shoot(page, name) {
  await page.screenshot({ path: path.join(want.shots, "console_" + name + "-1280.png") });
  await page.setViewportSize({ width: 390, height: 844 });
  // The chart is drawn again for the new width a moment after it changes.
  await page.waitForFunction(() => document.documentElement.scrollWidth <= 390, null, { timeout: 5000 })
    .catch(() => {});
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  check(width <= 390, name + ": the page is " + width + " px wide at 390");
  await page.screenshot({ path: path.join(want.shots, "console_" + name + "-390.png"), fullPage: true });
  await page.setViewportSize({ width: 1280, height: 800 });
}

async function logIn(context, [user, password]) {
  const page = await context.newPage();
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });
  page.on("pageerror", (error) => problems.push(error.message));
  await page.goto(base + "/console/");
  check(new URL(page.url()).pathname === "/console/login", "without a session: " + page.url());
  await page.fill('input[name="user"]', user);
  await page.fill('input[name="password"]', password);
  await Promise.all([page.waitForURL(base + "/console/"), page.click('button[type="submit"]')]);
  return page;
}

// A request from the page itself, with or without the session's anti-forgery token.
async function fromPage(page, method, route, body, withToken = true) {
  return page.evaluate(async ([method, route, body, withToken]) => {
    const headers = { "Content-Type": "application/json" };
    if (withToken) {
      headers["X-CSRF-Token"] = (await (await fetch("/console/api/session")).json()).csrfToken;
    }
    const answer = await fetch(route, { method, headers, body: body === null ? undefined : JSON.stringify(body) });
    return answer.status;
  }, [method, route, body, withToken]);
}

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--ignore-certificate-errors-spki-list=" + want.spki, "--no-sandbox"],
});
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const login = await context.newPage();
  await login.goto(base + "/console/");
  await login.fill('input[name="user"]', want.editor[0]);
  await login.fill('input[name="password"]', "not the password");
  await login.click('button[type="submit"]');
  check((await login.textContent("#message")).includes("Wrong user or password"), "no refusal shown");
  await login.screenshot({ path: path.join(want.shots, "console_login-1280.png") });
  await login.close();

  const page = await logIn(context, want.editor);

  // Games: the granted game only, with the store's figures.
  await page.waitForSelector("#games tbody tr");
  const games = await page.$$eval("#games tbody tr", (rows) => rows.map((tr) =>
    [...tr.querySelectorAll("td")].map((td) => td.textContent)));
  check(games.length === 1 && games[0][0] === String(want.game), "games shown: " + JSON.stringify(games));
  equal(games[0][1], want.players, "players");
  equal(games[0][3], want.activeToday, "active today");

  // One game granted: its overview opens by itself.
  await page.waitForFunction(() => document.querySelector("#table th")?.textContent === "day");
  let table = await shownTable(page);
  check(table.rows.length === 30, "overview rows: " + table.rows.length);
  equal(sum(column(table, "newPlayers")), want.players, "overview: new players over 30 days");
  equal(sum(column(table, "sessions")), want.sessions, "overview: sessions over 30 days");
  equal(sum(column(table, "playSeconds")), want.playSeconds, "overview: play seconds over 30 days");
  check(await chartDrawn(page) > 0, "overview: the chart is blank");
  check((await page.getAttribute("#csv", "href")).includes("format=csv"), "overview: no CSV link");
  await shoot(page, "games-overview");

  // The split by client: each client's new players, sessions and play time over the 30 days.
  for (const [figure, client, counted] of [["versions", "version", want.byVersion],
    ["platforms", "platform", want.byPlatform]]) {
    await openTab(page, figure, "day");
    table = await shownTable(page);
    const clients = column(table, client);
    const names = { 1: "iOS", 2: "Android" };
    const expected = Object.keys(counted).map((key) => (figure === "platforms" ? names[key] ?? "platform " + key : key));
    check(JSON.stringify([...new Set(clients)].sort()) === JSON.stringify(expected.sort()),
      figure + ": the clients shown are " + [...new Set(clients)] + ", the store has " + expected);
    for (const [key, [installs, sessions, seconds]] of Object.entries(counted)) {
      const name = figure === "platforms" ? names[key] ?? "platform " + key : key;
      const rows = { columns: table.columns, rows: table.rows.filter((row) => row[1] === name) };
      equal(sum(column(rows, "newPlayers")), installs, figure + ": new players of " + name);
      equal(sum(column(rows, "sessions")), sessions, figure + ": sessions of " + name);
      equal(sum(column(rows, "playSeconds")), seconds, figure + ": play seconds of " + name);
    }
    check(await chartDrawn(page) > 0, figure + ": the chart is blank");
    await shoot(page, figure);
  }

  await openTab(page, "retention", "installDay");
  table = await shownTable(page);
  equal(sum(column(table, "players")), want.players, "retention: the cohorts' players");
  const cohort = table.rows.find((row) => row[0] === want.firstCohort);
  check(cohort, "retention: no cohort of " + want.firstCohort);
  equal(cohort[1], want.firstCohortSize, "retention: cohort of " + want.firstCohort);
  check(table.rows.at(-1)[table.columns.indexOf("day1")] === "", "retention: today's day 1 is not blank");
  check(await chartDrawn(page) > 0, "retention: the chart is blank");
  await shoot(page, "retention");

  await openTab(page, "funnel", "step");
  table = await shownTable(page);
  check(table.rows[0][0] === "GameStart", "funnel: the first step is " + table.rows[0][0]);
  equal(table.rows[0][1], want.gameStart, "funnel: players who started GameStart");
  check(await chartDrawn(page) > 0, "funnel: the chart is blank");
  await shoot(page, "funnel");
  // The last week only: the progress received within it.
  await page.fill('#range input[name="from"]', want.weekFrom);
  await Promise.all([
    page.waitForResponse((r) => new URL(r.url()).pathname.endsWith("/funnel") && r.url().includes(want.weekFrom)),
    page.click('#range button[type="submit"]'),
  ]);
  await page.waitForFunction((n) => document.querySelector("#table tbody tr td:nth-child(2)")?.textContent === String(n),
    want.weekStart, { timeout: 5000 }).catch(() => {});
  table = await shownTable(page);
  equal(table.rows[0][1], want.weekStart, "funnel of the last week: players who started GameStart");
  const l001 = table.rows.find((row) => row[0] === "L001");
  check(l001, "funnel of the last week: no L001");
  equal(l001[1], want.weekL001[0], "funnel of the last week: players who started L001");
  equal(l001[2], want.weekL001[1], "funnel of the last week: players who finished L001");
  await shoot(page, "funnel-week");
  await page.fill('#range input[name="from"]', "");

  await openTab(page, "devices", "deviceModel");
  table = await shownTable(page);
  const model = table.rows.find((row) => row[0] === want.model);
  check(model, "devices: no row for " + want.model);
  equal(model[table.columns.indexOf("reports")], want.modelReports, "devices: reports of " + want.model);
  equal(model[table.columns.indexOf("players")], want.modelPlayers, "devices: players of " + want.model);
  // The editor sets the model's quality level in the page: a settings version of its own.
  await page.fill('#quality-form input[name="model"]', want.model);
  await page.fill('#quality-form input[name="level"]', "2");
  await page.click('#quality-form button[type="submit"]');
  await page.waitForFunction(() => document.getElementById("message").textContent.startsWith("Quality level 2"));
  table = await shownTable(page);
  check(table.rows.find((row) => row[0] === want.model)[table.columns.indexOf("qualityLevelSet")] === "2",
    "devices: the level set is not shown");
  await shoot(page, "devices");

  await openTab(page, "acquisition", "mediaSource");
  table = await shownTable(page);
  check(table.rows[0][0] === "organic", "acquisition: organic is not first");
  equal(table.rows[0][2], want.organic, "acquisition: organic installs");
  equal(sum(column(table, "installs")), want.players, "acquisition: all installs");
  await shoot(page, "acquisition");

  await openTab(page, "advertising", "day");
  table = await shownTable(page);
  check(table.columns.includes("format"), "advertising: " + table.columns);
  equal(sum(column(table, "impressions")), want.impressions, "advertising: impressions");
  check(await chartDrawn(page) > 0, "advertising: the chart is blank");
  await shoot(page, "advertising");

  await openTab(page, "players", null);
  await page.fill('#player-form input[name="player"]', String(want.player));
  await page.click('#player-form button[type="submit"]');
  await page.waitForFunction(() => document.getElementById("player").textContent !== "");
  const report = JSON.parse(await page.textContent("#player"));
  check(report.player === want.player, "player: " + report.player);
  equal(report.session_seconds, want.playerSeconds, "player: session seconds");
  // The same player looked up by its device id.
  await page.fill('#player-form input[name="player"]', "");
  await page.fill('#player-form input[name="device"]', want.playerDevice);
  await page.evaluate(() => { document.getElementById("player").textContent = ""; });
  await page.click('#player-form button[type="submit"]');
  await page.waitForFunction(() => document.getElementById("player").textContent !== "");
  check(JSON.parse(await page.textContent("#player")).player === want.player, "player by device id");
  await shoot(page, "player");

  // Settings: the editor changes a remote setting; a real game's next handshake gets it.
  const settingsShown = page.waitForResponse((r) => new URL(r.url()).pathname.endsWith("/settings"));
  await page.click('#tabs button[data-figure="settings"]');
  await settingsShown;
  await page.waitForFunction((n) => document.querySelectorAll("#versions li").length === n, want.versions + 1);
  check((await page.textContent("#versions li:first-child")).includes(JSON.stringify({ [want.model]: 2 })),
    "history: the quality level is not the latest version");
  check(JSON.parse(await page.inputValue('textarea[name="remoteSettings"]')).lives === 3, "settings: lives");
  await page.fill('textarea[name="remoteSettings"]', "[1, 2]");
  await page.click("#save");
  await page.waitForFunction(() => document.getElementById("message").textContent.includes("object"));
  await page.fill('textarea[name="remoteSettings"]', '{"lives": 9, "title": "Console"}');
  const diff = await page.textContent("#diff");
  check(diff.includes("remote ~ lives: 3 -> 9") && diff.includes('remote + title: "Console"'), "difference: " + diff);
  await page.click("#save");
  await page.waitForFunction(() => document.getElementById("message").textContent === "Saved.");
  await page.waitForFunction((n) => document.querySelectorAll("#versions li").length === n, want.versions + 2);
  const latest = await page.textContent("#versions li:first-child");
  check(latest.includes("Version " + (want.versions + 2) + " by " + want.editor[0]), "history: " + latest);
  await shoot(page, "settings");

  const summary = JSON.parse(execFileSync("bash", [want.play], { encoding: "utf8" }).trim().split("\n").at(-1));
  check(summary.backend_status === "Initialized", "the game: " + JSON.stringify(summary));
  check(summary.remote_values?.lives === "9" && summary.remote_values?.title === "Console",
    "the game did not get the new settings: " + JSON.stringify(summary.remote_values));

  // One step back to the version before: a new version with the earlier settings.
  await page.click(`#versions button[data-version="${want.versions + 1}"]`);
  await page.waitForFunction((n) => document.querySelectorAll("#versions li").length === n, want.versions + 3);
  check(JSON.parse(await page.inputValue('textarea[name="remoteSettings"]')).lives === 3, "restore: lives");

  // Up to here the pages reported nothing; the refusals below the browser reports as errors.
  check(problems.length === 0, "the page reported: " + problems.join(" | "));

  // The anti-forgery token and the grants, asked by the page itself.
  const settingsRoute = "/console/api/games/" + want.game + "/settings";
  const change = { gameSettings: {}, remoteSettings: { lives: 1 } };
  equal(await fromPage(page, "PUT", settingsRoute, change, false), 403, "a change without the token");
  for (const route of ["", "/overview", "/settings", "/players/1"]) {
    equal(await fromPage(page, "GET", "/console/api/games/" + want.otherGame + route, null), 404,
      "game " + want.otherGame + route + ", not granted");
  }

  // A viewer reads the settings but is offered no edit, and its change is refused.
  const viewerContext = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const viewer = await logIn(viewerContext, want.viewer);
  await viewer.waitForSelector("#games tbody tr");
  await viewer.click('#tabs button[data-figure="settings"]');
  await viewer.waitForFunction(() => document.querySelectorAll("#versions li").length > 0);
  check(await viewer.isHidden("#save"), "the viewer is offered the save button");
  check(!(await viewer.isEditable('textarea[name="remoteSettings"]')), "the viewer may edit the settings");
  await viewer.screenshot({ path: path.join(want.shots, "console_settings-viewer-1280.png") });
  equal(await fromPage(viewer, "PUT", settingsRoute, change), 403, "the viewer's change");
  equal(await fromPage(viewer, "PUT", "/console/api/games/" + want.game + "/quality",
    { model: "*", level: 1 }), 403, "the viewer's quality level");

  const cookies = [...await context.cookies(), ...await viewerContext.cookies()]
    .filter((cookie) => cookie.name === "makiru_console").map((cookie) => cookie.value);
  check(cookies.length === 2, "session cookies: " + cookies.length);
  fs.writeFileSync(want.cookies, cookies.join("\n") + "\n");

  await Promise.all([page.waitForURL(base + "/console/login"), page.click("#logout")]);
  await page.goto(base + "/console/");
  check(new URL(page.url()).pathname === "/console/login", "after the logout: " + page.url());
} finally {
  await browser.close();
}
