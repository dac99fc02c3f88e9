#include "app/stop_timing_win32.h"

#include "framework/testlog_win32.h"

static DWORD stopInputTick = 0;
static bool stopInputNoted = false;

void NoteStopInput() {
  // The message's own time, from when the input arrived; a time ahead of the clock is not one.
  const DWORD now = GetTickCount(), sent = (DWORD)GetMessageTime();
  stopInputTick = now - sent < 60000 ? sent : now;
  stopInputNoted = true;
}

static void LogSince(const char* prefix) {
  if (!stopInputNoted || !TestLogEnabled()) return;
  char text[16];
  wsprintfA(text, "%lu ms", (unsigned long)(GetTickCount() - stopInputTick));
  TestLogAppend(prefix, text);
}

void LogStopClose() { LogSince("close: "); }
void LogStopExit() { LogSince("exit: "); }
