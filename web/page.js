// The page around the show: shows the loading picture at once, downloads the program (show.js,
// show.wasm) and the data files listed in files.json (served beside the page, so a changed picture
// needs no rebuild) with one progress bar over every byte and each file's size checked, has the
// program prepare the show, invites the viewer to start it (browsers start sound only after a
// click, a tap or a key), starts the show, and offers a replay at the end. Full screen (button, F,
// double-click) and mute (M) work throughout. Whatever fails is said on the page in a sentence.
// "?at=T[&fps=N][&size=WxH]" draws the show's frame at time T on the virtual clock instead and
// leaves it in window.showFrame. document.body.dataset.state tells where the page is.
"use strict";

const page = {
  state(name) { document.body.dataset.state = name; },
  current() { return document.body.dataset.state; },
  message(text) {
    document.getElementById("message").textContent = text;
  },
  fail(text) {
    page.message(text);
    page.state("failed");
  },
  // One line at the top of the page that does not stop the show (no music, sound held back).
  note(text) {
    const note = document.getElementById("note");
    note.textContent = text;
    document.body.classList.toggle("noted", text !== "");
  },
};
const query = new URLSearchParams(location.search);
// Milliseconds since the page's navigation began: the loading picture on screen, the show ready
// for the click, the click that started it, its first frame.
const timing = { loadingPicture: null, ready: null, clicked: null, firstFrame: null };

// A file that did not arrive as files.json describes it.
class FileProblem extends Error {
  constructor(path, reason) {
    super(`${path} ${reason}`);
    this.path = path;
  }
}

function hasWebGL2() {
  try {
    return !!document.createElement("canvas").getContext("webgl2");
  } catch (error) {
    return false;
  }
}

// When the loading picture was first painted (the largest paint of the page while loading), else
// when it finished loading.
function watchLoadingPicture() {
  const picture = document.getElementById("loading");
  const painted = (at) => { if (timing.loadingPicture === null) timing.loadingPicture = at; };
  try {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (entry.element === picture) painted(entry.renderTime || entry.loadTime);
      }
    }).observe({ type: "largest-contentful-paint", buffered: true });
  } catch (error) {
    // Browsers without paint timing: the picture's load stands for its paint.
  }
  const loaded = () => requestAnimationFrame(() => painted(performance.now()));
  if (picture.complete && picture.naturalWidth > 0) loaded();
  else picture.addEventListener("load", loaded, { once: true });
}

// One bar over every byte the page downloads; files.json gives the sizes up front.
function progressOver(totalBytes) {
  const bar = document.getElementById("progress-bar");
  const meter = document.getElementById("progress");
  let received = 0;
  return (bytes) => {
    received += bytes;
    const percent = Math.min(100, (100 * received) / totalBytes);
    bar.style.width = `${percent}%`;
    meter.setAttribute("aria-valuenow", String(Math.round(percent)));
  };
}

// The body of `response` passed through, each chunk counted as it arrives.
function countedStream(response, counted) {
  const reader = response.body.getReader();
  let bytes = 0;
  const stream = new ReadableStream({
    async pull(controller) {
      const { done, value } = await reader.read();
      if (done) {
        controller.close();
        return;
      }
      bytes += value.length;
      counted(value.length);
      controller.enqueue(value);
    },
    cancel(reason) { return reader.cancel(reason); },
  });
  return { stream, bytes: () => bytes };
}

async function fetchResponse(path) {
  let response;
  try {
    response = await fetch(path);
  } catch (error) {
    throw new FileProblem(path, `could not be fetched (${error.message})`);
  }
  if (!response.ok) {
    const missing = response.status === 404 ? "is missing on the server" : "was refused by the server";
    throw new FileProblem(path, `${missing} (${response.status} ${response.statusText})`.trim());
  }
  return response;
}

function checkSize(path, received, expected) {
  if (received === expected) return;
  const how = received < expected ? "arrived short" : "is larger than the page expects";
  throw new FileProblem(path, `${how}: ${received} of ${expected} bytes`);
}

// The whole file, its size checked against the one files.json gives.
async function fetchChecked(file, counted) {
  return readChecked(file, await fetchResponse(file.path), counted);
}

