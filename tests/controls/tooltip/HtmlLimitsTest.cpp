// Mark-up from outside the product is kept within what a tip can show:
// tables nest at most kMaxTableDepth deep, lengths, spans and counts stay
// within their limits, and drawing costs what the DC shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/tooltip/Canvas.h"
#include "controls/tooltip/FontExtents.h"
#include "controls/tooltip/GHtmlDrawer.h"
#include "support/GdiRecording.h"

namespace {

using Limits = GHtmlDrawer;

int BodyHeight(HDC dc) { return 10 * GetDeviceCaps(dc, LOGPIXELSY) / 72; }

std::string Repeat(const std::string& unit, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += unit;
    return text;
}

std::string Nested(int levels, const std::string& inner) {
    return Repeat("<table><tr><td>", levels) + inner + Repeat("</td></tr></table>", levels);
}

// Tables the last measuring pass laid out as tables (ordinals with columns).
int TablesLaidOut(const GHtmlDrawer& drawer) {
    int n = 0;
    while (!drawer.GetColumnWidths(n).empty()) ++n;
    return n;
}

std::vector<std::string> Items(GHtmlDrawer& drawer, HDC dc, const std::string& text) {
    std::vector<std::string> items;
    drawer.SetItemRecorder([&](const std::string& run, const HtmlStyle&) { items.push_back(run); });
    drawer.MeasureText(dc, text);
    drawer.SetItemRecorder(nullptr);
    return items;
}

// ---- Nesting ------------------------------------------------------------------------

TEST(HtmlLimits, TablesNestAtMostSixteenDeep) {
    Canvas canvas(64, 64);
    struct Case {
        int levels;
        int tables;
        const char* what;
    } cases[] = {
        {1, 1, "one table"},
        {Limits::kMaxTableDepth, Limits::kMaxTableDepth, "at the limit: all tables"},
        {Limits::kMaxTableDepth + 1, Limits::kMaxTableDepth, "one deeper: the innermost is text"},
        {600, Limits::kMaxTableDepth, "600 deep (a 21 KB text once killed a 1 MB thread)"},
    };
    for (const auto& c : cases) {
        GHtmlDrawer drawer;
        const auto items = Items(drawer, canvas.dc(), Nested(c.levels, "x"));
        EXPECT_EQ(TablesLaidOut(drawer), c.tables) << c.what;
        EXPECT_EQ(items, std::vector<std::string>{"x"}) << c.what;
    }
}

struct DeepRun {
    std::string text;
    SIZE measured{};
    int tables = 0;
    size_t items = 0;
};

DWORD WINAPI MeasureAndDrawDeep(void* argument) {
    auto* run = static_cast<DeepRun*>(argument);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 64, 64);
    HGDIOBJ old = SelectObject(dc, bitmap);
    GHtmlDrawer drawer;
    drawer.SetItemRecorder([&](const std::string&, const HtmlStyle&) { ++run->items; });
    run->measured = drawer.MeasureText(dc, run->text);
    drawer.SetItemRecorder(nullptr);
    run->tables = TablesLaidOut(drawer);
    drawer.Draw(dc, run->text, RECT{0, 0, run->measured.cx, run->measured.cy});
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}

