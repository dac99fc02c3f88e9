// CDC and CClientDC: a device-context handle with the calls the show uses. CClientDC owns a client
// DC of a window for its lifetime.
#pragma once
#include <windows.h>

class CDC {
 public:
  CDC() = default;
  explicit CDC(HDC dc) : m_hDC(dc) {}
  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  HDC m_hDC = nullptr;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(HWND window) : window_(window) { m_hDC = GetDC(window); }
  ~CClientDC() override {
    if (m_hDC) ReleaseDC(window_, m_hDC);
  }

 private:
  HWND window_;
};
