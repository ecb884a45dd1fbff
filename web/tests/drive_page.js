// Drives laplace.html in headless Chromium over the DevTools protocol (on a
// pipe, no network) and checks it against a transcript of the native build.
//
//   node drive_page.js type <page> <answers> <transcript> <width> [screenshot.png] [folder]
//     types the answers one by one into the answer line, as a user does, and
//     checks the console pane (the program's bytes, CR LF shown as line ends,
//     and the echo of each answer), the end status, the grid (the last layer
//     of the last pass) and the layout at that window width (at 1400 px and
//     more: 80 columns of the console without a sideways scroll bar; below
//     600 px, as a phone: touch and the page's viewport). With a
//     folder: saves there the console as a terminal shows it (console.txt),
//     the flow drawn over the grid and a point's explanation (flow.txt) and what the page's three
//     download buttons give (saved by Chromium).
//   node drive_page.js view <page> - - <width> [screenshot.png] [folder]
//     opens laplace-view's page and saves its flow (flow.txt) and its three
//     downloads in the folder, then the SVG download with each other setting
//     of the flow's switches in a folder of its own: arrows/ (the arrows
//     alone), contours/ (the lines alone), none/.
//   node drive_page.js stop <page> <answers> <transcript> <width>
//     opens the page with ?answers=..., presses Stop while layers are
//     printed and checks that the program prints nothing more.
//   node drive_page.js long <page> <answers> <transcript> <width>
//     opens the page with ?answers=... and checks that the page never hangs
//     while the program runs (no answer for a minute), that what it holds
//     (the console's lines, the picture's frames, the heap) does not grow
//     from a fifth of the layers to the end, and that the grid ends on the
//     transcript's last layer. The transcript may be its head and its tail
//     only. How promptly it answers and how much heap it holds are measured
//     here and judged by bench/page_bench.sh, not by this check.
//
// Prints what it measured as one JSON line; exits with 1 and the reasons when
// a check fails.
'use strict';
const fs = require('fs');
const path = require('path');
const devtools = require('./devtools.js');

const [mode, pagePath, answersPath, transcriptPath, widthText, screenshot, folder] = process.argv.slice(2);
const width = Number(widthText);
const answers = answersPath === '-' ? '' : fs.readFileSync(answersPath, 'latin1');
const transcript = transcriptPath === '-' ? '' : fs.readFileSync(transcriptPath, 'latin1');
const failures = [];
function check(ok, what) { if (!ok) failures.push(what); }
// Far beyond any answer of a working page, even on a loaded machine: longer is a hang.
const HANG_MS = 60000;

// ---- the transcript, read plainly -------------------------------------------
// The edges from the last set-up's boundary report, and the interior of the
// last layer printed.
function expectedGrid(text) {
  const cells = {};
  let boundary = -1, lastLayer = -1;
  const layers = {};
  for (const line of text.split('\r\n')) {
    if (line.startsWith('The Boundary Values')) boundary = 0;
    const f = line.trim().split(/ +/);
    if (f.length === 3 && /^\d+$/.test(f[0]) && /^\d+$/.test(f[1]) && boundary >= 0 && boundary < 20) {
      cells[`${f[0]},${f[1]}`] = f[2];
      boundary += 1;
    } else if (f.length === 4 && /^\d+$/.test(f[0])) {
      const n = Number(f[0]);
      if (n < lastLayer) for (const k of Object.keys(layers)) delete layers[k];
      lastLayer = n;
      (layers[n] = layers[n] || {})[`${f[1]},${f[2]}`] = f[3];
    }
  }
  return { cells: Object.assign(cells, layers[lastLayer] || {}), layer: lastLayer };
}

// ---- the browser ----------------------------------------------------------------
let browser = null;
const send = (...args) => browser.send(...args);
const evaluate = (expression) => browser.evaluate(expression);
const waitFor = (expression, limitMs, what) => browser.waitFor(expression, limitMs, what);
const sleep = devtools.sleep;

