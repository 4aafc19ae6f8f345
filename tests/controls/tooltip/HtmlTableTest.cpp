// Tables of the mark-up: the grid the measuring pass records, the column
// widths and row heights it shares out, and what the drawing pass paints.
// Cells hold rules ("<hr width=W size=S>", W x S+8 pixels) where exact sizes
// matter: a cell is its content plus 2 pixels of margin on each side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/tooltip/Canvas.h"
#include "controls/tooltip/GHtmlDrawer.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

using Sizes = std::vector<int>;

// Text extents in the "body" font, which every cell's content starts in.
struct Body {
    // The positive lfHeight asks GDI for a cell height, not a character height. Integer division
    // makes 10 points at 96 dpi 10 * 96 / 72 = 13 pixels. Face, weight and height have to match
    // the drawer's body style, because the cases below add these extents to margins and compare
    // the sums exactly.
    explicit Body(HDC dc) {
        LOGFONTA lf{};
        lf.lfHeight = 10 * GetDeviceCaps(dc, LOGPIXELSY) / 72;
        lf.lfWeight = 400;
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpyA(lf.lfFaceName, "Verdana");
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        height = tm.tmHeight;
        // The order has to match the names array in W(), which finds an extent by its index in
        // this list. A string added here needs the same place there.
        for (const char* s : {"a", "bb", "ccc", "d", "x", "ab", "Hello"}) {
            SIZE size{};
            GetTextExtentPoint32A(dc, s, lstrlenA(s), &size);
            widths.push_back(size.cx);
        }
        // The old font goes back first, because GDI does not delete a font that is still selected
        // into a device context.
        SelectObject(dc, old);
        DeleteObject(font);
    }
    // Gives the measured width of one of the constructor's strings. Any other string yields -1,
    // which makes an expected size wrong instead of stopping the test, so a new cell text has to
    // be added to both lists.
    int W(const char* s) const {
        static const char* names[] = {"a", "bb", "ccc", "d", "x", "ab", "Hello"};
        for (size_t i = 0; i < widths.size(); ++i)
            if (std::string(names[i]) == s) return widths[i];
        return -1;
    }
    // These initialisers run before the constructor body, although they stand below it, so the
    // body can assign height and append to widths.
    int height = 0;
    std::vector<int> widths;
};

// Counts matching pixels over the whole canvas, so 0 means the colour was painted nowhere. The
// comparison adds 1 or 0 to the sum.
int Find(const Canvas& canvas, COLORREF color = kRed) {
    int n = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) n += canvas.At(x, y) == color;
    return n;
}

// Builds a rule with a known extent in any font. Rule(10) is 10 x 9 pixels of content, and with
// the default margins its cell is 14 x 13, the numbers that recur in the cases below.
std::string Rule(int width, int size = 1) {
    return "<hr width=" + std::to_string(width) + " size=" + std::to_string(size) + ">";
}

