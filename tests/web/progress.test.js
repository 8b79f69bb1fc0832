// What the player earned stays earned in the browser, and a server that stops mid-game is survived: Debian's
// chromium on the site that tossway-server --site serves, driven from outside with real pointer events. Run by
// CTest (BrowserProgressTest).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const S = require('./support');

const Failure = 'Canvas/CommunicationFailureDialog/';
const Mission = 'Canvas/Dialogs/MissionDialog/Body/';
const page = (server, lang = 'en') => `${server.url}?lang=${lang}&fixedstep=1`;
const points = d => d.counters.GamePoint;
const account = d => d.store['Lumo.User.GenerateId.Key'];

// Throws until a ball lands (the points rise); the dump of the frame it landed in.
async function earn(p) {
  await S.closeTutorialIfOpen(p);
  const before = points(await S.dump(p));
  for (let k = 0; k < 8; ++k) {
    await S.landingSwipe(p);
    const thrown = (await S.dump(p)).frame;
    // A ball flies for about two seconds of game time; the held ball is back after three.
    await S.waitFor(p, ([b, f]) => {
      const d = window.tossway.dump();
      return d.counters.GamePoint > b || d.frame > f + 200;
    }, [before, thrown], 120000);
    const d = await S.dump(p);
    if (points(d) > before) return d;
    await S.closeTutorialIfOpen(p);
  }
  throw new Error('no throw landed');
}

test('points earned just before a reload or a browser restart are kept', async () => {
  const dir = S.tempDir('points');
  const server = await S.startServer(path.join(dir, 'server.sqlite3'));
  let browser = await S.launch(path.join(dir, 'profile'));
  try {
    await browser.page.goto(page(server));
    await S.waitForScene(browser.page, 'Game');
    const first = await earn(browser.page);

    // At once: the page is left while the upload of these points is on its way, or not yet started.
    await browser.page.reload();
    await S.waitForScene(browser.page, 'Game');
    const reloaded = await S.dump(browser.page);
    assert.equal(account(reloaded), account(first));
    assert.ok(points(reloaded) >= points(first), `${points(reloaded)} < ${points(first)} after the reload`);

    const second = await earn(browser.page);
    // The browser closed as a player closes it: its tab is left (pagehide), then the browser ends. (Closing the
    // test's browser context alone ends the page without that event, as a crash would.)
    await browser.page.close();
    await browser.context.close();
    browser = await S.launch(path.join(dir, 'profile'));
    await browser.page.goto(page(server));
    await S.waitForScene(browser.page, 'Game');
    const restarted = await S.dump(browser.page);
    assert.equal(account(restarted), account(first));
    assert.ok(points(restarted) >= points(second), `${points(restarted)} < ${points(second)} after the restart`);
    assert.equal(restarted.log.errors, 0, browser.log.join('\n'));
  } catch (e) {
    await S.keepFailure(browser.page, dir, e);
  } finally {
    await browser.context.close();
    await server.stop();
  }
});

// Five throws clear the first mission; the server is killed, the player claims its reward, and the claim waits in
// the communication-failure dialog until the server runs again on the same port and database and Retry is pressed.
test('a claim made while the server is down opens the failure dialog and Retry applies it once', async () => {
  const dir = S.tempDir('server-stop');
  const db = path.join(dir, 'server.sqlite3');
  let server = await S.startServer(db);
  const browser = await S.launch(path.join(dir, 'profile'));
  try {
    await browser.page.goto(page(server));
    await S.waitForScene(browser.page, 'Game');
    await S.closeTutorialIfOpen(browser.page);
    // A swipe made while the held ball reloads or a tutorial page shows is not a throw: swipe until five counted.
    const thrown = async () => (await S.dump(browser.page)).store.MissionValueSave || 0;
    for (let k = 0; k < 12 && await thrown() < 5; ++k) {
      await S.landingSwipe(browser.page);
      await S.frames(browser.page, 200);
      await S.closeTutorialIfOpen(browser.page);
    }
    assert.ok(await thrown() >= 5, 'five throws');
    await S.clickUntil(browser.page, 'Canvas/Footer/MissionButton', 'MissionDialog');
    await S.waitFor(browser.page, p => {
      const b = window.tossway.dump().ui.buttons.find(e => e.path === p);
      return b && b.interactable;
    }, Mission + 'RewardGetButton');
    const before = await S.dump(browser.page);
    assert.deepEqual(before.userData.MissionClearList, []);

    const port = server.port;
    await server.stop();
    await S.click(browser.page, Mission + 'RewardGetButton');
    await S.waitFor(browser.page, () => window.tossway.dump().activeDialogs.includes('CommunicationFailureDialog'));
    await S.frames(browser.page, 2);
    await browser.page.screenshot({ path: path.join(dir, 'failure-dialog-en.png') });
    if (process.env.TOSSWAY_PICTURES) fs.copyFileSync(path.join(dir, 'failure-dialog-en.png'),
                                                      path.join(process.env.TOSSWAY_PICTURES, 'failure-dialog-web-en.png'));
    const down = await S.dump(browser.page);
    assert.deepEqual(down.userData.MissionClearList, []);
    assert.equal(down.counters.MemoryPoint, before.counters.MemoryPoint, 'nothing granted while the server is down');

    server = await S.startServer(db, port);
    await S.click(browser.page, Failure + 'RetryButton');
    await S.waitFor(browser.page, () => window.tossway.dump().userData.MissionClearList.length > 0, undefined, 30000);
    await S.frames(browser.page, 30);
    const claimed = await S.dump(browser.page);
    assert.ok(!claimed.activeDialogs.includes('CommunicationFailureDialog'));
    assert.deepEqual(claimed.userData.MissionClearList, [1]);
    assert.equal(claimed.counters.MemoryPoint, before.counters.MemoryPoint + 2, 'the reward, once');

    // The server's record, read by a fresh start of the page.
    await browser.page.reload();
    await S.waitForScene(browser.page, 'Game');
    const after = await S.dump(browser.page);
    assert.deepEqual(after.userData.MissionClearList, [1]);
    assert.equal(after.counters.MemoryPoint, before.counters.MemoryPoint + 2);
  } catch (e) {
    await S.keepFailure(browser.page, dir, e);
  } finally {
    await browser.context.close();
    await server.stop();
  }
});
