// The page's drawing: the grid of one layer, the facts of its pass and the
// convergence plot of every pass, all from one run model (laplace-view's
// reader's JSON: the grid's size and point order, the frames kept, the
// plotted points, the steady state and where the run ends). Nothing here
// reads the program's output: the page only draws the model and says in
// words what it holds.
//
// LaplaceView.create(model, host) draws into the page's elements. `host`
// may give explanations(pass, layer) -> laplace-view's explanations
// (laplace-view --explanations; laplace-view(1), HOW A VALUE CAME ABOUT)
// holding that pass with that layer among its layers, or null; downloads(pass, layer, flow) -> { csv, json, svg: each a function
// returning the file's bytes (a Blob part), or null; svgFlow: whether the
// SVG draws the flow asked for ({ arrows, contours }, as the switches
// are); svgPass, svgLayer, svgResult: what the SVG shows }, and waiting()
// -> true while a live program waits for an answer. A caller whose model grows calls
// refresh(model, follow, host) after each change.
var LaplaceView = (function () {
  'use strict';

  var PALETTE = ['#440154', '#482878', '#3e4989', '#31688e', '#26828e',
                 '#1f9e89', '#35b779', '#6ece58', '#b5de2b', '#fde725'];
  var SERIES = ['#2f5fb3', '#d1495b', '#2a9d8f', '#e9a23b', '#7b4fb3',
                '#5c946e', '#c05299', '#4d5b6b'];
  var KINDS = { first: 'first sweeps', newSpacing: 'new dx and dy (menu A)',
                newCount: 'new number of iterations (menu B)' };
  var QUESTIONS = {
    spacings: 'the question for dx and dy', lower: 'the question for the lower boundary value',
    right: 'the question for the right boundary value', left: 'the question for the left boundary value',
    upper: 'the question for the upper boundary value', confirm: 'a continue prompt',
    count: 'the question for the number of iterations', menu: 'the menu',
    newCount: 'the question for the new number of iterations'
  };

  var model = null, host = {}, passes = [], cells = null;
  var state = { pass: 0, frame: 0, timer: null, point: null };

  function el(id) { return document.getElementById(id); }
  function esc(text) {
    return String(text).replace(/[&<>"']/g, function (c) {
      return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c];
    });
  }
  function group(n) { return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ','); }
  function ordinal(n) {
    var tens = n % 100, ones = n % 10;
    var suffix = tens >= 11 && tens <= 13 ? 'th' : ones === 1 ? 'st' : ones === 2 ? 'nd' : ones === 3 ? 'rd' : 'th';
    return group(n) + suffix;
  }
  function plural(n, one, many) { return group(n) + ' ' + (n === 1 ? one : many); }
  function known(v) { return v !== null && v !== undefined; }
  function formatNumber(v) {
    if (!known(v)) return '\u2013';
    if (v === 0) return '0';
    return v.toPrecision(4).replace(/e\+?/, 'E');
  }
  // A number as laplace-view's SVG writes it in its key: `digits`
  // significant digits of its exact value, rounded half up (as toExponential
  // rounds), without trailing zeros; plainly from 1E-4 to below 1E+7, else
  // as 1.234E-05.
  function significant(v, digits) {
    if (!known(v) || !isFinite(v)) return '';
    if (v === 0) return '0';
    var parts = Math.abs(v).toExponential(digits - 1).split('e');
    var d = parts[0].replace('.', '').replace(/(.)0+$/, '$1'), point = Number(parts[1]) + 1, sign = v < 0 ? '-' : '';
    if (point < -3 || point > 7) {
      var e = point - 1, size = String(Math.abs(e));
      return sign + d[0] + (d.length > 1 ? '.' + d.slice(1) : '') + (e < 0 ? 'E-' : 'E+') + (size.length < 2 ? '0' : '') + size;
    }
    if (point <= 0) return sign + '0.' + '0'.repeat(-point) + d;
    if (point >= d.length) return sign + d + '0'.repeat(point - d.length);
    return sign + d.slice(0, point) + '.' + d.slice(point);
  }
  // A 32-bit real in the fewest digits that give it back.
  function real32(v) {
    if (!known(v)) return 'not known';
    for (var digits = 1; digits < 17; ++digits) {
      var text = Number(v.toPrecision(digits));
      if (Math.fround(text) === v) return String(text);
    }
    return String(v);
  }
  function passName(p) {
    if (p.setupOnly) return p.setup ? 'Set-up ' + p.setup + ', no sweeps' : 'Nothing printed yet';
    return 'Pass ' + p.number + ': set-up ' + p.setup + ', ' + KINDS[p.kind];
  }
  function shortName(p) {
    if (p.setupOnly) return passName(p);
    return 'Pass ' + p.number + ' (set-up ' + p.setup + (p.kind === 'first' ? '' : ', menu ' +
           (p.kind === 'newSpacing' ? 'A' : 'B')) + ')';
  }

  // The interior's values of layer 1 of the last set-up, in the model's
  // interior order, from a whole grid.
  function interiorOf(reading) {
    var columns = model.grid.columns;
    return model.grid.interior.map(function (cr) { return reading.texts[(cr[0] - 1) + columns * (cr[1] - 1)]; });
  }
  function interiorValuesOf(reading) {
    var columns = model.grid.columns;
    return model.grid.interior.map(function (cr) { return reading.values[(cr[0] - 1) + columns * (cr[1] - 1)]; });
  }

  // A run without sweeps shows its last set-up as far as the output gives it.
  function setupOnly() {
    var texts = interiorOf(model.lastSetup);
    var filled = texts.filter(function (t) { return t !== ''; }).length;
    return {
      setupOnly: true, number: 0, setup: model.setups, kind: 'first', firstLine: 1, lastLine: model.input.lines,
      settings: null, start: model.lastSetup, lastLayer: 1, lastLayerPoints: filled, closed: false,
      frames: { stride: 1, layers: [1], points: [filled], texts: [texts], values: [interiorValuesOf(model.lastSetup)],
                changes: [null], distances: [null] },
      changes: { count: 0, last: null, nonFinite: 0 },
      plot: { layers: [], changes: [], distances: [], thinned: false },
      steady: { computedBy: 'laplace-view', status: 'noSettings', values: null }
    };
  }

  // The value range of each pass, for its colours: every value it shows.
  function measurePasses() {
    passes.forEach(function (p) {
      var lo = Infinity, hi = -Infinity;
      function see(v) { if (known(v) && isFinite(v)) { lo = Math.min(lo, v); hi = Math.max(hi, v); } }
      p.start.values.forEach(see);
      p.frames.values.forEach(function (f) { f.forEach(see); });
      if (lo > hi) { lo = 0; hi = 1; }
      p.low = lo; p.high = hi;
      var chars = 1;
      function count(t) { chars = Math.max(chars, t.length); }
      p.start.texts.forEach(count);
      p.frames.texts.forEach(function (f) { f.forEach(count); });
      p.chars = chars;
    });
  }

  function colour(t) {
    t = Math.max(0, Math.min(1, t));
    var x = t * (PALETTE.length - 1), k = Math.min(PALETTE.length - 2, Math.floor(x)), f = x - k;
    function rgb(h) { return [1, 3, 5].map(function (o) { return parseInt(h.substr(o, 2), 16); }); }
    var a = rgb(PALETTE[k]), b = rgb(PALETTE[k + 1]);
    return 'rgb(' + a.map(function (c, q) { return Math.round(c + (b[q] - c) * f); }).join(',') + ')';
  }

  // The text colour on colour(t): black or white, whichever stands out more
  // (WCAG's contrast ratio). Either reaches 4.58:1 on any colour, since the
  // two ratios are equal at a relative luminance of 0.179 and one of them is
  // larger everywhere else.
  function inkOn(t) {
    var rgb = colour(t).match(/\d+/g).map(function (c) {
      c /= 255;
      return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
    });
    var luminance = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    return (luminance + 0.05) / 0.05 >= 1.05 / (luminance + 0.05) ? '#000' : '#fff';
  }

  // A value as printed, in the cell's span (drawn above the flow), with a
  // place where a narrow cell may break it: before the exponent, or else
  // before the point (the fixed form, and the dots after a special text).
  // Each piece has at most 9 characters.
  function showValue(td, text) {
    var span = td.lastChild, at = text.indexOf('E');
    if (at < 0) at = text.indexOf('.');
    span.textContent = '';
    if (at <= 0) { span.textContent = text; return; }
    span.appendChild(document.createTextNode(text.slice(0, at)));
    span.appendChild(document.createElement('wbr'));
    span.appendChild(document.createTextNode(text.slice(at)));
  }

  // ---- the grid --------------------------------------------------------
  // The table of the model's grid, upper row first; each cell knows where
  // its value is: an index into the interior order, or into the whole grid
  // for an edge.
  function buildGrid() {
    var g = model.grid, columns = g.columns, rows = g.rows;
    var interiorAt = {};
    g.interior.forEach(function (cr, k) { interiorAt[cr[0] + ',' + cr[1]] = k; });
    var html = '<caption id="grid-caption"></caption>';
    // One stop of the Tab key for the grid: the point chosen, or the first cell.
    for (var j = rows; j >= 1; --j) {
      html += '<tr><th class="row" scope="row">row ' + j + (j === rows ? ' upper' : j === 1 ? ' lower' : '') + '</th>';
      for (var i = 1; i <= columns; ++i) {
        var k = interiorAt[i + ',' + j];
        html += '<td class="cell ' + (k === undefined ? 'edge' : 'interior') + (i === 1 && j === rows ? ' flow-anchor' : '') +
                '" data-col="' + i + '" data-row="' + j + '" title="column ' + i + ', row ' + j + '" tabindex="' +
                (i === 1 && j === rows ? '0' : '-1') + '" aria-selected="false">' +
                (i === 1 && j === rows ? '<svg id="flow" aria-hidden="true" focusable="false"></svg>' : '') +
                '<span class="value"></span></td>';
      }
      html += '</tr>';
    }
    html += '<tr><td class="corner"></td>';
    for (var c = 1; c <= columns; ++c)
      html += '<th scope="col">col ' + c + (c === 1 ? ' left' : c === columns ? ' right' : '') + '</th>';
    html += '</tr>';
    el('grid').innerHTML = html;
    el('grid').style.setProperty('--spans-x', String(columns - 1));
    el('grid').style.setProperty('--spans-y', String(rows - 1));
    cells = [];
    var tds = el('grid').querySelectorAll('td.cell');
    for (var q = 0; q < tds.length; ++q) {
      var col = Number(tds[q].getAttribute('data-col')), row = Number(tds[q].getAttribute('data-row'));
      var at = interiorAt[col + ',' + row];
      cells.push({ td: tds[q], interior: at === undefined ? -1 : at, whole: (col - 1) + columns * (row - 1) });
    }
    var bar = [];
    for (var s = 0; s <= 10; ++s) bar.push(colour(s / 10) + ' ' + (s * 10) + '%');
    el('scale-bar').style.background = 'linear-gradient(to right, ' + bar.join(', ') + ')';
  }

  function showGrid(p, f) {
    var texts = p.frames.texts[f], values = p.frames.values[f];
    var span = p.high - p.low;
    cells.forEach(function (c) {
      var text = c.interior >= 0 ? texts[c.interior] : p.start.texts[c.whole];
      var v = c.interior >= 0 ? values[c.interior] : p.start.values[c.whole];
      var td = c.td, missing = text === '' || text === undefined;
      td.classList.toggle('missing', missing);
      td.classList.toggle('special', !missing && !known(v));
      if (missing) {
        showValue(td, '\u2014');
        td.style.backgroundColor = ''; td.style.color = '';
        td.style.setProperty('--cell', 'transparent');
      } else {
        showValue(td, text);
        var t = span > 0 ? (v - p.low) / span : 0.5;
        td.style.backgroundColor = known(v) ? colour(t) : '';
        td.style.color = known(v) ? inkOn(t) : '';
        td.style.setProperty('--cell', known(v) ? colour(t) : 'transparent');
      }
    });
    el('scale-low').textContent = String(p.low);
    el('scale-high').textContent = String(p.high);
  }

  // ---- the flow ------------------------------------------------------------
  // The flow of the layer shown, computed by laplace-view from the printed
  // values as laplace-view(1) states it (THE FLOW): the velocities come with
  // the model; the arrows and the equipotential lines are computed here with
  // the same IEEE double operations, in the same order, as laplace-view's
  // SVG computes them, so that both draw the same geometry. Positions are in
  // grid units: x = column - 1 to the right, y = row - 1 upwards.
  var ARROW_REACH = 0.8, MAX_LEVELS = 10;

  function isCorner(i, j) {
    var g = model.grid;
    return (i === 1 || i === g.columns) && (j === 1 || j === g.rows);
  }

  // The layer's values in grid order: the pass's layer 1 with the frame's
  // interior in place; null where the output does not hold a finite value.
  function layerValues(p, f) {
    var g = model.grid;
    var phi = p.start.values.map(function (v, k) { return p.start.texts[k] === '' ? null : v; });
    g.interior.forEach(function (cr, k) {
      phi[(cr[0] - 1) + g.columns * (cr[1] - 1)] = p.frames.texts[f][k] === '' ? null : p.frames.values[f][k];
    });
    return phi;
  }

  // The arrows of the velocities [u, v] (grid order, null where there is
  // none): each the way the flow carries a particle in the time T, centred
  // on its point, the fastest reaching ARROW_REACH of a cell.
  function arrowField(velocities, a, b) {
    var field = { arrows: [], time: 0, fastest: 0, missing: 0 }, largest = 0, columns = model.grid.columns;
    velocities.forEach(function (v, k) {
      if (!v) return;
      largest = Math.max(largest, Math.abs(v[0] / a), Math.abs(v[1] / b));
      field.fastest = Math.max(field.fastest, Math.sqrt(v[0] * v[0] + v[1] * v[1]));
    });
    if (largest === 0) return field;
    field.time = ARROW_REACH / largest;
    velocities.forEach(function (v, k) {
      var i = k % columns + 1, j = Math.floor(k / columns) + 1;
      if (!v) { if (!isCorner(i, j)) field.missing += 1; return; }
      var hx = (v[0] / a) * field.time / 2, hy = (v[1] / b) * field.time / 2;
      field.arrows.push([i - 1 - hx, j - 1 - hy, i - 1 + hx, j - 1 + hy]);
    });
    return field;
  }

  // An arrow without length: no flow to show at its point, drawn as a dot.
  function isStill(q) { return q[0] === q[2] && q[1] === q[3]; }

  // dec(n, e): n x 10^e, the power formed by multiplying 1 by 10 |e| times.
  function decimalValue(digits, exponent) {
    var p = 1;
    for (var k = 0; k < Math.abs(exponent); ++k) p *= 10;
    return exponent >= 0 ? digits * p : digits / p;
  }

  // The point where `level` crosses the side from a to b.
  function crossing(a, b, level) {
    var l = a.phi < b.phi ? a : b, h = a.phi < b.phi ? b : a;
    var t = (level - l.phi) / (h.phi - l.phi);
    return [l.x + t * (h.x - l.x), l.y + t * (h.y - l.y)];
  }
  function contourTriangle(v, level, out) {
    var high = [v[0].phi >= level, v[1].phi >= level, v[2].phi >= level];
    var count = high.filter(Boolean).length, ends = [];
    if (count === 0 || count === 3) return;
    for (var k = 0; k < 3 && ends.length < 2; ++k)
      if (high[k] !== high[(k + 1) % 3]) ends.push(crossing(v[k], v[(k + 1) % 3], level));
    out.push([ends[0][0], ends[0][1], ends[1][0], ends[1][1]]);
  }

  // The equipotential lines of a layer: at most MAX_LEVELS round levels
  // k s 10^e strictly between its least and greatest value, each line as
  // segments across the triangles of the grid's squares. `drawn` is false
  // when a value (not a corner's) is not known.
  function contourLines(phi) {
    var g = model.grid, out = { drawn: false, step: null, lines: [] }, lo = Infinity, hi = -Infinity;
    for (var j = 1; j <= g.rows; ++j)
      for (var i = 1; i <= g.columns; ++i) {
        if (isCorner(i, j)) continue;
        var v = phi[(i - 1) + g.columns * (j - 1)];
        if (v === null || !isFinite(v)) return out;
        lo = v < lo ? v : lo;
        hi = hi < v ? v : hi;
      }
    out.drawn = true;
    if (!(lo < hi)) return out;
    var r = (hi - lo) / MAX_LEVELS, e = 0, s = 0;
    while (decimalValue(1, e) > r) --e;
    while (decimalValue(1, e + 1) <= r) ++e;
    [1, 2, 5].some(function (c) { if (decimalValue(c, e) >= r) s = c; return s !== 0; });
    if (s === 0) { s = 1; ++e; }
    var step = decimalValue(s, e);
    out.step = { digits: s, exponent: e, value: step };
    for (var k = Math.floor(lo / step), last = Math.ceil(hi / step); k <= last; k += 1) {
      var digits = k * s + 0, value = decimalValue(digits, e);  // + 0: no negative zero
      if (lo < value && value < hi) out.lines.push({ digits: digits, exponent: e, value: value, segments: [] });
    }
    function vertex(c, rw) { return { x: c - 1, y: rw - 1, phi: phi[(c - 1) + g.columns * (rw - 1)] }; }
    out.lines.forEach(function (line) {
      for (var j = 1; j < g.rows; ++j)
        for (var i = 1; i < g.columns; ++i) {
          var square = [vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)];
          var corner = [isCorner(i, j), isCorner(i + 1, j), isCorner(i + 1, j + 1), isCorner(i, j + 1)];
          if (corner.some(Boolean)) {
            contourTriangle(square.filter(function (q, n) { return !corner[n]; }), line.value, line.segments);
            continue;
          }
          var centre = { x: square[0].x + 0.5, y: square[0].y + 0.5,
                         phi: (((square[0].phi + square[1].phi) + square[2].phi) + square[3].phi) / 4 };
          for (var n = 0; n < 4; ++n) contourTriangle([square[n], square[(n + 1) % 4], centre], line.value, line.segments);
        }
    });
    return out;
  }

  // A level k s 10^e written out exactly.
  function levelText(digits, exponent) {
    var sign = digits < 0 ? '-' : '', d = String(Math.abs(digits));
    if (d === '0') return '0';
    if (exponent > 6 || exponent < -8) return sign + d + 'E' + (exponent < 0 ? '-' : '+') + Math.abs(exponent);
    if (exponent >= 0) return sign + d + '0'.repeat(exponent);
    while (d.length <= -exponent) d = '0' + d;
    return sign + d.slice(0, d.length + exponent) + '.' + d.slice(d.length + exponent);
  }

  // The flow drawn over the grid: an SVG whose box runs from the middle of
  // the upper left cell to the middle of the lower right one, so that a
  // point at (x, y) lies at x / (columns - 1) of its width and y / (rows -
  // 1) of its height from the bottom, in any layout, on screen and paper.
  // Lengths in percent keep the arrows' heads and the lines' widths whole.
  // Each line keeps its ends in grid units, exactly (data-q), for a reader
  // that checks the geometry.
  function flowSvg(arrows, contours) {
    var g = model.grid;
    function X(x) { return (x / (g.columns - 1) * 100).toFixed(3) + '%'; }
    function Y(y) { return ((g.rows - 1 - y) / (g.rows - 1) * 100).toFixed(3) + '%'; }
    function line(q, cls, more) {
      return '<line class="' + cls + '" x1="' + X(q[0]) + '" y1="' + Y(q[1]) + '" x2="' + X(q[2]) + '" y2="' + Y(q[3]) + '"' +
             (more || '') + '/>';
    }
    function exact(q) { return ' data-q="' + q.map(String).join(' ') + '"'; }
    var s = '<defs><marker id="flow-head" viewBox="0 0 10 10" refX="8" refY="5" markerWidth="5" markerHeight="5" ' +
            'orient="auto"><path d="M0,0 L10,5 L0,10 z"/></marker></defs>';
    if (contours) contours.lines.forEach(function (l) {
      s += '<g class="level" data-digits="' + l.digits + '" data-exponent="' + l.exponent + '">';
      l.segments.forEach(function (q) { s += line(q, 'contour-halo'); });
      l.segments.forEach(function (q) { s += line(q, 'contour', exact(q)); });
      s += '</g>';
    });
    if (arrows) arrows.arrows.forEach(function (q) {
      // No flow at this point: a dot, with no way to point.
      if (isStill(q)) s += '<circle class="still" cx="' + X(q[0]) + '" cy="' + Y(q[1]) + '" r="3"' + exact(q) + '/>';
      else s += line(q, 'arrow-halo') + line(q, 'arrow', exact(q) + ' marker-end="url(#flow-head)"');
    });
    return s;
  }

  // The velocities of a frame of the pass, from its flow (null when the flow
  // cannot be had): [u, v] or null at each of the grid's points.
  function frameVelocities(p, f) {
    return p.flow && p.flow.velocities ? p.flow.velocities[f] : null;
  }

  function showFlow(p, f) {
    var svg = el('flow'), key = el('flow-key');
    var flow = p.flow, velocities = frameVelocities(p, f);
    var showArrows = el('show-arrows').checked, showContours = el('show-contours').checked;
    var lines = [], arrows = null, contours = null;
    if (p.setupOnly || !flow) {
      svg.innerHTML = '';
      key.innerHTML = '<p>No flow to draw: no layer has been computed.</p>';
      return;
    }
    contours = contourLines(layerValues(p, f));
    if (flow.status === 'known' && velocities) arrows = arrowField(velocities, flow.dx, flow.dy);

    if (flow.status === 'noSpacings')
      lines.push('<strong>No arrows:</strong> dx and dy are not known, as in a transcript without the answers ' +
                 '(laplace-view --answers, or a terminal capture, gives them); the velocity needs them.');
    else if (flow.status === 'zeroSpacing')
      lines.push('<strong>No arrows:</strong> a spacing is zero, and the velocity divides by it.');
    else if (!arrows || !arrows.arrows.length)
      lines.push('<strong>No arrows:</strong> ' + (arrows && arrows.fastest === 0 && velocities.some(Boolean)
        ? 'the values are level, so there is no flow.' : 'the values the velocity needs are not known.'));
    else if (showArrows)
      lines.push('<strong>Arrows</strong> (red): the velocity <var>V</var> = \u2207<var>\u03c6</var> = (\u2202\u03c6/\u2202x, ' +
        '\u2202\u03c6/\u2202y), so the flow runs from low to high potential; differences of the values shown, central ' +
        'inside, one-sided at the edges, none at the four corners, which no update uses; x across with |dx| = ' +
        esc(real32(flow.dx)) + ', y up with |dy| = ' + esc(real32(flow.dy)) + ' (a negative spacing gives the grid of its ' +
        'magnitude: the program uses the spacings only squared). Scale: each arrow is where the flow carries a ' +
        'particle in the time T = ' + esc(significant(arrows.time, 4)) + ', centred on its point; the fastest, at a speed of ' +
        esc(significant(arrows.fastest, 4)) + ', reaches ' + ARROW_REACH + ' of a cell.' +
        (arrows.missing ? ' No arrow at ' + plural(arrows.missing, 'point', 'points') + ' whose values are not all known.' : '') +
        (arrows.arrows.some(isStill) ? ' A red dot: no flow at that point at this scale (its arrow would have no length).' : ''));
    if (!contours.drawn)
      lines.push('<strong>No equipotential lines:</strong> a value of this layer is not known or not finite.');
    else if (!contours.lines.length)
      lines.push('<strong>No equipotential lines:</strong> ' + (contours.step
        ? 'no round value lies strictly between the least and the greatest value.' : 'the values are level.'));
    else if (showContours) {
      var levels = contours.lines.map(function (l) { return levelText(l.digits, l.exponent); });
      if (levels.length > 3) levels = [levels[0], levels[1], '\u2026', levels[levels.length - 1]];
      lines.push('<strong>Equipotential lines</strong> (black): where <var>\u03c6</var> = ' + esc(levels.join(', ')) +
        ' (every ' + esc(levelText(contours.step.digits, contours.step.exponent)) + '), drawn straight across the ' +
        'four triangles between each four neighbouring points and their mean.');
    }
    if ((showArrows && arrows && arrows.arrows.length) || (showContours && contours.lines.length)) {
      var ratio = cellRatio();
      var proportional = flow.status === 'known' && ratio && Math.abs(ratio / (flow.dx / flow.dy) - 1) < 0.02;
      if (!proportional)
        lines.push('<strong>Not to scale:</strong> the cells are drawn to fit the values, not in the proportion ' +
          (flow.status === 'known' ? '|dx| : |dy| = ' + esc(real32(flow.dx)) + ' : ' + esc(real32(flow.dy)) : 'of dx to dy') +
          ', so the picture is stretched' + (showArrows && arrows && arrows.arrows.length && showContours && contours.lines.length
            ? ' and the arrows do not cross the lines at right angles.' : '.'));
    }
    lines.push('<strong>Computed by laplace-view from the printed values, not by the program.</strong>');
    svg.innerHTML = flowSvg(showArrows ? arrows : null, showContours ? contours : null);
    key.innerHTML = lines.map(function (l) { return '<p>' + l + '</p>'; }).join('');
  }

  // The cells' width over their height, centre to centre, as laid out.
  function cellRatio() {
    var g = model.grid, a = cellAt(1, 1), b = cellAt(g.columns, g.rows);
    if (!a || !b) return 0;
    var ra = a.getBoundingClientRect(), rb = b.getBoundingClientRect();
    var w = (rb.left - ra.left) / (g.columns - 1), h = (ra.top - rb.top) / (g.rows - 1);
    return w > 0 && h > 0 ? w / h : 0;
  }
  function cellAt(i, j) { return el('grid').querySelector('td[data-col="' + i + '"][data-row="' + j + '"]'); }

  // ---- a point chosen ---------------------------------------------------------
  // A click, a tap, or the keyboard in the grid (the arrow keys move from
  // point to point, Page Up and Page Down, Home and End step through the
  // layers) chooses a point; the panel below the grid tells about it in the
  // layer shown.
  function choose(i, j, focus) {
    state.point = { col: i, row: j };
    cells.forEach(function (c) {
      var here = Number(c.td.getAttribute('data-col')) === i && Number(c.td.getAttribute('data-row')) === j;
      c.td.classList.toggle('chosen', here);
      c.td.setAttribute('aria-selected', here ? 'true' : 'false');
      c.td.tabIndex = here ? 0 : -1;
      if (here && focus) c.td.focus();
    });
    showPoint(passes[state.pass], state.frame);
    if (focus) showInAddress();
  }

  // A 32-bit value as the explanation shows it: 9 significant digits, enough
  // to tell it from every other; a double, in the fewest digits that give it
  // back.
  function stored(v) { return known(v) ? v.toPrecision(9) : 'not finite'; }
  function exact(v) { return known(v) ? String(v) : 'not finite'; }
  function figure(name, v, text) { return '<span class="num" data-step="' + name + '">' + esc(text(v)) + '</span>'; }

  // The side of the grid an edge point belongs to: the corners of row 1
  // hold the lower value, those of the upper row the upper value.
  function sideOf(i, j) {
    var g = model.grid;
    return j === 1 ? 'lower' : j === g.rows ? 'upper' : i === 1 ? 'left' : 'right';
  }

  // The entries of pass `number` and of its layer `layer` in a document of
  // laplace-view's explanations, with the names of a point's steps and how
  // many layers the document explains; null when the document does not hold
  // the pass. The layer's entry is null for layer 1 and for a layer the
  // document does not hold (the pass's first `leftOut` kept layers).
  function explained(doc, number, layer) {
    var pass = null, at = null, held = 0;
    if (!doc || !doc.passes) return null;
    doc.passes.forEach(function (q) {
      held += (q.layers || []).length;
      if (q.number === number) pass = q;
    });
    if (!pass) return null;
    (pass.layers || []).forEach(function (l) { if (l && l.layer === layer) at = l; });
    return { names: doc.stepNames, pass: pass, layer: at, held: held };
  }

  // How the value at (i, j) of the frame came about, from laplace-view's
  // explanations of the layer (the pass's answers, its coefficient, layer 1,
  // the layer before and each point's steps): the program's arithmetic, run
  // again by laplace-view.
  function explanation(p, f, i, j, k, text) {
    var layer = p.frames.layers[f], whole = (i - 1) + model.grid.columns * (j - 1);
    var got = host.explanations && !p.setupOnly ? explained(host.explanations(p.number, layer), p.number, layer) : null;
    if (!got) return '<p>How it came about is not at hand here.</p>';
    var pass = got.pass, s = p.settings || {};
    if (pass.status !== 'known')
      return '<p class="unknown">How it came about is not known: the pass\u2019s answers (dx, dy and the boundary values) ' +
             'are not in the output. laplace-view --answers, or a terminal capture, gives them.</p>';
    if (k < 0) {
      var side = sideOf(i, j);
      return '<p>' + (isCorner(i, j) ? 'A corner' : 'An edge') + ': the set-up stored the ' + side + ' boundary value, ' +
             esc(String(s[side])) + ', as the 32-bit real ' + figure('value', pass.start[whole], stored) + '; no update ' +
             (isCorner(i, j) ? 'reads or ' : '') + 'changes it.</p>';
    }
    if (layer === 1)
      return '<p>Layer 1: the start value, the sum of the four boundary values (' +
             esc([s.lower, s.right, s.left, s.upper].join(' + ')) + ') divided by 4 and truncated, stored as the 32-bit real ' +
             figure('value', pass.start[whole], stored) + '.</p>';
    var at = got.layer, steps = at && at.steps[k];
    if (!at && f < (pass.leftOut || 0))
      return '<p class="unknown">How it came about is left out of this page, to keep it small: the page explains the ' +
             'last ' + group(got.held) + ' layers it keeps of the run, from the last pass back. ' +
             '<code>laplace-view --explanations --answers=ANSWERS TRANSCRIPT</code> writes how every value of every ' +
             'kept layer came about.</p>';
    if (!steps) return '<p>This point of the layer is not in the output.</p>';
    var g = model.grid, before = group(layer - 1), c = pass.coefficient;
    function neighbour(name, a, b) {
      var n = -1;
      g.interior.forEach(function (cr, q) { if (cr[0] === a && cr[1] === b) n = q; });
      var v = n >= 0 ? at.previous[n] : pass.start[(a - 1) + g.columns * (b - 1)];
      return '<tr><th scope="row">' + name + '</th><td>(' + a + ', ' + b + ')</td><td>' +
             (n >= 0 ? 'layer ' + before : 'edge, layer 1') + '</td><td>' + figure(name, v, stored) + '</td></tr>';
    }
    var named = {};
    got.names.forEach(function (name, q) { named[name] = steps[q]; });
    var html = '<p>An update: the program computed it from layer ' + before + ' with dx = ' + esc(real32(pass.dx)) +
      ' and dy = ' + esc(real32(pass.dy)) + ', in double precision but where a value is rounded to 32 bits ' +
      '(run again by laplace-view with the pass\u2019s answers).</p>' +
      '<table class="neighbours"><caption>Its four neighbours (column, row)</caption>' +
      neighbour('right', i + 1, j) + neighbour('left', i - 1, j) + neighbour('up', i, j + 1) + neighbour('down', i, j - 1) +
      '</table><ol class="steps">' +
      '<li>sx = right + left = ' + figure('sx', named.sx, exact) + '</li>' +
      '<li>sx / (dx \u00d7 dx) = ' + figure('sx', named.sx, exact) + ' / ' + figure('dxSquared', c.dxSquared, exact) + ' = ' +
        figure('quotientX', named.quotientX, exact) + ', rounded to 32 bits: termX = ' + figure('termX', named.termX, stored) + '</li>' +
      '<li>sy = up + down = ' + figure('sy', named.sy, exact) + '</li>' +
      '<li>termY = sy / (dy \u00d7 dy) = ' + figure('sy', named.sy, exact) + ' / ' + figure('dySquared', c.dySquared, exact) + ' = ' +
        figure('termY', named.termY, exact) + ', kept in double precision (its 32-bit copy, ' +
        figure('termYStored', named.termYStored, stored) + ', is stored and never used)</li>' +
      '<li>r = termY + termX = ' + figure('r', named.r, exact) + '</li>' +
      '<li>r \u00d7 the coefficient ' + figure('coefficient', c.value, stored) + ' = ' + figure('product', named.product, exact) +
        '</li>' +
      '<li>rounded to 32 bits and stored: <strong>' + figure('value', named.value, stored) + '</strong> (9 digits); the record ' +
        'printed ' + (text ? '<code>' + esc(text) + '</code>' : 'nothing') + ' (7 digits)</li></ol>' +
      '<p class="coefficient">The coefficient, computed once a pass: dy \u00d7 dy = ' + figure('dySquared', c.dySquared, exact) +
        ', a = (dy \u00d7 dy) \u00d7 2 = ' + figure('a', c.a, exact) + ', dx \u00d7 dx = ' + figure('dxSquared', c.dxSquared, exact) +
        ', b = (dx \u00d7 dx) \u00d7 2 = ' + figure('b', c.b, exact) + ', d = a + b = ' + figure('d', c.d, exact) +
        ', p = (dy \u00d7 dy) \u00d7 (dx \u00d7 dx) = ' + figure('p', c.p, exact) + ', p / d = ' + figure('quotient', c.quotient, exact) +
        ', rounded to 32 bits: ' + figure('coefficient', c.value, stored) + '.</p>';
    if (at.storedIn !== layer)
      html += '<p>The program stores a fixed number of layers and, past the last, uses them again: it stored this ' +
              'one in its layer ' + group(at.storedIn) + '.</p>';
    return html;
  }

  function showPoint(p, f) {
    var box = el('point');
    if (!state.point) { box.hidden = true; return; }
    var g = model.grid, i = state.point.col, j = state.point.row, whole = (i - 1) + g.columns * (j - 1);
    var k = -1;
    g.interior.forEach(function (cr, n) { if (cr[0] === i && cr[1] === j) k = n; });
    var layer = p.frames.layers[f];
    var text = k >= 0 ? p.frames.texts[f][k] : p.start.texts[whole];
    var html = '<h2>Column ' + i + ', row ' + j + ', layer ' + group(layer) + ': ' +
               (text ? '<code>' + esc(text) + '</code>' : 'not printed') + '</h2>' + explanation(p, f, i, j, k, text);
    var velocities = frameVelocities(p, f), v = velocities ? velocities[whole] : null;
    if (v) html += '<p>The velocity here (computed by laplace-view from the printed values): u = ' +
                   esc(significant(v[0], 4)) + ' across, v = ' + esc(significant(v[1], 4)) + ' up.</p>';
    box.innerHTML = html;
    box.hidden = false;
  }

  function gridKeys(e) {
    var td = e.target.closest ? e.target.closest('td.cell') : null;
    if (!td || e.altKey || e.ctrlKey || e.metaKey) return;
    var g = model.grid, i = Number(td.getAttribute('data-col')), j = Number(td.getAttribute('data-row'));
    var move = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1] }[e.key];
    var layers = { PageUp: -1, PageDown: 1, Home: -Infinity, End: Infinity }[e.key];
    if (move) choose(Math.max(1, Math.min(g.columns, i + move[0])), Math.max(1, Math.min(g.rows, j + move[1])), true);
    else if (layers !== undefined) step(layers);
    else if (e.key === 'Enter' || e.key === ' ') choose(i, j, true);
    else return;
    e.preventDefault();
  }

  // ---- facts and notes ---------------------------------------------------
  function fact(name, value) { return '<dt>' + esc(name) + '</dt><dd>' + esc(value) + '</dd>'; }

  function steadyFact(p) {
    switch (p.steady.status) {
      case 'solved': return 'solved directly for these dx, dy and boundary values';
      case 'noSolution': return 'none: the spacings give no solution (zero or not finite)';
      default: return 'not known: the run\u2019s answers (dx and dy) are not in the output';
    }
  }

  function showDetails(p, f) {
    var layer = p.frames.layers[f];
    var html = fact('Pass', passName(p)) +
      fact('Lines', group(p.firstLine) + '\u2013' + group(p.lastLine) + ' of ' + group(model.input.lines));
    var s = p.settings;
    if (s && (known(s.dx) || known(s.lower) || known(s.count))) {
      html += fact('dx, dy', known(s.dx) ? real32(s.dx) + ', ' + real32(s.dy) : 'not known') +
        fact('Lower, right, left, upper', known(s.lower) ? [s.lower, s.right, s.left, s.upper].join(', ') : 'not known') +
        fact('Iterations asked for', known(s.count) ? group(s.count) : 'not known');
    } else if (s) {
      html += fact('Answers', 'not in the output; a terminal capture, or laplace-view --answers with the answers ' +
                   'typed, gives dx, dy and the steady state');
    }
    html += fact('Layers', '1 to ' + group(p.lastLayer) + (p.lastLayerPoints < model.grid.interior.length ? ' (the last one in part)' : '')) +
      fact('Frames kept', group(p.frames.layers.length) + (p.frames.stride > 1 ? ' (every ' + ordinal(p.frames.stride) + ' layer)' : ' (all)')) +
      fact('Change at layer ' + group(layer), layer === 1 ? '\u2013 (the start)' : formatNumber(p.frames.changes[f])) +
      fact('Last change', p.changes.count ? formatNumber(p.changes.last) : '\u2013 (no layer computed)') +
      fact('Steady state (laplace-view)', steadyFact(p)) +
      fact('Distance from it at layer ' + group(layer), formatNumber(p.frames.distances[f]));
    el('facts').innerHTML = html;
    el('notes').innerHTML = notes(p).map(function (n) { return '<li>' + esc(n) + '</li>'; }).join('');
  }

  function notes(p) {
    var out = [], interior = model.grid.interior.length;
    if (p.setupOnly) {
      if (p.setup)
        out.push((model.finished ? 'The output ends' : 'So far the output stops') + ' before the first sweeps: ' +
                 'the grid shows layer 1 of set-up ' + p.setup + ' as far as the output gives it.');
      return out;
    }
    if (p.frames.stride > 1)
      out.push('Frames thinned: of the ' + group(p.lastLayer) + ' layers of this pass the view keeps layer 1, every ' +
               ordinal(p.frames.stride) + ' layer after it and the last layer, ' + group(p.frames.layers.length) +
               ' frames in all (at most ' + group(model.rules.maxFrames) + ').');
    if (p.plot.thinned)
      out.push('Plot thinned: its ' + group(p.changes.count) + ' changes are drawn as ' + group(p.plot.layers.length) +
               ' points: the first ' + group(model.rules.exactChanges) +
               ' as they are, then the largest and the smallest of each stretch of layers.');
    if (p.lastLayerPoints < interior)
      out.push((model.finished ? 'The output ends' : 'The program is printing') + ' layer ' + group(p.lastLayer) +
               ': ' + p.lastLayerPoints + ' of its ' + interior + ' points so far; the missing points show as a dash.');
    else if (!p.closed && model.finished)
      out.push('The output ends before this pass\u2019s closing record.');
    if (p.lastLayer === 1 && p.closed) out.push('No layer was computed in this pass (a count of 1 or less).');
    if (p.changes.nonFinite)
      out.push(plural(p.changes.nonFinite, 'change is', 'changes are') + ' not finite (a value printed as infinite or ' +
               'not a number); the plot leaves a gap there.');
    return out;
  }

  // ---- where and how the run ends ----------------------------------------
  function where(e) {
    var at = ' (line ' + group(e.line) + ')';
    switch (e.at) {
      case 'start': return 'before the title';
      case 'setup': return 'inside a set-up\u2019s reports' + at;
      case 'question':
        var q = model.questions[e.question];
        return 'at ' + (q ? QUESTIONS[q.kind] : 'a question') + at;
      case 'menu': return 'at the menu' + at;
      case 'layer':
        return 'inside layer ' + group(e.layer) + ' of pass ' + e.pass + ', after ' + e.points + ' of its ' +
               model.grid.interior.length + ' points' + at;
      case 'betweenLayers': return 'after layer ' + group(e.layer) + ' of pass ' + e.pass + at;
      case 'closing': return 'after the last layer of pass ' + e.pass + ', at its closing record' + at;
    }
    return at.trim();
  }

  function endingSentence() {
    var e = model.ending;
    if (!model.finished)
      return (host.waiting && host.waiting() ? 'The program waits for an answer, ' : 'The program is running, so far ') +
             where(e) + '.';
    switch (e.kind) {
      case 'normal': return 'The program ended of itself ' + where(e) + '.';
      case 'report':
        if (e.report.inTranscript === false)
          return 'The run ends with a run-time error report on standard error, not in this file (its answers show ' +
                 'it), ' + where(e) + '.';
        return 'The run ends with a run-time error report on line ' + group(e.report.line) + ', ' + where(e) + '.';
      case 'stopped':
        return 'The run was stopped ' + where(e) + ': its last line has no line end, as when Ctrl-C ends the program.';
    }
    if (known(e.cutInside))
      return 'The output is cut short inside its last line (' + plural(e.cutInside, 'character', 'characters') +
             ' and no line end), ' + where(e) + '.';
    return 'The output ends ' + where(e) + ' without the end of the run: it was cut short, or the run ended with an ' +
           'error report that went elsewhere.';
  }

  // ---- the convergence plot ----------------------------------------------
  // The plot's width in its own units follows its width on the screen
  // (from 400 to 1000), so that its labels keep their size on a phone.
  var W = 1000, H = 300, L = 70, R = 34, T = 14, B = 42;
  function plotWidth() {
    var shown = el('plot').getBoundingClientRect().width;
    return shown > 0 ? Math.round(Math.max(400, Math.min(1000, shown))) : W;
  }
  var plot = { xmax: 2, lo: -1, hi: 0, zeroRow: false, logX: false, any: false };

  function measurePlot() {
    var lo = Infinity, hi = -Infinity;
    plot.xmax = 2; plot.zeroRow = false;
    function see(v) {
      if (v === 0) plot.zeroRow = true;
      else if (known(v) && v > 0) { lo = Math.min(lo, v); hi = Math.max(hi, v); }
    }
    passes.forEach(function (p) {
      plot.xmax = Math.max(plot.xmax, p.lastLayer);
      p.plot.changes.forEach(see);
      p.plot.distances.forEach(see);
    });
    plot.any = lo <= hi;
    if (!plot.any) { lo = 1; hi = 10; }
    plot.lo = Math.floor(Math.log10(lo));
    plot.hi = Math.ceil(Math.log10(hi));
    if (plot.hi <= plot.lo) plot.hi = plot.lo + 1;
  }
  function px(layer) {
    var share = plot.logX ? Math.log10(layer) / Math.log10(plot.xmax) : (layer - 1) / (plot.xmax - 1);
    return L + share * (W - L - R);
  }
  function layerAt(x) {
    var share = Math.max(0, Math.min(1, (x - L) / (W - L - R)));
    return plot.logX ? Math.pow(plot.xmax, share) : 1 + share * (plot.xmax - 1);
  }
  function py(v) {
    var bottom = H - B - (plot.zeroRow ? 18 : 0);
    if (v === 0) return H - B;
    return T + (plot.hi - Math.log10(v)) / (plot.hi - plot.lo) * (bottom - T);
  }
  function niceStep(range) {
    var raw = range / Math.max(3, Math.floor(W / 125)), p = Math.pow(10, Math.floor(Math.log10(raw)));
    var m = raw / p;
    return Math.max(1, (m <= 1 ? 1 : m <= 2 ? 2 : m <= 5 ? 5 : 10) * p);
  }

  // The mark of a broken axis: the log scale has no zero, so the zero row
  // below it is set apart by a gap in the axis and two slanted strokes.
  function axisBreak(x, y) {
    return '<g class="axis-break"><rect x="' + (x - 7) + '" y="' + (y - 4) + '" width="14" height="8" fill="#fff"/>' +
      '<line class="axis" x1="' + (x - 7) + '" x2="' + (x + 7) + '" y1="' + (y - 1) + '" y2="' + (y - 6) + '"/>' +
      '<line class="axis" x1="' + (x - 7) + '" x2="' + (x + 7) + '" y1="' + (y + 5) + '" y2="' + y + '"/></g>';
  }

  // The runs of a series between its gaps (nulls), as SVG point lists.
  function pieces(layers, values) {
    var runs = [], current = [];
    for (var q = 0; q < values.length; ++q) {
      var v = values[q];
      if (!known(v) || v < 0) { if (current.length) runs.push(current); current = []; continue; }
      current.push(px(layers[q]).toFixed(1) + ',' + py(v).toFixed(1));
    }
    if (current.length) runs.push(current);
    return runs;
  }

  function drawPlot() {
    W = plotWidth();
    el('plot').setAttribute('viewBox', '0 0 ' + W + ' ' + H);
    var s = '';
    var bottom = H - B - (plot.zeroRow ? 18 : 0);
    for (var d = plot.lo; d <= plot.hi; ++d) {
      var y = py(Math.pow(10, d));
      s += '<line class="gridline" x1="' + L + '" x2="' + (W - R) + '" y1="' + y + '" y2="' + y + '"/>';
      s += '<text x="' + (L - 6) + '" y="' + (y + 4) + '" text-anchor="end">1E' + (d < 0 ? '-' : '+') +
           (Math.abs(d) < 10 ? '0' : '') + Math.abs(d) + '</text>';
    }
    if (plot.zeroRow) s += '<text x="' + (L - 6) + '" y="' + (H - B + 4) + '" text-anchor="end">0</text>';
    var ticks = [];
    if (plot.logX) {
      for (var t = 1; t <= plot.xmax; t *= 10) ticks.push(t);
    } else {
      var step = niceStep(plot.xmax - 1);
      for (var x = 1; x <= plot.xmax; x = (x === 1 && step > 1) ? step : x + step) ticks.push(x);
    }
    ticks.forEach(function (x) {
      var xx = px(x);
      s += '<line class="gridline" x1="' + xx + '" x2="' + xx + '" y1="' + T + '" y2="' + (H - B) + '"/>';
      s += '<text x="' + xx + '" y="' + (H - B + 16) + '" text-anchor="middle">' + group(x) + '</text>';
    });
    s += '<line class="axis" x1="' + L + '" x2="' + L + '" y1="' + T + '" y2="' + (H - B) + '"/>';
    s += '<line class="axis" x1="' + L + '" x2="' + (W - R) + '" y1="' + (H - B) + '" y2="' + (H - B) + '"/>';
    if (plot.zeroRow) s += axisBreak(L, (bottom + H - B) / 2);
    s += '<text x="' + ((L + W - R) / 2) + '" y="' + (H - 6) + '" text-anchor="middle">layer' +
         (plot.logX ? ' (log scale)' : '') + '</text>';
    s += '<text transform="translate(14,' + ((T + bottom) / 2) + ') rotate(-90)" text-anchor="middle">change, distance</text>';
    if (!plot.any && !plot.zeroRow)
      s += '<text x="' + ((L + W - R) / 2) + '" y="' + (H / 2) + '" text-anchor="middle">No layer was computed: nothing to plot.</text>';

    passes.forEach(function (p, k) {
      var selected = k === state.pass, colourOf = SERIES[k % SERIES.length];
      var width = selected ? 2.4 : 1.4, opacity = selected ? 1 : 0.7;
      pieces(p.plot.layers, p.plot.distances).forEach(function (r) {
        if (r.length === 1) r.push(r[0]);
        s += '<polyline class="series distance" data-pass="' + p.number + '" stroke="' + colourOf + '" stroke-width="' +
             width + '" stroke-opacity="' + opacity + '" points="' + r.join(' ') + '"/>';
      });
      var runs = pieces(p.plot.layers, p.plot.changes);
      if (selected && p.plot.layers.length <= 60)
        runs.forEach(function (r) {
          r.forEach(function (xy) {
            var c = xy.split(',');
            s += '<circle cx="' + c[0] + '" cy="' + c[1] + '" r="2.5" fill="' + colourOf + '"/>';
          });
        });
      runs.forEach(function (r) {
        if (r.length === 1) r.push(r[0]);
        s += '<polyline class="series change" data-pass="' + p.number + '" stroke="' + colourOf + '" stroke-width="' +
             width + '" stroke-opacity="' + opacity + '" points="' + r.join(' ') + '"/>';
      });
    });

    var p = passes[state.pass], f = state.frame, layer = p.frames.layers[f];
    var cx = px(layer);
    s += '<line class="cursor" x1="' + cx + '" x2="' + cx + '" y1="' + T + '" y2="' + (H - B) + '"/>';
    var c = p.frames.changes[f];
    if (known(c) && c >= 0)
      s += '<circle cx="' + cx + '" cy="' + py(c) + '" r="4.5" fill="' + SERIES[state.pass % SERIES.length] + '" stroke="#fff"/>';
    el('plot').innerHTML = s;
  }

  function buildLegend() {
    el('legend').innerHTML = passes.map(function (p, k) {
      return '<button type="button" data-index="' + k + '"><span class="swatch" style="background:' +
             SERIES[k % SERIES.length] + '"></span>' + esc(shortName(p)) + '</button>';
    }).join('');
  }

  // ---- downloads -----------------------------------------------------------
  function save(part, name, type) {
    var url = URL.createObjectURL(new Blob([part], { type: type }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }
  // The flow as the switches ask for it, where the pass has one.
  function flowAsked() {
    return { arrows: el('show-arrows').checked, contours: el('show-contours').checked };
  }
  function download(format) {
    if (!host.downloads) return;
    var p = passes[state.pass];
    var got = host.downloads(p.setupOnly ? 0 : p.number, p.frames.layers[state.frame], flowAsked());
    var base = model.source ? model.source.replace(/^.*[\/\\]/, '').replace(/\.[^.]*$/, '') : 'laplace-run';
    var part = got[format] ? got[format]() : null;
    if (part === null) return;
    if (format === 'csv') save(part, base + '.csv', 'text/csv');
    else if (format === 'json') save(part, base + '.json', 'application/json');
    else save(part, base + '-pass' + got.svgPass + '-layer' + got.svgLayer + '.svg', 'image/svg+xml');
  }
  function showDownloads(p, f) {
    var box = el('downloads');
    if (!box) return;
    box.hidden = !host.downloads;
    if (!host.downloads) return;
    var flow = flowAsked(), asked = flow.arrows || flow.contours;
    var got = host.downloads(p.setupOnly ? 0 : p.number, p.frames.layers[f], flow);
    el('download-svg').disabled = !got.svg;
    el('download-svg').textContent = got.svg
      ? 'SVG: the grid of pass ' + got.svgPass + ', layer ' + group(got.svgLayer) + (got.svgResult ? ' (the result)' : '') +
        (asked && got.svgFlow ? ' with ' + (flow.arrows && flow.contours ? 'the arrows and the lines' : flow.arrows ? 'the arrows' : 'the lines') : '') +
        ', and the plot' + (asked && !got.svgFlow ? ' (without the flow: laplace-view --svg --arrows --contours draws it)' : '')
      : 'SVG (no layer to draw)';
    el('download-csv').disabled = !got.csv;
    el('download-json').disabled = !got.json;
  }

  // ---- selection -----------------------------------------------------------
  function render(writeHash) {
    var p = passes[state.pass], f = state.frame, layer = p.frames.layers[f];
    el('pass').value = String(state.pass);
    el('frame').max = String(p.frames.layers.length - 1);
    el('frame').value = String(f);
    var shown = el('shown');
    shown.textContent = 'Layer ' + group(layer) + ' of ' + group(p.lastLayer) +
                        (p.frames.stride > 1 ? '  (frame ' + group(f + 1) + ' of ' + group(p.frames.layers.length) + ')' : '') +
                        (state.pass === passes.length - 1 && f === p.frames.layers.length - 1 && model.finished ? ', the result' : '');
    el('grid-caption').textContent = passName(p) + '. ' + shown.textContent + '.';
    shown.setAttribute('data-pass', String(p.number));
    shown.setAttribute('data-layer', String(layer));
    el('grid').style.setProperty('--chars', String(p.chars));
    showGrid(p, f);
    showFlow(p, f);
    showPoint(p, f);
    showDetails(p, f);
    drawPlot();
    showDownloads(p, f);
    var buttons = el('legend').querySelectorAll('button');
    for (var q = 0; q < buttons.length; ++q) buttons[q].classList.toggle('selected', q === state.pass);
    if (writeHash) showInAddress();
  }

  // The address names the pass, the layer and the point shown.
  function showInAddress() {
    var p = passes[state.pass];
    try {
      history.replaceState(null, '', '#pass=' + p.number + '&layer=' + p.frames.layers[state.frame] +
                           (state.point ? '&point=' + state.point.col + ',' + state.point.row : ''));
    } catch (e) { /* file: URLs may refuse */ }
  }

  function select(pass, frame, writeHash) {
    state.pass = Math.max(0, Math.min(passes.length - 1, pass));
    var count = passes[state.pass].frames.layers.length;
    state.frame = Math.max(0, Math.min(count - 1, frame));
    render(writeHash);
  }
  // The result: the last layer of the last pass.
  function selectResult() { select(passes.length - 1, Infinity, false); }

  function nearestFrame(p, layer) {
    var layers = p.frames.layers, best = 0;
    for (var q = 0; q < layers.length; ++q)
      if (Math.abs(layers[q] - layer) < Math.abs(layers[best] - layer)) best = q;
    return best;
  }

  // Opens the page where its address says (#pass=2&layer=30), else at the
  // result.
  function applyHash() {
    var fields = {};
    location.hash.replace(/^#/, '').split('&').forEach(function (kv) {
      var at = kv.indexOf('=');
      if (at > 0) fields[decodeURIComponent(kv.slice(0, at))] = decodeURIComponent(kv.slice(at + 1));
    });
    var notice = el('notice');
    notice.hidden = true;
    var point = /^(\d+),(\d+)$/.exec(fields.point || ''), g = model.grid;
    if (point && Number(point[1]) >= 1 && Number(point[1]) <= g.columns && Number(point[2]) >= 1 && Number(point[2]) <= g.rows)
      choose(Number(point[1]), Number(point[2]), false);
    if (fields.pass === undefined && fields.layer === undefined) { selectResult(); return; }
    var pass = passes.length - 1;
    if (fields.pass !== undefined) {
      var n = parseInt(fields.pass, 10);
      if (n >= 1 && n <= passes.length) pass = n - 1;
      else {
        notice.hidden = false;
        notice.textContent = 'There is no pass ' + fields.pass + '; showing pass ' + passes[pass].number + '.';
      }
    }
    var p = passes[pass], frame = p.frames.layers.length - 1;
    if (fields.layer !== undefined) {
      var want = parseInt(fields.layer, 10);
      if (isFinite(want)) {
        frame = nearestFrame(p, want);
        if (p.frames.layers[frame] !== want) {
          notice.hidden = false;
          notice.textContent = 'Layer ' + fields.layer + ' is not among the frames kept of pass ' + p.number +
                               '; showing layer ' + group(p.frames.layers[frame]) + ', the nearest.';
        }
      }
    }
    select(pass, frame, false);
  }

  // ---- playing -------------------------------------------------------------
  function stop() {
    if (state.timer !== null) clearInterval(state.timer);
    state.timer = null;
    el('play').textContent = 'Play';
    el('play').classList.remove('playing');
  }
  function play() {
    var p = passes[state.pass];
    if (state.frame >= p.frames.layers.length - 1) select(state.pass, 0, true);
    el('play').textContent = 'Pause';
    el('play').classList.add('playing');
    state.timer = setInterval(function () {
      if (state.frame >= passes[state.pass].frames.layers.length - 1) { stop(); return; }
      select(state.pass, state.frame + 1, true);
    }, 1000 / Number(el('speed').value));
  }
  function step(by) { stop(); select(state.pass, state.frame + by, true); }

  // ---- start ---------------------------------------------------------------
  // Everything that follows from the model's contents; run again when it grows.
  function prepare() {
    passes = model.passes.length ? model.passes : [setupOnly()];
    measurePasses();
    el('summary').textContent = model.passes.length
      ? plural(model.passes.length, 'pass', 'passes') + ' of the sweeps from ' +
        plural(model.setups, 'set-up', 'set-ups') + ', ' + plural(model.input.lines, 'line', 'lines') + '.'
      : 'No sweeps; ' + plural(model.input.lines, 'line', 'lines') + '.';
    var ending = el('ending');
    ending.textContent = endingSentence();
    ending.setAttribute('data-kind', model.finished ? model.ending.kind : 'running');
    var report = el('report');
    var r = model.ending.report, error = model.error;
    report.hidden = !r && !error;
    report.textContent = '';
    if (r || error) {
      var head = document.createElement('strong');
      head.textContent = r ? (r.inTranscript === false ? 'Run-time error report, on standard error, not in this file: '
                                                       : 'Run-time error report, line ' + group(r.line) + ': ')
                           : 'laplace-view cannot read line ' + group(error.line) + ': ';
      var body = document.createElement('code');
      body.textContent = r ? r.heading + (r.message ? '\n- ' + r.message : '') : error.reason;
      report.appendChild(head);
      report.appendChild(body);
      if (!r) report.appendChild(document.createTextNode(' The view shows the run up to the line before it.'));
    }
    el('pass').innerHTML = passes.map(function (p, k) {
      return '<option value="' + k + '">' + esc(passName(p)) + '</option>';
    }).join('');
    buildLegend();
    measurePlot();
  }

  // Draws `next` (or the model last given) again after it has grown. With
  // `follow`, shows the newest layer of the newest pass.
  function refresh(next, follow, hostGiven) {
    if (next) model = next;
    if (hostGiven) host = hostGiven;
    prepare();
    if (follow) selectResult();
    else select(state.pass, state.frame, false);
  }

  function create(given, hostGiven) {
    model = given;
    host = hostGiven || {};
    buildGrid();
    prepare();
    plot.logX = plot.xmax >= 1000;
    el('log-layers').checked = plot.logX;
    el('log-layers').addEventListener('change', function () { plot.logX = el('log-layers').checked; drawPlot(); });
    el('grid').addEventListener('click', function (e) {
      var td = e.target.closest('td.cell');
      if (td) choose(Number(td.getAttribute('data-col')), Number(td.getAttribute('data-row')), true);
    });
    el('grid').addEventListener('keydown', gridKeys);
    ['show-arrows', 'show-contours'].forEach(function (id) {
      el(id).addEventListener('change', function () {
        showFlow(passes[state.pass], state.frame);
        showDownloads(passes[state.pass], state.frame);
      });
    });
    el('legend').addEventListener('click', function (e) {
      var b = e.target.closest('button');
      if (b) { stop(); var k = Number(b.getAttribute('data-index')); select(k, passes[k].frames.layers.length - 1, true); }
    });
    el('pass').addEventListener('change', function () {
      stop();
      var k = Number(el('pass').value);
      select(k, passes[k].frames.layers.length - 1, true);
    });
    el('frame').addEventListener('input', function () { stop(); select(state.pass, Number(el('frame').value), true); });
    el('first').addEventListener('click', function () { step(-Infinity); });
    el('prev').addEventListener('click', function () { step(-1); });
    el('next').addEventListener('click', function () { step(1); });
    el('last').addEventListener('click', function () { step(Infinity); });
    el('play').addEventListener('click', function () { if (state.timer === null) play(); else stop(); });
    el('speed').addEventListener('change', function () { if (state.timer !== null) { stop(); play(); } });
    ['csv', 'json', 'svg'].forEach(function (format) {
      var button = el('download-' + format);
      if (button) button.addEventListener('click', function () { download(format); });
    });
    el('plot').addEventListener('click', function (e) {
      var box = el('plot').getBoundingClientRect();
      var layer = layerAt((e.clientX - box.left) / box.width * W);
      stop();
      select(state.pass, nearestFrame(passes[state.pass], Math.round(layer)), true);
    });
    // The layer keys work from anywhere but a field that takes them itself
    // (text, a list, the slider, a box marked data-own-keys such as a
    // console), and leave the browser's own shortcuts (Alt, Ctrl, Meta) alone.
    // Space plays, except on a control that Space presses.
    document.addEventListener('keydown', function (e) {
      var t = e.target && e.target.closest ? e.target : null;
      if (e.altKey || e.ctrlKey || e.metaKey || e.defaultPrevented) return;
      if (t && t.closest('input, select, textarea, [contenteditable], [data-own-keys]')) return;
      var by = { ArrowLeft: -1, ArrowRight: 1, Home: -Infinity, End: Infinity }[e.key];
      if (by !== undefined) { e.preventDefault(); step(by); return; }
      if (e.key === ' ' && !(t && t.closest('button, summary, a[href], [role="button"]'))) {
        e.preventDefault();
        if (state.timer === null) play(); else stop();
      }
    });
    window.addEventListener('hashchange', function () { stop(); applyHash(); });
    window.addEventListener('resize', function () { if (plotWidth() !== W) drawPlot(); });
    applyHash();
    return {
      refresh: refresh,
      select: function (pass, frame) { select(pass, frame, false); },
      selectResult: selectResult,
      // What the downloads hold now, for a caller that saves them itself.
      downloads: function () {
        var p = passes[state.pass];
        return host.downloads ? host.downloads(p.setupOnly ? 0 : p.number, p.frames.layers[state.frame], flowAsked()) : null;
      }
    };
  }

  // The values of every layer the model keeps, as laplace-view --csv
  // writes them with --frames.
  function csv(model) {
    var rows = ['pass,layer,column,row,value\n'];
    model.passes.forEach(function (p) {
      p.frames.layers.forEach(function (layer, f) {
        for (var k = 0; k < p.frames.points[f]; ++k)
          rows.push(p.number + ',' + layer + ',' + model.grid.interior[k][0] + ',' + model.grid.interior[k][1] + ',' +
                    p.frames.texts[f][k] + '\n');
      });
    });
    return rows.join('');
  }

  return { create: create, csv: csv };
})();