const STATE = "document.getElementById('status').getAttribute('data-state')";
const PANE = `(() => {
  const out = [], echo = [];
  for (const node of document.getElementById('console').childNodes) {
    if (node.nodeType === 3) out.push(node.textContent);
    else if (node.className === 'echo') echo.push(node.textContent);
    else if (node.className === 'stderr') out.push(node.textContent);
  }
  return { out: out.join(''), echo, lines: document.getElementById('console').textContent.split('\\n').length };
})()`;
const GRID = `(() => {
  const cells = {};
  for (const td of document.querySelectorAll('#grid td.cell'))
    cells[td.getAttribute('data-col') + ',' + td.getAttribute('data-row')] = td.textContent;
  const shown = document.getElementById('shown');
  return { cells, layer: Number(shown.getAttribute('data-layer')), frames: Number(document.getElementById('frame').max) + 1 };
})()`;
const LAYOUT = `(() => {
  const c = document.getElementById('console-view').getBoundingClientRect();
  const p = document.getElementById('picture').getBoundingClientRect();
  const g = document.getElementById('grid').getBoundingClientRect();
  return { console: [c.left, c.top, c.right, c.bottom], picture: [p.left, p.top, p.right, p.bottom],
           grid: [g.left, g.right], scrollWidth: document.documentElement.scrollWidth };
})()`;

function compareGrid(shown, expected) {
  check(shown.layer === expected.layer, `the grid shows layer ${shown.layer}, the transcript ends with layer ${expected.layer}`);
  const keys = Object.keys(expected.cells);
  check(keys.length === 35, `the transcript gives ${keys.length} of the 35 points`);
  for (const k of keys)
    check(shown.cells[k] === expected.cells[k], `cell ${k}: the page shows ${shown.cells[k]}, the transcript ${expected.cells[k]}`);
}

async function typeSession(measured) {
  const lines = answers.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  for (const line of lines) {
    await waitFor(`${STATE} !== 'running' && ${STATE} !== 'starting'`, 120000, 'the program to ask');
    if ((await evaluate(STATE)) !== 'waiting') break;
    await evaluate("document.getElementById('answer').focus()");
    if (line !== '') await send('Input.insertText', { text: line });
    for (const type of ['keyDown', 'keyUp'])
      await send('Input.dispatchKeyEvent', { type, key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13,
                                             nativeVirtualKeyCode: 13, text: type === 'keyDown' ? '\r' : undefined });
  }
  const end = await waitFor(`['ended', 'report', 'stopped'].includes(${STATE}) && ${STATE}`, 120000, 'the end');
  measured.state = end;
  measured.status = await evaluate("document.getElementById('status').getAttribute('data-status')");
  const pane = await evaluate(PANE);
  check(pane.out === transcript.replace(/\r\n/g, '\n'), 'the console pane does not show exactly the transcript');
  if (pane.out !== transcript.replace(/\r\n/g, '\n')) {
    const want = transcript.replace(/\r\n/g, '\n');
    let k = 0;
    while (k < want.length && pane.out[k] === want[k]) ++k;
    failures.push(`first difference at character ${k}: page ${JSON.stringify(pane.out.slice(k, k + 60))}, ` +
                  `transcript ${JSON.stringify(want.slice(k, k + 60))}`);
  }
  check(JSON.stringify(pane.echo) === JSON.stringify(lines.map((l) => l + '\n')),
        `the echoed answers are ${JSON.stringify(pane.echo)}`);
  compareGrid(await evaluate(GRID), expectedGrid(transcript));
  // The answers are known from the echo: each pass's distance from the
  // steady state is drawn beside its changes, and said to be laplace-view's.
  const plot = await evaluate(`({ distances: document.querySelectorAll('#plot polyline.distance').length,
    changes: document.querySelectorAll('#plot polyline.change').length,
    key: document.getElementById('plot-key').textContent.replace(/\\s+/g, ' ') })`);
  check(plot.distances > 0 && plot.changes > 0, `the plot draws ${plot.changes} change and ${plot.distances} distance lines`);
  check(plot.key.includes('computed by laplace-view, not by the program'), `the plot's key says: ${plot.key}`);
  const layout = await evaluate(LAYOUT);
  measured.layout = layout;
  check(layout.scrollWidth <= width, `the page is ${layout.scrollWidth} px wide in a ${width} px window`);
  check(layout.grid[1] <= width, `the grid's right edge is at ${layout.grid[1]} px in a ${width} px window`);
  if (width >= 1400) check(layout.picture[0] >= layout.console[2], 'the picture is not beside the console');
  else check(layout.picture[1] >= layout.console[3], 'the picture is not below the console');
  if (width >= 1400) {
    const columns = await evaluate(CONSOLE_COLUMNS);
    measured.consoleColumns = columns;
    check(columns.text + 15 <= columns.inside,
          `80 characters take ${columns.text} px; the console has ${columns.inside} px, which leaves no room for a scroll bar`);
    check(columns.scrollWidth <= columns.clientWidth, `the console scrolls sideways (${columns.scrollWidth} px in ${columns.clientWidth} px)`);
  }
  if (folder) {
    fs.writeFileSync(path.join(folder, 'console.txt'), Buffer.from(await evaluate(CAPTURE), 'utf8'));
    fs.writeFileSync(path.join(folder, 'flow.txt'), await evaluate(FLOW));
    await saveDownloads(measured);
  }
  if (screenshot) {
    await evaluate("document.getElementById('answers-panel').open = false; document.getElementById('console').scrollTop = 1e9");
    const shot = await send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: false });
    fs.writeFileSync(screenshot, Buffer.from(shot.data, 'base64'));
  }
}

