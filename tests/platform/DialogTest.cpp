// Dialogs: the modal loop and PreTranslateMessage, child pages from
// templates, data exchange, and the map after a dialog has gone.
#include <gtest/gtest.h>

#include <vector>

#include "LayerTestHelpers.h"
#include "PlatformTestIds.h"
#include "platform/AfxDialog.h"

namespace {

constexpr UINT kEndTest = WM_APP + 1;

// Records the keys offered to it by the modal loop.
class KeyRecorder : public CWnd {
public:
    explicit KeyRecorder(std::vector<HWND>* log) : log_(log) {}
    UINT consume = 0;  // a key it takes for itself
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message != WM_KEYDOWN) return FALSE;
        log_->push_back(m_hWnd);
        return msg->wParam == consume;
    }

private:
    std::vector<HWND>* log_;
};

class Page : public CDialog {
public:
    explicit Page(std::vector<HWND>* log) : CDialog(IDD_TEST_PAGE), first(log), log_(log) {}
    KeyRecorder first;
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) log_->push_back(m_hWnd);
        return FALSE;
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_PAGE_FIRST, first); }

private:
    std::vector<HWND>* log_;
};

// Posts keys to its edit and to its page's edit from WM_INITDIALOG, then
// ends itself when kEndTest arrives (posted after them).
class TestDialog : public CDialog {
public:
    TestDialog() : CDialog(IDD_TEST_MODAL), edit(&log), page(&log) {}

    std::vector<HWND> log;  // windows whose PreTranslateMessage saw a key, in order
    KeyRecorder edit;
    Page page;
    CString text = "initial";
    bool ownerDisabledDuringLoop = false;
    HWND owner = nullptr;
    bool endInInit = false;

    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_TEST_EDIT, edit);
        DDX_Text(dx, IDC_TEST_EDIT, text);
        DDV_MaxChars(dx, text, 8);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (endInInit) {
            EndDialog(5);
            return TRUE;
        }
        page.Create(IDD_TEST_PAGE, GetDlgItem(IDC_TEST_FRAME));
        edit.PostMessage(WM_KEYDOWN, VK_F5, 0);
        edit.PostMessage(WM_KEYDOWN, VK_F6, 0);  // consumed by the edit's object
        page.first.PostMessage(WM_KEYDOWN, VK_F7, 0);
        PostMessage(kEndTest);
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) log.push_back(m_hWnd);
        if (msg->message == kEndTest) {
            ownerDisabledDuringLoop = owner && !::IsWindowEnabled(owner);
            EndDialog(42);
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }
};

TEST(DialogModal, OwnLoopOffersMessagesToEveryObjectUpTheTree) {
    size_t before = AfxPermanentWindowCount();
    TestDialog dialog;
    dialog.edit.consume = VK_F6;
    EXPECT_EQ(dialog.DoModal(), 42);

    HWND dlg = nullptr, edit = nullptr, page = nullptr, pageEdit = nullptr;
    // The handles are gone; what matters is the order of the objects.
    ASSERT_EQ(dialog.log.size(), 6u);
    edit = dialog.log[0];
    dlg = dialog.log[1];
    EXPECT_NE(edit, dlg);
    EXPECT_EQ(dialog.log[2], edit);  // F6: the edit took it, nobody after it
    pageEdit = dialog.log[3];
    page = dialog.log[4];
    EXPECT_EQ(dialog.log[5], dlg);  // F7: page edit, page, dialog
    EXPECT_NE(pageEdit, page);
    EXPECT_NE(page, dlg);

    // Every object left the map with its window.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.edit.m_hWnd, nullptr);
    EXPECT_EQ(dialog.page.m_hWnd, nullptr);
    EXPECT_EQ(AfxPermanentWindowCount(), before);
}

