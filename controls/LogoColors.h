// Colour arithmetic of the logo static (WLogoPainter): hue, lightness and
// saturation of a colour, and the recolouring of a grey logo's pixels to
// the hue and saturation of a tint.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// colour is read as 0x00BBGGRR (r the low byte). The result packs
// hue * 255 / 360 in the low byte, lightness * 255 in the second and
// saturation * 255 in the third, each truncated. Greys have hue and
// saturation 0.
uint32_t RgbToHsl(uint32_t colour);

// One channel of an HSL colour: angle (degrees) is wrapped once into 0 to
// 360; below 60 p + (q - p) * angle / 60, below 180 q, below 240
// p + (q - p) * (240 - angle) / 60, else p; times 255, truncated.
int HueToRgb(double p, double q, double angle);

// Recolours the 32-bit pixels in bytes (byteCount / 4 whole pixels; a
// partial pixel at the end is left alone) to tint, a COLORREF
// (0x00BBGGRR). The pixels are in the order of a 32-bit bitmap, blue in the
// low byte; 0 and 0x00FF0000 keep their value. Each pixel's lightness is
// scaled by the tint's lightness over that of the dialog grey 0xC6C6C6 and
// given the tint's hue and saturation (a grey tint gives greys).
void RecolorLogoPixels(uint8_t* bytes, size_t byteCount, COLORREF tint);
