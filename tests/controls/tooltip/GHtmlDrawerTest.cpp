/*
 * Checks an HTML text renderer by running it on a real GDI device context and reading back what it
 * did: sizes, pixels, link rectangles, window messages and GDI object counts. Expected sizes come
 * from font metrics taken on the same context, so the numbers follow the machine's fonts and
 * resolution. The usual path is MeasureText, then Draw with the same text, because measuring
 * leaves the line records that drawing aligns by. Drawing in turn yields the link areas that the
 * hover and click tests aim at. Two globals collect side effects, g_sent for window messages and
 * g_opened for shell calls, and must be emptied before a test counts them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/tooltip/Canvas.h"
#include "controls/tooltip/GHtmlDrawer.h"
#include "system/Documents.h"
#include "system/Owned.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// Extents in the "body" font, measured on the canvas's own DC.
class BodyFont {
public:
    // Selects the font into the DC for the object's lifetime, so text measured in between uses it.
    // A positive lfHeight asks for a cell height; 10 points at 96 dpi give 10 * 96 / 72 = 13
    // pixels.
    explicit BodyFont(HDC dc) : dc_(dc) {
        LOGFONTA lf{};
        lf.lfHeight = 10 * GetDeviceCaps(dc, LOGPIXELSY) / 72;
        lf.lfWeight = 400;
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpyA(lf.lfFaceName, "Verdana");
        font_ = CreateFontIndirectA(&lf);
        old_ = SelectObject(dc, font_);
        GetTextMetricsA(dc, &tm_);
    }
    // The previous font goes back first, since GDI does not properly delete a font that is still
    // selected into a DC.
    ~BodyFont() {
        SelectObject(dc_, old_);
        DeleteObject(font_);
    }
    int Height() const { return tm_.tmHeight; }
    // Gives the advance width of the run, side bearings included, so the painted pixels may start
    // later and end earlier than this.
    int Width(const char* text) const {
        SIZE size{};
        GetTextExtentPoint32A(dc_, text, lstrlenA(text), &size);
        return size.cx;
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ old_;
    TEXTMETRICA tm_{};
};

// Bounding box that starts inverted, so the first matching pixel replaces all four edges through
// min and max.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom inclusive
    // Testing one edge is enough: Find updates the four together, and a found column is at least
    // 0.
    bool empty() const { return right < 0; }
};

// Matches the exact colour, so pixels that font smoothing blends with the background do not count.
// The box is left empty when nothing matches, which callers check before they use its edges.
Box Find(const Canvas& canvas, COLORREF color) {
    Box box;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.At(x, y) == color) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// ---- Sizes ---------------------------------------------------------------------------------

TEST(GHtmlDrawer, MeasuredSizes) {
    Canvas canvas(16, 16);
    int h, wa, wb, wab, wx;
    {
        // The inner block ends the font's selection before the drawer sees the DC; the widths and
        // height outlive it as plain integers.
        BodyFont body(canvas.dc());
        h = body.Height();
        wa = body.Width("a");
        wb = body.Width("b");
        wab = body.Width("ab");
        wx = body.Width("x");
    }
    // The tab cases place the stops 32 pixels apart and expect "a" to end before the first one. A
    // wider "a" would push "a<t>b" on to the stop at 64.
    ASSERT_LT(wa, 32);
    // Sizes are written in units of the measured font. For example "a<br=2>b" has three lines, so
    // 3 * h, and the wider of its two letters. Two rules of default thickness on separate lines
    // give 2 * 9 = 18, with the width of the fixed one.
    struct Case {
        const char* text;
        int cx, cy;  // without the 2 pixels of MeasureText
    } cases[] = {
        {"", 0, 0},  // no piece at all
        {"a", wa, h},
        {"a<br>b", std::max(wa, wb), 2 * h},
        {"a\nb", std::max(wa, wb), 2 * h},
        {"a</br>b", std::max(wa, wb), 2 * h},
        {"a<br=2>b", std::max(wa, wb), 3 * h},  // one empty line between
        {"a<br=0>b", std::max(wa, wb), 2 * h},
        {"a<br 3>b", std::max(wa, wb), 2 * h},  // the count needs "="
        {"a<br>", wa, 2 * h},                    // an empty line is as high as the font
        {"a<t>b", 32 + wb, h},
        {"a\tb", 32 + wb, h},
        {"<t=2>x", 64 + wx, h},
        {"<t>x", 32 + wx, h},
        {"<t=0>x", 32 + wx, h},   // on a stop: at least one
        {"a<t=0>b", 32 + wb, h},  // off a stop: to the next one only
        {"a<t=2>b", 64 + wb, h},
        {"<hr>", 0, 9},           // a percent rule takes no room; thickness + 8 high
        {"<hr size=5>", 0, 13},
        {"<hr width=50>", 50, 9},
        {"<hr width=200><br><hr width=50%>", 200, 18},
        {"a<hr width=10>b", wa + 10 + wb, std::max(h, 9)},  // inline
        {"<table><tr><td>x</td></tr></table>", wx + 4, h + 4},  // a cell's margins are 2
    };
    // One drawer serves every case, so a style or line record left over from one text would show
    // up as a wrong size in the next.
    GHtmlDrawer drawer;
    for (const auto& c : cases) {
        const SIZE size = drawer.MeasureText(canvas.dc(), c.text);
        // Adds the 2 pixels that the table leaves out: "<hr size=5>" is listed as 0 by 13 and must
        // measure 2 by 15.
        EXPECT_EQ(size.cx, c.cx + 2) << c.text;
        EXPECT_EQ(size.cy, c.cy + 2) << c.text;
    }
    // With this setting at 0 a newline no longer breaks the line and takes no width either, so the
    // result is as wide as "ab" and one line high.
    drawer.SetControlCharTags(0);
    const SIZE size = drawer.MeasureText(canvas.dc(), "a\nb");
    EXPECT_EQ(size.cx, wab + 2);
    EXPECT_EQ(size.cy, h + 2);
}

TEST(GHtmlDrawer, MeasuringLeavesTheDcAsItWas) {
    Canvas canvas(16, 16);
    // The font is compared by handle and the colours are set to unusual values, so a default
    // written back in place of the saved state would be noticed.
    HGDIOBJ font = GetCurrentObject(canvas.dc(), OBJ_FONT);
    SetTextColor(canvas.dc(), RGB(1, 2, 3));
    SetBkColor(canvas.dc(), RGB(4, 5, 6));
    SetBkMode(canvas.dc(), OPAQUE);
    GHtmlDrawer drawer;
    // The font and bold tags stay open on purpose: the restore has to work even when the text ends
    // with changed styles in effect.
    drawer.MeasureText(canvas.dc(), "<font color=red bkgnd=blue face=arial>x<b>y");
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), font);
    EXPECT_EQ(GetTextColor(canvas.dc()), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(canvas.dc()), RGB(4, 5, 6));
    EXPECT_EQ(GetBkMode(canvas.dc()), OPAQUE);
}

// ---- Drawing ---------------------------------------------------------------------------------

TEST(GHtmlDrawer, RedTextGivesRedPixelsInsideItsRun) {
    Canvas canvas(200, 40, kWhite);
    int h, w;
    {
        BodyFont body(canvas.dc());
        h = body.Height();
        w = body.Width("Hello");
    }
    GHtmlDrawer drawer;
    const std::string text = "<font color=red>Hello</font>";
    drawer.MeasureText(canvas.dc(), text);
    drawer.Draw(canvas.dc(), text, RECT{0, 0, 200, 40});
    // Needs at least one fully covered glyph pixel, as blended edge pixels are not pure red.
    const Box red = Find(canvas, kRed);
    ASSERT_FALSE(red.empty());
    EXPECT_GE(red.left, 0);
    EXPECT_LT(red.right, w);
    EXPECT_LT(red.bottom, h);
    // Whatever the font's smoothing adds stays inside the run.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.At(x, y) != kWhite) {
                // ASSERT ends the test at the first stray pixel, where EXPECT would report each
                // one.
                ASSERT_LT(x, w) << x << "," << y << " " << Hex(canvas.At(x, y));
                ASSERT_LT(y, h) << x << "," << y << " " << Hex(canvas.At(x, y));
            }
}

TEST(GHtmlDrawer, AlignmentOfALine) {
    // A separate canvas just for measuring; each case below draws on a new one.
    Canvas probe(8, 8);
    int w;
    {
        BodyFont body(probe.dc());
        w = body.Width("text");
    }
    struct Case {
        const char* text;
        int start;  // of the run in a 300-pixel-wide area
    } cases[] = {
        {"<font color=red>text</font>", 0},
        {"<center><font color=red>text</font></center>", (300 - w) / 2},
        {"<right><font color=red>text</font></right>", 300 - w},
        // A line takes the alignment in effect at its last item.
        {"<font color=red>text</font><center>", 0},
        {"<center><font color=red>text</font></center><br>x", (300 - w) / 2},
    };
    for (const auto& c : cases) {
        // A fresh white canvas per case keeps red pixels of an earlier alignment out of Find.
        Canvas canvas(320, 60, kWhite);
        GHtmlDrawer drawer;
        drawer.MeasureText(canvas.dc(), c.text);
        drawer.Draw(canvas.dc(), c.text, RECT{0, 0, 301, 60});  // right edge taken 1 in: 300 wide
        const Box red = Find(canvas, kRed);
        ASSERT_FALSE(red.empty()) << c.text;
        // The run's start can't be seen directly, so it is bracketed by the painted pixels. If w
        // were 28, centred text would start at (300 - 28) / 2 = 136, and the leftmost red pixel
        // would have to lie in 136 to 139.
        EXPECT_GE(red.left, c.start) << c.text;
        EXPECT_LT(red.right, c.start + w) << c.text;
        EXPECT_LE(red.left, c.start + 3) << c.text;  // a glyph's side bearing at most
    }
}

TEST(GHtmlDrawer, HorizontalRules) {
    {
        Canvas canvas(320, 60, kWhite);
        GHtmlDrawer drawer;
        const std::string text = "<hr width=200><br><hr width=50% color=red>";
        // Only the fixed rule counts here, 200 + 2. The percent rule gets its width in Draw, when
        // the area is known.
        EXPECT_EQ(drawer.MeasureText(canvas.dc(), text).cx, 202);
        drawer.Draw(canvas.dc(), text, RECT{0, 0, 301, 60});
        const Box red = Find(canvas, kRed);
        ASSERT_FALSE(red.empty());
        EXPECT_EQ(red.left, 0);
        // 50% of 300 is 150 pixels, which are columns 0 to 149 because Box edges are inclusive.
        EXPECT_EQ(red.right, 149);  // half of the 300-pixel area
        EXPECT_EQ(red.top, red.bottom);
        // The first line takes rows 0 to 8, so the second starts at row 9 and its middle is 9 + 4
        // = 13.
        EXPECT_EQ(red.top, 9 + 9 / 2);  // second line, its middle
    }
    {
        Canvas canvas(120, 30, kWhite);
        GHtmlDrawer drawer;
        drawer.MeasureText(canvas.dc(), "<hr>");
        drawer.Draw(canvas.dc(), "<hr>", RECT{0, 0, 101, 30});
        // A rule without a color attribute comes out black.
        const Box black = Find(canvas, RGB(0, 0, 0));
        ASSERT_FALSE(black.empty());
        EXPECT_EQ(black.left, 0);
        // The rectangle is 101 wide and its right edge is taken in by 1, leaving 100 pixels,
        // columns 0 to 99.
        EXPECT_EQ(black.right, 99);  // the full layout width
        EXPECT_EQ(black.top, black.bottom);  // one pixel
    }
    {
        Canvas canvas(120, 30, kWhite);
        GHtmlDrawer drawer;
        drawer.MeasureText(canvas.dc(), "<hr width=40 size=3 color=blue>");
        drawer.Draw(canvas.dc(), "<hr width=40 size=3 color=blue>", RECT{0, 0, 101, 30});
        const Box blue = Find(canvas, kBlue);
        // Inclusive edges need the + 1: a 40-pixel rule from column 0 ends at column 39.
        EXPECT_EQ(blue.right - blue.left + 1, 40);
        EXPECT_EQ(blue.bottom - blue.top + 1, 3);
    }
}

TEST(GHtmlDrawer, SuperscriptSitsAtTheTopOfTheLine) {
    Canvas canvas(200, 40, kWhite);
    GHtmlDrawer drawer;
    // The "g" matters: its descender takes blue below the baseline, which leaves a clear gap under
    // a raised "2".
    const std::string text = "<font color=blue>Xg</font><sup><font color=red>2</font></sup>";
    drawer.MeasureText(canvas.dc(), text);
    drawer.Draw(canvas.dc(), text, RECT{0, 0, 200, 40});
    const Box red = Find(canvas, kRed), blue = Find(canvas, kBlue);
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(blue.empty());
    EXPECT_LT(red.bottom, blue.bottom - 3);
    // Allows the two runs to share one pixel column but no more.
    EXPECT_GT(red.left, blue.right - 1);
}

// Former bug: drawing a text that was not measured read line records that
// did not exist.
TEST(GHtmlDrawer, DrawingWithoutMeasuringStaysInTheRecords) {
    Canvas canvas(200, 60, kWhite);
    GHtmlDrawer drawer;
    // No line record exists yet, although the text has three lines.
    drawer.Draw(canvas.dc(), "<font color=red>a<br>b<br>c</font>", RECT{0, 0, 200, 60});
    // Leaves records for a single line, so the four-line text drawn next runs past them by three.
    drawer.MeasureText(canvas.dc(), "a");
    drawer.Draw(canvas.dc(), "<right><font color=red>a<br>b<br>c<br>d</font>", RECT{0, 0, 200, 60});
    // Lines without records start at the left edge with no height.
    const Box red = Find(canvas, kRed);
    ASSERT_FALSE(red.empty());
    EXPECT_LT(red.left, 20);
}

TEST(GHtmlDrawer, DrawAtPointDrawsAtThePoint) {
    Canvas canvas(200, 60, kWhite);
    GHtmlDrawer drawer;
    // No MeasureText is needed before this call. The leftmost red pixel must fall in columns 50 to
    // 59, which leaves room for the side bearing of the "H".
    drawer.DrawAtPoint(canvas.dc(), "<font color=red>Hi</font>", POINT{50, 20});
    const Box red = Find(canvas, kRed);
    ASSERT_FALSE(red.empty());
    EXPECT_GE(red.left, 50);
    EXPECT_GE(red.top, 20);
    EXPECT_LT(red.left, 60);
}

// ---- Links -------------------------------------------------------------------------------------

// A message-only window that keeps what it is sent.
struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string text;  // for the link callback: the target during the call
};
// Global because the window procedure has no other link to the test. Sink's constructor empties
// it, so the counts in a test start at 0.
std::vector<Sent> g_sent;
const UINT kHotMessage = WM_USER + 101;
const UINT kLinkMessage = WM_USER + 7;

// Records the two message kinds the tests register and passes everything else on, which window
// creation and destruction depend on.
LRESULT CALLBACK SinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kHotMessage) {
        g_sent.push_back({message, wParam, lParam, ""});
        return 0;
    }
    if (message == kLinkMessage) {
        // Here wParam carries a pointer to the target text. It is copied at once, because the
        // tests look at it only after the call has returned.
        g_sent.push_back({message, wParam, lParam, reinterpret_cast<const char*>(wParam)});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class Sink {
public:
    Sink() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = SinkProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "HtmlDrawerTestSink";
        // For a second Sink in the same process this call fails because the class name is taken;
        // CreateWindowA then uses the class registered first, so the result is not checked.
        RegisterClassA(&wc);
        window_ = CreateWindowA("HtmlDrawerTestSink", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        EXPECT_NE(window_, nullptr);
        // Drops what an earlier test left behind.
        g_sent.clear();
    }
    // Tests declare the Sink before the drawer, so the drawer is destroyed first and its target
    // window outlives it.
    ~Sink() { DestroyWindow(window_); }
    HWND get() const { return window_; }

private:
    HWND window_ = nullptr;
};

// Aims at the centre, so the result does not depend on whether a rectangle's edges count as
// inside.
POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST(GHtmlDrawer, LinkAreasAndHover) {
    Canvas canvas(300, 40, kWhite);
    Sink sink;
    GHtmlDrawer drawer;
    drawer.SetHotLinkMessage(sink.get(), kHotMessage, 77);
    // The <b> splits one link into two runs. That gives two areas with the same link index, and
    // the hover state has to follow the index, not the area.
    const std::string text = "x <a href=x>one <b>two</b></a> y";
    drawer.MeasureText(canvas.dc(), text);
    drawer.Draw(canvas.dc(), text, RECT{0, 0, 300, 40});
    // Plain auto makes a copy, so these rectangles stay usable after the later MeasureText clears
    // the drawer's own.
    const auto areas = drawer.GetLinkAreas();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].linkIndex, 0);
    EXPECT_EQ(areas[1].linkIndex, 0);
    EXPECT_EQ(areas[0].kind, 1);
    EXPECT_EQ(areas[0].target, "x");
    EXPECT_EQ(areas[0].rect.right, areas[1].rect.left);
    EXPECT_GT(areas[0].rect.left, 0);

    // -2 stands for "no link is hot"; 0 is already the first link.
    EXPECT_EQ(drawer.GetHotLink(), -2);
    EXPECT_TRUE(drawer.OnLinkHover(Middle(areas[0].rect)));  // a target and a cursor
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].wParam, 0u);
    EXPECT_EQ(g_sent[0].lParam, 77);
    EXPECT_EQ(drawer.GetHotLink(), 0);
    EXPECT_TRUE(drawer.OnLinkHover(Middle(areas[1].rect)));  // the same link: no message
    EXPECT_EQ(g_sent.size(), 1u);

    // The repaint shows both runs in the hover style.
    std::vector<std::pair<std::string, int>> underlined;
    // The recorder receives each text item with its style during measuring. It captures a local
    // vector by reference, so it is removed again right after use.
    drawer.SetItemRecorder([&](const std::string& t, const HtmlStyle& s) { underlined.emplace_back(t, s.underline); });
    drawer.MeasureText(canvas.dc(), text);
    drawer.SetItemRecorder(nullptr);
    // The four items are "x ", "one ", "two" and " y"; the middle two belong to the hot link.
    ASSERT_EQ(underlined.size(), 4u);
    EXPECT_EQ(underlined[0].second, 0);
    EXPECT_EQ(underlined[1], std::make_pair(std::string("one "), 1));
    EXPECT_EQ(underlined[2], std::make_pair(std::string("two"), 1));
    EXPECT_EQ(underlined[3].second, 0);
    EXPECT_TRUE(drawer.GetLinkAreas().empty());  // measuring clears them
    // Drawing again rebuilds the link areas, so the points below are tested against real areas and
    // not an empty list.
    drawer.Draw(canvas.dc(), text, RECT{0, 0, 300, 40});

    // Outside every link: one message with -2, then nothing.
    EXPECT_FALSE(drawer.OnLinkHover(POINT{1, 1}));
    ASSERT_EQ(g_sent.size(), 2u);
    // wParam is unsigned, so -2 arrives as a huge value and has to be cast back to int.
    EXPECT_EQ(static_cast<int>(g_sent[1].wParam), -2);
    EXPECT_FALSE(drawer.OnLinkHover(POINT{2, 2}));
    EXPECT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(drawer.GetHotLink(), -2);

    // Without a window nothing is sent.
    drawer.SetHotLinkMessage(nullptr, kHotMessage, 5);
    drawer.OnLinkHover(Middle(areas[0].rect));
    EXPECT_EQ(g_sent.size(), 2u);
}

TEST(GHtmlDrawer, LinksWithoutTargets) {
    Canvas canvas(200, 40, kWhite);
    Sink sink;
    GHtmlDrawer drawer;
    drawer.SetHotLinkMessage(sink.get(), kHotMessage, 0);
    drawer.SetCallbackMessage(sink.get(), kLinkMessage, 0);
    drawer.MeasureText(canvas.dc(), "<a>x</a>");
    drawer.Draw(canvas.dc(), "<a>x</a>", RECT{0, 0, 200, 40});
    ASSERT_EQ(drawer.GetLinkAreas().size(), 1u);
    EXPECT_EQ(drawer.GetLinkAreas()[0].kind, 2);
    const POINT in = Middle(drawer.GetLinkAreas()[0].rect);
    EXPECT_FALSE(drawer.OnLinkHover(in));  // hot, but no cursor for an empty target
    EXPECT_EQ(drawer.GetHotLink(), 0);
    // Both message kinds land in the same list. This one is the hover notice, so an unchanged
    // count after the click shows that no link message was added.
    ASSERT_EQ(g_sent.size(), 1u);
    drawer.OnLinkClick(in);
    EXPECT_EQ(g_sent.size(), 1u);  // no callback
}

TEST(GHtmlDrawer, MessageLinkCallsBack) {
    Canvas canvas(200, 40, kWhite);
    Sink sink;
    GHtmlDrawer drawer;
    drawer.SetCallbackMessage(sink.get(), kLinkMessage, 42);
    const std::string text = "<a msg=Hello>click</a> <a msg=two>second</a>";
    drawer.MeasureText(canvas.dc(), text);
    drawer.Draw(canvas.dc(), text, RECT{0, 0, 200, 40});
    ASSERT_EQ(drawer.GetLinkAreas().size(), 2u);
    // Indexes count the anchors in text order, starting at 0.
    EXPECT_EQ(drawer.GetLinkAreas()[1].linkIndex, 1);
    drawer.OnLinkClick(Middle(drawer.GetLinkAreas()[0].rect));
    ASSERT_EQ(g_sent.size(), 1u);
    // The target arrives in lower case although the mark-up says "Hello".
    EXPECT_EQ(g_sent[0].text, "hello");
    EXPECT_EQ(g_sent[0].lParam, 42);
    // Jumping by index follows the link as a click does, without needing a point.
    drawer.JumpToLink(1);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[1].text, "two");
    // With two links the valid indexes are 0 and 1. The values just outside on both sides, and a
    // click away from any link, must be ignored.
    drawer.JumpToLink(2);
    drawer.JumpToLink(-1);
    drawer.OnLinkClick(POINT{199, 39});
    EXPECT_EQ(g_sent.size(), 2u);
    // Index 0 is valid here, so the missing window is the sole reason that nothing is sent.
    drawer.SetCallbackMessage(nullptr, kLinkMessage, 1);
    drawer.JumpToLink(0);
    EXPECT_EQ(g_sent.size(), 2u);
}

std::vector<std::string> g_opened;
// Stands in for ShellExecuteA and records the verb and file. A non-null parameters pointer adds "
// +params", which makes the exact comparison fail if a link ever passes arguments along.
HINSTANCE WINAPI FakeShell(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, INT) {
    g_opened.push_back(std::string(verb ? verb : "") + " " + (file ? file : "") + (parameters ? " +params" : ""));
    // ShellExecute reports success with a value greater than 32.
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
}

// Mark-up comes from catalog files on disk: a link opens documents and web
// addresses only, never a program or a command line.
TEST(GHtmlDrawer, DocumentLinksOpenOnlyDocuments) {
    struct Case {
        const char* markup;
        const char* opened;  // null: nothing is started
    } cases[] = {
        {"<a href=http://example.com/Page>x</a>", "open http://example.com/page"},
        {"<a href=mailto:someone@example.com>x</a>", "open mailto:someone@example.com"},
        {"<a href=notepad.exe>x</a>", nullptr},
        {"<a href=\"c:\\windows\\system32\\cmd.exe\">x</a>", nullptr},
        {"<a href=\"cmd /c del x\">x</a>", nullptr},
        {"<a href=\"http://x.com/ & calc\">x</a>", nullptr},
        {"<a href=\\\\server\\share\\a.htm>x</a>", nullptr},
    };
    // Replaces the real shell call, so no browser or program starts; the real one is put back
    // after the loop.
    SetShellExecuteForTests(FakeShell);
    for (const auto& c : cases) {
        g_opened.clear();
        Canvas canvas(200, 40, kWhite);
        GHtmlDrawer drawer;
        drawer.MeasureText(canvas.dc(), c.markup);
        drawer.Draw(canvas.dc(), c.markup, RECT{0, 0, 200, 40});
        // Refused targets still form a link area. The decision falls at the click, so the click
        // has to be made to test it.
        ASSERT_EQ(drawer.GetLinkAreas().size(), 1u) << c.markup;
        drawer.OnLinkClick(Middle(drawer.GetLinkAreas()[0].rect));
        if (c.opened) {
            ASSERT_EQ(g_opened.size(), 1u) << c.markup;
            // The comparison is exact, including the lower-cased path: "/Page" is opened as
            // "/page".
            EXPECT_EQ(g_opened[0], c.opened);
        } else {
            EXPECT_TRUE(g_opened.empty()) << c.markup << ": " << (g_opened.empty() ? "" : g_opened[0]);
        }
    }
    SetShellExecuteForTests(nullptr);
}

// ---- Cursor, shadow and the rest ---------------------------------------------------------------

bool CursorAlive(HCURSOR cursor) {
    // Uses the fact that GetIconInfo fails on a destroyed handle. On success it creates bitmap
    // copies that the caller must delete, otherwise each check would leak GDI objects.
    ICONINFO info{};
    if (!GetIconInfo(cursor, &info)) return false;
    // A monochrome cursor, such as the one from MakeCursor, has no colour bitmap.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return true;
}

HCURSOR MakeCursor() {
    // One bit per pixel: 32 pixels make 4 bytes a row, and 32 rows make 128 bytes per mask.
    const BYTE andMask[4 * 32] = {}, xorMask[4 * 32] = {};
    std::vector<BYTE> a(andMask, andMask + sizeof andMask), x(xorMask, xorMask + sizeof xorMask);
    // AND bits of 1 with XOR bits of 0 leave the screen unchanged, so the cursor is fully
    // transparent.
    std::fill(a.begin(), a.end(), 0xFF);
    return CreateCursor(GetModuleHandleA(nullptr), 0, 0, 32, 32, a.data(), x.data());
}

// SetLinkCursor hands ownership to the drawer, which destroys the cursor when it is replaced or
// when the drawer goes away. The system hand is shared and is exempt, even when it is passed in
// explicitly.
TEST(GHtmlDrawer, LinkCursorOwnership) {
    const HCURSOR hand = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND));
    ASSERT_NE(hand, nullptr);
    {
        GHtmlDrawer drawer;
        EXPECT_EQ(drawer.GetLinkCursor(), hand);
    }
    EXPECT_TRUE(CursorAlive(hand));  // shared: never destroyed

    HCURSOR own = MakeCursor();
    ASSERT_TRUE(CursorAlive(own));
    {
        GHtmlDrawer drawer;
        drawer.SetLinkCursor(own);
        // Destroying the old cursor without comparing handles first would kill the one just being
        // set.
        drawer.SetLinkCursor(own);  // the same again: kept
        EXPECT_TRUE(CursorAlive(own));
        EXPECT_EQ(drawer.GetLinkCursor(), own);
        drawer.SetLinkCursor(nullptr);  // back to the hand
        EXPECT_FALSE(CursorAlive(own));
        EXPECT_EQ(drawer.GetLinkCursor(), hand);
    }
    EXPECT_TRUE(CursorAlive(hand));

    own = MakeCursor();
    {
        GHtmlDrawer drawer;
        drawer.SetLinkCursor(own);
    }
    EXPECT_FALSE(CursorAlive(own));  // destroyed with the drawer
    {
        GHtmlDrawer drawer;
        drawer.SetLinkCursor(hand);  // handed the shared one itself
    }
    EXPECT_TRUE(CursorAlive(hand));
}

TEST(GHtmlDrawer, ShadowSettings) {
    // Darkness is a percentage clamped to 0 to 100, and grey is 255 * (100 - darkness) / 100
    // rounded to nearest. For example 30 gives 178.5, so 179, and 99 gives 2.55, so 3; 150 counts
    // as 100 and -5 as 0.
    struct Case {
        int darkness;
        int grey;
    } cases[] = {{50, 128}, {0, 255}, {100, 0}, {150, 0}, {-5, 255}, {30, 179}, {99, 3}};
    GHtmlDrawer drawer;
    // The defaults are read before the first SetShadow call, which overwrites them.
    EXPECT_EQ(drawer.GetShadow().offsetX, 4);
    EXPECT_EQ(drawer.GetShadow().offsetY, 4);
    EXPECT_EQ(drawer.GetShadow().depthX, 7);
    EXPECT_EQ(Hex(drawer.GetShadow().color), Hex(RGB(128, 128, 128)));
    for (const auto& c : cases) {
        // The offsets and depths are four different numbers, so swapped arguments would show in
        // the checks below.
        drawer.SetShadow(1, 2, c.darkness, 0, 3, 4);
        EXPECT_EQ(Hex(drawer.GetShadow().color), Hex(RGB(c.grey, c.grey, c.grey))) << c.darkness;
        EXPECT_EQ(drawer.GetShadow().offsetY, 2);
        EXPECT_EQ(drawer.GetShadow().depthY, 4);
    }
}

TEST(GHtmlDrawer, SystemLookUps) {
    EXPECT_EQ(GHtmlDrawer::LoadResourceString(0, 0), "");
    EXPECT_EQ(GHtmlDrawer::LoadResourceString(54321, 0), "");  // no such string
    EXPECT_NE(GHtmlDrawer::GetStatusFont(), nullptr);

    char buffer[260];
    EXPECT_EQ(GHtmlDrawer::ReadRegistryString(HKEY_CURRENT_USER, "Software\\NoSuchVendor\\NoSuchKey", buffer),
              ERROR_FILE_NOT_FOUND);
    OwnedKey key;
    const char* path = "Software\\DIdoviriTests\\HtmlDrawer";
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.receive(), nullptr),
              ERROR_SUCCESS);
    // A null name writes the key's default value, the one ReadRegistryString is expected to read.
    // The size of 11 is ten characters plus the terminating zero.
    RegSetValueExA(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("value text"), 11);
    // Closes the test's own handle; the function under test opens the key by its path.
    key.reset();
    EXPECT_EQ(GHtmlDrawer::ReadRegistryString(HKEY_CURRENT_USER, path, buffer), 0);
    EXPECT_STREQ(buffer, "value text");
    RegDeleteKeyA(HKEY_CURRENT_USER, path);
}

TEST(GHtmlDrawer, NoGdiObjectsLeftBehind) {
    Canvas canvas(200, 60, kWhite);
    GHtmlDrawer drawer;
    // Mixes headings, nested styles, faces, colours, links, rules and raised or lowered text, so
    // that many fonts and drawing objects are created in each round.
    const std::string text =
        "<h1>T</h1><b>b<i>i</i></b><font face=arial size=20 color=red bkgnd=yellow style=o>x</font><br>"
        "<center><a href=x>link</a></center><hr width=50%><sub>2</sub><sup>3</sup><pre>p</pre>";
    drawer.MeasureText(canvas.dc(), text);
    drawer.Draw(canvas.dc(), text, RECT{0, 0, 200, 60});
    // Counted after one full pass, so objects created once and then kept are already included.
    // After that, a leak of one object per round would show as a difference of 100.
    const int before = CountGdiObjects();
    for (int round = 0; round < 100; ++round) {
        drawer.MeasureText(canvas.dc(), text);
        drawer.Draw(canvas.dc(), text, RECT{0, 0, 200, 60});
    }
    EXPECT_EQ(CountGdiObjects(), before);
}

}  // namespace
