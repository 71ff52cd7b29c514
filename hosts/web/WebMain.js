// The browser program's functions written in JavaScript (see WebMain.cpp).
mergeInto(LibraryManager.library, {
    // Mounts the store's folder on IndexedDB and reads it back; the game starts when the
    // browser answers, with or without progress.
    tavronaReadStore__deps: ['$FS', '$IDBFS'],
    tavronaReadStore: function() {
        FS.mkdir('/store');
        FS.mount(IDBFS, {}, '/store');
        FS.syncfs(true, function(error) {
            if (error) {
                console.warn('tavrona: no progress read from IndexedDB: ' + error);
            }
            Module['ccall']('tavronaStart', null, [], []);
        });
    },

    // Copies the store's folder to IndexedDB. One copy runs at a time: a write made while one
    // runs is copied by one more after it.
    $tavronaStoreCopy: {running: false, again: false},
    tavronaKeepStore__deps: ['$FS', '$tavronaStoreCopy'],
    tavronaKeepStore: function() {
        if (tavronaStoreCopy.running) {
            tavronaStoreCopy.again = true;
            return;
        }
        tavronaStoreCopy.running = true;
        FS.syncfs(false, function(error) {
            tavronaStoreCopy.running = false;
            if (error) {
                console.warn('tavrona: the progress did not reach IndexedDB: ' + error);
            }
            if (tavronaStoreCopy.again) {
                tavronaStoreCopy.again = false;
                _tavronaKeepStore();
            }
        });
    },

    // Whether a copy to IndexedDB is running or waiting.
    tavronaStoreCopying__deps: ['$tavronaStoreCopy'],
    tavronaStoreCopying: function() {
        return tavronaStoreCopy.running || tavronaStoreCopy.again;
    },

    // Tells the page the game cannot run, so it can say so where the player looks.
    tavronaReportFailure: function(message) {
        if (Module['tavronaFailed']) {
            Module['tavronaFailed'](UTF8ToString(message));
        }
    },
});
