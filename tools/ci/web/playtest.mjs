// The browser playtest of the web build: Debian's Chromium, headless (WebGL 2 on SwiftShader), as a
// phone held sideways (844x390 points, 3 pixels a point, touch). A new player taps splash -> menu ->
// PLAY -> SELECT -> level 1, flies it with a finger on the on-screen climb stick (down, for the dive)
// and then holds FIRE until the success panel; the tab is killed a moment later and a new one shows
// the 100 cash the mission paid in the menu; offline, a reload starts the page from the service
// worker's cache, the cash still there; held upright,
// the page shows the "turn your phone" screen. A player in a tab whose browser refuses IndexedDB (a
// private window, no quota) is told so in one line and plays on; SHARE puts the link on the
// clipboard and says so, RATE opens the store page in a new tab. A player who leaves the tab during
// a mission finds it paused, and the store written to IndexedDB. Nothing leaves this machine: the
// browser resolves no name but 127.0.0.1, and every request elsewhere is stopped (and noted). Each
// step's screenshot goes to OUT; tools/ci/web.sh checks them by content. A failed flight is flown
// again by a fresh player, up to three times.
//
//   node playtest.mjs SITE OUT
import fs from 'node:fs';
import path from 'node:path';
import {launch} from './browser.mjs';
import {decodePng} from './png.mjs';
import {serveSite} from './site_server.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node playtest.mjs SITE OUT');
  process.exit(2);
}
fs.mkdirSync(out, {recursive: true});
const PHONE = {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, hasTouch: true, isMobile: true};
// Where the player's finger goes, in points of the 844x390 screen, and the colour there that says the
// element is up (as drawn at 3 pixels a point).
const PLAY = {x: 422, y: 113, colour: [214, 110, 26]};
const SELECT = {x: 421, y: 341, colour: [217, 115, 26]};
const LEVEL1 = {x: 42, y: 111, colour: [51, 115, 191]};  // beside the digit
const SHARE = {x: 360, y: 163, colour: [214, 110, 26]};
const RATE = {x: 360, y: 213, colour: [214, 110, 26]};
const CLIMB_STICK = {x: 751, y: 297};
const STEER_STICK = {x: 91, y: 297};
const FIRE = {x: 751, y: 173};
// The screen's edge marker that points at a target left behind: its box, on the right or the left.
const MARKER_RIGHT = {x: 705, y: 108, colour: [54, 67, 89]};
const MARKER_LEFT = {x: 22, y: 146, colour: [54, 67, 89]};
const MARKERS = {x: 0, y: 100, width: 844, height: 50};  // the strip that holds both

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class Player {
  constructor(browser, name) {
    this.browser = browser;
    this.name = name;
    this.log = [];
  }
  async open(url, options = PHONE, before = null) {
    this.context = await this.browser.newContext(options);
    // Only the site's own server answers; a request for anywhere else is noted and stopped here.
    this.elsewhere = [];
    const site = new URL(url).origin;
    await this.context.route((u) => u.origin !== site, (route) => {
      this.elsewhere.push(route.request().url());
      return route.abort();
    });
    if (before) await before(this.context);
    await this.openPage(url);
  }
  // A new tab of the same browser profile at `url`.
  async openPage(url) {
    this.since = this.log.length;
    this.page = await this.context.newPage();
    this.page.on('console', (m) => this.log.push(m.text()));
    this.page.on('pageerror', (e) => this.log.push('page error: ' + e.message));
    this.cdp = await this.context.newCDPSession(this.page);
    await this.page.goto(url);
  }
  // Waits for a log line of the page opened (or reloaded) last.
  async waitLog(text, seconds) {
    const end = Date.now() + seconds * 1000;
    for (let seen = this.since || 0; Date.now() < end; await sleep(100)) {
      for (; seen < this.log.length; ++seen)
        if (this.log[seen].includes(text)) return true;
    }
    throw new Error(`waited ${seconds} s for the log line '${text}'`);
  }
  async shot(name) {
    const file = path.join(out, `${this.name}-${name}.png`);
    const png = await this.page.screenshot({path: file});
    return decodePng(png);
  }
  // The screen at one pixel a point: cheap enough to look at often without slowing the game.
  // With `clip` ({x, y, width, height} in points), only that strip, read with the screen's own points.
  async look(clip = null) {
    const png = decodePng(await this.page.screenshot(clip ? {scale: 'css', clip} : {scale: 'css'}));
    if (!clip) return png;
    return {...png, at: (x, y) => png.at(x - clip.x, y - clip.y)};
  }
  // Waits until the pixel under a point is near the colour: the element is on screen.
  async waitColour(spot, seconds, near = 40) {
    const end = Date.now() + seconds * 1000;
    let found = null;
    while (Date.now() < end) {
      found = (await this.look()).at(Math.round(spot.x), Math.round(spot.y));
      if (found.every((v, i) => Math.abs(v - spot.colour[i]) <= near)) return;
      await sleep(300);
    }
    throw new Error(`waited ${seconds} s for colour ${spot.colour} at ${spot.x},${spot.y}; found ${found}`);
  }
  async tap(spot) {
    await this.page.touchscreen.tap(spot.x, spot.y);
  }
  // The fingers on the screen now: {id: {x, y}}; each call sends the whole set, as a touch screen does.
  async fingers(type, down) {
    const touchPoints = Object.entries(down).map(([id, f]) => ({x: f.x, y: f.y, id: Number(id), radiusX: 4, radiusY: 4}));
    await this.cdp.send('Input.dispatchTouchEvent', {type, touchPoints});
  }
  async touch(type, x, y) {
    await this.fingers(type, type === 'touchEnd' ? {} : {1: {x, y}});
  }
  // Game seconds go by slower than real ones below 10 frames a second (a frame counts at most 0.1 s):
  // real seconds for `seconds` of game time at the page's frame rate now.
  async realSeconds(seconds) {
    const fps = await this.page.evaluate(() => new Promise((done) => {
      let n = 0;
      const t0 = performance.now();
      const count = () => (++n, performance.now() - t0 < 1000 ? requestAnimationFrame(count) : done(n));
      requestAnimationFrame(count);
    }));
    return seconds / Math.min(1, Math.max(fps, 1) / 10);
  }
  seen(png, spot, near) {
    const found = png.at(Math.round(spot.x), Math.round(spot.y));
    return found.every((v, i) => Math.abs(v - spot.colour[i]) <= near);
  }
  async close() {
    if (this.elsewhere && this.elsewhere.length) this.log.push('playtest: stopped requests to ' + this.elsewhere.join(' '));
    fs.writeFileSync(path.join(out, `${this.name}.log`), this.log.join('\n') + '\n');
    await this.context.close();
  }
}

