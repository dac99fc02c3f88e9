// The settings and password modes under Wine and Xvfb: the dialogs as the user sees them, driven
// with real input, and what they leave in the registry.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/probe_win32.h"
#include "tests/e2e/saver_e2e_support.h"
#include "tests/e2e/scr_runner_win32.h"

using namespace saver_e2e;

namespace {

// The ids of the five exit check boxes, in the same order as their registry entries below: 1008
// belongs to "DoubleClick", 1010 to "Escape".
const int kExitBoxes[] = {1006, 1007, 1008, 1009, 1010};
const char* const kExitEntries[] = {"MouseMove", "ButtonDown", "DoubleClick", "KeyDown", "Escape"};

LRESULT State(HWND dialog, int id) { return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0); }

// Uses a real mouse click rather than a message, so a disabled or covered control behaves as it
// would for a user. The pause lets the dialog, which runs in another process, handle the click
// before its state is read.
void ClickControl(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MoveTo(r.left + 6, (r.top + r.bottom) / 2);  // on the box itself
  Click();
  Sleep(150);
}

// What a test and its driver share. The driver is a plain function pointer, so its lambda cannot
// capture anything; whatever it needs or finds has to travel through this struct.
struct SettingsRun {
  std::vector<std::string> failures;
  HWND expectedOwner = nullptr;
  void (*drive)(HWND dialog, SettingsRun& run) = nullptr;
};

void Expect(SettingsRun& run, bool ok, const std::string& what) {
  if (!ok) run.failures.push_back(what);
}

// Runs the program once and hands its Settings dialog to run.drive. The driver's findings are
// collected as text and turned into test failures after the program has ended, so one wrong state
// does not cut the driving short and leave the dialog open.
RunResult RunSettings(const std::string& scr, const char* args, SettingsRun& run) {
  RunOptions options;
  options.watchClass = "#32770";
  options.context = &run;
  // The window passed in is ignored: #32770 is the class of standard dialogs in general, message
  // boxes included, so the right one is looked up by its title.
  options.onWindow = [](HWND, void* c) {
    SettingsRun& r = *static_cast<SettingsRun*>(c);
    HWND dialog = WaitForDialog("Settings", 5000);
    if (!dialog) {
      r.failures.push_back("no Settings dialog");
      return;
    }
    r.drive(dialog, r);
  };
  RunResult result = RunScr(scr, args, options);
  for (const auto& f : run.failures) ADD_FAILURE() << f;
  EXPECT_FALSE(result.timedOut);
  return result;
}

// Checks the defaults of an empty profile, then that the two radio buttons enable and disable the
// boxes, and finally what OK stores when custom is chosen but no box is ticked.
TEST(SettingsDialog, AFreshProfileShowsStandardAndCustomWithoutBoxesStoresStandard) {
  std::string scr = WriteScr({});  // the settings mode does not read the show
  ASSERT_FALSE(scr.empty());
  ShowProfile profile(scr);
  SettingsRun run;
  run.drive = [](HWND dialog, SettingsRun& r) {
    Screenshot("settings-fresh", dialog);
    Expect(r, State(dialog, 1013) == BST_CHECKED, "standard selected");
    Expect(r, State(dialog, 1014) == BST_UNCHECKED, "custom not selected");
    for (int id : kExitBoxes) {
      Expect(r, !IsWindowEnabled(GetDlgItem(dialog, id)), "box " + std::to_string(id) + " disabled");
      Expect(r, State(dialog, id) == BST_UNCHECKED, "box " + std::to_string(id) + " unchecked");
    }
    Expect(r, State(dialog, 1004) == BST_UNCHECKED, "mute unchecked");
    Expect(r, State(dialog, 1015) == BST_UNCHECKED, "the show on every monitor unchecked");
    ClickControl(dialog, 1014);
    Expect(r, State(dialog, 1014) == BST_CHECKED, "custom selected by its click");
    for (int id : kExitBoxes) Expect(r, IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE, "custom enables the boxes");
    ClickControl(dialog, 1013);
    for (int id : kExitBoxes) Expect(r, !IsWindowEnabled(GetDlgItem(dialog, id)), "standard disables the boxes");
    // Custom has to be the selection when OK is pressed; otherwise the stored Standard = 1 would
    // not show that an empty custom choice is converted.
    ClickControl(dialog, 1014);
    Key(VK_RETURN);  // OK, the default button
    Expect(r, WaitGone(dialog, 3000), "OK ends the dialog");
  };
  RunSettings(scr, "", run);  // no argument: the settings dialog without owner
  EXPECT_EQ(profile.GetInt("Settings", "Standard"), 1) << "custom without any box becomes standard";
  for (const char* entry : kExitEntries) EXPECT_EQ(profile.GetInt("Settings", entry), 0) << entry;
  EXPECT_EQ(profile.GetInt("Settings", "Mute"), 0);
  EXPECT_EQ(profile.GetInt("Settings", "EveryMonitor"), 0);
}

