// The page around the emulated handheld. Its thread only draws the screen,
// at an animation frame when the program drew a new frame, and hands input
// to the device; the program and the host run on workers. The address's
// query string is plasma-demo's command line: ?name=value is --name=value,
// and ?name alone is --name.
'use strict';

const page = {
  canvas: document.getElementById('screen'),
  status: document.getElementById('status'),
  message: document.getElementById('message'),
  dialog: document.getElementById('messagebox'),
  restart: document.getElementById('restart'),
  close: document.getElementById('close'),
  play: document.getElementById('play'),
  pending: document.getElementById('pending'),
  stats: document.getElementById('stats'),
  loaded: false,  // the program's module is there to call
  ended: false,
  failed: false,  // a file of the site, or the toolkit, failed: the module is not called again
  drawn: 0,
  lastInput: '',  // what the user last gave the device, for the status line
  lastMessageBox: '',  // its caption and text, for a run that ends after one
};

function commandLine(params) {
  const args = [];
  for (const [name, value] of params) args.push(value === '' ? `--${name}` : `--${name}=${value}`);
  return args;
}

// `line` (plasma-demo's own, if any) is kept whole for anyone who copies it;
// the status shows it without the program's name.
function setStatus(state, text, status, line) {
  page.status.dataset.state = state;
  if (status !== undefined) page.status.dataset.status = String(status);
  if (line !== undefined) page.status.dataset.line = line;
  page.status.textContent = text;
}

// The controls and the address. The controls and their choices come from
// the launch settings (settings.js); what the address gives beyond them is
// added as one more entry ("display 320x320", "speed 7") so that Restart
// keeps it. Options the last run refused are cleared from the controls and
// left out of the restart. A menu's default is its '' entry.
const settings = {
  form: document.getElementById('settings'),
  address: new URLSearchParams(location.search),
  refused: new Set(),
  held: ['display', 'rotate', ...launchSettings.controls.map((control) => control.name)],
};

function makeControls() {
  const place = document.getElementById('controls');
  for (const control of launchSettings.controls) {
    const label = document.createElement('label');
    if (control.kind === 'checkbox') {
      label.append(Object.assign(document.createElement('input'), { type: 'checkbox', name: control.name }),
                   control.name);
    } else {
      const menu = Object.assign(document.createElement('select'), { name: control.name });
      control.choices.forEach((choice, i) => {
        const text = control.labels?.[i] ?? choice;
        menu.append(new Option(choice === control.default ? `${text} (default)` : text,
                               choice === control.default ? '' : choice));
      });
      label.append(control.name, menu);
    }
    place.append(label);
  }
}

function showFromAddress(select, value, label) {
  let option = Array.from(select.options).find((o) => o.value === value);
  if (!option) {
    option = new Option(label, value);
    option.dataset.fromAddress = '';
    select.add(option);
  }
  select.value = value;
}

function showSettings() {
  const { form, address } = settings;
  for (const control of launchSettings.controls) {
    const input = form.elements[control.name];
    if (control.kind === 'checkbox') {
      input.checked = address.has(control.name);
      continue;
    }
    input.value = '';
    const given = address.get(control.name);
    if (given !== null && given !== control.default) {
      showFromAddress(input, given, `${control.name} ${given}`);
    }
  }
  // A display of its own takes the device's place.
  if (address.has('display') && form.elements.device) {
    const rotate = address.has('rotate') ? `, turned ${address.get('rotate')}°` : '';
    showFromAddress(form.elements.device, `display=${address.get('display')}`,
                    `display ${address.get('display')}${rotate}`);
  }
  const others = commandLine(Array.from(address).filter(([name]) => !settings.held.includes(name)));
  document.getElementById('others').textContent = others.length ? `also: ${others.join(' ')}` : '';
}

// The address Restart loads: the one this page has, with the controls'
// settings and without what the last run refused.
function restartSearch() {
  const { form } = settings;
  const next = new URLSearchParams(location.search);
  for (const control of launchSettings.controls) {
    const input = form.elements[control.name];
    if (control.kind === 'checkbox') {
      if (input.checked) next.set(control.name, ''); else next.delete(control.name);
    } else if (input.value.startsWith('display=')) {
      next.delete(control.name);  // the address's own display stays
    } else {
      if (control.name === 'device') {
        next.delete('display');
        next.delete('rotate');
      }
      if (input.value) next.set(control.name, input.value); else next.delete(control.name);
    }
  }
  for (const name of settings.refused) next.delete(name);
  return next.toString().replace(/=(&|$)/g, '$1');
}

