/*
 * Checks the table of default colours, the theme object built from it, and the theme that each
 * module holds for itself. The table tests compare dark and light defaults with fixed values or
 * with values computed by AdjustColorHsl. The theme tests call Build with a mode, then ask for
 * colours, the cached brush or a painted background, and read the outcome back through GDI from an
 * off-screen canvas. The module test loads a second DLL and fills a process slot to show that
 * neither changes which theme a module uses.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <set>
#include <string>

#include "controls/theme/GThemeColors.h"
#include "controls/theme/ThemeColorTable.h"
#include "platform/XtpControls.h"
#include "support/PixelCanvas.h"
#include "support/TestPrograms.h"
#include "system/Owned.h"
#include "system/ProcessSlots.h"
#include "text/HslColors.h"

namespace {

constexpr int64_t kAnyRandom = -1;  // a random colour of at most 24 bits

TEST(ThemeColorTable, RowsAndTheirForm) {
    const ThemeColorEntry* table = GetThemeColorTable();
    // The table ends at a row with an empty name, and the rows before it must number exactly
    // kThemeColorRows.
    int rows = 0;
    while (table[rows].name[0] != '\0') ++rows;
    EXPECT_EQ(rows, kThemeColorRows);
    EXPECT_STREQ(table[0].name, "background");
    EXPECT_STREQ(table[rows - 1].name, "vorpane ncMoveCompensation");

    // The default look-up ignores case, so two names differing only in case would leave one of
    // them out of reach. The set holds the lower-case forms, and a failed insert reveals such a
    // pair.
    std::set<std::string> folded;
    size_t longest = 0;
    // Set at the row of that name and not cleared again: from there to the end both colours must
    // have a top byte. The order of the rows therefore matters, and a row moved across this point
    // falls under the other rule.
    bool fromToolpathRapid = false;
    for (int i = 0; i < rows; ++i) {
        const ThemeColorEntry& row = table[i];
        std::string lower = row.name;
        // tolower is defined only for unsigned char values and EOF, hence the cast before the
        // call.
        for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(folded.insert(lower).second) << "twice, ignoring case: " << row.name;
        longest = std::max(longest, strlen(row.name));
        // Column 0 holds the dark colour and column 1 the light one; the remaining two must be
        // zero in every row.
        EXPECT_EQ(row.colour[2], 0) << row.name;
        EXPECT_EQ(row.colour[3], 0) << row.name;
        if (strcmp(row.name, "toolpath rapid") == 0) fromToolpathRapid = true;
        // Converted to unsigned before the shift, since a colour with its highest bit set is
        // negative and would shift in ones: 0xE0E0E0E0 must give 0xE0.
        const uint32_t darkTop = static_cast<uint32_t>(row.colour[0]) >> 24;
        const uint32_t lightTop = static_cast<uint32_t>(row.colour[1]) >> 24;
        if (fromToolpathRapid) {
            EXPECT_NE(darkTop, 0u) << row.name;
            EXPECT_NE(lightTop, 0u) << row.name;
        } else if (strcmp(row.name, "minmaxclose") == 0) {
            EXPECT_NE(darkTop, 0u);
            EXPECT_NE(lightTop, 0u);
        } else {
            // Here gm_plain is the exception: its dark colour 0x027D7D7D has the top byte 2, while
            // its light one has none.
            EXPECT_EQ(darkTop, strcmp(row.name, "gm_plain") == 0 ? 2u : 0u) << row.name;
            EXPECT_EQ(lightTop, 0u) << row.name;
        }
    }
    EXPECT_EQ(longest, 37u);
}

TEST(ThemeColorTable, ToldColours) {
    struct Row {
        const char* key;
        uint32_t dark, light;
    };
    // Values without a top byte are COLORREFs, with blue highest and red lowest: 0x0700BF is blue
    // 07, green 00 and red BF.
    const Row rows[] = {
        {"background", 0x302D2D, 0xFFFFFF},        {"text", 0xFFFFFF, 0x000000},
        {"frame", 0x202020, 0x707070},             {"lightframe", 0x464242, 0xE0E0E0},
        {"ctrlframe", 0x686868, 0xABABAB},         {"highlight", 0xCC7A00, 0x9A572B},
        {"highlighttext", 0xFFFFFF, 0xFFFFFF},     {"drophighlight", 0xCC7A00, 0x9A572B},
        {"drophighlighttext", 0xFFFFFF, 0xFFFFFF}, {"titlebar", 0x302D2D, 0xFFFFFF},
        {"titletext", 0xFFFFFF, 0x606060},         {"minmaxclose", 0xE0E0E0E0, 0xE0101010},
        {"downminmax", 0xD07801, 0x9A572B},        {"downclose", 0x2311E8, 0x2311E8},
        {"hoverminmaxclose", 0x505050, 0x505050},  {"log_bg", 0x333333, 0xFFFFFF},
        {"config-header", 0xD07801, 0xD07801},     {"config-header-text", 0xFFFFFF, 0xFFFFFF},
        {"list_mch_recv_b", 0x5A7159, 0x5A7159},   {"list_mch_send_b", 0xD07801, 0xD07801},
        {"list_mch_err_b", 0x0700BF, 0x0700BF},    {"send_progress_bg", 0xFF00FF, 0xFF00FF},
        {"gm_plain", 0x027D7D7D, 0xE1E1E1},        {"toolpath rapid", 0xC000F0F0, 0xC000F0F0},
        {"zoom window", 0x3F007F7F, 0x3F007F7F},   {"coordinate system x-axis", 0xFF0000B0, 0xFF0000B0},
        {"vorpane background", 0xFF323232, 0xFFE04040},
    };
    for (const Row& r : rows) {
        // The look-up returns a signed number, so 0xE0E0E0E0 comes back negative; the cast
        // compares the bits.
        EXPECT_EQ(static_cast<uint32_t>(GetThemeDefaultColor(r.key, true)), r.dark) << r.key;
        EXPECT_EQ(static_cast<uint32_t>(GetThemeDefaultColor(r.key, false)), r.light) << r.key;
    }
}

TEST(ThemeColorTable, DerivedColours) {
    // Some light colours derive from the system's highlight and button face, so the expected
    // values are computed from the current desktop settings and not written as constants.
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
    struct Row {
        const char* key;
        COLORREF dark, light;
    };
    // A derived row starts from another row's colour and shifts it. For instance, list_mch_recv_f
    // takes 0x5A7159 from list_mch_recv_b and moves it by 20 and -20, the same in dark and light.
    const Row rows[] = {
        {"log_bg_sel", AdjustColorHsl(0x333333, 20, -20), AdjustColorHsl(highlight, 70, -57)},
        {"list_bg_sel_nofocus", AdjustColorHsl(0x333333, 30, -30), AdjustColorHsl(0x9A572B, 30, -20)},
        {"list_hdr", 0x3B3B3B, AdjustColorHsl(face, 0, 0)},
        {"list_hdr_down", 0x555555, AdjustColorHsl(face, 30, -20)},
        {"list_mch_recv_f", AdjustColorHsl(0x5A7159, 20, -20), AdjustColorHsl(0x5A7159, 20, -20)},
        {"list_mch_send_f", AdjustColorHsl(0xD07801, 20, -20), AdjustColorHsl(0xD07801, 20, -20)},
        {"list_mch_err_f", AdjustColorHsl(0x0700BF, 50, -35), AdjustColorHsl(0x0700BF, 50, -35)},
        {"led_yellow_off", AdjustColorHsl(0x44BBE5, -30, 20), AdjustColorHsl(0x44BBE5, -30, 20)},
        {"quarnelimportsearch", 0x0050C8, AdjustColorHsl(0x0050C8, 30, -20)},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(static_cast<COLORREF>(GetThemeDefaultColor(r.key, true)), r.dark) << r.key;
        EXPECT_EQ(static_cast<COLORREF>(GetThemeDefaultColor(r.key, false)), r.light) << r.key;
        // An unknown key gives 0, so an expected 0 would match even if the row were absent from
        // the table.
        EXPECT_NE(r.dark, 0u) << r.key;
    }
}

// The theme's edge cases: the colour a mode gives for a key, whether the map
// grows by it, the built-in colours (whatever the mode) and the kit's theme
// description.
TEST(ThemeColors, EdgeCases) {
    struct Case {
        const char* note;
        int mode;
        const char* key;
        // Wider than GetColor's 32 bits. Colours with the highest bit set are listed through
        // int32_t, because GetColor returns them as negative numbers and the comparison keeps the
        // sign.
        int64_t colour;  // kAnyRandom: random, at most 0xFFFFFF
        bool grows;
        // The built-in colours found without a theme; they ignore case, so Background gives the
        // same pair as background.
        uint32_t defaultDark, defaultLight;
        const char* ini;
    };
    const char* const white = "Office2016WordWhite.INI";
    const char* const black = "Office2016WordBlack.INI";
    const Case cases[] = {
        // Keys compare with case in the map, without it in the table
        {"light", 1, "background", 0xFFFFFF, false, 0x302D2D, 0xFFFFFF, white},
        {"case counts in the map", 1, "Background", 0, true, 0x302D2D, 0xFFFFFF, white},
        {"dark", 0, "background", 0x302D2D, false, 0x302D2D, 0xFFFFFF, black},
        {"an unknown key", 0, "no such colour", 0, true, 0, 0, black},
        {"an empty key", 1, "", 0, true, 0, 0, white},
        // All 32 bits
        {"top byte, light", 1, "minmaxclose", static_cast<int32_t>(0xE0101010), false, 0xE0E0E0E0, 0xE0101010, white},
        {"top byte, dark", 0, "gm_plain", 0x027D7D7D, false, 0x027D7D7D, 0xE1E1E1, black},
        {"top byte, last row", 0, "vorpane ncMoveCompensation", static_cast<int32_t>(0xFFFF8000), false,
         0xFFFF8000, 0xFFFF8000, black},
        // Mode 2: every table key magenta, others still 0
        {"magenta", 2, "background", 0xFF00FF, false, 0x302D2D, 0xFFFFFF, black},
        {"magenta, top byte dropped", 2, "vorpane background", 0xFF00FF, false, 0xFF323232, 0xFFE04040, black},
        {"magenta, unknown key", 2, "Text", 0, true, 0xFFFFFF, 0x000000, black},
        // Mode 3: random, and the look-up still adds the key
        {"random", 3, "background", kAnyRandom, false, 0x302D2D, 0xFFFFFF, black},
        {"random, unknown key", 3, "no such colour", kAnyRandom, true, 0, 0, black},
        // Modes outside 0 to 3 build the light colours
        {"mode 7", 7, "background", 0xFFFFFF, false, 0x302D2D, 0xFFFFFF, white},
        {"mode -1", -1, "text", 0x000000, false, 0xFFFFFF, 0x000000, white},
    };
    // One theme goes through all the cases, so each Build must also undo what the case before left
    // behind.
    GThemeColors theme;
    for (const Case& c : cases) {
        EXPECT_TRUE(theme.Build(c.mode)) << c.note;
        // The full count shows that Build refills the map and drops a key added by an earlier
        // look-up.
        EXPECT_EQ(theme.ColorCount(), static_cast<size_t>(kThemeColorRows)) << c.note;
        const int32_t colour = theme.GetColor(c.key);
        if (c.colour == kAnyRandom) {
            // Any bit above the lowest 24 would show here, so a random colour has no top byte.
            EXPECT_EQ(colour & ~0xFFFFFF, 0) << c.note;
        } else {
            EXPECT_EQ(colour, c.colour) << c.note;
        }
        // Asking for a key the map lacks adds it. With Background the map then holds
        // kThemeColorRows + 1 entries, because its capital letter makes it differ from background.
        EXPECT_EQ(theme.ColorCount(), kThemeColorRows + (c.grows ? 1u : 0u)) << c.note;
        // A random colour is drawn anew at each call, so only the other modes can be asked twice.
        // For an added key the second call finds the entry and must still give 0.
        if (c.colour != kAnyRandom) {
            EXPECT_EQ(theme.GetColor(c.key), c.colour) << c.note << " (asked again)";
        }
        EXPECT_EQ(static_cast<uint32_t>(GetThemeDefaultColor(c.key, true)), c.defaultDark) << c.note;
        EXPECT_EQ(static_cast<uint32_t>(GetThemeDefaultColor(c.key, false)), c.defaultLight) << c.note;
        EXPECT_STREQ(theme.GetOfficeThemeIniName(), c.ini) << c.note;
    }
    EXPECT_STREQ(theme.GetOfficeThemeDllName(), "Office2016.dll");
    EXPECT_EQ(theme.GetFixedValueA(), 12);
    EXPECT_EQ(theme.GetFixedValueB(), 12);
    // A null key is accepted by both look-ups and gives 0.
    EXPECT_EQ(theme.GetColor(nullptr), 0);
    EXPECT_EQ(GetThemeDefaultColor(nullptr, true), 0);
}

TEST(ThemeColors, RandomModeChangesEveryCallButTheBrushKeepsItsColour) {
    GThemeColors theme;
    theme.Build(GThemeColors::kRandom);
    std::set<int32_t> seen;
    // Each call draws again, so ten equal results would mean the colour was drawn once and kept.
    for (int i = 0; i < 10; ++i) seen.insert(theme.GetColor("background"));
    EXPECT_GT(seen.size(), 1u);
    // The brush takes one random colour when it is made and is then cached, so background painted
    // in several goes does not change colour between them. A null DC is allowed and yields just
    // the brush.
    HBRUSH brush = theme.GetBackgroundBrush(nullptr);
    ASSERT_NE(brush, nullptr);
    LOGBRUSH first = {}, later = {};
    GetObjectA(brush, sizeof first, &first);
    EXPECT_EQ(theme.GetBackgroundBrush(nullptr), brush);
    GetObjectA(brush, sizeof later, &later);
    EXPECT_EQ(later.lbColor, first.lbColor);
}

TEST(ThemeColors, BackgroundBrushAndDcColours) {
    GThemeColors theme;
    theme.Build(GThemeColors::kDark);
    PixelCanvas canvas(4, 4);
    CDC dc;
    ASSERT_TRUE(dc.Attach(canvas.dc()));
    // Besides returning the brush, the call sets the DC's background and text colours, which the
    // checks below read from the canvas itself.
    HBRUSH brush = theme.GetBackgroundBrush(&dc);
    ASSERT_NE(brush, nullptr);
    LOGBRUSH info = {};
    GetObjectA(brush, sizeof info, &info);
    EXPECT_EQ(info.lbColor, 0x302D2Du);
    EXPECT_EQ(GetBkColor(canvas.dc()), 0x302D2Du);
    EXPECT_EQ(GetTextColor(canvas.dc()), 0xFFFFFFu);
    EXPECT_EQ(theme.GetBackgroundBrush(nullptr), brush) << "cached";

    // Build drops the brush (deleting it); the next one has the new colour.
    theme.Build(GThemeColors::kLight);
    // GetObjectType gives 0 for a handle that names no object. This is checked before the next
    // brush is made, as GDI may use the same handle value again. A caller must not keep the brush
    // across a Build.
    EXPECT_EQ(GetObjectType(brush), 0u);
    HBRUSH light = theme.GetBackgroundBrush(&dc);
    GetObjectA(light, sizeof info, &info);
    EXPECT_EQ(info.lbColor, 0xFFFFFFu);
    EXPECT_EQ(GetTextColor(canvas.dc()), 0x000000u);
    // The DC belongs to the canvas, so the CDC must give it up before its destructor would delete
    // it.
    dc.Detach();
}

TEST(ThemeColors, BuildSwitchesTheMenuSoundsOff) {
    GThemeColors theme;
    // Switched on first, so that the final state can only come from Build.
    XTPSoundManager()->EnableSystemSounds(TRUE);
    theme.Build(GThemeColors::kDark);
    EXPECT_FALSE(XTPSoundManager()->IsSystemSoundsEnabled());
}

TEST(ThemeColors, TheThemeLeaksNoGdiObjects) {
    const int before = CountGdiObjects();
    for (int i = 0; i < 100; ++i) {
        // Each round makes a brush before Build and another after it, so one is freed by Build and
        // the other by the destructor. The remainder i % 4 runs through modes 0 to 3.
        GThemeColors theme;
        theme.GetBackgroundBrush(nullptr);
        theme.Build(i % 4);
        theme.GetBackgroundBrush(nullptr);
    }
    EXPECT_EQ(CountGdiObjects(), before);

    // Painting makes and frees its region each time.
    HWND window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, window, nullptr, nullptr, nullptr);
    {
        GThemeColors theme;
        PixelCanvas canvas(50, 50);
        CDC dc;
        dc.Attach(canvas.dc());
        // The first painting creates what the theme keeps, such as its brush, so the count is
        // taken after it and the next hundred must add nothing.
        theme.PaintDialogBackground(&dc, CWnd::FromHandle(window), 1);
        const int painting = CountGdiObjects();
        for (int i = 0; i < 100; ++i) theme.PaintDialogBackground(&dc, CWnd::FromHandle(window), 1);
        EXPECT_EQ(CountGdiObjects(), painting);
        dc.Detach();
    }
    DestroyWindow(window);
}

// A dialog-like window with a group box, a push button and a hidden check
// box.
class DialogBackground : public testing::Test {
protected:
    void SetUp() override {
        // The window is never shown, so the painting has to judge its children by their own
        // WS_VISIBLE style; IsWindowVisible would report them all as hidden.
        window_ = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 200, 120, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        // The group box covers x 80 to 179 and y 10 to 89, clear of the other children, so a pixel
        // inside it tests the group box alone.
        Child("Button", WS_VISIBLE | BS_GROUPBOX, 80, 10, 100, 80);
        Child("Button", WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 50, 20);
        Child("Button", BS_AUTOCHECKBOX, 10, 60, 50, 20);
        Child("Static", WS_VISIBLE, 10, 95, 30, 10);
    }
    void TearDown() override { DestroyWindow(window_); }
    void Child(const char* className, DWORD style, int x, int y, int w, int h) {
        CreateWindowExA(0, className, "x", WS_CHILD | style, x, y, w, h, window_, nullptr, GetModuleHandleA(nullptr),
                        nullptr);
    }
    HWND window_ = nullptr;
};

TEST_F(DialogBackground, PaintsUnderGroupBoxAndHiddenChildrenAndLeavesTheInset) {
    // A colour that no theme mode uses for the background, so a pixel left alone can be told from
    // a painted one.
    const COLORREF unpainted = RGB(1, 2, 3);
    GThemeColors theme;
    theme.Build(GThemeColors::kDark);
    const COLORREF background = 0x302D2D;
    PixelCanvas canvas(200, 120, unpainted);
    CDC dc;
    ASSERT_TRUE(dc.Attach(canvas.dc()));
    // Unusual colours are set beforehand because fetching the brush with a DC changes both; the
    // painting must leave them as they were.
    SetBkColor(canvas.dc(), RGB(9, 9, 9));
    SetTextColor(canvas.dc(), RGB(8, 8, 8));
    EXPECT_TRUE(theme.PaintDialogBackground(&dc, CWnd::FromHandle(window_), 2));
    struct Pixel {
        const char* where;
        int x, y;
        COLORREF expected;
    };
    // An inset of 2 leaves out x 0 to 1 and 198 to 199, and y 0 to 1 and 118 to 119. The push
    // button covers x 10 to 59 and y 10 to 29, so 59, 29 is its last pixel and x 60 is already
    // background.
    const Pixel pixels[] = {
        {"under the group box", 130, 50, background},
        {"on the group box's edge", 80, 10, background},
        {"under the push button", 30, 20, unpainted},
        {"push button's last pixel", 59, 29, unpainted},
        {"just right of the push button", 60, 20, background},
        {"under the hidden check box", 30, 70, background},
        {"under a visible static", 20, 100, unpainted},
        {"open area", 70, 100, background},
        {"inset band, left", 0, 50, unpainted},
        {"inset band, left, second pixel", 1, 50, unpainted},
        {"inside the inset, left", 2, 50, background},
        {"inset band, top", 70, 1, unpainted},
        {"inset band, right", 198, 50, unpainted},
        {"inside the inset, right", 197, 50, background},
        {"inset band, bottom", 70, 118, unpainted},
        {"inside the inset, bottom", 70, 117, background},
    };
    for (const Pixel& p : pixels) EXPECT_EQ(canvas.At(p.x, p.y), p.expected) << p.where;
    EXPECT_EQ(GetBkColor(canvas.dc()), RGB(9, 9, 9)) << "the DC's colours stay";
    EXPECT_EQ(GetTextColor(canvas.dc()), RGB(8, 8, 8));
    // Without an inset the whole edge is painted.
    EXPECT_TRUE(theme.PaintDialogBackground(&dc, CWnd::FromHandle(window_), 0));
    // The canvas still holds the first painting, so the two corners, inside the band before, show
    // what the second one added.
    EXPECT_EQ(canvas.At(0, 0), background);
    EXPECT_EQ(canvas.At(199, 119), background);
    EXPECT_EQ(canvas.At(30, 20), unpainted);
    dc.Detach();
}

// A second module with its own theme (tests/programs/ThemeDll.cpp).
class ThemeDll {
public:
    // If the library or one of its functions is not found, the pointer concerned stays null and
    // ok() returns false, so a test must check that before calling.
    ThemeDll() : module_(LoadLibraryA((TestBinFolder() + "\\ThemeDll.dll").c_str())) {
        if (!module_) return;
        theme = reinterpret_cast<void* (*)()>(reinterpret_cast<void*>(GetProcAddress(module_.get(), "ThemeDllTheme")));
        color = reinterpret_cast<int (*)(const char*)>(
            reinterpret_cast<void*>(GetProcAddress(module_.get(), "ThemeDllColor")));
    }
    bool ok() const { return theme != nullptr && color != nullptr; }
    void* (*theme)() = nullptr;
    int (*color)(const char*) = nullptr;

private:
    // Owns the library, so both function pointers are valid only as long as this object lives.
    OwnedModule module_;
};

TEST(ModuleTheme, NeverPublishedAndEveryModuleUsesItsOwn) {
    // This program's own theme was built while it loaded, and not published.
    EXPECT_STREQ(GetModuleTheme().GetOfficeThemeIniName(), "Office2016WordWhite.INI");
    EXPECT_EQ(GetProcessSlot(kThemeSlotName), nullptr);
    {
        // The block ends the DLL's use before the slot is filled, so the later block loads it
        // again under the new conditions.
        ThemeDll dll;
        ASSERT_TRUE(dll.ok());
        EXPECT_EQ(GetProcessSlot(kThemeSlotName), nullptr) << "loading a module publishes nothing";
        EXPECT_NE(dll.theme(), &GetModuleTheme());
        EXPECT_EQ(dll.color("config-header"), 0xD07801);
    }
    // A slot that another module filled stays as it is, and is not used.
    GThemeColors foreign;
    // Three themes now differ: magenta in the slot, dark in this program and light in the DLL, so
    // a colour tells which one answered.
    foreign.Build(GThemeColors::kMagenta);
    ASSERT_TRUE(SetProcessSlot(kThemeSlotName, &foreign));
    GetModuleTheme().Build(GThemeColors::kDark);
    {
        ThemeDll dll;
        ASSERT_TRUE(dll.ok());
        EXPECT_EQ(GetProcessSlot(kThemeSlotName), &foreign);
        EXPECT_NE(dll.theme(), static_cast<void*>(&foreign));
        // This colour is the same in dark and light, so it only rules out the slot's magenta; the
        // background below also rules out the dark theme.
        EXPECT_EQ(dll.color("config-header"), 0xD07801);
        EXPECT_EQ(dll.color("background"), 0xFFFFFF) << "its own light theme, not ours or the slot's";
    }
    // The slot points at a local object, so it must be emptied before that object goes out of
    // scope.
    SetProcessSlot(kThemeSlotName, nullptr);
}

}  // namespace
