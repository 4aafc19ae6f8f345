#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/tooltip/Canvas.h"
#include "controls/tooltip/GHtmlDrawer.h"

namespace {

using Steps = std::vector<std::pair<std::string, std::string>>;  // run, tag

Steps Tokens(const GHtmlDrawer& drawer, const std::string& text) {
    Steps steps;
    size_t pos = 0;
    std::string run, tag;
    while (drawer.GetNextToken(text, pos, run, tag)) steps.emplace_back(run, tag);
    return steps;
}

std::string Show(const Steps& steps) {
    std::string out;
    for (const auto& s : steps) out += "[" + s.first + "|" + s.second + "]";
    return out;
}

int Dpi() {
    HDC dc = CreateCompatibleDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    DeleteDC(dc);
    return dpi;
}

// ---- Tokenizer ------------------------------------------------------------------------

TEST(HtmlScan, TextToRunsAndTags) {
    struct Case {
        const char* text;
        Steps steps;
    } cases[] = {
        {"", {}},
        {"plain", {{"plain", ""}}},
        {"a<b>c", {{"a", "b"}, {"c", ""}}},
        {"a<<b", {{"a<b", ""}}},                    // "<<" is one "<"
        {"x &lt; y", {{"x &lt; y", ""}}},            // no entities
        {"a<", {{"a<", ""}}},                        // a last "<" is text
        {"<<", {{"<", ""}}},
        {"ab<</body>", {{"ab</body>", ""}}},         // the escape of the wrapper's "<"
        {"a<b", {{"a", "b"}}},                       // no ">": the rest is the tag
        {"<>x", {{"", ""}, {"x", ""}}},
        {"a <B> b", {{"a ", "B"}, {" b", ""}}},      // blanks kept, case kept until the tag is read
        {"a\nb", {{"a", "br"}, {"b", ""}}},
        {"a\tb", {{"a", "t"}, {"b", ""}}},
        {"a\rb", {{"a", "\r"}, {"b", ""}}},
        // A ">" ends the tag even inside quotes.
        {"<a href=\"x>y\">z", {{"", "a href=\"x"}, {"y\">z", ""}}},
        {"<b><i>", {{"", "b"}, {"", "i"}}},
    };
    GHtmlDrawer drawer;
    for (const auto& c : cases) EXPECT_EQ(Show(Tokens(drawer, c.text)), Show(c.steps)) << c.text;
}

TEST(HtmlScan, ControlCharactersDroppedWhenTheFlagIsOff) {
    GHtmlDrawer drawer;
    drawer.SetControlCharTags(0);
    EXPECT_EQ(Show(Tokens(drawer, "a\n\tb\rc<i>d")), Show({{"abc", "i"}, {"d", ""}}));
}

TEST(HtmlScan, ScanningFunctions) {
    size_t pos = 0;
    EXPECT_EQ(GHtmlDrawer::FindOneOf("abc=d", pos, "=;"), '=');
    EXPECT_EQ(pos, 3u);
    pos = 0;
    EXPECT_EQ(GHtmlDrawer::FindOneOf("abc", pos, "="), 0);
    EXPECT_EQ(pos, 3u);
    pos = 0;
    EXPECT_EQ(GHtmlDrawer::SkipAllOf("   x", pos, " "), 'x');
    EXPECT_EQ(pos, 3u);
    pos = 0;
    EXPECT_EQ(GHtmlDrawer::SkipAllOf("   ", pos, " "), 0);
    pos = 0;
    EXPECT_EQ(GHtmlDrawer::FindIdentifier(" ;-x", pos), 1);
    EXPECT_EQ(pos, 3u);
    pos = 0;
    EXPECT_EQ(GHtmlDrawer::FindIdentifier(" ;-x", pos, true), 1);
    EXPECT_EQ(pos, 2u);
    pos = 0;
    EXPECT_EQ(GHtmlDrawer::FindIdentifier(" ;:", pos), 0);
    pos = 0;
    EXPECT_EQ(GHtmlDrawer::ExpectChar("  =v", pos, '='), 1);
    EXPECT_EQ(pos, 3u);
    pos = 0;
    EXPECT_EQ(GHtmlDrawer::ExpectChar("  v", pos, '='), 0);
    pos = 0;
    EXPECT_EQ(GHtmlDrawer::ReadWord("  br=3", pos), "br");
    EXPECT_EQ(pos, 4u);
    pos = 0;
    EXPECT_EQ(GHtmlDrawer::ReadAttributeName("  ;href=x", pos), "href");
}

TEST(HtmlScan, ReadValue) {
    struct Case {
        const char* text;
        char separator;
        const char* terminators;
        const char* value;
    } cases[] = {
        {" = \"a b\" c", '=', " ", "a b"},
        {"=a b", '=', " ", "a"},
        {"  =  a", '=', " ", "a"},
        {"x", '=', " ", ""},               // no separator
        {" 3", '=', " ", ""},              // "<br 3>": the value needs "="
        {"=\"open", '=', " ", ""},         // missing closing quote
        {"=\"\"", '=', " ", ""},
        {": red ;", ':', ";", "red "},     // blanks inside and at the end belong to it
        {":a b c", ':', ";", "a b c"},
        {": \"Courier\"; x", ':', ";", "Courier"},
    };
    for (const auto& c : cases) {
        size_t pos = 0;
        EXPECT_EQ(GHtmlDrawer::ReadValue(c.text, pos, c.separator, c.terminators), c.value) << c.text;
    }
}

// ---- Values -----------------------------------------------------------------------------

TEST(HtmlScan, Lengths) {
    const int dpi = Dpi();
    struct Case {
        const char* value;
        int fallback;
        bool html;
        int expected;
    } cases[] = {
        {"", 7, false, 7},
        {"50%", 30, false, 15},
        {"150%", 16, false, 24},
        {"33%", 10, false, 3},
        {"35%", 10, false, 4},   // rounded
        {"65%", 13, false, 8},   // 8.45
        {"12px", 0, false, 12},
        {"+12px", 0, false, 12}, // the sign has no effect
        {"-12px", 0, false, 12},
        {"12.7px", 0, false, 12},
        {"12", 0, false, 12},
        {"010", 0, false, 8},    // octal, as C reads it
        {"0x10", 0, false, 16},
        {"12abc", 0, false, 12}, // reading stops at the first character that does not fit
        {"abc", 5, false, 0},
        {"1in", 0, false, dpi},
        {"2cm", 0, false, static_cast<int>(2 * dpi / 2.54)},
        {"10mm", 0, false, static_cast<int>(10 * dpi / 25.4)},
        {"10pt", 0, false, 10 * dpi / 72},
        {"1pc", 0, false, dpi / 6},
        // HTML font sizes: unit-less values 1 to 7 only.
        {"1", 0, true, 8},
        {"3", 0, true, 12},
        {"7", 0, true, 36},
        {"-1", 0, true, 8},
        {"8", 0, true, 8},
        {"0", 0, true, 0},
        {"3", 0, false, 3},
        {"5px", 0, true, 5},
        {"300%", 1, true, 3},
        {"010", 0, true, 8},
        {"07", 0, true, 36},
        // Former bugs: values up to +-2^31 went on to layout, which added and
        // multiplied them. Every number is now held to 0xFFFF either way.
        {"2147483647px", 0, false, 65535},
        {"99999999cm", 0, false, 65535},
        {"2147483647", 0, false, 65535},
        {"4294967296", 0, false, 65535},
        {"-2147483648", 0, false, 65535},
        {"2147483647%", 100, false, 65535},
        {"-2147483648%", 100, false, -65535},
        {"99999999999", 0, true, 65535},
    };
    GHtmlDrawer drawer;
    for (const auto& c : cases)
        EXPECT_EQ(drawer.ParseLength(c.value, c.fallback, c.html), c.expected) << c.value << (c.html ? " html" : "");
}

TEST(HtmlScan, Colors) {
    const COLORREF fallback = RGB(1, 2, 3);
    struct Case {
        const char* value;
        COLORREF expected;
    } cases[] = {
        {"", fallback},
        {"#ff9900", RGB(255, 153, 0)},
        {"#00ff00", RGB(0, 255, 0)},
        {"#f00", fallback},        // only six digits
        {"#ff99001", fallback},
        {"#gg0000", fallback},
        {"255", RGB(255, 0, 0)},   // a number is a COLORREF as it stands
        {"0xff0000", RGB(0, 0, 255)},
        {"010", 8},
        {"red", RGB(255, 0, 0)},
        {"navy", RGB(0, 0, 128)},
        {"nosuch", fallback},
        {"red ", fallback},
        {"grey", fallback},
        {"buttonface", GetSysColor(COLOR_BTNFACE)},
    };
    GHtmlDrawer drawer;
    for (const auto& c : cases) EXPECT_EQ(Hex(drawer.ParseColor(c.value, fallback)), Hex(c.expected)) << c.value;
    drawer.SetColorName("red", RGB(0, 0, 7));
    EXPECT_EQ(Hex(drawer.ParseColor("red", fallback)), Hex(RGB(0, 0, 7)));
}

TEST(HtmlScan, BackgroundEffects) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {
        {"transparent", -1}, {"solid", 0},      {"hgradient", 1}, {"vgradient", 2},  {"hcgradient", 3},
        {"vcgradient", 4},   {"3hgradient", 5}, {"3vgradient", 6}, {"noise", 7},     {"diagshade", 8},
        {"hshade", 9},       {"vshade", 10},    {"hbump", 11},    {"vbump", 12},     {"softbump", 13},
        {"hardbump", 14},    {"metal", 15},
        {"", 9},             // unchanged
        {"5", 5},            // a number selects an effect
        {"99", 99},
        {"50%", 5},          // a length of the default 9: 4.5 rounded
        {"sparkle", 0},      // read as a length: no digits
    };
    GHtmlDrawer drawer;
    for (const auto& c : cases) EXPECT_EQ(drawer.ParseBackgroundEffect(c.value, 9), c.expected) << c.value;
}