// Checks the recorded grid and the returned size together, since the two can differ: with
// width=50% the single column stays at its content width of 100 while the table reports 100 * 100
// / 50 = 200. Borders count on both levels. For border=1 the column is 10 + 4 + 2 = 16 and the
// table 16 + 2 = 18; for a double border they are 14 + 6 = 20 and 20 + 6 = 26.
TEST(HtmlTable, GeometryOfTheMeasuringPass) {
    Canvas canvas(16, 16);
    const Body body(canvas.dc());
    const int h = body.height;
    // Empty columns and rows mean that no geometry is recorded for ordinal 0. Remainders go to
    // different ends: a colspan of 105 over columns of 14 and 24 leaves 67, shared as 33 and 34,
    // giving 47 and 58; a rowspan of 43 over two rows of 13 leaves 17, shared as 9 and 8, giving
    // 22 and 21.
    struct Case {
        std::string text;
        Sizes columns, rows;  // of the first table
        int cx, cy;           // measured, without the 2 pixels of MeasureText
        const char* what;
    } cases[] = {
        {"<table><tr><td>a</td><td>bb</td></tr><tr><td>ccc</td><td>d</td></tr></table>",
         {std::max(body.W("a"), body.W("ccc")) + 4, std::max(body.W("bb"), body.W("d")) + 4},
         {h + 4, h + 4},
         std::max(body.W("a"), body.W("ccc")) + std::max(body.W("bb"), body.W("d")) + 8,
         2 * h + 8,
         "2 x 2: each column as wide as its widest cell"},
        {"<table><tr><td colspan=2>" + Rule(101) + "</td></tr><tr><td>" + Rule(10) + "</td><td>" + Rule(20) +
             "</td></tr></table>",
         {14 + 33, 24 + 33 + 1},
         {13, 13},
         105,
         26,
         "colspan: 105 - 38 = 67 shared, the remainder to the second column"},
        {"<table><tr><td rowspan=2>" + Rule(10, 31) + "</td><td>" + Rule(10) + "</td></tr><tr><td>" + Rule(10) +
             "</td></tr></table>",
         {14, 14},
         {13 + 8 + 1, 13 + 8},
         28,
         43,
         "rowspan: 43 - 26 = 17 shared, the remainder to the first row; the covered cell is passed over"},
        {"<table border=1><tr><td>" + Rule(10) + "</td></tr></table>", {16}, {15}, 18, 17,
         "border=1: the table 1 pixel, each cell 1 more"},
        {"<table border=1 borderstyle=double><tr><td>" + Rule(10) + "</td></tr></table>", {20}, {19}, 26, 25,
         "double: 3 pixels for each pixel of width"},
        {"<table width=50%><tr><td>" + Rule(96) + "</td></tr></table>", {100}, {13}, 200, 13,
         "width=50% measures twice the content"},
        {"<table width=200%><tr><td>" + Rule(96) + "</td></tr></table>", {100}, {13}, 200, 13,
         "above 100 percent: content * p / 100"},
        {"<table width=0%><tr><td>" + Rule(96) + "</td></tr></table>", {100}, {13}, 100, 13,
         "0 percent never divides"},
        {"<table width=150><tr><td>" + Rule(96) + "</td></tr></table>", {100}, {13}, 150, 13, "pixels"},
        {"<table width=50><tr><td>" + Rule(96) + "</td></tr></table>", {100}, {13}, 100, 13,
         "never narrower than the content"},
        {"<table><tr><td>x</td><tr><td>x</td></table>", {}, {}, 0, 0, "rows without </tr> give no columns"},
        {"<TABLE><TR><TD>a</TD><TD>b</TD></TR></TABLE>", {}, {}, body.W("ab"), h,
         "upper case is no table: the cells run on as text"},
        {"<table><tr><td><table><tr><td>" + Rule(10) + "</td></tr></table></td></tr></table>", {18}, {17}, 18, 17,
         "a nested table adds its size to the cell"},
        {"<table><tr><td colspan=0>" + Rule(50) + "</td><td>" + Rule(10) + "</td></tr></table>", {14}, {13}, 14, 13,
         "colspan=0 counts no column: the next cell takes the same one"},
        {"<table><tr><td>a</td>zzz<td>d</td></tr></table>", {body.W("a") + 4, body.W("d") + 4}, {h + 4},
         body.W("a") + body.W("d") + 8, h + 4, "text between cells is not laid out"},
        {"<table></table>Hello", {}, {}, body.W("Hello"), h, "an empty table, then text below it"},
        {"<table cellpadding=5 cellspacing=3><tr><td>" + Rule(10) + "</td></tr></table>", {10 + 10 + 6},
         {9 + 10 + 6}, 26, 25, "cellpadding are margins, cellspacing paddings"},
        {"<table><tr><td>" + Rule(10) + "</td></tr><tr><td>" + Rule(10) + "</td><td>" + Rule(50) + "</td><td>" +
             Rule(50) + "</td></table>",
         {14}, {13, 13}, 14, 26, "cells past the column count are skipped"},
    };
    // One drawer serves all cases on purpose. Each measuring pass has to replace the records of
    // the pass before it, or a case that expects empty lists would still see the previous table.
    GHtmlDrawer drawer;
    for (const auto& c : cases) {
        const SIZE size = drawer.MeasureText(canvas.dc(), c.text);
        // Ordinal 0 is the outer table where tables are nested. Its column of 18 is the nested
        // table's 14 plus the outer cell's margins of 4.
        EXPECT_EQ(drawer.GetColumnWidths(0), c.columns) << c.what;
        EXPECT_EQ(drawer.GetRowHeights(0), c.rows) << c.what;
        // MeasureText returns 2 pixels more than the laid-out content in both directions. The
        // cases leave them out so that their numbers can be compared with the column and row sums.
        EXPECT_EQ(size.cx, c.cx + 2) << c.what;
        EXPECT_EQ(size.cy, c.cy + 2) << c.what;
    }
}

