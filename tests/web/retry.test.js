// Claims made while the server is down, in the browser: a timed offer's video, tickets bought with diamonds and
// the free diamonds' video. Each from a fresh profile by real presses: the server is stopped, the claim made, the
// failure dialog shown on the canvas; the server is started again on the same port and database and the player
// tries again the way the game offers (the dialog closed and the offer pressed again; the free diamonds, owed
// on the device, go with the next start). Then the page and the server's own rows must show the claim applied
// exactly once. A decoration bought while the server is down waits in the communication-failure dialog for
// Retry, in each language, drawn as the desktop game draws it. A purchase whose answer is lost and which the
// player makes again is paid once. Run by CTest (BrowserRetryTest).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const S = require('./support');

const Boost = 'Canvas/Dialogs/PointBoostDialog/Body/';
const Diamonds = 'Canvas/Dialogs/DiamondShopDialog/Body/ShopParent/Viewport/Content/';
const TicketPack = Diamonds + 'VideoSkipTicketShop/VideoSkipTicketNode4/';
const FreeDiamonds = Diamonds + 'DiamondShop/AdDiamondButton';
const Confirm = 'Canvas/Dialogs/BuyCheckDialog/Body/BuyButton';

// The server's record of the one account, read while the server is stopped (it holds its database exclusively).
function record(db) {
  return {
    account: S.serverRows(db, 'SELECT diamond, video_skip_ticket, time_ticket_midium FROM users'),
    history: S.serverRows(db, 'SELECT kind, fields FROM client_history ORDER BY id')
      .map(r => ({ kind: r.kind, fields: JSON.parse(r.fields) })),
    diamonds: S.serverRows(db, 'SELECT reason, add_value, after_value FROM diamond_history ORDER BY id'),
  };
}

async function openDiamondShop(page) {
  await S.clickUntil(page, 'Canvas/Footer/DiamondShopButton', 'DiamondShopDialog');
  await S.closeTutorialIfOpen(page); // the shop's own page, the first time
}

