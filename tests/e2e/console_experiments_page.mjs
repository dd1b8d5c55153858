// The browser half of console_experiments.sh: argv[2] is a JSON file with the base address, the
// accounts, the server key's SPKI digest, the screenshot folder and the groups with the players
// counted in the store. Exits non-zero with a message on the first thing that is wrong.
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";

const require = createRequire(path.join(process.env.NODE_PATH, "x.js"));
const { chromium } = require("playwright-core");

const want = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
const problems = [];

function check(condition, text) {
  if (!condition) throw new Error(text);
}

async function logIn(context, [user, password]) {
  const page = await context.newPage();
  // A failed load is counted from the page's responses, with its address; Chromium's own console
  // line for it names none (and comes for the icon it asks for by itself too).
  page.on("console", (message) => {
    if (message.type() === "error" && !message.text().startsWith("Failed to load resource")) {
      problems.push(message.text());
    }
  });
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("response", (answer) => {
    if (answer.status() >= 400) problems.push(answer.url() + ": " + answer.status());
  });
  await page.goto(want.base + "/console/");
  await page.fill('input[name="user"]', user);
  await page.fill('input[name="password"]', password);
  await Promise.all([page.waitForURL(want.base + "/console/"), page.click('button[type="submit"]')]);
  return page;
}

// Opens the experiments tab and waits for the report of the experiment `id`.
async function openExperiments(page, id) {
  await page.waitForSelector("#tabs button[data-figure=experiments]");
  await page.waitForFunction(() => document.querySelector("#game-title").textContent !== "");
  await page.click("#tabs button[data-figure=experiments]");
  await page.waitForFunction((id) => document.querySelector("#experiment-title").textContent
    .startsWith("Experiment " + id + " "), id, { timeout: 10000 });
}

function groupsShown(page) {
  return page.$$eval("#experiment-groups tbody tr", (rows) => rows.map((tr) =>
    [...tr.querySelectorAll("td")].map((td) => td.textContent)));
}

// The canvases of the interval charts that have ink on them.
function chartsDrawn(page) {
  return page.$$eval("#experiment-charts canvas", (canvases) => canvases.filter((canvas) => {
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 3; i < pixels.length; i += 4) if (pixels[i] !== 0) return true;
    return false;
  }).length);
}

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--ignore-certificate-errors-spki-list=" + want.spki, "--no-sandbox"],
});
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1400 } });
  if (want.skewed) {
    // The store's split was made to disagree with the weights: the stopped experiment's report,
    // chosen in the list, warns.
    const viewer = await logIn(context, want.viewer);
    await openExperiments(viewer, 4);
    await viewer.click('#experiment-list tbody tr[data-experiment="3"]');
    await viewer.waitForFunction(() => document.querySelector("#experiment-title").textContent
      .startsWith("Experiment 3 "));
    const shown = await groupsShown(viewer);
    want.groups.forEach(([name, players], i) => check(Number(shown[i][1]) === players,
      name + ": the page shows " + shown[i][1] + " players, the store has " + players));
    check(await viewer.isVisible("#ratio-warning"), "no sample ratio warning on a skewed split");
  } else {
    await everyCheck(context);
  }
  check(problems.length === 0, "the page reported: " + problems.join("; "));
} finally {
  await browser.close();
}

// The even split: what a viewer and an editor see and do.
async function everyCheck(context) {
  const viewer = await logIn(context, want.viewer);
  await openExperiments(viewer, 3);
  const shown = await groupsShown(viewer);
  check(shown.length === 2, "groups shown: " + JSON.stringify(shown));
  want.groups.forEach(([name, players], i) => {
    check(shown[i][0].startsWith(name), "group " + i + " is " + shown[i][0] + ", not " + name);
    check(Number(shown[i][1]) === players, name + ": the page shows " + shown[i][1] +
      " players, the store has " + players);
  });
  check(await viewer.$$eval("#experiment-list button", (b) => b.length) === 0, "a viewer is offered a stop");
  check(await viewer.isHidden("#experiment-form"), "a viewer is offered the start form");
  const rows = await viewer.$$eval("#experiment-comparisons tbody tr", (trs) => trs.map((tr) =>
    [...tr.querySelectorAll("td")].map((td) => td.textContent)));
  const play = rows.find((row) => row[0].startsWith("Play time"));
  check(play && / to /.test(play[5]), "no play time interval: " + JSON.stringify(rows));
  check(await viewer.isHidden("#ratio-warning"), "a sample ratio warning on an even split");
  await viewer.waitForFunction(() => document.querySelectorAll("#experiment-charts canvas").length >= 3);
  check(await chartsDrawn(viewer) >= 3, "the interval charts are not drawn");
  await viewer.screenshot({ path: path.join(want.shots, "console_experiments.png"), fullPage: true });
  await viewer.close();

  const editor = await logIn(await context.browser().newContext({ viewport: { width: 1280, height: 1400 } }), want.editor);
  await openExperiments(editor, 3);
  check(await editor.isHidden("#experiment-form"), "the start form while an experiment runs");
  await editor.click("#experiment-list button");
  await editor.waitForFunction(() => document.querySelector("#message").textContent === "Experiment 3 stopped.");
  check(await editor.isVisible("#experiment-form"), "no start form once stopped");
  await editor.fill('#experiment-form input[name="id"]', "4");
  await editor.fill('#experiment-form input[name="groups"]', "control:1,faster:1");
  await editor.fill('#experiment-form textarea[name="settings"]', '{"faster": {"speed": 2}}');
  await editor.check('#experiment-form input[name="newPlayersOnly"]');
  await editor.click('#experiment-form button[type="submit"]');
  await editor.waitForFunction(() => document.querySelector("#message").textContent === "Experiment 4 started.");
  check(await editor.isHidden("#experiment-form"), "the start form while experiment 4 runs");
  await editor.close();
}
