// The browser half of console_browser.sh: argv is the base address, the user, the password,
// the server key's SPKI digest, the players and the players active today the page must show,
// and a folder for screenshots. Exits non-zero with a message on the first thing that is wrong.
import { createRequire } from "node:module";
import path from "node:path";

const require = createRequire(path.join(process.env.NODE_PATH, "x.js"));
const { chromium } = require("playwright-core");

const [base, user, password, spki, players, active, shots] = process.argv.slice(2);
const problems = [];

function check(condition, text) {
  if (!condition) throw new Error(text);
}

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--ignore-certificate-errors-spki-list=" + spki, "--no-sandbox"],
});
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });
  page.on("pageerror", (error) => problems.push(error.message));

  await page.goto(base + "/console/");
  check(new URL(page.url()).pathname === "/console/login", "without a session: " + page.url());

  await page.fill('input[name="user"]', user);
  await page.fill('input[name="password"]', "not the password");
  await page.click('button[type="submit"]');
  check((await page.textContent("#message")).includes("Wrong user or password"), "no refusal shown");
  problems.length = 0; // the refused login's 401 is reported on the console by the browser

  await page.fill('input[name="user"]', user);
  await page.fill('input[name="password"]', password);
  await Promise.all([page.waitForURL(base + "/console/"), page.click('button[type="submit"]')]);

  await page.waitForSelector("#games tbody tr");
  const cells = await page.$$eval("#games tbody tr:first-child td", (tds) => tds.map((td) => td.textContent));
  check(cells[0] === "7", "game: " + cells);
  check(cells[1] === players, "players shown " + cells[1] + ", counted " + players);
  check(cells[3] === active, "active today shown " + cells[3] + ", counted " + active);

  // One game granted: its overview opens by itself, a table of 30 days and a chart.
  await page.waitForSelector("#table tbody tr");
  check((await page.$$("#table tbody tr")).length === 30, "overview rows");
  await page.waitForSelector("#chart canvas", { timeout: 10000 });
  const csv = await page.getAttribute("#csv", "href");
  check(csv.includes("format=csv"), "csv link: " + csv);
  await page.screenshot({ path: path.join(shots, "overview-1280.png") });

  await page.click('#tabs button[data-figure="retention"]');
  await page.waitForFunction(() => document.querySelector("#table th")?.textContent === "installDay");

  // 390 px wide: the page itself never scrolls sideways; wide tables scroll in their box.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.click('#tabs button[data-figure="overview"]');
  await page.waitForFunction(() => document.querySelector("#table th")?.textContent === "day");
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  check(width <= 390, "the page is " + width + " px wide at 390");
  await page.screenshot({ path: path.join(shots, "overview-390.png"), fullPage: true });

  check(problems.length === 0, "the page reported: " + problems.join(" | "));

  await Promise.all([page.waitForURL(base + "/console/login"), page.click("#logout")]);
  await page.goto(base + "/console/");
  check(new URL(page.url()).pathname === "/console/login", "after the logout: " + page.url());
} finally {
  await browser.close();
}