TEST(HtmlScan, KeywordValues) {
    struct Case {
        const char* what;
        int got, expected;
    } cases[] = {
        {"weight empty", GHtmlDrawer::ParseFontWeight(""), 400},
        {"weight normal", GHtmlDrawer::ParseFontWeight("normal"), 400},
        {"weight bold", GHtmlDrawer::ParseFontWeight("bold"), 700},
        {"weight past 32 bits", GHtmlDrawer::ParseFontWeight("99999999999"), 1000},  // former bug: atoi overflowed
        {"weight negative", GHtmlDrawer::ParseFontWeight("-5"), 0},
        {"weight bolder", GHtmlDrawer::ParseFontWeight("bolder"), 900},
        {"weight lighter", GHtmlDrawer::ParseFontWeight("lighter"), 100},
        {"weight 600", GHtmlDrawer::ParseFontWeight("600"), 600},
        {"weight word", GHtmlDrawer::ParseFontWeight("heavy"), 0},
        {"style empty", GHtmlDrawer::ParseFontStyle("", 1), 0},
        {"style normal", GHtmlDrawer::ParseFontStyle("normal", 1), 0},
        {"style italic", GHtmlDrawer::ParseFontStyle("italic", 0), 1},
        {"style oblique", GHtmlDrawer::ParseFontStyle("oblique", 0), 1},
        {"style other", GHtmlDrawer::ParseFontStyle("slanted", 7), 7},
        {"align empty", GHtmlDrawer::ParseAlign("", 2), 0},
        {"align left", GHtmlDrawer::ParseAlign("left", 2), 0},
        {"align center", GHtmlDrawer::ParseAlign("center", 0), 1},
        {"align right", GHtmlDrawer::ParseAlign("right", 0), 2},
        {"align other", GHtmlDrawer::ParseAlign("justify", 5), 5},
        {"valign empty", GHtmlDrawer::ParseVerticalAlign("", 0), 3},
        {"valign baseline", GHtmlDrawer::ParseVerticalAlign("baseline", 0), 3},
        {"valign middle", GHtmlDrawer::ParseVerticalAlign("middle", 0), 1},
        {"valign vcenter", GHtmlDrawer::ParseVerticalAlign("vcenter", 0), 1},
        {"valign top", GHtmlDrawer::ParseVerticalAlign("top", 3), 0},
        {"valign bottom", GHtmlDrawer::ParseVerticalAlign("bottom", 3), 2},
        {"valign other", GHtmlDrawer::ParseVerticalAlign("sub", 9), 9},
        {"transform empty", GHtmlDrawer::ParseTextTransform("", 2), 0},
        {"transform none", GHtmlDrawer::ParseTextTransform("none", 2), 0},
        {"transform upper", GHtmlDrawer::ParseTextTransform("uppercase", 0), 1},
        {"transform lower", GHtmlDrawer::ParseTextTransform("lowercase", 0), 2},
        {"transform capitalize", GHtmlDrawer::ParseTextTransform("capitalize", 0), 3},
        {"transform other", GHtmlDrawer::ParseTextTransform("small-caps", 9), 9},
        {"border empty", GHtmlDrawer::ParseBorderStyle("", 3), 0},
        {"border none", GHtmlDrawer::ParseBorderStyle("none", 3), 0},
        {"border solid", GHtmlDrawer::ParseBorderStyle("solid", 0), 1},
        {"border dotted", GHtmlDrawer::ParseBorderStyle("dotted", 0), 2},
        {"border dashed", GHtmlDrawer::ParseBorderStyle("dashed", 0), 3},
        {"border double", GHtmlDrawer::ParseBorderStyle("double", 0), 6},
        {"border other", GHtmlDrawer::ParseBorderStyle("groove", 9), 9},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

    GHtmlDrawer drawer;
    struct Width {
        const char* value;
        int fallback, expected;
    } widths[] = {
        {"thin", 4, 3}, {"thick", 4, 5}, {"medium", 4, 4}, {"thin", 2, 2},  // 1.5 rounded
        {"thick", 2, 3}, {"7px", 4, 7}, {"", 4, 4}, {"9", 4, 9},
    };
    for (const auto& w : widths)
        EXPECT_EQ(drawer.ParseBorderWidth(w.value, w.fallback), w.expected) << w.value << " of " << w.fallback;
}

TEST(HtmlScan, DecorationsAndStyleLetters) {
    struct Case {
        const char* value;
        bool start;  // all three flags on before
        int underline, strikeout, overline;
    } decorations[] = {
        {"", true, 0, 0, 0},  // empty means none
        {"none", true, 0, 0, 0},
        {"underline", false, 1, 0, 0},
        {"line-through", false, 0, 1, 0},
        {"overline", false, 0, 0, 1},
        {"underline overline", false, 1, 0, 1},
        {"underline,line-through", false, 1, 1, 0},
        {"blink", false, 0, 0, 0},
        {"none underline", true, 1, 0, 0},
    };
    for (const auto& c : decorations) {
        HtmlStyle style;
        style.underline = style.strikeout = style.overline = c.start;
        GHtmlDrawer::ParseTextDecoration(c.value, style);
        EXPECT_EQ(style.underline, c.underline) << c.value;
        EXPECT_EQ(style.strikeout, c.strikeout) << c.value;
        EXPECT_EQ(style.overline, c.overline) << c.value;
    }

    struct Letters {
        const char* value;
        int weight, italic, underline, strikeout, overline;
    } letters[] = {
        {"b", 700, 0, 0, 0, 0},
        {"biuso", 700, 1, 1, 1, 1},
        {"-b", 400, 0, 0, 0, 0},
        {"b-i+u", 700, 0, 1, 0, 0},  // the sign applies to the next letter only
        {"-iu", 900, 0, 1, 0, 0},
        {"-xb", 400, 0, 0, 0, 0},    // other characters are skipped: the sign waits for a style letter
        {"x y z", 900, 0, 0, 0, 0},
    };
    for (const auto& c : letters) {
        HtmlStyle style;
        style.fontWeight = 900;
        GHtmlDrawer::ParseFontStyleFlags(c.value, style);
        EXPECT_EQ(style.fontWeight, c.weight) << c.value;
        EXPECT_EQ(style.italic, c.italic) << c.value;
        EXPECT_EQ(style.underline, c.underline) << c.value;
        EXPECT_EQ(style.strikeout, c.strikeout) << c.value;
        EXPECT_EQ(style.overline, c.overline) << c.value;
    }
}

// ---- Style sheet -----------------------------------------------------------------------

TEST(HtmlScan, BuiltInStyleSheet) {
    const std::string expected =
        "body {font-size: 10pt; color:black; font-family:Verdana}\r\n"
        "p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
        "h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
        "h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
        "h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}\r\n"
        "h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
        "h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
        "h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}\r\n"
        "pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}\r\n"
        "code {color:#990000; font-family:Arial}\r\n"
        "a:link {text-decoration:none; color:blue}\r\n"
        "a:hover {text-decoration:underline; color:blue}\r\n"
        "sub {font-size:65%; vertical-align:bottom}\r\n"
        "sup {font-size:65%; vertical-align:top}\r\n"
        "big {font-size:125%}\r\n"
        "small {font-size:75%}\r\n"
        ".cpp-comment {color:green; font-style:italic}\r\n";
    GHtmlDrawer drawer;
    EXPECT_EQ(drawer.GetStyleSheet(), expected);
    std::string text;
    ASSERT_TRUE(drawer.GetStyleText("pre", &text));
    EXPECT_EQ(text, "font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb");
    ASSERT_TRUE(drawer.GetStyleText(".cpp-comment", &text));
    EXPECT_EQ(text, "color:green; font-style:italic");
    EXPECT_TRUE(drawer.GetStyleText("a:hover", nullptr));
    EXPECT_TRUE(drawer.GetStyleText("p", nullptr));  // stored, never applied
}

TEST(HtmlScan, StyleSheetsToSelectorsAndDeclarations) {
    using Rules = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* sheet;
        Rules present;
        std::vector<std::string> absent;
    } cases[] = {
        {"h1, h2 {color:red} h3 {color:blue}", {{"h1,", "color:red"}, {"h3", "color:blue"}}, {"h1", "h2"}},
        {"h1,h2 {color:red}", {{"h1,h2", "color:red"}}, {"h1", "h2", "h1,"}},  // "," is no blank
        {"H1 {Color:Red}", {{"h1", "Color:Red"}}, {}},                      // selectors in lower case
        {"a {} b {c:d}", {{"b", "c:d"}}, {"a"}},                          // empty declarations are not stored
        {"a {x:y} a {z:w}", {{"a", "z:w"}}, {}},                          // the later rule replaces
        {"a b {c:d}", {{"a", "c:d"}}, {"b"}},                             // a selector ends at its first blank
        {"a {x:y} b {c:d", {{"a", "x:y"}}, {"b"}},                        // no "}": the rest is ignored
        {"a {x:y} b", {{"a", "x:y"}}, {"b"}},                             // no "{"
        {"/* note */ p {color:red}", {{"note", "color:red"}}, {"p"}},     // no comments
        {"  .cls { color: green }", {{".cls", " color: green "}}, {}},
        {".cls\r\n{x:y}", {{".cls\r\n", "x:y"}}, {".cls"}},              // only a blank ends it
        {"a{x:{y}", {{"a", "x:{y"}}, {}},                                  // no nesting
    };
    for (const auto& c : cases) {
        GHtmlDrawer drawer;
        drawer.SetStyleSheet(c.sheet);
        EXPECT_EQ(drawer.GetStyleSheet(), c.sheet);
        for (const auto& rule : c.present) {
            std::string text;
            EXPECT_TRUE(drawer.GetStyleText(rule.first, &text)) << c.sheet << ": " << rule.first;
            EXPECT_EQ(text, rule.second) << c.sheet << ": " << rule.first;
        }
        for (const auto& selector : c.absent) EXPECT_FALSE(drawer.GetStyleText(selector, nullptr)) << c.sheet << ": " << selector;
        EXPECT_FALSE(drawer.GetStyleText("body", nullptr)) << c.sheet;  // the built-in sheet is gone
    }

    GHtmlDrawer drawer;
    drawer.SetStyleSheet("");
    EXPECT_EQ(drawer.GetStyleSheet(), "");
    EXPECT_FALSE(drawer.GetStyleText("body", nullptr));
    drawer.SetStyleSheet(nullptr);
    EXPECT_EQ(drawer.GetStyleSheet(), GHtmlDrawer::BuiltInStyleSheet());
    drawer.RemoveStyle("body");
    EXPECT_FALSE(drawer.GetStyleText("body", nullptr));
    drawer.AddStyle("Td", "color:red");
    EXPECT_TRUE(drawer.GetStyleText("td", nullptr));
    drawer.SetDefaultStyleSheet();
    EXPECT_TRUE(drawer.GetStyleText("body", nullptr));
    EXPECT_FALSE(drawer.GetStyleText("td", nullptr));
}

