// Runs in the page before the game starts (emscripten's pre-js): the store's folder on IndexedDB,
// its sync, the command line from the page's address, the first tap's requests.
/* global Module, FS, IDBFS, addRunDependency, removeRunDependency */
// The page's address gives the command line (read before the game starts, so not in preRun):
// ?autoplay=N flies level N, ?ads=off switches the simulated advert networks off, ?seed=N.
(function() {
  const query = new URLSearchParams(location.search);
  const args = [];
  const level = query.get('autoplay');
  if (level && /^[0-9]{1,4}$/.test(level)) args.push('--autoplay', level);
  const seed = query.get('seed');
  if (seed && /^[0-9]{1,10}$/.test(seed)) args.push('--seed', seed);
  Module.korvalenAdsOff = query.get('ads') === 'off';
  if (Module.korvalenAdsOff) args.push('--ads', '/ads-off.json');
  Module.arguments = args;
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  if (Module.korvalenAdsOff)
    FS.writeFile('/ads-off.json', JSON.stringify({nimbo: {reachable: false}, quill: {reachable: false}}));

  // The progress store's folder lives in IndexedDB: filled before the game starts, written back at
  // most once a second after a file in it changed, and at once when the page is hidden or left.
  FS.mkdir('/data');
  let refused = false;
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (e) {
    refused = true;
  }
  let dirty = false;
  let syncing = false;
  let again = false;
  // `why` names an asked-for sync (the page hidden, the game quitting) in the log line that ends it.
  let told = [];
  const sync = function(why) {
    if (why) told.push(why);
    if (refused) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    dirty = false;
    const telling = told;
    told = [];
    FS.syncfs(false, function(err) {
      syncing = false;
      if (err) {
        refused = true;
        Module.korvalenStoreRefused = true;
        console.warn('korvalen: the browser refused to keep the progress store: ' + err);
      } else if (telling.length) {
        console.log('page: the store is written to IndexedDB (' + telling.join(', ') + ')');
      }
      if (again) {
        again = false;
        sync();
      }
    });
  };
  Module.korvalenSyncStore = sync;
  // Every write into the folder (the store's commits, which write only when a key changed) marks it.
  const write = FS.write;
  FS.write = function(stream) {
    if (stream.path && stream.path.startsWith('/data/')) dirty = true;
    return write.apply(this, arguments);
  };
  const unlink = FS.unlink;
  FS.unlink = function(path) {
    if (String(path).startsWith('/data/')) dirty = true;
    return unlink.apply(this, arguments);
  };
  setInterval(function() {
    if (dirty) sync();
  }, 1000);
  addEventListener('pagehide', function() {
    if (Module._korvalen_page_leaving) Module._korvalen_page_leaving();
    sync('page left');
  });
  if (!refused) {
    addRunDependency('korvalen-store');
    FS.syncfs(true, function(err) {
      if (err) {
        refused = true;
        Module.korvalenStoreRefused = true;
        console.warn('korvalen: the browser refused to keep the progress store: ' + err);
      }
      removeRunDependency('korvalen-store');
    });
  } else {
    Module.korvalenStoreRefused = true;
  }
});
