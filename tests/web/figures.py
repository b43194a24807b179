#!/usr/bin/python3
"""Figures of the browser build: the page's transfer size (with and without gzip), start-up in
headless Chromium, and frames per second with the median, 95th percentile and longest frame period
per effect in Chromium on SwiftShader beside the native program on llvmpipe, measured in the same
run. A measuring tool, not a test.

Usage: figures.py SITE NATIVE_BUILD_DIR"""
import gzip
import json
import pathlib
import re
import statistics
import subprocess
import sys
import time

from selenium.webdriver.common.by import By

import browser

# Show-time windows inside each effect: the heart scene, then the starfield.
EFFECTS = {"heart scene": (4.0, 14.0), "starfield": (48.0, 58.0)}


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


def browser_figures(site):
    with browser.served(site) as address, browser.chromium() as driver:
        driver.get(address)
        browser.wait_for_state(driver, {"ready"}, 120)
        ready_ms = driver.execute_script("return performance.now()")
        driver.find_element(By.ID, "start").click()
        browser.wait_for_state(driver, {"playing"}, 120)
        clicked_ms, first_ms = driver.execute_script(
            "return [window.showTiming.clicked, window.showTiming.firstFrame]")
        # The moments the show's frames are done, as the page sees them.
        driver.execute_script("""
            const show = window.show, pageHook = show.onFrame;
            window.frameMoments = [];
            show.onFrame = () => { window.frameMoments.push(performance.now()); if (pageHook) pageHook(); };""")
        start = time.monotonic()
        rates = {}
        for name, (begin, end) in EFFECTS.items():
            time.sleep(max(0.0, begin - (time.monotonic() - start)))
            driver.execute_script("window.frameMoments = []")
            time.sleep(end - begin)
            rates[name] = frame_rate(driver.execute_script("return window.frameMoments"))
        latency = driver.execute_script("return window.show.audio && window.show.audio.latency")
        return {"ready_ms": ready_ms, "click_to_first_frame_ms": first_ms - clicked_ms,
                "load_to_first_frame_without_waiting_ms": ready_ms + (first_ms - clicked_ms),
                "rates": rates, "audio_latency_s": latency}


def frame_rate(moments):
    """Frames a second and the median, 95th percentile and longest frame period (ms) of frame moments."""
    periods = sorted(b - a for a, b in zip(moments, moments[1:]))
    return {"fps": len(periods) / ((moments[-1] - moments[0]) / 1000.0), "median": statistics.median(periods),
            "p95": periods[round(0.95 * (len(periods) - 1))], "longest": periods[-1]}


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
    figures = browser_figures(site)
    print(f"Page load to ready (data downloaded, WebAssembly compiled, the show prepared): {figures['ready_ms']:.0f} ms")
    print(f"Click to first show frame: {figures['click_to_first_frame_ms']:.0f} ms")
    print(f"Page load to first show frame, clicking at once: {figures['load_to_first_frame_without_waiting_ms']:.0f} ms")
    print(f"Audio output latency: {figures['audio_latency_s'] * 1000:.0f} ms" if figures["audio_latency_s"] else
          "Audio: no output")
    for name, rate in figures["rates"].items():
        print(f"Chromium, SwiftShader, {name}: {rate['fps']:.1f} frames a second (real time, animation frames); "
              f"frame period median {rate['median']:.1f} ms, 95th percentile {rate['p95']:.1f} ms, "
              f"longest {rate['longest']:.1f} ms")
    print("Native, llvmpipe (ostrel-capture --timing, frames drawn back to back):")
    print(native_fps(build))


if __name__ == "__main__":
    main()
