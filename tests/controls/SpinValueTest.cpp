/*
 * Exercises a spin control bound to a settings key: loading with a range, stepping by arrow
 * clicks, reading back and saving through its buddy edit. The fixture builds real windows, because
 * the up-down control finds its buddy among its siblings and steps on mouse messages. A typical
 * test stores a value, loads it into the spin, types or clicks, and compares the buddy's text with
 * what a second reader finds after the store is saved. The text parsing and number formatting are
 * also checked on their own, without a window.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "config/GIniFile.h"
#include "config/IniTestFiles.h"
#include "controls/WSpinValue.h"
#include "support/TestCatalog.h"

namespace {

constexpr char kSection[] = "Port";
constexpr int kBuddyId = 301;
constexpr int kSpinId = 302;
constexpr int kLabelMsg = 22021;

const char* SpinPageClass() {
    // The static initialiser runs once, so the class is registered a single time although each
    // test creates a new page.
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpszClassName = "SpinValuePage";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        AfxRegisterClass(&wc);
        return "SpinValuePage";
    }();
    return name;
}

// A page with a label, a buddy edit and a spin after it, and a settings
// file with its section current.
class SpinValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = folder_.File("spin.ini");
        store_ = std::make_unique<GIniFile>(path_.c_str());
        store_->SetSection(kSection);
        ASSERT_TRUE(page_.CreateEx(0, SpinPageClass(), "page", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
        // The order of creation matters: UDS_AUTOBUDDY takes the window just before the spin in
        // z-order, so the edit must directly precede it and the label must come before the edit.
        label_ = CreateWindowExA(0, "STATIC", "label", WS_CHILD | WS_VISIBLE, 0, 0, 60, 20, page_.m_hWnd, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        buddy_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 70, 0, 80, 20, page_.m_hWnd,
                                 reinterpret_cast<HMENU>(kBuddyId), GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(spin_.Create(WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                                 CRect(0, 0, 16, 20), &page_, kSpinId));
    }
    // Destroying the page destroys its children too, so the label, the edit and the spin need no
    // call of their own.
    void TearDown() override { page_.DestroyWindow(); }

    std::string Buddy() {
        char text[128];
        GetWindowTextA(buddy_, text, sizeof text);
        return text;
    }
    void Type(const char* text) { SetWindowTextA(buddy_, text); }
    // A click on the up (or down) arrow as the control gets it from the mouse.
    void Click(bool up) {
        RECT r;
        GetClientRect(spin_.m_hWnd, &r);
        // With a client height of 20 the click lands at y 5 for up and y 15 for down, in the
        // middle of each arrow.
        LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
        spin_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        // The release follows at once, so the held button cannot repeat and one click is one step.
        spin_.SendMessage(WM_LBUTTONUP, 0, at);
    }
    // Saves the store and reads the key with a second object on the same path, so the result does
    // not come from the first store's memory. The marker tells an absent key from an empty value.
    std::string Saved(const char* key) {
        store_->Save();
        GIniFile reader(path_.c_str());
        return reader.GetValue(kSection, key, "<missing>");
    }

    // Declared first and so destroyed last, after the store whose settings lie in it.
    initest::TempFolder folder_;
    std::string path_;
    std::unique_ptr<GIniFile> store_;
    CWnd page_;
    HWND label_ = nullptr, buddy_ = nullptr;
    WSpinValue spin_;
};

TEST_F(SpinValueTest, EverySpinWritesWithoutThousands) {
    EXPECT_TRUE(spin_.GetStyle() & UDS_NOTHOUSANDS);
    // 999 is the last value without a thousands separator; one step up would show 1,000 if the
    // style were lost.
    store_->SetValue(kSection, "Timeout", "999");
    EXPECT_EQ(spin_.LoadInt(store_.get(), "Timeout", 5, 0, 5000), 999);
    Click(true);
    EXPECT_EQ(Buddy(), "1000");
    EXPECT_EQ(spin_.GetInt(), 1000);
    EXPECT_EQ(spin_.Save(), 1000);
    EXPECT_EQ(Saved("Timeout"), "1000");
}

TEST_F(SpinValueTest, IntegerModeLoadClampsAndTheStoreWritesBack) {
    store_->SetValue(kSection, "Delay", "2000");
    EXPECT_EQ(spin_.LoadInt(store_.get(), "Delay", 5, 0, 1000), 1000);
    EXPECT_EQ(Buddy(), "1000");
    // The clamped 1000 has replaced 2000 although the spin's own Save was not called.
    EXPECT_EQ(Saved("Delay"), "1000");
    int lower = 0, upper = 0;
    spin_.GetRange32(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1000);
    Click(false);
    EXPECT_EQ(Buddy(), "999");
}

// Save reads the buddy's text and clamps it: 5000 becomes 1000, 1.5 is cut at the point to 1, and
// an empty text counts as 0.
TEST_F(SpinValueTest, SaveKeepsTheValueInTheGivenRange) {
    struct Row {
        const char* typed;
        int saved;
    } rows[] = {{"-1", 0}, {"5000", 1000}, {"1,000", 1000}, {"1.5", 1}, {"42", 42}, {"", 0}};
    spin_.LoadInt(store_.get(), "Breaks", 5, 0, 1000);
    for (const Row& row : rows) {
        Type(row.typed);
        EXPECT_EQ(spin_.Save(), row.saved) << row.typed;
        EXPECT_EQ(Saved("Breaks"), std::to_string(row.saved)) << row.typed;
        EXPECT_EQ(spin_.GetInt(), row.saved) << row.typed;
    }
}

// The text's own form decides the step: 2.50 moves by one and keeps two decimals, 0.25 moves by a
// hundredth, and in 3/8 only the numerator changes.
TEST_F(SpinValueTest, ARealClickKeepsADecimalText) {
    spin_.LoadInt(store_.get(), "Timeout", 5, 0, 1000);
    Type("2.50");
    Click(true);
    EXPECT_EQ(Buddy(), "3.50");
    Type("0.25");
    Click(true);
    EXPECT_EQ(Buddy(), "0.26");
    Type("3/8");
    Click(false);
    EXPECT_EQ(Buddy(), "2/8");
    // An integer spin: a typed 1.5 steps to 2.5 and saves as 2.
    Type("1.5");
    Click(true);
    EXPECT_EQ(Buddy(), "2.5");
    EXPECT_EQ(spin_.Save(), 2);
    EXPECT_EQ(Saved("Timeout"), "2");
}

TEST_F(SpinValueTest, DoubleMode) {
    store_->SetValue(kSection, "Factor", "2.5");
    EXPECT_DOUBLE_EQ(spin_.LoadDouble(store_.get(), "Factor", 1.0, 0.0, 3.0, 0.1), 2.5);
    EXPECT_EQ(Buddy(), "2.5");
    // The click does not move by the 0.1 given to LoadDouble, which would show 2.6.
    Click(true);
    EXPECT_EQ(Buddy(), "3.0");  // held at the double maximum
    Type("12000");
    EXPECT_EQ(spin_.GetInt(), 12000) << "the up-down control's 1 to 10000 is no integer range";
    Type("7");
    // In double mode the return value is 0 even though a number is stored.
    EXPECT_EQ(spin_.Save(), 0);
    GIniFile reader(path_.c_str());
    store_->Save();
    // The reader's wide range lets 7 through, so 3.0 shows that saving did the clamping.
    EXPECT_DOUBLE_EQ(reader.GetDouble(kSection, "Factor", 0, -100, 100), 3.0);
}

TEST_F(SpinValueTest, DoubleRangeStepsEveryTextAsADecimal) {
    // The whole number 4 gains a decimal and moves by one, not by the 0.5 given here.
    spin_.SetRangeDouble(0, 10, 0.5);
    Type("4");
    Click(true);
    EXPECT_EQ(Buddy(), "5.0");
}

TEST_F(SpinValueTest, SetIntWithoutARangeStartsAtZero) {
    EXPECT_EQ(spin_.SetInt(77), 77);
    EXPECT_EQ(Buddy(), "77");
    // Both start with values other than the expected ones, so GetRange32 has to write them.
    int lower = 1, upper = 0;
    spin_.GetRange32(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100000000);
    Type("-5");
    EXPECT_EQ(spin_.GetInt(), 0);
}

TEST_F(SpinValueTest, BuddyAndLabelFollow) {
    TestCatalog catalog;
    catalog.catalog.Set(kLabelMsg, "Time-out");
    spin_.LoadInt(store_.get(), "Timeout", 5, 0, 1000);
    spin_.SetLabelText(kLabelMsg);
    char text[32];
    GetWindowTextA(label_, text, sizeof text);
    EXPECT_STREQ(text, "Time-out");
    // The permanent map holds only windows attached to a CWnd object, and this edit was created by
    // handle alone.
    EXPECT_NE(CWnd::FromHandlePermanent(buddy_), nullptr) << "the buddy is subclassed";

    spin_.EnableWindow(FALSE);
    EXPECT_FALSE(IsWindowEnabled(buddy_));
    EXPECT_FALSE(IsWindowEnabled(label_));
    spin_.EnableWindow(TRUE);
    spin_.ShowWindow(SW_HIDE);
    // The style bit is read because the page is never shown; IsWindowVisible would be false here
    // for every child.
    EXPECT_FALSE(GetWindowLongPtrA(buddy_, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongPtrA(label_, GWL_STYLE) & WS_VISIBLE);
    spin_.ShowWindow(SW_SHOW);

    // With the last two arguments false the label stops following, while the edit still does.
    spin_.SetRangeInt(0, 0, 10, 1, false, false);
    spin_.EnableWindow(FALSE);
    EXPECT_FALSE(IsWindowEnabled(buddy_));
    EXPECT_TRUE(IsWindowEnabled(label_)) << "label following off";
}

TEST_F(SpinValueTest, UnboundSpinSavesNothing) {
    spin_.SetRangeInt(0, 0, 10, 1);
    Type("5");
    // No store was given, so the result is 0 although 5 lies within the range.
    EXPECT_EQ(spin_.Save(), 0);
    EXPECT_EQ(Saved("UNKNOWN"), "<missing>");
}

TEST(SpinValueText, BuddyIntegerAndDoubleFormat) {
    struct Row {
        const char* text;
        // Commas count only if the whole text is built of proper groups of three. Otherwise
        // reading stops at the first comma, so 1,00 and 1,000.5 both give 1.
        int value;
    } rows[] = {{"1,000", 1000}, {"-12,345,678", -12345678}, {"2,5", 2}, {"1,00", 1}, {"12", 12},
                {"1,000.5", 1}, {" 7", 7}, {"", 0}, {"abc", 0}};
    for (const Row& row : rows) EXPECT_EQ(BuddyInteger(row.text), row.value) << row.text;
    EXPECT_EQ(FormatSpinDouble(2.5), "2.5");
    // A whole number keeps one decimal, which marks the text as a decimal for the arrows.
    EXPECT_EQ(FormatSpinDouble(3.0), "3.0");
    EXPECT_EQ(FormatSpinDouble(0.125), "0.125");
    EXPECT_EQ(FormatSpinDouble(-1.0), "-1.0");
}

}  // namespace
