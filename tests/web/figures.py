#!/usr/bin/python3
"""Figures of the browser build: the page's transfer size (with and without gzip), start-up in
headless Chromium, and frames per part of the show in Chromium on SwiftShader beside the native
program on llvmpipe, in the same table (app/partreport.h) and measured in the same run. A
measuring tool, not a test.

Usage: figures.py SITE NATIVE_BUILD_DIR"""
import gzip
import json
import pathlib
import subprocess
import sys
import time

from selenium.webdriver.common.by import By

import browser

# Seconds of the show that are played and timed, both effects among them; the native figures
# time the same.
PLAYED_SECONDS = 60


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
        time.sleep(PLAYED_SECONDS)
        parts = driver.execute_script("window.show._TellPartTable(); return window.show.partTable")
        latency = driver.execute_script("return window.show.audio && window.show.audio.latency")
        return {"ready_ms": ready_ms, "click_to_first_frame_ms": first_ms - clicked_ms,
                "load_to_first_frame_without_waiting_ms": ready_ms + (first_ms - clicked_ms),
                "parts": parts, "audio_latency_s": latency}


def native_fps(build):
    """Render time per part of the show from the capture tool's timing."""
    # Five frames a show second: both effects, in a few hundred frames.
    command = [str(build / "ostrel-capture"), "--timing", "--fps", "5", "--until", str(PLAYED_SECONDS)]
    output = subprocess.run(command, cwd=build, capture_output=True, text=True, check=True).stdout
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
    print("Chromium, SwiftShader (real time, animation frames from start to start):")
    print(figures["parts"])
    print("Native, llvmpipe (ostrel-capture --timing, frames drawn back to back):")
    print(native_fps(build))


if __name__ == "__main__":
    main()