// A run refused its command line: the options its line names are cleared.
function clearRefused(line) {
  const { form, address } = settings;
  for (const [, name] of line.matchAll(/--([a-z][a-z-]*)/g)) {
    if (!address.has(name)) continue;
    settings.refused.add(name);
    if (name === 'display' || name === 'rotate') settings.refused.add('display').add('rotate');
  }
  for (const control of launchSettings.controls) {
    const input = form.elements[control.name];
    const shown = control.name === 'device' && address.has('display') ? 'display' : control.name;
    if (!settings.refused.has(shown)) continue;
    if (control.kind === 'checkbox') {
      input.checked = false;
    } else {
      input.querySelector('option[data-from-address]')?.remove();
      input.value = '';
    }
  }
  if (settings.refused.size > 0) {
    const names = Array.from(settings.refused, (name) => `--${name}`).join(', ');
    page.pending.textContent = `Run again leaves out ${names}`;
  }
}

function hookSettings() {
  const { form } = settings;
  form.addEventListener('change', () => {
    page.pending.textContent = `${page.restart.textContent} applies the change`;
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    location.search = restartSearch();
  });
}

// The scale every host chooses (the options', or the largest that fits), in
// whole screen pixels per device pixel at the window's pixel ratio, in the
// room the page leaves the screen; a display larger than that room is shrunk
// to fit it (the canvas keeps every pixel).
function chooseScale(width, height, ratio) {
  const roomWidth = Math.max(0, innerWidth - 32) * ratio;
  const roomHeight = Math.max(0, innerHeight - 160) * ratio;
  const fit = Math.min(roomWidth / width, roomHeight / height);
  if (fit < 1) return Math.max(fit, 1 / 64);
  return Module._plasma_window_scale(Math.floor(roomWidth), Math.floor(roomHeight), ratio);
}

// The canvas's CSS size for `scale` screen pixels a device pixel, and its
// place moved onto whole screen pixels (the page's margins and text may
// leave it between two), so that every device pixel covers the same number
// of them.
function fitScreen() {
  const canvas = page.canvas;
  const ratio = devicePixelRatio || 1;
  const scale = chooseScale(canvas.width, canvas.height, ratio);
  canvas.style.width = `${canvas.width * scale / ratio}px`;
  canvas.style.height = `${canvas.height * scale / ratio}px`;
  canvas.style.transform = '';
  const box = canvas.getBoundingClientRect();
  const nudge = (at) => (Math.round(at * ratio) - at * ratio) / ratio;
  const [x, y] = [nudge(box.left + scrollX), nudge(box.top + scrollY)];
  if (x !== 0 || y !== 0) canvas.style.transform = `translate(${x}px, ${y}px)`;
  canvas.dataset.scale = String(scale);
  canvas.dataset.pixelRatio = String(ratio);
}

// A change of the window's size or pixel ratio (a zoom, another screen)
// fits the screen again, and a change above it places it again.
function hookFitting() {
  let ratioQuery = null;
  const watchRatio = () => {
    ratioQuery?.removeEventListener('change', refit);
    ratioQuery = matchMedia(`(resolution: ${devicePixelRatio}dppx)`);
    ratioQuery.addEventListener('change', refit);
  };
  function refit() {
    watchRatio();
    if (page.drawn > 0) fitScreen();
  }
  watchRatio();
  addEventListener('resize', refit);
  // What sits above the screen changing height moves it off whole pixels.
  const above = new ResizeObserver(() => { if (page.drawn > 0) fitScreen(); });
  for (const element of [settings.form, page.status, page.play]) above.observe(element);
}

// The heap may have grown since the toolkit's views of it were made.
function heapBuffer() {
  return HEAPU8.buffer === wasmMemory.buffer ? HEAPU8.buffer : wasmMemory.buffer;
}