async function readChecked(file, response, counted) {
  const body = countedStream(response, counted);
  const bytes = new Uint8Array(await new Response(body.stream).arrayBuffer());
  checkSize(file.path, bytes.length, file.size);
  return bytes;
}

// show.wasm compiled while it arrives. A server that labels it other than application/wasm makes
// the browser refuse to compile it as a stream: then it is compiled from its bytes.
async function compileProgram(file, counted) {
  const response = await fetchResponse(file.path);
  const type = (response.headers.get("Content-Type") || "").split(";")[0].trim();
  if (type === "application/wasm" && WebAssembly.compileStreaming) {
    const body = countedStream(response, counted);
    try {
      const module = await WebAssembly.compileStreaming(
        new Response(body.stream, { headers: { "Content-Type": "application/wasm" } }));
      checkSize(file.path, body.bytes(), file.size);
      return module;
    } catch (error) {
      if (error instanceof FileProblem) throw error;
      checkSize(file.path, body.bytes(), file.size);
      throw new FileProblem(file.path, `is damaged (${error.message})`);
    }
  }
  console.warn(`${file.path} is served as "${type}", not application/wasm: compiling it from its bytes`);
  const bytes = await readChecked(file, response, counted);
  try {
    return await WebAssembly.compile(bytes);
  } catch (error) {
    throw new FileProblem(file.path, `is damaged (${error.message})`);
  }
}

// show.js, checked like every file, then run as the page's script that defines createShow.
async function loadProgramScript(file, counted) {
  const bytes = await fetchChecked(file, counted);
  const url = URL.createObjectURL(new Blob([bytes], { type: "text/javascript" }));
  try {
    await new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = url;
      script.onload = resolve;
      script.onerror = () => reject(new FileProblem(file.path, "could not be run"));
      document.head.appendChild(script);
    });
  } finally {
    URL.revokeObjectURL(url);
  }
  if (typeof createShow !== "function") throw new FileProblem(file.path, "does not define the show");
}

// Every data file by its path in the show's file system, and what went wrong with the others:
// the program decides what it can do without them.
async function downloadData(manifest, counted) {
  const files = new Map();
  const problems = [];
  await Promise.all(manifest.files.map(async (file) => {
    try {
      files.set(file.path, await fetchChecked(file, counted));
    } catch (error) {
      if (!(error instanceof FileProblem)) throw error;
      problems.push(error);
    }
  }));
  return { files, problems };
}

async function readManifest() {
  const response = await fetchResponse("files.json");
  try {
    return await response.json();
  } catch (error) {
    throw new FileProblem("files.json", `is not a list of files (${error.message})`);
  }
}

// The program and the data, downloaded together under one progress bar.
async function download() {
  const manifest = await readManifest();
  const programFiles = Object.fromEntries(manifest.program.map((file) => [file.path, file]));
  const counted = progressOver([...manifest.program, ...manifest.files].reduce((sum, f) => sum + f.size, 0));
  const [wasm, , data] = await Promise.all([
    compileProgram(programFiles["show.wasm"], counted),
    loadProgramScript(programFiles["show.js"], counted),
    downloadData(manifest, counted),
  ]);
  return { wasm, ...data };
}

// What the program writes to its error output that a viewer should see: its one-line notes of a
// silent show ("no music: ...", "no audio device: ...").
function isViewerNote(text) {
  return /^no (music|audio|sound)\b/i.test(text);
}

// A fresh canvas for each run: a new WebGL context, nothing left from the run before.
function freshCanvas() {
  const old = document.getElementById("canvas");
  const canvas = old.cloneNode(false);
  old.replaceWith(canvas);
  return canvas;
}

// The program loaded, its file system filled with the files that arrived whole; not yet running.
async function createProgram(wasm, files, hooks) {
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
    printErr: (text) => {
      if (isViewerNote(text) && !hooks.musicExplained) page.note(text);
      console.warn(text);
    },
    showMessage: (caption, text) => page.fail(`${caption}: ${text}`),
    onPrepared: () => hooks.prepared && hooks.prepared(),
    onExit: (code) => hooks.exited && hooks.exited(code),
    onFrame: () => hooks.frame && hooks.frame(),
    frameDone: hooks.frameDone,
    frameFailed: (what) => page.fail(what),
  });
  window.show = show;
  return show;
}

