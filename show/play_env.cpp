/*
 * Env() looks for an installed override on each call, so a swap takes effect at the next call.
 */
#include "show/play_env.h"

static PlayEnvironment* g_environment = nullptr;

PlayEnvironment& Env() { return g_environment ? *g_environment : PlatformPlayEnvironment(); }

PlayEnvironment* SetPlayEnvironment(PlayEnvironment* environment) {
  PlayEnvironment* previous = g_environment;
  g_environment = environment;
  return previous;
}
