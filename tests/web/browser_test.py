#!/usr/bin/python3
"""The show's page in a real browser (headless Chromium, WebGL2 on SwiftShader).

Usage: browser_test.py SITE GOLDEN_COMPARE GOLDEN_FRAMES
SITE is the built page (scripts/web.sh --build-only makes build-web/site), GOLDEN_COMPARE the
native comparison tool (build/tests/golden/golden_compare), GOLDEN_FRAMES tests/golden/frames.
Frames are written to a fresh temporary folder only."""
import base64
import pathlib
import re
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import browser

SITE = COMPARE = GOLDEN = None


def golden_capture():
    """The golden frames' size and rate, as the golden test captures them (goldenframes.h)."""
    header = (pathlib.Path(__file__).resolve().parents[1] / "golden" / "goldenframes.h").read_text()
    value = {name: int(number) for name, number in re.findall(r"constexpr int (\w+) = (\d+);", header)}
    return value["GoldenFrameWidth"], value["GoldenFrameHeight"], value["GoldenFramesPerSecond"]


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = browser.served(SITE)
        cls.address = cls.server.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def test_loads_without_console_errors_and_waits_for_a_click(self):
        with browser.chromium() as driver:
            driver.get(self.address)
            browser.wait_for_state(driver, {"ready"}, 60)
            self.assertTrue(driver.find_element(By.ID, "start").is_displayed())
            self.assertTrue(driver.find_element(By.ID, "loading").is_displayed())
            self.assertEqual(browser.console_errors(driver), [])

    def test_click_starts_show_and_music_and_escape_ends_it(self):
        with browser.chromium() as driver:
            driver.get(self.address)
            browser.wait_for_state(driver, {"ready"}, 60)
            driver.find_element(By.ID, "start").click()
            browser.wait_for_state(driver, {"playing"}, 120)
            time.sleep(3)
            audio = driver.execute_script(
                "const a = window.show.audio;"
                "return a && {state: a.context.state, blocks: a.blocks, peak: a.peak, latency: a.latency};")
            self.assertIsNotNone(audio, "no audio graph")
            self.assertEqual(audio["state"], "running")
            self.assertGreater(audio["blocks"], 10, "the music is not being mixed")
            self.assertGreater(audio["peak"], 0.01, "the music is silent")
            frames = driver.execute_script("return window.show.frameCount")
            self.assertGreater(frames, 1)
            ActionChains(driver).send_keys(Keys.ESCAPE).perform()
            browser.wait_for_state(driver, {"ended"}, 30)
            self.assertTrue(driver.find_element(By.ID, "replay").is_displayed())
            self.assertEqual(driver.execute_script("return window.show.audio.context.state"), "closed")
            self.assertEqual(browser.console_errors(driver), [])

    def test_frames_match_the_golden_frames(self):
        with tempfile.TemporaryDirectory(prefix="ostrel-web-frames-") as folder, browser.chromium() as driver:
            width, height, fps = golden_capture()
            # The times the golden frames were made at, from their names: show-<seconds>.png.
            times = sorted(frame.stem[len("show-"):] for frame in GOLDEN.glob("show-*.png"))
            self.assertTrue(times, f"no golden frames in {GOLDEN}")
            for time_text in times:
                with self.subTest(time=time_text):
                    driver.get(f"{self.address}?at={float(time_text)}&fps={fps}&size={width}x{height}")
                    browser.wait_for_state(driver, {"done", "failed"}, 300)
                    png = driver.execute_script("return window.showFrame && window.showFrame.png")
                    self.assertIsNotNone(png, browser.page_state(driver))
                    frame = pathlib.Path(folder) / f"show-{time_text}.png"
                    frame.write_bytes(base64.b64decode(png.split(",", 1)[1]))
                    result = subprocess.run([COMPARE, frame, GOLDEN / frame.name, "--browser"],
                                            capture_output=True, text=True)
                    self.assertEqual(result.returncode, 0, f"{frame.name}: {result.stdout}{result.stderr}")

    def test_a_wrong_at_value_is_reported(self):
        with browser.chromium() as driver:
            for query, wrong in (("at=abc", "--at"), ("at=3&fps=0", "--fps"), ("at=3&size=400", "--size")):
                with self.subTest(query=query):
                    driver.get(f"{self.address}?{query}")
                    browser.wait_for_state(driver, {"done", "failed"}, 60)
                    self.assertEqual(browser.page_state(driver), "failed")
                    self.assertIn(wrong, driver.find_element(By.ID, "message").text)

    def test_without_webgl2_the_page_says_so(self):
        with browser.chromium(["--disable-webgl2"]) as driver:
            driver.get(self.address)
            browser.wait_for_state(driver, {"no-webgl2"}, 30)
            self.assertIn("WebGL2", driver.find_element(By.ID, "message").text)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    SITE, COMPARE, GOLDEN = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)
