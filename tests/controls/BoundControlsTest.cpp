#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "config/GIniFile.h"
#include "config/IniTestFiles.h"
#include "controls/WAutoCheckbox.h"
#include "controls/WComboBox.h"
#include "controls/WEdit.h"
#include "platform/AfxDialog.h"
#include "support/PixelCanvas.h"
#include "support/TestCatalog.h"

namespace {

// A registered class whose procedure is DefWindowProcA.
const char* PlainClass() {
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpszClassName = "BoundControlsPlain";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        AfxRegisterClass(&wc);
        return "BoundControlsPlain";
    }();
    return name;
}

constexpr char kSection[] = "Port";
constexpr int kLabelMsg = 22011;

// A page with a settings file in a fresh folder, its section current.
class BoundControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = folder_.File("page.ini");
        store_ = std::make_unique<GIniFile>(path_.c_str());
        store_->SetSection(kSection);
        ASSERT_TRUE(page_.CreateEx(0, PlainClass(), "page", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override { page_.DestroyWindow(); }

    HWND Label(const char* text = "label") {
        return CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE, 0, 0, 60, 20, page_.m_hWnd, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    void Store(const char* key, const char* value) {
        if (value) store_->SetValue(kSection, key, value);
    }
    // What the file holds now, read by a store of its own.
    std::string Saved(const char* key) {
        store_->Save();
        GIniFile reader(path_.c_str());
        return reader.GetValue(kSection, key, "<missing>");
    }
    static bool Visible(HWND wnd) { return (GetWindowLongPtrA(wnd, GWL_STYLE) & WS_VISIBLE) != 0; }

    initest::TempFolder folder_;
    std::string path_;
    std::unique_ptr<GIniFile> store_;
    CWnd page_;
};

// --- The combo box --------------------------------------------------------

TEST_F(BoundControlsTest, ComboPositionMode) {
    struct Row {
        const char* note;
        const char* stored;  // null: missing
        int defaultValue;
        int selection;
        const char* saved;
    } rows[] = {
        {"missing key takes the default", nullptr, 1, 1, "1"},
        {"stored position", "2", 0, 2, "2"},
        {"one past the items selects nothing and saves 0", "3", 0, -1, "0"},
        {"above the range is clamped to one past", "7", 0, -1, "0"},
        {"below the range is clamped to 0", "-1", 2, 0, "0"},
        {"unreadable takes the default", "abc", 2, 2, "2"},
    };
    for (const Row& row : rows) {
        store_->DeleteKey(kSection, "Parity");
        Store("Parity", row.stored);
        Label();
        WComboBox combo;
        ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 100, 130), &page_, 200));
        combo.AddItem("None");
        combo.AddItemWithData("Odd", 7);
        combo.AddItemFormat("%s", "Even");
        EXPECT_EQ(combo.LoadIndex(store_.get(), "Parity", row.defaultValue), row.selection) << row.note;
        EXPECT_EQ(combo.GetCurSel(), row.selection) << row.note;
        combo.Save();
        EXPECT_EQ(Saved("Parity"), row.saved) << row.note;
        combo.DestroyWindow();
    }
}

TEST_F(BoundControlsTest, ComboTextMode) {
    struct Row {
        const char* note;
        const char* stored;
        const char* defaultText;
        int selection;
        const char* shown;
        const char* saved;
    } rows[] = {
        {"stored item", "19200", "9600", 2, "19200", "19200"},
        {"not in the list goes to the top", "4800", "9600", 0, "4800", "4800"},
        {"missing key takes and stores the default", nullptr, "9600", 1, "9600", "9600"},
        {"case does not count when selecting", "XON", "9600", 0, "xon", "xon"},
    };
    for (const Row& row : rows) {
        store_->DeleteKey(kSection, "Baud");
        Store("Baud", row.stored);
        Label();
        WComboBox combo;
        ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(0, 30, 100, 130), &page_, 200));
        combo.AddItem("xon");
        combo.AddItem("9600");
        combo.AddItem("19200");
        EXPECT_EQ(combo.LoadText(store_.get(), "Baud", row.defaultText), row.selection) << row.note;
        EXPECT_TRUE(combo.IsTextMode());
        EXPECT_STREQ(combo.GetSelectedText(), row.shown) << row.note;
        combo.Save();
        EXPECT_EQ(Saved("Baud"), row.saved) << row.note;
        combo.DestroyWindow();
    }
}

