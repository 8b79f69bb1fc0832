// What the browser tests share: a tossway-server serving the site, Debian's chromium driven by playwright-core
// with a profile of the test's own, and the player's gestures as real pointer events on the page's canvas.
'use strict';
const { spawn, spawnSync, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const serverExe = process.env.TOSSWAY_SERVER_EXE;
const siteDir = process.env.TOSSWAY_SITE;
if (!serverExe || !siteDir) throw new Error('TOSSWAY_SERVER_EXE and TOSSWAY_SITE must be set (CTest sets them)');

// The browser a user has: chromium on PATH, or TOSSWAY_CHROMIUM.
function findChromium() {
  if (process.env.TOSSWAY_CHROMIUM) return process.env.TOSSWAY_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) {}
  }
  throw new Error('no chromium on PATH');
}

function tempDir(name) { return fs.mkdtempSync(path.join(os.tmpdir(), `tossway-web-${name}-`)); }

// A game server with the site; port 0 picks a free one, a given port brings a stopped server back where it was.
async function startServer(dbPath, port = 0) {
  const child = spawn(serverExe, ['--listen', `127.0.0.1:${port}`, '--db', `sqlite:${dbPath}`, '--site', siteDir,
                                  '--workers', '4', '--loops', '1'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let errors = '';
  child.stderr.on('data', d => { errors += d; });
  const bound = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', d => {
      out += d;
      const m = out.match(/listening on 127\.0\.0\.1:(\d+)/);
      if (m) resolve(Number(m[1]));
    });
    child.on('exit', code => reject(new Error(`tossway-server ended (${code}): ${errors}`)));
  });
  return {
    port: bound, url: `http://127.0.0.1:${bound}/`, errors: () => errors,
    stop: () => new Promise(resolve => {
      if (child.exitCode !== null) return resolve();
      child.removeAllListeners('exit');
      child.on('exit', () => resolve());
      child.kill('SIGTERM');
    }),
  };
}

// A pass-through in front of a game server, for an answer lost on its way back: every request goes on to the
// server unchanged, but once drop(path) is armed, the next request to a path ending so is carried out by the
// server and its answer is replaced by a 504, as a load balancer answers when the server's answer comes too late
// (a connection merely cut is sent again by the browser itself). The page is opened from url, so its API calls
// come this way too.
async function startAnswerDropper(server) {
  const http = require('node:http');
  let armed = null;
  const dropped = [];
  const proxy = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', c => chunks.push(c));
    req.on('end', () => {
      const body = Buffer.concat(chunks);
      const lose = armed && req.url.split('?')[0].endsWith(armed);
      if (lose) armed = null;
      const up = http.request({ host: '127.0.0.1', port: server.port, method: req.method, path: req.url,
                                headers: req.headers }, answer => {
        const parts = [];
        answer.on('data', c => parts.push(c));
        answer.on('end', () => {
          if (lose) {
            dropped.push({ path: req.url, status: answer.statusCode });
            res.writeHead(504, { 'Content-Type': 'text/plain', 'Content-Length': '0' });
            res.end();
            return;
          }
          res.writeHead(answer.statusCode, answer.headers);
          res.end(Buffer.concat(parts));
        });
      });
      up.on('error', () => req.socket.destroy());
      up.end(body);
    });
  });
  await new Promise(resolve => proxy.listen(0, '127.0.0.1', resolve));
  const port = proxy.address().port;
  return {
    url: `http://127.0.0.1:${port}/`, dropped,
    drop: suffix => { armed = suffix; },
    stop: () => new Promise(resolve => { proxy.closeAllConnections(); proxy.close(() => resolve()); }),
  };
}

async function launch(profileDir) {
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: findChromium(), headless: true, viewport: { width: 540, height: 960 }, deviceScaleFactor: 1,
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
           '--autoplay-policy=user-gesture-required'],
  });
  const page = context.pages()[0] || await context.newPage();
  const log = [];
  page.on('console', m => log.push(m.text()));
  page.on('pageerror', e => log.push('pageerror: ' + e.message));
  return { context, page, log };
}

async function waitFor(page, predicate, arg, timeoutMs = 60000) {
  await page.waitForFunction(predicate, arg, { timeout: timeoutMs, polling: 100 });
}
// The scene is loaded and has played its first second and a half (dialogs open with an animation of their own,
// and a scripted player in the headless tests first touches the Game scene 125 frames after it loads).
async function waitForScene(page, name, timeoutMs = 90000) {
  await waitFor(page, n => window.tossway && window.tossway.scene() === n, name, timeoutMs);
  const loaded = (await dump(page)).frame;
  await waitFor(page, f => window.tossway.dump().frame >= f, loaded + 90, timeoutMs);
}
async function dump(page) { return page.evaluate(() => window.tossway.dump()); }
// Waits until the game has run the frame after this one, so what was sent before is taken in by a frame of its own.
async function frame(page) {
  const now = await page.evaluate(() => window.tossway.frame());
  await page.waitForFunction(f => window.tossway.frame() > f, now, { polling: 'raf', timeout: 60000 });
}

