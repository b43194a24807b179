#!/usr/bin/python3
"""Figures of the browser build, in every browser that runs here (Firefox needs an X display: run
under xvfb-run): the page's transfer size (with and without gzip); the time to the loading picture
and to "ready" on a 1.6 Mbit/s line; click to first frame and frames per part of the show at a
phone's size, in the table the native figures use (app/partreport.h); frames a second of the
opening by back-buffer size (where a software rasteriser falls below 30); in Chromium, how far the
music heard trails the picture (at the start, after the page's thread stalled for 5 s, at 45 s)
and how long ?at=90 takes; and the native program's render times, measured in the same run. A
measuring tool, not a test.

Usage: figures.py SITE NATIVE_BUILD_DIR [--browser chromium|firefox]..."""
import gzip
import json
import pathlib
import subprocess
import sys
import threading
import time

import avsync
import browser
from browser_test import music_path

# Seconds of the show that are played and timed, both effects among them; the native figures
# time the same.
PLAYED_SECONDS = 60
# Seconds of the opening played at each back-buffer size.
OPENING_SECONDS = 12
PHONE = (390, 844, 3)  # CSS pixels upright, device pixel ratio
LINE_KBIT = 1600
BACK_BUFFERS = ((640, 480), (800, 600), (1024, 768), (1280, 960))
STALL_AT_S, STALL_S = 20.0, 5.0  # the page's thread held up from this show time, this long


def transfer_sizes(site):
    manifest = json.loads((site / "files.json").read_text())
    groups = {"WebAssembly": ["show.wasm"], "JavaScript": ["show.js", "page.js"],
              "page": ["index.html", "show.css", "files.json", "title.jpg", "icon.png"],
              "data": [f["path"] for f in manifest["files"]]}
    rows = {}
    for name, files in groups.items():
        raw = sum((site / f).stat().st_size for f in files)
        packed = sum(len(gzip.compress((site / f).read_bytes(), 9)) for f in files)
        rows[name] = (raw, packed)
    rows["total"] = tuple(sum(r[i] for r in rows.values()) for i in (0, 1))
    return rows


def throttled_handler(kilobits_per_second):
    """A server whose every response shares one line of this rate (for a browser the driver cannot
    throttle): bytes leave in 4 KiB pieces, each when the line has room for it."""
    rate = kilobits_per_second * 1000 / 8
    lock = threading.Lock()
    line = {"free_at": time.monotonic()}

    class Handler(browser.QuietHandler):
        def copyfile(self, source, destination):
            while True:
                piece = source.read(4096)
                if not piece:
                    return
                with lock:
                    start = max(line["free_at"], time.monotonic())
                    line["free_at"] = start + len(piece) / rate
                time.sleep(max(0.0, start + len(piece) / rate - time.monotonic()))
                destination.write(piece)
    return Handler


def load_times(name, site):
    """Milliseconds from navigation to the loading picture on screen and to "ready"."""
    handler = None if name == "chromium" else throttled_handler(LINE_KBIT)
    with browser.served(site, handler) as address, browser.browser(name) as tab:
        if name == "chromium":
            tab.throttle(LINE_KBIT)
        tab.open(address)
        browser.wait_for_state(tab, {"ready"}, 300)
        return tab.run("return [window.showTiming.loadingPicture, window.showTiming.ready]")


def played(name, site, viewport, seconds, query=""):
    """Plays the show from a key press at the given viewport for `seconds`; the page's table of
    frame periods per part of the show, the back buffer's size and click to first frame."""
    width, height, scale = viewport
    with browser.served(site) as address, browser.browser(name, viewport=(width, height)) as tab:
        tab.resize(width, height, scale)
        tab.open(address + query)
        browser.wait_for_state(tab, {"ready"}, 120)
        tab.press("Enter")
        browser.wait_for_state(tab, {"playing"}, 120)
        clicked_ms, first_ms = tab.run("return [window.showTiming.clicked, window.showTiming.firstFrame]")
        time.sleep(seconds)
        parts = tab.run("window.show._TellPartTable(); return window.show.partTable")
        canvas = tab.run("const c = document.getElementById('canvas'); return [c.width, c.height]")
        return parts, canvas, first_ms - clicked_ms