TEST_F(BoundControlsTest, ComboSavesTypedTextInTextMode) {
    Label();
    WComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(0, 30, 100, 130), &page_, 200));
    combo.AddItem("a");
    combo.LoadText(store_.get(), "Folder", "a");
    combo.SetCurSel(-1);
    combo.SetWindowText("C:\\typed folder");
    combo.Save();
    EXPECT_EQ(Saved("Folder"), "C:\\typed folder");
}

TEST_F(BoundControlsTest, ComboUnboundSavesNothing) {
    WComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 100, 130), &page_, 200));
    combo.AddItem("a");
    combo.SetCurSel(0);
    combo.Save();
    EXPECT_EQ(Saved("UNKNOWN"), "<missing>");
}

TEST_F(BoundControlsTest, ComboRefilledNeverAcceptsAPositionItNoLongerHolds) {
    WComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 100, 130), &page_, 200));
    for (const char* item : {"a", "b", "c", "d"}) combo.AddItem(item);
    EXPECT_EQ(combo.CountedItems(), 4);
    combo.RemoveAllItems();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.CountedItems(), 0);
    combo.AddItem("x");
    combo.AddItem("y");
    combo.AddString("not counted");
    Store("Pos", "3");
    EXPECT_EQ(combo.LoadIndex(store_.get(), "Pos", 0), 2);  // clamped to the two counted items
}

TEST_F(BoundControlsTest, ComboLongItemTextIsReadWhole) {
    WComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 100, 130), &page_, 200));
    std::string longText(20000, 'x');
    longText += "end";
    combo.AddItem(longText.c_str());
    combo.SetCurSel(0);
    CString text = combo.GetSelectedText();
    EXPECT_EQ(text.GetLength(), 4095);
    char small[8];
    EXPECT_STREQ(combo.GetSelectedTextBuffer(small, sizeof small), "xxxxxxx");
    // Compared over their first 1039 characters: the long item is found.
    EXPECT_EQ(combo.SelectString(std::string(1039, 'x').c_str(), false, false, false), 0);
}

TEST_F(BoundControlsTest, ComboSelectionOperations) {
    WComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(0, 30, 100, 130), &page_, 200));
    std::string one = "one", two = "two";
    combo.AddItemWithData(" 12 ", reinterpret_cast<uint64_t>(&one));
    combo.AddItemWithData(std::string("b"), reinterpret_cast<uint64_t>(&two));
    combo.AddItemWithData("c", 0x123456789ULL);

    combo.SelectByData(0x123456789ULL);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(combo.GetSelectedData(), 0x123456789ULL);
    combo.SelectByData(99);  // none: the selection stays
    EXPECT_EQ(combo.GetCurSel(), 2);
    combo.SelectByStringData("one");
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(combo.GetSelectedInt(), 12);
    EXPECT_STREQ(combo.GetSelectedText(true), "12");
    EXPECT_STREQ(combo.GetSelectedText(false), " 12 ");

    // SelectString: found without case; missing left alone, added at the
    // top or the end; empty text selects item 0 unless it may be added.
    EXPECT_EQ(combo.SelectString("B"), 1);
    EXPECT_EQ(combo.SelectString("zz", false, false, false), 1);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.SelectString("top"), 0);
    EXPECT_EQ(combo.SelectString("end", false, true), 4);
    EXPECT_EQ(combo.SelectString(""), 0);
    EXPECT_EQ(combo.GetCount(), 5);
    EXPECT_EQ(combo.SelectString("", true, true), 5);
    EXPECT_EQ(combo.GetCount(), 6);

    // SelectStringWithData: text and data must both match.
    combo.ResetContent();
    combo.AddItemWithData("x", 1);
    combo.AddItemWithData("x", 2);
    EXPECT_EQ(combo.SelectStringWithData("X", 2), 1);
    EXPECT_EQ(combo.SelectStringWithData("x", 3), 0);  // inserted at the top
    EXPECT_EQ(combo.GetItemData(0), 3u);
    EXPECT_EQ(combo.SelectStringWithData("", 2), 2);

    // Replacing keeps the data and the selection.
    EXPECT_TRUE(combo.ReplaceSelectedText("new"));
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_STREQ(combo.GetSelectedText(), "new");
    EXPECT_EQ(combo.GetSelectedData(), 2u);
    EXPECT_TRUE(combo.ReplaceItemText(0, "first"));
    EXPECT_EQ(combo.GetCurSel(), 2);
    CString text;
    combo.GetLBText(0, text);
    EXPECT_STREQ(text, "first");
    EXPECT_EQ(combo.GetItemData(0), 3u);
    EXPECT_FALSE(combo.ReplaceItemText(3, "outside"));
    EXPECT_FALSE(combo.ReplaceItemText(-1, "outside"));
    combo.SetCurSel(-1);
    EXPECT_FALSE(combo.ReplaceSelectedText("none"));
    EXPECT_EQ(combo.GetSelectedData(), 0u);
}