// How the page puts the device's pixels on the canvas: putImageData of the
// widened pixels (the one chosen: docs/performance.md has what each way
// costs), an ImageBitmap of them, or the 5-6-5 pixels as a WebGL texture
// drawn with nearest sampling. `self.plasmaPresenter`, set before the page
// loads, picks another, for measuring them.
const kPresenters = {
  putImageData(canvas) {
    const context = canvas.getContext('2d');
    let image = null;
    return {
      widen: true,
      show(buffer, pointer, width, height) {
        if (image === null || image.width !== width || image.height !== height) {
          image = new ImageData(width, height);
        }
        // Shared memory cannot back an ImageData: the pixels are copied out.
        image.data.set(new Uint8Array(buffer, pointer, width * height * 4));
        context.putImageData(image, 0, 0);
      },
    };
  },
  imageBitmap(canvas) {
    const context = canvas.getContext('bitmaprenderer');
    let pending = false;
    return {
      widen: true,
      show(buffer, pointer, width, height) {
        if (pending) return;  // the one before is still being made
        const image = new ImageData(width, height);
        image.data.set(new Uint8Array(buffer, pointer, width * height * 4));
        pending = true;
        createImageBitmap(image).then((bitmap) => {
          pending = false;
          if (canvas.width === width && canvas.height === height) context.transferFromImageBitmap(bitmap);
        });
      },
    };
  },
  webgl(canvas) {
    const gl = canvas.getContext('webgl', { antialias: false, alpha: false, depth: false });
    if (gl === null) return kPresenters.putImageData(canvas);
    const shader = (type, source) => {
      const made = gl.createShader(type);
      gl.shaderSource(made, source);
      gl.compileShader(made);
      return made;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER,
      'attribute vec2 at; varying vec2 uv; void main() {' +
      ' uv = vec2(at.x, 1.0 - at.y) * 0.5 + 0.5; gl_Position = vec4(at, 0.0, 1.0); }'));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
      'precision mediump float; varying vec2 uv; uniform sampler2D screen;' +
      ' void main() { gl_FragColor = texture2D(screen, uv); }'));
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
      [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) {
      gl.texParameteri(gl.TEXTURE_2D, name, value);
    }
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 2);
    return {
      widen: false,
      show(buffer, pointer, width, height) {
        gl.viewport(0, 0, width, height);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, width, height, 0, gl.RGB, gl.UNSIGNED_SHORT_5_6_5,
                      new Uint16Array(buffer, pointer, width * height));
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      },
    };
  },
};

// The browser's refreshes against the device's frames: a refresh shows a
// frame when the program drew one since the refresh before, and otherwise
// repeats the one on show; frames drawn beyond one between two refreshes were
// never shown (drops). The page looks only at the refreshes it asked for;
// those it let pass, with nothing new to show, count as repeats. Counted over
// the time the program drew.
const stats = {
  seen: 0, refreshes: 0, shown: 0, drops: 0, first: null, previous: null, last: null,
  // An animation frame at `now`, `passed` refreshes after the one before.
  refresh(framesDrawn, now, passed) {
    const fresh = framesDrawn - this.seen;
    this.seen = framesDrawn;
    if (this.first === null) {
      if (fresh === 0) {
        this.previous = now;
        return false;
      }
      this.first = this.previous ?? now;
      passed = 1;
    }
    this.last = now;
    this.refreshes += passed;
    if (fresh === 0) return false;
    ++this.shown;
    this.drops += fresh - 1;
    return true;
  },
  // What the page has counted, for a look from outside (its tests).
  counts() {
    return { refreshes: this.refreshes, shown: this.shown, repeats: this.refreshes - this.shown,
             drops: this.drops, seconds: this.first === null ? 0 : (this.last - this.first) / 1000 };
  },
  line() {
    const seconds = this.first === null ? 0 : (this.last - this.first) / 1000;
    const rate = (count) => (seconds > 0 ? count / seconds : 0).toFixed(1);
    const repeats = this.refreshes - this.shown;
    return `plasma-demo: ${seconds.toFixed(2)} s drawn, ${this.refreshes} refreshes ` +
      `(${rate(this.refreshes)}/s), ${this.shown} frames shown (${rate(this.shown)}/s), ` +
      `${repeats} repeats (${rate(repeats)}/s), ${this.drops} drops (${rate(this.drops)}/s)`;
  },
};

// The browser's refresh period, from the times of the first animation
// frames (asked for one after another until it is known), told to the device
// so that its frames can follow the refreshes; told again when the refreshes
// move against it.
const refreshClock = {
  times: [], period: 0, grid: 0, previous: null,
  // The refreshes since the animation frame before, at least one.
  tick(now) {
    const passed = this.previous === null || this.period === 0 ? 1
      : Math.max(1, Math.round((now - this.previous) / this.period));
    this.previous = now;
    if (this.period === 0) {
      this.times.push(now);
      if (this.times.length < 61) return passed;
      const gaps = this.times.slice(1).map((time, i) => time - this.times[i]).sort((a, b) => a - b);
      // The middle half of the gaps: a frame the browser skipped is not a period.
      const middle = gaps.slice(gaps.length / 4, (3 * gaps.length) / 4);
      this.period = middle.reduce((sum, gap) => sum + gap, 0) / middle.length;
    } else {
      const phase = ((now - this.grid) % this.period + this.period) % this.period;
      if (Math.min(phase, this.period - phase) < this.period / 4) return passed;
    }
    this.grid = now;
    page.canvas.dataset.following = String(Module._plasma_follow_refresh(this.period, now));
    page.canvas.dataset.refreshMs = this.period.toFixed(3);
    return passed;
  },
};