// One new player from the splash to the success panel, then the killed tab and the offline reload.
// Throws on a failure.
async function playLevelOne(browser, url, name) {
  const p = new Player(browser, name);
  try {
    await p.open(url + '?ads=off&debug=1');
    await p.waitLog('window: first frame drawn', 60);
    await p.shot('1-splash');
    await p.waitColour(PLAY, 30);
    await sleep(500);
    await p.shot('2-menu');
    await p.tap(PLAY);
    await p.waitColour(SELECT, 30);
    await p.shot('3-showroom');
    await p.tap(SELECT);
    await p.waitColour(LEVEL1, 30);
    await p.shot('4-level-grid');
    await p.tap(LEVEL1);
    await p.waitLog('mission: started, level 1', 60);
    // Five seconds of game time in (the mission says so), the finger drags the climb stick down for
    // the dive, lets go, then holds FIRE.
    // Real seconds a game second at the page's frame rate, measured while the mission starts (it
    // takes a second) so that the dive and the turns below start on time.
    const slow = await p.realSeconds(1);
    await p.waitLog('mission: win test armed', 60);
    // The dive starts at once (a screenshot first would cost the moment on a slow machine).
    const dive = 0.8 * slow;
    await p.touch('touchStart', CLIMB_STICK.x, CLIMB_STICK.y);
    await sleep(100);
    await p.touch('touchMove', CLIMB_STICK.x, CLIMB_STICK.y + 60);
    await sleep(dive * 1000);
    await p.touch('touchEnd');
    // A second finger holds FIRE; after a pass that misses, the first steers the way the screen's
    // edge marker points until it goes.
    const fire = {2: FIRE};
    await p.fingers('touchStart', fire);
    await p.shot('5-mission');
    try {
      const end = Date.now() + 90000;
      while (!p.log.some((l) => l.includes('mission: success, 100 cash paid'))) {
        if (Date.now() > end) throw new Error("waited 90 s for the log line 'mission: success, 100 cash paid'");
        if (p.log.some((l) => l.includes('mission: failure'))) throw new Error('the dragon was brought down');
        const png = await p.look(MARKERS);
        const side = p.seen(png, MARKER_RIGHT, 12) ? 1 : p.seen(png, MARKER_LEFT, 12) ? -1 : 0;
        if (side) {
          await p.fingers('touchStart', {...fire, 1: STEER_STICK});
          await p.fingers('touchMove', {...fire, 1: {x: STEER_STICK.x + 50 * side, y: STEER_STICK.y}});
          await sleep(300 * slow);
          await p.fingers('touchEnd', fire);
        } else {
          await sleep(200);
        }
      }
    } finally {
      await p.fingers('touchEnd', {});
    }
    await p.waitLog('mission: success panel shown', 10);
    await sleep(1000);
    await p.shot('7-success');
    // The store is written to IndexedDB at most a second after the commit: the tab is then killed
    // (its page crashes, so no pagehide writes it), and a new tab finds the cash in the menu.
    await sleep(1500);
    p.log.push('playtest: the tab killed');
    const crashed = new Promise((done) => p.page.once('crash', done));
    p.cdp.send('Page.crash').catch(() => {});  // answered by no one: the page is gone
    await Promise.race([crashed, sleep(10000)]);
    await p.page.close().catch(() => {});
    await p.openPage(url + '?ads=off&debug=1');
    await p.waitLog('window: first frame drawn', 60);
    await p.waitColour(PLAY, 30);
    await sleep(500);
    await p.shot('8-menu-new-tab');
    const installed = await p.page.evaluate(async () => {
      const r = await navigator.serviceWorker.ready;
      return !!r.active;
    });
    if (!installed) throw new Error('the service worker is not active in the new tab');
    // The browser finds the page installable to the home screen: its manifest, icons and worker.
    const manifest = await p.cdp.send('Page.getAppManifest');
    if (manifest.errors.length) throw new Error('the manifest: ' + JSON.stringify(manifest.errors));
    // (The test's browser context is a private one, which the browser names among the reasons.)
    const {installabilityErrors} = await p.cdp.send('Page.getInstallabilityErrors');
    const reasons = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
    if (reasons.length) throw new Error('not installable: ' + JSON.stringify(reasons));
    // With no network the page starts from the service worker's cache.
    await p.context.setOffline(true);
    p.log.push('playtest: offline reload');
    p.since = p.log.length;
    await p.page.reload();
    await p.waitLog('window: first frame drawn', 60);
    await p.waitColour(PLAY, 30);
    await p.shot('9-offline');
    await p.context.setOffline(false);
  } catch (e) {
    await p.shot('failed').catch(() => {});
    await p.close();
    throw e;
  }
  await p.close();
}

