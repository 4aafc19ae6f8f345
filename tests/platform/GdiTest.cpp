// The GDI owners: point-size fonts, regions, ownership, and no GDI objects
// left behind by windows, dialogs and DCs made and destroyed many times.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>

#include "LayerTestHelpers.h"
#include "PlatformTestIds.h"
#include "platform/AfxDc.h"
#include "platform/AfxDialog.h"
#include "platform/AfxGdi.h"
#include "platform/AfxMenu.h"
#include "platform/XtpControls.h"

namespace {

TEST(GdiFont, PointSizeBecomesPixelsOfTheDcNegative) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    int dpi = dc.GetDeviceCaps(LOGPIXELSY);
    struct Row {
        int tenths;
        int mapMode;
        int expected;  // lfHeight
    } rows[] = {
        // Truncating division, as the framework does: 10 pt at 96 dpi is 13.
        {100, MM_TEXT, -(dpi * 100 / 720)},
        {80, MM_TEXT, -(dpi * 80 / 720)},
        {120, MM_TEXT, -(dpi * 120 / 720)},
        {75, MM_TEXT, -(dpi * 75 / 720)},
        // Logical units of the DC: twips (1440 an inch, y upwards).
        {100, MM_TWIPS, -((dpi * 100 / 720) * 1440 / dpi)},
    };
    for (const Row& row : rows) {
        dc.SetMapMode(row.mapMode);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(row.tenths, "MS Shell Dlg", &dc)) << row.tenths;
        LOGFONTA lf{};
        ASSERT_TRUE(font.GetLogFont(&lf));
        EXPECT_EQ(lf.lfHeight, row.expected) << row.tenths << " mode " << row.mapMode;
        EXPECT_STREQ(lf.lfFaceName, "MS Shell Dlg");
    }
    // Without a DC the screen's resolution is used.
    CFont screen;
    ASSERT_TRUE(screen.CreatePointFont(100, "Tahoma"));
    LOGFONTA lf{};
    screen.GetLogFont(&lf);
    HDC screenDc = GetDC(nullptr);
    EXPECT_EQ(lf.lfHeight, -(GetDeviceCaps(screenDc, LOGPIXELSY) * 100 / 720));
    ReleaseDC(nullptr, screenDc);
}

TEST(GdiOwner, DeletesWhatItHoldsAndNothingItHandedOut) {
    HGDIOBJ kept = nullptr;
    HGDIOBJ deleted = nullptr;
    {
        CBrush a(RGB(1, 2, 3));
        CBrush b(RGB(4, 5, 6));
        deleted = a.m_hObject;
        kept = b.Detach();
        EXPECT_FALSE(b.Attach(nullptr));
        EXPECT_FALSE(a.Attach(kept));  // holds one already
    }
    EXPECT_EQ(GetObjectType(deleted), 0u);
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BRUSH));
    DeleteObject(kept);
}

TEST(GdiRegion, CombineIntoAnEmptyOwner) {
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(20, 0, 30, 10));
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(both.PtInRegion(5, 5));
    EXPECT_TRUE(both.PtInRegion(25, 5));
    EXPECT_FALSE(both.PtInRegion(15, 5));
    CRect box;
    EXPECT_EQ(both.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(0, 0, 30, 10));
}

// One round of what windows and their painting make.
class PaintingWnd : public CWnd {
public:
    CFont font;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) {
            CPaintDC dc(this);
            CBrush brush(RGB(10, 200, 30));
            CPen pen(PS_SOLID, 2, RGB(1, 1, 1));
            CRect client;
            GetClientRect(&client);
            dc.FillRect(&client, &brush);
            HPEN oldPen = dc.SelectObject(&pen);
            dc.MoveTo(0, 0);
            dc.LineTo(client.right, client.bottom);
            dc.SelectObject(oldPen);
            HFONT oldFont = dc.SelectObject(&font);
            dc.TextOut(2, 2, CString("text"));
            dc.SelectObject(oldFont);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ExchangingPage : public CDialog {
public:
    ExchangingPage() : CDialog(IDD_TEST_PAGE) {}
    CWnd first;
    CString second = "value";
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_PAGE_FIRST, first);
        DDX_Text(dx, IDC_PAGE_SECOND, second);
        DDV_MaxChars(dx, second, 8);
    }
};

