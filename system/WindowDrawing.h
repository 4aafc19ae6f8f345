// Drawing for windows: a dialog's background painted around its child
// windows, ANSI texts drawn through the wide-character GDI calls, and a
// two-colour border on a window's frame.
//
// Colours handed to GDI are COLORREF values; only their low three bytes are
// used. Every GDI object these functions make is deleted before they
// return; brushes they are handed stay their owner's.
#pragma once

#include <windows.h>

#include "platform/AfxGdi.h"

// A direct child that the background is painted under: one of class
// "Button" (compared with case, at most 32 characters) whose button type
// (style & 0xF) is BS_GROUPBOX.
bool IsGroupBoxWindow(HWND child);

// Removes from region, which is in window's client coordinates, the window
// rectangles of window's direct children that are visible (WS_VISIBLE) and
// not group boxes. False when region or window is missing.
bool ExcludeChildWindows(HRGN region, HWND window);

// Sets region (made when it holds none; left as it is when window is
// missing) to window's client area less ExcludeChildWindows. False when
// region is missing or cannot be made, or window is missing.
bool ExcludeButtonsFromRegion(CRgn* region, HWND window);

// Fills window's client area around its children (ExcludeButtonsFromRegion)
// on dc with the brush that window answers to WM_CTLCOLORDLG (nothing when
// it answers none). Always 1.
int EraseBackgroundAroundButtons(HDC dc, HWND window);
int EraseDialogBackground(HDC dc, HWND window);  // the same
// The same with a solid brush of colour; -1 paints white. Always 1.
int FillBackgroundAroundButtons(HDC dc, HWND window, int colour);

// DrawTextW of text (NULL counts as "") converted from the ANSI code page,
// cut at 4095 UTF-16 characters; the format and result are DrawText's
// (with DT_CALCRECT rect gets the measured size). DT_MODIFYSTRING never
// changes text.
int DrawTextWide(HDC dc, const char* text, RECT* rect, UINT format);

// TabbedTextOutW of the converted text at x, y with tabCount tab stops
// (tab origin x). Returns the packed width (low word) and height (high
// word) as TabbedTextOut does.
LONG TabbedTextOutWide(HDC dc, int x, int y, const char* text, int tabCount, const int* tabStops);

// On window's own DC (GetWindowDC; origin at the window rectangle's top
// left, width w, height h): with (2, 2) to (w - 4, h - 4) excluded, fills
// (1, 1) to (w - 1, h - 1) in inner; then with (1, 1) to (w - 1, h - 1)
// excluded, fills everything in outer. The outermost line of pixels is
// outer; the next ring (1 pixel at the left and top, 3 at the right and
// bottom) is inner.
void DrawWindowBorder(HWND window, COLORREF outer, COLORREF inner);