self.plasmaStats = () => stats.counts();

let presenter = null;
function draw() {
  const canvas = page.canvas;
  if (presenter === null) {
    const name = self.plasmaPresenter in kPresenters ? self.plasmaPresenter : 'putImageData';
    presenter = kPresenters[name](canvas);
    canvas.dataset.presenter = name;
  }
  const pointer = Module._plasma_scan_out(presenter.widen ? 1 : 0);
  if (pointer === 0) {
    const shortage = UTF8ToString(Module._plasma_scan_out_failure());
    if (shortage) page.end(1, `plasma-demo: ${shortage}`);
    return;
  }
  const width = Module._plasma_screen_width(), height = Module._plasma_screen_height();
  const resized = canvas.width !== width || canvas.height !== height;
  if (resized) {
    canvas.width = width;
    canvas.height = height;
  }
  if (resized || page.drawn === 0) fitScreen();
  presenter.show(heapBuffer(), pointer, width, height);
  canvas.dataset.published = String(Module._plasma_scanned_published());
  if (page.drawn++ === 0) canvas.dataset.firstFrameMs = performance.now().toFixed(1);
  canvas.dataset.drawn = String(page.drawn);
  const overrun = UTF8ToString(Module._plasma_check_margins());
  if (overrun) page.end(1, `plasma-demo: ${overrun}`);
}

// Only a new frame is drawn; the canvas keeps showing the last. Animation
// frames are asked for one after another while the refreshes find new frames
// (and until the refresh period is known); after two refreshes that found
// none, only when the host says the program drew one. Stopping and starting
// them costs the browser more than asking at each refresh, so a pace near
// the refresh keeps asking, and a slow one (--speed 10) asks for little more
// than its frames.
let animationAsked = false;
let emptyRefreshes = 0;
function animate(now) {
  animationAsked = false;
  if (page.ended || page.failed) return;
  const passed = refreshClock.tick(now);
  if (stats.refresh(Module._plasma_frames_drawn(), now, passed) || page.drawn === 0) {
    draw();
    emptyRefreshes = 0;
  } else {
    ++emptyRefreshes;
  }
  if (refreshClock.period === 0 || emptyRefreshes < 2) {
    askAnimation();
    return;
  }
  // The host tells of the next frame only from here on: one drawn just
  // before would not be told, so look once more.
  Module._plasma_wait_for_frame();
  if (Module._plasma_frames_drawn() !== stats.seen) askAnimation();
}

function askAnimation() {
  if (animationAsked || page.ended || page.failed) return;
  animationAsked = true;
  requestAnimationFrame(animate);
}

// Keys that stay the browser's even while the screen has focus: moving on
// (Tab, Shift+Tab), reload, full screen, the developer tools, and any with
// Ctrl, Alt or Meta. A modifier alone is not the device's either: it is the
// start of the browser's Shift+Tab or shortcut.
const kBrowserKeys = new Set(['Tab', 'F5', 'F11', 'F12', 'Shift', 'Control', 'Alt', 'AltGraph',
                              'Meta', 'OS']);
const forDevice = (event) => !(event.ctrlKey || event.altKey || event.metaKey ||
                               event.keyCode === 0 || kBrowserKeys.has(event.key));

