#include <gtest/gtest.h>

#include <set>
#include <string>

#include "controls/tooltip/Canvas.h"
#include "controls/tooltip/HtmlColorNames.h"

namespace {

const COLORREF kNone = 0x01020304;  // no COLORREF has a top byte: never a table value

TEST(HtmlColorNames, LookUps) {
    HtmlColorNames names;
    struct Case {
        const char* name;
        COLORREF expected;
    } cases[] = {
        {"navy", 0x800000},  // blue 128
        {"orange", 0x00A5FF},
        {"darkseagreen", 0x8FBC8F},
        {"black", 0x000000},
        {"white", 0xFFFFFF},
        {"red", RGB(255, 0, 0)},
        {"lime", RGB(0, 255, 0)},
        {"green", RGB(0, 128, 0)},
        {"aliceblue", RGB(240, 248, 255)},
        {"yellowgreen", RGB(154, 205, 50)},
        {"rebeccapurple", kNone},  // a later keyword, not in the table
        // Of the spelling pairs: "gray" forms and "lightgrey" only.
        {"gray", RGB(128, 128, 128)},
        {"darkgray", RGB(169, 169, 169)},
        {"dimgray", RGB(105, 105, 105)},
        {"slategray", RGB(112, 128, 144)},
        {"lightslategray", RGB(119, 136, 153)},
        {"darkslategray", RGB(47, 79, 79)},
        {"lightgrey", RGB(211, 211, 211)},
        {"grey", kNone},
        {"lightgray", kNone},
        {"darkgrey", kNone},
        {"darkslategrey", kNone},
        {"dimgrey", kNone},
        {"lightslategrey", kNone},
        {"slategrey", kNone},
        // In any case, but otherwise exact.
        {"Navy", 0x800000},
        {"NAVY", 0x800000},
        {"navy ", kNone},
        {"", kNone},
        // System colours as GetSysColor gives them.
        {"infobackground", GetSysColor(COLOR_INFOBK)},
        {"infotext", GetSysColor(COLOR_INFOTEXT)},
        {"scrollbar", GetSysColor(COLOR_SCROLLBAR)},
        {"windowtext", GetSysColor(COLOR_WINDOWTEXT)},
        {"inactivecaptiontext", GetSysColor(COLOR_INACTIVECAPTIONTEXT)},
        {"threeddarkshadow", GetSysColor(COLOR_3DDKSHADOW)},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(names.GetColorByName(c.name, kNone)), Hex(c.expected)) << c.name;

    EXPECT_EQ(names.GetColorByName("buttonface", 1), names.GetColorByName("threedface", 2));
    EXPECT_EQ(names.GetColorByName("buttonhighlight", 1), names.GetColorByName("threedhighlight", 2));
    EXPECT_EQ(names.GetColorByName("buttonshadow", 1), names.GetColorByName("threedshadow", 2));
}

TEST(HtmlColorNames, HoldsAllDistinctNames) {
    HtmlColorNames names;
    EXPECT_EQ(names.size(), 168u);
    names.InitColorNames();  // again: the same names, nothing doubled
    EXPECT_EQ(names.size(), 168u);
}

TEST(HtmlColorNames, SettingNames) {
    HtmlColorNames names;
    names.SetColorName("Brand", RGB(1, 2, 3));
    // Former bug: a name set with a capital was found only as given.
    for (const char* asked : {"Brand", "brand", "BRAND"})
        EXPECT_EQ(Hex(names.GetColorByName(asked, kNone)), Hex(RGB(1, 2, 3))) << asked;
    // The same name in another case replaces it.
    names.SetColorName("bRAND", RGB(4, 5, 6));
    EXPECT_EQ(Hex(names.GetColorByName("Brand", kNone)), Hex(RGB(4, 5, 6)));
    EXPECT_EQ(names.size(), 169u);

    names.SetColorName("Red", RGB(0, 0, 7));
    EXPECT_EQ(Hex(names.GetColorByName("red", kNone)), Hex(RGB(0, 0, 7)));
    EXPECT_EQ(names.size(), 169u);
    // Each table is its own.
    HtmlColorNames other;
    EXPECT_EQ(Hex(other.GetColorByName("red", kNone)), Hex(RGB(255, 0, 0)));
}

}  // namespace
