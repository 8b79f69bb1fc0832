// The game in a real browser: Debian's chromium (headless, WebGL 2 on SwiftShader) on the site that
// tossway-server --site serves, driven from outside with real pointer events. Run by CTest (BrowserTest).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const S = require('./support');

const Tutorial = 'Canvas/Dialogs/TutorialDialog/Body/CloseButton';
const Shop = 'Canvas/Dialogs/ShopDialog/Body/';

// One player's first minutes: boot from a fresh profile, close the first tutorial page, throw until a ball lands,
// then level the cup up in the shop (a purchase with game points that the server applies).
async function firstMinutes(page) {
  await S.waitForScene(page, 'Game');
  await S.click(page, Tutorial);
  await S.frames(page, 20); // the page closes with an animation; swipes over it are the dialog's
  const before = (await S.dump(page)).counters.GamePoint;
  let landed = false;
  for (let k = 0; k < 4 && !landed; ++k) {
    await S.landingSwipe(page);
    // A ball flies for about two seconds of game time; the held ball is back after three.
    const thrown = (await S.dump(page)).frame;
    await S.waitFor(page, ([p, f]) => {
      const d = window.tossway.dump();
      return d.counters.GamePoint > p || d.frame > f + 200;
    }, [before, thrown], 120000);
    landed = (await S.dump(page)).counters.GamePoint > before;
  }
  assert.ok(landed, 'no throw landed');
  // The first cup-in makes the first level-up affordable, and the tutorial shows its page.
  await S.frames(page, 60);
  if ((await S.dump(page)).activeDialogs.includes('TutorialDialog')) {
    await S.click(page, Tutorial);
    await S.frames(page, 20);
  }
  const beforeLevel = S.cupLevel(await S.dump(page), 1);
  await S.clickUntil(page, 'Canvas/Footer/LevelUpButton', 'ShopDialog');
  await S.click(page, Shop + 'Pages/LevelUpPage/QuickLevelUpButton');
  await S.waitFor(page, l => {
    const c = window.tossway.dump().userData.CupLevelList.find(e => e.cupId === 1);
    return c && c.level > l;
  }, beforeLevel, 10000);
  return S.dump(page);
}

// What the server holds for the player: the account, and what was bought (the level-up was applied from its
// answer). The points of the last seconds are the device's until the game's next upload (every 10 s of play and
// on a pause); a page that is left cannot wait for that upload's three requests, so they are not compared here.
function identity(d) {
  return { id: d.store['Lumo.User.GenerateId.Key'], points: d.counters.GamePoint, cups: d.userData.CupLevelList };
}

test('a fresh profile boots to Game, a swipe lands a ball, the shop levels the cup; reload and restart keep it',
     async () => {
  const dir = S.tempDir('play');
  const server = await S.startServer(path.join(dir, 'server.sqlite3'));
  let browser = await S.launch(path.join(dir, 'profile'));
  try {
    await browser.page.goto(server.url + '?lang=en&fixedstep=1');
    const played = await firstMinutes(browser.page);
    assert.equal(S.cupLevel(played, 1), 2);
    assert.ok(played.counters.GamePoint >= 0);
    assert.equal(played.log.errors, 0, browser.log.join('\n'));
    const mine = identity(played);
    assert.match(mine.id, /^[0-9a-f-]{16,}$/i);
    await S.waitFor(browser.page, () => window.tossway.storeFlushed(), undefined, 10000);

    await browser.page.reload();
    await S.waitForScene(browser.page, 'Game');
    const reloaded = identity(await S.dump(browser.page));
    assert.equal(reloaded.id, mine.id);
    assert.deepEqual(reloaded.cups, mine.cups);

    await browser.context.close();
    browser = await S.launch(path.join(dir, 'profile'));
    await browser.page.goto(server.url + '?lang=en&fixedstep=1');
    await S.waitForScene(browser.page, 'Game');
    const restarted = identity(await S.dump(browser.page));
    assert.equal(restarted.id, mine.id);
    assert.deepEqual(restarted.cups, mine.cups);
  } catch (e) {
    await S.keepFailure(browser.page, dir, e);
  } finally {
    await browser.context.close();
    await server.stop();
  }
});

