// Plays Torv's web page in headless Chromium over the DevTools protocol: waits for the
// start screen, presses P, holds D, and checks the HUD's points, that the knight walked
// right and that the canvas shows colours. Prints the figures as "figure name value".
// With --first-frame-only (another page: an example) it checks only that the page draws
// a frame in colour with no error in its console. With --replay it plays a recording in
// the page and compares the frames named in the golden frames' manifest with their
// grids, and prints the page's time per replayed frame.
//
//   node --experimental-websocket drive-torv.mjs <page URL> <DevTools HTTP port> <screenshot.png>
//        [--first-frame-only | --replay <recording.rec> <golden dir>]
//
// Exits 0 when every check passes; each failure is one line on standard error.
import {readFileSync, writeFileSync} from 'node:fs';
import {basename} from 'node:path';

const [pageUrl, devtoolsPort, screenshotPath, mode, recordingPath, goldenDir] =
    process.argv.slice(2);
const firstFrameOnly = mode === '--first-frame-only';
const replaying = mode === '--replay';
const pageName = pageUrl.replace(/.*\//, '').replace(/\.html.*/, '');
const failures = [];
const fail = (what) => { failures.push(what); console.error('FAIL: ' + what); };
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function pageSocketUrl() {
  for (let attempt = 0; attempt < 100; attempt++) {
    try {
      const targets = await (await fetch(`http://127.0.0.1:${devtoolsPort}/json/list`)).json();
      const page = targets.find((t) => t.type === 'page');
      if (page) return page.webSocketDebuggerUrl;
    } catch (error) {
      // Chromium is still starting.
    }
    await sleep(100);
  }
  throw new Error('Chromium gave no page to drive');
}

// One DevTools connection: send(method, params) resolves with the result.
async function connect(url) {
  const socket = new WebSocket(url);
  await new Promise((resolve, reject) => {
    socket.onopen = resolve;
    socket.onerror = () => reject(new Error('cannot reach ' + url));
  });
  let next = 1;
  const waiting = new Map();
  const consoleLines = [];
  socket.onmessage = (message) => {
    const data = JSON.parse(message.data);
    if (data.id && waiting.has(data.id)) {
      const {resolve, reject} = waiting.get(data.id);
      waiting.delete(data.id);
      if (data.error) reject(new Error(JSON.stringify(data.error)));
      else resolve(data.result);
    } else if (data.method === 'Runtime.consoleAPICalled') {
      consoleLines.push(data.params.args.map((a) => a.value).join(' '));
    } else if (data.method === 'Runtime.exceptionThrown') {
      consoleLines.push('EXCEPTION ' + JSON.stringify(data.params.exceptionDetails.exception));
    }
  };
  const send = (method, params = {}) => new Promise((resolve, reject) => {
    const id = next++;
    waiting.set(id, {resolve, reject});
    socket.send(JSON.stringify({id, method, params}));
  });
  return {send, consoleLines, close: () => socket.close()};
}

const chrome = await connect(await pageSocketUrl());
const evaluate = async (expression) =>
  (await chrome.send('Runtime.evaluate', {expression, returnByValue: true})).result.value;
const screen = () => evaluate("typeof Module !== 'undefined' && Module.framesDrawn ? " +
                              'Module.captureText() : ""');

async function waitForScreen(test, seconds) {
  const end = Date.now() + seconds * 1000;
  let text = '';
  while (Date.now() < end) {
    text = await screen();
    if (test(text)) return text;
    await sleep(50);
  }
  return null;
}

const keyCodes = {KeyP: ['p', 80], KeyD: ['d', 68]};
async function key(type, code) {
  const [text, virtualKey] = keyCodes[code];
  await chrome.send('Input.dispatchKeyEvent', {
    type, code, key: text, windowsVirtualKeyCode: virtualKey, nativeVirtualKeyCode: virtualKey,
    text: type === 'keyDown' ? text : undefined, autoRepeat: false});
}

// The column of the knight's body ('#' beside its arms) on the screen, or -1.
function knightColumn(text) {
  for (const row of text.split('\n')) {
    const match = /[+\/|]#[\\+\/|-]/.exec(row);
    if (match) return match.index + 1;
  }
  return -1;
}

async function openPage() {
  await chrome.send('Runtime.enable');
  await chrome.send('Page.enable');
  await chrome.send('Emulation.setFocusEmulationEnabled', {enabled: true});
  const loadStart = Date.now();
  await chrome.send('Page.navigate', {url: pageUrl});

  if (firstFrameOnly) {
    if (!(await waitForScreen((t) => t.trim() !== '', 30))) fail(pageName + ': no frame within 30 s');
    await sleep(1000);
  } else {
    const start = await waitForScreen((t) => t.includes('to play'), 30);
    if (!start) fail('no start screen within 30 s');
    console.log(`figure start_screen_ms ${Date.now() - loadStart}`);
  }
  const firstFrame = await evaluate('Module.firstFrameMs');
  console.log(`figure ${pageName}_first_frame_ms ${Math.round(firstFrame)}`);
}

async function playTorv() {
  // A click in the middle of the canvas gives the game the keyboard.
  const [x, y] = await evaluate('(() => { const r = document.getElementById("canvas")' +
                                '.getBoundingClientRect(); return [r.left + r.width / 2, ' +
                                'r.top + r.height / 2]; })()');
  console.log(`figure canvas_centre ${Math.round(x)},${Math.round(y)} focused ` +
              (await evaluate('document.activeElement && document.activeElement.id')));
  await chrome.send('Input.dispatchMouseEvent',
                    {type: 'mousePressed', x, y, button: 'left', clickCount: 1});
  await chrome.send('Input.dispatchMouseEvent',
                    {type: 'mouseReleased', x, y, button: 'left', clickCount: 1});
  await key('keyDown', 'KeyP');
  await sleep(100);
  await key('keyUp', 'KeyP');
  const playing = await waitForScreen((t) => /points\s+\d+/.test(t) && knightColumn(t) >= 0, 10);
  if (!playing) fail('no HUD points and knight after P: ' + (await screen()));

  // The game's music plays once the page had a key press (browsers start audio then).
  let sounding = 0;
  for (let i = 0; i < 100 && sounding < 1; i++) {
    sounding = await evaluate('Module.audioVoicesSounding ? Module.audioVoicesSounding() : 0');
    if (sounding < 1) await sleep(50);
  }
  console.log(`figure voices_sounding_after_p ${sounding}`);
  if (sounding < 1) fail('no sound plays after P (the music should)');

  if (playing) {
    const before = knightColumn(playing);
    await key('keyDown', 'KeyD');
    const walked = await waitForScreen((t) => knightColumn(t) >= before + 3, 5);
    await key('keyUp', 'KeyD');
    if (!walked) fail(`the knight did not walk right from column ${before} while D was held`);
    else console.log(`figure knight_columns_walked ${knightColumn(walked) - before}`);
    // Released: the knight stops.
    await sleep(300);
    const stopped = knightColumn(await screen());
    await sleep(500);
    if (knightColumn(await screen()) !== stopped) fail('the knight walked on after D came up');
  }
}

async function checkCanvas() {
  // The canvas shows the game in colour: many pixels off the background, several colours.
  const colours = await evaluate(`(() => {
    const canvas = document.getElementById('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const seen = new Set(); let lit = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] + data[i + 1] + data[i + 2] > 60) lit++;
      seen.add((data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | data[i + 2] >> 4);
    }
    return {lit, colours: seen.size};
  })()`);
  console.log(`figure ${pageName}_lit_pixels ${colours.lit}`);
  console.log(`figure ${pageName}_colours ${colours.colours}`);
  if (colours.lit < 500 || colours.colours < 3)
    fail(pageName + ': the canvas is nearly blank: ' + JSON.stringify(colours));
  const shot = await chrome.send('Page.captureScreenshot', {format: 'png'});
  writeFileSync(screenshotPath, Buffer.from(shot.data, 'base64'));
  const errors = chrome.consoleLines.filter((line) => /Error!|EXCEPTION|Aborted/.test(line));
  for (const line of errors) fail(pageName + ' console: ' + line);
}

// Plays the recording in the page (written into its files before the program starts)
// and compares the golden frames.
async function replayRecording() {
  const name = basename(recordingPath, '.rec');
  const golden = readFileSync(`${goldenDir}/manifest.txt`, 'utf8').split('\n')
                     .filter((line) => line.startsWith(name + ' '))
                     .map((line) => Number(line.split(' ')[1]));
  if (golden.length === 0) fail(`no golden frames of ${name} in the manifest`);
  const recording = readFileSync(recordingPath, 'utf8');
  await chrome.send('Runtime.enable');
  await chrome.send('Page.enable');
  await chrome.send('Page.addScriptToEvaluateOnNewDocument', {source: `
    window.Module = {preRun: [function() {
      Module.FS.writeFile('/replay.rec', ${JSON.stringify(recording)});
    }]};`});
  const query = '?replay_input=/replay.rec&frame_log=/frames.txt&frame_log_text=true';
  await chrome.send('Page.navigate', {url: pageUrl + query});
  const last = Math.max(...golden);
  // The page's frame log is large: the page picks the wanted frames out of it. Each
  // "frame <n> <hash>" line is followed by the frame's 30 rows.
  const wantedFrames = () => evaluate(`(() => {
    let text = '';
    try { text = Module.FS.readFile('/frames.txt', {encoding: 'utf8'}); } catch (e) {}
    const lines = text.split('\\n'), wanted = ${JSON.stringify(golden)}, frames = {};
    let last = 0;
    for (let i = 0; i < lines.length; i++) {
      const match = /^frame (\\d+) [0-9a-f]{16}$/.exec(lines[i]);
      if (!match || i + 30 >= lines.length) continue;
      const number = Number(match[1]);
      last = Math.max(last, number);
      if (wanted.includes(number)) frames[number] = lines.slice(i + 1, i + 31);
    }
    return {last, frames};
  })()`);
  let picked = {last: 0, frames: {}};
  const end = Date.now() + Number(process.env.ZN_WEB_REPLAY_SECONDS || 120) * 1000;
  while (Date.now() < end) {
    picked = await wantedFrames();
    if (picked.frames[last]) break;
    await sleep(200);
  }
  const drawing = await evaluate('[Module.framesDrawn, Module.lastFrameMs - Module.firstFrameMs]');
  const frames = new Map(Object.entries(picked.frames).map(([n, rows]) => [Number(n), rows]));
  const lastFrame = picked.last;
  console.log(`figure ${name}_replay_frames ${lastFrame}`);
  // A replay does not wait between frames: this is what a frame costs in the page.
  console.log(`figure ${name}_replay_ms_per_frame ${(drawing[1] / Math.max(1, drawing[0] - 1)).toFixed(2)}`);
  for (const number of golden) {
    const want = readFileSync(`${goldenDir}/${name}/frame-${number}.txt`, 'utf8').split('\n')
                     .slice(0, 30);
    const got = frames.get(number);
    if (!got) {
      fail(`${name}: frame ${number} never came in the page's replay`);
      continue;
    }
    const row = want.findIndex((line, i) => line !== got[i]);
    if (row >= 0)
      fail(`${name}: frame ${number} differs from its golden grid at row ${row}:\n- |${want[row]}|\n+ |${got[row]}|`);
  }
  const errors = chrome.consoleLines.filter((line) => /Error!|EXCEPTION|Aborted/.test(line));
  for (const line of errors) fail(name + ' console: ' + line);
  if (failures.length > 0)
    console.error('The page\'s console, last lines:\n' + chrome.consoleLines.slice(-15).join('\n'));
}

try {
  if (replaying) {
    await replayRecording();
    process.exit(failures.length === 0 ? 0 : 1);
  }
  await openPage();
  if (!firstFrameOnly) await playTorv();
  await checkCanvas();
} catch (error) {
  fail(String(error));
} finally {
  chrome.close();
}
process.exit(failures.length === 0 ? 0 : 1);