// Covers the helpers that scan mark-up without measuring it. Rows count at their opening tag but
// columns at the closing one, so two rows that are never closed give 0 columns and 2 rows. A
// colspan of 0 or without a value adds no column, and the cells of a nested table do not count for
// the outer one.
TEST(HtmlTable, CountingAndScanning) {
    GHtmlDrawer drawer;
    struct Case {
        const char* table;
        int columns, rows;
    } cases[] = {
        {"<table><tr><td></td><td></td></tr><tr><td></td></tr></table>", 2, 2},
        {"<table><tr><td colspan=3></td></tr></table>", 3, 1},
        {"<table><tr><td colspan=0></td><td colspan></td></tr></table>", 0, 1},
        {"<table><tr><td></td><tr><td></td></table>", 0, 2},
        {"<table><tr><td><table><tr><td></td><td></td></tr></table></td></tr></table>", 1, 1},
        {"<table><tr><td></td></tr></table><tr><td></td><td></td></tr>", 1, 1},
    };
    for (const auto& c : cases) {
        // The SIZE holds counts here, not pixels: cx is the number of columns and cy the number of
        // rows. The last case shows that counting ends with the table's own closing tag.
        const SIZE size = drawer.GetTableSize(c.table);
        EXPECT_EQ(size.cx, c.columns) << c.table;
        EXPECT_EQ(size.cy, c.rows) << c.table;
    }

    // The outer table starts at offset 1. Its nested table closes first, so the scan has to keep a
    // depth: 1, 2, back to 1, and 0 at the second closing tag, just before "rest".
    const std::string text = "x<table a><table></table><tr></table>rest";
    size_t pos = 1;
    // The position is both input and output: it goes in at the opening tag and comes back behind
    // the matching closing tag.
    drawer.SkipTable(text, pos);
    EXPECT_EQ(text.substr(pos), "rest");
    pos = 1;
    drawer.SkipTable(std::string("x<table><table></table>"), pos);
    // The one closing tag ends the inner table, so the outer stays open and the position becomes
    // the string's length, 1 + 7 + 7 + 8 = 23.
    EXPECT_EQ(pos, 23u) << "an unclosed table runs to the end";

    pos = 0;
    // On success the position stays on the "<" of the tag found, so a caller that wants the next
    // one has to step past it. On failure it moves to the end of the text, as the td search below
    // shows.
    EXPECT_TRUE(GHtmlDrawer::FindTag(text, pos, "tr"));
    EXPECT_EQ(pos, text.find("<tr"));
    EXPECT_FALSE(GHtmlDrawer::FindTag(text, pos, "td"));
    EXPECT_EQ(pos, text.size());

    // The same attribute is worked out differently in the two passes. Measuring with 50% asks how
    // wide the table must be for its content to fill half, 100 * 100 / 50 = 200. Drawing takes
    // half of the available space, 300 * 50 / 100 = 150. A share below the needed width gives way
    // to it: half of 150 is 75, so the result is 100. When drawing, 150% of 300 gives 300 and not
    // 450.
    struct Width {
        const char* tag;
        int available, needed;
        bool drawing;
        int width;
    } widths[] = {
        {"table", 300, 100, true, 300},        {"table", 0, 100, false, 100},
        {"table width=50%", 300, 100, false, 200}, {"table width=50%", 300, 100, true, 150},
        {"table width=50%", 150, 100, true, 100},  {"table width=150%", 300, 100, true, 300},
        {"table width=0%", 300, 100, true, 100},   {"table width=0%", 0, 100, false, 100},
        {"table width=20", 300, 10, true, 20},     {"table width=5", 300, 10, true, 10},
    };
    for (const auto& w : widths)
        EXPECT_EQ(drawer.GetTableWidth(w.tag, w.available, w.needed, w.drawing), w.width)
            << w.tag << " " << w.available << " " << w.needed << " " << w.drawing;

    // Both calls below use the same style object. The second therefore starts from a solid border
    // 2 wide and has to remove it, which a fresh style would not test.
    HtmlStyle style;
    // The spans come back in the SIZE, colspan in cx and rowspan in cy, while the other attributes
    // are written into the style.
    SIZE span = drawer.ParseCellAttributes("td colspan=3 rowspan=2 border=2 bgcolor=red align=center valign=bottom", style);
    EXPECT_EQ(span.cx, 3);
    EXPECT_EQ(span.cy, 2);
    EXPECT_EQ(style.borderWidth, 2);
    EXPECT_EQ(style.borderStyle, GDrawEffects::kSolidLine) << "a width with style none becomes solid";
    EXPECT_EQ(style.backgroundColor, kRed);
    EXPECT_EQ(style.backgroundEffect, 0) << "bgcolor makes the background solid";
    EXPECT_EQ(style.horizontalAlign, 1);
    EXPECT_EQ(style.verticalAlign, 2);
    span = drawer.ParseCellAttributes("TD BORDER=0 BorderColorLight=blue bgeffect=vgradient background=idres:130", style);
    // Without span attributes the cell covers one column and one row; the 3 and 2 of the first
    // call are not carried over.
    EXPECT_EQ(span.cx, 1);
    EXPECT_EQ(span.cy, 1);
    EXPECT_EQ(style.borderStyle, GDrawEffects::kNoLine) << "border 0 is no border";
    EXPECT_EQ(style.borderLight, kBlue);
    EXPECT_EQ(style.backgroundEffect, 2);
    EXPECT_EQ(style.backgroundImage, "idres:130");
}