// The music is the one file the show can do without, as natively: without it the show plays
// silent and says so; any other file missing or short stops the page with what went wrong.
function judgeProblems(show, problems, hooks) {
  const musicPath = show.UTF8ToString(show._ShowMusicPath());
  const fatal = problems.filter((problem) => problem.path !== musicPath);
  if (fatal.length > 0) {
    const lines = fatal.map((problem) => problem.message).sort();
    return `The show could not be loaded: ${lines.join("; ")}. Reloading the page may help.`;
  }
  for (const problem of problems) {
    page.note(`No music: ${problem.message}; the show plays silent.`);
    hooks.musicExplained = true;  // the program's own line about it would say less
  }
  return null;
}

// The program loaded and run with the page's query, unless a file it cannot do without is missing.
async function runProgram(wasm, files, problems, hooks) {
  const show = await createProgram(wasm, files, hooks);
  const fatal = judgeProblems(show, problems, hooks);
  if (fatal) return page.fail(fatal);
  show.callMain(programArguments());
}

function pngOf(width, height, rgba) {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d");
  context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
  return canvas.toDataURL("image/png");
}

function programArguments() {
  const args = [];
  if (query.has("at")) {
    args.push("--at", query.get("at"));
    if (query.has("fps")) args.push("--fps", query.get("fps"));
  }
  if (query.has("size")) args.push("--size", query.get("size"));
  return args;
}

// --- Viewer controls: full screen, mute, keys --------------------------------------------------

function toggleFullScreen() {
  const root = document.documentElement;
  if (document.fullscreenElement || document.webkitFullscreenElement) {
    (document.exitFullscreen || document.webkitExitFullscreen).call(document);
  } else {
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (request) Promise.resolve(request.call(root)).catch(() => {});
  }
}

// Muting turns a gain the page puts in front of the audio output to zero: the music goes on
// playing (and its clock on running), only unheard.
const sound = {
  muted: false,
  gainOf(audio) {
    if (!audio.muteGain) {
      audio.muteGain = audio.context.createGain();
      audio.output.disconnect();
      audio.output.connect(audio.muteGain);
      audio.muteGain.connect(audio.context.destination);
    }
    return audio.muteGain;
  },
  apply() {
    const audio = window.show && window.show.audio;
    if (audio && audio.context.state !== "closed") this.gainOf(audio).gain.value = this.muted ? 0 : 1;
    const button = document.getElementById("mute");
    button.textContent = this.muted ? "Unmute" : "Mute";
    button.setAttribute("aria-pressed", String(this.muted));
  },
  toggle() {
    this.muted = !this.muted;
    this.apply();
  },
};

// After the start: a browser that keeps the audio context suspended (no sound server, a policy)
// gets a button that asks again; one without Web Audio gets a note.
function watchSound(show) {
  setTimeout(() => {
    const audio = show.audio;
    if (page.current() !== "playing") return;
    if (!audio) {
      if (!document.body.classList.contains("noted")) {
        page.note("No sound in this browser: the show plays silent.");
      }
      return;
    }
    const held = () => audio.context.state === "suspended";
    const update = () => {
      document.body.classList.toggle("sound-held", held());
      page.note(held() ? "The browser is holding the sound back." : "");
    };
    audio.context.addEventListener("statechange", update);
    if (held()) update();
  }, 1500);
}