// A private tab: the browser refuses IndexedDB, the game says so in one line and plays on; SHARE puts
// the link on the clipboard with a line on screen that says so; RATE opens the https store page in a
// new tab (stopped before it leaves the machine).
async function privateTab(browser, url) {
  const p = new Player(browser, 'private');
  try {
    await p.open(url + '?ads=off', PHONE, async (context) => {
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: new URL(url).origin});
      await context.addInitScript(() => {
        IDBFactory.prototype.open = () => {
          throw new DOMException('The user denied permission to access the database.', 'SecurityError');
        };
        // The clipboard path: this browser's share sheet (where there is one) would wait for a person.
        delete Navigator.prototype.share;
      });
    });
    await p.waitLog('web: the browser refuses to keep the progress store', 60);
    await p.waitColour(PLAY, 30);
    await p.shot('1-menu-no-store');
    // The notice stays 12 s; SHARE's line comes up in its place after it went.
    const shownFor = await p.page.evaluate(() => performance.now() - window.korvalenFirstFrameAt);
    await sleep(Math.max(0, 12500 - shownFor));
    await p.tap(SHARE);
    await p.waitLog('system: copied the link to the clipboard', 10);
    await sleep(300);
    await p.shot('2-link-copied');
    const copied = await p.page.evaluate(() => navigator.clipboard.readText());
    if (!/https:\/\/\S+/.test(copied)) throw new Error(`the clipboard holds '${copied}', not the game's link`);
    const popup = p.context.waitForEvent('page', {timeout: 10000});
    await sleep(2500);  // the notice goes before RATE is tapped
    await p.tap(RATE);
    const tab = await popup;
    await p.waitLog('system: opened https://', 10);
    for (let i = 0; i < 50 && !p.elsewhere.length; ++i) await sleep(100);
    if (!p.elsewhere.some((u) => u.startsWith('https://')))
      throw new Error(`RATE opened a tab at '${tab.url()}' that asked for ${JSON.stringify(p.elsewhere)}`);
    console.log(`web playtest: private tab plays without a store; SHARE copied '${copied}'; RATE opened ${p.elsewhere[0]}`);
  } catch (e) {
    await p.shot('failed').catch(() => {});
    throw e;
  } finally {
    await p.close();
  }
}