// The grid is one list of rows for all tables. Each table adds a header row, whose single cell
// holds the column and row counts in contentWidth and contentHeight, followed by its rows. The
// outer table takes entries 0 to 2, the nested one 3 and 4, and the second top-level table 5 and
// 6. A nested table thus follows the complete block of its outer table.
TEST(HtmlTable, GridOfNestedTables) {
    Canvas canvas(16, 16);
    GHtmlDrawer drawer;
    drawer.MeasureText(canvas.dc(),
                       "<table><tr><td colspan=2 rowspan=2>" + Rule(10) +
                           "</td><td><table><tr><td></td></tr></table></td></tr><tr><td></td></tr></table>"
                           "<table><tr><td></td></tr></table>");
    const auto& grid = drawer.GetTableCells();
    // Fatal on a mismatch, because the lines below index the rows directly.
    ASSERT_EQ(grid.size(), 7u);  // outer header and 2 rows, nested header and row, second table
    EXPECT_EQ(grid[0].size(), 1u);
    EXPECT_EQ(grid[0][0].contentWidth, 3);
    EXPECT_EQ(grid[0][0].contentHeight, 2);
    ASSERT_EQ(grid[1].size(), 3u);
    EXPECT_EQ(grid[1][0].colspan, 2);
    EXPECT_EQ(grid[1][0].rowspan, 2);
    // The 10 pixel rule plus 2 pixels of margin on each side.
    EXPECT_EQ(grid[1][0].outerWidth, 14);
    // A colspan of -1 marks a grid position that a neighbouring cell's span covers. Code that
    // walks the grid has to tell it from a real cell.
    EXPECT_EQ(grid[1][1].colspan, -1);
    for (int c = 0; c < 2; ++c) EXPECT_EQ(grid[2][c].colspan, -1) << "the whole block under the span is covered";
    EXPECT_EQ(grid[2][2].colspan, 1) << "the second row's cell passed the covered ones";
    EXPECT_EQ(grid[3][0].contentWidth, 1);  // nested: 1 x 1
    EXPECT_EQ(grid[5][0].contentWidth, 1);  // the second top-level table
    // Sizes{4} is a list with the one element 4, not four zeros. An empty cell is as wide as its
    // two margins, 2 + 2.
    EXPECT_EQ(drawer.GetColumnWidths(1), Sizes{4}) << "the nested table is ordinal 1";
    EXPECT_EQ(drawer.GetColumnWidths(2), Sizes{4});
    // An ordinal past the last table gives an empty list.
    EXPECT_EQ(drawer.GetColumnWidths(3), Sizes{});
}

