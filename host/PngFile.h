// Pictures as PNG files: a block of pixels, or what a window shows now.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The largest width and height WritePngFile takes.
constexpr int kPngMaxSide = 16384;

// Writes width x height pixels as an 8-bit RGB PNG (colour type 2, no alpha,
// not interlaced). pixels holds height rows of width values from the top
// row down, each 0x00RRGGBB (in memory B, G, R, X, as GetDIBits gives a
// 32-bit top-down DIB); the top byte is ignored. The file is written as
// path + ".new" and then moved over path, so a reader sees the old file or
// the whole new one.
// Returns false, leaving path as it was and no ".new" file behind, when
// width or height is below 1 or above kPngMaxSide, pixels is null, or the
// file cannot be written or moved into place.
bool WritePngFile(const std::string& path, int width, int height, const uint32_t* pixels);

// Writes what the client area of the shown window wnd looks like on the
// screen now (child windows included) with WritePngFile. Only the client
// area: under Xvfb without a window manager wine leaves a captioned
// window's frame undrawn. False when wnd is no window, its client area is
// empty, the pixels cannot be read, or WritePngFile fails.
bool WriteWindowPng(HWND wnd, const std::string& path);
