#!/usr/bin/python3
"""The show's page in real browsers: headless Chromium (WebGL2 on SwiftShader) and Firefox ESR under
Xvfb (WebGL2 on llvmpipe); see browser.py.

Usage: browser_test.py SITE GOLDEN_COMPARE GOLDEN_FRAMES [--browser chromium|firefox]... [unittest options]
SITE is the built page (scripts/web.sh --build-only makes build-web/site), GOLDEN_COMPARE the
native comparison tool (build/tests/golden/golden_compare), GOLDEN_FRAMES tests/golden/frames.
Without --browser, every browser that can run here (Firefox needs an X display). Frames, changed
copies of the site and screenshots are written to fresh temporary folders only."""
import base64
import contextlib
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import avsync
import browser

SITE = COMPARE = GOLDEN = None
SCREENSHOTS = os.environ.get("OSTREL_WEB_SCREENSHOTS")  # a folder to keep the tests' screenshots in


def golden_frames():
    """The golden frames' size, rate and (show second, picture) pairs, from the list the golden
    test captures by (tests/golden/goldenframes.txt)."""
    listed = pathlib.Path(__file__).resolve().parents[1] / "golden" / "goldenframes.txt"
    value, frames = {}, []
    for line in listed.read_text().splitlines():
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "frame":
            frames.append((float(words[1]), words[2]))
        else:
            value[words[0]] = int(words[1])
    return value["width"], value["height"], value["fps"], frames


@contextlib.contextmanager
def changed_site(change):
    """A copy of the site (links to its files) in a temporary folder, with `change(folder)` applied."""
    with tempfile.TemporaryDirectory(prefix="ostrel-site-") as folder:
        root = pathlib.Path(folder)
        for path in SITE.rglob("*"):
            target = root / path.relative_to(SITE)
            if path.is_dir():
                target.mkdir(parents=True, exist_ok=True)
            else:
                target.parent.mkdir(parents=True, exist_ok=True)
                target.symlink_to(path.resolve())
        change(root)
        yield root


def remove(path):
    return lambda root: (root / path).unlink()


