// Tag effects as data: the recording hook gives each text item of a
// measuring pass with its style.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "controls/tooltip/Canvas.h"
#include "controls/tooltip/FontExtents.h"
#include "controls/tooltip/GHtmlDrawer.h"

namespace {

// A copy of one text run and the style it was laid out in, so that it can be examined after the
// measuring pass is over.
struct Item {
    std::string text;
    HtmlStyle style;
};

// Runs one measuring pass with a hook that copies each text run. The small canvas just supplies a
// device context, since nothing is painted. Settings made on the drawer beforehand, such as colour
// names and rules, take part in the result.
std::vector<Item> Record(GHtmlDrawer& drawer, const std::string& markup) {
    std::vector<Item> items;
    drawer.SetItemRecorder([&](const std::string& text, const HtmlStyle& style) { items.push_back({text, style}); });
    Canvas canvas(8, 8);
    drawer.MeasureText(canvas.dc(), markup);
    // The hook refers to the local list, which is gone once the function returns, while the drawer
    // lives on in the caller. It has to be removed here, or a later pass would write to a dead
    // object.
    drawer.SetItemRecorder(nullptr);
    return items;
}

// A memory context compatible with the screen is enough to ask for the resolution; no window is
// needed.
int Dpi() {
    HDC dc = CreateCompatibleDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    DeleteDC(dc);
    return dpi;
}

// Multiplies before dividing and drops the fraction. At 96 dpi 10 points are 13 pixels, 13 points
// are 17 and 14 points are 18, not 19.
int Points(int pt) { return pt * Dpi() / 72; }
int Body() { return Points(10); }

// The height of the "body" font, as "em" counts it.
int BodyFontHeight() {
    HDC dc = CreateCompatibleDC(nullptr);
    // Asks for the real height of the font at the body size, because "em" follows the font's
    // metrics and not the nominal size.
    const int height = FontExtents(dc, Body()).h;
    DeleteDC(dc);
    return height;
}

// One expected field of one item, by the item's text.
struct Row {
    const char* markup;
    const char* item;
    // A std::function and not a plain function pointer, because some checks capture the body size
    // or the em height.
    std::function<bool(const HtmlStyle&)> check;
    const char* what;
};

// Measures each row with a new drawer, so no row can depend on the rules, colours or open tags of
// another.
void RunRows(const std::vector<Row>& rows) {
    for (const auto& row : rows) {
        GHtmlDrawer drawer;
        const auto items = Record(drawer, row.markup);
        // Points into the items of this row, which live until the end of the loop body. The search
        // does not stop at the first match, so if a text occurs twice the last one is checked.
        const Item* found = nullptr;
        for (const auto& item : items)
            if (item.text == row.item) found = &item;
        // A missing item would make the check below read through a null pointer. The fatal
        // assertion returns from this function, so the rows after a missing item are not run.
        ASSERT_NE(found, nullptr) << row.markup << ": no item \"" << row.item << "\"";
        EXPECT_TRUE(row.check(found->style)) << row.markup << ": \"" << row.item << "\" " << row.what;
    }
}

// The default style with the size filled in, as that is the one value here that depends on the
// screen resolution.
HtmlStyle BodyStyle() {
    HtmlStyle s;
    s.fontSize = Body();
    return s;
}

// Compares the fields that tags in these tests change, so a tag that ought to do nothing is caught
// whichever of them it alters. Alignments are numbers: horizontal 0 is left, vertical 3 is the
// baseline. A link kind of 0 means the text belongs to no link.
bool SameAsBody(const HtmlStyle& s) {
    const HtmlStyle b = BodyStyle();
    return s.fontSize == b.fontSize && s.fontWeight == 400 && !s.italic && !s.underline && !s.strikeout &&
           !s.overline && s.fontFace == "verdana" && s.textColor == 0 && s.backgroundMode == TRANSPARENT &&
           s.horizontalAlign == 0 && s.verticalAlign == 3 && s.linkKind == 0;
}

// Each row has to leave the text in the plain body style. That covers unknown tags as well as
// known ones in the wrong place, such as a closing tag with nothing open. The row with an entity
// expects its characters unchanged and in a single item.
TEST(HtmlTags, BodyStyleAndUnknownTags) {
    RunRows({
        {"x", "x", SameAsBody, "is in the body style"},
        {"<p>x", "x", SameAsBody, "<p> is ignored"},
        {"<div>x</div>", "x", SameAsBody, "<div> is ignored"},
        {"<nosuch a=b>x", "x", SameAsBody, "unknown tags are ignored"},
        {"<b/>x", "x", SameAsBody, "\"b/\" is not \"b\""},
        {"<tr>x</td>", "x", SameAsBody, "table tags outside a table"},
        {"</i>x", "x", SameAsBody, "a closing tag with nothing open"},
        {"<>x", "x", SameAsBody, "an empty tag"},
        {"a&amp;b", "a&amp;b", SameAsBody, "no entities"},
    });
}

// Opening a tag saves a style, and a closing tag goes back to it if its own kind is the latest one
// open. Weights show this: 400 doubles to 800, a second b would give 1600 and is held at 900, and
// the two closing tags return to 800 and then 400. Tags with two spellings share a kind, so em
// closes i and s closes strike. Italic is toggled, not set, which is why two i tags cancel out.
TEST(HtmlTags, FontFlagsAndNesting) {
    RunRows({
        {"<b>x</b>", "x", [](const HtmlStyle& s) { return s.fontWeight == 800; }, "doubles the weight"},
        {"<B>x</B>", "x", [](const HtmlStyle& s) { return s.fontWeight == 800; }, "in upper case too"},
        {"<b><b>x</b>y</b>z", "x", [](const HtmlStyle& s) { return s.fontWeight == 900; }, "at most 900"},
        {"<b><b>x</b>y</b>z", "y", [](const HtmlStyle& s) { return s.fontWeight == 800; }, "restored"},
        {"<b><b>x</b>y</b>z", "z", [](const HtmlStyle& s) { return s.fontWeight == 400; }, "restored"},
        {"<b><i>x</b></i>y", "x", [](const HtmlStyle& s) { return s.fontWeight == 800 && s.italic; }, "both"},
        // "</b>" finds "italic" on top and is ignored; "</i>" goes back to the bold.
        {"<b><i>x</b></i>y", "y", [](const HtmlStyle& s) { return s.fontWeight == 800 && !s.italic; }, "still bold"},
        {"<i>x", "x", [](const HtmlStyle& s) { return s.italic == 1; }, "italic"},
        {"<em>x", "x", [](const HtmlStyle& s) { return s.italic == 1; }, "em"},
        {"<i><i>x", "x", [](const HtmlStyle& s) { return s.italic == 0; }, "toggled twice"},
        {"<i>x</em>y", "y", [](const HtmlStyle& s) { return s.italic == 0; }, "em closes i"},
        {"<i>x<br>y", "y", [](const HtmlStyle& s) { return s.italic == 1; }, "open to the end"},
        {"<u>x</u>y", "x", [](const HtmlStyle& s) { return s.underline == 1; }, "underline"},
        {"<u>x</u>y", "y", [](const HtmlStyle& s) { return s.underline == 0; }, "restored"},
        {"<s>x", "x", [](const HtmlStyle& s) { return s.strikeout == 1; }, "strikeout"},
        {"<strike>x</s>y", "y", [](const HtmlStyle& s) { return s.strikeout == 0; }, "s closes strike"},
    });
}

// A bare small number is an HTML size and is looked up, 1 giving 8 and 3 giving 12, while 12
// stands for itself. A unit switches the look-up off, so 5px is 5. A leading zero makes the number
// octal, so 010 is 8. The minus sign is dropped, so -1 gives the same 8 as size 1.
TEST(HtmlTags, FontAttributes) {
    // Percentages start from the body size and are rounded, not cut: at 96 dpi 150% of 13 is 19.5,
    // and lround makes it 20.
    const int body = Body();
    // Kept apart from the body size because 2em is twice the font's measured height, whatever size
    // was asked for.
    const int em = BodyFontHeight();
    RunRows({
        {"<FONT FACE=Arial>x", "x", [](const HtmlStyle& s) { return s.fontFace == "arial"; }, "face in lower case"},
        {"<font face=\"Courier New\">x", "x", [](const HtmlStyle& s) { return s.fontFace == "courier new"; }, "quoted"},
        {"<font face=>x", "x", [](const HtmlStyle& s) { return s.fontFace == "verdana"; }, "empty face"},
        {"<font size=3>x", "x", [](const HtmlStyle& s) { return s.fontSize == 12; }, "HTML size 3"},
        {"<font size=12px>x", "x", [](const HtmlStyle& s) { return s.fontSize == 12; }, "pixels"},
        {"<font size=12>x", "x", [](const HtmlStyle& s) { return s.fontSize == 12; }, "plain number"},
        {"<font size=5px>x", "x", [](const HtmlStyle& s) { return s.fontSize == 5; }, "a unit is no HTML size"},
        {"<font size=010>x", "x", [](const HtmlStyle& s) { return s.fontSize == 8; }, "octal"},
        {"<font size=150%>x", "x",
         [=](const HtmlStyle& s) { return s.fontSize == static_cast<int>(std::lround(body * 1.5)); }, "percent"},
        {"<font size=-1>x", "x", [](const HtmlStyle& s) { return s.fontSize == 8; }, "sign dropped: size 1"},
        {"<font size=2em>x", "x", [=](const HtmlStyle& s) { return s.fontSize == 2 * em; }, "em: the font's height"},
        {"<font size=2ex>x", "x", [=](const HtmlStyle& s) { return s.fontSize > 2 && s.fontSize < 2 * em; },
         "ex: the letter x's height"},
        {"<font color=#f00>x", "x", [](const HtmlStyle& s) { return s.textColor == 0; }, "three digits: unchanged"},
        {"<font color=#00ff00>x", "x", [](const HtmlStyle& s) { return s.textColor == RGB(0, 255, 0); }, "green"},
        {"<font color=red>x", "x", [](const HtmlStyle& s) { return s.textColor == RGB(255, 0, 0); }, "red"},
        {"<font color=RED>x", "x", [](const HtmlStyle& s) { return s.textColor == RGB(255, 0, 0); }, "names any case"},
        {"<font color=nosuch>x", "x", [](const HtmlStyle& s) { return s.textColor == 0; }, "unknown"},
        {"<font color=red color=blue>x", "x", [](const HtmlStyle& s) { return s.textColor == RGB(0, 0, 255); },
         "the later wins"},
        {"<font style=biuso>x", "x",
         [](const HtmlStyle& s) {
             // The letter b sets the weight to 700, unlike the b tag, which doubles 400 to 800.
             // With a minus sign it goes to 400, as the next row shows when it undoes an open b
             // tag.
             return s.fontWeight == 700 && s.italic && s.underline && s.strikeout && s.overline;
         },
         "letters"},
        {"<b><font style=-b+i>x", "x", [](const HtmlStyle& s) { return s.fontWeight == 400 && s.italic; }, "signs"},
        {"<font weight=bolder>x", "x", [](const HtmlStyle& s) { return s.fontWeight == 900; }, "bolder"},
        {"<font weight=600>x", "x", [](const HtmlStyle& s) { return s.fontWeight == 600; }, "number"},
        {"<font bkgnd=yellow>x", "x",
         [](const HtmlStyle& s) { return s.backgroundMode == OPAQUE && s.backgroundColor == RGB(255, 255, 0); }, "bkgnd"},
        {"<font bkgnd=nosuch>x", "x",
         [](const HtmlStyle& s) { return s.backgroundMode == OPAQUE && s.backgroundColor == RGB(255, 255, 255); },
         "opaque in the current colour"},
        {"<font bkgnd=yellow><font bkgnd=transparent>x", "x",
         [](const HtmlStyle& s) { return s.backgroundMode == TRANSPARENT; }, "transparent"},
        {"<font color=red>x</font>y", "y", [](const HtmlStyle& s) { return s.textColor == 0; }, "restored"},
    });
}

// The rows also fix the alignment numbers: 0, 1 and 2 are left, centre and right, or top, middle
// and bottom, and vertical 3 is the baseline. The middle and vcenter tags are one kind, so either
// name closes the other. Headings, pre, code, sub and sup take their looks from style rules, which
// is why one tag changes several fields at once.
TEST(HtmlTags, AlignmentAndRules) {
    // Headings h1 and h2 have sizes in points, whereas h6, sub, big and small scale the body size.
    // At 96 dpi, with a body of 13, a factor of 0.65 gives 8, 0.75 gives 10 and 1.25 gives 16.
    const int body = Body();
    RunRows({
        {"<center>x", "x", [](const HtmlStyle& s) { return s.horizontalAlign == 1; }, "center"},
        {"<right>x</right>y", "x", [](const HtmlStyle& s) { return s.horizontalAlign == 2; }, "right"},
        {"<right>x</right>y", "y", [](const HtmlStyle& s) { return s.horizontalAlign == 0; }, "restored"},
        {"<center><left>x", "x", [](const HtmlStyle& s) { return s.horizontalAlign == 0; }, "left"},
        {"<top>x", "x", [](const HtmlStyle& s) { return s.verticalAlign == 0; }, "top"},
        {"<middle>x</vcenter>y", "x", [](const HtmlStyle& s) { return s.verticalAlign == 1; }, "middle"},
        {"<middle>x</vcenter>y", "y", [](const HtmlStyle& s) { return s.verticalAlign == 3; }, "vcenter closes middle"},
        {"<bottom>x", "x", [](const HtmlStyle& s) { return s.verticalAlign == 2; }, "bottom"},
        {"<top><baseline>x", "x", [](const HtmlStyle& s) { return s.verticalAlign == 3; }, "baseline"},
        {"<h1>T</h1>x", "T",
         [](const HtmlStyle& s) { return s.fontSize == Points(14) && s.fontWeight == 700 && s.textColor == 0; }, "h1"},
        {"<h1>T</h1>x", "x", SameAsBody, "after h1"},
        {"<h2>T", "T", [](const HtmlStyle& s) { return s.textColor == RGB(255, 153, 0) && s.fontSize == Points(13); }, "h2"},
        {"<h3>T", "T", [](const HtmlStyle& s) { return s.fontFace == "arial"; }, "h3"},
        {"<h6>T", "T",
         [=](const HtmlStyle& s) {
             // 13 * 0.65 = 8.45 rounds to 8. The expectation has to round just as the drawer does,
             // or it would differ by a pixel at some resolutions.
             return s.fontSize == static_cast<int>(std::lround(body * 0.65)) && s.textColor == RGB(0x62, 0x62, 0x62);
         },
         "h6"},
        {"<pre>x", "x",
         [](const HtmlStyle& s) {
             // The background colour shows just when the mode is opaque, so both are checked. A
             // rule that set the colour alone would leave the text transparent.
             return s.fontFace == "courier" && s.backgroundMode == OPAQUE && s.backgroundColor == RGB(0xfb, 0xed, 0xbb);
         },
         "pre"},
        {"<code>x", "x", [](const HtmlStyle& s) { return s.textColor == RGB(0x99, 0, 0) && s.fontFace == "arial"; }, "code"},
        {"<sub>x", "x",
         [=](const HtmlStyle& s) { return s.fontSize == static_cast<int>(std::lround(body * 0.65)) && s.verticalAlign == 2; },
         "sub"},
        {"<sup>x", "x", [](const HtmlStyle& s) { return s.verticalAlign == 0; }, "sup"},
        {"<big>x", "x", [=](const HtmlStyle& s) { return s.fontSize == static_cast<int>(std::lround(body * 1.25)); }, "big"},
        {"<small>x", "x", [=](const HtmlStyle& s) { return s.fontSize == static_cast<int>(std::lround(body * 0.75)); }, "small"},
        {"<body>x", "x", SameAsBody, "body"},
    });
}

// A span takes effect through its class, and the class has to be the first attribute. A span
// without one opens no style, so its closing tag has nothing of its own to end and the surrounding
// italic stays. A closing span also does nothing while a b tag opened inside it is still the
// latest, so "y" keeps both green italics and bold.
TEST(HtmlTags, SpansAndClasses) {
    RunRows({
        {"<span>x</span>", "x", SameAsBody, "no class: nothing"},
        {"<span class=cpp-comment>x</span>y", "x",
         [](const HtmlStyle& s) { return s.textColor == RGB(0, 128, 0) && s.italic; }, "green and italic"},
        {"<span class=cpp-comment>x</span>y", "y", SameAsBody, "closed"},
        {"<span class=\"cpp-comment\">x", "x", [](const HtmlStyle& s) { return s.italic == 1; }, "quoted class"},
        {"<span CLASS=CPP-COMMENT>x", "x", [](const HtmlStyle& s) { return s.italic == 1; }, "upper case"},
        {"<span id=a class=cpp-comment>x", "x", SameAsBody, "class not first"},
        {"<span class=nosuch>x", "x", SameAsBody, "no such rule"},
        {"<i><span>x</span>y", "y", [](const HtmlStyle& s) { return s.italic == 1; }, "a closing span with no span open"},
        {"<span class=cpp-comment><b>x</span>y", "y",
         [](const HtmlStyle& s) { return s.italic && s.fontWeight == 800; }, "closing span under b: ignored"},
    });
}

// A link kind of 1 stands for href and 2 for msg, also when the tag has neither. Attributes are
// applied from left to right, so with both present the later one decides kind and target together.
// In the last row the tag ends at the first ">", even inside quotes: the rest becomes visible
// text, and the value without its closing quote is empty.
TEST(HtmlTags, Links) {
    RunRows({
        {"<a href=Page.HTM>x</a>y", "x",
         [](const HtmlStyle& s) {
             // The target arrives in lower case because the whole tag is converted before its
             // attributes are read. Code that uses it cannot rely on the spelling in the mark-up.
             // Blue without an underline is the look of the a:link rule.
             return s.linkKind == 1 && s.linkTarget == "page.htm" && s.textColor == RGB(0, 0, 255) && !s.underline;
         },
         "document link in a:link"},
        {"<a href=Page.HTM>x</a>y", "y", [](const HtmlStyle& s) { return s.linkKind == 0 && s.linkTarget.empty(); },
         "after the link"},
        {"<a msg=Hello>x", "x", [](const HtmlStyle& s) { return s.linkKind == 2 && s.linkTarget == "hello"; }, "message"},
        {"<a>x", "x", [](const HtmlStyle& s) { return s.linkKind == 2 && s.linkTarget.empty(); }, "bare"},
        {"<a href=a msg=b>x", "x", [](const HtmlStyle& s) { return s.linkKind == 2 && s.linkTarget == "b"; }, "later wins"},
        {"<a msg=b href=a>x", "x", [](const HtmlStyle& s) { return s.linkKind == 1 && s.linkTarget == "a"; }, "later wins"},
        {"<a href=\"x>y\">z", "y\">z", [](const HtmlStyle& s) { return s.linkKind == 1 && s.linkTarget.empty(); },
         "a \">\" in quotes cuts the value"},
    });
}

// All steps share one drawer and build on each other: the colour name changed in the middle still
// holds for the steps after it, and the style sheet installed at the end changes the headings.
TEST(HtmlTags, TextTransformAndRulesOfTheDrawer) {
    GHtmlDrawer drawer;
    drawer.AddStyle(".up", "text-transform:uppercase");
    drawer.AddStyle(".low", "text-transform:lowercase");
    drawer.AddStyle(".cap", "text-transform:capitalize");
    const auto items = Record(drawer,
                              "<span class=up>abc Def</span><span class=low>ABC dEF</span>"
                              "<span class=cap>hello wORLD  x</span>");
    // Each span gives one item, so the count is checked before the fixed indexes are used.
    ASSERT_EQ(items.size(), 3u);
    // The recorder sees the text after the transformation, so these strings are what gets
    // measured.
    EXPECT_EQ(items[0].text, "ABC DEF");
    EXPECT_EQ(items[1].text, "abc def");
    // Capitalizing also lowers the rest of each word, turning "wORLD" into "World". Both blanks
    // before the last word stay.
    EXPECT_EQ(items[2].text, "Hello World  X");

    // Changing a colour name changes the mark-up that uses it.
    drawer.SetColorName("red", RGB(0, 0, 7));
    EXPECT_EQ(Hex(Record(drawer, "<font color=red>x")[0].style.textColor), Hex(RGB(0, 0, 7)));
    // A rule "td {color: red ;}" keeps the trailing blank: no colour.
    HtmlStyle style;
    drawer.ParseStyle("color: red ;", style);
    // The value looked up is "red" with a blank behind it, which matches no name. Since "red" now
    // stands for RGB(0, 0, 7), a match would have left a colour other than 0 here.
    EXPECT_EQ(style.textColor, 0u);
    // Installing "h1,h2 {...}" changes neither.
    drawer.SetStyleSheet("h1,h2 {color:red} body {font-size:20px}");
    // One pass gives both headings, in mark-up order, so h[0] is h1 and h[1] is h2.
    const auto h = Record(drawer, "<h1>x</h1><h2>y</h2>");
    ASSERT_EQ(h.size(), 2u);
    // A selector with a comma is not split into two rules, so neither heading turns into the
    // colour that "red" names at this point.
    EXPECT_EQ(h[0].style.textColor, 0u);
    EXPECT_EQ(h[1].style.textColor, 0u);
    // The new sheet takes the place of the old rules. With no h1 rule left, the heading inherits
    // the 20 pixels of the body rule and not its former 14 points.
    EXPECT_EQ(h[0].style.fontSize, 20);
}

// Former bug: tag text is lower case before the look-up, so a colour set as
// "Brand" was never found from the mark-up.
TEST(HtmlTags, CustomColourNamesInAnyCase) {
    // The three channels differ, so a result with swapped channels would not pass as a match.
    const COLORREF brand = RGB(12, 34, 56);
    // Three spellings when setting times four uses make twelve combinations. A new drawer for each
    // spelling keeps a name set in an earlier round from satisfying a later one.
    for (const char* name : {"Brand", "brand", "BRAND"}) {
        GHtmlDrawer drawer;
        drawer.SetColorName(name, brand);
        // A rule keeps the capital letter of its value, so this path has to match names in any
        // case by itself, without the lowering that tag text goes through.
        drawer.AddStyle(".b", "color:Brand");
        for (const char* markup : {"<font color=Brand>x", "<font color=brand>x", "<FONT COLOR=BRAND>x",
                                   "<span class=b>x</span>"}) {
            const auto items = Record(drawer, markup);
            // Fatal, because the next line reads the first item.
            ASSERT_EQ(items.size(), 1u) << markup;
            EXPECT_EQ(Hex(items[0].style.textColor), Hex(brand)) << "set as " << name << ", used as " << markup;
        }
    }
}

TEST(HtmlTags, ControlCharactersAndRecordingOfEveryRun) {
    GHtmlDrawer drawer;
    // The tab, the line break and the b tag each end a run, so four items come out, and the
    // control characters appear in none of them.
    auto items = Record(drawer, "a\tb\nc<b>d</b>");
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "a");
    EXPECT_EQ(items[1].text, "b");
    EXPECT_EQ(items[2].text, "c");
    EXPECT_EQ(items[3].text, "d");
    // With no control characters treated as tags, the tab and the line break no longer split the
    // text. They are still left out, so the three letters join into one run.
    drawer.SetControlCharTags(0);
    items = Record(drawer, "a\tb\nc");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "abc");
    // A piece that ends in "<" shows it with the wrapper's closing tag.
    items = Record(drawer, "x<");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "x</body>");
}

}  // namespace