// The flow drawn over the grid, a line for each level, arrow, still point
// and segment, with its ends in grid units as the page keeps them, its
// key's words, and what the page tells of the point at column 4, row 3,
// chosen by a click.
const FLOW = `(() => {
  document.querySelector('#grid td[data-col="4"][data-row="3"]').click();
  const out = [];
  for (const e of document.querySelectorAll('#flow g.level, #flow [data-q]'))
    out.push(e.matches('g') ? 'level ' + e.getAttribute('data-digits') + ' ' + e.getAttribute('data-exponent')
                            : e.getAttribute('class') + ' ' + e.getAttribute('data-q'));
  out.push('key ' + document.getElementById('flow-key').innerText.replace(/\\s+/g, ' '));
  out.push('point ' + document.getElementById('point').innerText.replace(/\\s+/g, ' '));
  return out.join('\\n') + '\\n';
})()`;

// The console as a terminal records it (script(1)): the program's lines,
// whose CR LF the pane shows as LF, with the terminal's CR LF for each LF
// the program writes (CR CR LF), and the echo of each typed line ending in
// the terminal's CR LF.
const CAPTURE = `(() => {
  let s = '';
  for (const node of document.getElementById('console').childNodes) {
    if (node.nodeType === 3 || node.className === 'stderr') s += node.textContent.replace(/\\n/g, '\\r\\r\\n');
    else if (node.className === 'echo') s += node.textContent.replace(/\\n/g, '\\r\\n');
  }
  return s;
})()`;

// Clicks the download buttons of `formats`; Chromium saves each file in
// `into` under the name the page gives it.
async function saveDownloads(measured, formats = ['csv', 'json', 'svg'], into = folder) {
  const done = new Map();
  browser.events['Browser.downloadWillBegin'] = (p) => { done.set(p.guid, { name: p.suggestedFilename }); };
  browser.events['Browser.downloadProgress'] = (p) => {
    const d = done.get(p.guid);
    if (d && p.state !== 'inProgress') d.state = p.state;
  };
  await send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: path.resolve(into), eventsEnabled: true },
             null);
  measured.downloads = measured.downloads || [];
  for (const format of formats) {
    const before = done.size;
    const enabled = await evaluate(`(() => { const b = document.getElementById('download-${format}');
      if (!b || b.disabled || b.offsetParent === null) return false; b.click(); return true; })()`);
    check(enabled, `the ${format} download button is missing, hidden or disabled`);
    if (!enabled) continue;
    const start = Date.now();
    while (done.size === before || [...done.values()].some((d) => !d.state)) {
      if (Date.now() - start > 20000) throw new Error(`the ${format} download did not finish`);
      await sleep(20);
    }
  }
  for (const d of done.values()) {
    check(d.state === 'completed', `the download ${d.name} ended as ${d.state}`);
    measured.downloads.push(d.name);
  }
}