// The ends of a cell, a row and a table restore only their own style: a tag
// left open in a cell stays open after the table.
TEST(HtmlTable, StylesOfCellsAndWhatTheyLeave) {
    GHtmlDrawer drawer;
    std::vector<std::pair<std::string, HtmlStyle>> items;
    // The recorder appends in layout order, so the list shows both which texts were laid out and
    // in what sequence.
    drawer.SetItemRecorder([&](const std::string& text, const HtmlStyle& style) { items.emplace_back(text, style); });
    Canvas canvas(8, 8);
    // The italic rule marks text styled as a cell, so "a" can be told from text that just took
    // over the surrounding style.
    drawer.AddStyle("td", "font-style:italic");
    drawer.MeasureText(canvas.dc(), "<u>o<table><tr><td>a</td><td><b>x</td></tr></table>y"
                                    "<table><tr><td>c</td><td>d</td><td>e</td></tr><tr><td>f</td><td>g</td><td>h</td><td>i</td></table>");
    std::string seen;
    for (const auto& [text, style] : items) {
        seen += text + " ";
        if (text == "a") {
            EXPECT_TRUE(style.italic) << "the td rule";
            EXPECT_FALSE(style.underline) << "a table does not inherit the style around it";
        }
        if (text == "y") {
            EXPECT_EQ(style.fontWeight, 800) << "the open <b> is still in effect";
            EXPECT_FALSE(style.underline) << "so the style before the table is not restored";
        }
    }
    // This comparison also proves that the checks for "a" and "y" ran, since they are skipped
    // silently when no such item is recorded. The second table has three columns from its one
    // closed row, so the fourth cell of the open row has no place.
    EXPECT_EQ(seen, "o a x y c d e f g h ") << "\"i\" lies past the column count";
}

// Each cell is 10 of content, 4 of margin and 2 of border, 16 in all, and two of them plus the
// table's own border make 34.
TEST(HtmlTable, BorderedTwoByTwoTable) {
    Canvas canvas(40, 40, kWhite);
    GHtmlDrawer drawer;
    const std::string cell = "<td>" + Rule(10, 2) + "</td>";
    const std::string text = "<table border=1 bordercolor=red><tr>" + cell + cell + "</tr><tr>" + cell + cell +
                             "</tr></table>";
    const SIZE size = drawer.MeasureText(canvas.dc(), text);
    ASSERT_EQ(size.cx, 36);  // 2 x (10 + 4 + 2) + 2, and 2
    ASSERT_EQ(size.cy, 36);
    // The usable width is one pixel less than the rectangle's, so 35 gives exactly 34 and the
    // columns are not stretched.
    drawer.Draw(canvas.dc(), text, RECT{0, 0, 35, 35});  // the table's own width
    // Table edges at 0 and 33, cells at 1..16 and 17..32; the rules are black.
    const std::string gap(14, '.');
    const std::string across = "##" + gap + "##" + gap + "##......";
    // Row and Column write "#" for a pixel of the given colour and "." for any other, so the black
    // rules look like gaps. Table and cell borders touch at 0 and 1, neighbouring cells at 16 and
    // 17.
    EXPECT_EQ(canvas.Row(8, kRed), across);
    EXPECT_EQ(canvas.Column(8, kRed), across);
    EXPECT_EQ(canvas.Row(0, kRed), std::string(34, '#') + std::string(6, '.'));
    // The bottom border of the upper cells: one table pixel, 2 x 16 cell pixels and the other
    // table pixel.
    EXPECT_EQ(canvas.Row(16, kRed), "#" + std::string(32, '#') + "#" + std::string(6, '.'));
}

