// Cover windows: while the saver runs full screen, every monitor but the primary one is covered by a
// top-most window with the blank cursor. A cover is black, or, when the show plays on every monitor,
// shows each frame of the saver window fitted to its monitor with the aspect kept (black bars
// beside it). The show is drawn once, on the primary; the show thread hands each presented frame to
// the covers (PresentToCovers). A cover hands its input to the saver window, so the same exit and
// password rules apply wherever the user moves, clicks or types. Covers are made and destroyed on
// the main thread.
#pragma once
#include <windows.h>

// The window class of the covers.
extern const char kCoverClassName[];

// Covers each non-primary monitor of the play environment's list, above the saver window; input on
// a cover goes to saver; showCopies: the covers show the saver window's frames instead of black.
// Covers made before are destroyed first. Returns the number of covers made.
int CreateCoverWindows(HWND saver, bool showCopies = false);
// When the play environment's monitor list differs from the one the covers were made for: the
// saver window takes the new primary monitor's area and the covers are made anew (in the same
// mode). True when the layout had changed.
bool FollowDisplayLayout();
// Destroys every cover (nothing when there is none).
void DestroyCoverWindows();
// The covers' pointer: the blank cursor, or the visible one while the password is asked (as on the
// saver window). Nothing when there is no cover; covers made later start with the blank cursor.
void SetCoverCursor(UINT cursorId);
// Any thread: copies what the saver window shows now to every cover that shows copies. The present
// hook of the saver mode.
void PresentToCovers();
// The area of the primary monitor of the play environment's list (the primary screen when the list
// names none).
RECT PrimaryMonitorArea();
