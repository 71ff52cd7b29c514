// Keeps the GL driver's libraries mapped until the process ends.
//
// The host unloads them when it closes, and the few KB Mesa keeps for good would then be
// reported by LeakSanitizer as leaks of an unknown module, which no suppression can name.
// Kept resident, they stay named, and lsan.supp excuses exactly those libraries. Call it
// after a host opened (the driver is loaded then).
#pragma once

#include <dlfcn.h>
#include <link.h>

inline int keepLibraryResident(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && info->dlpi_name[0] != '\0') {
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

inline void keepGlLibrariesResident() {
    dl_iterate_phdr(keepLibraryResident, nullptr);
}
