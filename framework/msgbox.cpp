#include "framework/msgbox.h"

#include <atomic>

static MessageBoxHook g_hook = nullptr;
static std::atomic<int> g_shown(0);

int AfxMessageBoxCount() { return g_shown.load(); }

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  MessageBoxHook previous = g_hook;
  g_hook = hook;
  return previous;
}

int AfxMessageBox(const char* text, UINT type) {
  ++g_shown;
  if (g_hook) return g_hook(text, type);
  return PlatformMessageBox(text ? text : "", type);
}
