// The standard control objects, the toolkit bases' flat look, menus and
// the menu-sound switch.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "LayerTestHelpers.h"
#include "platform/AfxCtrls.h"
#include "platform/AfxDc.h"
#include "platform/AfxMenu.h"
#include "platform/XtpControls.h"

namespace {

// Records the tree notifications it gets.
class ParentWnd : public CWnd {
public:
    std::vector<UINT> notifies;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The code is copied at once because the NMHDR belongs to the sender and need not outlive
        // the call. The message still goes on to the base class.
        if (message == WM_NOTIFY) notifies.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class Controls : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, PlainClass(), "controls", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
        ShowQuietly(parent.m_hWnd);
    }
    // A fixture member outlives the locals of a test body, so the child control objects are
    // destroyed before their parent.
    ParentWnd parent;
};

TEST_F(Controls, ComboBoxItemsTextAndData) {
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 100, 200), &parent, 1));
    EXPECT_EQ(combo.AddString("beta"), 0);
    // Without CBS_SORT the given position holds: alpha takes 0 and moves beta to 1, where the data
    // is set below.
    EXPECT_EQ(combo.InsertString(0, "alpha"), 0);
    const DWORD_PTR data = static_cast<DWORD_PTR>(0x123456789ABCULL);  // all 64 bits kept
    combo.SetItemData(1, data);
    CString text;
    combo.GetLBText(1, text);
    EXPECT_EQ(text, "beta");
    EXPECT_EQ(combo.GetItemData(1), data);
    // The list has two items, so 5 is out of range. The text still holds "beta" from the call
    // above and has to come back empty, not stale.
    combo.GetLBText(5, text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(combo.FindStringExact(-1, "ALPHA"), 0);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    // The return value is the number of items left, not the index removed.
    EXPECT_EQ(combo.DeleteString(0), 1);
    EXPECT_EQ(combo.GetCount(), 1);
}

TEST_F(Controls, TreeItemsDataTextAndSelectionReachTheParent) {
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASLINES, CRect(0, 0, 150, 200), &parent, 2));
    HTREEITEM first = tree.InsertItem("first");
    HTREEITEM second = tree.InsertItem("second");
    ASSERT_NE(first, nullptr);
    tree.SetItemData(second, 77);
    EXPECT_EQ(tree.GetItemData(second), 77u);
    EXPECT_EQ(tree.GetItemText(first), "first");
    EXPECT_EQ(tree.GetRootItem(), first);
    EXPECT_EQ(tree.GetNextSiblingItem(first), second);
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_TRUE(tree.SelectItem(second));
    EXPECT_EQ(tree.GetSelectedItem(), second);
    // The tree's object declines the notification: the parent handles it.
    bool changed = false;
    // The control sends the ANSI or the wide code depending on the notification format agreed with
    // its parent, so either counts. The selection change is sent, not posted, so no message pump
    // is needed before this check.
    for (UINT code : parent.notifies) changed = changed || code == TVN_SELCHANGEDA || code == TVN_SELCHANGEDW;
    EXPECT_TRUE(changed);
    CRect item;
    // TRUE asks for the bounds of the label alone, so the centre used for the hit test lies on the
    // item's text.
    EXPECT_TRUE(tree.GetItemRect(second, &item, TRUE));
    EXPECT_EQ(tree.HitTest(item.CenterPoint()), second);
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(Controls, EditSelectionReplaceAndLimit) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 200, 20), &parent, 3));
    edit.SetWindowText("hello world");
    // The end is exclusive: 6 to 11 covers the five characters of "world".
    edit.SetSel(6, 11);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 11);
    // TRUE makes the replacement undoable, which the CanUndo check below relies on.
    edit.ReplaceSel("there", TRUE);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "hello there");
    EXPECT_TRUE(edit.CanUndo());
    // The limit bounds what a user can type; the 11 characters already there are not cut to 8.
    edit.SetLimitText(8);
    EXPECT_EQ(edit.GetLimitText(), 8u);
}