TEST(DialogModal, TabInAChildPageWrapsInsideThePage) {
    // The page sits in a static frame of the dialog, as the setup pages do;
    // its own dialog navigation keeps Tab inside it.
    constexpr UINT kStart = WM_APP + 2;
    class Paged : public CDialog {
    public:
        Paged() : CDialog(IDD_TEST_MODAL) {}
        CDialog page{IDD_TEST_PAGE};
        // Recorded while the windows live.
        int idBeforeTab = 0;
        int idAfterTab = 0;
        bool afterTabInPage = false;
        BOOL OnInitDialog() override {
            CDialog::OnInitDialog();
            page.Create(IDD_TEST_PAGE, GetDlgItem(IDC_TEST_FRAME));
            page.ShowWindow(SW_SHOW);
            PostMessage(kStart);  // once the dialog is shown and active
            return TRUE;
        }
        BOOL PreTranslateMessage(MSG* msg) override {
            if (msg->message == kStart) {
                HWND last = ::GetDlgItem(page.m_hWnd, IDC_PAGE_SECOND);
                ::SetFocus(last);
                idBeforeTab = ::GetDlgCtrlID(::GetFocus());
                ::PostMessageA(last, WM_KEYDOWN, VK_TAB, 0);
                PostMessage(kEndTest);
                return TRUE;
            }
            if (msg->message == kEndTest) {
                idAfterTab = ::GetDlgCtrlID(::GetFocus());
                afterTabInPage = ::IsChild(page.m_hWnd, ::GetFocus()) != FALSE;
                EndDialog(IDOK);
                return TRUE;
            }
            return CDialog::PreTranslateMessage(msg);
        }
    } dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.idBeforeTab, IDC_PAGE_SECOND);
    EXPECT_EQ(dialog.idAfterTab, IDC_PAGE_FIRST);
    EXPECT_TRUE(dialog.afterTabInPage);
}

TEST(DialogModal, OwnerIsDisabledDuringTheLoopOnly) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, PlainClass(), "owner", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    ShowQuietly(owner.m_hWnd);
    TestDialog dialog;
    dialog.m_pParentWnd = &owner;
    dialog.owner = owner.m_hWnd;
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_TRUE(dialog.ownerDisabledDuringLoop);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST(DialogModal, EndingDuringInitDialogReturnsAtOnce) {
    TestDialog dialog;
    dialog.endInInit = true;
    EXPECT_EQ(dialog.DoModal(), 5);
    EXPECT_TRUE(dialog.log.empty());
}

TEST(DialogModal, CancelCommandEndsWithIdCancel) {
    class Cancelling : public CDialog {
    public:
        Cancelling() : CDialog(IDD_TEST_MODAL) {}
        BOOL OnInitDialog() override {
            // As the close box or Escape would.
            PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return TRUE;
        }
    } dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(DialogModal, MissingTemplateGivesMinusOne) {
    CDialog dialog(4242);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create(4242, nullptr));
}

TEST(DialogExchange, TextAndLimitGoBothWays) {
    class Exchanging : public TestDialog {
    public:
        int limit = 0;
        CString shown, saved;
        BOOL OnInitDialog() override {
            CDialog::OnInitDialog();  // loads: text and limit
            limit = static_cast<int>(edit.SendMessage(EM_GETLIMITTEXT));
            edit.GetWindowText(shown);
            edit.SetWindowText("typed");
            withinLimit = UpdateData(TRUE);
            saved = text;
            edit.SetWindowText("much too long");  // a program may write past the limit
            pastLimitFails = !UpdateData(TRUE);
            EndDialog(IDOK);
            return TRUE;
        }
        bool withinLimit = false;
        bool pastLimitFails = false;
    } dialog;
    dialog.text = "start";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.limit, 8);
    EXPECT_EQ(dialog.shown, "start");
    EXPECT_EQ(dialog.saved, "typed");
    EXPECT_TRUE(dialog.withinLimit);
    EXPECT_TRUE(dialog.pastLimitFails);
}

TEST(DialogModeless, ChildPageFromTemplate) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, PlainClass(), "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
    std::vector<HWND> log;
    Page page(&log);
    ASSERT_TRUE(page.Create(IDD_TEST_PAGE, &frame));
    EXPECT_EQ(::GetParent(page.m_hWnd), frame.m_hWnd);
    EXPECT_TRUE(page.GetStyle() & WS_CHILD);
    EXPECT_NE(page.GetDlgItem(IDC_PAGE_SECOND), nullptr);
    // CDialog::OnInitDialog ran the data exchange.
    EXPECT_EQ(page.first.m_hWnd, ::GetDlgItem(page.m_hWnd, IDC_PAGE_FIRST));
    EXPECT_EQ(page.m_nIDHelp, static_cast<UINT>(IDD_TEST_PAGE));
    frame.DestroyWindow();
    EXPECT_EQ(page.m_hWnd, nullptr);
    EXPECT_EQ(page.first.m_hWnd, nullptr);
}

TEST(DialogMarker, WDialogIsFoundByDynamicCast) {
    WDialog marked(IDD_TEST_PAGE);
    CDialog plain(IDD_TEST_PAGE);
    CWnd* a = &marked;
    CWnd* b = &plain;
    EXPECT_NE(dynamic_cast<WDialog*>(a), nullptr);
    EXPECT_EQ(dynamic_cast<WDialog*>(b), nullptr);
}

}  // namespace
