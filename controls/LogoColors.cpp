// Hue, lightness and saturation, and the logo's recolouring.
#include "controls/LogoColors.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kDialogGrey = 0xC6C6C6;

int LightnessByte(uint32_t hsl) { return static_cast<int>((hsl >> 8) & 0xFF); }

}  // namespace

uint32_t RgbToHsl(uint32_t colour) {
    int r = colour & 0xFF;
    int g = (colour >> 8) & 0xFF;
    int b = (colour >> 16) & 0xFF;
    int mx = std::max({r, g, b});
    int mn = std::min({r, g, b});
    int sum = mx + mn;
    // L * 255 is sum / 2 exactly; taken in integers so that a grey such as
    // 0xC6C6C6 gives 198 and not 197 through rounding of sum / 510 * 255.
    uint32_t lightness = static_cast<uint32_t>(sum / 2);
    if (mx == mn) return lightness << 8;

    double delta = mx - mn;
    double dr = (mx - r) / delta;
    double dg = (mx - g) / delta;
    double db = (mx - b) / delta;
    double saturation = sum <= 255 ? delta / sum : delta / (510 - sum);
    double hue = 0;
    if (r == mx) hue = (db - dg + 6) * 60;
    if (g == mx) hue = (dr - db + 2) * 60;
    if (b == mx) hue = (dg - dr + 4) * 60;
    if (hue > 360) hue -= 360;
    uint32_t h = static_cast<uint32_t>(hue * 255 / 360) & 0xFF;
    uint32_t s = static_cast<uint32_t>(saturation * 255) & 0xFF;
    return h | (lightness << 8) | (s << 16);
}

int HueToRgb(double p, double q, double angle) {
    if (angle < 0) angle += 360;
    if (angle > 360) angle -= 360;
    double value;
    if (angle < 60)
        value = p + (q - p) * angle / 60;
    else if (angle < 180)
        value = q;
    else if (angle < 240)
        value = p + (q - p) * (240 - angle) / 60;
    else
        value = p;
    return static_cast<int>(value * 255);
}

void RecolorLogoPixels(uint8_t* bytes, size_t byteCount, COLORREF tint) {
    if (bytes == nullptr) return;
    // The pixels hold blue in the low byte: the tint is turned the same way.
    uint32_t swapped = ((tint & 0xFF) << 16) | (tint & 0xFF00) | ((tint >> 16) & 0xFF);
    uint32_t tintHsl = RgbToHsl(swapped);
    int tintLightness = LightnessByte(tintHsl);
    int greyLightness = LightnessByte(RgbToHsl(kDialogGrey));
    double s = ((tintHsl >> 16) & 0xFF) / 255.0;
    double angle = (tintHsl & 0xFF) * 360.0 / 255.0;

    for (size_t at = 0; at + 4 <= byteCount; at += 4) {
        uint32_t pixel;
        memcpy(&pixel, bytes + at, 4);
        if (pixel == 0 || pixel == 0xFF0000) continue;
        int scaled = std::min(255, LightnessByte(RgbToHsl(pixel)) * tintLightness / greyLightness);
        uint32_t result;
        if (s == 0) {
            uint32_t grey = static_cast<uint32_t>(scaled);
            result = grey | (grey << 8) | (grey << 16);
        } else {
            double t = scaled / 255.0;
            double w = t <= 0.5 ? t * (1 + s) : t + s - t * s;
            double v = 2 * t - w;
            auto channel = [&](double a) { return static_cast<uint32_t>(std::clamp(HueToRgb(v, w, a), 0, 255)); };
            result = (channel(angle - 120) << 16) | (channel(angle) << 8) | channel(angle + 120);
        }
        // The top byte of a pixel is not a colour: it stays.
        result |= pixel & 0xFF000000;
        memcpy(bytes + at, &result, 4);
    }
}
