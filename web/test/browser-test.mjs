// Plays the browser build's first launch in headless Chromium at a phone's landscape size, with
// touch: accept privacy → menu → street fight → level 0 starts. Takes screenshots, measures the
// frame rate, reloads the page to check the preferences lasted, and fails on any console error
// or a black frame.
//   node --experimental-websocket web/test/browser-test.mjs BUILD_DIR [--shots DIR] [--keep]
// Needs only node 20 and a chromium on PATH (or CHROMIUM=/path/to/chromium).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const buildDir = path.resolve(args[0] || 'build-web/app');
const shotsAt = args.includes('--shots') ? path.resolve(args[args.indexOf('--shots') + 1]) : null;
const viewport = { width: 844, height: 390 };  // a phone held sideways, in CSS pixels
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const failures = [];
const fail = (what) => { failures.push(what); console.log('FAIL ' + what); };
const step = (what) => console.log('- ' + what);

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
}

// ---- PNG: just enough to look at a screenshot (8-bit RGB/RGBA, not interlaced) ----
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unsupported PNG');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error('unsupported PNG colour type ' + data[9]);
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (f === 1) v += a; else if (f === 2) v += b; else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      out[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels: out };
}

// The share of pixels that are not near-black, and how many distinct colours (coarsely) there are.
function lookAt(png) {
  const { width, height, channels, pixels } = decodePng(png);
  let lit = 0; const colours = new Set();
  for (let i = 0; i < width * height; i += 7) {
    const r = pixels[i * channels], g = pixels[i * channels + 1], b = pixels[i * channels + 2];
    if (r + g + b > 40) lit++;
    colours.add((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
  }
  return { lit: lit / Math.ceil(width * height / 7), colours: colours.size };
}

// ---- DevTools protocol over the browser's WebSocket ----
class Cdp {
  constructor(url) {
    this.ws = new WebSocket(url); this.id = 0; this.pending = new Map(); this.handlers = [];
    this.ws.onmessage = (e) => {
      const m = JSON.parse(e.data);
      if (m.id && this.pending.has(m.id)) {
        const { resolve, reject } = this.pending.get(m.id); this.pending.delete(m.id);
        m.error ? reject(new Error(m.error.message)) : resolve(m.result);
      } else if (m.method) for (const h of this.handlers) h(m);
    };
  }
  open() { return new Promise((r, j) => { this.ws.onopen = r; this.ws.onerror = j; }); }
  send(method, params = {}) {
    const id = ++this.id;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.ws.send(JSON.stringify({ id, method, params }));
    });
  }
  on(h) { this.handlers.push(h); }
}