// Input reaches the device only from the screen, and only while it has
// focus. The platform's virtual-key codes are what the browser's keyCode
// gives for letters, digits, the arrows and the like.
function hookInput() {
  const canvas = page.canvas;
  const live = () => page.loaded && !page.ended && !page.failed;
  const at = (event) => {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) * canvas.width / box.width),
            Math.floor((event.clientY - box.top) * canvas.height / box.height)];
  };
  canvas.addEventListener('pointerdown', (event) => {
    canvas.focus();
    if (!live()) return;
    canvas.setPointerCapture(event.pointerId);
    page.lastInput = 'tap';
    Module._plasma_stylus(0, ...at(event));
  });
  canvas.addEventListener('pointermove', (event) => {
    if (live() && event.buttons !== 0) Module._plasma_stylus(1, ...at(event));
  });
  canvas.addEventListener('pointerup', (event) => {
    if (live()) Module._plasma_stylus(2, ...at(event));
  });
  const release = () => { if (live()) Module._plasma_release_all(); };
  canvas.addEventListener('pointercancel', release);
  canvas.addEventListener('blur', release);
  const key = (down) => (event) => {
    if (!live() || !forDevice(event)) return;
    event.preventDefault();
    if (down) page.lastInput = 'key';
    Module._plasma_key(event.keyCode, down ? 1 : 0);
  };
  canvas.addEventListener('keydown', key(true));
  canvas.addEventListener('keyup', key(false));
  page.close.addEventListener('click', () => {
    if (!live()) return;
    page.lastInput = 'Close program';
    Module._plasma_close();
  });
}

// MessageBoxW's buttons (the low four bits of its type) and what each returns.
const kButtons = {
  0: [['OK', 1]],
  1: [['OK', 1], ['Cancel', 2]],
  3: [['Yes', 6], ['No', 7], ['Cancel', 2]],
  4: [['Yes', 6], ['No', 7]],
  5: [['Retry', 4], ['Cancel', 2]],
};

page.showMessageBox = (caption, text, type) => {
  Module._plasma_release_all();
  // The platform's caption when the program gives none.
  const heading = caption || 'Error';
  document.getElementById('messagebox-caption').textContent = heading;
  document.getElementById('messagebox-text').textContent = text;
  page.lastMessageBox = `${heading}: ${text}`;
  setStatus('waiting', `waiting: the program asks "${page.lastMessageBox}"`);
  const buttons = document.getElementById('messagebox-buttons');
  buttons.replaceChildren();
  const choices = kButtons[type & 0xF] || kButtons[0];
  for (const [label, value] of choices) {
    const button = document.createElement('button');
    button.textContent = label;
    button.value = String(value);
    buttons.append(button);
  }
  // Escape closes the dialog with no button: the platform's answer is Cancel
  // where there is one, else the only button.
  const onEscape = choices.find(([, value]) => value === 2)?.[1] ?? choices[0][1];
  page.dialog.onclose = () => {
    if (!page.ended) setStatus('running', 'running');
    Module._plasma_answer_message_box(Number(page.dialog.returnValue) || onEscape);
    page.dialog.returnValue = '';
  };
  page.dialog.showModal();
};

// plasma-demo's line without the program's name.
const reasonOf = (line) => line.replace(/^plasma-demo: /, '');

page.end = (status, line) => {
  if (page.ended) return;
  page.ended = true;
  if (page.loaded && !page.failed) {
    draw();
    page.stats.textContent = stats.line();
    console.log(stats.line());
  }
  let words;
  if (status === 0) {
    words = page.lastInput ? `ended: ${page.lastInput}` : 'ended';
    page.message.textContent = line || '';  // what --help, --version or --check print
  } else {
    const reason = line ? reasonOf(line) : page.lastMessageBox || `exit status ${status}`;
    words = `stopped with an error: ${reason}`;
  }
  setStatus('ended', words, status, line || '');
  if (status === 2 && line) clearRefused(line);
  if (page.dialog.open) page.dialog.close();
  page.restart.textContent = 'Run again';
  page.close.disabled = true;
  page.canvas.dataset.ended = '';
  if (page.pending.textContent.startsWith('Restart')) page.pending.textContent = '';
};

// A file of the site could not be loaded or run, or the toolkit gave up:
// the page says which file, or what was short, in one line.
const kSiteFiles = ['plasma.js', 'plasma.wasm', 'plasma.worker.js'];
page.siteFailed = async (what, file) => {
  if (page.ended || page.failed) return;
  page.failed = true;
  const text = String(what ?? '').replace(/^Aborted\(|\)?\. Build with .*$/gs, '').split('\n')[0];
  let reason;
  for (const name of kSiteFiles) {
    const response = await fetch(name, { method: 'HEAD', cache: 'no-store' }).catch(() => null);
    if (!response?.ok) {
      reason = `the site's ${name} could not be loaded (${response ? response.status : 'no answer'})`;
      break;
    }
  }
  if (!reason && /\bOOM\b|enlarge memory|out of memory/i.test(text)) {
    reason = 'not enough memory to run';
  } else if (!reason && /CompileError|LinkError|wasm|magic/i.test(text)) {
    reason = `the site's plasma.wasm is broken: ${text}`;
  } else if (!reason) {
    reason = `the site's ${file || 'plasma.js'} failed: ${text || 'no reason given'}`;
  }
  page.end(1, `plasma-demo: ${reason}`);
};