// The show on every monitor: ticked by its mnemonic and stored, then shown as stored and cleared.
TEST(SettingsDialog, TheShowOnEveryMonitorIsStoredAndShown) {
  std::string scr = WriteScr({});
  ASSERT_FALSE(scr.empty());
  ShowProfile profile(scr);
  SettingsRun run;
  run.drive = [](HWND dialog, SettingsRun& r) {
    Keys({VK_MENU}, 'E');
    Expect(r, State(dialog, 1015) == BST_CHECKED, "Alt+E ticks the show on every monitor");
    Key(VK_RETURN);
    Expect(r, WaitGone(dialog, 3000), "OK ends the dialog");
  };
  // Both runs use the same program and profile, so the second dialog starts from what the first
  // one stored.
  RunSettings(scr, "/c", run);
  EXPECT_EQ(profile.GetInt("Settings", "EveryMonitor"), 1);
  EXPECT_EQ(profile.GetInt("Settings", "Standard"), 1) << "the exit settings stay as they were";
  run.drive = [](HWND dialog, SettingsRun& r) {
    Screenshot("settings-every-monitor", dialog);
    Expect(r, State(dialog, 1015) == BST_CHECKED, "a stored 1 shows ticked");
    ClickControl(dialog, 1015);
    Key(VK_RETURN);
    Expect(r, WaitGone(dialog, 3000), "OK ends the dialog");
  };
  RunSettings(scr, "/c", run);
  EXPECT_EQ(profile.GetInt("Settings", "EveryMonitor"), 0);
}

// Seeds the registry before the run and follows each value through the dialog: some boxes are
// changed by clicks, the others must come back from OK with the value they had.
TEST(SettingsDialog, StoredCustomSettingsShowAndOkWritesWhatTheBoxesSay) {
  std::string scr = WriteScr({});
  ASSERT_FALSE(scr.empty());
  ShowProfile profile(scr);
  profile.SetInt("Settings", "Standard", 0);
  // 2 equals BST_INDETERMINATE, the third state of a check box, which is neither on nor off.
  profile.SetInt("Settings", "DoubleClick", 2);
  profile.SetInt("Settings", "Escape", 1);
  profile.SetInt("Settings", "Mute", 1);
  SettingsRun run;
  run.drive = [](HWND dialog, SettingsRun& r) {
    Screenshot("settings-custom-stored", dialog);
    Expect(r, State(dialog, 1014) == BST_CHECKED, "custom selected");
    for (int id : kExitBoxes) Expect(r, IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE, "boxes enabled");
    Expect(r, State(dialog, 1008) == BST_INDETERMINATE,
           "a stored 2 shows indeterminate (state " + std::to_string(State(dialog, 1008)) + ")");
    Expect(r, State(dialog, 1010) == BST_CHECKED, "Escape checked");
    Expect(r, State(dialog, 1006) == BST_UNCHECKED, "MouseMove unchecked");
    Expect(r, State(dialog, 1004) == BST_CHECKED, "mute checked");
    ClickControl(dialog, 1006);  // tick "On Mouse Move"
    // Mute goes from 1 to 0 and MouseMove from unset to 1, so the checks below cover a change in
    // both directions.
    ClickControl(dialog, 1004);  // untick mute
    Key(VK_RETURN);
    Expect(r, WaitGone(dialog, 3000), "OK ends the dialog");
  };
  RunSettings(scr, "/c:1234", run);
  EXPECT_EQ(profile.GetInt("Settings", "Standard"), 0);
  EXPECT_EQ(profile.GetInt("Settings", "MouseMove"), 1);
  EXPECT_EQ(profile.GetInt("Settings", "ButtonDown"), 0);
  EXPECT_EQ(profile.GetInt("Settings", "KeyDown"), 0);
  EXPECT_EQ(profile.GetInt("Settings", "Escape"), 1);
  EXPECT_EQ(profile.GetInt("Settings", "Mute"), 0);
  long dbl = profile.GetInt("Settings", "DoubleClick");
  EXPECT_EQ(dbl, 2) << "an untouched indeterminate box keeps its stored value (off)";
}

