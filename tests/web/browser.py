"""The two browsers the page is tested in, behind one small interface (open, run a script, press a
key, click, resize the viewport, take a screenshot, read console errors), and a local server for
the built page; shared by the browser tests and the browser figures.

- Chromium, headless, WebGL2 on SwiftShader, driven by Selenium through Debian's chromedriver.
- Firefox ESR with a window (headless Firefox has no WebGL2), so under Xvfb, where Mesa's llvmpipe
  gives it WebGL2; driven over WebDriver BiDi by puppeteer-core (firefox_driver.js), which
  scripts/web-setup.sh installs from npm into build-web/npm: Debian has no geckodriver for
  Selenium, and npm's geckodriver package downloads its binary at install time.

The browsers are found on PATH, or named by OSTREL_CHROMIUM, OSTREL_CHROMEDRIVER, OSTREL_FIREFOX.
"""
import contextlib
import functools
import http.server
import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import threading
import time

BROWSERS = ("chromium", "firefox")
DEFAULT_VIEWPORT = (1024, 768)
HERE = pathlib.Path(__file__).resolve().parent
NODE_MODULES = HERE.parents[1] / "build-web" / "npm" / "node_modules"


@contextlib.contextmanager
def served(site, handler_class=None):
    """Serves the folder `site` on a free local port; yields the page's address."""
    handler = functools.partial(handler_class or QuietHandler, directory=str(site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, format, *args):
        pass


def find_program(setting, *names):
    value = os.environ.get(setting)
    if value:
        return value
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise FileNotFoundError(f"none of {names} on PATH; name it with {setting}")


def available(name):
    """Why the browser `name` cannot run here, or None when it can."""
    try:
        if name == "chromium":
            find_program("OSTREL_CHROMIUM", "chromium")
            find_program("OSTREL_CHROMEDRIVER", "chromedriver")
        else:
            find_program("OSTREL_FIREFOX", "firefox-esr", "firefox")
            if not (NODE_MODULES / "puppeteer-core").is_dir():
                return f"puppeteer-core is not installed in {NODE_MODULES} (scripts/web-setup.sh)"
            if not os.environ.get("DISPLAY"):
                return "Firefox needs an X display (run under xvfb-run)"
    except FileNotFoundError as error:
        return str(error)
    return None


def take_browsers(args):
    """The browsers named by `--browser NAME` options, taken out of the list `args`."""
    chosen = []
    while "--browser" in args:
        at = args.index("--browser")
        chosen.append(args[at + 1])
        del args[at:at + 2]
    return chosen


@contextlib.contextmanager
def browser(name, **options):
    """A fresh browser of that name with its own profile in a temporary folder."""
    with (chromium if name == "chromium" else firefox)(**options) as tab:
        yield tab


class ChromiumTab:
    name = "chromium"

    def __init__(self, driver):
        self.driver = driver

    def open(self, url):
        self.driver.get(url)

    def run(self, body):
        return self.driver.execute_script(body)

    def press(self, key):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        named = {"Escape": Keys.ESCAPE, "Enter": Keys.ENTER, "Space": Keys.SPACE}
        ActionChains(self.driver).send_keys(named.get(key, key)).perform()

    def click(self, element_id):
        from selenium.webdriver.common.by import By
        self.driver.find_element(By.ID, element_id).click()

    def double_click(self, element_id):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.by import By
        ActionChains(self.driver).double_click(self.driver.find_element(By.ID, element_id)).perform()

    def resize(self, width, height, scale=1):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})

    def screenshot(self, path):
        self.driver.save_screenshot(str(path))

    def errors(self):
        return [entry["message"] for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]

    def throttle(self, kilobits_per_second, latency_ms=40):
        """Every download at this rate (Chromium's network emulation)."""
        self.driver.execute_cdp_cmd("Network.enable", {})
        rate = kilobits_per_second * 1000 / 8
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": latency_ms, "downloadThroughput": rate, "uploadThroughput": rate})


