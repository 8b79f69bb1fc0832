// The web build in headless chromium (WebGL 2 on SwiftShader) against a local tossway-server --site:
//   load    page load (navigation start) to the first frame of the Game scene, fresh profile, median of N runs
//   frame   median frame-to-frame time over 10 s of the Game scene at 540 x 960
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
const median = a => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };

(async () => {
  const runs = Number(process.argv[2] || 3);
  const dir = S.tempDir('bench');
  const server = await S.startServer(path.join(dir, 'server.sqlite3'));
  try {
    let bytes = 0;
    for (const f of fs.readdirSync(process.env.TOSSWAY_SITE)) bytes += await gzipBytes(server.url + f);
    const loads = [];
    let frameMs = 0;
    for (let r = 0; r < runs; ++r) {
      const b = await S.launch(path.join(dir, 'profile' + r));
      await b.page.goto(server.url + '?lang=en');
      await b.page.waitForFunction(() => window.tossway && window.tossway.scene() === 'Game', null,
                                   { polling: 'raf', timeout: 120000 });
      loads.push(await b.page.evaluate(() => performance.now()));
      if (r === 0) {
        frameMs = await b.page.evaluate(() => new Promise(resolve => {
          const times = [];
          const step = t => {
            times.push(t);
            if (t - times[0] < 10000) requestAnimationFrame(step);
            else {
              const d = times.slice(1).map((x, i) => x - times[i]).sort((a, b) => a - b);
              resolve(d[Math.floor(d.length / 2)]);
            }
          };
          requestAnimationFrame(step);
        }));
      }
      await b.context.close();
    }
    console.log(JSON.stringify({ loadToGameMs: Math.round(median(loads)), loads: loads.map(Math.round),
                                 medianFrameMs: Number(frameMs.toFixed(1)), siteGzipBytes: bytes }));
  } finally {
    await server.stop();
  }
})();
