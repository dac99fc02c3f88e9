// Helpers for tests of the show format: a byte builder for hand-made payloads, a message recorder,
// and loading a payload into a fresh registry.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string.h>

#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/file.h"
#include "framework/msgbox.h"
#include "show/loader.h"
#include "show/registry.h"
#include "show/scramble.h"
#include "show/signature.h"

struct Stream {
  std::vector<BYTE> b;
  Stream& u8(BYTE v) { b.push_back(v); return *this; }
  Stream& u16(WORD v) { u8((BYTE)v); return u8((BYTE)(v >> 8)); }
  Stream& u32(DWORD v) { for (int i = 0; i < 4; ++i) u8((BYTE)(v >> (8 * i))); return *this; }
  Stream& i32(int32_t v) { return u32((DWORD)v); }
  Stream& f32(float v) { DWORD d; memcpy(&d, &v, 4); return u32(d); }
  Stream& raw(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return *this; }
  Stream& str(const std::string& s) { u8((BYTE)s.size()); return raw(s); }  // short form
  // A scrambled text field, short form.
  Stream& text(const std::string& s) {
    std::vector<BYTE> t(s.begin(), s.end());
    if (!t.empty()) ScrambleBlock(t.data(), (DWORD)t.size(), scrambleWrite);
    u8((BYTE)t.size());
    b.insert(b.end(), t.begin(), t.end());
    return *this;
  }
  // The header: reserved DWORD, signature, version.
  Stream& header(float version, const std::string& signature = SHOW_SIGNATURE_TEXT) {
    return u32(0).str(signature).f32(version);
  }
  // The common record of every item.
  Stream& common(const std::string& name = "", int32_t tag = 0, int32_t disabled = 0) {
    return text(name).i32(tag).i32(disabled);
  }
};

// Records every message box instead of showing it.
struct MessageLog {
  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }
  static int Hook(const char* text, UINT) {
    Messages().push_back(text);
    return IDOK;
  }
  MessageLog() {
    Messages().clear();
    previous = SetMessageBoxHook(&Hook);
  }
  ~MessageLog() { SetMessageBoxHook(previous); }
  MessageBoxHook previous;
};

// Loads a payload (starting with its reserved DWORD) into the registry's list.
inline BOOL LoadBytes(ItemRegistry& registry, const std::vector<BYTE>& bytes) {
  CMemReadFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load, 4096);
  try {
    ar.ReadDword();
  } catch (const CException&) {
    return FALSE;
  }
  return LoadShow(ar, registry.GetItemList());
}