// At a wide window the console shows 80 of its characters a line, and a
// vertical scroll bar beside them, with nothing to scroll sideways.
const CONSOLE_COLUMNS = `(() => {
  const box = document.getElementById('console');
  const probe = document.createElement('span');
  probe.textContent = 'M'.repeat(80);
  box.appendChild(probe);
  const text = probe.getBoundingClientRect().width;
  probe.remove();
  const style = getComputedStyle(box);
  const inside = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  return { text, inside, scrollWidth: box.scrollWidth, clientWidth: box.clientWidth };
})()`;

// What the page holds: the console's lines, the picture's frames and the
// JavaScript heap once garbage is collected.
async function footprint() {
  await send('HeapProfiler.collectGarbage');
  const heap = await send('Runtime.getHeapUsage');
  const grid = await evaluate(GRID);
  return { layer: grid.layer, lines: (await evaluate(PANE)).lines, frames: grid.frames, heapBytes: heap.usedSize };
}

// Before the page's own scripts: keeps each WebAssembly memory that an
// instance exports, so that its size can be read at the end.
const KEEP_MEMORIES = `(() => {
  const kept = window.__wasmMemories = [];
  const keep = (instance) => {
    for (const v of Object.values(instance.exports)) if (v instanceof WebAssembly.Memory) kept.push(v);
    return instance;
  };
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function (...args) {
    return instantiate.apply(this, args).then((r) => { keep(r.instance || r); return r; });
  };
  if (WebAssembly.instantiateStreaming) {
    const streaming = WebAssembly.instantiateStreaming;
    WebAssembly.instantiateStreaming = function (...args) {
      return streaming.apply(this, args).then((r) => { keep(r.instance); return r; });
    };
  }
  const Instance = WebAssembly.Instance;
  WebAssembly.Instance = function (module, imports) { return keep(new Instance(module, imports)); };
  WebAssembly.Instance.prototype = Instance.prototype;
})();`;

async function longRun(measured) {
  // Ticks of the page's own timer: the longest gap is how long the page was
  // unable to handle anything (measured for bench/page_bench.sh).
  await evaluate(`window.__gaps = { last: performance.now(), longest: 0 };
    setInterval(() => { const t = performance.now(); window.__gaps.longest = Math.max(window.__gaps.longest, t - window.__gaps.last); window.__gaps.last = t; }, 10); true`);
  const expected = expectedGrid(transcript);
  const start = Date.now();
  let slowest = 0, polls = 0;
  for (;;) {
    const asked = Date.now();
    let hung;
    const state = await Promise.race([evaluate(STATE), new Promise((resolve) => { hung = setTimeout(resolve, HANG_MS, 'hung'); })]);
    clearTimeout(hung);
    if (state === 'hung') throw new Error(`the page did not answer for ${HANG_MS} ms while the program ran`);
    slowest = Math.max(slowest, Date.now() - asked);
    polls += 1;
    if (['ended', 'report', 'stopped'].includes(state)) { measured.state = state; break; }
    // A fifth of the way: far past what the console and the picture keep.
    if (!measured.early && (await evaluate(GRID)).layer >= expected.layer / 5) measured.early = await footprint();
    if (Date.now() - start > 600000) throw new Error('the long run did not end within 10 minutes');
    await sleep(100);
  }
  measured.seconds = (Date.now() - start) / 1000;
  measured.slowestAnswerMs = slowest;
  measured.polls = polls;
  measured.longestTimerGapMs = await evaluate('window.__gaps.longest');
  const end = await footprint();
  measured.heapBytes = end.heapBytes;
  measured.consoleLines = end.lines;
  measured.frames = end.frames;
  // The WebAssembly memory of the program and laplace-view's reader, which
  // only grows: its size is its peak (for bench/page_bench.sh).
  measured.wasmBytes = await evaluate('window.__wasmMemories.reduce((sum, m) => sum + m.buffer.byteLength, 0)');
  check(measured.wasmBytes > 0, 'the WebAssembly memory was not seen');
  // Five times the layers hold no more: the console drops its oldest lines
  // (a sawtooth), the picture thins its frames (at most twice as many
  // between thinnings), and the heap keeps neither layers nor lines.
  const early = measured.early;
  check(!!early, 'the page never showed a fifth of the layers while the program ran');
  if (early) {
    check(end.lines <= 1.5 * early.lines, `the console grew from ${early.lines} lines at layer ${early.layer} to ${end.lines}`);
    check(end.frames <= 2 * early.frames + 2, `the picture grew from ${early.frames} frames at layer ${early.layer} to ${end.frames}`);
    check(end.heapBytes <= 1.5 * early.heapBytes, `the heap grew from ${early.heapBytes} bytes at layer ${early.layer} to ${end.heapBytes}`);
  }
  compareGrid(await evaluate(GRID), expected);
}