TEST_F(Controls, SpinRangePositionAndBuddy) {
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_VISIBLE, CRect(0, 0, 60, 20), &parent, 4));
    CSpinButtonCtrl spin;
    // UDS_SETBUDDYINT makes the spin write its position into the buddy, and UDS_NOTHOUSANDS keeps
    // separators out, so the text is the plain digits 12345.
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_NOTHOUSANDS, CRect(60, 0, 76, 20), &parent, 5));
    EXPECT_EQ(spin.SetBuddy(&buddy), nullptr);
    EXPECT_EQ(spin.GetBuddy(), &buddy);
    // 100000 does not fit the 16-bit range messages, so only the 32-bit calls can carry it.
    spin.SetRange32(-5, 100000);
    int lower = 0, upper = 0;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, -5);
    EXPECT_EQ(upper, 100000);
    spin.SetPos32(12345);
    EXPECT_EQ(spin.GetPos32(), 12345);
    CString text;
    buddy.GetWindowText(text);
    EXPECT_EQ(text, "12345");
    UDACCEL accel{0, 7};
    EXPECT_TRUE(spin.SetAccel(1, &accel));
    UDACCEL back{};
    EXPECT_EQ(spin.GetAccel(1, &back), 1u);
    EXPECT_EQ(back.nInc, 7u);
}

TEST_F(Controls, OwnerDrawnButtonDrawsThroughDrawItem) {
    class Painted : public CButton {
    public:
        int calls = 0;
        UINT id = 0;
        // The system sends WM_DRAWITEM to the button's parent, so this override runs only if the
        // parent's handling passes the message on to the button object.
        void DrawItem(LPDRAWITEMSTRUCT item) override {
            ++calls;
            id = item->CtlID;
            CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, RGB(250, 0, 0));
        }
    } button;
    ASSERT_TRUE(button.Create("owner", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &parent, 6));
    button.Invalidate();
    // UpdateWindow delivers the pending paint before it returns, so the call count and the pixel
    // can be checked without a message pump.
    button.UpdateWindow();
    EXPECT_GT(button.calls, 0);
    EXPECT_EQ(button.id, 6u);
    CClientDC dc(&button);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(250, 0, 0));
    EXPECT_EQ(button.GetCheck(), BST_UNCHECKED);
}

// ---------------------------------------------------------------------------
// The toolkit's flat theme, checked on pixels of the same screen.

TEST_F(Controls, FlatThemeFramesTheEditInTheShadowColour) {
    CXTPEdit edit;
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE, CRect(10, 50, 150, 72), &parent, 7));
    edit.UpdateWindow();
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), window = GetSysColor(COLOR_WINDOW);
    {
        // A window DC is needed because the edge lies outside the client area; its (0, 0) is the
        // corner of the whole window.
        CWindowDC dc(&edit);
        EXPECT_NE(dc.GetPixel(1, 1), window);  // the system's sunken edge
    }
    EXPECT_EQ(edit.GetTheme(), kXtpThemeDefault);
    // No paint call follows, so the frame has to be redrawn by the time SetTheme returns for the
    // pixel checks to hold.
    edit.SetTheme(kXtpThemeFlat);
    EXPECT_EQ(edit.GetTheme(), kXtpThemeFlat);
    CWindowDC dc(&edit);
    EXPECT_EQ(dc.GetPixel(0, 0), shadow);
    EXPECT_EQ(dc.GetPixel(1, 1), window);
    // Row 10 is away from the corner: it shows that the left side of the frame is also one pixel
    // thick.
    EXPECT_EQ(dc.GetPixel(1, 10), window);
}

