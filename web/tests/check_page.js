// Checks a page as its users meet it, in headless Chromium: laplace-view's
// page (a run drawn from a transcript) or laplace.html (a run of the program,
// its answers given in the address).
//
//   node check_page.js <page> <answers or -> <axe.min.js> <folder>
//
// - desktop: at 1400 px every value whole on one line inside its cell.
// - everywhere: the flow's drawing spans the cells' middles, from the upper
//   left cell's to the lower right one's.
// - keys: the layer keys (arrows, Home, End) step through the layers from
//   anywhere but a field that takes them itself (the answer line, the
//   answers box, the console, a list), and never with Ctrl (nor Alt or
//   Meta, the browser's own);
//   Space and Enter on a button press that button. Tab reaches the grid,
//   whose arrow keys choose a point and whose Page Up, Page Down, Home and
//   End step through the layers.
// - accessibility: axe-core finds no violation, with every panel open, at a
//   desktop's width and at a phone's.
// - phone: at 360, 390 and 414 px, as a phone (touch, the page's viewport),
//   the whole grid and every control are in the window, nothing scrolls
//   sideways but the console's own box, no value is cut off, every control
//   is at least 24 px high and wide (a finger's target), the plot's labels
//   are at least 9 px high, and a tap on a cell chooses its point.
// - print: at the inside of an A4 and of a US Letter sheet, portrait, in the
//   print media: no button, field or slider, every value whole on one line
//   inside its cell, everything within the sheet's width; printed (Page.printToPDF) on both papers, one
//   sheet each. The PDFs are left in <folder> for a person to look at.
//
// Prints what it measured as one JSON line; exits with 1 and the reasons
// when a check fails.
'use strict';
const fs = require('fs');
const path = require('path');
const devtools = require('./devtools.js');

const [pagePath, answersPath, axePath, folder] = process.argv.slice(2);
const answers = answersPath === '-' ? null : fs.readFileSync(answersPath, 'latin1');
const failures = [];
function check(ok, what) { if (!ok) failures.push(what); }
const measured = { page: path.basename(pagePath) };

// The papers, portrait, in inches; their inside with the page's 10 mm
// margins in CSS px (96 a inch).
const MARGIN_IN = 10 / 25.4;
const PAPERS = { A4: [210 / 25.4, 297 / 25.4], Letter: [8.5, 11] };
const inside = (inches) => Math.floor((inches - 2 * MARGIN_IN) * 96);

// Where the page shows its layer: the pass and layer shown, and the
// slider's frame.
const SHOWN = `(() => {
  const shown = document.getElementById('shown'), frame = document.getElementById('frame');
  return { pass: Number(shown.getAttribute('data-pass')), layer: Number(shown.getAttribute('data-layer')),
           frame: Number(frame.value), frames: Number(frame.max) + 1 };
})()`;