// The canvas's pixels are 540 x 960 and the page shows it at that size; a script's 1080 x 1920 screen maps onto it.
async function toPage(page, x, y) {
  return page.evaluate(([x, y]) => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return [r.left + x * r.width / c.width, r.top + y * r.height / c.height];
  }, [x, y]);
}

// Presses and releases on a UI element by its hierarchy path, as a finger or mouse would; waits until it is there.
async function click(page, elementPath, timeoutMs = 30000) {
  // A button is pressed once it takes presses (a dialog's opening animation holds them back).
  await waitFor(page, p => {
    const b = window.tossway.dump().ui.buttons.find(e => e.path === p);
    return (!b || b.interactable) && !!window.tossway.locate(p);
  }, elementPath, timeoutMs);
  const [x, y] = await page.evaluate(p => window.tossway.locate(p), elementPath);
  const [px, py] = await toPage(page, x, y);
  await page.mouse.move(px, py);
  await page.mouse.down();
  await frame(page);
  await page.mouse.up();
  await frame(page);
}

// A navigation press (opening a dialog), pressed again as a player would when nothing happened within a second
// of game time: the footer slides back in after the tutorial and takes no press while it moves. Never for a
// purchase: those are pressed once.
async function clickUntil(page, elementPath, opened, tries = 4) {
  for (let k = 0; k < tries; ++k) {
    await click(page, elementPath);
    try {
      await frames(page, 60);
    } catch (e) {}
    if ((await dump(page)).activeDialogs.includes(opened)) return;
  }
  throw new Error(`${elementPath} did not open ${opened}`);
}

// A finger's drag through these points of a 1080 x 1920 screen (the headless scripts' coordinates), one frame a
// point: pressed at the first, released at the last. The page is held between its frames meanwhile, so each event
// goes into the frame it is meant for however fast the page draws (a swipe spread over more frames is slower,
// and throws shorter or not at all).
async function swipe(page, points) {
  const c = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  const at = async ([x, y]) => toPage(page, x * c[0] / 1080, y * c[1] / 1920);
  const step = async () => {
    const f = await page.evaluate(() => { const f = window.tossway.frame(); window.tossway.runTo(f + 1); return f; });
    await page.waitForFunction(f => window.tossway.frame() > f, f, { polling: 'raf', timeout: 60000 });
  };
  await page.evaluate(() => window.tossway.runTo(window.tossway.frame()));
  try {
    let [x, y] = await at(points[0]);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await step();
    for (const point of points.slice(1)) {
      [x, y] = await at(point);
      await page.mouse.move(x, y);
      await step();
    }
    await page.mouse.up();
    await step();
  } finally {
    await page.evaluate(() => window.tossway.runTo(-1));
  }
}

// The landing swipe of the headless scripts (tests/e2e/Harness.cpp): from (540, 1500) straight up 576 px in 8
// frames.
async function landingSwipe(page) {
  await swipe(page, Array.from({ length: 9 }, (_, i) => [540, 1500 - 576 * i / 8]));
}

// Waits until the game has run n more frames.
async function frames(page, n, timeoutMs = 90000) {
  const now = await page.evaluate(() => window.tossway.frame());
  await waitFor(page, f => window.tossway.frame() >= f, now + n, timeoutMs);
}

// The first tutorial page (and the shop's, over the shop the first time) closed, if it shows.
async function closeTutorialIfOpen(page) {
  if ((await dump(page)).activeDialogs.includes('TutorialDialog')) {
    await click(page, 'Canvas/Dialogs/TutorialDialog/Body/CloseButton');
    await frames(page, 20); // the page closes with an animation; presses over it are the dialog's
  }
}

// Waits until a dialog is open (or, with open false, closed).
async function waitForDialog(page, name, open = true, timeoutMs = 60000) {
  await waitFor(page, ([n, o]) => window.tossway.dump().activeDialogs.includes(n) === o, [name, open], timeoutMs);
}

// A button of the dump (undefined when it is not shown).
function button(d, elementPath) { return d.ui.buttons.find(e => e.path === elementPath); }
function labelText(d, elementPath) {
  const l = d.ui.labels.find(e => e.path === elementPath);
  return l ? l.text : '';
}

// The server's own record: rows of its SQLite database (read with Debian's sqlite3 while it runs, or after).
function serverRows(dbPath, sql) {
  const text = execFileSync('sqlite3', ['-json', dbPath, sql]).toString().trim();
  return text ? JSON.parse(text) : [];
}