TEST(HtmlTable, DrawingStretchesAlignsAndFills) {
    Canvas canvas(260, 60, kWhite);
    GHtmlDrawer drawer;
    // Measured 28 wide; drawn 101 wide: 73 more, 36 each and 1 to the first.
    std::string text = "<table><tr><td bgcolor=red>" + Rule(10) + "</td><td bgcolor=blue>" + Rule(10) +
                       "</td></tr></table>";
    // Measuring has to come before drawing with the same text, because drawing takes its column
    // widths and row heights from the recorded grid.
    drawer.MeasureText(canvas.dc(), text);
    drawer.Draw(canvas.dc(), text, RECT{0, 0, 102, 60});
    // The first column is 14 + 37 = 51 wide and the second 14 + 36 = 50. The last of the 102
    // pixels stays white.
    EXPECT_EQ(canvas.Row(5, kRed, 0, 102), std::string(51, '#') + std::string(51, '.'));
    EXPECT_EQ(canvas.Row(5, kBlue, 0, 102), std::string(51, '.') + std::string(50, '#') + ".");
    // Extra room is shared out in width but not in height: the row keeps its 13 pixels although
    // the area is 60 high.
    EXPECT_EQ(canvas.Column(1, kRed, 0, 15), std::string(13, '#') + "..");

    // Half the area, centred: 200 wide, 100 from 50.
    canvas.Fill(kWhite);
    text = "<table width=50% align=center bgcolor=red><tr><td>" + Rule(10) + "</td></tr></table>";
    drawer.MeasureText(canvas.dc(), text);
    drawer.Draw(canvas.dc(), text, RECT{0, 0, 201, 60});
    // Half of the usable 200 is 100, and centring leaves (200 - 100) / 2 = 50 before it. The 51
    // white pixels after it include the unused last one.
    EXPECT_EQ(canvas.Row(5, kRed, 0, 201), std::string(50, '.') + std::string(100, '#') + std::string(51, '.'));

    // A cell's vertical alignment uses the content height the measuring
    // pass recorded.
    canvas.Fill(kWhite);
    text = "<table><tr><td valign=bottom><hr width=10 size=2 color=blue></td><td>" + Rule(10, 30) +
           "</td></tr></table>";
    drawer.MeasureText(canvas.dc(), text);
    // The width of 29 leaves the measured 28, so both columns keep their 14 pixels and x 5 lies
    // inside the first cell's rule.
    drawer.Draw(canvas.dc(), text, RECT{0, 0, 29, 60});
    // Row 42 high; the bottom cell's content (10 high) ends 2 above it: rule at 30 + 5.
    EXPECT_EQ(canvas.Column(5, kBlue, 0, 42), std::string(35, '.') + "##" + std::string(5, '.'));
}

// Tables the drawing pass finds no records for are drawn as empty ones;
// nothing reads or writes outside what the measuring pass made.
TEST(HtmlTable, DrawingWithoutMeasuringStaysInsideTheGrid) {
    Canvas canvas(200, 100, kWhite);
    GHtmlDrawer drawer;
    // The first table has five columns through its colspan, the second holds a nested table.
    // Neither shape fits the smaller grids measured below, which is what puts the bounds to the
    // test.
    const std::string big = "<table bgcolor=red><tr><td>a</td><td>b</td></tr><tr><td colspan=5>c</td></tr></table>"
                            "<table bgcolor=red><tr><td><table><tr><td>x</td></tr></table></td></tr></table>";
    drawer.Draw(canvas.dc(), big, RECT{0, 0, 200, 100});
    EXPECT_EQ(Find(canvas), 0) << "nothing measured: no table drawn";

    // The draws against a 1 x 1 and then a 2 x 2 grid carry no expectation of their own; they have
    // to return without touching memory outside the recorded rows.
    drawer.MeasureText(canvas.dc(), "<table><tr><td>a</td></tr></table>");
    drawer.Draw(canvas.dc(), big, RECT{0, 0, 200, 100});  // a grid of another shape
    drawer.MeasureText(canvas.dc(), "<table><tr><td>a</td><td>a</td></tr><tr><td>a</td><td>a</td></tr></table>");
    drawer.Draw(canvas.dc(), big, RECT{0, 0, 200, 100});
    drawer.MeasureText(canvas.dc(), big);
    // The draws with foreign grids may have left red behind, so the canvas is cleared before the
    // count that expects red from a matching grid.
    canvas.Fill(kWhite);
    drawer.Draw(canvas.dc(), big, RECT{0, 0, 200, 100});
    EXPECT_GT(Find(canvas), 0) << "measured: both tables drawn";
}

}  // namespace
