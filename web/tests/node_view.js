// Calls laplace-view's C interface in laplace.js under node: the transcript
// fed as the page feeds the console's text, the answers typed, then each
// request of the command line answered in turn, its result (or NULL)
// after a line "=== REQUEST".
// Usage: node node_view.js laplace.js transcript answers REQUEST...
//   REQUEST: "svg P N FLOW", "flow P N", "explain P N COLUMN ROW",
//            "explanations P N"
'use strict';
const fs = require('fs');
const path = require('path');

const createLaplace = require(path.resolve(process.argv[2]));
const transcript = fs.readFileSync(process.argv[3]);
const answers = fs.readFileSync(process.argv[4]);
const requests = process.argv.slice(5);

createLaplace({
  laplaceHost: { read() { return new Promise(() => {}); }, write() { return false; }, pause() {}, end() {} },
  print() {},
  printErr(text) { process.stderr.write(`laplace.js: ${text}\n`); },
}).then((m) => {
  const reader = m._laplace_view_reader_new(0);
  const give = (fn, bytes) => {
    const at = m._malloc(Math.max(1, bytes.length));
    m.HEAPU8.set(bytes, at);
    fn(reader, at, bytes.length);
    m._free(at);
  };
  give(m._laplace_view_reader_type, answers);
  give(m._laplace_view_reader_feed, transcript);
  m._laplace_view_reader_end(reader);
  const text = (at) => (at ? Buffer.from(m.HEAPU8.subarray(at, m.HEAPU8.indexOf(0, at))) : Buffer.from('NULL'));
  const out = [];
  for (const request of requests) {
    const [what, ...args] = request.split(' ');
    const n = args.map(Number);
    let at = 0;
    if (what === 'svg') at = m._laplace_view_reader_svg(reader, n[0], n[1], n[2]);
    else if (what === 'flow') at = m._laplace_view_reader_flow(reader, n[0], n[1]);
    else if (what === 'explain') at = m._laplace_view_reader_explain(reader, n[0], n[1], n[2], n[3]);
    else if (what === 'explanations') at = m._laplace_view_reader_explanations(reader, n[0], n[1]);
    out.push(Buffer.from(`=== ${request}\n`), text(at), Buffer.from('\n'));
  }
  fs.writeSync(1, Buffer.concat(out));
});