// The browser's copy of the device store (IDBFS keeps each file as a record of the "/data" database) damaged while
// the page was closed: the game moves it aside, starts a fresh store and plays on, as the desktop does with a
// damaged prefs.sqlite3.
test('a damaged IndexedDB copy of the store is kept aside and the game starts with a fresh one', async () => {
  const dir = S.tempDir('damaged');
  const server = await S.startServer(path.join(dir, 'server.sqlite3'));
  const browser = await S.launch(path.join(dir, 'profile'));
  try {
    await browser.page.goto(server.url + '?lang=en&fixedstep=1');
    await S.waitForScene(browser.page, 'Game');
    await S.waitFor(browser.page, () => window.tossway.storeFlushed(), undefined, 10000);
    const first = (await S.dump(browser.page)).store['Lumo.User.GenerateId.Key'];
    assert.ok(first);

    // A page of the same origin that is not the game: the server's 404 answer.
    await browser.page.goto(server.url + 'no-such-page');
    await browser.page.waitForTimeout(1500); // the game page's last copy to IndexedDB, made as it was left
    const damaged = await browser.page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const files = open.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
        // The file and its write-ahead log overwritten at the front (the log holds the newest pages, so both):
        // SQLite then reports the store as not a database.
        let count = 0, length = 0;
        for (const name of ['/data/prefs.sqlite3', '/data/prefs.sqlite3-wal']) {
          const get = files.get(name);
          get.onsuccess = () => {
            const entry = get.result;
            if (entry) {
              const bytes = new Uint8Array(entry.contents);
              for (let i = 0; i < Math.min(bytes.length, 8192); ++i) bytes[i] = (i * 31 + 7) & 0xff;
              entry.contents = bytes;
              files.put(entry, name);
              if (name.endsWith('sqlite3')) length = bytes.length;
            }
            if (++count === 2) files.transaction.oncomplete = () => resolve(length);
          };
        }
        files.transaction.onerror = () => reject(files.transaction.error);
      };
    }));
    assert.ok(damaged > 0);

    await browser.page.goto(server.url + '?lang=en&fixedstep=1');
    await S.waitForScene(browser.page, 'Game');
    const d = await S.dump(browser.page);
    const said = browser.log.find(l => /prefs\.sqlite3 is damaged .*; kept as .*, starting a fresh store/.test(l));
    assert.ok(said, browser.log.filter(l => /KeyValueStore|IndexedDB|damaged|web:/.test(l)).join('\n'));
    const files = await browser.page.evaluate(() => Module.FS.readdir('/data'));
    assert.ok(files.some(f => f.startsWith('prefs.sqlite3.') && f !== 'prefs.sqlite3-wal' && f !== 'prefs.sqlite3-shm'),
              files.join(' '));
    // A fresh store is a new device: the game registers again and plays.
    assert.ok(d.store['Lumo.User.GenerateId.Key']);
    assert.equal(d.scene, 'Game');
  } catch (e) {
    await S.keepFailure(browser.page, dir, e);
  } finally {
    await browser.context.close();
    await server.stop();
  }
});

// The page's canvas beside the desktop's own picture of the same frame (tossway --screenshot in a window under
// Xvfb, fixed 1/60 s frames as the page plays them here): the Game scene 300 frames after start, its first
// tutorial page open, in each language, glyphs and all. Frames are counted from the Game scene's load, since the
// page waits for real answers where the desktop's recording runs in lockstep.
test('the canvas matches the native screenshot of the same frame in English, Japanese and Chinese', async () => {
  const { spawnSync } = require('node:child_process');
  const exe = process.env.TOSSWAY_EXE;
  assert.ok(exe, 'TOSSWAY_EXE must name the native game (CTest sets it)');
  const dir = S.tempDir('pictures');
  const server = await S.startServer(path.join(dir, 'server.sqlite3'));
  try {
    for (const [lang, locale] of [['en', 'en_US.UTF-8'], ['ja', 'ja_JP.UTF-8'], ['zh', 'zh_CN.UTF-8']]) {
      const nativePng = path.join(dir, `native-${lang}.png`), log = path.join(dir, `native-${lang}.log`);
      const run = spawnSync('xvfb-run', ['-a', exe, '--frames', '300', '--screenshot', nativePng, '--screen', '540x960',
                                         '--data-dir', path.join(dir, `data-${lang}`), '--log', log],
                            { env: { ...process.env, LANG: locale, LC_ALL: '', LC_MESSAGES: '' }, timeout: 300000 });
      assert.equal(run.status, 0, `native run (${lang}): ${run.stderr}`);
      const nativeGame = Number(fs.readFileSync(log, 'utf8').match(/scene loaded: Game at frame (\d+)/)[1]);

      const browser = await S.launch(path.join(dir, `profile-${lang}`));
      try {
        await browser.page.goto(server.url + `?lang=${lang}&fixedstep=1`);
        await S.waitFor(browser.page, () => window.tossway && window.tossway.scene() === 'Game', undefined, 90000);
        const gameAt = await browser.page.evaluate(() => window.tossway.frame());
        await S.waitFor(browser.page, t => window.tossway.frame() >= t, gameAt + 300 - nativeGame, 90000);
        const webPng = path.join(dir, `web-${lang}.png`);
        await browser.page.locator('#canvas').screenshot({ path: webPng });
        const diff = await S.comparePictures(browser.page, nativePng, webPng);
        assert.equal(diff.size, undefined, `${lang}: ${diff.size}`);
        // One pixel in a thousand (seen here: 0 to 2 of 518,400 differ).
        assert.ok(diff.differing <= diff.of / 1000, `${lang}: ${diff.differing} of ${diff.of} pixels differ (${dir})`);
      } finally {
        await browser.context.close();
      }
    }
  } finally {
    await server.stop();
  }
});