// From the first paint: the controls work while the show loads; `start` does nothing until the
// show is ready.
function listenForControls(start) {
  const stage = document.getElementById("stage");
  if (matchMedia("(pointer: coarse)").matches) document.getElementById("start").textContent = "Tap to start";
  document.getElementById("fullscreen").addEventListener("click", toggleFullScreen);
  document.getElementById("mute").addEventListener("click", () => sound.toggle());
  document.getElementById("sound-on").addEventListener("click", () => {
    const audio = window.show && window.show.audio;
    if (audio) audio.context.resume().catch(() => {});
  });
  document.getElementById("start").addEventListener("click", (event) => {
    event.stopPropagation();
    start();
  });
  stage.addEventListener("click", () => { if (page.current() === "ready") start(); });
  stage.addEventListener("dblclick", (event) => {
    if (page.current() !== "ready") toggleFullScreen();
    event.preventDefault();
  });
  // Registered before the program's own listeners on the same target, so the page sees keys first:
  // before the show plays none reaches the program (Escape there would end a show not yet begun).
  const keys = (event) => {
    const playing = page.current() === "playing";
    if (event.type === "keydown" && !event.repeat && !event.ctrlKey && !event.altKey && !event.metaKey) {
      if (event.key === "f" || event.key === "F") toggleFullScreen();
      else if (event.key === "m" || event.key === "M") sound.toggle();
      else if ((event.key === "Enter" || event.key === " ") && page.current() === "ready") {
        event.preventDefault();
        start();
      }
    }
    if (!playing) event.stopImmediatePropagation();
  };
  window.addEventListener("keydown", keys, true);
  window.addEventListener("keyup", keys, true);
  let hideControls = null;
  stage.addEventListener("pointermove", () => {
    document.body.classList.add("pointer-moved");
    clearTimeout(hideControls);
    hideControls = setTimeout(() => document.body.classList.remove("pointer-moved"), 2000);
  });
  stage.focus();
}

// The title without the loading line, for the ready state: asked for once the show's own files
// are in (it would only slow them down before), and on screen before the page says it is ready.
function fetchTitleArt() {
  document.getElementById("title-art").src = "title.jpg";
}

async function showTitleArt() {
  try {
    await document.getElementById("title-art").decode();
  } catch (error) {
    // Without it the ready state still shows the invitation over a black stage.
  }
}

// --- The two ways to run -----------------------------------------------------------------------

async function renderOneFrame(wasm, files, problems) {
  page.state("rendering");
  const hooks = {
    frameDone(time, width, height, rgba) {
      window.showFrame = { time, width, height, png: pngOf(width, height, rgba) };
      page.state("done");
    },
  };
  await runProgram(wasm, files, problems, hooks);
}

// The program prepares the show (engine, loading picture, scenes, textures) before the click, so
// that the click starts it at once; a replay prepares a fresh run and starts it when it is ready.
// The page's state says where the run is: only a prepared run that has not started is "ready".
function startShow() {
  if (page.current() !== "ready") return;
  timing.clicked = performance.now();
  timing.firstFrame = null;
  page.state("starting");
  window.show._StartShowFromPage();
  sound.apply();
}

async function playShow(wasm, files, problems) {
  const prepare = async (startWhenPrepared) => {
    page.state("preparing");
    const hooks = {
      async prepared() {
        await showTitleArt();
        timing.ready = timing.ready === null ? performance.now() : timing.ready;
        page.state("ready");
        if (startWhenPrepared) startShow();
      },
      exited() {
        if (page.current() !== "failed") page.state("ended");
      },
      frame() {
        if (page.current() !== "starting") return;
        timing.firstFrame = performance.now();
        page.state("playing");
        watchSound(window.show);
      },
    };
    await runProgram(wasm, files, problems, hooks);
  };
  document.getElementById("replay").addEventListener("click", () => prepare(true));
  await prepare(false);
}

async function main() {
  window.showTiming = timing;
  watchLoadingPicture();
  if (location.protocol === "file:") {
    return page.fail("This page has to be served by a web server: browsers do not let a page opened "
      + "as a file load its program and data. scripts/web.sh serves it on http://127.0.0.1:8000/.");
  }
  if (!query.has("at")) listenForControls(startShow);
  if (!hasWebGL2()) {
    page.message("This show needs WebGL2, which this browser does not offer or has turned off.");
    page.state("no-webgl2");
    return;
  }
  let loaded;
  try {
    loaded = await download();
  } catch (error) {
    const reason = error instanceof FileProblem ? `${error.message}.` : String(error.message || error);
    return page.fail(`The show could not be loaded: ${reason} Reloading the page may help.`);
  }
  const { wasm, files, problems } = loaded;
  fetchTitleArt();
  if (query.has("at")) return renderOneFrame(wasm, files, problems);
  return playShow(wasm, files, problems);
}

main();
