// Shortening a path to fit a number of characters or a width in pixels, for
// showing it in a narrow place: folders give way to "..." first, then the
// file name is cut.
//
// The work text is a blank followed by the path. When it fits it is the
// result (without the blank unless keepBlank). Otherwise, behind the root
// (the "X:\" of a drive path, the "\\server\" of a UNC path, else the first
// character), the first folder name becomes "...", then the following
// folder names go one by one. When only "...\" and the file name are left,
// everything before the file name goes, and then the file name is cut from
// its end, ending in "...", until it fits; when fewer than two of its
// characters would be left, the result is "".
//
// out holds 1024 bytes; the result is at most 1023 characters. A NULL path
// or one longer than 16351 characters gives NULL (out emptied).
#pragma once

#include <windows.h>

// Fits when the work text has fewer characters than limit.
char* ShortenPathToChars(char* out, const char* path, int limit);

// Fits when the work text is narrower than width in font (dc's own font
// when NULL), measured with GetTextExtentPoint32 on a DC compatible with dc.
char* ShortenPathToWidth(char* out, const char* path, int width, HDC dc, HFONT font, bool keepBlank);
