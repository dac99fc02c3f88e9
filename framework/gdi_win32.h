// CBrush: a solid brush that is deleted when it goes out of scope.
#pragma once
#include <windows.h>

class CBrush {
 public:
  explicit CBrush(COLORREF colour) : m_hObject(::CreateSolidBrush(colour)) {}
  ~CBrush() {
    if (m_hObject) ::DeleteObject(m_hObject);
  }
  CBrush(const CBrush&) = delete;
  CBrush& operator=(const CBrush&) = delete;
  HBRUSH m_hObject;
};