@contextlib.contextmanager
def chromium(flags=(), viewport=DEFAULT_VIEWPORT):
    """Headless Chromium with WebGL2 on SwiftShader."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    profile = tempfile.mkdtemp(prefix="ostrel-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = find_program("OSTREL_CHROMIUM", "chromium")
    sandbox = ["--no-sandbox"] if os.geteuid() == 0 else []
    for flag in ("--headless=new", "--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 *sandbox, "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", f"--window-size={viewport[0]},{viewport[1]}",
                 # The show starts on a click; sound may start with it.
                 "--autoplay-policy=user-gesture-required", f"--user-data-dir={profile}", *flags):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(find_program("OSTREL_CHROMEDRIVER", "chromedriver")), options=options)
    try:
        tab = ChromiumTab(driver)
        tab.resize(*viewport)
        yield tab
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


class FirefoxTab:
    name = "firefox"

    def __init__(self, process):
        self.process = process

    def call(self, op, *args):
        self.process.stdin.write(json.dumps({"op": op, "args": list(args)}) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f"the Firefox driver stopped (exit code {self.process.poll()})")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(f"Firefox: {op}: {answer['error']}")
        return answer["value"]

    def open(self, url):
        self.call("open", url)

    def run(self, body):
        return self.call("run", body)

    def press(self, key):
        self.call("press", {"Space": " "}.get(key, key))

    def click(self, element_id):
        self.call("click", element_id)

    def double_click(self, element_id):
        self.call("doubleClick", element_id)

    def resize(self, width, height, scale=1):
        self.call("resize", width, height, scale)

    def screenshot(self, path):
        self.call("screenshot", str(path))

    def errors(self):
        return self.call("errors")


@contextlib.contextmanager
def firefox(prefs=None, viewport=DEFAULT_VIEWPORT):
    """Firefox ESR in a window on the X display, WebGL2 on llvmpipe; `prefs` are preferences for its
    fresh profile."""
    profile = tempfile.mkdtemp(prefix="ostrel-firefox-")
    environment = {**os.environ, "NODE_PATH": str(NODE_MODULES), "MOZ_CRASHREPORTER_DISABLE": "1"}
    process = subprocess.Popen(
        ["node", str(HERE / "firefox_driver.js"), find_program("OSTREL_FIREFOX", "firefox-esr", "firefox"),
         profile, str(viewport[0]), str(viewport[1]), json.dumps(prefs or {})],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=environment)
    try:
        tab = FirefoxTab(process)
        tab.call("errors")  # answers once Firefox is up
        yield tab
    finally:
        if process.poll() is None:
            with contextlib.suppress(BrokenPipeError):
                process.stdin.write(json.dumps({"op": "quit", "args": []}) + "\n")
                process.stdin.close()
            try:
                process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        process.stdout.close()
        shutil.rmtree(profile, ignore_errors=True)


def page_state(tab):
    return tab.run("return document.body.dataset.state")


def wait_for_state(tab, states, timeout):
    """Waits until the page is in one of `states`; returns it, or raises with the state it is in."""
    deadline = time.monotonic() + timeout
    while True:
        state = page_state(tab)
        if state in states:
            return state
        if time.monotonic() > deadline:
            message = tab.run("return document.getElementById('message').textContent")
            raise AssertionError(f"{tab.name}: page state {state!r} after {timeout} s, wanted {states}; "
                                 f"message: {message!r}")
        time.sleep(0.1)


def displayed(tab, element_id):
    """Whether the element takes up room on the page and is not hidden."""
    return tab.run(f"""const e = document.getElementById({json.dumps(element_id)});
        if (!e) return false;
        const box = e.getBoundingClientRect(), style = getComputedStyle(e);
        return box.width > 0 && box.height > 0 && style.visibility !== "hidden" && style.display !== "none";""")


def text(tab, element_id):
    return tab.run(f"return document.getElementById({json.dumps(element_id)}).textContent")