// Every cell whose text does not fit inside it, and every cell or control
// outside [0, width]: [what, left, right].
const MEASURE = `((width) => {
  const out = { flowOff: null, cut: [], split: [], outside: [], small: [], scrollWidth: document.documentElement.scrollWidth,
                height: document.documentElement.scrollHeight, cells: 0, printed: [] };
  const named = (e) => e.id ? '#' + e.id : e.tagName.toLowerCase() + (e.textContent ? ' "' + e.textContent.trim().slice(0, 30) + '"' : '');
  for (const td of document.querySelectorAll('#grid td.cell')) {
    out.cells += 1;
    const r = td.getBoundingClientRect(), where = 'cell ' + td.getAttribute('data-col') + ',' + td.getAttribute('data-row');
    // The text inside the cell's borders, none of it scrolled out of sight.
    const text = document.createRange();
    text.selectNodeContents(td.querySelector('.value') || td);
    const t = text.getBoundingClientRect(), style = getComputedStyle(td);
    const inside = t.left >= r.left + parseFloat(style.borderLeftWidth) && t.right <= r.right - parseFloat(style.borderRightWidth) &&
                   t.top >= r.top + parseFloat(style.borderTopWidth) && t.bottom <= r.bottom - parseFloat(style.borderBottomWidth);
    // (The upper left cell's scroll size holds the flow's drawing too.)
    const scrolls = !td.querySelector('svg') && (td.scrollWidth > td.clientWidth || td.scrollHeight > td.clientHeight);
    if (!inside || scrolls) out.cut.push(where + ' "' + td.textContent + '"');
    if (new Set([...text.getClientRects()].map((q) => Math.round(q.top))).size > 1) out.split.push(where);
    if (r.left < 0 || r.right > width) out.outside.push([where, r.left, r.right]);
  }
  // The flow's drawing spans the cells' middles, from the upper left to the
  // lower right one, so that each point is drawn in the middle of its cell.
  const flow = document.getElementById('flow'), cells = document.querySelectorAll('#grid td.cell');
  if (flow && cells.length) {
    const middle = (td) => { const q = td.getBoundingClientRect(); return [(q.left + q.right) / 2, (q.top + q.bottom) / 2]; };
    const f = flow.getBoundingClientRect(), a = middle(cells[0]), b = middle(cells[cells.length - 1]);
    const off = Math.max(Math.abs(f.left - a[0]), Math.abs(f.top - a[1]), Math.abs(f.right - b[0]), Math.abs(f.bottom - b[1]));
    if (off > 1) out.flowOff = [f.left, f.top, f.right, f.bottom, a, b];
  }
  for (const c of document.querySelectorAll('button, input, select, textarea, summary, a[href]')) {
    if (!c.getClientRects().length || getComputedStyle(c).visibility === 'hidden') continue;
    const r = c.getBoundingClientRect();
    // The legend's entries choose a pass on the screen; on paper they are
    // the key of the plot's colours, without a button's border.
    if (!c.closest('#legend') || getComputedStyle(c).borderStyle !== 'none') out.printed.push(named(c));
    if (r.left < 0 || r.right > width) out.outside.push([named(c), r.left, r.right]);
    if (r.width < 24 || r.height < 24) out.small.push([named(c), r.width, r.height]);
  }
  return out;
})`;

async function keys(browser) {
  const shown = () => browser.evaluate(SHOWN);
  const blur = "document.activeElement && document.activeElement.blur(); document.body.focus(); true";
  await browser.evaluate(blur);
  const start = await shown();
  measured.frames = start.frames;
  check(start.frames >= 3, `the page keeps ${start.frames} frames of the pass shown; the keys need three`);
  const expectFrame = async (key, frame, modifiers = 0) => {
    await browser.press(key, modifiers);
    const now = await shown();
    check(now.frame === frame, `${modifiers ? 'with modifiers ' + modifiers + ', ' : ''}${key} leaves frame ${now.frame}, not ${frame}`);
  };
  const last = start.frames - 1;
  await expectFrame('Home', 0);
  await expectFrame('ArrowRight', 1);
  await expectFrame('ArrowRight', 2);
  await expectFrame('ArrowLeft', 1);
  await expectFrame('End', last);
  await expectFrame('ArrowLeft', last - 1);
  await expectFrame('ArrowLeft', last - 1, 2);   // Ctrl: a word to the left, in a field
  await expectFrame('Home', last - 1, 2);        // Ctrl+Home: the top of the page
  // Fields that take these keys themselves keep them.
  for (const field of ['answer', 'answers-box', 'console']) {
    if (!(await browser.evaluate(`!!document.getElementById('${field}') && !document.getElementById('${field}').disabled`)))
      continue;
    await browser.evaluate(`document.getElementById('${field}').focus(); true`);
    for (const key of ['ArrowLeft', 'Home', 'End']) {
      await browser.press(key);
      const now = await shown();
      check(now.frame === last - 1 && now.pass === start.pass, `${key} in #${field} changed the layer shown to frame ${now.frame}`);
    }
  }
  // Space and Enter on a button press it (and do not play the layers).
  await browser.evaluate("document.getElementById('first').focus(); true");
  await browser.press('Space');
  check((await shown()).frame === 0, 'Space on First does not show the first layer');
  await browser.evaluate("document.getElementById('next').focus(); true");
  await browser.press('Space');
  await browser.press('Enter');
  await devtools.sleep(300);
  const after = await shown();
  check(after.frame === 2, `Space and Enter on Next leave frame ${after.frame}, not 2`);
  check(await browser.evaluate("document.getElementById('play').textContent === 'Play'"), 'a key on Next started playing');
  await browser.evaluate(blur);
  await browser.press('End');

  // Choosing a point: Tab reaches the grid at its upper left cell; the
  // arrow keys move the point chosen there, Page Up and Page Down and Home
  // and End step through the layers, and the panel names the point.
  const chosen = () => browser.evaluate(`(() => {
    const c = document.querySelector('#grid td.chosen'), a = document.activeElement;
    return { chosen: c ? c.getAttribute('data-col') + ',' + c.getAttribute('data-row') : null,
             focus: a && a.matches('td.cell') ? a.getAttribute('data-col') + ',' + a.getAttribute('data-row') : null,
             panel: document.getElementById('point').hidden ? '' : document.getElementById('point').textContent };
  })()`);
  const rows = await browser.evaluate("document.querySelectorAll('#grid tr').length - 1");
  await browser.evaluate("document.querySelector('#grid td.cell[tabindex=\"0\"]').focus(); true");
  check((await chosen()).focus === '1,' + rows, 'the grid\'s stop of the Tab key is not its upper left cell');
  await browser.press('ArrowDown');
  await browser.press('ArrowRight');
  await browser.press('ArrowRight');
  let now = await chosen();
  const want = '3,' + (rows - 1);
  check(now.chosen === want && now.focus === want, `the arrow keys in the grid chose ${now.chosen} (focus ${now.focus}), not ${want}`);
  check(now.panel.startsWith(`Column 3, row ${rows - 1}, layer `), `the point's panel says: ${now.panel}`);
  check((await shown()).frame === last, 'the arrow keys in the grid stepped the layers');
  await browser.press('PageUp');
  check((await shown()).frame === last - 1, 'Page Up in the grid does not show the layer before');
  await browser.press('Home');
  check((await shown()).frame === 0, 'Home in the grid does not show the first layer');
  now = await chosen();
  check(now.chosen === want && now.panel.includes(', layer 1:'), `after Home the panel says: ${now.panel}`);
  await browser.press('End');
  check((await shown()).frame === last, 'End in the grid does not show the last layer');
}

