// The page and the native headless game play one script of steps and end in the same state. The page plays it
// with real pointer events as a recording (?lockstep=1&hold=1: 1/60 s frames, the virtual clock, a seed, no frame
// while an answer is due, and frames run only as far as the test lets them), and writes down in which frame each
// event went in; `tossway --headless --server` then plays those events in those frames against the same
// tossway-server. Both dumps are compared field by field; only the ids and the times listed in Masked may differ.
// Run by CTest (BrowserDumpTest).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const S = require('./support');

const Tutorial = 'Canvas/Dialogs/TutorialDialog/Body/CloseButton';

// The landing swipe of the headless tests on the page's 540 x 960 canvas: straight up from (270, 750), 36 px a
// frame for 8 frames, released one frame after the last move.
const Landing = Array.from({ length: 9 }, (_, i) => [270, 750 - 36 * i]);
// A swipe up and to the right, flatter: a throw that flies another way (it may miss; it must miss the same way).
const Wide = Array.from({ length: 7 }, (_, i) => [200 + 14 * i, 760 - 30 * i]);

// What the player does. Every step first waits until the game is settled: no request in flight, no thrown ball in
// play, and for a press the element is on screen and takes presses.
const Steps = [
  { scene: 'Game', then: 90 },
  { press: Tutorial, then: 40 },
  { swipe: Landing },
  // The first cup-in opens the tutorial's page about levelling up (a swipe over it would be the dialog's).
  { press: Tutorial, ifOpen: 'TutorialDialog', then: 40 },
  { swipe: Wide },
  { swipe: Landing },
  { press: 'Canvas/Footer/LevelUpButton', opens: 'ShopDialog' },
  { press: 'Canvas/Dialogs/ShopDialog/Body/Pages/LevelUpPage/QuickLevelUpButton', then: 30 },
  { press: 'Canvas/Dialogs/ShopDialog/Body/CloseButton', then: 60 },
  { swipe: Landing },
];

// The fields that may differ, and why (everything else, the frame count and the log's counts among it, is equal):
//   store "Lumo.User.GenerateId.Key"                     the account id: issued by the server from the operating
//                                                         system's random source, never from a seed
//   store "Lumo.GoogleAnalytics.DeviceUniqueIdentifier"   the device id, made on a fresh device the same way
//   boot "nowTime"                                        the game's clock: the server's real time at its last
//                                                         answer plus the frames since; the two runs reach the
//                                                         server a minute or more apart
//   store "ApplicationCloseTimeSave"                      the close time: the game's clock at the quit, or the
//                                                         server's stamp of the game-out upload
// The device's own times (the first start's stamp "Login_8_24.FirstTime") are equal: both runs start their
// virtual clocks at the same instant.
const MaskedStoreKeys = ['Lumo.User.GenerateId.Key', 'Lumo.GoogleAnalytics.DeviceUniqueIdentifier',
                         'ApplicationCloseTimeSave'];

function masked(d) {
  const copy = JSON.parse(JSON.stringify(d));
  for (const key of MaskedStoreKeys) if (key in copy.store) copy.store[key] = '(masked)';
  if (copy.boot && 'nowTime' in copy.boot) copy.boot.nowTime = '(masked)';
  return copy;
}

// Every path where the two differ, with both values.
function differences(a, b, at = '', out = []) {
  if (a && b && typeof a === 'object' && typeof b === 'object' && Array.isArray(a) === Array.isArray(b)) {
    const keys = Array.isArray(a) ? [...Array(Math.max(a.length, b.length)).keys()]
                                  : [...new Set([...Object.keys(a), ...Object.keys(b)])];
    for (const k of keys) {
      const p = Array.isArray(a) ? `${at}[${k}]` : `${at}/${k}`;
      if (!(k in a) || !(k in b)) out.push(`${p}: ${k in a ? 'only the page' : 'only native'}`);
      else differences(a[k], b[k], p, out);
    }
  } else if (a !== b) {
    out.push(`${at}: page ${JSON.stringify(a)}, native ${JSON.stringify(b)}`);
  }
  return out;
}

// Runs frames one at a time until 'what' holds in the page (at most 'limit' frames); returns the frame count.
async function runUntil(page, what, arg, limit = 1200) {
  return page.evaluate(async ([what, arg, limit]) => {
    const t = window.tossway;
    const settled = () => { const b = t.busy(); return b.requests === 0 && b.balls === 0; };
    const holds = () => {
      if (what === 'settled') return settled();
      if (what === 'throwable') return settled() && t.busy().ballLoaded;
      if (what === 'scene') return t.scene() === arg && settled();
      if (what === 'pressable') {
        if (!settled() || !t.locate(arg)) return false;
        const b = t.dump().ui.buttons.find(e => e.path === arg);
        return !b || b.interactable;
      }
      throw new Error('no such condition ' + what);
    };
    const start = t.frame();
    while (!holds()) {
      const f = t.frame();
      if (f - start >= limit) throw new Error(`${what} ${arg || ''}: not within ${limit} frames (frame ${f})`);
      t.runTo(f + 1);
      const asked = performance.now();
      while (t.frame() <= f) {
        if (performance.now() - asked > 60000) throw new Error(`${what}: frame ${f} did not end within 60 s`);
        await new Promise(r => requestAnimationFrame(r));
      }
    }
    return t.frame();
  }, [what, arg, limit]);
}
async function runFrames(page, n) {
  const f = await page.evaluate(() => window.tossway.frame());
  await page.evaluate(to => window.tossway.runTo(to), f + n);
  await S.waitFor(page, to => window.tossway.frame() >= to, f + n, 120000);
  return f + n;
}

