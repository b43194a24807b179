// The sound output in the browser, the page's half (linked into show.js before the program):
// Web Audio with an AudioWorkletNode (web/audio-worklet.js) that plays on the browser's audio
// thread what this mixes ahead on the page's thread. Mixing ahead by a second rides out a stalled
// page (a long frame, a busy tab) without a gap; it adds no delay to what is seen, because the
// show's clock follows the sound that is heard (heardSeconds, read by the performance counter).
// Once a context is open it is also Module.audio, what the page and its tests read: the context,
// the output node, blocks mixed, the loudest sample, the worklet's underruns.
"use strict";

Module.audioOutput = {
  context: null,
  node: null,
  output: null,  // what the worklet plays into, connected to the destination (the page may reroute it)
  rate: 0,
  blockFrames: 0,
  aheadFrames: 0,  // how far ahead of the worklet the page keeps the song mixed
  postedFrames: 0,  // song frames sent to the worklet
  blocks: 0,
  peak: 0,
  latency: 0,
  // From the worklet, its last reports: which context frame played which song frame.
  positions: [],
  underruns: 0,
  // performance.now() when the music was asked to start; null when it is not playing.
  startedAt: null,
  // How long the show's clock waits at the music's start for the output to begin; an output
  // that begins later (Firefox's takes a second or two; a browser may keep it suspended until
  // the viewer allows sound) joins the clock where it stands then.
  waitMs: 500,
  joined: false,  // the worklet is being fed
  skippedFrames: 0,  // song frames mixed and dropped when the music joined late

  // Opens a context at the show's mixing rate and loads the worklet; false without Web Audio.
  open(rate, blockFrames) {
    try {
      const AudioContextClass = globalThis.AudioContext || globalThis.webkitAudioContext;
      if (!AudioContextClass || !globalThis.AudioWorkletNode) return false;
      this.context = new AudioContextClass({ sampleRate: rate, latencyHint: "interactive" });
    } catch (error) {
      console.warn(`No sound: ${error}`);
      return false;
    }
    Module.audio = this;
    this.output = this.context.createGain();
    this.output.connect(this.context.destination);
    this.rate = rate;
    this.blockFrames = blockFrames;
    this.aheadFrames = Math.ceil(rate / blockFrames) * blockFrames;
    const url = typeof locateFile === "function" ? locateFile("audio-worklet.js") : "audio-worklet.js";
    this.loaded = this.context.audioWorklet.addModule(url);
    this.loaded.catch((error) => console.warn(`No sound: the audio worklet did not load (${error})`));
    return true;
  },

  start() {
    if (!this.context) return;
    this.startedAt = performance.now();
    this.context.resume().catch(() => {});
    this.loaded.then(() => {
      if (!this.context || this.context.state === "closed") return;
      this.node = new AudioWorkletNode(this.context, "show-music", { numberOfInputs: 0, outputChannelCount: [2] });
      this.node.port.onmessage = (event) => this.reported(event.data);
      this.node.connect(this.output);
      this.context.addEventListener("statechange", () => this.join());
      this.join();
    }, () => {});
  },

  // Starts feeding the worklet once the output runs: from the song's start, or as far into it
  // as the show's clock went meanwhile.
  join() {
    if (this.joined || !this.node || this.context.state !== "running") return;
    this.joined = true;
    this.latency = (this.context.baseLatency || 0) + (this.context.outputLatency || 0);
    const behind = this.waitedSeconds();
    if (behind > 0) {
      const blocks = Math.ceil((behind + this.latency) * this.rate / this.blockFrames);
      for (let i = 0; i < blocks; ++i) Module._ostrel_mix_audio_block(this.blockFrames);
      this.skippedFrames = blocks * this.blockFrames;
    }
    // A little at once, so that the music starts soon; the rest as the worklet plays.
    this.mixAhead(4 * this.blockFrames);
  },

  // The show's clock while no music is heard: still for waitMs from the start, then running.
  waitedSeconds() {
    return Math.max(0, performance.now() - this.startedAt - this.waitMs) / 1000;
  },

  close() {
    if (!this.context) return;
    if (this.node) {
      this.node.port.onmessage = null;
      this.node.disconnect();
    }
    this.output.disconnect();
    this.context.close().catch(() => {});
    this.startedAt = null;
  },

  reported(message) {
    if (message.type !== "position") return;
    message.postedBefore = this.postedFrames;
    this.positions.push(message);
    if (this.positions.length > 64) this.positions.shift();
    this.underruns = message.underruns;
    // At most two blocks a report: after a stall the page catches up over a few reports.
    const queued = this.postedFrames - message.songFrame;
    this.mixAhead(Math.min(this.aheadFrames - queued, 2 * this.blockFrames));
  },

  // Mixes about `frames` more frames (whole blocks) and posts them to the worklet.
  mixAhead(frames) {
    for (let left = frames; left > 0; left -= this.blockFrames) {
      const samples = Module._ostrel_mix_audio_block(this.blockFrames);
      const block = HEAPF32.slice(samples >> 2, (samples >> 2) + 2 * this.blockFrames);
      let peak = this.peak;
      for (let i = 0; i < block.length; ++i) peak = Math.max(peak, Math.abs(block[i]));
      this.peak = peak;
      this.node.port.postMessage({ type: "block", samples: block }, [block.buffer]);
      this.postedFrames += this.blockFrames;
      this.blocks++;
    }
  },

  // Seconds of the song heard so far, which the show's clock follows from the music's start to
  // its end (-1 outside them): the song's frame that the output plays now, standing still where
  // the worklet ran dry or the output stopped; before the output plays the first one,
  // waitedSeconds.
  heardSeconds() {
    if (this.startedAt === null) return -1;
    if (this.positions.length === 0) return this.waitedSeconds();
    // The reports run ahead of what is heard by the output's latency: the one that holds is
    // the last whose frame is heard already.
    const heardFrame = this.heardContextSeconds() * this.rate;
    let i = this.positions.length - 1;
    while (i > 0 && this.positions[i].frame > heardFrame) --i;
    const position = this.positions[i];
    if (position.frame > heardFrame) return this.waitedSeconds();
    let songFrame = this.skippedFrames + position.songFrame;
    if (position.playing) {
      // The worklet cannot have played more than it had queued then and was sent since: that
      // is where it ran dry if the page stalled before its next report came in.
      const playable = position.queuedFrames + this.postedFrames - position.postedBefore;
      songFrame += Math.min(heardFrame - position.frame, playable);
    }
    return songFrame / this.rate;
  },

  // The context time that the output plays at this moment: the output's own timestamp, carried
  // forward by the time since it was taken (at most a tenth of a second, so that an output
  // that stopped does not seem to go on); without one, the context's time less its latency.
  heardContextSeconds() {
    const context = this.context;
    const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > 0) {
      const since = Math.min(Math.max(0, performance.now() - stamp.performanceTime), 100);
      return stamp.contextTime + since / 1000;
    }
    return Math.max(0, context.currentTime - (context.baseLatency || 0) - (context.outputLatency || 0));
  },
};