// A rewarded house advert on the page: waits until its count-down has ended and the reward is granted, then closes
// it as the player does (the advert may be closed earlier, for no reward).
async function watchAdvert(page, timeoutMs = 120000) {
  await waitFor(page, () => { const a = window.tossway.dump().ads; return a.onScreen && a.onScreen.rewardGranted; },
                undefined, timeoutMs);
  await click(page, 'HouseAd/HouseAdCanvas/CloseButton');
  await waitFor(page, () => !window.tossway.dump().ads.onScreen, undefined, 30000);
}

// The page's picture saved in dir (and in TOSSWAY_PICTURES when set, for the READMEs); its path.
async function picture(page, dir, name) {
  const file = path.join(dir, name);
  await page.screenshot({ path: file });
  if (process.env.TOSSWAY_PICTURES) fs.copyFileSync(file, path.join(process.env.TOSSWAY_PICTURES, name));
  return file;
}

// A failure keeps what the page showed and said, named in the error, which is thrown on.
async function keepFailure(page, dir, error) {
  const file = path.join(dir, 'failure.png');
  try {
    await page.screenshot({ path: file });
    fs.writeFileSync(path.join(dir, 'failure-dump.json'), JSON.stringify(await dump(page), null, 1));
  } catch (e) {}
  error.message += ` (the page: ${file})`;
  throw error;
}

// Two PNG files compared in the page's own decoder: the pixels that differ by more than 32 in a colour channel
// (within rect {x, y, width, height} when given), of how many; { size } when the pictures' sizes differ.
async function comparePictures(page, aPng, bPng, rect) {
  return page.evaluate(async ([a, b, rect]) => {
    const load = src => new Promise((resolve, reject) => {
      const image = new Image();
      image.onload = () => resolve(image);
      image.onerror = reject;
      image.src = 'data:image/png;base64,' + src;
    });
    const pixels = image => {
      const c = document.createElement('canvas');
      c.width = image.width;
      c.height = image.height;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      return g.getImageData(0, 0, image.width, image.height).data;
    };
    const [ia, ib] = [await load(a), await load(b)];
    if (ia.width !== ib.width || ia.height !== ib.height) return { size: `${ia.width}x${ia.height} vs ${ib.width}x${ib.height}` };
    const pa = pixels(ia), pb = pixels(ib);
    const r = rect || { x: 0, y: 0, width: ia.width, height: ia.height };
    let differing = 0;
    for (let y = r.y; y < r.y + r.height; ++y)
      for (let x = r.x; x < r.x + r.width; ++x) {
        const i = (y * ia.width + x) * 4;
        if (Math.max(Math.abs(pa[i] - pb[i]), Math.abs(pa[i + 1] - pb[i + 1]), Math.abs(pa[i + 2] - pb[i + 2])) > 32)
          ++differing;
      }
    return { differing, of: r.width * r.height };
  }, [fs.readFileSync(aPng).toString('base64'), fs.readFileSync(bPng).toString('base64'), rect]);
}

// The desktop game's own picture: tossway in a window under Xvfb (TOSSWAY_EXE), fixed 1/60 s frames from a fresh
// data dir with its embedded server, in the locale given, the script's presses and server switches at their
// frames, the window's frame 'frames' written as NAME.png and the state as NAME.json in dir.
function nativeRun(dir, name, { locale, frames, script }) {
  const exe = process.env.TOSSWAY_EXE;
  if (!exe) throw new Error('TOSSWAY_EXE must name the native game (CTest sets it)');
  const png = path.join(dir, `${name}.png`), json = path.join(dir, `${name}.json`), log = path.join(dir, `${name}.log`);
  fs.writeFileSync(path.join(dir, `${name}.txt`), script);
  const run = spawnSync('xvfb-run', ['-a', exe, '--frames', String(frames), '--screenshot', png, '--screen', '540x960',
                                     '--script', path.join(dir, `${name}.txt`), '--dump-state', json,
                                     '--data-dir', path.join(dir, `data-${name}`), '--log', log],
                        { env: { ...process.env, LANG: locale, LC_ALL: '', LC_MESSAGES: '' }, timeout: 300000 });
  if (run.status !== 0) throw new Error(`native run ${name} ended ${run.status}: ${run.stderr} (${log})`);
  return { png, dump: JSON.parse(fs.readFileSync(json, 'utf8')) };
}

const counters = d => d.counters;
function cupLevel(d, cupId) {
  const c = d.userData.CupLevelList.find(e => e.cupId === cupId);
  return c ? c.level : -1;
}

module.exports = { startServer, startAnswerDropper, launch, tempDir, waitFor, waitForScene, dump, click, clickUntil, swipe, landingSwipe, frame, frames, counters,
                   cupLevel, findChromium, closeTutorialIfOpen, waitForDialog, button, labelText, serverRows,
                   watchAdvert, picture, keepFailure, comparePictures, nativeRun };
