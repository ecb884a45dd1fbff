// Runs laplace.js under node as the program runs at a terminal: standard
// input is typed a line at a time (each read gets at most the rest of one
// line), the output bytes go unchanged to standard output and standard
// error, and the process ends with the program's exit status.
// Usage: node node_console.js path/to/laplace.js < answers
'use strict';
const fs = require('fs');
const path = require('path');

const createLaplace = require(path.resolve(process.argv[2]));
const input = fs.readFileSync(0);
let at = 0;
const out = { 1: [], 2: [] };
let writes = 0;

createLaplace({
  laplaceHost: {
    read(capacity) {
      if (at >= input.length) return Promise.resolve(new Uint8Array(0));
      const end = input.indexOf(10, at);
      const lineEnd = end < 0 ? input.length : end + 1;
      const piece = input.subarray(at, Math.min(lineEnd, at + capacity));
      at += piece.length;
      return Promise.resolve(piece);
    },
    write(fd, bytes) {
      out[fd === 2 ? 2 : 1].push(Buffer.from(bytes));
      return ++writes % 4096 === 0;
    },
    pause() { return new Promise((resolve) => setImmediate(resolve)); },
    end(status) {
      fs.writeSync(1, Buffer.concat(out[1]));
      fs.writeSync(2, Buffer.concat(out[2]));
      process.exitCode = status;
    },
  },
  print() {},
  printErr(text) { process.stderr.write(`laplace.js: ${text}\n`); },
});
