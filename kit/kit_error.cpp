/*
 * Keeps one error code per thread; a new code replaces the old one, and reading does not clear it.
 */
#include "kit/kit_error.h"

namespace {
thread_local KitError lastError = KitErrorNone;
}

void KitSetError(KitError code) { lastError = code; }
KitError KitLastError() { return lastError; }
