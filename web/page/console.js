// The console of the page: runs the program's module (createLaplace), shows
// its output as a terminal would, types the user's answers for it, and feeds
// its records to LiveRun, whose run object laplace-view's drawing
// (LaplaceView) shows beside the console.
(function () {
  'use strict';

  var SLICE_MS = 12;           // the program runs this long before the page gets a turn
  var REDRAW_MS = 150;         // the picture is redrawn at most this often while the program runs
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

  // ---- the picture ---------------------------------------------------------
  var view = null, lastDraw = 0;
  function draw(session) {
    lastDraw = now();
    var run = session.live.view(session.ending(), session.endingKind());
    run.endingText = session.ending();
    if (!view) view = LaplaceView.create(run);
    else view.refresh(run);
    if (session.state !== 'ended' || session.follow) {
      var at = session.live.latest();
      view.select(at.pass, at.frame);
    }
  }

  // ---- one run of the program ------------------------------------------------
  var session = null;

  function Session(answers) {
    this.typed = answers.slice();   // lines typed ahead, each without its line end
    this.line = null;               // the bytes of the line being read, and how far
    this.reader = null;             // the program's pending read
    this.state = 'starting';
    this.status = null;
    this.live = LiveRun.create();
    this.sliceStart = now();
    this.writes = 0;
    this.layers = 0;
    this.follow = true;
  }
  Session.prototype.ending = function () {
    switch (this.state) {
      case 'ended': return 'the program ended with exit status ' + this.status + '.';
      case 'report': return 'the program ended with a run-time error report, exit status ' + this.status + '.';
      case 'stopped': return 'the program was stopped (Ctrl-C); no further output.';
      case 'waiting': return 'the program waits for an answer.';
      default: return 'the program is running.';
    }
  };
  Session.prototype.endingKind = function () {
    return this.state === 'ended' ? 'normal' : this.state === 'report' ? 'report' : this.state === 'stopped' ? 'stopped' : 'cut';
  };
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
          self.reader = { capacity: capacity, resolve: resolve };
          self.setState('waiting');
          self.deliver();
          pane.flush();
          draw(self);
        });
      },
      write: function (fd, bytes) {
        if (!self.active()) return true;
        var s = text(bytes);
        if (fd === 2) { pane.add('stderr', s); self.live.error(s); } else { pane.add('out', s); self.live.output(s); }
        return now() - self.sliceStart > SLICE_MS;
      },
      pause: function () {
        return new Promise(function (resolve) {
          if (!self.active()) return;
          pane.flush();
          if (now() - lastDraw > REDRAW_MS) draw(self);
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
        self.live.finish();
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
    if (!this.reader) return;
    if (this.line === null) {
      if (!this.typed.length) return;
      var typed = this.typed.shift();
      pane.add('echo', typed + '\n');
      this.line = { bytes: new TextEncoder().encode(typed + '\n'), at: 0 };
    }
    var reader = this.reader, line = this.line;
    var end = Math.min(line.bytes.length, line.at + reader.capacity);
    var piece = line.bytes.subarray(line.at, end);
    line.at = end;
    if (line.at >= line.bytes.length) this.line = null;
    this.reader = null;
    this.setState('running');
    this.sliceStart = now();
    reader.resolve(piece);
  };
  Session.prototype.type = function (typed) {
    this.typed.push(typed);
    this.deliver();
    pane.flush();
  };
  Session.prototype.stop = function () {
    if (this.state === 'ended' || this.state === 'report' || this.state === 'stopped') return;
    this.setState('stopped');
    this.reader = null;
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
    createLaplace({
      laplaceHost: s.host(),
      print: function () {},
      printErr: function (t) { if (window.console) window.console.error(t); }
    });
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
