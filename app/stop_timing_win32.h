// The test log's figures of a stop: the tick of the input message that ended the saver, and the
// lines "close: N ms" (to the saver window's destruction) and "exit: N ms" (to the end of the
// shut-down steps) measured from it. Nothing is written when no input was noted or the log is off.
#pragma once
#include <windows.h>

// The input being handled asks the saver to close; a later one replaces it (a cancelled password).
void NoteStopInput();
void LogStopClose();
void LogStopExit();
