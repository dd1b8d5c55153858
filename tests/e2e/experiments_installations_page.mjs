// The browser half of experiments_installations.sh: argv[2] is a JSON file with the base
// address, the editor's account, the server key's SPKI digest, the screenshot folder, the
// experiment and its groups with the players the script counted from the installations'
// summaries, and whether their split should raise the sample-ratio warning. Checks the
// experiments page, saves its screenshot, stops the experiment there and reads the stop in the
// settings history (a screenshot of that too). Exits non-zero with a message on the first
// thing that is wrong.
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

// The page's time texts ("2027-01-02 03:04:05 UTC") to the second.
function secondsOf(text) {
  return Math.floor(Date.parse(text.replace(" ", "T") + "Z") / 1000);
}

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--ignore-certificate-errors-spki-list=" + want.spki, "--no-sandbox"],
});
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1400 } });
  const page = await context.newPage();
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
  await page.fill('input[name="user"]', want.editor[0]);
  await page.fill('input[name="password"]', want.editor[1]);
  await Promise.all([page.waitForURL(want.base + "/console/"), page.click('button[type="submit"]')]);

  await page.waitForSelector("#tabs button[data-figure=experiments]");
  await page.waitForFunction(() => document.querySelector("#game-title").textContent !== "");
  await page.click("#tabs button[data-figure=experiments]");
  await page.waitForFunction((id) => document.querySelector("#experiment-title").textContent
    .startsWith("Experiment " + id + " "), want.experiment, { timeout: 10000 });
  const shown = await page.$$eval("#experiment-groups tbody tr", (rows) => rows.map((tr) =>
    [...tr.querySelectorAll("td")].map((td) => td.textContent)));
  check(shown.length === want.groups.length, "groups shown: " + JSON.stringify(shown));
  want.groups.forEach(([name, players], i) => {
    check(shown[i][0].startsWith(name), "group " + i + " is " + shown[i][0] + ", not " + name);
    check(Number(shown[i][1]) === players, name + ": the page shows " + shown[i][1] +
      " players, the installations counted " + players);
  });
  check(await page.isVisible("#ratio-warning") === want.warning,
    want.warning ? "no sample ratio warning at p < 0.001" : "a sample ratio warning at p >= 0.001");
  // Play time and the first level have intervals on the day the players came; retention has
  // none before day 1.
  await page.waitForFunction(() => document.querySelectorAll("#experiment-charts canvas").length >= 2);
  await page.screenshot({ path: path.join(want.shots, "experiments_installations.png"), fullPage: true });

  // The stop, by the editor, and the settings history that names it.
  const before = Math.floor(Date.now() / 1000);
  await page.click("#experiment-list button");
  await page.waitForFunction((id) => document.querySelector("#message").textContent ===
    "Experiment " + id + " stopped.", want.experiment);
  const after = Math.ceil(Date.now() / 1000);
  await page.click('#tabs button[data-figure="settings"]');
  await page.waitForFunction(() => document.querySelectorAll("#versions li").length >= 2);
  const versions = await page.$$eval("#versions li", (items) => items.map((li) => li.textContent));
  await page.screenshot({ path: path.join(want.shots, "experiments_installations_history.png"), fullPage: true });
  const stop = versions[0].match(/^Version \d+ by (\S+), (\S+ \S+) UTC: .*, no experiment/);
  check(stop && stop[1] === want.editor[0], "the newest version is not the editor's stop: " + versions[0]);
  const at = secondsOf(stop[2]);
  check(at >= before - 1 && at <= after, "the stop's time " + stop[2] + " is not when it was made");
  const running = versions[1].match(/^Version \d+ by command line, .*, experiment (\d+) \((.*)\) (Restore)?$/);
  check(running && Number(running[1]) === want.experiment &&
    want.groups.every(([name]) => running[2].includes(name + ":")),
    "the version before is not the command line's start: " + versions.join(" / "));
  check(problems.length === 0, "the page reported: " + problems.join("; "));
} finally {
  await browser.close();
}
