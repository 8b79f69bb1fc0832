// The web build in headless chromium (WebGL 2 on SwiftShader) against a local tossway-server --site:
//   load    page load (navigation start) to the first frame of the Game scene, fresh profile, median of N runs
//   frame   over 10 s of the Game scene at 540 x 960: the median frame-to-frame time (the browser's animation
//           frames, which cannot read below the display's refresh, 16.7 ms at 60 Hz), and the game's own work per
//           frame (its step and render, tossway.frameStats): median and p95; then the same work with every frame
//           waiting for the GPU to finish its drawing (?framesync=1), so the software rasterizer's time is in it.
//           An idle scene is drawn from the picture kept of it, so the work is measured again in play: three
//           landing swipes from the first throw position and the balls' flights (every frame drawn anew)
//   bytes   the compressed transfer of the whole site (every file gzip as the server sends it)
// node bench/web/site-bench.js [runs]   with TOSSWAY_SERVER_EXE and TOSSWAY_SITE set as for the browser tests
'use strict';
const path = require('node:path');
const fs = require('node:fs');
const http = require('node:http');
const S = require(path.join(__dirname, '../../tests/web/support'));

function gzipBytes(url) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { 'Accept-Encoding': 'gzip' } }, res => {
      let n = 0;
      res.on('data', d => { n += d.length; });
      res.on('end', () => resolve(n));
    }).on('error', reject);
  });
}
// 10 s of the Game scene (after its first second): the median animation-frame interval and the game's own work
// per frame over the same frames.
async function measureFrames(page) {
  await page.waitForTimeout(1000);
  return page.evaluate(() => new Promise(resolve => {
    window.tossway.frameStats(true);
    const times = [];
    const step = t => {
      times.push(t);
      if (t - times[0] < 10000) requestAnimationFrame(step);
      else {
        const d = times.slice(1).map((x, i) => x - times[i]).sort((a, b) => a - b);
        resolve({ interval: d[Math.floor(d.length / 2)], work: window.tossway.frameStats(false) });
      }
    };
    requestAnimationFrame(step);
  }));
}
// The game's work per frame while it is played: the first tutorial page closed, then three landing swipes with
// the flights and the reload after each (150 frames).
async function measurePlay(page) {
  await S.click(page, 'Canvas/Dialogs/TutorialDialog/Body/CloseButton');
  await S.frames(page, 20);
  await page.evaluate(() => window.tossway.frameStats(true));
  for (let k = 0; k < 3; ++k) {
    await S.landingSwipe(page);
    await S.frames(page, 150);
  }
  return page.evaluate(() => window.tossway.frameStats(false));
}
const median = a => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };

(async () => {
  const runs = Number(process.argv[2] || 3);
  const dir = S.tempDir('bench');
  const server = await S.startServer(path.join(dir, 'server.sqlite3'));
  try {
    let bytes = 0;
    for (const f of fs.readdirSync(process.env.TOSSWAY_SITE)) bytes += await gzipBytes(server.url + f);
    const loads = [];
    let frame, play;
    for (let r = 0; r < runs; ++r) {
      const b = await S.launch(path.join(dir, 'profile' + r));
      await b.page.goto(server.url + '?lang=en');
      await b.page.waitForFunction(() => window.tossway && window.tossway.scene() === 'Game', null,
                                   { polling: 'raf', timeout: 120000 });
      loads.push(await b.page.evaluate(() => performance.now()));
      if (r === 0) {
        frame = await measureFrames(b.page);
        play = await measurePlay(b.page);
      }
      await b.context.close();
    }
    const b = await S.launch(path.join(dir, 'profile-sync'));
    await b.page.goto(server.url + '?lang=en&framesync=1');
    await b.page.waitForFunction(() => window.tossway && window.tossway.scene() === 'Game', null,
                                 { polling: 'raf', timeout: 120000 });
    const synced = await measureFrames(b.page);
    const syncedPlay = await measurePlay(b.page);
    await b.context.close();
    const ms = x => Number(x.toFixed(2));
    console.log(JSON.stringify({ loadToGameMs: Math.round(median(loads)), loads: loads.map(Math.round),
                                 medianFrameMs: ms(frame.interval), workMedianMs: ms(frame.work.medianMs),
                                 workP95Ms: ms(frame.work.p95Ms), workFrames: frame.work.frames,
                                 syncedIntervalMs: ms(synced.interval), syncedWorkMedianMs: ms(synced.work.medianMs),
                                 syncedWorkP95Ms: ms(synced.work.p95Ms),
                                 play: { workMedianMs: ms(play.medianMs), workP95Ms: ms(play.p95Ms), frames: play.frames,
                                         syncedWorkMedianMs: ms(syncedPlay.medianMs),
                                         syncedWorkP95Ms: ms(syncedPlay.p95Ms) },
                                 siteGzipBytes: bytes }));
  } finally {
    await server.stop();
  }
})();
