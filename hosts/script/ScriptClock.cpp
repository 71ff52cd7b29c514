/*
 * Gives the script's time once set, until then the system's.
 */
#include "script/ScriptClock.h"

int64_t ScriptClock::now() const {
    return mNow ? *mNow : Clock::now();
}