// The player leaves the tab during a mission (another tab, the phone's home screen): the mission is
// paused as a lost focus pauses it in the window, and the store is written to IndexedDB at once.
async function leaveMission(browser, url) {
  const p = new Player(browser, 'away');
  try {
    await p.open(url + '?ads=off');
    await p.waitColour(PLAY, 60);
    await p.tap(PLAY);
    await p.waitColour(SELECT, 30);
    await p.tap(SELECT);
    await p.waitColour(LEVEL1, 30);
    await p.tap(LEVEL1);
    await p.waitLog('mission: started, level 1', 60);
    await sleep(1000);
    const visibility = (hidden) => p.page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', {get: () => h, configurable: true});
      Object.defineProperty(document, 'visibilityState', {get: () => (h ? 'hidden' : 'visible'), configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await visibility(true);
    await p.waitLog('mission: paused', 10);
    await p.waitLog('page: the store is written to IndexedDB (the page hidden)', 10);
    await visibility(false);
    await sleep(1000);
    await p.shot('1-paused');
    console.log('web playtest: leaving the tab pauses the mission and writes the store');
  } catch (e) {
    await p.shot('failed').catch(() => {});
    throw e;
  } finally {
    await p.close();
  }
}

async function portrait(browser, url) {
  const p = new Player(browser, 'portrait');
  await p.open(url + '?ads=off', {...PHONE, viewport: {width: 390, height: 844}});
  await p.waitLog('window: first frame drawn', 60);
  await sleep(500);
  await p.shot('1-turn-your-phone');
  const shown = await p.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
  await p.close();
  if (shown === 'none') throw new Error('held upright, the page does not show the turn-your-phone screen');
}

const {server, url} = await serveSite(site);
const browser = await launch();
let code = 1;
try {
  await portrait(browser, url);
  console.log('web playtest: portrait shows the turn-your-phone screen');
  await privateTab(browser, url);
  await leaveMission(browser, url);
  const attempts = Number(process.env.KORVALEN_WEB_ATTEMPTS || 3);
  for (let attempt = 1; attempt <= attempts; ++attempt) {
    try {
      await playLevelOne(browser, url, `player${attempt}`);
      console.log(`web playtest: level 1 won with touch, the cash kept over a killed tab, offline start (attempt ${attempt})`);
      code = 0;
      break;
    } catch (e) {
      console.log(`web playtest: attempt ${attempt} failed: ${e.message}`);
    }
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(code);
