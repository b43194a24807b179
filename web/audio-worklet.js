// The show's music on the browser's audio thread. The page mixes the song ahead in blocks and
// posts them here (transferred, not copied: no SharedArrayBuffer, so no cross-origin isolation is
// needed); this plays them back to back. It keeps the page told which context frame plays which
// song frame, so that the show's clock can follow what is heard, and where it ran dry (the page
// stalled longer than the music queued ahead), the song stops there instead of skipping.
"use strict";

class ShowMusicProcessor extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];  // interleaved stereo Float32Arrays, oldest first
    this.offset = 0;  // frames of blocks[0] already played
    this.queuedFrames = 0;
    this.songFrame = 0;  // song frames played so far
    this.started = false;  // the first song frame has been played
    this.starving = false;
    this.underruns = 0;  // quanta that found no music queued, once the song had started
    this.underrunFrames = 0;
    this.framesSinceReport = 0;
    this.port.onmessage = (event) => {
      const message = event.data;
      if (message.type === "block") {
        this.blocks.push(message.samples);
        this.queuedFrames += message.samples.length / 2;
      }
    };
  }

  // Tells the page where the song stands at the start of this quantum: context frame `frame`
  // plays song frame `songFrame`, and the song moves on with the context while `playing`.
  report(frame, playing) {
    this.port.postMessage({
      type: "position", frame, songFrame: this.songFrame, playing,
      queuedFrames: this.queuedFrames, underruns: this.underruns, underrunFrames: this.underrunFrames,
    });
    this.framesSinceReport = 0;
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    const frames = left.length;
    // The page posts whole blocks of a multiple of the quantum: a quantum is all music or none.
    const playing = this.queuedFrames >= frames;
    if (playing && !this.started) {
      this.started = true;
      this.report(currentFrame, true);
    } else if (this.started && (playing === this.starving || this.framesSinceReport >= 2048)) {
      this.starving = !playing;
      this.report(currentFrame, playing);
    }
    this.framesSinceReport += frames;
    if (!playing) {
      if (this.started) {
        this.underruns++;
        this.underrunFrames += frames;
      }
      left.fill(0);
      right.fill(0);
      return true;
    }
    for (let i = 0; i < frames;) {
      const block = this.blocks[0];
      const available = block.length / 2 - this.offset;
      const take = Math.min(available, frames - i);
      for (let j = 0; j < take; ++j) {
        left[i + j] = block[2 * (this.offset + j)];
        right[i + j] = block[2 * (this.offset + j) + 1];
      }
      i += take;
      this.offset += take;
      if (this.offset === block.length / 2) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    this.queuedFrames -= frames;
    this.songFrame += frames;
    return true;
  }
}

registerProcessor("show-music", ShowMusicProcessor);