def cut_short(path):
    def change(root):
        whole = (root / path).read_bytes()
        (root / path).unlink()
        (root / path).write_bytes(whole[: len(whole) // 3])
    return change


def scramble(path):
    """The same size, but not what it should be."""
    def change(root):
        size = (root / path).stat().st_size
        (root / path).unlink()
        (root / path).write_bytes(bytes((i * 7919) & 0xFF for i in range(size)))
    return change


def unchanged(root):
    pass


class WasmAsOctetStream(browser.QuietHandler):
    extensions_map = {**browser.QuietHandler.extensions_map, ".wasm": "application/octet-stream"}


def holding_back(gate, *names):
    """A server that sends the files `names` only once `gate` is set."""
    class Handler(browser.QuietHandler):
        def do_GET(self):
            if self.path.lstrip("/") in names:
                gate.wait(120)
            super().do_GET()
    return Handler


def music_path():
    """The show's module, by the name the program opens it (contentnames.h)."""
    header = (pathlib.Path(__file__).resolve().parents[2] / "show" / "contentnames.h").read_text()
    folder = re.search(r'DataFolder = "([^"]*)"', header).group(1)
    return folder + re.search(r'MusicFile = "([^"]*)"', header).group(1)


class PageTests:
    """The tests, run once per browser (the subclasses below name it)."""
    browser_name = None

    @classmethod
    def setUpClass(cls):
        cls.server = browser.served(SITE)
        cls.address = cls.server.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def open_browser(self, **options):
        return browser.browser(self.browser_name, **options)

    def keep_screenshot(self, tab, name):
        if SCREENSHOTS:
            pathlib.Path(SCREENSHOTS).mkdir(parents=True, exist_ok=True)
            tab.screenshot(pathlib.Path(SCREENSHOTS) / f"{self.browser_name}-{name}.png")

    def wait_until_playing(self, tab, seconds=3):
        browser.wait_for_state(tab, {"playing"}, 120)
        frames = tab.run("return window.show.frameCount")
        time.sleep(seconds)
        self.assertGreater(tab.run("return window.show.frameCount"), frames, "the show is not drawing")

    def assert_sound_or_saying_why(self, tab):
        """Music mixed and heard, or (a browser that holds the audio context back) the page says so
        and offers to turn the sound on."""
        audio = tab.run("const a = window.show.audio;"
                        "return a && {state: a.context.state, blocks: a.blocks, peak: a.peak};")
        self.assertIsNotNone(audio, "no audio graph")
        if audio["state"] == "running":
            self.assertGreater(audio["blocks"], 10, "the music is not being mixed")
            self.assertGreater(audio["peak"], 0.01, "the music is silent")
        else:
            self.assertEqual(audio["state"], "suspended")
            self.assertTrue(browser.displayed(tab, "sound-on"), "no offer to turn the sound on")
            self.assertIn("sound", browser.text(tab, "note"))

    def test_the_loading_picture_shows_until_the_program_arrives_and_then_invites_the_start(self):
        gate = threading.Event()
        with browser.served(SITE, holding_back(gate, "show.wasm")) as address, self.open_browser() as tab:
            try:
                tab.open(address)
                deadline = time.monotonic() + 30
                while not tab.run("const p = document.getElementById('loading'); return p.complete && p.naturalWidth > 0"):
                    self.assertLess(time.monotonic(), deadline, "the loading picture did not arrive")
                    time.sleep(0.1)
                time.sleep(1)  # the data files arrive meanwhile; the program does not
                self.assertEqual(browser.page_state(tab), "loading")
                self.assertTrue(browser.displayed(tab, "loading"))
                self.keep_screenshot(tab, "loading")
                share = tab.run("return Number(document.getElementById('progress').getAttribute('aria-valuenow'))")
                self.assertGreater(share, 0, "the data files do not count")
                self.assertLess(share, 80, "the program does not count")
            finally:
                gate.set()
            browser.wait_for_state(tab, {"ready"}, 120)
            self.keep_screenshot(tab, "ready")
            for shown in ("title-art", "start"):
                self.assertTrue(browser.displayed(tab, shown), shown)
            for hidden in ("loading", "progress"):
                self.assertFalse(browser.displayed(tab, hidden), hidden)
            self.assertNotIn("loading", browser.text(tab, "start").lower())
            # The invitation sits below the title art (the title and the line under it, down to 70 % of
            # the picture's height), never over it.
            art_bottom, start_top = tab.run(
                "const art = document.getElementById('title-art').getBoundingClientRect();"
                "const height = Math.min(art.height, art.width * 3 / 4);"
                "return [art.top + (art.height - height) / 2 + 0.7 * height,"
                "        document.getElementById('start').getBoundingClientRect().top];")
            self.assertGreater(start_top, art_bottom)
            self.assertEqual(tab.errors(), [])

    def test_keys_before_the_start_then_the_click_and_escape(self):
        with self.open_browser() as tab:
            tab.open(self.address)
            browser.wait_for_state(tab, {"ready"}, 120)
            tab.press("Escape")
            time.sleep(1.5)
            self.assertEqual(browser.page_state(tab), "ready", "Escape before the start ended the show")
            tab.press("Enter")
            self.wait_until_playing(tab)
            self.assert_sound_or_saying_why(tab)
            tab.press("Escape")
            browser.wait_for_state(tab, {"ended"}, 30)
            self.assertTrue(browser.displayed(tab, "replay"))
            self.wait_for(tab, "return window.show.audio.context.state", "closed")
            self.assertEqual(tab.errors(), [])

    def test_a_click_or_a_tap_on_the_picture_starts_the_show(self):
        with self.open_browser() as tab:
            tab.open(self.address)
            browser.wait_for_state(tab, {"ready"}, 120)
            tab.click("title-art")
            self.wait_until_playing(tab, seconds=1)

    def test_a_phone_plays_and_the_picture_follows_every_screen_size(self):
        with self.open_browser(viewport=(390, 844)) as tab:
            tab.resize(390, 844, 3)
            tab.open(self.address)
            browser.wait_for_state(tab, {"ready"}, 120)
            self.keep_screenshot(tab, "phone-ready")
            tab.click("start")
            self.wait_until_playing(tab)
            self.keep_screenshot(tab, "phone-upright")
            # (viewport in CSS pixels, device pixel ratio, the back buffer): the shown size in device
            # pixels, down to what a software rasteriser fills at 30 frames a second (1024 x 768).
            screens = [((390, 844), 3, (1024, 768)),   # a phone upright: 1170 x 878 shown
                       ((844, 390), 3, (1024, 768)),   # across: 1560 x 1170
                       ((320, 480), 1, (320, 240)),    # the smallest phone
                       ((768, 1024), 2, (1024, 768)),  # a tablet upright
                       ((799, 600), 1, (799, 599)),    # a pixel short of the old least size
                       ((3840, 2160), 1, (1024, 768))]
            for (width, height), scale, back_buffer in screens:
                with self.subTest(viewport=f"{width}x{height}@{scale}"):
                    tab.resize(width, height, scale)
                    time.sleep(1.5)
                    self.assertEqual(browser.page_state(tab), "playing")
                    canvas = tab.run("const c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
                                     "return {width: c.width, height: c.height, left: r.left, top: r.top,"
                                     "        shownWidth: r.width, shownHeight: r.height};")
                    # The picture fills the screen's width or height at 4:3, centred.
                    self.assertAlmostEqual(canvas["shownWidth"] / canvas["shownHeight"], 4 / 3, delta=0.02)
                    self.assertAlmostEqual(min(canvas["shownWidth"], canvas["shownHeight"] * 4 / 3), min(width, height * 4 / 3),
                                           delta=2)
                    self.assertAlmostEqual(canvas["left"] * 2 + canvas["shownWidth"], width, delta=2)
                    self.assertAlmostEqual(canvas["top"] * 2 + canvas["shownHeight"], height, delta=2)
                    self.assertEqual((canvas["width"], canvas["height"]), back_buffer)
                    if (width, height) == (844, 390):
                        self.keep_screenshot(tab, "phone-across")
            self.assertEqual(tab.errors(), [])
            # A fixed size stays whatever the screen.
            tab.open(f"{self.address}?size=400x300")
            browser.wait_for_state(tab, {"ready"}, 120)
            tab.press("Enter")
            self.wait_until_playing(tab, seconds=1)
            self.assertEqual(tab.run("const c = document.getElementById('canvas'); return [c.width, c.height]"), [400, 300])

    def tapped_chromium(self):
        """Chromium with the output tap, and the song as the page should play it."""
        if self.browser_name != "chromium":
            self.skipTest("the output tap goes in through Chromium's DevTools protocol")
        # The native build beside the comparison tool (build/tests/golden/golden_compare).
        song = avsync.offline_song(pathlib.Path(COMPARE).resolve().parents[2], music_path())
        return song, self.open_browser()

    def test_music_heard_keeps_to_the_picture_through_a_stalled_page(self):
        (song, rate), opened = self.tapped_chromium()
        with opened as tab:
            avsync.install_tap(tab)
            tab.open(self.address)
            browser.wait_for_state(tab, {"ready"}, 120)
            tab.click("start")
            browser.wait_for_state(tab, {"playing"}, 120)
            at_start = avsync.music_late_ms(tab.run, song, rate, 2.0)
            # Half a second without the page's thread: a long frame, a busy tab.
            tab.run("const end = performance.now() + 500; while (performance.now() < end) {}")
            shown_s = tab.run("return window.show.shownFrame.showMs") / 1000
            after_stall = avsync.music_late_ms(tab.run, song, rate, shown_s + 1.0)
            self.assertEqual(tab.run("return window.show.audio.underruns"), 0, "the music broke up while the page stalled")
            for moment, late in (("at the start", at_start), ("after the stall", after_stall)):
                with self.subTest(moment=moment):
                    self.assertIsNotNone(late, "the music heard is not the song's")
                    self.assertLess(abs(late), 30, f"the music is {late:.0f} ms behind the picture")

    def test_an_output_that_starts_late_joins_the_picture_where_it_stands(self):
        # As Firefox's output does (a second or two after the click), or a browser that keeps
        # sound off for a while: the show runs on meanwhile, and the music joins it in step.
        (song, rate), opened = self.tapped_chromium()
        with opened as tab:
            avsync.install_tap(tab)
            tab.open(self.address)
            browser.wait_for_state(tab, {"ready"}, 120)
            tab.run("""
                const audio = window.show.audioOutput, open = audio.open.bind(audio);
                audio.open = (rate, frames) => {
                  const opened = open(rate, frames), context = audio.context, resume = context.resume.bind(context);
                  context.suspend();
                  context.resume = () => new Promise((done) => setTimeout(() => done(resume()), 2000));
                  return opened;
                };""")
            tab.click("start")
            browser.wait_for_state(tab, {"playing"}, 120)
            late = avsync.music_late_ms(tab.run, song, rate, 4.0)
            self.assertGreater(tab.run("return window.show.audio.skippedFrames"), 0)
            self.assertIsNotNone(late, "the music heard is not the song's")
            self.assertLess(abs(late), 30, f"the music is {late:.0f} ms behind the picture")

    def test_frames_match_the_golden_frames(self):
        with tempfile.TemporaryDirectory(prefix="ostrel-web-frames-") as folder, self.open_browser() as tab:
            width, height, fps, frames = golden_frames()
            self.assertTrue(frames, "no golden frames listed")
            for seconds, picture in frames:
                with self.subTest(time=seconds):
                    tab.open(f"{self.address}?at={seconds}&fps={fps}&size={width}x{height}")
                    browser.wait_for_state(tab, {"done", "failed"}, 300)
                    png = tab.run("return window.showFrame && window.showFrame.png")
                    self.assertIsNotNone(png, browser.page_state(tab))
                    frame = pathlib.Path(folder) / picture
                    frame.write_bytes(base64.b64decode(png.split(",", 1)[1]))
                    result = subprocess.run([COMPARE, frame, GOLDEN / picture, "--browser"],
                                            capture_output=True, text=True)
                    self.assertEqual(result.returncode, 0, f"{picture}: {result.stdout}{result.stderr}")

    def test_what_goes_wrong_on_the_server_is_said_on_the_page(self):
        music = music_path()
        # (what is changed, how the server labels WebAssembly, the state the page reaches, words of
        # the message or note, whether the show then plays)
        cases = [
            ("the module missing", remove(music), None, "ready", [music, "missing", "silent"], True),
            ("the module cut short", cut_short(music), None, "ready", [music, "short", "silent"], True),
            ("the module broken", scramble(music), None, "ready", ["no music"], True),
            ("a picture cut short", cut_short("data/sky.jpg"), None, "failed", ["data/sky.jpg", "short"], False),
            ("a scene missing", remove("data/tourta.3ds"), None, "failed", ["data/tourta.3ds", "missing"], False),
            ("the program cut short", cut_short("show.wasm"), None, "failed", ["show.wasm"], False),
            ("WebAssembly served as octet-stream", unchanged, WasmAsOctetStream, "ready", [], False),
        ]
        with self.open_browser() as tab:
            for name, change, handler, state, words, plays in cases:
                with self.subTest(name), changed_site(change) as site, browser.served(site, handler) as address:
                    tab.open(address)
                    self.assertEqual(browser.wait_for_state(tab, {"ready", "failed"}, 120), state)
                    if plays:
                        tab.press("Enter")
                        self.wait_until_playing(tab, seconds=1)
                    said = browser.text(tab, "message" if state == "failed" else "note")
                    for word in words:
                        self.assertIn(word.lower(), said.lower())
                    if state == "failed":
                        self.assertTrue(browser.displayed(tab, "message"))
                        self.keep_screenshot(tab, f"failed-{name.replace(' ', '-')}")

    def test_opened_as_a_file_the_page_says_it_needs_a_server(self):
        with self.open_browser() as tab:
            tab.open((SITE / "index.html").resolve().as_uri())
            browser.wait_for_state(tab, {"failed"}, 30)
            self.assertIn("web server", browser.text(tab, "message"))

    def test_a_wrong_at_value_is_reported(self):
        with self.open_browser() as tab:
            for query, wrong in (("at=abc", "--at"), ("at=3&fps=0", "--fps"), ("at=3&size=400", "--size")):
                with self.subTest(query=query):
                    tab.open(f"{self.address}?{query}")
                    browser.wait_for_state(tab, {"done", "failed"}, 60)
                    self.assertEqual(browser.page_state(tab), "failed")
                    self.assertIn(wrong, browser.text(tab, "message"))

    def test_without_webgl2_the_page_says_so(self):
        options = {"chromium": {"flags": ["--disable-webgl2"]},
                   "firefox": {"prefs": {"webgl.enable-webgl2": False}}}[self.browser_name]
        with self.open_browser(**options) as tab:
            tab.open(self.address)
            browser.wait_for_state(tab, {"no-webgl2"}, 30)
            self.assertIn("WebGL2", browser.text(tab, "message"))

    def test_mute_and_full_screen_from_keys_and_buttons(self):
        with self.open_browser() as tab:
            tab.open(self.address)
            browser.wait_for_state(tab, {"ready"}, 120)
            tab.press("Space")
            browser.wait_for_state(tab, {"playing"}, 120)
            gain = "const a = window.show.audio; return a && a.muteGain ? a.muteGain.gain.value : 1"
            tab.press("m")
            self.wait_for(tab, gain, 0)
            self.assertEqual(browser.text(tab, "mute"), "Unmute")
            tab.click("mute")
            self.wait_for(tab, gain, 1)
            full = "return !!document.fullscreenElement"
            for name, toggle in (("F", lambda: tab.press("f")), ("double-click", lambda: tab.double_click("canvas"))):
                with self.subTest(full_screen=name):
                    toggle()
                    if not self.wait_for(tab, full, True, fails=False):
                        # Firefox under Xvfb, with no window manager, refuses every request.
                        refused = tab.run("return document.documentElement.requestFullscreen()"
                                          "  .then(() => document.exitFullscreen().then(() => false), () => true)")
                        if refused:
                            self.skipTest(f"{self.browser_name} refuses full screen here")
                        self.fail(f"{name} did not go full screen")
                    toggle()
                    self.wait_for(tab, full, False)
            self.assertEqual(browser.page_state(tab), "playing")

    def wait_for(self, tab, script, value, timeout=10, fails=True):
        """Waits until the script gives `value`; false (or with `fails`, a failure) if it never does."""
        deadline = time.monotonic() + timeout
        while tab.run(script) != value:
            if time.monotonic() > deadline:
                if fails:
                    self.fail(f"{script!r} never gave {value!r}")
                return False
            time.sleep(0.1)
        return True


def test_classes(names):
    classes = {}
    for name in names:
        why_not = browser.available(name)
        if why_not:
            print(f"{name}: not run here: {why_not}", file=sys.stderr)
            continue
        classes[name.capitalize()] = type(name.capitalize(), (PageTests, unittest.TestCase), {"browser_name": name})
    return classes


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    SITE, COMPARE, GOLDEN = pathlib.Path(sys.argv[1]).resolve(), sys.argv[2], pathlib.Path(sys.argv[3])
    rest = sys.argv[4:]
    chosen = browser.take_browsers(rest)
    found = test_classes(chosen or browser.BROWSERS)
    if not found:
        sys.exit("no browser to test in")
    globals().update(found)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
