// The application's windows: its main window and MDI children, pumping
// pending messages, sizing, centring and moving windows, bringing one to
// the foreground, a bold font, mouse capture, the folder chooser and the
// user-interface font names.
//
// Functions given a missing window (NULL or no longer a window) do nothing
// and give false, 0 or NULL.
#pragma once

#include <windows.h>

#include "platform/AfxWnd.h"
#include "platform/CString.h"

// The main window of the calling thread's framework thread object
// (AfxGetThread, GetMainWnd), or NULL.
HWND GetAppMainWnd();
// The focus window is the main window or lies inside it.
bool IsFocusInMainWnd();
// The top child of the main window's "MDIClient" child, or NULL.
HWND GetTopMdiChild();
// That child has a non-empty title and is placed maximised.
bool IsMdiChildMaximized();
// GetWindowPlacement's showCmd is SW_SHOWMAXIMIZED.
bool IsWindowMaximized(HWND window);

// Takes pending messages of window (NULL: of the whole thread) off the
// queue without dispatching them: first those numbered 0 to 14 (at most
// 100), then 16 to 274, then 276 and above, at most 300 in all. Then,
// unless keepPaint is set, dispatches pending WM_PAINT messages while the
// count of messages handled stays below 400 and WM_TIMER messages while it
// stays below 500. Returns that count.
int PumpPendingMessages(bool keepPaint, HWND window);

// Makes window as wide as its text in its own font (WM_GETFONT; DrawText
// with DT_CALCRECT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX on a memory
// DC) plus extraWidth; with keepRight the right edge stays, else the left.
// Top and height stay. Moves and repaints it and returns the new width;
// 0 for a missing window.
int FitWindowToText(CWnd* window, int extraWidth, bool keepRight);

// Moves window, keeping its size, to the centre of the desktop window.
void CenterWindowOnDesktop(HWND window);
// Moves window 0x4000 pixels right and down (in its parent's client
// coordinates for a child window, else on the screen).
void MoveWindowOffScreen(HWND window);
// Brings window to the foreground by attaching to the input of the
// current foreground window's thread for the time of the switch.
void ForceForegroundWindow(HWND window);

// Gives window a copy of its font (WM_GETFONT, the system's default GUI
// font when it has none) with weight FW_BOLD. The window owns the copy: it
// is deleted when the window is destroyed or given another bold copy.
// False when the font cannot be made.
bool SetBoldFont(HWND window);

// With screenPoint inside window's rectangle the window captures the mouse;
// outside, the capture is released only when window holds it. Nothing for
// a missing window object or one without a window.
void TrackCaptureInside(CWnd* window, POINT screenPoint);

// The shell's folder chooser (no owner, flags 0, the program's name as
// title): the chosen folder, or "" when cancelled or without a path.
CString BrowseForFolder();

// "Tahoma Bold" or "Tahoma" by bold, on Windows 2000 and later; before it
// "MS Shell Dlg".
const char* GetUiFontName(bool bold);
