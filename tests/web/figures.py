#!/usr/bin/python3
"""Figures of the browser build: the page's transfer size (with and without gzip), start-up in
headless Chromium, how far the music heard trails the picture (at the start, after the page's
thread stalled for 5 s, at 45 s), frames per second and the 95th percentile of frame periods per
effect in Chromium on SwiftShader beside the native program on llvmpipe, measured in the same
run, and how long ?at=90 takes. A measuring tool, not a test.

Usage: figures.py SITE NATIVE_BUILD_DIR"""
import gzip
import json
import pathlib
import re
import subprocess
import sys
import time

from selenium.webdriver.common.by import By

import avsync
import browser

# Show-time windows inside each effect: the heart scene, the starfield, the closing.
EFFECTS = {"heart scene": (4.0, 14.0), "starfield": (48.0, 58.0), "closing": (100.0, 110.0)}
STALL_AT_S, STALL_S = 20.0, 5.0  # the page's thread held up, from this show time, this long


def transfer_sizes(site):
    groups = {"WebAssembly": ["show.wasm"], "JavaScript": ["show.js", "page.js"],
              "page": ["index.html", "show.css", "files.json"]}
    manifest = json.loads((site / "files.json").read_text())
    groups["data"] = [f["path"] for f in manifest["files"]]
    rows = {}
    for name, files in groups.items():
        raw = sum((site / f).stat().st_size for f in files)
        packed = sum(len(gzip.compress((site / f).read_bytes(), 9)) for f in files)
        rows[name] = (raw, packed)
    rows["total"] = tuple(sum(r[i] for r in rows.values()) for i in (0, 1))
    return rows


def shown_seconds(driver):
    return driver.execute_script("return window.show.shownFrame ? window.show.shownFrame.showMs : 0") / 1000.0


def wait_for_show_time(driver, seconds):
    while shown_seconds(driver) < seconds:
        time.sleep(0.05)


def frame_rates(frames):
    """Frames a second and the 95th percentile of frame periods (ms) in each effect's window, from
    the start times and show times of the frames drawn."""
    rates = {}
    for name, (begin, end) in EFFECTS.items():
        starts = sorted(at for at, show_ms in frames if begin * 1000 <= show_ms < end * 1000)
        if len(starts) < 3:
            rates[name] = None
            continue
        periods = sorted(b - a for a, b in zip(starts, starts[1:]))
        rates[name] = ((len(starts) - 1) / ((starts[-1] - starts[0]) / 1000.0),
                       periods[min(len(periods) - 1, int(0.95 * len(periods)))])
    return rates


def browser_figures(site, build):
    song, rate = avsync.offline_song(build)
    with browser.served(site) as address, browser.chromium() as driver:
        avsync.install_tap(driver)
        driver.get(address)
        browser.wait_for_state(driver, {"ready"}, 120)
        ready_ms = driver.execute_script("return performance.now()")
        driver.find_element(By.ID, "start").click()
        browser.wait_for_state(driver, {"playing"}, 120)
        clicked_ms, first_ms = driver.execute_script(
            "return [window.showTiming.clicked, window.showTiming.firstFrame]")
        late = {"at the start (1 s)": avsync.music_late_ms(driver, song, rate, 1.0)}
        wait_for_show_time(driver, STALL_AT_S)
        driver.execute_script("const end = performance.now() + arguments[0]; while (performance.now() < end) {}",
                              STALL_S * 1000)
        late[f"after the page stalled {STALL_S:.0f} s"] = avsync.music_late_ms(driver, song, rate,
                                                                                shown_seconds(driver) + 2.0)
        late["at 45 s"] = avsync.music_late_ms(driver, song, rate, 45.0)
        underruns = driver.execute_script("return window.show.showAudio.underruns")
        latency = driver.execute_script("return window.show.showAudio.latency")
        wait_for_show_time(driver, EFFECTS["closing"][1])
        frames = driver.execute_script("return outputTap.frames")
        start = time.monotonic()
        driver.get(address + "?at=90")
        browser.wait_for_state(driver, {"done", "failed"}, 300)
        at_90_s = time.monotonic() - start
        return {"ready_ms": ready_ms, "click_to_first_frame_ms": first_ms - clicked_ms,
                "load_to_first_frame_without_waiting_ms": ready_ms + (first_ms - clicked_ms),
                "rates": frame_rates(frames), "audio_latency_s": latency, "music_late_ms": late,
                "underruns": underruns, "at_90_s": at_90_s}


def native_fps(build):
    """Median render time per part of the show from the capture tool's timing, as frames a second."""
    # Five frames a second of the first minute: both effects, in a few hundred frames.
    output = subprocess.run([str(build / "ostrel-capture"), "--timing", "--fps", "5", "--until", "60"], cwd=build,
                            capture_output=True, text=True, check=True).stdout
    return output


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, build = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    print("Transfer size (bytes, raw / gzip -9):")
    for name, (raw, packed) in transfer_sizes(site).items():
        print(f"  {name:12s} {raw:10d} {packed:10d}")
    figures = browser_figures(site, build)
    print(f"Page load to ready (data downloaded, WebAssembly compiled, the show prepared): {figures['ready_ms']:.0f} ms")
    print(f"Click to first show frame: {figures['click_to_first_frame_ms']:.0f} ms")
    print(f"Page load to first show frame, clicking at once: {figures['load_to_first_frame_without_waiting_ms']:.0f} ms")
    print(f"Audio output latency (the context's own figures): {figures['audio_latency_s'] * 1000:.0f} ms"
          if figures["audio_latency_s"] else "Audio: no output")
    print("Music heard behind the picture (the output tapped, found in the offline render; negative: ahead):")
    for moment, late in figures["music_late_ms"].items():
        print(f"  {moment}: " + (f"{late:.1f} ms" if late is not None else "the heard music was not found"))
    print(f"Worklet underruns over the run: {figures['underruns']}")
    for name, rate in figures["rates"].items():
        print(f"Chromium, SwiftShader, {name}: " +
              (f"{rate[0]:.1f} frames a second, 95th percentile frame period {rate[1]:.0f} ms" if rate else "no frames"))
    print(f"Chromium, ?at=90 (60 frames a second, 800x600): {figures['at_90_s']:.1f} s from navigation to the frame")
    print("Native, llvmpipe (ostrel-capture --timing, frames drawn back to back):")
    print(native_fps(build))


if __name__ == "__main__":
    main()
