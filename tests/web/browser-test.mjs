// The browser build end to end: serves build-web/web on 127.0.0.1, opens it in
// headless Chromium (WebGL2 on SwiftShader), and checks the splash's tap hint,
// the main menu, a ride mid-level with the bike in view, and that progress
// written in one page load is there after a reload. Prints the frame rate of
// the ride. Screenshots land in --out for people to look at.
//
//   node tests/web/browser-test.mjs [--web build-web/web] [--out DIR]
// Exits 77 (a skip) when there is no web build or no Chromium.

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { Browser, findChromium } from './cdp.mjs';
import { decodePng } from './png.mjs';

const SKIP = 77;
const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const here = path.dirname(new URL(import.meta.url).pathname);
const webDir = path.resolve(option('--web', path.join(here, '../../build-web/web')));
const outDir = path.resolve(option('--out', path.join(process.cwd(), 'web-test')));
const width = 1280, height = 720;

for (const file of ['index.html', 'tarnwick.js', 'tarnwick.wasm', 'tarnwick.data']) {
  if (!fs.existsSync(path.join(webDir, file))) {
    console.log(`skipped: no web build in ${webDir} (${file} missing); make one with tools/setup-web.sh && tools/build-web.sh`);
    process.exit(SKIP);
  }
}
const chromium = findChromium();
if (!chromium) {
  console.log('skipped: no chromium on PATH (tools/setup-web.sh installs it; or set TARNWICK_CHROMIUM)');
  process.exit(SKIP);
}
fs.mkdirSync(outDir, { recursive: true });

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/// Share of pixels in a region (fractions of the image) for which `test(r, g, b)` holds.
function share(image, [x0, y0, x1, y1], test) {
  let hits = 0, all = 0;
  for (let y = Math.floor(y0 * image.height); y < Math.floor(y1 * image.height); ++y)
    for (let x = Math.floor(x0 * image.width); x < Math.floor(x1 * image.width); ++x, ++all) if (test(...image.at(x, y))) ++hits;
  return all ? hits / all : 0;
}
const saturated = (r, g, b) => Math.max(r, g, b) > 60 && (Math.max(r, g, b) - Math.min(r, g, b)) / Math.max(r, g, b) > 0.45;
const green = (r, g, b) => g > 120 && g > r + 50 && g > b + 40;
const orange = (r, g, b) => r > 200 && g > 110 && g < 200 && b < 80;

async function shoot(page, name) {
  const png = await page.screenshot();
  fs.writeFileSync(path.join(outDir, name), png);
  return decodePng(png);
}

async function openGame(page, url) {
  await page.navigate(url);
  await page.waitFor('window.Module && Module.tarnwickConsole && Module.tarnwickConsole("scene").startsWith("scene = ")', 90,
    'the game to start in the page');
}
const run = (page, line) => page.evaluate(`Module.tarnwickConsole(${JSON.stringify(line)})`);

const server = await serve(webDir);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await Browser.launch(chromium, { width, height });
let page;
try {
  page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  await openGame(page, url);
  check(await page.evaluate('document.title') === 'Tarnwick', 'the page is titled Tarnwick');
  check(await page.evaluate('getComputedStyle(document.getElementById("loading")).display') === 'none', 'the loading screen is gone once the game runs');

  // Splash: a browser that holds sound back until a gesture gets the hint; a tap wakes the sound.
  const splash = await run(page, 'scene');
  check(splash.includes('Splash'), `the game opens on the splash (${splash.trim()})`);
  const hint = () => page.evaluate('document.getElementById("hint").style.display');
  const locked = await page.evaluate('Module.tarnwickAudioLocked()');
  check((await hint()) === (locked ? 'block' : 'none'), `the splash says "tap to start" exactly when the browser holds sound back (held: ${locked})`);
  await page.click(width / 2, height / 2);
  await sleep(500);
  check(!(await page.evaluate('Module.tarnwickAudioLocked()')) && (await hint()) === 'none', 'a tap starts the sound and takes the hint away');

  // Main menu, reached by the splash's own timer.
  await page.waitFor('Module.tarnwickConsole("scene").includes("Mainmenu")', 30, 'the main menu');
  await sleep(1500);
  const menu = await shoot(page, 'web-main-menu.png');
  check(menu.width === width && menu.height === height, `the canvas fills the ${width} x ${height} page (${menu.width} x ${menu.height})`);
  check(share(menu, [0.1, 0.3, 0.45, 0.65], green) > 0.1, 'the menu shows its green Play button on the left');
  check(share(menu, [0.2, 0, 0.8, 0.2], orange) > 0.03, 'the menu shows the orange title at the top');
  check(share(menu, [0.5, 0.3, 0.85, 0.75], saturated) > 0.05, 'the menu shows the showroom bike on the right');

  // Progress: nothing stored yet in this fresh profile; a value written now must survive a reload.
  check((await run(page, 'store get TotalEarning')).includes('TotalEarning = (unset)'), 'a fresh browser profile starts with no stored money');

  // A ride mid-level, on the autopilot.
  for (const line of ['store set Vehicle 1', 'store set Level 1', 'load Gameplay', 'frames 2', 'call HudCameraScript.ObjectiveOk', 'bot on'])
    await run(page, line);
  await sleep(2000);
  const before = await run(page, 'pose Bikes/Bike1');
  const frames = await page.evaluate('new Promise((done) => { let n = 0; const t0 = performance.now();' +
    ' const tick = () => { ++n; if (performance.now() - t0 < 5000) requestAnimationFrame(tick); else done(n * 1000 / (performance.now() - t0)); };' +
    ' requestAnimationFrame(tick); })');
  const after = await run(page, 'pose Bikes/Bike1');
  console.log(`web: ${frames.toFixed(1)} frames per second mid-ride (headless Chromium, SwiftShader, ${width} x ${height})`);
  check((await run(page, 'scene')).includes('Gameplay'), 'the ride is under way in the gameplay scene');
  check(before !== after, 'the bike moves on the autopilot');
  const ride = await shoot(page, 'web-ride.png');
  check(share(ride, [0.44, 0.4, 0.56, 0.7], saturated) > 0.05, 'the bike and rider are in view in the middle of the ride screen');
  check(share(ride, [0.75, 0.7, 0.95, 0.95], green) > 0.1, 'the on-screen ride controls are drawn');

  await run(page, 'store set TotalEarning 4321');
  await page.waitFor('!Module.tarnwickSavePending()', 20, 'the save to reach IndexedDB');
  await page.reload();
  await openGame(page, url);
  const kept = await run(page, 'store get TotalEarning');
  check(kept.includes('TotalEarning = 4321'), `progress written before the reload is there after it (${kept.trim()})`);
  check((await run(page, 'store get Level')).includes('Level = 1'), 'the chosen level is kept too');
} catch (e) {
  failures.push(e.message);
  console.log('FAIL ' + e.message);
  if (page) await shoot(page, 'web-failure.png').catch(() => {});
} finally {
  if (page && failures.length) console.log('page console:\n  ' + page.consoleLines.slice(-30).join('\n  '));
  await browser.close();
  server.close();
}
console.log(`screenshots in ${outDir}`);
console.log(`${failures.length ? 'web test failed' : 'web test passed'}`);
process.exit(failures.length ? 1 : 0);