// A worker of the site reports its failure to the page, from its start (a
// script that cannot load fails before the toolkit listens); the toolkit's
// own handler, which only writes a line and throws it on, is left out.
const BrowserWorker = self.Worker;
self.Worker = class extends BrowserWorker {
  constructor(...args) {
    super(...args);
    this.addEventListener('error', (event) => {
      event.preventDefault();
      page.siteFailed(event.message || 'it could not be started', 'plasma.worker.js');
    });
  }

  set onerror(handler) {}

  get onerror() { return null; }
};

// After the page has said why the run failed, the toolkit's own throw of the
// same failure is not the page's error.
const afterFailure = (event) => { if (page.failed) event.preventDefault(); };
self.addEventListener('error', afterFailure);
self.addEventListener('unhandledrejection', afterFailure);

page.begin = () => {
  page.loaded = true;
  setStatus('running', 'running');
  askAnimation();
};

// The page compiles plasma.wasm itself, so that a file missing or broken is
// the page's to report rather than the toolkit's to abort on (the toolkit's
// abort also throws, which some browsers report whatever the page does).
function instantiateWasm(imports, receive) {
  fetch('plasma.wasm', { credentials: 'same-origin' })
    .then((response) => {
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      if (response.headers.get('Content-Type') === 'application/wasm') {
        return WebAssembly.instantiateStreaming(response, imports);
      }
      return response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
    })
    .then(({ instance, module }) => receive(instance, module))
    .catch((error) => page.siteFailed(String(error), 'plasma.wasm'));
  return {};  // the exports come later, through receive
}

var Module = {
  arguments: commandLine(settings.address),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  plasmaPage: {
    frameDrawn: () => { if (page.loaded) askAnimation(); },
    showMessageBox: page.showMessageBox,
    ended: (status, line) => page.end(status, line),
  },
  onRuntimeInitialized: page.begin,
  onAbort: (what) => page.siteFailed(what),
  instantiateWasm,
};

function load() {
  const script = document.createElement('script');
  script.src = 'plasma.js';
  script.onerror = () => page.siteFailed('', 'plasma.js');
  document.body.append(script);
}

// With reduced motion asked for, nothing moves until Play.
function start() {
  if (!matchMedia('(prefers-reduced-motion: reduce)').matches) {
    load();
    return;
  }
  setStatus('paused', 'paused: Play starts the program');
  page.play.hidden = false;
  page.play.addEventListener('click', () => {
    page.play.hidden = true;
    setStatus('loading', 'loading');
    page.canvas.focus();
    load();
  }, { once: true });
}

// Threads need shared memory, which only a cross-origin isolated page has.
// Where the host does not send the two headers that make it so, the site's
// own service worker adds them, and the page reloads once under it.
const kIsolationTried = 'plasma-isolation-tried';
function isolate() {
  if (self.crossOriginIsolated) {
    sessionStorage.removeItem(kIsolationTried);
    start();
    return;
  }
  // Outside a secure context the browser hides service workers too, so that
  // is said first.
  if (!self.isSecureContext) {
    refuseToRun('a service worker needs https or localhost');
    return;
  }
  if (!('serviceWorker' in navigator)) {
    refuseToRun('this browser gives the page no service worker');
    return;
  }
  if (sessionStorage.getItem(kIsolationTried) === null) {
    sessionStorage.setItem(kIsolationTried, '1');
    setStatus('loading', 'loading (once more, under the site\'s service worker)');
    navigator.serviceWorker.register('isolation-worker.js')
      .then(() => navigator.serviceWorker.ready)
      .then(() => location.reload())
      .catch((error) => refuseToRun(`its service worker failed (${error.message})`));
    return;
  }
  refuseToRun('its service worker did not help');
}

function refuseToRun(why) {
  page.ended = true;
  setStatus('ended', 'cannot run: the page needs shared memory, which the server must allow with ' +
            'Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: ' +
            `require-corp; ${why}`, 1);
  page.restart.textContent = 'Run again';
  page.close.disabled = true;
}

makeControls();
showSettings();
hookSettings();
hookInput();
hookFitting();
isolate();
