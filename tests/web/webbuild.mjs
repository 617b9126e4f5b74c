// Where the web tests find the browser build, and a word when it is older than the sources it was built from.
import fs from 'node:fs';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
export const sourceRoot = path.resolve(here, '../..');

function newest(dir) {
  let latest = 0;
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    latest = Math.max(latest, entry.isDirectory() ? newest(full) : fs.statSync(full).mtimeMs);
  }
  return latest;
}

/// The web build folder from --web (default build-web/web); exits 77 (a skip) when `files` are not all there.
export function webBuild(args, files) {
  const at = args.indexOf('--web');
  const dir = path.resolve(at >= 0 ? args[at + 1] : path.join(sourceRoot, 'build-web/web'));
  for (const file of files) {
    if (!fs.existsSync(path.join(dir, file))) {
      console.log(`skipped: no web build in ${dir} (${file} missing); make one with tools/setup-web.sh && tools/build-web.sh`);
      process.exit(77);
    }
  }
  // The game's last link; the page and data files are only rewritten when their own sources change.
  const built = fs.statSync(path.join(dir, files.find((f) => f.endsWith('.wasm')))).mtimeMs;
  const edited = Math.max(newest(path.join(sourceRoot, 'src')), newest(path.join(sourceRoot, 'assets')));
  if (edited > built) console.log(`note: ${dir} is older than the sources; tools/build-web.sh brings it up to date`);
  return dir;
}
