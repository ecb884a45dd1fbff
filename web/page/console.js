// The console of the page: runs the program's module (createLaplace), shows
// its output as a terminal would and types the user's answers for it. What
// the console shows (the program's bytes and the echo of each typed line) is
// fed to laplace-view's reader, compiled into the same module, whose run
// model laplace-view's drawing (LaplaceView) shows beside the console.
(function () {
  'use strict';

  var SLICE_MS = 12;           // the program runs this long before the page gets a turn
  var REDRAW_MS = 150;         // the picture is redrawn at most this often while the program runs,
  var REDRAW_SHARE = 4;        // and at most a fifth of the time goes to redrawing it
  var MAX_CONSOLE_LINES = 4000; // the console keeps the last lines of a long run

  function el(id) { return document.getElementById(id); }
  function now() { return performance.now(); }

  // A macrotask: lets the browser handle input and paint before the program
  // goes on (a message is not throttled as a timer is).
  var turns = [];
  var channel = new MessageChannel();
  channel.port1.onmessage = function () { var run = turns.shift(); if (run) run(); };
  function nextTurn(run) { turns.push(run); channel.port2.postMessage(0); }

  function text(bytes) {
    var s = '';
    for (var at = 0; at < bytes.length; at += 8192)
      s += String.fromCharCode.apply(null, bytes.subarray(at, Math.min(bytes.length, at + 8192)));
    return s;
  }

  // ---- the console pane ----------------------------------------------------
  var pane = {
    pending: [],  // [class, text] not yet shown
    lines: 0,     // lines shown
    dropped: 0,   // lines dropped from the top
    add: function (kind, s) {
      var top = this.pending[this.pending.length - 1];
      if (top && top[0] === kind) top[1] += s; else this.pending.push([kind, s]);
    },
    clear: function () {
      el('console').textContent = '';
      this.pending = []; this.lines = 0; this.dropped = 0;
    },
    flush: function () {
      if (!this.pending.length) return;
      var box = el('console');
      var atBottom = box.scrollTop + box.clientHeight >= box.scrollHeight - 4;
      var fragment = document.createDocumentFragment();
      var self = this;
      this.pending.forEach(function (piece) {
        var s = piece[1].replace(/\r\n/g, '\n');
        self.lines += (s.match(/\n/g) || []).length;
        if (piece[0] === 'out') { fragment.appendChild(document.createTextNode(s)); return; }
        var span = document.createElement('span');
        span.className = piece[0];
        span.textContent = s;
        fragment.appendChild(span);
      });
      this.pending = [];
      box.appendChild(fragment);
      this.trim(box);
      if (atBottom) box.scrollTop = box.scrollHeight;
    },
    // Drops the oldest lines of a long run, so that the page's memory stays
    // bounded; a note at the top says how many.
    trim: function (box) {
      if (this.lines <= MAX_CONSOLE_LINES * 1.25) return;
      var drop = this.lines - MAX_CONSOLE_LINES;
      var note = box.firstChild && box.firstChild.className === 'dropped' ? box.firstChild : null;
      if (note) box.removeChild(note);
      while (drop > 0 && box.firstChild) {
        var node = box.firstChild, s = node.textContent, cut = 0, k = 0;
        while (k < drop) {
          var at = s.indexOf('\n', cut);
          if (at < 0) break;
          cut = at + 1; ++k;
        }
        if (cut === s.length || k === 0) {
          box.removeChild(node);  // a piece without a line end goes with the line after it
          drop -= k; this.lines -= k; this.dropped += k;
        } else {
          node.textContent = s.slice(cut);
          drop -= k; this.lines -= k; this.dropped += k;
        }
      }
      note = document.createElement('span');
      note.className = 'dropped';
      note.textContent = '(' + this.dropped.toLocaleString('en') + ' earlier lines are not kept here)\n';
      box.insertBefore(note, box.firstChild);
    }
  };

  // ---- the reader ------------------------------------------------------------
  // laplace-view's reader in the program's module (its C API): fed what the
  // console shows, it gives the run model as JSON and the downloads as the
  // bytes laplace-view writes.
  function Reader(module) {
    this.m = module;
    this.handle = 0;
    this.seen = -1;
    this.model = null;
    this.formats = {};
  }
  // The module is built without BigInt integration (WASM_BIGINT): the
  // 64-bit layer of laplace_view_reader_export is passed as two 32-bit
  // halves, the low one (layer >>> 0) first, then this.
  function high(layer) { return Math.floor(layer / 4294967296); }
  // The module's exports are there once it has started.
  Reader.prototype.ready = function () { return typeof this.m._laplace_view_reader_new === 'function'; };
  Reader.prototype.open = function () {
    if (!this.handle) this.handle = this.m._laplace_view_reader_new(0);
    return this.handle;
  };
  // The program's output (a view of the module's memory), fed where it lies
  // as a terminal shows it: the terminal writes each LF as CR LF, so that
  // the program's CR LF reaches the screen as CR CR LF, and the echo of a
  // typed line (CR LF) stands apart from the program's lines. The places of
  // the LFs are taken first: feeding may grow the module's memory, which
  // leaves the view empty.
  Reader.prototype.feedAsTerminal = function (bytes) {
    var handle = this.open(), base = bytes.byteOffset, end = bytes.length, ends = [];
    for (var lf = bytes.indexOf(10); lf >= 0; lf = bytes.indexOf(10, lf + 1)) ends.push(lf);
    if (!this.cr) { this.cr = this.m._malloc(1); this.m.HEAPU8[this.cr] = 13; }
    var at = 0;
    for (var k = 0; k < ends.length; ++k) {
      this.m._laplace_view_reader_feed(handle, base + at, ends[k] - at);
      this.m._laplace_view_reader_feed(handle, this.cr, 1);
      at = ends[k];  // the LF goes with the next piece
    }
    this.m._laplace_view_reader_feed(handle, base + at, end - at);
  };
  Reader.prototype.feedBytes = function (bytes) {
    var at = this.m._malloc(Math.max(1, bytes.length));
    this.m.HEAPU8.set(bytes, at);
    this.m._laplace_view_reader_feed(this.open(), at, bytes.length);
    this.m._free(at);
  };
  Reader.prototype.end = function () { if (this.ready()) this.m._laplace_view_reader_end(this.open()); };
  // The bytes of a NUL-terminated result, copied out of the module.
  Reader.prototype.bytesAt = function (at) {
    if (!at) return null;
    var heap = this.m.HEAPU8;
    return heap.slice(at, heap.indexOf(0, at));
  };
  Reader.prototype.json = function () { return this.bytesAt(this.m._laplace_view_reader_json(this.open())); };
  // The model, parsed again only when it has changed.
  Reader.prototype.current = function () {
    var revision = this.m._laplace_view_reader_revision(this.open());
    if (revision !== this.seen || !this.model) {
      this.model = JSON.parse(new TextDecoder().decode(this.json()));
      this.seen = revision;
    }
    return this.model;
  };
  // The SVG of a layer with the flow asked for ({ arrows, contours }): the
  // bytes of laplace-view --svg --pass P --layer N [--arrows] [--contours].
  Reader.prototype.svg = function (pass, layer, flow) {
    var bits = (flow && flow.arrows ? 1 : 0) | (flow && flow.contours ? 2 : 0);
    return this.bytesAt(this.m._laplace_view_reader_svg(this.open(), pass, layer, bits));
  };
  // laplace-view's explanations holding a kept layer of a pass (the form of
  // laplace-view --explanations), parsed; null where the model does not
  // hold it.
  Reader.prototype.explanations = function (pass, layer) {
    var bytes = this.bytesAt(this.m._laplace_view_reader_explanations(this.open(), pass, layer));
    return bytes ? JSON.parse(new TextDecoder().decode(bytes)) : null;
  };
  Reader.prototype.exported = function (format, pass, layer) {
    var name = this.formats[format];
    if (!name) {
      name = this.formats[format] = this.m._malloc(format.length + 1);
      this.m.HEAPU8.set(new TextEncoder().encode(format + '\0'), name);
    }
    return this.bytesAt(this.m._laplace_view_reader_export(this.open(), name, pass, layer >>> 0, high(layer)));
  };

  // ---- the picture ---------------------------------------------------------
  var view = null, lastDraw = 0, drawCost = 0;
  function draw(session) {
    if (!session.reader.ready()) return;
    var started = now();
    var model = session.reader.current();
    var host = {
      waiting: function () { return session.state === 'waiting'; },
      // The explanations of the layer shown, asked for again only when the
      // model has changed.
      explanations: function (pass, layer) {
        var key = pass + ',' + layer + ',' + session.reader.seen;
        if (!session.explained || session.explained.key !== key)
          session.explained = { key: key, doc: session.reader.explanations(pass, layer) };
        return session.explained.doc;
      },
      downloads: function (pass, layer, flow) {
        var reader = session.reader, result = model.passes.length ? model.passes[model.passes.length - 1] : null;
        return {
          csv: function () { return reader.exported('csv', 0, 0); },
          json: function () { return reader.json(); },
          svg: pass > 0 ? function () { return reader.svg(pass, layer, flow); } : null,
          svgFlow: true, svgPass: pass, svgLayer: layer,
          svgResult: !!result && model.finished && result.number === pass && result.lastLayer === layer
        };
      }
    };
    var follow = session.state !== 'ended' && session.state !== 'report' && session.state !== 'stopped';
    if (!view) view = LaplaceView.create(model, host);
    else view.refresh(model, follow || session.justEnded, host);
    session.justEnded = false;
    lastDraw = now();
    drawCost = lastDraw - started;
  }
  function drawDue() { return now() - lastDraw > Math.max(REDRAW_MS, REDRAW_SHARE * drawCost); }

  // ---- one run of the program ------------------------------------------------
  var session = null;

  function Session(answers) {
    this.typed = answers.slice();   // lines typed ahead, each without its line end
    this.line = null;               // the bytes of the line being read, and how far
    this.pending = null;            // the program's pending read
    this.state = 'starting';
    this.status = null;
    this.module = { laplaceHost: this.host(), print: function () {},
                    printErr: function (t) { if (window.console) window.console.error(t); } };
    this.reader = new Reader(this.module);  // the reader in the program's module
    this.justEnded = false;
    this.sliceStart = now();
  }
  Session.prototype.setState = function (state) {
    this.state = state;
    var status = el('status');
    status.setAttribute('data-state', state);
    status.setAttribute('data-status', this.status === null ? '' : String(this.status));
    status.textContent = {
      starting: 'Starting\u2026', running: 'Running\u2026', waiting: 'Waiting for your answer',
      ended: 'Ended, exit status ' + this.status, report: 'Ended by a run-time error, exit status ' + this.status,
      stopped: 'Stopped (Ctrl-C)'
    }[state];
  };
  Session.prototype.active = function () { return this === session && this.state !== 'stopped'; };

  // The host object of the program's module (see platform/browser_platform.h).
  Session.prototype.host = function () {
    var self = this;
    return {
      read: function (capacity) {
        return new Promise(function (resolve) {
          if (!self.active()) return;  // stopped: the read never returns
          self.pending = { capacity: capacity, resolve: resolve };
          self.setState('waiting');
          self.deliver();
          pane.flush();
          draw(self);
        });
      },
      write: function (fd, bytes) {
        if (!self.active()) return true;
        pane.add(fd === 2 ? 'stderr' : 'out', text(bytes));
        self.reader.feedAsTerminal(bytes);
        return now() - self.sliceStart > SLICE_MS;
      },
      pause: function () {
        return new Promise(function (resolve) {
          if (!self.active()) return;
          pane.flush();
          if (drawDue()) draw(self);
          nextTurn(function () {
            if (!self.active()) return;  // stopped meanwhile: the program never goes on
            self.sliceStart = now();
            resolve();
          });
        });
      },
      end: function (status) {
        if (!self.active()) return;
        self.status = status;
        self.reader.end();
        self.justEnded = true;
        self.setState(status === 0 ? 'ended' : 'report');
        pane.flush();
        draw(self);
        el('answer').disabled = true;
      }
    };
  };
  // Hands the program the next piece of a typed line, as a terminal does: at
  // most what it asked for, never past the line's end.
  Session.prototype.deliver = function () {
    if (!this.pending) return;
    if (this.line === null) {
      if (!this.typed.length) return;
      var typed = this.typed.shift();
      pane.add('echo', typed + '\n');
      // The echo as a terminal shows it: the line and CR LF.
      this.reader.feedBytes(new TextEncoder().encode(typed + '\r\n'));
      this.line = { bytes: new TextEncoder().encode(typed + '\n'), at: 0 };
    }
    var pending = this.pending, line = this.line;
    var end = Math.min(line.bytes.length, line.at + pending.capacity);
    var piece = line.bytes.subarray(line.at, end);
    line.at = end;
    if (line.at >= line.bytes.length) this.line = null;
    this.pending = null;
    this.setState('running');
    this.sliceStart = now();
    pending.resolve(piece);
  };
  Session.prototype.type = function (typed) {
    this.typed.push(typed);
    this.deliver();
    pane.flush();
  };
  Session.prototype.stop = function () {
    if (this.state === 'ended' || this.state === 'report' || this.state === 'stopped') return;
    this.setState('stopped');
    this.pending = null;
    this.reader.end();
    this.justEnded = true;
    pane.flush();
    draw(this);
    el('answer').disabled = true;
  };

  function start(answers) {
    if (session) session.stop();
    var s = new Session(answers);
    session = s;
    pane.clear();
    el('answer').disabled = false;
    s.setState('starting');
    createLaplace(s.module);
    s.setState(s.state === 'starting' ? 'running' : s.state);
    el('answer').focus();
  }

  function answerLines(textValue) {
    var lines = textValue.replace(/\r\n?/g, '\n').split('\n');
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    return lines;
  }

  // ---- the controls ----------------------------------------------------------
  el('answer-form').addEventListener('submit', function (e) {
    e.preventDefault();
    var typed = el('answer').value;
    el('answer').value = '';
    if (session && session.active()) session.type(typed);
  });
  el('answer').addEventListener('keydown', function (e) {
    var input = el('answer');
    if (e.ctrlKey && (e.key === 'c' || e.key === 'C') && input.selectionStart === input.selectionEnd) {
      e.preventDefault();
      if (session) session.stop();
    }
  });
  el('stop').addEventListener('click', function () { if (session) session.stop(); });
  el('restart').addEventListener('click', function () { start([]); });
  el('run-answers').addEventListener('click', function () { start(answerLines(el('answers-box').value)); });
  el('link-answers').addEventListener('click', function () {
    var link = el('answers-link');
    var base = location.href.replace(/[?#].*$/, '');
    link.href = base + '?answers=' + encodeURIComponent(el('answers-box').value);
    link.textContent = link.href;
    link.hidden = false;
  });

  var given = new URLSearchParams(location.search).get('answers');
  if (given !== null) {
    el('answers-box').value = given;
    el('answers-panel').open = true;
  }
  start(given === null ? [] : answerLines(given));
})();
