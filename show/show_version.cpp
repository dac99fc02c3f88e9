/*
 * Holds one process-wide float, which reads 0 until a version is set.
 */
#include "show/show_version.h"

static float g_showVersion = 0.0f;

float ShowVersion() { return g_showVersion; }
void SetShowVersion(float version) { g_showVersion = version; }
