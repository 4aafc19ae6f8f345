/*
 * Checks where a tip goes for an anchor code, a point, a text size, a shape and a screen
 * rectangle, and which pixels its window region covers. Most tests call PlaceTip and compare the
 * layout it returns: the code finally used, the window, body and text rectangles, the anchor point
 * and the screen position. The region tests pass such a layout on to MakeTipRegion together with
 * the same shape and probe single pixels. Screen, text size and points are fixed, so the placement
 * results do not depend on the monitor, except in the test of the virtual screen.
 */
#include <gtest/gtest.h>

#include "controls/tooltip/TipPlacement.h"

namespace {

// Right and bottom lie one past the last pixel, so a window 124 wide fits exactly when it starts
// at x 900.
const RECT kScreen{0, 0, 1024, 768};
// Text of 100 x 40 in a balloon: body 124 x 64; the window is 124 x 80 for
// an anchor on the top or bottom edge and 140 x 64 for one on the side.
const SIZE kText{100, 40};

// One placement and its result. The code that comes back can differ from the one requested,
// because PlaceTip changes the edge or the end of the edge that carries the anchor when the tip
// would leave the screen.
struct Row {
    const char* where;
    int code;
    POINT point;
    int expectCode;
    POINT expectTopLeft;  // the anchor point is the point minus this
};

// Points in the middle and 5 pixels from each edge of the screen.
const POINT kM{500, 400}, kL{5, 400}, kR{1019, 400}, kT{500, 5}, kB{500, 763};

// Codes 0, 16, 32 and 48 put the anchor on the top, bottom, left and right edge. Adding 0 places
// it 16 pixels from the start of that edge, 1 the same distance from the end and 2 in the middle.
// On a body 124 wide that is 16, 108 or 62, so for x 500 the window starts at 484, 392 or 438.
// Going to the opposite edge changes the code by 16 and keeps the place along the edge. Middle
// anchors are clamped at the left and top but may hang over the right and bottom.
const Row kRows[] = {
    // ---- Top edge: the tip below the point ----
    {"0 middle", 0, kM, 0, {484, 400}},
    {"0 left: anchor clamped to the screen", 0, kL, 0, {0, 400}},
    {"0 right: anchor from the right end, leaning", 0, kR, 1, {900, 400}},
    {"0 top", 0, kT, 0, {484, 5}},
    {"0 bottom: goes above", 0, kB, 16, {484, 683}},
    {"1 middle", 1, kM, 1, {392, 400}},
    {"1 left: anchor from the left end", 1, kL, 0, {0, 400}},
    {"1 right: right end on the screen edge", 1, kR, 1, {900, 400}},
    {"1 top", 1, kT, 1, {392, 5}},
    {"1 bottom: goes above", 1, kB, 17, {392, 683}},
    {"2 middle", 2, kM, 2, {438, 400}},
    {"2 left: clamped", 2, kL, 2, {0, 400}},
    {"2 right: not moved back onto the screen", 2, kR, 2, {957, 400}},
    {"2 top", 2, kT, 2, {438, 5}},
    {"2 bottom: goes above", 2, kB, 18, {438, 683}},
    // ---- Bottom edge: the tip above the point ----
    {"16 middle", 16, kM, 16, {484, 320}},
    {"16 left: clamped", 16, kL, 16, {0, 320}},
    {"16 right: anchor from the right end", 16, kR, 17, {900, 320}},
    {"16 top: goes below", 16, kT, 0, {484, 5}},
    {"16 bottom", 16, kB, 16, {484, 683}},
    {"17 middle", 17, kM, 17, {392, 320}},
    {"17 left", 17, kL, 16, {0, 320}},
    {"17 right", 17, kR, 17, {900, 320}},
    {"17 top: goes below", 17, kT, 1, {392, 5}},
    {"17 bottom", 17, kB, 17, {392, 683}},
    {"18 middle", 18, kM, 18, {438, 320}},
    {"18 left: clamped", 18, kL, 18, {0, 320}},
    {"18 right: not moved back", 18, kR, 18, {957, 320}},
    {"18 top: goes below", 18, kT, 2, {438, 5}},
    {"18 bottom", 18, kB, 18, {438, 683}},
    // ---- Left edge: the tip right of the point ----
    {"32 middle", 32, kM, 32, {500, 384}},
    {"32 left", 32, kL, 32, {5, 384}},
    {"32 right: goes to the left", 32, kR, 48, {879, 384}},
    {"32 top: clamped", 32, kT, 32, {500, 0}},
    {"32 bottom: anchor from the bottom end", 32, kB, 33, {500, 704}},
    {"33 middle", 33, kM, 33, {500, 352}},
    {"33 left", 33, kL, 33, {5, 352}},
    {"33 right: goes to the left", 33, kR, 49, {879, 352}},
    {"33 top: anchor from the top end", 33, kT, 32, {500, 0}},
    {"33 bottom: bottom end on the screen edge", 33, kB, 33, {500, 704}},
    {"34 middle", 34, kM, 34, {500, 368}},
    {"34 left", 34, kL, 34, {5, 368}},
    {"34 right: goes to the left", 34, kR, 50, {879, 368}},
    {"34 top: clamped", 34, kT, 34, {500, 0}},
    {"34 bottom: not moved back", 34, kB, 34, {500, 731}},
    // ---- Right edge: the tip left of the point ----
    {"48 middle", 48, kM, 48, {360, 384}},
    {"48 left: goes to the right", 48, kL, 32, {5, 384}},
    {"48 right", 48, kR, 48, {879, 384}},
    {"48 top: clamped", 48, kT, 48, {360, 0}},
    {"48 bottom: anchor from the bottom end", 48, kB, 49, {360, 704}},
    {"49 middle", 49, kM, 49, {360, 352}},
    {"49 left: goes to the right", 49, kL, 33, {5, 352}},
    {"49 right", 49, kR, 49, {879, 352}},
    {"49 top: anchor from the top end", 49, kT, 48, {360, 0}},
    {"49 bottom: clamped", 49, kB, 49, {360, 704}},
    {"50 middle", 50, kM, 50, {360, 368}},
    {"50 left: goes to the right", 50, kL, 34, {5, 368}},
    {"50 right", 50, kR, 50, {879, 368}},
    {"50 top: clamped", 50, kT, 50, {360, 0}},
    {"50 bottom: not moved back", 50, kB, 50, {360, 731}},
};

// Near the right edge code 0 would start at 1019 - 16 = 1003 and end at 1127, past 1024. It
// becomes code 1 with the window moved to 1024 - 124 = 900, and the anchor point, now at 119,
// still reaches the requested point.
TEST(TipPlacement, EveryAnchorCodeNearEveryEdge) {
    const TipShape shape = BalloonTipShape();
    for (const Row& row : kRows) {
        const TipLayout l = PlaceTip(row.code, row.point, kText, shape, kScreen);
        EXPECT_EQ(l.code, row.expectCode) << row.where;
        EXPECT_EQ(l.topLeft.x, row.expectTopLeft.x) << row.where;
        EXPECT_EQ(l.topLeft.y, row.expectTopLeft.y) << row.where;
        // The anchor point lies on the requested point.
        EXPECT_EQ(l.topLeft.x + l.anchor.x, row.point.x) << row.where;
        EXPECT_EQ(l.topLeft.y + l.anchor.y, row.point.y) << row.where;
        // The requested code is enough here, although the final one may differ: an anchor moves to
        // the opposite edge but does not turn from horizontal to vertical, so the window keeps its
        // proportions.
        const bool onTopOrBottom = row.code < 32;
        EXPECT_EQ(l.window.right, onTopOrBottom ? 124 : 140) << row.where;
        EXPECT_EQ(l.window.bottom, onTopOrBottom ? 80 : 64) << row.where;
    }
}

// An anchor on the top or left edge needs a strip of 16 pixels before the body, which shifts body
// and text by 16. On the bottom or right edge the strip comes after them and both stay where they
// are. The text starts 12 from the body's left and 13 from its top, so for code 0 its top is 16 +
// 13 = 29.
TEST(TipPlacement, BodyAndTextMoveOnlyForAStripBeforeThem) {
    const TipShape shape = BalloonTipShape();
    struct Case {
        int code;
        RECT body, text;
    } cases[] = {
        {0, {0, 16, 124, 80}, {12, 29, 112, 69}},
        {2, {0, 16, 124, 80}, {12, 29, 112, 69}},
        {16, {0, 0, 124, 64}, {12, 13, 112, 53}},
        {33, {16, 0, 140, 64}, {28, 13, 128, 53}},
        {50, {0, 0, 124, 64}, {12, 13, 112, 53}},
    };
    for (const auto& c : cases) {
        const TipLayout l = PlaceTip(c.code, kM, kText, shape, kScreen);
        EXPECT_TRUE(EqualRect(&l.body, &c.body)) << c.code;
        EXPECT_TRUE(EqualRect(&l.text, &c.text)) << c.code;
    }
}

TEST(TipPlacement, RectangleTipCorners) {
    const TipShape shape = RectangleTipShape();  // margins 3 and 1, no anchor
    const POINT p{300, 300};
    // Code 16: the bottom-left corner on the point.
    TipLayout l = PlaceTip(16, p, kText, shape, kScreen);
    EXPECT_EQ(l.code, 16);
    // The text's 100 plus 3 on each side; the height below is 40 plus 1 on each side. Without an
    // anchor no strip is added.
    EXPECT_EQ(l.window.right, 106);
    EXPECT_EQ(l.window.bottom, 42);
    EXPECT_EQ(l.topLeft.x, 300);
    // The window's bottom edge lies on the point, so its top is at 300 - 42 = 258.
    EXPECT_EQ(l.topLeft.y + l.window.bottom, 300);
    // Code 0: the top-left corner.
    l = PlaceTip(0, p, kText, shape, kScreen);
    EXPECT_EQ(l.topLeft.x, 300);
    EXPECT_EQ(l.topLeft.y, 300);
    EXPECT_EQ(l.text.left, 3);
    // One more than the margin of 1, as in the balloon, where the text starts at 13 with a margin
    // of 12.
    EXPECT_EQ(l.text.top, 2);
}

TEST(TipPlacement, MonitorsLeftOfAndAboveThePrimaryOne) {
    // Negative origins make sure that limits are taken from the screen rectangle and not from 0,
    // where the primary monitor starts.
    const RECT screen{-1280, -200, 1024, 768};
    const TipShape shape = BalloonTipShape();
    // Above the primary monitor, with room up to -200: stays above the point.
    TipLayout l = PlaceTip(16, {-1000, -100}, kText, shape, screen);
    EXPECT_EQ(l.code, 16);
    EXPECT_EQ(l.topLeft.x, -1016);
    // The top would be -100 - 80 = -180, still below the limit of -200. Measured against 0 the tip
    // would have gone below the point.
    EXPECT_EQ(l.topLeft.y, -180);
    // Near the virtual screen's left edge the anchor clamps to -1280.
    l = PlaceTip(0, {-1275, 100}, kText, shape, screen);
    EXPECT_EQ(l.code, 0);
    // Without the limit the window would start at -1275 - 16 = -1291.
    EXPECT_EQ(l.topLeft.x, -1280);
}

TEST(TipPlacement, DefaultCodeNearTheTopAndTheRight) {
    const TipShape shape = BalloonTipShape();
    // Nearer to the top than the window's height: below the point.
    EXPECT_EQ(PlaceTip(16, {500, 79}, kText, shape, kScreen).code, 0);
    // At y 80 the window of 80 pixels ends exactly at the top of the screen, which still counts as
    // fitting.
    EXPECT_EQ(PlaceTip(16, {500, 80}, kText, shape, kScreen).code, 16);
    // Width less the anchor height past the right edge: anchor at the right end.
    EXPECT_EQ(PlaceTip(16, {917, 400}, kText, shape, kScreen).code, 17);
    // 916 - 16 + 124 = 1024 touches the right edge without crossing it; one pixel more makes the
    // anchor change ends.
    EXPECT_EQ(PlaceTip(16, {916, 400}, kText, shape, kScreen).code, 16);
}

// A code outside the four edge groups gets the bare body of 124 x 64 with its top-left corner on
// the point. It is not moved back either: from x 1019 the window runs past the right edge.
TEST(TipPlacement, UnknownCodeHasNoAnchor) {
    const TipLayout l = PlaceTip(7, kR, kText, BalloonTipShape(), kScreen);
    EXPECT_EQ(l.code, 7);
    EXPECT_EQ(l.window.right, 124);
    EXPECT_EQ(l.window.bottom, 64);
    EXPECT_EQ(l.topLeft.x, kR.x);
    EXPECT_EQ(l.topLeft.y, kR.y);
}

// The primary monitor has its origin at 0, 0, so the rectangle around all monitors starts there or
// before it. Inequalities let the check hold for any arrangement of monitors.
TEST(TipPlacement, VirtualScreenCoversThePrimaryMonitor) {
    const RECT screen = VirtualScreenRect();
    EXPECT_LE(screen.left, 0);
    EXPECT_LE(screen.top, 0);
    EXPECT_GE(screen.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(screen.bottom, GetSystemMetrics(SM_CYSCREEN));
}

// ---- The region --------------------------------------------------------------------

struct Probe {
    // Coordinates relative to the window's top-left corner, like the layout's rectangles.
    int x, y;
    bool inside;
    const char* what;
};

// Takes over the region and deletes it, so callers can pass a new one straight in and must not use
// it afterwards.
void CheckRegion(HRGN region, const std::vector<Probe>& probes, const char* label) {
    // Returns at once on a null handle, for which there is nothing to probe or delete.
    ASSERT_NE(region, nullptr) << label;
    for (const Probe& p : probes)
        EXPECT_EQ(PtInRegion(region, p.x, p.y) != FALSE, p.inside) << label << ": " << p.what;
    DeleteObject(region);
}

TEST(TipRegion, BalloonWithAnchorOnTop) {
    const TipShape shape = BalloonTipShape();
    // GDI regions leave out their right and bottom edge, so the probes at 123 and 79 check that
    // the body's last column and row are not lost. At y 4 the anchor is about 3 pixels wide, from
    // 16 to 19.
    const TipLayout l = PlaceTip(0, kM, kText, shape, kScreen);
    // Apex (16, 0); base (16, 16) to (28, 16).
    CheckRegion(MakeTipRegion(l, shape),
                {{17, 4, true, "in the anchor near its apex"},
                 {26, 4, false, "beside the anchor"},
                 {8, 10, false, "above the body, left of the anchor"},
                 {62, 48, true, "the middle of the body"},
                 {0, 16, false, "the rounded top-left corner"},
                 {62, 79, true, "the last row is included"},
                 {123, 48, true, "the last column is included"},
                 {124, 48, false, "right of the body"},
                 {62, 80, false, "below the body"}},
                "code 0");
}

TEST(TipRegion, ClampedAnchorLeans) {
    const TipShape shape = BalloonTipShape();
    const TipLayout l = PlaceTip(16, kR, kText, shape, kScreen);
    // The probes depend on this placement, so a different code ends the test here.
    ASSERT_EQ(l.code, 17);
    // The window is held at x 900, which puts the point 1019 - 900 = 119 pixels in. The base keeps
    // its usual place and just the apex moves, so at y 70 the anchor spans about 105 to 112.
    ASSERT_EQ(l.anchor.x, 119);
    // Base (96, 64) to (108, 64), apex (119, 80): at y 76 the anchor spans
    // about 113..116, right of its base.
    CheckRegion(MakeTipRegion(l, shape),
                {{115, 76, true, "in the leaning anchor"},
                 {110, 76, false, "under the base, left of the lean"},
                 {108, 70, true, "the anchor's upper part"},
                 {100, 70, false, "left of it"}},
                "code 17 clamped");
}

TEST(TipRegion, SideAnchorAndRectangle) {
    const TipShape balloon = BalloonTipShape();
    // On the side the anchor narrows with x: 6 pixels out from the body, at x 130, it covers about
    // y 28 to 36.
    const TipLayout side = PlaceTip(50, kM, kText, balloon, kScreen);
    // Body (0, 0, 124, 64); base on x 124 from y 26 to 38; apex (140, 32).
    CheckRegion(MakeTipRegion(side, balloon),
                {{130, 32, true, "in the anchor"}, {130, 20, false, "above it"}, {135, 45, false, "below it"}},
                "code 50");

    const TipShape rect = RectangleTipShape();
    // The window is 106 x 42, so 105, 41 is its last pixel. Its corners are not rounded, unlike
    // the balloon's, and the whole rectangle belongs to the region.
    const TipLayout plain = PlaceTip(16, kM, kText, rect, kScreen);
    CheckRegion(MakeTipRegion(plain, rect),
                {{0, 0, true, "square corner"}, {105, 41, true, "bottom-right pixel"}, {106, 20, false, "right of it"}},
                "rectangle");
}

}  // namespace