// Former bug: a level of nesting took about 1.7 KB of stack and copied its
// text, so 600 levels overflowed a 1 MB stack and 10000 took 18 s.
TEST(HtmlLimits, DeepNestingOnAOneMegabyteStack) {
    DeepRun run;
    run.text = Nested(3000, "x");  // about 100 KB
    HANDLE thread = CreateThread(nullptr, 1 << 20, MeasureAndDrawDeep, &run, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(run.tables, Limits::kMaxTableDepth);
    EXPECT_EQ(run.items, 1u);
    EXPECT_GT(run.measured.cx, 2);
    EXPECT_GT(run.measured.cy, 2);
}

// ---- Lengths, spans and counts --------------------------------------------------------

// Former bugs: ParseLength left values up to +-2^31, which layout added and
// multiplied: "<hr width=2147483647>" measured -2147483647 wide,
// "<br=200000000>x" had a negative height.
TEST(HtmlLimits, LengthsSpansAndCountsAtTheirLimits) {
    Canvas canvas(16, 16);
    const FontExtents body(canvas.dc(), BodyHeight(canvas.dc()));
    const FontExtents huge(canvas.dc(), Limits::kMaxFontSize);
    const int h = body.h, wx = body.x, max = Limits::kMaxLength;
    const std::string cell = "<tr><td>x</td></tr></table>";
    struct Case {
        std::string text;
        int cx, cy;  // measured, with the 2 pixels of MeasureText
        const char* what;
    } cases[] = {
        {"<hr width=2147483647>", max + 2, 9 + 2, "a rule of at most 4096 pixels (8 above its 1 pixel)"},
        {"<hr size=2147483647 width=10>", 10 + 2, max + 8 + 2, "and at most 4096 thick"},
        {"<br=200000000>x", wx + 2, (max + 1) * h + 2, "4096 line breaks at most"},
        {"<t=2000000000>x", max * 32 + wx + 2, h + 2, "4096 tab stops at most"},
        {"<table border=-2147483648>" + cell, wx + 4 + 2 + 2 * max + 2, h + 4 + 2 + 2 * max + 2,
         "border 4096: the table's on each side, the cells' 1 pixel"},
        {"<table cellpadding=2147483647>" + cell, wx + 2 * max + 2, h + 2 * max + 2, "margins of 4096"},
        {"<table cellspacing=2147483647>" + cell, wx + 4 + 2 * max + 2, h + 4 + 2 * max + 2, "paddings of 4096"},
        {"<table width=2147483647>" + cell, max + 2, h + 4 + 2, "a width of 4096"},
        {"<table width=2147483647%>" + cell, (wx + 4) * max / 100 + 2, h + 4 + 2, "a percentage of 4096"},
        {"<table><tr><td colspan=2000000000>x</td></tr></table>", wx + 4 + 2, h + 4 + 2,
         "one span of 65535 columns fits the cells of a text"},
        {"<table><tr><td colspan=2000000000>x</td><td colspan=2000000000>y</td></tr></table>", 2, 2,
         "two of them do not: an empty table"},
        {"<table><tr><td rowspan=2000000000>x</td></tr></table>", wx + 4 + 2, h + 4 + 2, "a span is held to the grid"},
        {"<font size=99999999cm>x", huge.x + 2, huge.h + 2, "a font of at most 1024 pixels"},
        {"<font size=4294967296>x", huge.x + 2, huge.h + 2, "a number past 32 bits"},
    };
    for (const auto& c : cases) {
        GHtmlDrawer drawer;
        const SIZE size = drawer.MeasureText(canvas.dc(), c.text);
        EXPECT_EQ(size.cx, c.cx) << c.text << ": " << c.what;
        EXPECT_EQ(size.cy, c.cy) << c.text << ": " << c.what;
    }
}

TEST(HtmlLimits, OpenTagsBeyondTheLimitAreIgnored) {
    // The piece's own "body" is the first open tag, so only the first
    // kMaxStyleDepth - 1 "u" toggle the underline; each "u" past them is
    // ignored and leaves it as it was.
    constexpr int limit = static_cast<int>(GHtmlDrawer::kMaxStyleDepth);
    static_assert(limit % 2 == 0, "the expected underlines below assume an even limit");
    const struct Case {
        int count;
        int underline;
    } cases[] = {
        {limit - 3, 1},  // all toggle
        {limit - 2, 0},  // all toggle
        {limit - 1, 1},  // the last that toggles
        {limit, 1},      // one ignored: all would leave it off
        {limit + 1, 1},
        {limit + 2, 1},  // all would leave it off
        {300, 1},
    };
    Canvas canvas(16, 16);
    for (const Case& c : cases) {
        GHtmlDrawer drawer;
        std::vector<HtmlStyle> styles;
        drawer.SetItemRecorder([&](const std::string&, const HtmlStyle& style) { styles.push_back(style); });
        drawer.MeasureText(canvas.dc(), Repeat("<u>", c.count) + "x");
        ASSERT_EQ(styles.size(), 1u) << c.count << " tags";
        EXPECT_EQ(styles[0].underline, c.underline) << c.count << " tags";
    }
}

// ---- Work bounded by what is shown -------------------------------------------------

// Former bugs: a 98-byte text with a gradient 2*10^9 pixels wide took 20 s;
// a dotted border 10^8 wide 17 s; a noise texture of 40000 pixels 3.1 GB (779
// MB kept after the draw); a tiled background of 10000 pixels 7.8 s; forty
// tables of colspan 1048576 1.19 GB.
TEST(HtmlLimits, DrawingCostsWhatTheDcShows) {
    const std::string cell = "<tr><td>x</td></tr></table>";
    struct Case {
        std::string text;
        const char* what;
    } cases[] = {
        {"<table width=2000000000 bgeffect=hgradient bgcolor=red bgmidcolor=blue>" + cell, "gradient"},
        {"<table width=100000000 border=1 borderstyle=dotted>" + cell, "dotted border"},
        {"<table width=40000 bgeffect=noise><tr><td><br=40000>x</td></tr></table>", "noise texture"},
        {"<table width=10000 background=idres:130><tr><td><br=10000>x</td></tr></table>", "tiled background"},
        {Repeat("<table><tr><td colspan=1048576>x</td></tr></table>", 40), "forty wide tables"},
        {Repeat("<bmp idres=130 width=4096 height=4096 style=s>", 40), "forty large images with shadows"},
    };
    const int shownW = 200, shownH = 100;
    Canvas canvas(shownW, shownH);
    for (const auto& c : cases) {
        GHtmlDrawer drawer;
        const SIZE size = drawer.MeasureText(canvas.dc(), c.text);
        Recording recording(shownW, shownH);
        drawer.Draw(recording.dc(), c.text, RECT{0, 0, size.cx, size.cy});
        // A few records per column or row shown at most.
        EXPECT_LT(recording.Records(), 4 * (shownW + shownH)) << c.what;
        EXPECT_EQ(drawer.GetDrawManager().GetDib().GetBlockSize(), 0u) << c.what << ": the texture is given back";
    }
    // Nothing is left behind. Counted on the canvas: under wine, a bitmap
    // blitted into a metafile leaves two objects of wine's own. The second
    // round counts (the first makes what the process keeps, such as fonts).
    int gdiBefore = 0;
    for (int round = 0; round < 2; ++round) {
        if (round == 1) gdiBefore = CountGdiObjects();
        for (const auto& c : cases) {
            GHtmlDrawer drawer;
            const SIZE size = drawer.MeasureText(canvas.dc(), c.text);
            drawer.Draw(canvas.dc(), c.text, RECT{0, 0, size.cx, size.cy});
        }
    }
    EXPECT_EQ(CountGdiObjects(), gdiBefore);
}

// Only the tiles shown are drawn: those still start at the table's corner.
TEST(HtmlLimits, TiledBackgroundStartsAtTheTablesCorner) {
    HBITMAP bitmap = GHtmlDrawer::LoadBitmapFromResource(130);  // 24 x 16
    ASSERT_NE(bitmap, nullptr);
    std::vector<COLORREF> tile;
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) tile.push_back(GetPixel(dc, x, y));
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    DeleteObject(bitmap);
    const std::string text = "<table width=4096 background=idres:130><tr><td><br=400>x</td></tr></table>";
    for (const POINT corner : {POINT{0, 0}, POINT{-50, -30}, POINT{-4001, -7}}) {
        Canvas canvas(60, 40);
        GHtmlDrawer drawer;
        const SIZE size = drawer.MeasureText(canvas.dc(), text);
        drawer.Draw(canvas.dc(), text, RECT{corner.x, corner.y, corner.x + size.cx, corner.y + size.cy});
        int differ = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                differ += canvas.At(x, y) != tile[static_cast<size_t>((y - corner.y) % 16) * 24 + (x - corner.x) % 24];
        EXPECT_EQ(differ, 0) << corner.x << ", " << corner.y;
    }
}

