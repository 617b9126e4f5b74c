// The browser build end to end: serves build-web/web on 127.0.0.1, opens it in
// headless Chromium (WebGL2 on SwiftShader), and checks the splash's tap hint,
// the main menu, a ride mid-level with the bike in view, and that progress
// written in one page load is there after a reload and after the tab closed;
// also touch on the game's buttons, links, sharing, the screenshot download
// and the message for a browser without WebGL2. Prints the frame rate of the
// ride. Screenshots land in --out for people to look at.
//
//   node tests/web/browser-test.mjs [--web build-web/web] [--out DIR]
// Exits 77 (a skip) when there is no web build or no Chromium.

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { Browser, findChromium } from './cdp.mjs';
import { decodePng } from './png.mjs';
import { webBuild } from './webbuild.mjs';

const SKIP = 77;
const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const webDir = webBuild(args, ['index.html', 'tarnwick.js', 'tarnwick.wasm', 'tarnwick.data']);
const outDir = path.resolve(option('--out', path.join(process.cwd(), 'web-test')));
const width = 1280, height = 720;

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
/// Where a world point lands on the screen of a camera at `pose` (the console's "pose" line), in pixels.
/// Euler angles turn about z, then x, then y; y is up and z forward, left-handed; fieldOfView is vertical.
function project(point, pose, fieldOfView, w, h) {
  const [px, py, pz] = pose.position, [ax, ay, az] = pose.rotation.map((d) => (d * Math.PI) / 180);
  const turn = (v) => {
    let [x, y, z] = v;
    [x, y] = [x * Math.cos(az) - y * Math.sin(az), x * Math.sin(az) + y * Math.cos(az)];
    [y, z] = [y * Math.cos(ax) - z * Math.sin(ax), y * Math.sin(ax) + z * Math.cos(ax)];
    [x, z] = [x * Math.cos(ay) + z * Math.sin(ay), -x * Math.sin(ay) + z * Math.cos(ay)];
    return [x, y, z];
  };
  const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const v = [point[0] - px, point[1] - py, point[2] - pz];
  const right = turn([1, 0, 0]), up = turn([0, 1, 0]), forward = turn([0, 0, 1]);
  const depth = dot(v, forward);
  const scale = h / 2 / Math.tan((fieldOfView * Math.PI) / 360);
  return { x: w / 2 + (dot(v, right) / depth) * scale, y: h / 2 - (dot(v, up) / depth) * scale, depth };
}
/// The console's "PATH position=(x, y, z) rotation=(x, y, z)".
function parsePose(line) {
  const m = /position=\(([^)]*)\) rotation=\(([^)]*)\)/.exec(line);
  if (!m) throw new Error('not a pose: ' + line);
  return { position: m[1].split(',').map(Number), rotation: m[2].split(',').map(Number) };
}
/// The middle of the pixels in a region for which `test` holds, in page pixels; null when there are few.
function centreOf(image, [x0, y0, x1, y1], test) {
  let sx = 0, sy = 0, n = 0;
  for (let y = Math.floor(y0 * image.height); y < Math.floor(y1 * image.height); ++y)
    for (let x = Math.floor(x0 * image.width); x < Math.floor(x1 * image.width); ++x)
      if (test(...image.at(x, y))) { sx += x; sy += y; ++n; }
  return n > 200 ? { x: sx / n, y: sy / n } : null;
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
  console.log(page.consoleLines.find((l) => l.startsWith('window:')) || 'no window line in the page console');
  check(await page.evaluate('document.title') === 'Tarnwick', 'the page is titled Tarnwick');
  const started = await page.evaluate('Module.arguments.join(" ")');
  check(/--quality low --render-scale 1\b/.test(started), `on a software renderer the page asks for the low quality level at full scale (${started})`);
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

  // Links go to a new tab through window.open, sharing to the Web Share API.
  await page.evaluate('window.open = (url, target, features) => { window.openedLinks = [url, target, features]; return null; };' +
    ' navigator.share = (data) => { window.sharedText = data; return Promise.resolve(); }; true');
  await run(page, 'call MainMenu.RateUsButton');
  await run(page, 'call ShareAndRate.OnAndroidTextSharingClick');
  await run(page, 'frames 2');
  const opened = await page.evaluate('window.openedLinks || []');
  check(/^https:\/\/[^ ]+\/store\/apps\/details\?id=/.test(opened[0] || '') && /noopener/.test(opened[2] || ''),
    `Rate Us opens the store page in a new tab with no way back into the game (${opened[0]})`);
  const shared = await page.evaluate('window.sharedText || {}');
  check(shared.title === 'Tarnwick' && /^https:/.test(shared.text || ''), `Share hands the title and the store address to the Web Share API (${JSON.stringify(shared)})`);

  // The page's screenshot button saves the game's own frame as a PNG download.
  const downloads = path.join(outDir, 'downloads');
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads);
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.evaluate('document.getElementById("shot").click(), true');
  const deadline = Date.now() + 15000;
  let saved = [];
  while (Date.now() < deadline && !(saved = fs.readdirSync(downloads).filter((f) => /^tarnwick-.*\.png$/.test(f))).length) await sleep(200);
  check(saved.length === 1, `the screenshot button downloads one tarnwick-*.png (${saved.join(', ') || 'none'})`);
  if (saved.length) {
    const shot = decodePng(fs.readFileSync(path.join(downloads, saved[0])));
    check(shot.width === width && shot.height === height && share(shot, [0.1, 0.3, 0.45, 0.65], green) > 0.1,
      `the downloaded screenshot is the game's ${width} x ${height} frame of the menu (${shot.width} x ${shot.height})`);
  }

  // The developer overlay (F1) draws with the browser's shading language and leaves the game running.
  await page.keyDown('F1', 112);
  await sleep(300);
  await page.keyUp('F1', 112);
  await sleep(1000);
  await shoot(page, 'web-overlay.png');
  check(!page.consoleLines.some((l) => /^exception|ERROR/.test(l)) && (await run(page, 'scene')).includes('Mainmenu'),
    'F1 shows the developer overlay with no error, and the game runs on');
  await page.keyDown('F1', 112);
  await sleep(300);
  await page.keyUp('F1', 112);

  // The keyboard reaches the game: the back key (Escape) opens the exit dialog, No closes it.
  // The menu looks at the key held in a frame, so it stays down until the dialog shows.
  await page.keyDown('Escape', 27);
  const dialog = await page.waitFor('Module.tarnwickConsole("active Canvas/ExitDialog").includes("active=true")', 30, 'the exit dialog').catch(() => false);
  await page.keyUp('Escape', 27);
  check(dialog, 'Escape on the keyboard opens the exit dialog');
  await run(page, 'call MainMenu.ExitDialogNoButton');

  // Touch is the phone's input: a finger on Play opens the showroom.
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  // Waits are polled, not slept: a slow machine runs fewer frames, and game time with them.
  // The finger goes where a player sees the green Play button.
  const play = centreOf(menu, [0, 0.25, 0.5, 0.75], green) || { x: 0, y: 0 };
  await page.touchDown(play.x, play.y);
  await sleep(100);
  await page.touchUp();
  const showroom = await page.waitFor('Module.tarnwickConsole("active Canvas/VehicleSelectionPanel").includes("active=true")', 60,
    'the showroom').catch(() => false);
  check(showroom, 'a finger on Play opens the showroom');

  // A ride mid-level: a finger holds the throttle first, then the autopilot rides on.
  for (const line of ['store set Vehicle 1', 'store set Level 1', 'load Gameplay', 'frames 2', 'call HudCameraScript.ObjectiveOk',
    'call HudCameraScript.ActiveCam', 'frames 2'])
    await run(page, line);
  const controls = await shoot(page, 'web-ride-controls.png');
  const gas = centreOf(controls, [0.7, 0.55, 1, 1], green) || { x: 0, y: 0 };  // the green GAS button
  await page.touchDown(gas.x, gas.y);
  const speedNow = async () => Number(/= ([\d.]+)/.exec(await run(page, 'get BikeControl.speed'))?.[1] ?? 0);
  const going = await page.waitFor('Number(/= ([\\d.]+)/.exec(Module.tarnwickConsole("get BikeControl.speed"))?.[1] ?? 0) > 5', 60,
    'the bike to get going').catch(() => false);
  const speed = await speedNow();
  await page.touchUp();
  check(going, `a finger held on GAS gets the bike going (speed ${speed})`);
  await run(page, 'bot on');
  await sleep(2000);
  const before = await run(page, 'pose Bikes/Bike1');
  const frames = await page.evaluate('new Promise((done) => { let n = 0; const t0 = performance.now();' +
    ' const tick = () => { ++n; if (performance.now() - t0 < 5000) requestAnimationFrame(tick); else done(n * 1000 / (performance.now() - t0)); };' +
    ' requestAnimationFrame(tick); })');
  let after = await run(page, 'pose Bikes/Bike1');
  console.log(`web: ${frames.toFixed(1)} frames per second mid-ride (headless Chromium, SwiftShader, ${width} x ${height})`);
  check((await run(page, 'scene')).includes('Gameplay'), 'the ride is under way in the gameplay scene');
  check(before !== after, 'the bike moves on the autopilot');
  // The poses are read right after the screenshot; the camera follows the bike, so a frame's lag moves little.
  const ride = await shoot(page, 'web-ride.png');
  const followCamera = (await run(page, 'active IntroCamera')).includes('active=false');
  check(followCamera, 'the follow camera draws the ride (the intro camera is done)');
  const camera = parsePose(await run(page, 'pose HudCamera/PlayerCam'));
  const fov = Number(/= ([\d.]+)/.exec(await run(page, 'get HudCamera/PlayerCam:Camera.fieldOfView'))[1]);
  const bike = parsePose(after = await run(page, 'pose Bikes/Bike1')).position;
  const foot = project(bike, camera, fov, width, height);
  const head = project([bike[0], bike[1] + 1.6, bike[2]], camera, fov, width, height);
  const tall = Math.max(8, foot.y - head.y);
  const box = [(foot.x - tall / 3) / width, head.y / height, (foot.x + tall / 3) / width, foot.y / height];
  console.log(`the bike stands at (${foot.x.toFixed(0)}, ${foot.y.toFixed(0)}), ${foot.depth.toFixed(1)} m ahead of the camera; rider up to y ${head.y.toFixed(0)}`);
  const onScreen = foot.depth > 0 && foot.x > 0 && foot.x < width && head.y > 0 && foot.y < height * 1.1;
  check(onScreen, 'the camera looks at the bike');
  check(onScreen && share(ride, box, saturated) > 0.15, `the bike and rider are drawn where the camera sees them (${(100 * share(ride, box, saturated)).toFixed(0)} % of that box in their colours)`);
  check(share(ride, [0.75, 0.7, 0.95, 0.95], green) > 0.1, 'the on-screen ride controls are drawn');

  // Each commit is written through by itself: the count of finished write-throughs goes up.
  const savesBefore = await page.evaluate('Module.tarnwickSavesDone()');
  await run(page, 'store set TotalEarning 4321');
  await page.waitFor(`Module.tarnwickSavesDone() > ${savesBefore} && !Module.tarnwickSavePending()`, 20, 'the save to reach IndexedDB');
  await page.reload();
  await openGame(page, url);
  const kept = await run(page, 'store get TotalEarning');
  check(kept.includes('TotalEarning = 4321'), `progress written before the reload is there after it (${kept.trim()})`);
  check((await run(page, 'store get Level')).includes('Level = 1'), 'the chosen level is kept too');

  // A closed tab keeps what was saved before it closed.
  const savesThen = await page.evaluate('Module.tarnwickSavesDone()');
  await run(page, 'store set TotalEarning 5555');
  await page.waitFor(`Module.tarnwickSavesDone() > ${savesThen} && !Module.tarnwickSavePending()`, 20, 'the save to reach IndexedDB');
  await page.close();
  page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  await openGame(page, url);
  check((await run(page, 'store get TotalEarning')).includes('TotalEarning = 5555'), 'progress saved before the tab closed is there in a new tab');

  // A phone turned, or a window resized: the canvas follows the page, in device pixels.
  await page.send('Emulation.setDeviceMetricsOverride', { width: 800, height: 400, deviceScaleFactor: 2, mobile: true });
  const canvasSize = 'JSON.stringify([canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight])';
  const fitted = await page.waitFor(`${canvasSize} === "[1600,800,800,400]" && ${canvasSize}`, 20, 'the canvas to follow the page').catch(() => false);
  check(fitted, `the canvas follows the page's size and pixel ratio (800 x 400 at 2: ${await page.evaluate(canvasSize)})`);
} catch (e) {
  failures.push(e.message);
  console.log('FAIL ' + e.message);
  if (page) await shoot(page, 'web-failure.png').catch(() => {});
} finally {
  if (page && failures.length) console.log('page console:\n  ' + page.consoleLines.slice(-30).join('\n  '));
  await browser.close();
}
// A browser without WebGL2 gets the title and a plain message instead of a broken page.
const plain = await Browser.launch(chromium, { width, height, extraArgs: ['--disable-3d-apis'] });
try {
  const p = await plain.newPage();
  await p.navigate(url);
  const message = await p.waitFor('getComputedStyle(document.getElementById("problem")).display === "block" && document.getElementById("problem").textContent', 30,
    'the message for a browser without WebGL2');
  check(/WebGL2/.test(message), 'without WebGL2 the page says the game needs it');
  await shoot(p, 'web-no-webgl2.png');
} catch (e) {
  failures.push(e.message);
  console.log('FAIL ' + e.message);
} finally {
  await plain.close();
  server.close();
}
console.log(`screenshots in ${outDir}`);
console.log(`${failures.length ? 'web test failed' : 'web test passed'}`);
process.exit(failures.length ? 1 : 0);