async function main() {
  // 1. Serve the build on a free local port.
  const server = spawn(process.execPath, [path.join(here, '..', 'serve.mjs'), buildDir, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const origin = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => { const m = /on (http:\/\/[^ ]+?)\/?\s*$/m.exec(d.toString()); if (m) resolve(m[1]); });
    server.on('exit', () => reject(new Error('the server did not start')));
  });
  step('serving on ' + origin);

  // 2. Headless Chromium with software WebGL 2 and the DevTools port.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brawler-chromium-'));
  const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
    '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=no-user-gesture-required', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
    `--window-size=${viewport.width},${viewport.height}`, 'about:blank'];
  if (process.getuid?.() === 0) flags.unshift('--no-sandbox');  // Chromium refuses to start as root otherwise
  const browser = spawn(findChromium(), flags, { stdio: 'ignore' });
  let port = 0;
  for (let i = 0; i < 200 && !port; i++) {
    await sleep(100);
    try { port = Number(fs.readFileSync(path.join(profile, 'DevToolsActivePort'), 'utf8').split('\n')[0]); } catch { /* not yet */ }
  }
  if (!port) throw new Error('chromium did not open its DevTools port');
  const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  const page = targets.find((t) => t.type === 'page');
  const cdp = new Cdp(page.webSocketDebuggerUrl);
  await cdp.open();

  cdp.on((m) => {
    if (m.method === 'Runtime.exceptionThrown') fail('page exception: ' + (m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text));
    if (m.method === 'Runtime.consoleAPICalled' && m.params.type === 'error')
      fail('console error: ' + m.params.args.map((a) => a.value ?? a.description).join(' '));
    if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error' && !/favicon/.test(m.params.entry.url || ''))
      fail('browser error: ' + m.params.entry.text + (m.params.entry.url ? ' (' + m.params.entry.url + ')' : ''));
  });
  await cdp.send('Runtime.enable');
  await cdp.send('Log.enable');
  await cdp.send('Page.enable');
  await cdp.send('Emulation.setDeviceMetricsOverride', { ...viewport, deviceScaleFactor: 1, mobile: true,
    screenOrientation: { type: 'landscapePrimary', angle: 90 } });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

  const evaluate = async (expression) => {
    const r = await cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(expression + ': ' + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    return r.result.value;
  };
  const game = (fn, arg) => evaluate(`Module.ccall(${JSON.stringify(fn)}, 'string', ['string'], [${JSON.stringify(arg)}])`);
  const watch = async (expr) => JSON.parse(await game('brawler_watch', expr));
  // The CSS-pixel centre of a UI object, or null while it is not on screen.
  const where = async (objectPath) => {
    const s = await game('brawler_ui_point', objectPath);
    if (!s) return null;
    const [x, y, w, h] = s.split(' ').map(Number);
    const rect = await evaluate('(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()');
    return { x: rect[0] + x * rect[2] / w, y: rect[1] + y * rect[3] / h };
  };
  const tap = async (at) => {
    const p = [{ x: at.x, y: at.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: p });
    await sleep(120);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  const shoot = async (name) => {
    const png = Buffer.from((await cdp.send('Page.captureScreenshot', { format: 'png' })).data, 'base64');
    const look = lookAt(png);
    if (look.lit < 0.05 || look.colours < 8) fail(`${name}: the screen is black or blank (lit ${look.lit.toFixed(3)}, ${look.colours} colours)`);
    if (shotsAt) { fs.mkdirSync(shotsAt, { recursive: true }); fs.writeFileSync(path.join(shotsAt, name + '.png'), png); }
    step(`screenshot ${name}: ${(look.lit * 100).toFixed(0)} % lit, ${look.colours} colours`);
  };
  // Taps the first of `paths` that shows within `seconds` until it goes, closing any full-screen ad meanwhile.
  const tapWhenShown = async (what, paths, seconds = 30, optional = false, next = []) => {
    const end = Date.now() + seconds * 1000;
    let tapped = null;
    // Done when the button goes, or when one of `next` shows (a panel may open over the button's).
    const done = async () => {
      if (!(await where(tapped))) return true;
      for (const n of next) if (await where(n)) return true;
      return false;
    };
    while (Date.now() < end) {
      const ad = await where('AdOverlay/FullScreen/Close');
      if (ad) { step('closing an ad'); await tap(ad); await sleep(500); continue; }
      // A button can show under a loading overlay that still takes the touches: tap again
      // until the button goes away with its panel.
      if (tapped && (await done())) return true;
      for (const p of tapped ? [tapped] : paths) {
        const at = await where(p);
        if (!at) continue;
        step(`tap ${p}`);
        await tap(at);
        tapped = p;
        for (let i = 0; i < 8 && !(await done()); i++) await sleep(250);
        break;
      }
      await sleep(250);
    }
    if (tapped && (await done())) return true;
    if (!optional) {
      fail(`${what}: none of ${paths.join(', ')} showed within ${seconds} s`);
      await shoot('failed-' + what.replace(/\W+/g, '-'));
    }
    return false;
  };
  const waitFor = async (what, check, seconds) => {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      const ad = await where('AdOverlay/FullScreen/Close');
      if (ad) { await tap(ad); await sleep(500); continue; }
      if (await check()) return true;
      await sleep(250);
    }
    fail(`${what} did not happen within ${seconds} s`);
    return false;
  };
  const load = async () => {
    await cdp.send('Page.navigate', { url: origin + '/index.html' });
    const end = Date.now() + 90000;
    while (Date.now() < end && !(await evaluate('!!(window.Module && Module.brawlerRunning)').catch(() => false))) await sleep(250);
    if (!(await evaluate('!!(window.Module && Module.brawlerRunning)').catch(() => false))) throw new Error('the game did not start within 90 s');
  };

  // 3. First launch: privacy, menu, street fight, level 0.
  const t0 = Date.now();
  await load();
  step(`the game runs after ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  if (!(await evaluate('crossOriginIsolated'))) fail('the page is not cross-origin isolated (threads need it)');
  await waitFor('the privacy panel', () => where('SplashUI/PrivacyPanel/Accept'), 20);
  await shoot('web-splash');
  await tapWhenShown('accept privacy', ['SplashUI/PrivacyPanel/Accept'], 20);
  await waitFor('the main menu', () => where('MenuUI/MainMenuPanel/Play'), 30);
  await sleep(1500);
  await shoot('web-menu');
  await tapWhenShown('the menu', ['MenuUI/MainMenuPanel/Play'], 30);
  await tapWhenShown('street-fight mode', ['MenuUI/ModeSelectionPanel/StreetFight'], 30, false,
    ['MenuUI/FighterSelection/Action', 'MenuUI/LevelSelectionPanel/Level0']);
  await tapWhenShown('a fighter', ['MenuUI/FighterSelection/Action'], 6, true);  // the free first fighter
  await tapWhenShown('level 0', ['MenuUI/LevelSelectionPanel/Level0'], 30);
  await waitFor('street-fight level 0', async () => (await watch('BeatEmUpMode/Level0')) === true, 60);
  await sleep(500);

  // Two fingers at once on the real touch controls: the stick walks, a thumb on Punch punches.
  const stick = await where('UI/BeatEmUpControls/Controls/Joystick');
  const punch = await where('UI/BeatEmUpControls/Controls/Punch');
  const state = async () => String(await watch('Player(Clone):UnitState.currentState'));
  if (!stick || !punch) fail('the touch stick or the Punch button is not on screen');
  else {
    // Enemies may knock the fighter down meanwhile: try again once it stands (a few times).
    let walked = false, punched = false, seen = [];
    for (let attempt = 0; attempt < 5 && !(walked && punched); attempt++) {
      for (let i = 0; i < 40 && !['0', 'IDLE'].includes(await state()); i++) await sleep(100);
      const walkTo = { x: stick.x + 60, y: stick.y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...stick, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
      // A thumb slides over a few frames.
      for (let k = 1; k <= 6; k++) {
        await sleep(30);
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ ...walkTo, x: stick.x + 10 * k }] });
      }
      walked = punched = false;
      // The stick's push reaches the fighter's movement as its input direction.
      for (let i = 0; i < 20 && !walked; i++) {
        await sleep(50);
        const dir = await watch('Player(Clone):PlayerMovement.inputDirection');
        seen.push(await state());
        walked = Array.isArray(dir) && dir[0] > 0.5;
      }
      if (walked) {
        const both = [walkTo, { ...punch, id: 2, radiusX: 4, radiusY: 4, force: 1 }];
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: both });
        for (let i = 0; i < 20 && !punched; i++) { await sleep(50); const st = await state(); seen.push(st); punched = ['6', 'PUNCH'].includes(st); }
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [walkTo] });
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }
    if (!walked) fail('holding the touch stick to the right did not walk the fighter right (states seen ' + [...new Set(seen)].join(',') + ')');
    else if (!punched) fail('Punch tapped while the stick is held did not punch (states seen ' + [...new Set(seen)].join(',') + ')');
    step(`two fingers: walked ${walked}, punched ${punched}`);
  }

  await shoot('web-streetfight-level0');

  // 4. The frame rate of level 0, counted over the browser's own frames.
  const fps = await evaluate(`new Promise((r) => { let n = 0; const t0 = performance.now();
    const f = () => { n++; if (performance.now() - t0 < 5000) requestAnimationFrame(f); else r(n * 1000 / (performance.now() - t0)); };
    requestAnimationFrame(f); })`);
  console.log(`web street-fight level 0: ${fps.toFixed(1)} fps (${(1000 / fps).toFixed(1)} ms a frame) at ${viewport.width}x${viewport.height}`);
  if (shotsAt) fs.writeFileSync(path.join(shotsAt, 'web-frame-ms.txt'), (1000 / fps).toFixed(2) + '\n');

  // 5. The preferences last: a reload starts past the privacy panel, with the mode remembered.
  const synced = await evaluate('Module.brawlerPrefsSynced || 0');
  if (!synced) fail('the preferences were never copied to lasting storage');
  await load();
  await sleep(1500);
  const accepted = JSON.parse(await game('brawler_pref', 'PrivacyAccepted'));
  const mode = JSON.parse(await game('brawler_pref', 'SelectedMode'));
  if (accepted !== 1) fail(`after a reload PrivacyAccepted reads ${JSON.stringify(accepted)}, not 1`);
  if (mode !== 'StreetFight') fail(`after a reload SelectedMode reads ${JSON.stringify(mode)}, not "StreetFight"`);
  if (await where('SplashUI/PrivacyPanel/Accept')) fail('the privacy panel shows again after a reload');
  step(`after a reload: PrivacyAccepted ${accepted}, SelectedMode ${mode}`);

  const closed = new Promise((r) => browser.on('exit', r));
  browser.kill(); server.kill();
  await Promise.race([closed, sleep(5000)]);
  if (!args.includes('--keep')) await removeProfile(profile);
  if (failures.length) { console.log(`browser test: ${failures.length} failure(s)`); process.exit(1); }
  console.log('browser test: passed');
  process.exit(0);
}

// Chromium's helper processes go on writing into the profile for a moment after the browser itself
// has gone, so its removal is tried again for a few seconds; a folder left in the temporary
// directory is said, not counted as a failure of the game.
async function removeProfile(dir) {
  for (let i = 0; i < 20; i++) {
    try {
      fs.rmSync(dir, { recursive: true, force: true });
      return;
    } catch (e) {
      if (i === 19) console.log(`note: the browser's profile ${dir} could not be removed (${e.code || e.message})`);
      await sleep(250);
    }
  }
}

main().catch((e) => { console.log('FAIL ' + e.message); process.exit(1); });
