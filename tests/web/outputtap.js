// Installed into a page before its own scripts run (figures.py, browser_test.py): records what
// reaches each audio context's destination, independently of the page's own audio code, so that
// a figure can tell which music is heard when. window.outputTap then holds
//   chunks: {frame, samples}  the destination's input (left and right averaged) from context frame
//                             `frame` on, in chunks of 4096 frames;
//   stamps: [performance.now(), the context time heard then], taken on every animation frame
//           from the output's own timestamp;
//   frames: [performance.now() at the frame's start, its show time in ms], one per show frame,
//           from the program's Module.shownFrame.
(() => {
  const processor = `
    class OutputTap extends AudioWorkletProcessor {
      constructor() { super(); this.chunk = new Float32Array(4096); this.fill = 0; this.frame = 0; }
      process(inputs, outputs) {
        const input = inputs[0];
        if (this.fill === 0) this.frame = currentFrame;
        const n = outputs[0][0].length;
        for (let i = 0; i < n; ++i) {
          this.chunk[this.fill + i] = input.length === 0 ? 0 : 0.5 * (input[0][i] + (input[1] || input[0])[i]);
        }
        this.fill += n;
        if (this.fill === this.chunk.length) {
          this.port.postMessage({ frame: this.frame, samples: this.chunk }, [this.chunk.buffer]);
          this.chunk = new Float32Array(4096);
          this.fill = 0;
        }
        return true;  // its output stays silent
      }
    }
    registerProcessor("output-tap", OutputTap);`;
  const url = URL.createObjectURL(new Blob([processor], { type: "text/javascript" }));
  const tap = { chunks: [], stamps: [], frames: [], context: null, rate: 0 };
  window.outputTap = tap;
  const connect = AudioNode.prototype.connect;
  const taps = new Map();  // context -> the tap node, once loaded
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const context = target.context;
      if (!taps.has(context)) {
        taps.set(context, context.audioWorklet.addModule(url).then(() => {
          const node = new AudioWorkletNode(context, "output-tap", { outputChannelCount: [1] });
          node.port.onmessage = (event) => tap.chunks.push(event.data);
          connect.call(node, context.destination);
          tap.context = context;
          tap.rate = context.sampleRate;
          return node;
        }));
      }
      taps.get(context).then((node) => connect.call(this, node));
    }
    return result;
  };
  let lastFrame = null;
  const watch = () => {
    const context = tap.context;
    if (context && context.state === "running" && context.getOutputTimestamp) {
      const stamp = context.getOutputTimestamp();
      if (stamp.performanceTime > 0) tap.stamps.push([stamp.performanceTime, stamp.contextTime]);
    }
    const frame = window.show && window.show.shownFrame;
    if (frame && frame !== lastFrame) {
      tap.frames.push([frame.at, frame.showMs]);
      lastFrame = frame;
    }
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
})();
