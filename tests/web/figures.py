#!/usr/bin/python3
"""Figures of the browser build: the page's transfer size (with and without gzip), start-up in
headless Chromium, and frames per second per effect in Chromium on SwiftShader beside the native
program on llvmpipe, measured in the same run. A measuring tool, not a test.

Usage: figures.py SITE NATIVE_BUILD_DIR"""
import gzip
import json
import pathlib
import re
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
        start = time.monotonic()
        fps = {}
        for name, (begin, end) in EFFECTS.items():
            time.sleep(max(0.0, begin - (time.monotonic() - start)))
            frames0, t0 = driver.execute_script("return [window.show.frameCount, performance.now()]")
            time.sleep(end - begin)
            frames1, t1 = driver.execute_script("return [window.show.frameCount, performance.now()]")
            fps[name] = (frames1 - frames0) / ((t1 - t0) / 1000.0)
        latency = driver.execute_script("return window.show.audio && window.show.audio.latency")
        return {"ready_ms": ready_ms, "click_to_first_frame_ms": first_ms - clicked_ms,
                "load_to_first_frame_without_waiting_ms": ready_ms + (first_ms - clicked_ms),
                "fps": fps, "audio_latency_s": latency}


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
    for name, value in figures["fps"].items():
        print(f"Chromium, SwiftShader, {name}: {value:.1f} frames a second (real time, animation frames)")
    print("Native, llvmpipe (ostrel-capture --timing, frames drawn back to back):")
    print(native_fps(build))


if __name__ == "__main__":
    main()