async function accessibility(browser, where) {
  await browser.evaluate("document.querySelectorAll('details').forEach((d) => { d.open = true; }); true");
  if (!(await browser.evaluate("typeof axe === 'object'")))
    await browser.evaluate(fs.readFileSync(axePath, 'utf8') + '\n;true');
  const found = await browser.evaluate(`axe.run(document, { resultTypes: ['violations'] }).then((r) =>
    r.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help, nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 5) })))`);
  measured['axe ' + where] = found.length;
  for (const v of found) failures.push(`axe at ${where}: ${v.impact} ${v.id} (${v.help}): ${v.nodes.join(', ')}`);
}

// A desktop's window: every value whole on one line inside its cell.
async function desktop(browser, width) {
  const m = await browser.evaluate(`${MEASURE}(${width})`);
  for (const c of m.cut) failures.push(`at ${width} px the text of ${c} does not fit its cell`);
  for (const c of m.split) failures.push(`at ${width} px the value of ${c} takes more than one line`);
  flowPlaced(m, `at ${width} px`);
  for (const [what, left, right] of m.outside) failures.push(`at ${width} px ${what} lies from ${left} to ${right} px`);
}

function flowPlaced(m, where) {
  check(!m.flowOff, `${where} the flow's drawing lies at ${JSON.stringify(m.flowOff)}, not from the middle of the upper left cell to the lower right one's`);
}

// A finger on the middle of the cell at column 4, row 2 chooses it.
async function tap(browser, width) {
  const at = await browser.evaluate(`(() => {
    const td = document.querySelector('#grid td[data-col="4"][data-row="2"]');
    td.scrollIntoView({ block: 'center' });
    const r = td.getBoundingClientRect();
    return [(r.left + r.right) / 2, (r.top + r.bottom) / 2];
  })()`);
  for (const type of ['touchStart', 'touchEnd'])
    await browser.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x: at[0], y: at[1] }] });
  await devtools.sleep(100);
  const chosen = await browser.evaluate("(document.querySelector('#grid td.chosen') || {}).title");
  check(chosen === 'column 4, row 2', `at ${width} px a tap on column 4, row 2 chose ${chosen}`);
}

