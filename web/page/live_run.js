// The run as it is printed: reads the program's records one line at a time
// and keeps what laplace-view's drawing needs (LaplaceView's run object),
// with bounded memory however many layers come: the frames are thinned to
// layer 1, every stride-th layer and the last one, the stride doubling when
// they would not fit; the convergence plot keeps the first changes as they
// are and then the largest and smallest change of each stretch of layers.
var LiveRun = (function () {
  'use strict';

  var COLUMNS = 7, ROWS = 5, POINTS = COLUMNS * ROWS, INTERIOR = 15;
  var MAX_FRAMES = 2000;       // frames kept per pass, layer 1 and the last included
  var EXACT_CHANGES = 1000;    // changes plotted one by one before thinning starts
  var MAX_STRETCHES = 1500;    // stretches of the thinned part of the plot

  var TITLE = 'THIS PROGRAM CALCULATES THE VALUES FOR THE LAPLACE FUNCTION';
  var SPACING_PROMPT = 'Input the DX Value and DY Value with space and hit Return:';
  var BOUNDARY_HEADING = 'The Boundary Values of the Grid for Velocity Potential are as Follows:';
  var INITIAL_HEADING = 'THE INITIAL VALUES FOR THE GRID BESIDES THE BOUNDARY POINTS ARE';
  var COUNT_PROMPT = 'How Many Iterations Should be Calculated?';
  var NEW_COUNT_PROMPT = 'Input the New Number of Iterations:';
  var MENU_END = 'TYPE D FOR ENDING THE PROGRAM';

  function group(n) { return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ','); }
  function ordinal(n) {
    var tens = n % 100, ones = n % 10;
    return group(n) + (tens >= 11 && tens <= 13 ? 'th' : ones === 1 ? 'st' : ones === 2 ? 'nd' : ones === 3 ? 'rd' : 'th');
  }
  function blankGrid() { var a = []; for (var k = 0; k < POINTS; ++k) a.push(''); return a; }
  function isInteger(text) { return /^-?\d+$/.test(text); }

  // Layer 1 and every stride-th layer after it, and the last layer seen.
  function FrameThinner() { this.kept = []; this.tail = null; this.stride = 1; }
  FrameThinner.prototype.add = function (frame) {
    var regular = (frame.layer - 1) % this.stride === 0;
    if (regular && this.kept.length >= MAX_FRAMES - 1) {
      this.stride *= 2;
      var stride = this.stride;
      this.kept = this.kept.filter(function (f) { return (f.layer - 1) % stride === 0; });
      regular = (frame.layer - 1) % this.stride === 0;
    }
    if (regular) { this.kept.push(frame); this.tail = null; } else { this.tail = frame; }
  };

  // The changes to plot: the first EXACT_CHANGES as they are, then per
  // stretch of `stride` layers its smallest and largest change.
  function ChangeThinner() { this.exact = []; this.stretches = []; this.stride = 1; this.count = 0; this.last = null; }
  ChangeThinner.prototype.add = function (layer, change) {
    this.count += 1;
    this.last = change;
    if (this.exact.length < EXACT_CHANGES) { this.exact.push([layer, change]); return; }
    var offset = layer - (EXACT_CHANGES + 2);
    for (;;) {
      var index = Math.floor(offset / this.stride), top = this.stretches[this.stretches.length - 1];
      if (top && top.index === index) { this.see(top, layer, change); return; }
      if (this.stretches.length < MAX_STRETCHES) {
        this.stretches.push({ index: index, low: [layer, change], high: [layer, change] });
        return;
      }
      this.merge();
    }
  };
  ChangeThinner.prototype.see = function (s, layer, change) {
    if (change === null || s.low[1] === null) { if (change === null) s.low = [layer, null]; return; }
    if (change < s.low[1]) s.low = [layer, change];
    if (change > s.high[1]) s.high = [layer, change];
  };
  ChangeThinner.prototype.merge = function () {
    var merged = [], self = this;
    this.stride *= 2;
    this.stretches.forEach(function (s) {
      var index = Math.floor(s.index / 2), top = merged[merged.length - 1];
      if (top && top.index === index) { self.see(top, s.low[0], s.low[1]); self.see(top, s.high[0], s.high[1]); }
      else merged.push({ index: index, low: s.low, high: s.high });
    });
    this.stretches = merged;
  };
  ChangeThinner.prototype.points = function () {
    var points = this.exact.slice();
    this.stretches.forEach(function (s) {
      if (s.low[0] === s.high[0]) points.push(s.low);
      else if (s.low[0] < s.high[0]) { points.push(s.low); points.push(s.high); }
      else { points.push(s.high); points.push(s.low); }
    });
    return points;
  };

  function Pass(number, setup, kind, line, start) {
    this.number = number; this.setup = setup; this.kind = kind;
    this.firstLine = line; this.lastLine = line;
    this.start = start.slice();
    this.previous = [];
    for (var j = 2; j < ROWS; ++j)
      for (var i = 2; i < COLUMNS; ++i) this.previous.push(Number(start[(i - 1) + COLUMNS * (j - 1)]));
    this.frames = new FrameThinner();
    this.frames.add({ layer: 1, values: this.previous.map(function (v, q) {
      var i = 2 + q % 5, j = 2 + Math.floor(q / 5);
      return start[(i - 1) + COLUMNS * (j - 1)];
    }), change: null, points: INTERIOR });
    this.changes = new ChangeThinner();
    this.current = null;   // the layer being printed: { layer, values, points }
    this.lastLayer = 1;
    this.closed = false;
  }
  Pass.prototype.point = function (layer, i, j, text) {
    if (!this.current || this.current.layer !== layer) {
      this.finishLayer();
      var values = [];
      for (var k = 0; k < INTERIOR; ++k) values.push('');
      this.current = { layer: layer, values: values, points: 0 };
    }
    var q = (i - 2) + 5 * (j - 2);
    if (q >= 0 && q < INTERIOR && i >= 2 && i <= 6) {
      this.current.values[q] = text;
      this.current.points += 1;
    }
    this.lastLayer = layer;
  };
  Pass.prototype.finishLayer = function () {
    var c = this.current;
    if (!c) return;
    this.current = null;
    if (c.points !== INTERIOR) { this.frames.add({ layer: c.layer, values: c.values, change: null, points: c.points }); return; }
    var largest = 0, now = [];
    for (var q = 0; q < INTERIOR; ++q) {
      var v = Number(c.values[q]);
      now.push(v);
      var d = Math.abs(v - this.previous[q]);
      largest = isFinite(d) && isFinite(largest) ? Math.max(largest, d) : NaN;
    }
    var change = isFinite(largest) ? largest : null;
    this.previous = now;
    this.changes.add(c.layer, change);
    this.frames.add({ layer: c.layer, values: c.values, change: change, points: INTERIOR });
  };
  // The pass as LaplaceView draws it.
  Pass.prototype.view = function () {
    var frames = this.frames.kept.slice();
    if (this.frames.tail) frames.push(this.frames.tail);
    if (this.current) frames.push({ layer: this.current.layer, values: this.current.values, change: null, points: this.current.points });
    var plotted = this.changes.points();
    var notes = [];
    if (this.frames.stride > 1)
      notes.push('Frames thinned: of the ' + group(this.lastLayer) + ' layers of this pass the view keeps layer 1, every ' +
                 ordinal(this.frames.stride) + ' layer after it and the last layer, ' + group(frames.length) +
                 ' frames in all.');
    if (plotted.length < this.changes.count)
      notes.push('Plot thinned: its ' + group(this.changes.count) + ' changes are drawn as ' + group(plotted.length) +
                 ' points, the largest and the smallest change of each stretch of layers.');
    if (this.current && this.current.points < INTERIOR)
      notes.push('Layer ' + group(this.current.layer) + ' is being printed: ' + this.current.points + ' of its ' +
                 INTERIOR + ' points so far.');
    return {
      number: this.number, setup: this.setup, kind: this.kind, firstLine: this.firstLine, lastLine: this.lastLine,
      lastLayer: this.lastLayer, partial: !!(this.current && this.current.points < INTERIOR), closed: this.closed,
      stride: this.frames.stride, start: this.start,
      frameLayers: frames.map(function (f) { return f.layer; }),
      frameChanges: frames.map(function (f) { return f.change; }),
      frames: frames.map(function (f) { return f.values; }),
      changeLayers: plotted.map(function (p) { return p[0]; }),
      changes: plotted.map(function (p) { return p[1]; }),
      changeCount: this.changes.count, lastChange: this.changes.last, answers: null, notes: notes
    };
  };

  function create() {
    var lines = 0, setups = 0, section = null, previousLine = '', due = null;
    var lastSetup = blankGrid(), passes = [], pass = null;
    var partial = '', errorText = '', report = null;

    function startPass(kind) {
      if (pass) pass.finishLayer();
      pass = new Pass(passes.length + 1, setups, kind, lines, lastSetup);
      passes.push(pass);
    }

    function line(text) {
      lines += 1;
      if (pass) pass.lastLine = lines;
      if (due && text !== ' ') { startPass(due); due = null; }
      var fields = text.trim() === '' ? [] : text.trim().split(/ +/);
      if (text === TITLE) {
        setups += 1; lastSetup = blankGrid(); section = null; pass = null;
      } else if (text === BOUNDARY_HEADING) {
        section = 'boundary';
      } else if (text === INITIAL_HEADING) {
        section = 'initial';
      } else if (text === COUNT_PROMPT) {
        section = null; due = 'first';
      } else if (text === NEW_COUNT_PROMPT) {
        due = 'B';
      } else if (text === SPACING_PROMPT && previousLine === MENU_END) {
        due = 'A';
      } else if (fields.length === 4 && isInteger(fields[0]) && pass) {
        pass.point(Number(fields[0]), Number(fields[1]), Number(fields[2]), fields[3]);
      } else if (fields.length === 3 && isInteger(fields[0]) && isInteger(fields[1]) && section) {
        var i = Number(fields[0]), j = Number(fields[1]);
        if (i >= 1 && i <= COLUMNS && j >= 1 && j <= ROWS) lastSetup[(i - 1) + COLUMNS * (j - 1)] = fields[2];
      } else if (fields.length === 3 && pass) {
        pass.finishLayer();
        pass.closed = true;
      }
      previousLine = text;
    }

    return {
      // Bytes of standard output, as text with one character per byte.
      output: function (text) {
        var at = 0;
        for (;;) {
          var end = text.indexOf('\r\n', at);
          if (end < 0) { partial += text.slice(at); return; }
          line(partial + text.slice(at, end));
          partial = '';
          at = end + 2;
        }
      },
      // Bytes of standard error: a run-time error report.
      error: function (text) {
        errorText += text;
        var found = /(run-time error [^\r\n]*)\r\n(?:- ([^\r\n]*)\r\n)?/.exec(errorText);
        if (found) report = { line: lines + 1, heading: found[1], message: found[2] || '' };
      },
      // The end of the output: a record still without its line end counts.
      finish: function () {
        if (partial !== '') { line(partial); partial = ''; }
        if (pass) pass.finishLayer();
      },
      // Which pass and frame show the layer being printed.
      latest: function () {
        if (!passes.length) return { pass: 0, frame: 0 };
        var p = passes[passes.length - 1];
        var frames = p.frames.kept.length + (p.frames.tail ? 1 : 0) + (p.current ? 1 : 0);
        return { pass: passes.length - 1, frame: frames - 1 };
      },
      // The run object of LaplaceView.create, as far as it has been printed.
      view: function (ending, endingKind) {
        return {
          source: '', lines: lines, setups: setups, ending: ending, endingKind: endingKind, lfLineEnds: false,
          report: report, lastSetup: lastSetup, passes: passes.map(function (p) { return p.view(); })
        };
      },
      keptFrames: function () {
        return passes.reduce(function (n, p) { return n + p.frames.kept.length + (p.frames.tail ? 1 : 0); }, 0);
      }
    };
  }

  return { create: create, MAX_FRAMES: MAX_FRAMES };
})();
if (typeof module !== 'undefined') module.exports = LiveRun;