def shown_seconds(tab):
    return tab.run("return window.show.shownFrame ? window.show.shownFrame.showMs : 0") / 1000.0


def music_behind_picture(site, build):
    """Chromium: milliseconds the music heard trails the picture at moments of the show (the output
    tapped, the heard music found in the song rendered offline), and the worklet's underruns."""
    song, rate = avsync.offline_song(build, music_path())
    with browser.served(site) as address, browser.browser("chromium") as tab:
        avsync.install_tap(tab)
        tab.open(address)
        browser.wait_for_state(tab, {"ready"}, 120)
        tab.press("Enter")
        browser.wait_for_state(tab, {"playing"}, 120)
        late = {"at the start (1 s)": avsync.music_late_ms(tab.run, song, rate, 1.0)}
        while shown_seconds(tab) < STALL_AT_S:
            time.sleep(0.05)
        tab.run(f"const end = performance.now() + {STALL_S * 1000}; while (performance.now() < end) {{}}")
        late[f"after the page stalled {STALL_S:.0f} s"] = avsync.music_late_ms(tab.run, song, rate,
                                                                                shown_seconds(tab) + 2.0)
        late["at 45 s"] = avsync.music_late_ms(tab.run, song, rate, 45.0)
        return late, tab.run("return window.show.audio.underruns")


def at_90_seconds(site):
    """Chromium: seconds from navigating to ?at=90 (60 frames a show second) to the frame."""
    with browser.served(site) as address, browser.browser("chromium") as tab:
        start = time.monotonic()
        tab.open(address + "?at=90")
        browser.wait_for_state(tab, {"done", "failed"}, 300)
        return time.monotonic() - start


def native_timing(build):
    """The capture tool's render times per part of the show, five frames a show second."""
    command = [str(build / "ostrel-capture"), "--timing", "--fps", "5", "--until", str(PLAYED_SECONDS)]
    return subprocess.run(command, cwd=build, capture_output=True, text=True, check=True).stdout


def main():
    args = sys.argv[1:]
    chosen = browser.take_browsers(args)
    if len(args) != 2:
        sys.exit(__doc__)
    site, build = pathlib.Path(args[0]).resolve(), pathlib.Path(args[1]).resolve()
    names = [n for n in (chosen or browser.BROWSERS) if not browser.available(n)]
    print("Transfer size (bytes, raw / gzip -9):")
    for group, (raw, packed) in transfer_sizes(site).items():
        print(f"  {group:12s} {raw:10d} {packed:10d}")
    for name in names:
        how = "Chromium's network emulation" if name == "chromium" else "a server sending at that rate"
        picture, ready = load_times(name, site)
        print(f"{name}, {LINE_KBIT / 1000:.1f} Mbit/s line ({how}): loading picture at {picture:.0f} ms, "
              f"ready at {ready:.0f} ms")
    for name in names:
        parts, canvas, first_frame_ms = played(name, site, PHONE, PLAYED_SECONDS)
        print(f"{name}, phone {PHONE[0]}x{PHONE[1]} at {PHONE[2]}x (back buffer {canvas[0]}x{canvas[1]}): click to "
              f"first frame {first_frame_ms:.0f} ms; real time, animation frames from start to start:")
        print(parts)
    for name in names:
        for width, height in BACK_BUFFERS:
            parts, _, _ = played(name, site, (1600, 1200, 1), OPENING_SECONDS, f"?size={width}x{height}")
            opening = next((line for line in parts.splitlines() if line.startswith("heart scene")), "(none)")
            print(f"{name}, back buffer {width}x{height}: {opening}")
    if "chromium" in names:
        late, underruns = music_behind_picture(site, build)
        print("chromium, music heard behind the picture (negative: ahead):")
        for moment, ms in late.items():
            print(f"  {moment}: " + (f"{ms:.1f} ms" if ms is not None else "the heard music was not found"))
        print(f"  the worklet ran dry for {underruns} quanta of 128 frames (the stall outlasts the second mixed ahead)")
        print(f"chromium, ?at=90: {at_90_seconds(site):.1f} s from navigation to the frame")
    print("Native, llvmpipe (ostrel-capture --timing, frames drawn back to back):")
    print(native_timing(build))


if __name__ == "__main__":
    main()