TEST_F(BoundControlsTest, ComboCatalogItemsNeedACatalog) {
    WComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 100, 130), &page_, 200));
    ResetMessageCatalogForTests();
    EXPECT_EQ(combo.AddCatalogItem(kLabelMsg), CB_ERR);
    EXPECT_EQ(combo.GetCount(), 0);
    TestCatalog catalog;
    catalog.catalog.Set(kLabelMsg, "Parity");
    EXPECT_EQ(combo.AddCatalogItem(kLabelMsg), 0);
    EXPECT_EQ(combo.AddCatalogItemWithData(kLabelMsg, 5), 1);
    EXPECT_EQ(combo.CountedItems(), 2);
    EXPECT_EQ(combo.GetItemData(1), 5u);
}

// --- The edit -------------------------------------------------------------

TEST_F(BoundControlsTest, EditModes) {
    struct Row {
        const char* note;
        bool listMode;
        const char* stored;
        const char* defaultText;
        const char* shown;
        const char* saved;
    } rows[] = {
        {"list items trimmed, empty ones dropped", true, " a,,, b ,", nullptr, "a, b", "a, b"},
        {"list of one", true, "a", nullptr, "a", "a"},
        {"list from the default", true, nullptr, "x,y", "x, y", "x, y"},
        {"empty list", true, "", nullptr, "", ""},
        {"plain text is shown as it is", false, " a,,b ", nullptr, " a,,b ", "a,,b"},
        {"missing key without default stores empty", false, nullptr, nullptr, "", ""},
    };
    for (const Row& row : rows) {
        store_->DeleteKey(kSection, "Files");
        Store("Files", row.stored);
        Label();
        WEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 30, 200, 50), &page_, 201));
        edit.SetListMode(row.listMode);
        edit.Load(store_.get(), "Files", row.defaultText);
        EXPECT_EQ(edit.GetStdString(), row.shown) << row.note;
        edit.Save();
        EXPECT_EQ(Saved("Files"), row.saved) << row.note;
        edit.DestroyWindow();
    }
}

TEST(EditLists, SavedListKeepsTheFirstEmptyItemOnce) {
    struct Row {
        const char* typed;
        const char* saved;
    } rows[] = {
        {"a,,b", "a, , b"},
        {"a,,,b", "a, , b"},
        {",a", "a"},
        {",a,,b", "a, b"},  // the first empty item came first: nothing, and no other
        {"a , b", "a, b"},
        {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(SavedList(row.typed), row.saved) << row.typed;
    EXPECT_EQ(ShownList(" a,,, b ,"), "a, b");
}

TEST_F(BoundControlsTest, EditSavesAtMostItsMaximumLessOne) {
    WEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 30, 200, 50), &page_, 201));
    edit.Load(store_.get(), "Name", "", 0);  // 0 keeps 255
    EXPECT_EQ(edit.MaximumLength(), 255);
    edit.SetWindowText(std::string(300, 'n').c_str());
    edit.Save();
    EXPECT_EQ(Saved("Name"), std::string(254, 'n'));

    edit.Load(store_.get(), "Name", "", 10);
    edit.SetWindowText("0123456789abc");
    edit.Save();
    EXPECT_EQ(Saved("Name"), "012345678");
}

