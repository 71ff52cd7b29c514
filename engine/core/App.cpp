/*
 * Registers an app as the current one when built and unregisters it when destroyed.
 */
#include "engine/core/App.h"

App* App::_instance = nullptr;

App::App() {
    _instance = this;
}

App::~App() {
    // An older app destroyed late must not clear a newer one.
    if (_instance == this) {
        _instance = nullptr;
    }
}
