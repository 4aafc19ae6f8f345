// The colour theme: named colours in a dark and a light variant, the
// background brush, a dialog's background painted around its children, and
// the names of the UI kit's Office 2016 theme resources.
//
// Each module has one theme object, GetModuleTheme(), built in the light
// variant while the module loads. Unlike the shared theme this design
// descends from, the object is never published under the per-process slot
// "VESKOTHEME", and a pointer found there is never used: the object holds a
// std::map, which a module built with another compiler would corrupt, and a
// published pointer would dangle once this module is unloaded. So every
// module, whatever the slot holds, uses its own object (the path the shared
// design takes when the slot is already taken), and the slot stays as it is.
//
// The object has no lock: GetColor adds keys, so it is used by one thread
// (the one that owns the windows).
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

#include "controls/theme/ThemeColorTable.h"
#include "platform/AfxDc.h"
#include "platform/AfxWnd.h"
#include "platform/CString.h"

// The per-process slot name of the shared design (see above: unused here).
inline constexpr char kThemeSlotName[] = "VESKOTHEME";

class GThemeColors {
public:
    enum Mode { kDark = 0, kLight = 1, kMagenta = 2, kRandom = 3 };

    // Mode 0, no brush, no colours; then Build(kLight). Publishes nothing.
    GThemeColors();
    // Deletes the background brush.
    ~GThemeColors();
    GThemeColors(const GThemeColors&) = delete;
    GThemeColors& operator=(const GThemeColors&) = delete;

    // Refills the colours from the table up to its empty row: column mode
    // (mode 3 takes column 3, all 0), or 0xFF00FF for every key in mode 2.
    // A mode outside 0 to 3 builds the light colours as mode 1. Deletes the
    // cached brush (the next request makes one in the new colour) and
    // switches the UI kit's menu sounds off (XTPSoundManager). Always true.
    bool Build(int mode);

    // All 32 bits of key's colour. A key outside the map is added with 0,
    // stays 0 until the next Build, and gives 0; a NULL key gives 0 and adds
    // nothing. In mode 3 the result is a new (rand() * rand()) & 0xFFFFFF on
    // every call, after the look-up.
    int32_t GetColor(const char* key);

    // The cached brush of "background" (made on first request; NULL, and
    // tried again next time, when it cannot be made). With dc, also sets its
    // background colour to "background" and its text colour to "text". The
    // brush stays the theme's: callers never delete it.
    HBRUSH GetBackgroundBrush(CDC* dc);

    // Fills window's client area, shrunk by inset on every side, less the
    // window rectangles of its visible direct children other than group
    // boxes, with the background brush on dc (whose colours stay). TRUE.
    BOOL PaintDialogBackground(CDC* dc, CWnd* window, int inset);

    // "Office2016.dll", and "Office2016WordWhite.INI" in mode 1 or
    // "Office2016WordBlack.INI" in any other mode.
    CString GetOfficeThemeDllName() const;
    CString GetOfficeThemeIniName() const;
    // Both 12; nothing in the system asks for them.
    int32_t GetFixedValueA() const { return 12; }
    int32_t GetFixedValueB() const { return 12; }

    // The number of keys held: the table's after Build, plus those asked for.
    size_t ColorCount() const { return colors_.size(); }

private:
    HBRUSH BackgroundBrush();

    int mode_ = kDark;
    HBRUSH brush_ = nullptr;
    std::map<std::string, int32_t> colors_;
    bool built_ = false;
};

// This module's theme object, built (with the table's derived colours) while
// the module loads and kept until it is unloaded.
GThemeColors& GetModuleTheme();