// Changes the selection and a box before cancelling, so that a dialog that stored its state on the
// way out would be noticed. The expected -1 stands for an entry that was not written, as opposed
// to a stored 0.
TEST(SettingsDialog, CancelWritesNothing) {
  std::string scr = WriteScr({});
  ASSERT_FALSE(scr.empty());
  ShowProfile profile(scr);
  SettingsRun run;
  run.drive = [](HWND dialog, SettingsRun& r) {
    ClickControl(dialog, 1014);
    ClickControl(dialog, 1007);
    Key(VK_ESCAPE);
    Expect(r, WaitGone(dialog, 3000), "Escape cancels");
  };
  RunSettings(scr, "/c", run);
  EXPECT_EQ(profile.GetInt("Settings", "Standard"), -1);
  EXPECT_EQ(profile.GetInt("Settings", "ButtonDown"), -1);
}

// Set by ForegroundThread before it signals its event; the test reads it only after waiting for
// that event.
HWND foreground = nullptr;

// Creates the owner window and handles its messages until WM_QUIT makes GetMessageA return 0. The
// window is destroyed here because Windows lets only the creating thread destroy it.
DWORD WINAPI ForegroundThread(void* ready) {
  foreground = CreateWindowExA(0, "STATIC", "foreground", WS_POPUP | WS_VISIBLE, 500, 400, 100, 60, nullptr, nullptr,
                               nullptr, nullptr);
  SetForegroundWindow(foreground);
  SetEvent(ready);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  DestroyWindow(foreground);
  return 0;
}

// Runs the dialog twice over the same foreground window: "/c:1234" must make that window the
// owner, and an empty argument text must leave the dialog without one.
TEST(SettingsDialog, OwnedByTheForegroundWindowWithASwitchAndByNoneWithout) {
  std::string scr = WriteScr({});
  ASSERT_FALSE(scr.empty());
  ShowProfile profile(scr);
  // the owner lives on a thread of its own that keeps handling messages, as a real window does
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE owner = CreateThread(nullptr, 0, ForegroundThread, ready, 0, nullptr);
  WaitForSingleObject(ready, 5000);
  // Gives the activation time to settle, since the next checks require the window to be in the
  // foreground already.
  Sleep(300);
  ASSERT_TRUE(foreground);
  ASSERT_EQ(GetForegroundWindow(), foreground);
  for (const char* args : {"/c:1234", ""}) {
    SettingsRun run;
    run.expectedOwner = *args ? foreground : nullptr;
    run.drive = [](HWND dialog, SettingsRun& r) {
      Expect(r, GetWindow(dialog, GW_OWNER) == r.expectedOwner, "the dialog's owner");
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);  // the keyboard may be with the foreground window
    };
    RunSettings(scr, args, run);
    // The dialog may have taken the foreground, and the next round needs this window there again.
    SetForegroundWindow(foreground);
  }
  // The quit message goes to the thread, not the window, so that its loop ends and it cleans up
  // itself. Waiting for the thread comes before closing its handle.
  PostThreadMessageA(GetWindowThreadProcessId(foreground, nullptr), WM_QUIT, 0, 0);
  WaitForSingleObject(owner, 5000);
  CloseHandle(owner);
  CloseHandle(ready);
}

// ---- the password mode ---------------------------------------------------------------------------

struct PasswordModeRun {
  std::vector<std::string> steps;  // what the driver saw, in order
  const char* oldPassword = nullptr;  // typed into "Password" when it appears (wrong first if set)
  const char* wrongFirst = nullptr;
  const char* newPassword = "";
  const char* confirm = nullptr;  // defaults to newPassword
  // Makes the driver expect the Password dialog even without an oldPassword, and leave it with
  // Escape before anything is typed.
  bool cancelCheck = false;
  const char* shotPrefix = nullptr;
};