// laplace-view's page: the model and the downloads that laplace-view wrote
// into it. (laplace.html has neither; its console gives them.)
(function () {
  var embedded = document.getElementById('run-data');
  if (!embedded || embedded.textContent.trim() === '') return;
  var exportsElement = document.getElementById('exports');
  var made = {};
  try { if (exportsElement) made = JSON.parse(exportsElement.textContent); } catch (e) { made = {}; }
  var model = JSON.parse(embedded.textContent);
  var result = model.passes.length ? model.passes[model.passes.length - 1] : null;
  // The explanations of every kept layer, read when a point is first chosen.
  var everyLayer;
  function explanations() {
    if (everyLayer === undefined) {
      var text = document.getElementById('explanations');
      try { everyLayer = text && text.textContent.trim() ? JSON.parse(text.textContent) : null; } catch (e) { everyLayer = null; }
    }
    return everyLayer;
  }
  LaplaceView.create(model, {
    explanations: function () { return explanations(); },
    downloads: function (pass, layer, flow) {
      function part(text) { return text ? function () { return text; } : null; }
      // The SVG that draws the flow the switches ask for, written by
      // laplace-view beside the plain one.
      var key = flow && flow.arrows ? (flow.contours ? 'svgFlow' : 'svgArrows') : flow && flow.contours ? 'svgContours' : 'svg';
      var svg = made[key] ? key : 'svg';
      return { csv: function () { return LaplaceView.csv(model); }, json: part(embedded.textContent), svg: part(made[svg]),
               svgFlow: svg !== 'svg',
               svgPass: result ? result.number : 0, svgLayer: result ? result.lastLayer : 0, svgResult: true };
    }
  });
})();
