// Firefox driven over WebDriver BiDi by puppeteer-core, for the browser tests in Python
// (browser.py): one command a line on standard input as JSON ({"op": ..., "args": [...]}), one
// answer a line on standard output ({"value": ...} or {"error": "..."}).
// Usage: node firefox_driver.js FIREFOX PROFILE_DIR WIDTH HEIGHT PREFS_JSON
// puppeteer-core is found through NODE_PATH (scripts/web-setup.sh installs it into build-web/npm).
"use strict";
const readline = require("readline");
const puppeteer = require("puppeteer-core");

const [firefox, profile, width, height, prefs] = process.argv.slice(2);

async function launch() {
  const browser = await puppeteer.launch({
    browser: "firefox",
    protocol: "webDriverBiDi",
    executablePath: firefox,
    userDataDir: profile,
    // Headless Firefox has no WebGL2; under Xvfb Mesa's llvmpipe gives it one.
    headless: false,
    defaultViewport: null,
    extraPrefsFirefox: {
      // The tests are the only user: no first-run pages, updates or reports.
      "browser.shell.checkDefaultBrowser": false,
      "datareporting.policy.dataSubmissionEnabled": false,
      "app.update.enabled": false,
      // A page may go full screen from a key press the driver sends.
      "full-screen-api.allow-trusted-requests-only": false,
      ...JSON.parse(prefs || "{}"),
    },
  });
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setViewport({ width: Number(width), height: Number(height) });
  const errors = [];
  page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  page.on("pageerror", (error) => errors.push(String(error.message || error)));
  return { browser, page, errors };
}

const commands = {
  async open({ page, errors }, url) {
    errors.length = 0;
    await page.goto(url, { waitUntil: "domcontentloaded" });
  },
  // The body of a function, as Selenium's execute_script takes it.
  run({ page }, body) { return page.evaluate(`(() => { ${body} })()`); },
  press({ page }, key) { return page.keyboard.press(key); },
  click({ page }, id) { return page.click(`#${id}`); },
  doubleClick({ page }, id) { return page.click(`#${id}`, { count: 2 }); },
  resize({ page }, w, h, scale) { return page.setViewport({ width: w, height: h, deviceScaleFactor: scale }); },
  async screenshot({ page }, path) { await page.screenshot({ path }); },
  errors({ errors }) { return errors.slice(); },
};

async function main() {
  const session = await launch();
  const lines = readline.createInterface({ input: process.stdin });
  for await (const line of lines) {
    const { op, args } = JSON.parse(line);
    if (op === "quit") break;
    let answer;
    try {
      const value = await commands[op](session, ...args);
      answer = { value: value === undefined ? null : value };
    } catch (error) {
      answer = { error: String(error && error.message ? error.message : error) };
    }
    process.stdout.write(`${JSON.stringify(answer)}\n`);
  }
  await session.browser.close();
}

main().catch((error) => {
  process.stderr.write(`firefox_driver: ${error.stack || error}\n`);
  process.exit(1);
});