// A flow: reach (server up), claim (server down; ends with the dialog asked for), retry (server up again; may
// return a value for its checks), then applied(start, after, server, retried): the page's dumps before the claim
// and after the retry, and the server's record at the end.
const flows = [
  {
    name: 'the point boost\'s video',
    dialog: 'FailureDialog',
    async reach(page) {
      // The first use of the boost is free; within its wait the offer is a video (or a video-skip ticket).
      await S.clickUntil(page, 'Canvas/Side/PointBoostButton', 'PointBoostDialog');
      await S.click(page, Boost + 'UseServisButtonParent/UseServisButton');
      await S.waitFor(page, () => window.tossway.dump().offers.boostTime > 0, undefined, 30000);
      await S.waitForDialog(page, 'PointBoostDialog', false);
      await S.clickUntil(page, 'Canvas/Side/PointBoostButton', 'PointBoostDialog');
    },
    async claim(page) {
      await S.click(page, Boost + 'VideoCheckButtonParent/VideoButton');
      await S.watchAdvert(page);
    },
    async retry(page) {
      await S.click(page, 'Canvas/Dialogs/FailureDialog/Body/CloseButton');
      await S.waitForDialog(page, 'FailureDialog', false);
      const before = (await S.dump(page)).offers.boostTime;
      // The video was watched: pressed again, the offer asks the server for the grant alone.
      await S.click(page, Boost + 'VideoCheckButtonParent/VideoButton');
      await S.waitForDialog(page, 'PointBoostDialog', false, 30000);
      return before;
    },
    applied(start, after, server, boostBefore) {
      assert.equal(after.ads.onScreen, undefined, 'no second video');
      assert.equal(after.play.advertsWatched.rewarded, 1);
      const added = after.offers.boostTime - boostBefore;
      assert.ok(added > 55 && added <= 60.5, `the video's 60 s once: ${added} s added`);
      const videos = server.history.filter(r => r.kind === 'UseVideo');
      assert.equal(videos.length, 1, JSON.stringify(server.history));
      assert.equal(server.account[0].video_skip_ticket, start.counters.VideoTicket, 'no ticket spent');
    },
  },
  {
    // The smallest pack of video-skip tickets: the diamonds held pay for it twice, so a second application shows.
    name: 'video-skip tickets bought with diamonds',
    dialog: 'TicketFailureDialog',
    async reach(page) {
      await openDiamondShop(page);
      // A drag up the diamond page brings the video-skip tickets into view.
      await S.swipe(page, [1450, 1300, 1150, 1000, 850, 700].map(y => [540, y]));
      await S.frames(page, 30);
    },
    async claim(page) {
      await S.click(page, TicketPack + 'PriceButton');
      await S.click(page, Confirm);
    },
    async retry(page) {
      await S.click(page, 'Canvas/Dialogs/TicketFailureDialog/Body/CloseButton');
      await S.waitForDialog(page, 'TicketFailureDialog', false);
      await S.click(page, TicketPack + 'PriceButton');
      await S.click(page, Confirm);
      await S.waitForDialog(page, 'TicketSuccessDialog', true, 30000);
    },
    applied(start, after, server) {
      const bought = server.diamonds.filter(r => r.reason === 'VideoTicketUpdate');
      assert.equal(bought.length, 1, JSON.stringify(server.diamonds));
      const price = -bought[0].add_value;
      assert.ok(price > 0 && 2 * price <= start.counters.Diamond, `price ${price}`);
      assert.equal(after.counters.Diamond, start.counters.Diamond - price, 'paid once');
      assert.ok(after.counters.VideoTicket > start.counters.VideoTicket, 'the tickets came');
      assert.equal(server.history.filter(r => r.kind === 'HstDiamond').length, 1, JSON.stringify(server.history));
    },
  },
  {
    name: 'the free diamonds\' video',
    dialog: 'TicketFailureDialog',
    async reach(page) {
      await openDiamondShop(page);
    },
    async claim(page) {
      await S.click(page, FreeDiamonds);
      await S.watchAdvert(page);
    },
    async retry(page) {
      await S.click(page, 'Canvas/Dialogs/TicketFailureDialog/Body/CloseButton');
      await S.waitForDialog(page, 'TicketFailureDialog', false);
      // The grant is owed on the device: the button asks for no second video, and the next start sends it.
      const owed = await S.dump(page);
      assert.equal(owed.store.AdDiamondRequestFlagKey, 1, 'the grant is owed');
      assert.equal(S.button(owed, FreeDiamonds).interactable, false, 'no second video while one is owed');
      await page.reload();
      await S.waitForScene(page, 'Game');
    },
    applied(start, after, server) {
      assert.equal(after.store.AdDiamondRequestFlagKey, 0, 'the owed grant was confirmed');
      const grants = server.diamonds.filter(r => r.reason === 'AdDiamondGet');
      assert.equal(grants.length, 1, JSON.stringify(server.diamonds));
      assert.ok(grants[0].add_value > 0);
      assert.equal(after.counters.Diamond, start.counters.Diamond + grants[0].add_value, 'granted once');
      assert.equal(server.account[0].diamond, after.counters.Diamond);
    },
  },
];