TEST(HtmlScan, DeclarationsToStyle) {
    const int dpi = Dpi();
    GHtmlDrawer drawer;
    struct Case {
        const char* declarations;
        std::function<bool(const HtmlStyle&)> check;
        const char* what;
    } cases[] = {
        {"font-size: 10pt", [&](const HtmlStyle& s) { return s.fontSize == 10 * dpi / 72; }, "points"},
        {"font-size: 3", [](const HtmlStyle& s) { return s.fontSize == 12; }, "HTML size"},
        {"font-size: 50%", [](const HtmlStyle& s) { return s.fontSize == 8; }, "percent of 16"},
        {"font-family: \"Courier New\"", [](const HtmlStyle& s) { return s.fontFace == "courier new"; }, "quoted face"},
        {"font-family:", [](const HtmlStyle& s) { return s.fontFace == "Verdana"; }, "empty face ignored"},
        {"font-style: italic", [](const HtmlStyle& s) { return s.italic == 1; }, "italic"},
        {"font-weight: bold", [](const HtmlStyle& s) { return s.fontWeight == 700; }, "bold"},
        {"text-align: center", [](const HtmlStyle& s) { return s.horizontalAlign == 1; }, "center"},
        {"text-transform: uppercase", [](const HtmlStyle& s) { return s.textTransform == 1; }, "upper"},
        {"COLOR: RED", [](const HtmlStyle& s) { return s.textColor == RGB(255, 0, 0); }, "lower-cased"},
        {"color: red ;", [](const HtmlStyle& s) { return s.textColor == 0; }, "\"red \" is no colour"},
        {"color:red;color:blue", [](const HtmlStyle& s) { return s.textColor == RGB(0, 0, 255); }, "later wins"},
        {"background-color: #102030",
         [](const HtmlStyle& s) { return s.backgroundMode == OPAQUE && s.backgroundColor == RGB(16, 32, 48); }, "opaque"},
        {"background-color: transparent", [](const HtmlStyle& s) { return s.backgroundMode == TRANSPARENT; }, "transparent"},
        {"text-decoration: underline overline",
         [](const HtmlStyle& s) { return s.underline == 1 && s.overline == 1 && s.strikeout == 0; }, "decoration"},
        {"vertical-align: top", [](const HtmlStyle& s) { return s.verticalAlign == 0; }, "top"},
        {"border-color: red",
         [](const HtmlStyle& s) { return s.borderLight == RGB(255, 0, 0) && s.borderDark == RGB(255, 0, 0); }, "borders"},
        {"border-width: 4px; border-width: thick", [](const HtmlStyle& s) { return s.borderWidth == 5; }, "thick"},
        {"size: 3", [](const HtmlStyle& s) { return s.borderWidth == 3; }, "size is the border width"},
        {"border-style: double", [](const HtmlStyle& s) { return s.borderStyle == 6; }, "double"},
        {"margin-left:5; margin-right:6px; margin-top:7; margin-bottom:8",
         [](const HtmlStyle& s) {
             return s.marginLeft == 5 && s.marginRight == 6 && s.marginTop == 7 && s.marginBottom == 8;
         },
         "margins"},
        {"padding-left:1; padding-right:2; padding-top:3; padding-bottom:4",
         [](const HtmlStyle& s) {
             return s.paddingLeft == 1 && s.paddingRight == 2 && s.paddingTop == 3 && s.paddingBottom == 4;
         },
         "paddings"},
        {"unknown: 5; color: lime", [](const HtmlStyle& s) { return s.textColor == RGB(0, 255, 0); }, "unknown skipped"},
        {"color", [](const HtmlStyle& s) { return s.textColor == 0; }, "a name without colon"},
        {"color red", [](const HtmlStyle& s) { return s.textColor == 0; }, "no colon"},
    };
    for (const auto& c : cases) {
        HtmlStyle style;
        drawer.ParseStyle(c.declarations, style);
        EXPECT_TRUE(c.check(style)) << c.what << ": " << c.declarations;
    }
}

