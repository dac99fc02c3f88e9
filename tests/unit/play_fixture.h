// A recording show context and a fixed machine environment for tests of items that play.
#pragma once
#include <string>
#include <vector>

#include "show/play_env.h"
#include "show/scene.h"

struct FixedEnvironment : PlayEnvironment {
  int cx = 1024, cy = 768, sx = 1024, sy = 768;
  DWORD tick = 123456;
  int ms = 789;
  int times = 0;
  int ScreenMetricX() override { return cx; }
  int ScreenMetricY() override { return cy; }
  int HorzRes() override { return sx; }
  int VertRes() override { return sy; }
  DWORD TickCount() override { return tick; }
  int SystemTimeMilliseconds() override { return ms; }
  int ProfileTimes() override { return times; }
};

// Installs a FixedEnvironment for the life of the object.
struct ScopedEnvironment {
  FixedEnvironment env;
  PlayEnvironment* previous;
  ScopedEnvironment() : previous(SetPlayEnvironment(&env)) {}
  ~ScopedEnvironment() { SetPlayEnvironment(previous); }
};

// Records what items ask of the show; stops after a number of stop tests if told to.
struct RecordingScene : SceneContext {
  std::vector<std::string> events;
  std::vector<DWORD> sleeps;
  long stopAfterTests = -1;  // -1: never
  long tests = 0;
  COLORREF fill = 0;
  BOOL StopRequested() override {
    ++tests;
    return stopAfterTests >= 0 && tests > stopAfterTests;
  }
  void SleepMs(DWORD ms) override { sleeps.push_back(ms); }
  void CalibratedWait(DWORD count, const double& scale) override {
    events.push_back("wait " + std::to_string(count) + "/" + std::to_string((int)scale));
  }
  void SetFill(COLORREF colour) override {
    fill = colour;
    events.push_back("fill " + std::to_string(colour));
  }
  COLORREF GetFillColour() override { return fill; }
  void SetLink(const CString& url, int key) override {
    events.push_back(std::string("link ") + url.c_str() + " " + std::to_string(key));
  }
  void ClearLink() override { events.push_back("clear link"); }
};