for (const flow of flows) {
  test(`${flow.name} claimed while the server is down shows ${flow.dialog}; tried again once it is back, it is ` +
       'applied once', async () => {
    const id = flow.name.replace(/[^a-z]+/gi, '-').replace(/-$/, '');
    const dir = S.tempDir(id);
    const db = path.join(dir, 'server.sqlite3');
    let server = await S.startServer(db);
    const browser = await S.launch(path.join(dir, 'profile'));
    const page = browser.page;
    try {
      await page.goto(`${server.url}?lang=en&fixedstep=1`);
      await S.waitForScene(page, 'Game');
      await S.closeTutorialIfOpen(page);
      await flow.reach(page);
      const start = await S.dump(page);

      const port = server.port;
      await server.stop();
      const before = record(db);
      await flow.claim(page);
      await S.waitForDialog(page, flow.dialog);
      await S.frames(page, 30); // the dialog's opening animation
      await S.picture(page, dir, `failure-${id}-en.png`);
      const down = await S.dump(page);
      assert.deepEqual(down.counters, { ...start.counters, GamePoint: down.counters.GamePoint,
                                        SecondGamePoint: down.counters.SecondGamePoint },
                       'nothing granted or spent while the server is down');

      assert.deepEqual(record(db), before, 'nothing reached the server');
      server = await S.startServer(db, port);
      const retried = await flow.retry(page);
      await S.frames(page, 30);
      const after = await S.dump(page);
      assert.equal(after.activeDialogs.includes(flow.dialog), false);
      // No error logged since the failure (a retry that started the page again starts its count again).
      const since = after.frame > down.frame ? down.log.errors : 0;
      assert.equal(after.log.errors - since, 0, browser.log.filter(l => /error|失敗/i.test(l)).join('\n'));

      // A fresh start of the page reads the server's record: the same.
      await page.reload();
      await S.waitForScene(page, 'Game');
      const again = await S.dump(page);
      for (const k of ['Diamond', 'VideoTicket', 'TimeTicket_Short', 'TimeTicket_Midium', 'TimeTicket_Long'])
        assert.equal(again.counters[k], after.counters[k], k);
      await server.stop();
      const end = record(db);
      assert.equal(end.account.length, 1, 'one account');
      for (const [k, v] of [['Diamond', 'diamond'], ['VideoTicket', 'video_skip_ticket'],
                            ['TimeTicket_Midium', 'time_ticket_midium']])
        assert.equal(end.account[0][v], after.counters[k], k);
      flow.applied(start, after, end, retried);
    } catch (e) {
      await S.keepFailure(page, dir, e);
    } finally {
      await browser.context.close();
      await server.stop();
    }
  });
}

// The decoration purchase waits in the communication-failure dialog (Retry or close) while the server is down, in
// English, Japanese and Chinese: its picture on the canvas beside the desktop window's picture of the same dialog
// (the same presses, played in a window under Xvfb), its texts as the desktop's, and Retry once the server is
// back buys the decoration once.
const Interior = 'Canvas/Dialogs/DiamondShopDialog/Body/InteriorParent/Viewport/Content/DecorationList/';
const Failure = 'Canvas/CommunicationFailureDialog/';
// The dialog's frame on the 540 x 960 canvas: 900 x 860 of the 1080 x 1920 layout, 80 below the middle (a few
// pixels in from its edges, where the two renderers' edge pixels may round apart).
const FailureFrame = { x: 45 + 4, y: 305 + 4, width: 450 - 8, height: 430 - 8 };
// The same presses in the window, at frames well after the Game scene's load (about frame 100 here; the window's
// requests get real answers, so a loaded machine loads later), the dialog open for 65 frames at the picture.
const NativeDecoration = [
  'at 260 click Canvas/Dialogs/TutorialDialog/Body/CloseButton', 'at 290 click Canvas/Footer/DiamondShopButton',
  'at 300 click Canvas/Dialogs/TutorialDialog/Body/CloseButton',
  'at 320 click Canvas/Dialogs/DiamondShopDialog/Body/TabBar/InteriorTab',
  `at 330 click ${Interior}DecorationObje1Button`, 'at 334 server stop', `at 335 click ${Confirm}`, ''].join('\n');