// laplace-view's page: what it shows and its downloads.
async function viewPage(measured) {
  const grid = await evaluate(GRID);
  measured.layer = grid.layer;
  measured.pass = await evaluate("Number(document.getElementById('shown').getAttribute('data-pass'))");
  if (folder) {
    fs.writeFileSync(path.join(folder, 'flow.txt'), await evaluate(FLOW));
    await saveDownloads(measured);
    // The switches clicked as a user clicks them; the SVG download follows.
    for (const [name, arrows, contours] of [['arrows', true, false], ['contours', false, true], ['none', false, false]]) {
      await evaluate(`(() => {
        for (const [id, on] of [['show-arrows', ${arrows}], ['show-contours', ${contours}]])
          if (document.getElementById(id).checked !== on) document.getElementById(id).click();
        return true;
      })()`);
      fs.mkdirSync(path.join(folder, name));
      await saveDownloads(measured, ['svg'], path.join(folder, name));
    }
  }
  if (screenshot) {
    const shot = await send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: false });
    fs.writeFileSync(screenshot, Buffer.from(shot.data, 'base64'));
  }
}

// Stop while the layers are printed: the status says so and the console
// gets nothing more.
async function stopRun(measured) {
  await waitFor(`document.getElementById('console').textContent.length > 20000`, 60000, 'layers to be printed');
  await evaluate("document.getElementById('stop').click(); true");
  const length = await evaluate("document.getElementById('console').textContent.length");
  await sleep(500);
  measured.state = await evaluate(STATE);
  check(measured.state === 'stopped', `the status is ${measured.state} after Stop`);
  const after = await evaluate("document.getElementById('console').textContent.length");
  check(after === length, `the console went on from ${length} to ${after} characters after Stop`);
}

(async () => {
  const measured = { mode, width };
  let code = 0;
  try {
    browser = await devtools.launch();
    const url = 'file://' + path.resolve(pagePath) +
                (mode !== 'type' ? '?answers=' + encodeURIComponent(answers) : '');
    if (mode === 'long') await send('Page.addScriptToEvaluateOnNewDocument', { source: KEEP_MEMORIES });
    // Below 600 px as a phone: touch, and the page's viewport.
    await browser.open(url, { width, height: 900, mobile: width < 600 });
    await waitFor(`!!document.getElementById(${mode === 'view' ? "'grid'" : "'status'"})`, 30000, 'the page');
    if (mode === 'long') await longRun(measured);
    else if (mode === 'stop') await stopRun(measured);
    else if (mode === 'view') await viewPage(measured);
    else await typeSession(measured);
  } catch (e) {
    failures.push(String(e && e.stack || e));
  }
  process.stdout.write(JSON.stringify(measured) + '\n');
  if (failures.length) {
    process.stderr.write(failures.slice(0, 40).join('\n') + '\n');
    if (browser && failures.some((f) => /timed out|Error/.test(f))) process.stderr.write(browser.errors().slice(-2000));
    code = 1;
  }
  if (browser) await browser.close();
  process.exit(code);
})();