TEST_F(BoundControlsTest, EditTextHelpers) {
    WEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 30, 200, 50), &page_, 201));
    edit.SetTextFormat("%d items", 42);
    EXPECT_EQ(edit.GetInt(), 42);
    int length = 0;
    EXPECT_EQ(edit.GetStdString(&length), "42 items");
    EXPECT_EQ(length, 8);

    char small[4] = "zzz";
    EXPECT_EQ(GetWindowTextBounded(edit.m_hWnd, small, sizeof small), 3);
    EXPECT_STREQ(small, "42 ");
    EXPECT_EQ(GetWindowTextBounded(edit.m_hWnd, small, 0), 0);
    EXPECT_EQ(GetWindowTextBounded(nullptr, small, sizeof small), 0);
    EXPECT_STREQ(small, "");

    // Only a different text is set (no EN_CHANGE-like modification then).
    SendMessageA(edit.m_hWnd, EM_SETMODIFY, FALSE, 0);
    EXPECT_FALSE(SetWindowTextIfChanged(edit.m_hWnd, std::string("42 items")));
    EXPECT_TRUE(SetWindowTextIfChanged(edit.m_hWnd, "43"));
    EXPECT_EQ(edit.GetStdString(), "43");
}

// --- The check box --------------------------------------------------------

TEST_F(BoundControlsTest, CheckboxTable) {
    struct Row {
        const char* note;
        const char* stored;
        bool defaultValue;
        int checkBeforeSave;  // -1: as loaded
        int loaded;
        const char* saved;
    } rows[] = {
        {"stored yes", "Yes", false, -1, BST_CHECKED, "Yes"},
        {"stored no", "No", true, -1, BST_UNCHECKED, "No"},
        {"missing takes the default", nullptr, true, -1, BST_CHECKED, "Yes"},
        {"indeterminate saves as checked", "No", false, BST_INDETERMINATE, BST_UNCHECKED, "Yes"},
        {"unchecked by the user", "Yes", false, BST_UNCHECKED, BST_CHECKED, "No"},
    };
    for (const Row& row : rows) {
        store_->DeleteKey(kSection, "Xon");
        Store("Xon", row.stored);
        WAutoCheckbox box;
        ASSERT_TRUE(box.Create("Xon", WS_VISIBLE | BS_AUTO3STATE, CRect(0, 0, 100, 20), &page_, 202));
        box.Load(store_.get(), "Xon", row.defaultValue);
        EXPECT_EQ(box.GetCheck(), row.loaded) << row.note;
        if (row.checkBeforeSave >= 0) box.SetCheck(row.checkBeforeSave);
        box.Save();
        EXPECT_EQ(Saved("Xon"), row.saved) << row.note;
        box.DestroyWindow();
    }
}

TEST_F(BoundControlsTest, CheckboxCaptionAndBackground) {
    TestCatalog catalog;
    catalog.catalog.Set(kLabelMsg, "&Wait for XON");
    WAutoCheckbox box;
    ASSERT_TRUE(box.Create("x", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 100, 20), &page_, 202));
    box.SetLabelText(kLabelMsg, true);
    CString caption;
    box.GetWindowText(caption);
    EXPECT_STREQ(caption, "Wait for XON");
    box.SetLabelText(kLabelMsg, false);
    box.GetWindowText(caption);
    EXPECT_STREQ(caption, "&Wait for XON");

    PixelCanvas canvas(100, 20, RGB(1, 2, 3));
    box.SetBackgroundColor(RGB(10, 200, 30));
    EXPECT_EQ(box.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc())), TRUE);
    EXPECT_EQ(canvas.At(50, 10), RGB(10, 200, 30));
}

// A check box whose remembered point a test may set.
class HoverBox : public WAutoCheckbox {
public:
    void Remember(POINT p) { rememberedPoint_ = p; }
};

// Receives WM_HELP from the check box.
class HelpPage : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_HELP) {
            seen = *reinterpret_cast<const HELPINFO*>(lParam);
            ++count;
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    HELPINFO seen{};
    int count = 0;
};

TEST(BoundCheckbox, TimerAsksForHelpOnlyWhereTheCursorWasRemembered) {
    HelpPage page;
    ASSERT_TRUE(page.CreateEx(0, PlainClass(), "page", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    HoverBox box;
    ASSERT_TRUE(box.Create("x", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 100, 20), &page, 203));
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));

    box.SetTimer(5, 10000);
    box.SendMessage(WM_TIMER, 5);
    EXPECT_EQ(page.count, 0);  // never remembered
    EXPECT_FALSE(box.KillTimer(5)) << "the handler kills the timer";

    box.Remember(cursor);
    box.SetTimer(5, 10000);
    box.SendMessage(WM_TIMER, 5);
    ASSERT_EQ(page.count, 1);
    EXPECT_EQ(page.seen.cbSize, 40u);
    EXPECT_EQ(page.seen.iContextType, 0xBABE);
    EXPECT_EQ(page.seen.iCtrlId, 203);
    EXPECT_EQ(page.seen.hItemHandle, box.m_hWnd);
    EXPECT_EQ(page.seen.MousePos.x, cursor.x);
    EXPECT_EQ(page.seen.MousePos.y, cursor.y);
    EXPECT_FALSE(box.KillTimer(5));
    page.DestroyWindow();
}

