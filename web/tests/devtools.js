// Headless Chromium over the DevTools protocol on a pipe (no network port):
// the one way the browser tests start, drive and close the browser.
//
//   const browser = await devtools.launch();
//   await browser.open(url, { width, height, mobile });
//   await browser.evaluate('document.title');
//   await browser.close();
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const CHROMIUM = '/usr/bin/chromium';
const FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--hide-scrollbars',
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--remote-debugging-pipe'];

// Keys by name: key, code, key code and the text the key types.
const KEYS = {
  ArrowLeft: ['ArrowLeft', 'ArrowLeft', 37], ArrowRight: ['ArrowRight', 'ArrowRight', 39],
  ArrowUp: ['ArrowUp', 'ArrowUp', 38], ArrowDown: ['ArrowDown', 'ArrowDown', 40],
  Home: ['Home', 'Home', 36], End: ['End', 'End', 35], PageUp: ['PageUp', 'PageUp', 33],
  PageDown: ['PageDown', 'PageDown', 34], Enter: ['Enter', 'Enter', 13, '\r'],
  Tab: ['Tab', 'Tab', 9], Escape: ['Escape', 'Escape', 27], Space: [' ', 'Space', 32, ' ']
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Starts Chromium with a fresh profile and attaches to its page.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'laplace-web-profile-'));
  const chrome = spawn(CHROMIUM, [...FLAGS, `--user-data-dir=${profile}`, 'about:blank'],
                       { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  const pending = new Map();
  const events = {};
  let nextId = 1, incoming = '', errors = '', sessionId = null;
  chrome.stderr.on('data', (d) => { errors += d; });
  const exited = new Promise((resolve) => chrome.on('exit', resolve));
  exited.then(() => {
    for (const waiter of pending.values()) waiter.reject(new Error('Chromium ended: ' + errors.slice(-2000)));
    pending.clear();
  });
  chrome.stdio[4].on('data', (data) => {
    incoming += data.toString('utf8');
    let end;
    while ((end = incoming.indexOf('\0')) >= 0) {
      const message = JSON.parse(incoming.slice(0, end));
      incoming = incoming.slice(end + 1);
      if (message.method && events[message.method]) events[message.method](message.params);
      const waiter = pending.get(message.id);
      if (!waiter) continue;
      pending.delete(message.id);
      if (message.error) waiter.reject(new Error(JSON.stringify(message.error)));
      else waiter.resolve(message.result);
    }
  });

  // One command; `session` null sends it to the browser rather than the page.
  function send(method, params = {}, session = sessionId) {
    const id = nextId++;
    const message = { id, method, params };
    if (session) message.sessionId = session;
    chrome.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
  }
  // The value of `expression` in the page (a promise is awaited).
  async function evaluate(expression) {
    const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression.slice(0, 300)}: ${JSON.stringify(r.exceptionDetails)}`);
    return r.result.value;
  }
  // Waits until `expression` is true in the page; throws after `limitMs`.
  async function waitFor(expression, limitMs, what) {
    const start = Date.now();
    for (;;) {
      const value = await evaluate(expression);
      if (value) return value;
      if (Date.now() - start > limitMs) throw new Error(`timed out after ${limitMs} ms waiting for ${what}`);
      await sleep(20);
    }
  }
  // Sets the window (CSS px; `mobile` as a phone: touch, the page's viewport
  // meta) and loads `url` until its document is complete.
  async function open(url, { width = 1400, height = 900, mobile = false } = {}) {
    await resize({ width, height, mobile });
    await send('Page.enable');
    await send('Page.navigate', { url });
    await waitFor("document.readyState === 'complete'", 30000, 'the page to load');
  }
  async function resize({ width, height = 900, mobile = false }) {
    await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile });
    await send('Emulation.setTouchEmulationEnabled', { enabled: mobile, maxTouchPoints: mobile ? 5 : 1 });
  }
  // A key of KEYS pressed and released where the focus is, with `modifiers`
  // (1 Alt, 2 Ctrl, 4 Meta, 8 Shift).
  async function press(name, modifiers = 0) {
    const [key, code, keyCode, text] = KEYS[name];
    for (const type of [text ? 'keyDown' : 'rawKeyDown', 'keyUp'])
      await send('Input.dispatchKeyEvent', { type, key, code, modifiers, windowsVirtualKeyCode: keyCode,
                                             nativeVirtualKeyCode: keyCode, text: type === 'keyUp' ? undefined : text });
  }
  async function close() {
    send('Browser.close', {}, null).catch(() => {});
    const late = setTimeout(() => chrome.kill('SIGKILL'), 5000);
    await exited;
    clearTimeout(late);
    fs.rmSync(profile, { recursive: true, force: true });
  }

  const { targetInfos } = await send('Target.getTargets', {}, null);
  let target = targetInfos.find((t) => t.type === 'page');
  if (!target) target = await send('Target.createTarget', { url: 'about:blank' }, null);
  ({ sessionId } = await send('Target.attachToTarget', { targetId: target.targetId, flatten: true }, null));
  return { send, evaluate, waitFor, open, resize, press, close, events, errors: () => errors };
}


module.exports = { launch, sleep, KEYS };