// Plays the user through the password mode and notes each dialog in run.steps. The Password dialog
// is expected only if oldPassword or cancelCheck is set; otherwise the driver goes straight to the
// new password. A dialog that does not appear is noted as a step too, so the comparison of the
// steps fails with a readable text.
void DrivePasswordMode(HWND, void* context) {
  PasswordModeRun& run = *static_cast<PasswordModeRun*>(context);
  if (run.oldPassword || run.cancelCheck) {
    HWND check = WaitForDialog("Password", 5000);
    if (!check) {
      run.steps.push_back("no Password dialog");
      return;
    }
    run.steps.push_back("Password");
    if (run.shotPrefix) Screenshot((std::string(run.shotPrefix) + "-password").c_str(), check);
    if (run.cancelCheck) {
      Key(VK_ESCAPE);
      return;
    }
    if (run.wrongFirst) {
      Type(run.wrongFirst);
      Key(VK_RETURN);
      Sleep(500);
      char text[64] = "";
      // The buffer starts out empty and the step looks at IsWindow first, so a dialog that has
      // already gone is reported as "ended" and not as "cleared".
      GetDlgItemTextA(check, 1000, text, sizeof text);
      run.steps.push_back(IsWindow(check) ? (text[0] ? "stays, not cleared" : "stays, cleared") : "ended");
    }
    Type(run.oldPassword);
    Key(VK_RETURN);
  }
  HWND change = WaitForDialog("New password", 5000);
  if (!change) {
    run.steps.push_back("no New password dialog");
    return;
  }
  run.steps.push_back("New password");
  if (run.shotPrefix) Screenshot((std::string(run.shotPrefix) + "-new-password").c_str(), change);
  // Input goes to whichever control has the focus: the new password first, then Tab moves on to
  // the confirmation.
  Type(run.newPassword);
  Key(VK_TAB);
  Type(run.confirm ? run.confirm : run.newPassword);
  Key(VK_RETURN);
  // A dialog still open after OK is the expected result of a mismatch. It is noted, then closed
  // with Escape so that the program can end before the time-out.
  if (!WaitGone(change, 3000)) {
    run.steps.push_back("New password stays");
    Key(VK_ESCAPE);
  }
}

RunResult RunPasswordMode(const std::string& scr, PasswordModeRun& run) {
  RunOptions options;
  options.watchClass = "#32770";
  options.onWindow = DrivePasswordMode;
  options.context = &run;
  RunResult r = RunScr(scr, "/a 0", options);
  EXPECT_FALSE(r.timedOut);
  return r;
}

// Joins the steps into one text, such as "Password / New password", so that a single comparison
// checks both their content and their order.
std::string Steps(const PasswordModeRun& run) {
  std::string s;
  for (const auto& step : run.steps) s += (s.empty() ? "" : " / ") + step;
  return s;
}

// The five runs share one profile and depend on their order: a mismatch stores nothing, a password
// is set, a cancelled check keeps it, a change to an empty password removes it, and the last run
// is no longer asked for the old one.
TEST(PasswordMode, SetsChecksAndRemovesAPassword) {
  std::string scr = WriteScr({});
  ASSERT_FALSE(scr.empty());
  ShowProfile profile(scr);

  PasswordModeRun mismatch;
  mismatch.newPassword = "one";
  mismatch.confirm = "two";
  RunResult r = RunPasswordMode(scr, mismatch);
  EXPECT_EQ(Steps(mismatch), "New password / New password stays");
  EXPECT_TRUE(r.HasLine("msgbox: The new and confirmed passwords do not match."));
  // "<no key>" means that nothing has been stored yet, unlike the empty text expected after the
  // password is removed.
  EXPECT_EQ(profile.GetText("Password", "Encrypt"), "<no key>");

  PasswordModeRun set;
  set.newPassword = "Secret";
  set.shotPrefix = "password-mode";
  r = RunPasswordMode(scr, set);
  EXPECT_EQ(Steps(set), "New password");
  EXPECT_TRUE(r.HasLine("msgbox: The password has been successfully changed."));
  std::string stored = profile.GetText("Password", "Encrypt");
  // rfind with position 0 matches only at the start, so this checks the prefix of the stored text;
  // the next line checks that the password does not appear in it as typed.
  EXPECT_EQ(stored.rfind("PBKDF2-SHA256$100000$", 0), 0u) << stored;
  EXPECT_EQ(stored.find("Secret"), std::string::npos);

  PasswordModeRun cancel;
  cancel.cancelCheck = true;
  RunPasswordMode(scr, cancel);
  EXPECT_EQ(Steps(cancel), "Password") << "cancelling the check ends without a new password";
  // Comparing with the whole text saved earlier shows that cancelling did not write the entry anew
  // with other content.
  EXPECT_EQ(profile.GetText("Password", "Encrypt"), stored);

  PasswordModeRun change;
  change.wrongFirst = "secret";  // another case of one letter
  change.oldPassword = "Secret";
  change.newPassword = "";  // an empty new password removes it
  change.shotPrefix = "password-mode-change";
  r = RunPasswordMode(scr, change);
  EXPECT_EQ(Steps(change), "Password / stays, cleared / New password");
  EXPECT_TRUE(r.HasLine("msgbox: The password is not correct."));
  EXPECT_EQ(profile.GetText("Password", "Encrypt"), "");

  PasswordModeRun again;  // no password any more: straight to the new one
  again.newPassword = "x";
  RunPasswordMode(scr, again);
  EXPECT_EQ(Steps(again), "New password");
}

}  // namespace
