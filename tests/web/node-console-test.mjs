// The browser build's game under node, headless, driven by a console script
// as the desktop end-to-end tests drive the desktop game: a fresh install to
// the first completed level and back to the showroom, a bad line, and the
// speed of a headless gameplay run. With --desktop the same script also runs
// in the desktop game and the two transcripts are compared.
//
//   node tests/web/node-console-test.mjs [--web build-web/web] [--desktop build/src/tarnwick]
// Exits 77 (a skip) when there is no web build.

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { webBuild } from './webbuild.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const webDir = webBuild(args, ['tarnwick-node.js', 'tarnwick-node.wasm']);
const desktop = option('--desktop', null);
const game = path.join(webDir, 'tarnwick-node.js');

const failures = [];
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) { failures.push(what); if (detail) console.log(detail); }
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-node-'));
function play(command, commandArgs, script, store) {
  const file = path.join(work, 'script.txt');
  fs.writeFileSync(file, script);
  const r = spawnSync(command, [...commandArgs, '--headless', '--store', store, '--script', file], { encoding: 'utf8', timeout: 600000 });
  return { status: r.status, output: (r.stdout || '') + (r.stderr || ''), lines: (r.stdout || '').split('\n') };
}
const node = (script, store) => play(process.execPath, ['--no-experimental-fetch', game], script, store);

const flow = [
  'scene', 'wait 4.1', 'scene',
  'click Canvas/MainMenuPanel/Play', 'wait 2.1', 'active Canvas/VehicleSelectionPanel', 'store get Vehicle1',
  'click Canvas/VehicleSelectionPanel/NextButton', 'wait 2.1', 'active Canvas/LevelSelectionPanel', 'store get UnlockedLevel',
  'click Canvas/LevelSelectionPanel/Page1/Level1', 'frames 3', 'scene',
  'call HudCameraScript.ObjectiveOk', 'call HudCameraScript.ActiveCam', 'bot on', 'wait 90', 'scene',
  'store get GameOver', 'store get Earning', 'store get UnlockedLevel', 'store get TotalEarning',
  'call FinalGameOver.mainMenu', 'wait 2.2', 'scene', 'time',
].join('\n') + '\n';

try {
  const web = node(flow, path.join(work, 'web.db'));
  check(web.status === 0, 'the game flow script runs to its end under node', web.output);
  for (const line of ['scene = Splash', 'scene = Mainmenu', 'Canvas/VehicleSelectionPanel active=true', 'Vehicle1 = 1',
    'Canvas/LevelSelectionPanel active=true', 'UnlockedLevel = 1', 'scene = Gameplay', 'scene = Game Over',
    'GameOver = "LevelComplete"', 'Earning = 300', 'UnlockedLevel = 2', 'TotalEarning = 300', 'timeScale = 1'])
    check(web.lines.includes(line), `under node the flow prints "${line}"`, web.output);

  // The store is a real file under node: a second run finds the first run's money.
  const again = node('store get TotalEarning\n', path.join(work, 'web.db'));
  check(again.lines.includes('TotalEarning = 300'), 'a second run under node finds the saved progress', again.output);

  const bad = node('scene\nget NoSuchType.field\nscene\n', ':memory:');
  check(bad.status === 2 && /script line 2/.test(bad.output), 'a bad line stops the script with status 2 and names the line', bad.output);

  if (desktop) {
    const native = play(desktop, [], flow, path.join(work, 'desktop.db'));
    const differ = native.lines.filter((l, i) => l !== web.lines[i]);
    check(native.status === 0 && differ.length === 0, 'the desktop game prints the same transcript for the flow',
      `desktop:\n${native.output}\nnode:\n${web.output}`);
  }

  const unitTests = path.join(webDir, 'tarnwick-web-tests.js');
  if (fs.existsSync(unitTests)) {
    const units = spawnSync(process.execPath, ['--no-experimental-fetch', unitTests], { encoding: 'utf8' });
    check(units.status === 0 && /PASSED/.test(units.stdout), 'the browser build\'s own unit tests pass under node', units.stdout + units.stderr);
  } else {
    check(false, `${unitTests} is there (tools/setup-web.sh builds GoogleTest for it)`);
  }

  const speed = spawnSync(process.execPath, ['--no-experimental-fetch', game, '--headless', '--store', ':memory:', '--scene', 'Gameplay', '--seconds', '30'],
    { encoding: 'utf8' });
  const figure = /real-time factor ([\d.]+), ([\d.]+) us per frame/.exec(speed.stdout || '');
  check(figure !== null, 'a timed headless run under node reports its speed', speed.stdout + speed.stderr);
  if (figure) console.log(`node: ${figure[2]} us per frame in the gameplay scene, real-time factor ${figure[1]}`);
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(failures.length ? `node console test failed (${failures.length})` : 'node console test passed');
process.exit(failures.length ? 1 : 0);
