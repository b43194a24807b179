#!/usr/bin/python3
"""Where a frame's time goes in headless Chromium on SwiftShader: records Chromium's own trace
while the show plays one effect and prints, per show frame, the milliseconds of each thread's work
that a frame waits for. A measuring tool, not a test.

Usage: frametrace.py SITE [heart|starfield] [--keep TRACE.json]"""
import collections
import json
import os
import pathlib
import sys
import tempfile
import time

import browser

# Show-time windows inside each effect.
EFFECTS = {"heart scene": (4.0, 14.0), "starfield": (48.0, 58.0)}

CATEGORIES = "toplevel,gpu,gpu.angle,viz,blink,v8,devtools.timeline"
WAIT_FOR_RASTERISER = "ContextVk::finishImpl"
WAIT_FOR_GPU_PROCESS = "CommandBufferProxyImpl::WaitForGetOffset"
# What each row adds up: (label, thread, events whose time counts, events inside them that do
# not). Rows on different threads overlap in time. Without a GPU (--disable-gpu) the display
# compositor is software: the page's thread reads the canvas back after each frame and waits for
# the rasteriser there; with one, the GPU process waits when it composites.
ROWS = [
    ("page: the show's frame (WebAssembly, WebGL calls)", "CrRendererMain", {"FunctionCall"}, {WAIT_FOR_GPU_PROCESS}),
    ("page: waiting for the GPU process (the canvas read back)", "CrRendererMain", {WAIT_FOR_GPU_PROCESS}, set()),
    ("GPU process: decoding the page's GL commands", "CrGpuMain", {"CommandBufferStub::OnAsyncFlush"},
     {WAIT_FOR_RASTERISER}),
    ("GPU process: waiting for the rasteriser (SwiftShader)", "CrGpuMain", {WAIT_FOR_RASTERISER}, set()),
    ("GPU process: compositing, apart from that wait", "CrGpuMain", {"SkiaOutputSurfaceImplOnGpu::SwapBuffers"},
     {WAIT_FOR_RASTERISER}),
    ("display compositor: drawing the page", "VizCompositorThread", {"DirectRenderer::DrawFrame"}, set()),
]
# Chromium's trace times are the monotonic clock's, in microseconds, as Python's time.monotonic.


def record(site, effect, trace_path):
    """Plays the show until the end of `effect`'s window; returns the window (monotonic seconds) and
    the number of show frames in it."""
    begin, end = EFFECTS[effect]
    # The trace runs from Chromium's start: long enough for loading and the whole window.
    flags = [f"--trace-startup={CATEGORIES}", f"--trace-startup-file={trace_path}", "--trace-startup-format=json",
             f"--trace-startup-duration={int(end) + 20}"]
    with browser.served(site) as address, browser.chromium(flags=flags) as tab:
        tab.open(address)
        browser.wait_for_state(tab, {"ready"}, 120)
        tab.click("start")
        browser.wait_for_state(tab, {"playing"}, 120)
        started = time.monotonic()
        time.sleep(begin)
        frames0, window_start = tab.run("return window.show.frameCount"), time.monotonic()
        time.sleep(end - begin)
        frames1, window_end = tab.run("return window.show.frameCount"), time.monotonic()
        while not os.path.exists(trace_path) and time.monotonic() - started < end + 80:
            time.sleep(1)
        time.sleep(3)  # the file is written in one go once the trace ends
    return window_start, window_end, frames1 - frames0


def thread_names(events):
    return {(e["pid"], e["tid"]): e["args"]["name"] for e in events
            if e.get("ph") == "M" and e.get("name") == "thread_name"}


def merged(intervals):
    out = []
    for a, b in sorted(intervals):
        if out and a <= out[-1][1]:
            out[-1][1] = max(out[-1][1], b)
        else:
            out.append([a, b])
    return out


def busy_ms(events, names, thread, counted, excluded, start_us, end_us):
    """Time of `counted` events on `thread` inside the window, less the parts of `excluded` events
    that fall inside them, each moment counted once."""
    spans = {True: [], False: []}
    for e in events:
        if e.get("ph") == "X" and names.get((e["pid"], e["tid"])) == thread and e["name"] in counted | excluded:
            a, b = max(e["ts"], start_us), min(e["ts"] + e.get("dur", 0), end_us)
            if b > a:
                spans[e["name"] in counted].append((a, b))
    counted_spans = merged(spans[True])
    inside = sum(max(0, min(b, d) - max(a, c)) for a, b in merged(spans[False]) for c, d in counted_spans)
    return (sum(b - a for a, b in counted_spans) - inside) / 1000.0


def main():
    args = sys.argv[1:]
    keep = None
    if "--keep" in args:
        at = args.index("--keep")
        keep = args[at + 1]
        del args[at:at + 2]
    effect = {"heart": "heart scene", "starfield": "starfield"}.get(args[1] if len(args) == 2 else "heart")
    if not 1 <= len(args) <= 2 or effect is None:
        sys.exit(__doc__)
    site = pathlib.Path(args[0])
    with tempfile.TemporaryDirectory(prefix="ostrel-trace-") as folder:
        trace_path = keep or str(pathlib.Path(folder) / "trace.json")
        start, end, frames = record(site, effect, trace_path)
        data = json.load(open(trace_path))
    events = data["traceEvents"] if isinstance(data, dict) else data
    names = thread_names(events)
    seconds = end - start
    print(f"{effect}: {frames} show frames in {seconds:.1f} s ({frames / seconds:.1f} a second, "
          f"{1000 * seconds / frames:.1f} ms each)")
    for label, thread, counted, excluded in ROWS:
        ms = busy_ms(events, names, thread, counted, excluded, start * 1e6, end * 1e6)
        print(f"  {ms / frames:6.1f} ms a frame  {label}")


if __name__ == "__main__":
    main()
