// The browser host's functions written in JavaScript, linked into the browser build with
// --js-library (WebHost.cpp declares them extern "C").
mergeInto(LibraryManager.library, {
    // The canvas's top-left corner in the page's client coordinates.
    tavronaCanvasLeft: function() {
        return Module['canvas'].getBoundingClientRect().left;
    },
    tavronaCanvasTop: function() {
        return Module['canvas'].getBoundingClientRect().top;
    },
});
