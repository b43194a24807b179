"""How far the music that reaches the audio output trails the picture, measured from outside the
page's own audio code: outputtap.js records what reaches the context's destination; the song
position of a stretch of it is found by correlation with the module rendered offline by the
music's own renderer (ostrel-musicstats --wav), and compared with the show time of the frame that
was being drawn when the browser's output timestamp says that stretch was heard."""
import json
import pathlib
import subprocess
import tempfile
import time
import wave

import numpy

TAP_SCRIPT = (pathlib.Path(__file__).parent / "outputtap.js").read_text()

WINDOW_S = 0.25  # the stretch of heard music that is looked for in the song
SEARCH_S = 2.0  # how far from the picture's time it is looked for
MATCH = 0.9  # least normalised correlation of a stretch that was found


def offline_song(build, module):
    """The module (a path in the native build `build`) as the show's renderer plays it, left and
    right averaged, and the sample rate."""
    with tempfile.TemporaryDirectory(prefix="ostrel-song-") as folder:
        out = pathlib.Path(folder) / "song.wav"
        subprocess.run([str(build / "tools" / "musicgen" / "ostrel-musicstats"), "--wav", str(out),
                        str(build / module)], check=True, capture_output=True)
        with wave.open(str(out)) as song:
            rate, frames = song.getframerate(), song.readframes(song.getnframes())
    samples = numpy.frombuffer(frames, dtype="<i2").astype(numpy.float64).reshape(-1, 2)
    return samples.mean(axis=1) / 32768.0, rate


def install_tap(tab):
    """Chromium: the tap runs in every page the tab opens from now on, before the page's scripts."""
    tab.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TAP_SCRIPT})


def locate(stretch, song, first, last):
    """The song frame in [first, last] at which `stretch` starts, and how well it matches (0-1)."""
    first, last = max(0, first), min(len(song) - len(stretch), last)
    part = song[first:last + len(stretch)]
    size = 1 << int(numpy.ceil(numpy.log2(len(part) + len(stretch))))
    products = numpy.fft.irfft(numpy.fft.rfft(part, size) * numpy.conj(numpy.fft.rfft(stretch, size)), size)
    products = products[:len(part) - len(stretch) + 1]
    energy = numpy.sqrt(numpy.maximum(numpy.convolve(part ** 2, numpy.ones(len(stretch)), "valid"), 1e-18))
    match = products / (energy * max(numpy.linalg.norm(stretch), 1e-9))
    best = int(numpy.argmax(match))
    return first + best, float(match[best])


def wait_for(run, body, timeout, *arguments):
    """Runs the script `body` (its values in `arguments`) until it gives something other than null."""
    script = f"const arguments_ = {json.dumps(arguments)};\n" + body.replace("arguments", "arguments_")
    deadline = time.monotonic() + timeout
    while True:
        value = run(script)
        if value is not None:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for: {body}")
        time.sleep(0.05)


def music_late_ms(run, song, rate, show_seconds, timeout=60):
    """Milliseconds by which the music heard trails the first frame at or after `show_seconds`
    (negative: the music is ahead), or None when the heard stretch is not found in the song
    (silence, no sound). `run` runs a script in the page and gives its value."""
    at, show_ms = wait_for(run, "return outputTap.frames.find(f => f[1] >= arguments[0]) || null", timeout,
                           show_seconds * 1000)
    # The context time the output played when the frame began, from the output's own timestamps.
    stamp = wait_for(run, """
        const at = arguments[0], stamps = outputTap.stamps;
        if (!stamps.length || stamps[stamps.length - 1][0] < at) return null;
        return stamps.reduce((best, s) => Math.abs(s[0] - at) < Math.abs(best[0] - at) ? s : best);""",
                     timeout, at)
    heard_frame = round((stamp[1] + (at - stamp[0]) / 1000.0) * rate)
    length = round(WINDOW_S * rate)
    first = heard_frame - length // 2
    stretch = wait_for(run, """
        const [from, count] = arguments, out = new Array(count).fill(null);
        for (const chunk of outputTap.chunks) {
          const start = Math.max(from, chunk.frame), end = Math.min(from + count, chunk.frame + chunk.samples.length);
          for (let k = start; k < end; ++k) out[k - from] = chunk.samples[k - chunk.frame];
        }
        return out.includes(null) ? null : out;""", timeout, first, length)
    stretch = numpy.asarray(stretch, dtype=numpy.float64)
    expected = round(show_ms / 1000.0 * rate) - length // 2
    found, match = locate(stretch, song, expected - round(SEARCH_S * rate), expected + round(SEARCH_S * rate))
    if match < MATCH:
        return None
    heard_song_ms = (found + length // 2) / rate * 1000.0
    return show_ms - heard_song_ms
