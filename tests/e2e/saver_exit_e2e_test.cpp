// The saver mode under Wine and Xvfb, driven with real input: the exit rules, the password asked
// on close, the black start, disabled items, stopping while fills repaint, and the calibration.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/probe_win32.h"
#include "tests/e2e/saver_e2e_support.h"
#include "tests/e2e/scr_runner_win32.h"

using namespace saver_e2e;

namespace {

const char kDesktop[] = "Control Panel\\Desktop";
const char kShared[] = "Software\\Corvantis\\Screen Saver";

// The values index the table in Name and pick the case in Do, so a new action has to be added in
// all three places, with its text at the same position.
enum Action { MoveSame, Move1px, Press, Double, KeyA, Escape, Enter, AltF4, AltA, SysClose };

const char* Name(Action a) {
  static const char* names[] = {"move to the same place", "move by one pixel", "click", "double click", "A",
                                "Escape", "Enter", "Alt+F4", "Alt+A", "WM_SYSCOMMAND SC_CLOSE"};
  return names[a];
}

// Where the driver last put the pointer. It starts at 200, 150, the place the exit test moves to
// before each start, so a MoveSame sent first repeats the true position.
struct Pointer {
  int x = 200, y = 150;
};

void Do(Action a, Pointer& p, HWND saver) {
  switch (a) {
    case MoveSame: MoveTo(p.x, p.y); break;
    // The new x is kept: the first step goes to 201, the next to 202, and a MoveSame after them
    // repeats the last place instead of jumping back.
    case Move1px: MoveTo(++p.x, p.y); break;
    case Press: Click(); Sleep(700); break;  // past the double-click time: the next press starts anew
    case Double: DoubleClick(); break;
    case KeyA: Key('A'); break;
    case Escape: Key(VK_ESCAPE); break;
    case Enter: Key(VK_RETURN); break;
    case AltF4: Keys({VK_MENU}, VK_F4); break;
    case AltA: Keys({VK_MENU}, 'A'); break;
    case SysClose: PostMessageA(saver, WM_SYSCOMMAND, SC_CLOSE, 0); break;
  }
}

// Exit settings as stored: -1 leaves an entry missing.
struct Settings {
  // The exit cases fill these by position, in the order of the names in Store: {0, 0, 0, 0, 0, 1}
  // is custom with Escape as the one entry set to 1.
  long standard, mouseMove, buttonDown, doubleClick, keyDown, escape;
};

void Store(ShowProfile& profile, const Settings& s) {
  const char* names[] = {"Standard", "MouseMove", "ButtonDown", "DoubleClick", "KeyDown", "Escape"};
  const long values[] = {s.standard, s.mouseMove, s.buttonDown, s.doubleClick, s.keyDown, s.escape};
  for (int i = 0; i < 6; ++i)
    if (values[i] >= 0) profile.SetInt("Settings", names[i], (DWORD)values[i]);
}

struct ExitCase {
  const char* what;
  Settings settings;
  std::vector<Action> ignored;  // each leaves the saver running
  Action closes;
};

struct ExitRun {
  const ExitCase* c;
  std::vector<std::string> failures;
  bool closed = false;
};

// RunScr calls this from its own polling loop, on the test's thread. Findings are gathered in the
// run and become test failures afterwards, where the name of the case is added.
void DriveExitCase(HWND saver, void* context) {
  ExitRun& run = *static_cast<ExitRun*>(context);
  Pointer p;
  if (!WaitVisible(saver, 10000)) {
    run.failures.push_back("the saver window never became visible");
    return;
  }
  // the first mouse-move message (Windows sends one when the window appears) does not close
  if (!IsWindow(saver)) run.failures.push_back("closed by its own first mouse-move message");
  for (Action a : run.c->ignored) {
    Do(a, p, saver);
    // Gives the saver time to act on the input. Checked at once, a window about to close would
    // still exist and the next action would get the blame.
    Sleep(400);
    if (!IsWindow(saver)) {
      run.failures.push_back(std::string("closed by ") + Name(a));
      return;
    }
  }
  Do(run.c->closes, p, saver);
  run.closed = WaitForNoWindowOfClass("SS4.3", 8000);
}

// Each row starts the same show file anew with its own stored settings. In the last row MouseMove,
// ButtonDown, DoubleClick and KeyDown are all 2: a saver that tested for non-zero would close on
// Move1px, one that tests for exactly 1 stays up until Escape.
TEST(SaverExit, EachSettingClosesOnItsInputOnly) {
  // standard = 1 closes on everything listed; custom = 0 only on entries that are exactly 1
  const ExitCase cases[] = {
      {"fresh profile (standard)", {-1, -1, -1, -1, -1, -1}, {MoveSame, AltF4, SysClose}, Move1px},
      {"standard, Alt with another key", {1, 0, 0, 0, 0, 0}, {AltF4}, AltA},
      {"standard, Enter", {1, 0, 0, 0, 0, 0}, {}, Enter},
      {"custom Escape only", {0, 0, 0, 0, 0, 1}, {KeyA, Press, Move1px, AltA, Double, AltF4}, Escape},
      {"custom DoubleClick only", {0, 0, 0, 1, 0, 0}, {Press, Move1px, KeyA, Escape}, Double},
      {"custom ButtonDown only", {0, 0, 1, 0, 0, 0}, {Move1px, KeyA}, Press},
      {"custom KeyDown closes on Escape too", {0, 0, 0, 0, 1, 0}, {Press, Move1px, AltF4}, Escape},
      {"custom KeyDown, Alt with another key", {0, 0, 0, 0, 1, 0}, {Press}, AltA},
      {"custom MouseMove only", {0, 1, 0, 0, 0, 0}, {MoveSame, KeyA, Press}, Move1px},
      {"custom, entries of 2 count as off", {0, 2, 2, 2, 2, 1}, {Move1px, Press, Double, KeyA, SysClose}, Escape},
  };
  std::string scr = WriteScr(Payload({}));
  ASSERT_FALSE(scr.empty());
  for (const ExitCase& c : cases) {
    ShowProfile profile(scr);
    Store(profile, c.settings);
    // Has to come before the start and match Pointer's first position, or MoveSame would be a real
    // move.
    MoveTo(200, 150);
    ExitRun run{&c};
    RunOptions options;
    options.onWindow = DriveExitCase;
    options.context = &run;
    // The driver's own waits count towards this. The longest row may take 10000 ms for the window,
    // 6 times 400 after the ignored actions, 700 for the click and 8000 for the close: 21100 in
    // all, within the limit.
    options.timeoutMs = 30000;
    RunResult r = RunScr(scr, "/s", options);
    for (const auto& f : run.failures) ADD_FAILURE() << c.what << ": " << f;
    EXPECT_TRUE(run.closed) << c.what << ": " << Name(c.closes) << " should close";
    EXPECT_FALSE(r.timedOut) << c.what;
    EXPECT_EQ(r.exitCode, 0u) << c.what;
  }
}

// ---- the password on close -----------------------------------------------------------------------

struct PasswordRun {
  std::string password;
  std::vector<std::string> failures;
  bool closed = false;
  bool dialogSeen = false;
};

void ExpectNoDialogAndClose(HWND saver, void* context) {
  PasswordRun& run = *static_cast<PasswordRun*>(context);
  if (!WaitVisible(saver, 10000)) return;
  MoveTo(300, 300);
  run.dialogSeen = WaitForDialog("Password", 1500) != nullptr;
  run.closed = WaitForNoWindowOfClass("SS4.3", 8000);
}

// Adds one to the int behind count for each visible dialog titled "Password"; #32770 is the window
// class of system dialogs. It returns TRUE even after a match, because stopping there would hide a
// second dialog.
BOOL CALLBACK CountPasswordDialog(HWND w, LPARAM count) {
  char title[32] = "", cls[32] = "";
  GetWindowTextA(w, title, sizeof title);
  GetClassNameA(w, cls, sizeof cls);
  if (IsWindowVisible(w) && lstrcmpA(cls, "#32770") == 0 && lstrcmpA(title, "Password") == 0) ++*(int*)count;
  return TRUE;
}

int CountPasswordDialogs() {
  int n = 0;
  EnumWindows(CountPasswordDialog, (LPARAM)&n);
  return n;
}

void CancelThenWrongThenRight(HWND saver, void* context) {
  PasswordRun& run = *static_cast<PasswordRun*>(context);
  if (!WaitVisible(saver, 10000)) return;
  MoveTo(300, 300);
  for (int i = 0; i < 3; ++i) PostMessageA(saver, WM_CLOSE, 0, 0);  // close requests queued behind it
  HWND dialog = WaitForDialog("Password", 5000);
  if (!dialog) {
    run.failures.push_back("no password dialog on the first move");
    return;
  }
  // Lets the saver work through the queued WM_CLOSE messages while the first dialog is up; a count
  // taken earlier could miss a stacked one.
  Sleep(500);
  if (CountPasswordDialogs() != 1)
    run.failures.push_back("queued close requests stacked " + std::to_string(CountPasswordDialogs()) + " dialogs");
  run.dialogSeen = true;
  Screenshot("saver-password-dialog");
  Key(VK_ESCAPE);  // Cancel
  if (!WaitGone(dialog, 3000)) run.failures.push_back("Cancel did not end the dialog");
  Sleep(500);
  if (!IsWindow(saver)) {
    run.failures.push_back("Cancel closed the saver");
    return;
  }
  MoveTo(310, 300);  // the next move asks again
  dialog = WaitForDialog("Password", 5000);
  if (!dialog) {
    run.failures.push_back("no password dialog on the move after Cancel");
    return;
  }
  // differs from the password only in a character's top bits ('a' 0x61 against '!' 0x21)
  std::string nearly = run.password;
  // "pass" becomes "p!ss". The two characters differ in the single bit 0x40, so a check that drops
  // the top bits would accept it. A password without an 'a' would come through unchanged and make
  // this the right one.
  for (char& ch : nearly)
    if (ch == 'a') ch = '!';
  Type(nearly.c_str());
  Key(VK_RETURN);
  Sleep(800);
  if (!IsWindow(saver) || !IsWindow(dialog)) run.failures.push_back("a near password was accepted");
  Type(run.password.c_str());
  Key(VK_RETURN);
  run.closed = WaitForNoWindowOfClass("SS4.3", 8000);
}

// Sets the password through the password mode, as the user would.
void SetPasswordByPasswordMode(const std::string& scr, const char* password) {
  // The lambda captures nothing and gets the password through the context pointer. A local is
  // enough for that, since RunScr returns after the last use of it.
  struct Ctx { const char* password; } ctx{password};
  RunOptions options;
  options.watchClass = "#32770";
  options.context = &ctx;
  options.onWindow = [](HWND, void* c) {
    const char* pw = static_cast<Ctx*>(c)->password;
    // Expects a profile without a password. With one stored, the mode asks for the old one first
    // and this wait would find nothing.
    HWND dialog = WaitForDialog("New password", 5000);
    if (!dialog) return;
    Type(pw);
    Key(VK_TAB);
    Type(pw);
    Key(VK_RETURN);
  };
  RunResult r = RunScr(scr, "/a 0", options);
  EXPECT_FALSE(r.timedOut);
}

TEST(SaverPassword, AskedOnCloseOnlyWithWindowsOptionOn) {
  std::string scr = WriteScr(Payload({}));
  ASSERT_FALSE(scr.empty());
  ShowProfile profile(scr);
  ScopedUserValue option(kDesktop, "ScreenSaveUsePassword");
  SetPasswordByPasswordMode(scr, "pass");
  // Searching backwards from position 0 can match at the very start alone, so a result of 0 means
  // "begins with". Without a stored password the runs below that expect no dialog would pass for
  // the wrong reason, hence the assert.
  ASSERT_EQ(profile.GetText("Password", "Encrypt").rfind("PBKDF2-SHA256$", 0), 0u)
      << profile.GetText("Password", "Encrypt");

  option.SetText("1");
  {
    PasswordRun run{"pass"};
    RunOptions options;
    options.onWindow = CancelThenWrongThenRight;
    options.context = &run;
    options.timeoutMs = 40000;
    RunResult r = RunScr(scr, "/s", options);
    for (const auto& f : run.failures) ADD_FAILURE() << f;
    EXPECT_TRUE(run.closed) << "the right password closes";
    EXPECT_FALSE(r.timedOut);
    // The near password accounts for the one message. A second would mean that the right password
    // was refused as well.
    EXPECT_EQ(r.CountPrefix("msgbox: The password is not correct."), 1);
  }
  // off as Windows stores it (the text "0"), as a number 0, and missing: no dialog
  for (int form = 0; form < 3; ++form) {
    if (form == 0) option.SetText("0");
    if (form == 1) option.SetDword(0);
    if (form == 2) option.Remove();
    MoveTo(200, 150);
    PasswordRun run{"pass"};
    RunOptions options;
    options.onWindow = ExpectNoDialogAndClose;
    options.context = &run;
    RunResult r = RunScr(scr, "/s", options);
    EXPECT_FALSE(run.dialogSeen) << "form " << form;
    // Needed beside the check above: a saver that did not show in time also leaves dialogSeen
    // false, but then closed stays false too.
    EXPECT_TRUE(run.closed) << "form " << form;
    EXPECT_FALSE(r.timedOut) << "form " << form;
  }
}

// ---- the show thread -----------------------------------------------------------------------------

struct ShowRun {
  COLORREF expected;
  const char* shot;
  // Number of sampled points with another colour, or -1 if the screen could not be captured, so
  // that a failed capture does not pass as 0.
  int wrong = 0;
  bool closed = false;
  DWORD settleMs = 500;
};

void CheckColourThenClose(HWND saver, void* context) {
  ShowRun& run = *static_cast<ShowRun*>(context);
  if (!WaitVisible(saver, 10000)) return;
  Sleep(run.settleMs);
  Capture c;
  if (CaptureScreen(c)) {
    // Samples a grid instead of every pixel. On a screen of 800 by 600 that is 20 columns (0 to
    // 779) by 17 rows (0 to 592), 340 points.
    for (int y = 0; y < c.height; y += 37)
      for (int x = 0; x < c.width; x += 41)
        if (c.PixelAt(x, y) != run.expected) ++run.wrong;
  } else {
    run.wrong = -1;
  }
  if (run.shot) Screenshot(run.shot);
  Key(VK_SPACE);
  run.closed = WaitForNoWindowOfClass("SS4.3", 8000);
}

// The red fill is marked as disabled and comes after the blue one, so a show that ran it would
// turn the sampled points red.
TEST(SaverShow, AnEmptyShowIsBlackUntilInputAndADisabledItemIsSkipped) {
  struct Case {
    std::vector<BYTE> payload;
    COLORREF expected;
    const char* shot;
  };
  Case cases[] = {
      {Payload({}), RGB(0, 0, 0), "saver-empty-show-black"},
      {Payload({Fill(RGB(0, 0, 255)), Fill(RGB(255, 0, 0), true)}), RGB(0, 0, 255), "saver-fill-blue"},
  };
  for (Case& c : cases) {
    std::string scr = WriteScr(c.payload);
    ASSERT_FALSE(scr.empty());
    ShowProfile profile(scr);
    MoveTo(200, 150);
    ShowRun run{c.expected, c.shot};
    run.settleMs = 1500;  // an empty show stays: it is still black later
    RunOptions options;
    options.onWindow = CheckColourThenClose;
    options.context = &run;
    RunResult r = RunScr(scr, "/s", options);
    EXPECT_EQ(run.wrong, 0) << c.shot;
    EXPECT_TRUE(run.closed) << c.shot;
    EXPECT_FALSE(r.timedOut) << c.shot;
  }
}

TEST(SaverShow, StopsPromptlyWhileFillsRepaintAsFastAsTheyCan) {
  // the show thread spends its time inside the repaint it sends to the main thread
  std::string scr = WriteScr(Payload({LoopStart(), Fill(RGB(255, 0, 0)), Fill(RGB(0, 255, 0)), LoopEndForever()}));
  ASSERT_FALSE(scr.empty());
  ShowProfile profile(scr);
  for (int round = 0; round < 3; ++round) {
    MoveTo(200, 150);
    bool closed = false;
    RunOptions options;
    options.context = &closed;
    options.onWindow = [](HWND saver, void* c) {
      if (!WaitVisible(saver, 10000)) return;
      Sleep(700);
      Screenshot("saver-fast-fills");
      Key(VK_SPACE);
      *static_cast<bool*>(c) = WaitForNoWindowOfClass("SS4.3", 8000);
    };
    // If the main thread waited for the show thread to end while that thread waited for its sent
    // repaint to be handled, neither could go on. The run would then last until RunScr kills it,
    // which timedOut reports.
    RunResult r = RunScr(scr, "/s", options);
    EXPECT_TRUE(closed) << "round " << round;
    EXPECT_FALSE(r.timedOut) << "round " << round << ": Stop deadlocked with the repainting show thread";
    EXPECT_EQ(r.exitCode, 0u) << "round " << round;
  }
}

void CloseAtOnce(HWND saver, void*) {
  if (!WaitVisible(saver, 10000)) return;
  Key(VK_SPACE);
  WaitForNoWindowOfClass("SS4.3", 8000);
}

TEST(SaverCalibration, MeasuredOncePerMachineAndAgainWhenTheHardwareChanges) {
  std::string scr = WriteScr(Payload({}));
  ASSERT_FALSE(scr.empty());
  ShowProfile profile(scr);
  ScopedUserValue sysInfo(kShared, "SysInfo"), times(kShared, "Times");
  RunOptions options;
  options.onWindow = CloseAtOnce;
  ASSERT_FALSE(RunScr(scr, "/s", options).timedOut);
  std::string current = ReadUserText(kShared, "SysInfo");
  ASSERT_GT(ReadUserDword(kShared, "Times"), 0) << "a first start measures and stores the count";

  // a known machine: the stored count is used as it is. (Wine gives a large-address-aware process
  // one of two highest application addresses, so a start may describe the machine anew and
  // rightly measure again; only a start that found its own description must not.)
  times.SetDword(12345);
  ASSERT_FALSE(RunScr(scr, "/s", options).timedOut);
  if (ReadUserText(kShared, "SysInfo") == current)
    EXPECT_EQ(ReadUserDword(kShared, "Times"), 12345);
  else
    EXPECT_NE(ReadUserDword(kShared, "Times"), 12345);

  // another description (or a missing count) measures again and stores the current description
  const char fake[] = "4096,65536,2147418111,1,1,586,65536,6,1";
  sysInfo.SetText(fake);
  times.SetDword(12345);
  ASSERT_FALSE(RunScr(scr, "/s", options).timedOut);
  EXPECT_NE(ReadUserDword(kShared, "Times"), 12345);
  EXPECT_GT(ReadUserDword(kShared, "Times"), 0);
  EXPECT_NE(ReadUserText(kShared, "SysInfo"), fake);
  // Together with the line above: the new text starts with the same two fields as the fake one and
  // differs somewhere after them, so the saver wrote a description of its own in the same layout.
  EXPECT_EQ(ReadUserText(kShared, "SysInfo").rfind("4096,65536,", 0), 0u);
  // The description from the last start stays, so this covers a missing count on its own.
  times.Remove();
  ASSERT_FALSE(RunScr(scr, "/s", options).timedOut);
  EXPECT_GT(ReadUserDword(kShared, "Times"), 0);
}

}  // namespace
