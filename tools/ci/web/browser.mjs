// Debian's Chromium through playwright-core, headless with WebGL 2 on SwiftShader, for the web build's
// browser tests and benchmarks.
import {createRequire} from 'node:module';
import path from 'node:path';
import os from 'node:os';

const require = createRequire(import.meta.url);

export function loadPlaywright() {
  const dir = process.env.KORVALEN_WEB_NODE ||
              path.join(process.env.KORVALEN_WEB_CACHE || path.join(os.homedir(), '.cache', 'korvalen-web'), 'node');
  return require(path.join(dir, 'node_modules', 'playwright-core'));
}

export async function launch() {
  const {chromium} = loadPlaywright();
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--autoplay-policy=no-user-gesture-required',
           // Nothing leaves this machine: every name but the loopback address fails to resolve.
           '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
  });
}