void OneRound(bool activate = false) {
    PaintingWnd top;
    top.font.CreatePointFont(90, "MS Shell Dlg");
    ASSERT_TRUE(top.CreateEx(0, PlainClass(), "round", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr));
    ShowQuietly(top.m_hWnd);
    if (activate) top.SetActiveWindow();
    CWnd button, edit, combo, tree, spin, label;
    button.Create("BUTTON", "Push", WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 80, 30), &top, 1);
    edit.Create("EDIT", "text", WS_VISIBLE | WS_BORDER, CRect(5, 35, 80, 55), &top, 2);
    combo.Create("COMBOBOX", "", WS_VISIBLE | CBS_DROPDOWNLIST, CRect(5, 60, 80, 160), &top, 3);
    tree.Create(WC_TREEVIEWA, "", WS_VISIBLE | TVS_HASLINES, CRect(90, 5, 200, 100), &top, 4);
    spin.Create(UPDOWN_CLASSA, "", WS_VISIBLE | UDS_ALIGNRIGHT, CRect(200, 5, 220, 30), &top, 5);
    label.Create("STATIC", "Label", WS_VISIBLE, CRect(90, 110, 200, 130), &top, 6);
    for (CWnd* w : {&button, &edit, &combo, &label}) w->SetFont(&top.font);
    // The toolkit's flat look draws with brushes of its own on every paint.
    CXTPEdit flatEdit;
    flatEdit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "flat", WS_CHILD | WS_VISIBLE, CRect(5, 170, 80, 190), &top, 7);
    flatEdit.SetTheme(kXtpThemeFlat);
    CXTPComboBox flatCombo;
    flatCombo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(90, 170, 200, 260), &top, 8);
    flatCombo.SetTheme(kXtpThemeFlat);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 1, "item");
    combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
    top.UpdateWindow();
    PumpMessages();
    {
        CClientDC client(&top);
        CDC memory;
        memory.CreateCompatibleDC(&client);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&client, 50, 50);
        HBITMAP old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, 50, 50, RGB(200, 0, 0));
        client.BitBlt(0, 0, 50, 50, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
        CRgn region;
        region.CreateRoundRectRgn(0, 0, 40, 40, 8, 8);
        CBrush frame(RGB(0, 0, 0));
        client.FrameRgn(&region, &frame, 1, 1);
        CDC* dc = top.GetDC();
        dc->SetPixel(1, 1, RGB(1, 2, 3));
        top.ReleaseDC(dc);
        CDC::FromHandle(client.m_hDC)->SetPixel(2, 2, RGB(3, 2, 1));
    }
    // A child dialog with its data exchange.
    ExchangingPage page;
    page.Create(IDD_TEST_PAGE, &top);
    page.UpdateData(TRUE);
    top.DestroyWindow();
    PumpMessages();
}

// A modal dialog with a child page, ended from its loop.
void OneModalRound() {
    class Quick : public CDialog {
    public:
        Quick() : CDialog(IDD_TEST_MODAL) {}
        ExchangingPage page;
        BOOL OnInitDialog() override {
            CDialog::OnInitDialog();
            page.Create(IDD_TEST_PAGE, GetDlgItem(IDC_TEST_FRAME));
            PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return TRUE;
        }
    } dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST(GdiLeaks, RepeatedCreateAndDestroyLeavesNoObjects) {
    // First use makes the system's own caches (class brushes, fonts), and
    // an active top-level window makes wine fetch the shared default icons
    // for it once. Which of the rounds' windows the system activates depends
    // on timing, so the first round is made active for sure.
    OneRound(true);
    size_t windows = AfxPermanentWindowCount();
    {
        const int before = CountGdiObjects();
        CBrush probe(RGB(9, 9, 9));  // the count sees one object more
        ASSERT_EQ(CountGdiObjects(), before + 1);
    }
    EXPECT_TRUE(NoGdiGrowthOver([] {
        for (int i = 0; i < 100; ++i) OneRound();
    }));
    EXPECT_EQ(AfxPermanentWindowCount(), windows);
}

TEST(GdiLeaks, ModalDialogsLeaveNoObjects) {
    // Few rounds: each activated dialog costs wine 2 s under Xvfb.
    OneModalRound();
    size_t windows = AfxPermanentWindowCount();
    int before = CountGdiObjects();
    for (int i = 0; i < 3; ++i) OneModalRound();
    EXPECT_EQ(CountGdiObjects(), before);
    EXPECT_EQ(AfxPermanentWindowCount(), windows);
}

}  // namespace