TEST(HtmlLimits, TablesOfOneTextShareOneCellBudget) {
    Canvas canvas(16, 16);
    struct Case {
        std::string text;
        std::vector<size_t> columns;  // of each table, in document order
        const char* what;
    } cases[] = {
        {Repeat("<table><tr><td colspan=1048576>x</td></tr></table>", 40),
         [] {
             std::vector<size_t> c(40, 0);
             c[0] = 65535;
             return c;
         }(),
         "the first takes 65535 of the cells, the rest are empty"},
        {Repeat("<table><tr><td colspan=40000>x</td></tr></table>", 2) + "<table><tr><td>x</td></tr></table>",
         {40000, 0, 1}, "a table that would pass the budget is empty; a later one that fits is not"},
    };
    for (const auto& c : cases) {
        GHtmlDrawer drawer;
        for (int round = 0; round < 2; ++round) {  // each text has the whole budget
            drawer.MeasureText(canvas.dc(), c.text);
            int64_t cells = 0;
            for (size_t n = 0; n < c.columns.size(); ++n) {
                EXPECT_EQ(drawer.GetColumnWidths(static_cast<int>(n)).size(), c.columns[n]) << c.what << ", table " << n;
                cells += static_cast<int64_t>(drawer.GetColumnWidths(static_cast<int>(n)).size()) *
                         static_cast<int64_t>(drawer.GetRowHeights(static_cast<int>(n)).size());
            }
            EXPECT_LE(cells, Limits::kMaxTableCells) << c.what;
        }
    }
}

TEST(HtmlLimits, ImagesAreLoadedOncePerPass) {
    Canvas canvas(16, 16);
    // Icons of sizes 1..70 are 70 sources: the first kMaxImageLoads of them
    // take their room, the rest none.
    std::string icons;
    int width = 0;
    for (int n = 1; n <= 70; ++n) {
        icons += "<icon idres=200 width=" + std::to_string(n) + " height=" + std::to_string(n) + ">";
        if (n <= static_cast<int>(Limits::kMaxImageLoads)) width += n;
    }
    struct Case {
        std::string text;
        int cx;
        const char* what;
    } cases[] = {
        {Repeat("<bmp idres=130>", 200), 200 * 24 + 2, "one source, loaded once, laid out every time"},
        {icons, width + 2, "sources past the limit take no room"},
        {[] {
             std::string t;
             for (int n = 0; n < 200; ++n) t += "<bmp file=missing" + std::to_string(n) + ".bmp>";
             return t;
         }(),
         2, "sources that do not load take no room"},
    };
    int gdiBefore = 0;
    for (int round = 0; round < 2; ++round) {  // as above: the second round counts
        if (round == 1) gdiBefore = CountGdiObjects();
        for (const auto& c : cases) {
            GHtmlDrawer drawer;
            EXPECT_EQ(drawer.MeasureText(canvas.dc(), c.text).cx, c.cx) << c.what;
            drawer.Draw(canvas.dc(), c.text, RECT{0, 0, 16, 16});
        }
    }
    EXPECT_EQ(CountGdiObjects(), gdiBefore);
}

}  // namespace