async function phone(browser, width) {
  await browser.resize({ width, height: 800, mobile: true });
  await devtools.sleep(100);
  const m = await browser.evaluate(`${MEASURE}(${width})`);
  measured['phone ' + width] = { scrollWidth: m.scrollWidth };
  check(m.cells === 35, `at ${width} px the grid has ${m.cells} cells`);
  check(m.scrollWidth <= width, `at ${width} px the page is ${m.scrollWidth} px wide`);
  for (const c of m.cut) failures.push(`at ${width} px the text of ${c} does not fit its cell`);
  flowPlaced(m, `at ${width} px`);
  for (const [what, left, right] of m.outside) failures.push(`at ${width} px ${what} lies from ${left} to ${right} px`);
  for (const [what, w, h] of m.small) failures.push(`at ${width} px ${what} is ${w} by ${h} px, too small to touch`);
  // The plot's labels stay readable: drawn in a box of 1000 units, they
  // would be 4 px high at this width.
  const label = await browser.evaluate(`Math.min(...[...document.querySelectorAll('#plot text')]
    .map((t) => t.getBoundingClientRect().height))`);
  check(label >= 9, `at ${width} px the plot's smallest label is ${label} px high`);
  if (width === 390) await tap(browser, width);
}

async function print(browser) {
  await browser.send('Emulation.setEmulatedMedia', { media: 'print' });
  for (const [paper, [w, h]] of Object.entries(PAPERS)) {
    const width = inside(w);
    await browser.resize({ width, height: inside(h) });
    await devtools.sleep(100);
    const m = await browser.evaluate(`${MEASURE}(${width})`);
    measured['print ' + paper] = { height: m.height, inside: [width, inside(h)] };
    check(m.cells === 35, `on ${paper} the grid has ${m.cells} cells`);
    check(m.printed.length === 0, `on ${paper} these controls are printed: ${m.printed.join(', ')}`);
    for (const c of m.cut) failures.push(`on ${paper} the text of ${c} does not fit its cell`);
    for (const c of m.split) failures.push(`on ${paper} the value of ${c} takes more than one line`);
    flowPlaced(m, `on ${paper}`);
    for (const [what, left, right] of m.outside) failures.push(`on ${paper} ${what} lies from ${left} to ${right} px`);
    check(m.scrollWidth <= width, `on ${paper} the page is ${m.scrollWidth} px wide, the sheet ${width} px`);
  }
  await browser.send('Emulation.setEmulatedMedia', { media: '' });
  for (const [paper, [w, h]] of Object.entries(PAPERS)) {
    const pdf = Buffer.from((await browser.send('Page.printToPDF', { paperWidth: w, paperHeight: h })).data, 'base64');
    const file = path.join(folder, `${path.basename(pagePath, '.html')}-${paper}.pdf`);
    fs.writeFileSync(file, pdf);
    const count = /\/Type\s*\/Pages\b[^>]*?\/Count\s+(\d+)/.exec(pdf.toString('latin1'));
    const sheets = count ? Number(count[1]) : -1;
    measured['sheets ' + paper] = sheets;
    check(sheets === 1, `printed on ${paper} the page takes ${sheets} sheets`);
  }
}

(async () => {
  let code = 0;
  const started = Date.now();
  const browser = await devtools.launch();
  try {
    const url = 'file://' + path.resolve(pagePath) + (answers === null ? '' : '?answers=' + encodeURIComponent(answers));
    await browser.open(url, { width: 1400, height: 900 });
    if (answers !== null) {
      const state = "document.getElementById('status').getAttribute('data-state')";
      measured.state = await browser.waitFor(`['ended', 'report', 'stopped'].includes(${state}) && ${state}`, 120000, 'the end of the run');
    }
    await browser.waitFor("!!document.querySelector('#grid td.cell')", 30000, 'the grid');
    await desktop(browser, 1400);
    await keys(browser);
    await accessibility(browser, '1400 px');
    await print(browser);
    for (const width of [360, 414, 390]) await phone(browser, width);
    await accessibility(browser, '390 px');
  } catch (e) {
    failures.push(String(e && e.stack || e));
  }
  measured.seconds = (Date.now() - started) / 1000;
  process.stdout.write(JSON.stringify(measured) + '\n');
  if (failures.length) {
    process.stderr.write(failures.slice(0, 60).join('\n') + '\n');
    code = 1;
  }
  await browser.close();
  process.exit(code);
})();