for (const [lang, locale] of [['en', 'en_US.UTF-8'], ['ja', 'ja_JP.UTF-8'], ['zh', 'zh_CN.UTF-8']]) {
  test(`a decoration bought while the server is down waits for Retry in the dialog the desktop draws (${lang})`,
       async t => {
    const dir = S.tempDir(`decoration-${lang}`);
    const native = S.nativeRun(dir, `native-${lang}`, { locale, frames: 400, script: NativeDecoration });
    assert.ok(native.dump.activeDialogs.includes('CommunicationFailureDialog'),
              `the desktop's run: ${JSON.stringify(native.dump.activeDialogs)} (${dir})`);
    const db = path.join(dir, 'server.sqlite3');
    let server = await S.startServer(db);
    const browser = await S.launch(path.join(dir, 'profile'));
    const page = browser.page;
    try {
      await page.goto(`${server.url}?lang=${lang}&fixedstep=1`);
      await S.waitForScene(page, 'Game');
      await S.closeTutorialIfOpen(page);
      await openDiamondShop(page);
      await S.click(page, 'Canvas/Dialogs/DiamondShopDialog/Body/TabBar/InteriorTab');
      await S.click(page, Interior + 'DecorationObje1Button');
      const start = await S.dump(page);
      const port = server.port;
      await server.stop();
      await S.click(page, Confirm);
      await S.waitForDialog(page, 'CommunicationFailureDialog');
      await S.frames(page, 65); // as long as the desktop's dialog had been open
      const webPng = path.join(dir, `web-${lang}.png`);
      await page.locator('#canvas').screenshot({ path: webPng });
      await S.picture(page, dir, `failure-dialog-decoration-web-${lang}.png`);
      const down = await S.dump(page);
      for (const label of ['Frame/Message', 'RetryButton/Text', 'CloseButton/Text']) {
        assert.ok(S.labelText(down, Failure + label), `${lang}: ${label} is empty`);
        assert.equal(S.labelText(down, Failure + label), S.labelText(native.dump, Failure + label), `${lang}: ${label}`);
      }
      const diff = await S.comparePictures(page, native.png, webPng, FailureFrame);
      assert.equal(diff.size, undefined, `${lang}: ${diff.size}`);
      t.diagnostic(`${lang}: ${diff.differing} of ${diff.of} pixels of the dialog differ from the desktop's`);
      assert.ok(diff.differing <= diff.of / 1000, `${lang}: ${diff.differing} of ${diff.of} pixels of the dialog differ (${dir})`);
      assert.deepEqual(down.userData.DecorationObjeGetList, []);
      assert.equal(down.counters.Diamond, start.counters.Diamond, 'nothing spent while the server is down');

      server = await S.startServer(db, port);
      await S.click(page, Failure + 'RetryButton');
      await S.waitFor(page, () => window.tossway.dump().userData.DecorationObjeGetList.length > 0, undefined, 30000);
      await S.frames(page, 30);
      const after = await S.dump(page);
      assert.equal(after.activeDialogs.includes('CommunicationFailureDialog'), false);
      assert.deepEqual(after.userData.DecorationObjeGetList, [1]);
      await server.stop();
      const bought = record(db).diamonds.filter(r => r.add_value < 0);
      assert.equal(bought.length, 1, JSON.stringify(bought));
      assert.equal(after.counters.Diamond, start.counters.Diamond + bought[0].add_value, 'paid once');
    } catch (e) {
      await S.keepFailure(page, dir, e);
    } finally {
      await browser.context.close();
      await server.stop();
    }
  });
}

// A ticket bought whose answer is lost on its way back (the server took the diamonds; the page hears only a 504
// and shows the failure dialog), then bought again by the player, who saw it fail: the row repeats the exchange
// with its Idempotency-Key, so the server answers the second press as the first and the pack is paid once.
test('video-skip tickets whose answer was lost, bought again after the failure dialog, are paid once', async () => {
  const dir = S.tempDir('lost-answer');
  const db = path.join(dir, 'server.sqlite3');
  const server = await S.startServer(db);
  const proxy = await S.startAnswerDropper(server);
  const browser = await S.launch(path.join(dir, 'profile'));
  const page = browser.page;
  const pack = flows.find(f => f.name.startsWith('video-skip'));
  try {
    await page.goto(`${proxy.url}?lang=en&fixedstep=1`);
    await S.waitForScene(page, 'Game');
    await S.closeTutorialIfOpen(page);
    await pack.reach(page);
    const start = await S.dump(page);
    proxy.drop('/UserProperty/VideoTicketUpdate');
    await pack.claim(page);
    await S.waitForDialog(page, 'TicketFailureDialog');
    assert.deepEqual(proxy.dropped.map(d => d.status), [200], 'the server answered; the page did not hear it');
    await pack.retry(page);
    await S.frames(page, 30);
    const after = await S.dump(page);
    await proxy.stop();
    await server.stop();
    pack.applied(start, after, record(db));
  } catch (e) {
    await S.keepFailure(page, dir, e);
  } finally {
    await browser.context.close();
    await proxy.stop();
    await server.stop();
  }
});
