/*
 * Sends each message to the hook if one is set, otherwise to the platform's box; only the latter
 * gets null text replaced by "".
 */
#include "framework/msgbox.h"

static MessageBoxHook g_hook = nullptr;

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  MessageBoxHook previous = g_hook;
  g_hook = hook;
  return previous;
}

int AfxMessageBox(const char* text, UINT type) {
  if (g_hook) return g_hook(text, type);
  return PlatformMessageBox(text ? text : "", type);
}