TEST_F(Controls, FlatThemeFramesTheComboInTheShadowColour) {
    CXTPComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 80, 150, 200), &parent, 8));
    combo.UpdateWindow();
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), window = GetSysColor(COLOR_WINDOW);
    {
        CClientDC dc(&combo);
        EXPECT_NE(dc.GetPixel(1, 1), window);
    }
    combo.SetTheme(kXtpThemeFlat);
    // Unlike in the edit's test, any paint left pending by the theme change is carried out here
    // before the pixels are read.
    combo.UpdateWindow();
    CClientDC dc(&combo);
    EXPECT_EQ(dc.GetPixel(0, 0), shadow);
    EXPECT_EQ(dc.GetPixel(1, 1), window);
}

TEST(XtpSpin, ThemeIsRecorded) {
    // No window is created: the theme has to be kept in the object itself.
    CXTPSpinButtonCtrl spin;
    EXPECT_EQ(spin.GetTheme(), kXtpThemeDefault);
    spin.SetTheme(kXtpThemeFlat);
    EXPECT_EQ(spin.GetTheme(), kXtpThemeFlat);
}

// ---------------------------------------------------------------------------
// Menus and their sounds.

TEST(Menu, OwnsItsHandleUnlessDetached) {
    HMENU destroyed = nullptr, kept = nullptr;
    {
        CMenu a, b;
        ASSERT_TRUE(a.CreatePopupMenu());
        ASSERT_TRUE(b.CreatePopupMenu());
        EXPECT_TRUE(a.AppendMenu(MF_STRING, 100, "one"));
        EXPECT_TRUE(a.AppendMenu(MF_SEPARATOR));
        EXPECT_EQ(a.GetMenuItemCount(), 2);
        EXPECT_EQ(a.GetMenuItemID(0), 100u);
        // The return value is the item's previous state, hence unchecked; the next line reads the
        // new one.
        EXPECT_EQ(a.CheckMenuItem(100, MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
        EXPECT_TRUE(a.GetMenuState(100, MF_BYCOMMAND) & MF_CHECKED);
        // This only copies the handle, so a still destroys the menu at the end of the scope.
        // Detach gives up ownership, and the test must destroy that one itself.
        destroyed = a.m_hMenu;
        kept = b.Detach();
    }
    EXPECT_FALSE(IsMenu(destroyed));
    EXPECT_TRUE(IsMenu(kept));
    DestroyMenu(kept);
}

void CALLBACK CloseMenu(HWND wnd, UINT, UINT_PTR id, DWORD) {
    // Timers repeat, so it is stopped first; otherwise it would fire again after the menu has
    // closed.
    KillTimer(wnd, id);
    EndMenu();
}

TEST(MenuSounds, TheSwitchStopsThem) {
    CXTPSoundManager* sounds = XTPSoundManager();
    // The setting is put back on the last line. The ASSERTs that could leave the test early all
    // come before the first change.
    BOOL saved = sounds->IsSystemSoundsEnabled();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, PlainClass(), "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    ShowQuietly(owner.m_hWnd);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 100, "item");
    auto track = [&] {
        // The timer must be set first, because TrackPopupMenu does not return until the menu
        // closes. With TPM_RETURNCMD it returns the chosen id, or 0 when there was none.
        owner.SetTimer(1, 100, CloseMenu);  // the menu's own loop dispatches it
        return menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, &owner);
    };

    sounds->EnableSystemSounds(TRUE);
    // The count is a running total, so each half compares against its own starting value.
    int before = sounds->PlayedCount();
    EXPECT_EQ(track(), 0);                            // dismissed: no command
    EXPECT_EQ(sounds->PlayedCount(), before + 1);     // "MenuPopup" only

    sounds->EnableSystemSounds(FALSE);
    before = sounds->PlayedCount();
    EXPECT_EQ(track(), 0);
    EXPECT_EQ(sounds->PlayedCount(), before);
    EXPECT_FALSE(sounds->PlaySystemSound("MenuCommand"));

    sounds->EnableSystemSounds(saved);
}

}  // namespace