// --- Labels ---------------------------------------------------------------

TEST_F(BoundControlsTest, LabelFollowsTheComboAlways) {
    TestCatalog catalog;
    catalog.catalog.Set(kLabelMsg, "&Parity");
    HWND label = Label();
    WComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 100, 130), &page_, 200));
    combo.SetLabelText(kLabelMsg, true);
    char text[32];
    GetWindowTextA(label, text, sizeof text);
    EXPECT_STREQ(text, "Parity");

    combo.EnableWindow(FALSE);
    EXPECT_FALSE(IsWindowEnabled(label));
    combo.EnableWindow(TRUE);
    EXPECT_TRUE(IsWindowEnabled(label));
    combo.ShowWindow(SW_HIDE);
    EXPECT_FALSE(Visible(label));
    combo.ShowWindow(SW_SHOW);
    EXPECT_TRUE(Visible(label));
}

TEST_F(BoundControlsTest, LabelFollowsTheEditOnlyWhenAsked) {
    TestCatalog catalog;
    catalog.catalog.Set(kLabelMsg, "Folder");
    HWND label = Label();
    WEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 30, 200, 50), &page_, 201));
    edit.EnableWindow(FALSE);
    EXPECT_TRUE(IsWindowEnabled(label)) << "not following yet";
    edit.EnableWindow(TRUE);

    edit.SetLabelText(kLabelMsg);
    char text[32];
    GetWindowTextA(label, text, sizeof text);
    EXPECT_STREQ(text, "Folder");
    edit.EnableWindow(FALSE);
    EXPECT_FALSE(IsWindowEnabled(label));
    edit.ShowWindow(SW_HIDE);
    EXPECT_FALSE(Visible(label));
    edit.ShowWindow(SW_SHOW);
    edit.EnableWindow(TRUE);

    EXPECT_TRUE(edit.SetLabelFollows(false));
    edit.EnableWindow(FALSE);
    EXPECT_TRUE(IsWindowEnabled(label));
    edit.EnableWindow(TRUE);

    edit.Load(store_.get(), "Folder", "", 255, true);  // a load with label following
    edit.EnableWindow(FALSE);
    EXPECT_FALSE(IsWindowEnabled(label));
}

TEST_F(BoundControlsTest, LabelTextsNeedACatalog) {
    ResetMessageCatalogForTests();
    HWND label = Label("kept");
    WEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 30, 200, 50), &page_, 201));
    edit.SetLabelText(kLabelMsg);
    char text[32];
    GetWindowTextA(label, text, sizeof text);
    EXPECT_STREQ(text, "kept");
    edit.EnableWindow(FALSE);
    EXPECT_TRUE(IsWindowEnabled(label)) << "no catalog: label following stays off";
}

// --- The theme rule -------------------------------------------------------

TEST_F(BoundControlsTest, FlatThemeOutsideTheToolkitsDialogs) {
    WComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 100, 130), &page_, 200));
    EXPECT_EQ(combo.GetTheme(), kXtpThemeFlat);
    WEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 30, 200, 50), &page_, 201));
    EXPECT_EQ(edit.GetTheme(), kXtpThemeFlat);

    // Subclassed controls (as on a page from a template) take it too.
    HWND plainEdit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 60, 100, 20,
                                     page_.m_hWnd, nullptr, GetModuleHandleA(nullptr), nullptr);
    WEdit subclassed;
    ASSERT_TRUE(subclassed.SubclassWindow(plainEdit));
    EXPECT_EQ(subclassed.GetTheme(), kXtpThemeFlat);
}

TEST(BoundTheme, ToolkitDialogsKeepTheSystemLook) {
    WDialog dialog;
    ASSERT_TRUE(dialog.CreateEx(0, PlainClass(), "dialog", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    WComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 100, 130), &dialog, 200));
    EXPECT_EQ(combo.GetTheme(), kXtpThemeDefault);
    WEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 30, 200, 50), &dialog, 201));
    EXPECT_EQ(edit.GetTheme(), kXtpThemeDefault);
    dialog.DestroyWindow();
}

}  // namespace
