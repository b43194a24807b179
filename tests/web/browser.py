"""Headless Chromium on SwiftShader (WebGL2 in software) driven by Selenium, and a local server for
the built page; shared by the browser tests and the browser figures."""
import contextlib
import functools
import http.server
import os
import shutil
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


@contextlib.contextmanager
def served(site):
    """Serves the folder `site` on a free local port; yields the page's address."""
    handler = functools.partial(QuietHandler, directory=str(site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


@contextlib.contextmanager
def chromium(extra_flags=()):
    """A fresh headless Chromium (its own profile in a temporary folder) with WebGL2 on SwiftShader."""
    profile = tempfile.mkdtemp(prefix="ostrel-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    # No GPU of the machine's: WebGL2 runs on SwiftShader, the same with or without one. The
    # sandbox cannot start as root.
    sandbox = ("--no-sandbox",) if os.geteuid() == 0 else ()
    for flag in ("--headless=new", "--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 *sandbox, "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1024,768",
                 f"--user-data-dir={profile}", *extra_flags):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    try:
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def page_state(driver):
    return driver.execute_script("return document.body.dataset.state")


def wait_for_state(driver, states, timeout):
    """Waits until the page is in one of `states`; returns it, or raises with the state it is in."""
    deadline = time.monotonic() + timeout
    while True:
        state = page_state(driver)
        if state in states:
            return state
        if time.monotonic() > deadline:
            message = driver.execute_script("return document.getElementById('message').textContent")
            raise AssertionError(f"page state {state!r} after {timeout} s, wanted {states}; message: {message!r}")
        time.sleep(0.1)


def console_errors(driver):
    return [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
