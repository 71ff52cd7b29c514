// OpenAlBackend's functions written in JavaScript, linked into the browser build with
// --js-library (OpenAlBackend.cpp declares them extern "C").
mergeInto(LibraryManager.library, {
    // emscripten's OpenAL keeps a Web Audio context per OpenAL context; a browser starts each
    // suspended until the page has been touched, and this runs inside that touch.
    tavronaResumeWebAudio__deps: ['$AL'],
    tavronaResumeWebAudio: function() {
        if (!AL.contexts) {
            return;
        }
        for (var id in AL.contexts) {
            var context = AL.contexts[id];
            if (context && context.audioCtx && context.audioCtx.state === 'suspended') {
                context.audioCtx.resume();
            }
        }
    },
});