// The page is held between frames while events go in: every event dispatched now is taken by the next frame,
// which is frame 'at' of the headless script.
async function press(page, elementPath, script) {
  const at = await runUntil(page, 'pressable', elementPath);
  const [x, y] = (await page.evaluate(p => window.tossway.locate(p), elementPath)).map(Math.round);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.up();
  script.push(`at ${at} move ${x} ${y}`, `at ${at} down ${x} ${y}`, `at ${at} up ${x} ${y}`);
}

async function swipe(page, points, script) {
  let at = await runUntil(page, 'throwable');
  const [x0, y0] = points[0];
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  script.push(`at ${at} move ${x0} ${y0}`, `at ${at} down ${x0} ${y0}`);
  for (const [x, y] of points.slice(1)) {
    at = await runFrames(page, 1);
    await page.mouse.move(x, y);
    script.push(`at ${at} move ${x} ${y}`);
  }
  at = await runFrames(page, 1);
  await page.mouse.up();
  const [xl, yl] = points[points.length - 1];
  script.push(`at ${at} up ${xl} ${yl}`);
  await runFrames(page, 1); // the release is taken, the ball thrown
}

async function play(page, steps) {
  const script = [];
  for (const step of steps) {
    if (step.scene) {
      await runUntil(page, 'scene', step.scene, 3000);
      await runFrames(page, step.then);
    }
    if (step.swipe) await swipe(page, step.swipe, script);
    if (step.press) {
      if (step.ifOpen && !(await S.dump(page)).activeDialogs.includes(step.ifOpen)) {
        await runUntil(page, 'settled');
        if (!(await S.dump(page)).activeDialogs.includes(step.ifOpen)) continue;
      }
      // A navigation press is pressed again, as a player would, when nothing opened within a second (the footer
      // slides back after the tutorial and takes no press while it moves).
      for (let k = 0; k < (step.opens ? 4 : 1); ++k) {
        await press(page, step.press, script);
        await runFrames(page, step.then || 60);
        if (!step.opens || (await S.dump(page)).activeDialogs.includes(step.opens)) break;
      }
      if (step.opens) assert.ok((await S.dump(page)).activeDialogs.includes(step.opens), `${step.press} opened nothing`);
    }
  }
  await runUntil(page, 'settled');
  return script;
}

test('the page and the native headless game play the same script to the same dump, but for ids and times', async () => {
  const exe = process.env.TOSSWAY_EXE;
  assert.ok(exe, 'TOSSWAY_EXE must name the native game (CTest sets it)');
  const dir = S.tempDir('dump');
  const server = await S.startServer(path.join(dir, 'server.sqlite3'));
  const browser = await S.launch(path.join(dir, 'profile'));
  const clock = new Date(Math.floor(Date.now() / 1000) * 1000).toISOString().replace('.000Z', 'Z');
  try {
    await browser.page.goto(server.url + `?lang=en&lockstep=1&hold=1&seed=7&clock=${clock}`);
    // The game has started once its first scene is there (the data folder is mounted before that).
    await S.waitFor(browser.page, () => window.tossway && window.tossway.scene() !== '', undefined, 90000);
    const script = await play(browser.page, Steps);
    const last = await browser.page.evaluate(() => window.tossway.frame());
    await browser.page.evaluate(() => window.tossway.quit());
    await S.waitFor(browser.page, () => window.tossway.ended(), undefined, 60000);
    const web = await S.dump(browser.page);
    fs.writeFileSync(path.join(dir, 'web.json'), JSON.stringify(web, null, 1));
    fs.writeFileSync(path.join(dir, 'script.txt'), script.join('\n') + '\n');

    // The script did what it says: throws that landed, a level bought from the server's answer.
    assert.equal(web.scene, 'Game');
    assert.equal(web.play.throws, 4, JSON.stringify(web.play));
    assert.ok(web.play.cupIns.length > 0, JSON.stringify(web.play));
    assert.equal(S.cupLevel(web, 1), 2);
    assert.equal(web.log.errors, 0, browser.log.filter(l => /error|fail/i.test(l)).join('\n'));

    const nativeDump = path.join(dir, 'native.json');
    const run = spawnSync(exe, ['--headless', '--server', server.url, '--screen', '540x960', '--seed', '7',
                                '--clock', clock, '--ads', 'house', '--script', path.join(dir, 'script.txt'),
                                '--frames', String(last), '--data-dir', path.join(dir, 'native-data'),
                                '--dump-state', nativeDump, '--log', path.join(dir, 'native.log')],
                          { env: { ...process.env, LANG: 'en_US.UTF-8', LC_ALL: '', LC_MESSAGES: '' }, timeout: 300000 });
    assert.equal(run.status, 0, `native run: ${run.stderr}`);
    const native = JSON.parse(fs.readFileSync(nativeDump, 'utf8'));
    assert.equal(native.frame, last);
    for (const d of [web, native]) {
      assert.match(d.store['Lumo.User.GenerateId.Key'], /^[0-9a-f]{32}$/);
      assert.match(d.store['Lumo.GoogleAnalytics.DeviceUniqueIdentifier'], /^[0-9a-f]{32}$/);
      assert.match(d.store.ApplicationCloseTimeSave, /^\d\d\/\d\d\/\d{4} \d\d:\d\d:\d\d$/);
    }
    assert.notEqual(web.store['Lumo.User.GenerateId.Key'], native.store['Lumo.User.GenerateId.Key']);
    const diff = differences(masked(web), masked(native));
    assert.deepEqual(diff, [], `the dumps differ (${dir}):\n${diff.join('\n')}`);
  } finally {
    await browser.context.close();
    await server.stop();
  }
});
