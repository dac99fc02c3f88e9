// Cover windows: while the saver runs full screen, every monitor but the primary one is covered by a
// black, top-most window with the blank cursor; the show itself stays on the primary monitor. A
// cover hands its input to the saver window, so the same exit and password rules apply wherever
// the user moves, clicks or types. All calls run on the main thread.
#pragma once
#include <windows.h>

// The window class of the covers.
extern const char kCoverClassName[];

// Covers each non-primary monitor of the play environment's list, above the saver window; input on
// a cover goes to saver. Covers made before are destroyed first, so this also follows a changed
// display layout. Returns the number of covers made.
int CreateCoverWindows(HWND saver);
// Destroys every cover (nothing when there is none).
void DestroyCoverWindows();
// The covers' pointer: the blank cursor, or the visible one while the password is asked (as on the
// saver window). Nothing when there is no cover; covers made later start with the blank cursor.
void SetCoverCursor(UINT cursorId);