TEST(HtmlScan, StyleStack) {
    GHtmlDrawer drawer;
    drawer.CurrentStyle().fontWeight = 400;
    EXPECT_FALSE(drawer.PushPopStyle("bold", false));
    EXPECT_TRUE(drawer.CurrentStyle().name.empty());
    drawer.CurrentStyle().fontWeight = 800;
    EXPECT_FALSE(drawer.PushPopStyle("italic", true));  // not on top: ignored
    EXPECT_EQ(drawer.CurrentStyle().fontWeight, 800);
    EXPECT_TRUE(drawer.PushPopStyle("bold", true));
    EXPECT_EQ(drawer.CurrentStyle().fontWeight, 400);
    EXPECT_TRUE(drawer.CurrentStyle().name.empty());
    EXPECT_FALSE(drawer.PushPopStyle("bold", true));  // empty stack
    drawer.CurrentStyle().italic = 1;
    drawer.ResetStyle();
    EXPECT_EQ(drawer.CurrentStyle().italic, 0);
    EXPECT_EQ(drawer.CurrentStyle().fontSize, 16);
    EXPECT_EQ(drawer.CurrentStyle().fontFace, "Verdana");
    EXPECT_EQ(drawer.CurrentStyle().verticalAlign, 3);
    EXPECT_EQ(drawer.CurrentStyle().marginLeft, 2);
}

}  // namespace
