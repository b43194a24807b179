// The page around the show: checks for WebGL2, downloads the data files listed in files.json
// (served beside the page, so a changed picture needs no rebuild) with a progress bar, has the
// program prepare the show, waits for a click (browsers start sound only after one), starts the
// show, and offers a replay at the end.
// "?at=T[&fps=N][&size=WxH]" draws the show's frame at time T on the virtual clock instead and
// leaves it in window.showFrame. document.body.dataset.state tells where the page is.
"use strict";

const page = {
  state(name) { document.body.dataset.state = name; },
  message(text) {
    document.getElementById("message").textContent = text;
  },
};
const query = new URLSearchParams(location.search);
// Milliseconds since the page's navigation began: the click that started the show, its first frame.
const timing = { clicked: null, firstFrame: null };

function hasWebGL2() {
  try {
    return !!document.createElement("canvas").getContext("webgl2");
  } catch (error) {
    return false;
  }
}

// Every file of the show, by its path in the show's file system, downloaded once.
async function downloadData() {
  const manifest = await (await fetch("files.json")).json();
  const total = manifest.files.reduce((sum, f) => sum + f.size, 0);
  const bar = document.getElementById("progress-bar");
  let received = 0;
  const files = new Map();
  await Promise.all(manifest.files.map(async (file) => {
    const response = await fetch(file.path);
    if (!response.ok) throw new Error(`${file.path}: ${response.status} ${response.statusText}`);
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      received += value.length;
      bar.style.width = `${Math.min(100, (100 * received) / total)}%`;
    }
    files.set(file.path, new Uint8Array(await new Blob(chunks).arrayBuffer()));
  }));
  return files;
}

// A fresh canvas for each run: a new WebGL context, nothing left from the run before.
function freshCanvas() {
  const old = document.getElementById("canvas");
  const canvas = old.cloneNode(false);
  old.replaceWith(canvas);
  return canvas;
}

async function runShow(wasm, files, args, hooks) {
  const canvas = freshCanvas();
  const show = await createShow({
    canvas,
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(wasm, imports).then((instance) => done(instance));
      return {};
    },
    preRun: [(module) => {
      for (const [path, bytes] of files) {
        const folder = path.substring(0, path.lastIndexOf("/"));
        if (folder) module.FS.mkdirTree(folder);
        module.FS.writeFile(path, bytes);
      }
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    showMessage: (caption, text) => hooks.failed(`${caption}: ${text}`),
    onPrepared: () => hooks.prepared && hooks.prepared(),
    onExit: (code) => hooks.exited(code),
    onFrame: () => hooks.frame && hooks.frame(),
    frameDone: hooks.frameDone,
    frameFailed: (what) => hooks.failed(what),
  });
  window.show = show;
  canvas.focus();
  show.callMain(args);
  return show;
}

function pngOf(width, height, rgba) {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d");
  context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
  return canvas.toDataURL("image/png");
}

async function main() {
  window.showTiming = timing;
  if (!hasWebGL2()) {
    page.message("This show needs WebGL2, which this browser does not offer or has turned off.");
    page.state("no-webgl2");
    return;
  }
  let wasm, files;
  try {
    [wasm, files] = await Promise.all([
      WebAssembly.compileStreaming(fetch("show.wasm")),
      downloadData(),
    ]);
  } catch (error) {
    page.message(`The show could not be loaded: ${error.message}`);
    page.state("failed");
    return;
  }
  const loading = files.get("data/loading.jpg");
  if (loading) document.getElementById("loading").src = URL.createObjectURL(new Blob([loading], { type: "image/jpeg" }));

  const failed = (text) => { page.message(text); page.state("failed"); };
  if (query.has("at")) {
    const args = ["--at", query.get("at")];
    if (query.has("fps")) args.push("--fps", query.get("fps"));
    if (query.has("size")) args.push("--size", query.get("size"));
    page.state("rendering");
    await runShow(wasm, files, args, {
      failed,
      exited: () => {},
      frameDone(time, width, height, rgba) {
        window.showFrame = { time, width, height, png: pngOf(width, height, rgba) };
        page.state("done");
      },
    });
    return;
  }

  // The program prepares the show (engine, loading picture, scenes, textures) before the click, so
  // that the click starts it at once; a replay prepares a fresh run and starts it when it is ready.
  let run = null;
  const start = () => {
    timing.clicked = performance.now();
    timing.firstFrame = null;
    run.started = true;
    page.state("starting");
    window.show._StartShowFromPage();
  };
  const prepare = async (startWhenPrepared) => {
    const current = { started: false, ended: false };
    run = current;
    page.state("preparing");
    await runShow(wasm, files, [], {
      failed,
      prepared: () => (startWhenPrepared ? start() : page.state("ready")),
      exited: () => {
        current.ended = true;
        if (document.body.dataset.state !== "failed") page.state("ended");
      },
      frame() {
        if (!current.started) return;
        if (timing.firstFrame === null) timing.firstFrame = performance.now();
        if (!current.ended && document.body.dataset.state === "starting") page.state("playing");
      },
    });
  };
  document.getElementById("start").addEventListener("click", start);
  document.getElementById("replay").addEventListener("click", () => prepare(true));
  await prepare(false);
}

main();
