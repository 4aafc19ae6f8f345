/*
 * Tests how the page base class drives a setup page and how it handles Tab and help. RecordingPage
 * overrides the operations the base calls and notes them in one log string, so a test can compare
 * a whole sequence as text. PageHarness supplies the frame, the message pump and the dialog's OK
 * button, and a page is created or shown through it before it is given any messages. The topic
 * tests replace a shared hook, either the topic function or the thread's main window, and put it
 * back before they check what was recorded.
 */
#include "PROTOCOLS/DIdoviri/WConfigBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Afx.h"
#include "PageHelp.h"
#include "support/PageHarness.h"

namespace {

// Test page templates (TestPages.rc).
const UINT kFieldsPage = 9501;  // 101, combo 102, 103, hidden 104, disabled 105, label 106, 107
const UINT kComboLastPage = 9502;  // 201, combo 202

// A page that writes down every operation the base calls on it. Load and
// Save behave as the editable pages' do: nothing unless NeedsLoad (Load)
// or once it is loaded (Save).
class RecordingPage : public WConfigBase {
public:
    explicit RecordingPage(UINT templateId = kFieldsPage) : WConfigBase(templateId) {}

    char* GetPageName(char* buffer, bool) override { return strcpy(buffer, "Serial port"); }
    void Defaults() override { Note("Defaults"); }
    // The call is noted before the answer is chosen, so a refused switch still appears in the log.
    // Accepting goes through the base, which calls OnShowPage; a refusal skips the base, so no
    // OnShowPage follows.
    bool CanShowPage(bool show, bool second) override {
        Note(std::string("CanShowPage(") + (show ? "1" : "0") + (second ? ",1)" : ",0)"));
        return refuse ? false : WConfigBase::CanShowPage(show, second);
    }
    void OnShowPage(bool show) override { Note(show ? "OnShowPage(1)" : "OnShowPage(0)"); }
    void RefreshControls() override { Note("RefreshControls"); }
    // NeedsLoad is read at the moment of the call, so the log tells a load that would do work from
    // one that an already loaded page would skip.
    void Load() override { Note(NeedsLoad() ? "Load" : "Load(ignored)"); }
    void Save() override { Note(NeedsLoad() ? "Save(ignored)" : "Save"); }
    void ShowPageHelp() override { ShowTopicHelp("edit_dnc_comport"); }
    // Keeps the control id and window as the base hands them over, which is after a window inside
    // a field has been replaced by the field itself. The help tests compare these two values.
    BOOL OnHelpInfo(HELPINFO* info) override {
        Note("OnHelpInfo(" + std::to_string(info->iContextType) + ")");
        helpId = info->iCtrlId;
        helpItem = static_cast<HWND>(info->hItemHandle);
        if (info->iContextType == 0xBEEF) ShowPageHelp();
        return TRUE;
    }

    void Note(const std::string& call) { log += (log.empty() ? "" : " ") + call; }
    // A step that calls nothing on an empty log leaves a bare "|" with no space before it. The
    // steps refuse and try-show give "|", then " Load", " CanShowPage(1,1)" and " |", which reads
    // "| Load CanShowPage(1,1) |".
    void EndStep() { log += log.empty() ? "|" : " |"; }

    std::string log;
    bool refuse = false;
    int helpId = -1;             // of the last OnHelpInfo
    HWND helpItem = nullptr;
};

// Reads the window's own style bit. IsWindowVisible would also require every parent to be visible,
// so its answer would depend on the frame as well as on the page.
bool Visible(const CWnd& wnd) { return (GetWindowLongPtrA(wnd.m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0; }

// ---- The call sequence -----------------------------------------------------

struct SequenceCase {
    const char* note;
    // A name that the test's loop does not know runs nothing and only adds a "|" to the log.
    std::vector<const char*> steps;  // show, hide, try-show, try-hide, refuse, default, commit, reload
    const char* calls;               // the page's calls, " |" after each step
    bool loadedAfter;                // !NeedsLoad()
    bool visibleAfter;
};

TEST(WConfigBase, CallsThePageOperationsInTheirOrder) {
    const SequenceCase cases[] = {
        // Showing and hiding.
        {"the first show loads", {"show"}, "Load OnShowPage(1) RefreshControls |", true, true},
        {"showing again does not reload",
         {"show", "hide", "show"},
         "Load OnShowPage(1) RefreshControls | OnShowPage(0) | OnShowPage(1) RefreshControls |",
         true,
         true},
        {"showing a shown page refreshes it", {"show", "show"}, "Load OnShowPage(1) RefreshControls | OnShowPage(1) RefreshControls |", true, true},
        {"hiding a page never shown does not mark it loaded",
         {"hide", "commit", "show"},
         "OnShowPage(0) | | Load OnShowPage(1) RefreshControls |",
         true,
         true},
        {"a page never shown stays unloaded", {"hide", "hide"}, "OnShowPage(0) | OnShowPage(0) |", false, false},

        // Asking first.
        {"TryShowPage asks CanShowPage, whose base calls OnShowPage",
         {"try-show", "try-hide"},
         "Load CanShowPage(1,1) OnShowPage(1) RefreshControls | CanShowPage(0,1) OnShowPage(0) |",
         true,
         false},
        {"a refused switch changes nothing but the load",
         {"refuse", "try-show"},
         "| Load CanShowPage(1,1) |",
         false,
         false},

        // Saving and the Default button.
        {"Commit of a loaded page hides, then saves", {"show", "commit"}, "Load OnShowPage(1) RefreshControls | OnShowPage(0) Save |", true, true},
        {"Commit of a page never loaded does nothing", {"commit"}, "|", false, false},
        {"Reload of a loaded page calls Load, which the page ignores",
         {"show", "reload"},
         "Load OnShowPage(1) RefreshControls | Load(ignored) |",
         true,
         true},
        {"Reload of a page never loaded does nothing", {"reload"}, "|", false, false},
        {"OnDefault: Defaults, then RefreshControls", {"default"}, "Defaults RefreshControls |", false, false},
    };
    PageHarness harness;
    ASSERT_TRUE(harness.ok());
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.note);
        // A new page for each case keeps the log, the refuse flag and the loaded state from
        // carrying over; only the harness is shared.
        RecordingPage page;
        ASSERT_TRUE(harness.Create(page));
        // The copy into a std::string makes the comparisons below compare characters; on the const
        // char* itself, == would compare addresses.
        for (const std::string step : c.steps) {
            if (step == "show") page.ShowPage(true);
            if (step == "hide") page.ShowPage(false);
            if (step == "try-show") {
                EXPECT_EQ(page.TryShowPage(true, true), !page.refuse);
            }
            if (step == "try-hide") {
                // Expects success whatever refuse says, so a case that sets refuse cannot use this
                // step as it stands.
                EXPECT_TRUE(page.TryShowPage(false, true));
            }
            if (step == "refuse") page.refuse = true;
            if (step == "default") page.OnDefault();
            if (step == "commit") page.Commit();
            if (step == "reload") page.Reload();
            page.EndStep();
        }
        EXPECT_EQ(page.log, c.calls);
        // A logged Load is not enough to count as loaded: in the refused case Load runs, yet the
        // page must still report NeedsLoad afterwards.
        EXPECT_EQ(!page.NeedsLoad(), c.loadedAfter);
        // Visibility is checked apart from the log because the two can differ: Commit calls
        // OnShowPage(0) but leaves the window visible. The style bit and IsShown must agree in
        // each case.
        EXPECT_EQ(Visible(page), c.visibleAfter);
        EXPECT_EQ(page.IsShown(), c.visibleAfter);
    }
}

TEST(WConfigBase, RecordsThePageSizeOnce) {
    PageHarness harness;
    RecordingPage page;
    ASSERT_TRUE(harness.Create(page));
    // The size stays 0 until the first ShowPage call, even though the window already exists.
    EXPECT_EQ(page.GetSavedWidth(), 0);
    page.ShowPage(false);  // hiding records it too
    RECT rect;
    GetWindowRect(page.m_hWnd, &rect);
    EXPECT_EQ(page.GetSavedWidth(), rect.right - rect.left);
    EXPECT_EQ(page.GetSavedHeight(), rect.bottom - rect.top);
    // Rules out a page of no height, for which the comparisons above and the halving below would
    // prove nothing.
    EXPECT_GT(page.GetSavedHeight(), 0);
    const int width = page.GetSavedWidth(), height = page.GetSavedHeight();
    // The window really changes size here, so a second recording would show. A page of 400 by 300
    // becomes 200 by 150, and the saved size must still read 400 by 300 after the next show.
    SetWindowPos(page.m_hWnd, nullptr, 0, 0, width / 2, height / 2, SWP_NOZORDER | SWP_NOMOVE);
    page.ShowPage(true);
    EXPECT_EQ(page.GetSavedWidth(), width);
    EXPECT_EQ(page.GetSavedHeight(), height);
}

TEST(WConfigBase, CreatePageUsesTheTemplateAndTheParentItHolds) {
    PageHarness harness;
    RecordingPage page(kComboLastPage);
    EXPECT_EQ(page.GetTemplateId(), kComboLastPage);
    EXPECT_EQ(page.m_nIDHelp, kComboLastPage);
    ASSERT_TRUE(harness.Create(page));
    EXPECT_EQ(GetParent(page.m_hWnd), harness.frame());
    // Control 202 belongs to this template and not to the default one, so finding it shows that
    // the id given to the constructor was used.
    EXPECT_NE(GetDlgItem(page.m_hWnd, 202), nullptr);
    EXPECT_FALSE(Visible(page));  // created, not shown
}

TEST(WConfigBase, EnterAndEscapeDoNotCloseThePage) {
    PageHarness harness;
    RecordingPage page;
    ASSERT_TRUE(harness.Show(page));
    harness.Focus(GetDlgItem(page.m_hWnd, 101));
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        // Posted, not sent, so that the key is taken from the queue by the pump and gets the
        // keyboard handling a typed key would get.
        PostMessageA(GetFocus(), WM_KEYDOWN, key, 0x001C0001);
        harness.Pump();
    }
    // A dialog turns Enter and Escape into these two commands. Sending them directly tests the
    // command handling even if the keys above were stopped earlier.
    page.SendMessage(WM_COMMAND, IDOK);
    page.SendMessage(WM_COMMAND, IDCANCEL);
    harness.Pump();
    EXPECT_TRUE(IsWindow(page.m_hWnd));
    EXPECT_TRUE(Visible(page));
}

TEST(WConfigBase, ContainsTextLooksAtTheNameAndTheChildTexts) {
    PageHarness harness;
    RecordingPage page;
    ASSERT_TRUE(harness.Show(page));
    // The text goes into the combo's edit part, which gives the "COM10" row something to find.
    SetDlgItemTextA(page.m_hWnd, 102, "COM10");
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"", false},  // every text holds the empty one
        {"rial", true},          // the page name
        {"Xon char", true},      // a label
        {"Check parity", true},  // a check box
        {"COM10", true},         // the combo's text
        {"xon", false},          // case counts
        {"Xoff", false},
    };
    for (const auto& c : cases) EXPECT_EQ(page.ContainsText(c.text), c.expected) << c.text;
}

// ---- Tab ------------------------------------------------------------------

// The page's field that holds the focus ("OK" for the dialog's button).
std::string FocusedField(PageHarness& harness, const CWnd& page) {
    // GetFocus may name a window deep inside a field, so the loop climbs until it reaches a direct
    // child of the page. From the inner edit of combo 102 the parent is the combo, whose parent is
    // the page, so the result is "102". If the focus is nowhere below the page, the climb ends at
    // null and gives "none".
    HWND focus = GetFocus();
    // Checked before the climb because the button lies outside the page and would otherwise come
    // out as "none".
    if (focus == harness.okButton()) return "OK";
    while (focus != nullptr && GetParent(focus) != page.m_hWnd) focus = GetParent(focus);
    return focus ? std::to_string(GetDlgCtrlID(focus)) : "none";
}

struct TabCase {
    UINT page;
    int from;
    bool shift;
    const char* to;
};

TEST(WConfigBase, TabStaysInsideThePageUntilItWouldWrap) {
    const TabCase cases[] = {
        {kFieldsPage, 101, false, "102"},
        {kFieldsPage, 102, false, "103"},  // from the combo's inner edit: the next field, not OK
        {kFieldsPage, 103, false, "107"},  // hidden and disabled fields are passed over
        {kFieldsPage, 107, false, "OK"},   // the last field
        {kFieldsPage, 101, true, "OK"},    // the first field backwards
        {kFieldsPage, 107, true, "103"},
        {kFieldsPage, 103, true, "102"},
        {kFieldsPage, 102, true, "101"},
        {kComboLastPage, 201, false, "202"},
        {kComboLastPage, 202, false, "OK"},  // the combo is the last field
        {kComboLastPage, 202, true, "201"},
    };
    PageHarness harness;
    ASSERT_TRUE(harness.ok());
    for (const TabCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + ": " + (c.shift ? "Shift+Tab from " : "Tab from ") +
                     std::to_string(c.from));
        RecordingPage page(c.page);
        ASSERT_TRUE(harness.Show(page));
        // A step during which a window of another test process took the
        // activation away (the tests share one display) is repeated.
        std::string to = "none";
        // An attempt counts only if the focus first landed on the starting field and no
        // deactivation happened before the result was read. If the starting field never gets the
        // focus in five attempts, "to" stays "none", which matches no row, so the case fails
        // instead of passing unnoticed.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int deactivations = harness.Deactivations();
            harness.Focus(GetDlgItem(page.m_hWnd, c.from));
            if (FocusedField(harness, page) != std::to_string(c.from)) continue;
            harness.PressTab(c.shift);
            to = FocusedField(harness, page);
            if (harness.Deactivations() == deactivations) break;
        }
        EXPECT_EQ(to, c.to);
    }
}

TEST(WConfigBase, TabIsConsumedWhetherItWrapsOrNot) {
    PageHarness harness;
    RecordingPage page;
    ASSERT_TRUE(harness.Show(page));
    for (int from : {101, 102, 107}) {
        harness.Focus(GetDlgItem(page.m_hWnd, from));
        // Built by hand and addressed to the window that has the focus, which for 102 is the
        // combo's inner edit. Field 107 is the case where Tab leaves the page for OK; the other
        // two stay inside.
        MSG tab = {GetFocus(), WM_KEYDOWN, VK_TAB, 0x000F0001};
        // A true result tells the message loop that the key is dealt with and must not be
        // dispatched. Otherwise the same Tab could be handled a second time.
        EXPECT_TRUE(page.PreTranslateMessage(&tab)) << from;
    }
}

// ---- Help ------------------------------------------------------------------

std::vector<std::pair<std::string, int>> g_topics;
// A null topic is stored as "<null>" because a std::string cannot be built from a null pointer.
int RecordTopic(const char* topic, int command) {
    g_topics.push_back({topic ? topic : "<null>", command});
    return 1;
}

TEST(WConfigBase, HelpButtonAsksForThePageTopic) {
    PageHarness harness;
    RecordingPage page;
    ASSERT_TRUE(harness.Show(page));
    g_topics.clear();
    // The hook outlives this test, so the previous one is kept and put back before the first
    // ASSERT, whose early return would otherwise leave the recorder installed.
    WConfigBase::TopicHelp previous = WConfigBase::SetTopicHelp(RecordTopic);
    // What the setup dialog's Help button sends.
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.iContextType = 0xBEEF;
    EXPECT_EQ(page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    WConfigBase::SetTopicHelp(previous);
    // The log prints the context type in decimal: 48879 is 0xBEEF.
    EXPECT_EQ(page.log, "Load OnShowPage(1) RefreshControls OnHelpInfo(48879)");
    ASSERT_EQ(g_topics.size(), 1u);
    EXPECT_EQ(g_topics[0].first, "edit_dnc_comport");
    EXPECT_EQ(g_topics[0].second, 0xF001);
}

TEST(WConfigBase, HelpFromInsideAFieldIsTheFields) {
    PageHarness harness;
    RecordingPage page;
    ASSERT_TRUE(harness.Show(page));
    HWND combo = GetDlgItem(page.m_hWnd, 102);
    COMBOBOXINFO combos = {};
    combos.cbSize = sizeof combos;
    // GetComboBoxInfo fails unless cbSize is filled in first.
    ASSERT_TRUE(GetComboBoxInfo(combo, &combos));
    ASSERT_NE(combos.hwndItem, combo) << "a drop-down combo has an inner edit";
    const struct {
        const char* note;
        HWND window;  // what the request names
        int id;
        int expectedId;
        HWND expectedItem;
    } cases[] = {
        {"the combo's inner edit", combos.hwndItem, GetDlgCtrlID(combos.hwndItem), 102, combo},
        {"a field", GetDlgItem(page.m_hWnd, 101), 101, 101, GetDlgItem(page.m_hWnd, 101)},
        {"a label", GetDlgItem(page.m_hWnd, 106), 106, 106, GetDlgItem(page.m_hWnd, 106)},
        {"the page itself", page.m_hWnd, 0, 0, page.m_hWnd},
        {"outside the page", harness.okButton(), IDOK, IDOK, harness.okButton()},
    };
    // Neighbouring rows expect different ids, so a request that never reaches OnHelpInfo leaves
    // the previous row's id behind and fails the check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        HELPINFO info = {};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = c.id;
        info.hItemHandle = c.window;
        page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(page.helpId, c.expectedId);
        EXPECT_EQ(page.helpItem, c.expectedItem);
    }
    // F1 typed in the combo: the system's WM_HELP names the inner edit and
    // goes up through the combo to the page.
    page.helpId = -1;
    PostMessageA(combos.hwndItem, kKeyF1, 0, 0);
    harness.Pump();
    EXPECT_EQ(page.helpId, 102);
    EXPECT_EQ(page.helpItem, combo);
}

// The host's main window: answers help requests as the host does.
class HostWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 42) {
            // The topic text is copied while the message is being handled, so the record does not
            // depend on the sender's pointer afterwards. A null topic must not get here, since it
            // would be turned into a std::string.
            requests.push_back({reinterpret_cast<const char*>(wParam), static_cast<int>(lParam)});
            // A nonzero result marks the request as answered. ShowTopicHelp is still expected to
            // return 1, so the host's own number is not passed on.
            return 717;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<std::string, int>> requests;
};

TEST(WConfigBase, TopicHelpGoesToTheMainWindowByDefault) {
    PageHarness harness;
    HostWindow host;
    // Created without WS_VISIBLE, so the window can receive messages but never appears on the
    // screen.
    ASSERT_TRUE(host.CreateEx(0, "STATIC", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CWinThread* thread = AfxAttachCurrentThread();
    ASSERT_NE(thread, nullptr);
    // The thread keeps its main window beyond this test. Without the restore below it would go on
    // naming a window that is destroyed with the local host object.
    const HWND mainBefore = thread->mainWnd_;
    thread->SetMainWnd(host.m_hWnd);
    EXPECT_EQ(WConfigBase::ShowTopicHelp("edit_dnc_recv"), 1);
    thread->SetMainWnd(mainBefore);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].first, "edit_dnc_recv");
    EXPECT_EQ(host.requests[0].second, 0xF001);
}

// The host's application object: gets the topics its main window left.
class FallbackApp : public CWinApp {
public:
    void WinHelp(DWORD_PTR data, UINT command) override {
        topics.push_back({reinterpret_cast<const char*>(data), static_cast<int>(command)});
    }
    std::vector<std::pair<std::string, int>> topics;
};

// A main window that leaves every help request unanswered.
class SilentHost : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 42) {
            ++requests;
            // Zero means unanswered, which is what sends the request on to the application object.
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int requests = 0;
};

TEST(WConfigBase, TopicHelpIsTheContextHelpsTopicRequest) {
    SilentHost host;
    ASSERT_TRUE(host.CreateEx(0, "STATIC", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CWinThread* thread = AfxAttachCurrentThread();
    ASSERT_NE(thread, nullptr);
    const HWND mainBefore = thread->mainWnd_;
    thread->SetMainWnd(host.m_hWnd);
    // The object is passed to nothing here, so the topics it receives show that the library finds
    // the application object by itself.
    FallbackApp app;
    EXPECT_EQ(WConfigBase::ShowTopicHelp("edit_dnc_dirs"), 1);
    // A null topic asks for "index". The replacement happens before the request leaves
    // ShowTopicHelp, so neither the window nor the application has to cope with null.
    EXPECT_EQ(WConfigBase::ShowTopicHelp(nullptr), 1);
    thread->SetMainWnd(mainBefore);
    // Both requests went to the main window first; the application received them only after it had
    // left them unanswered.
    EXPECT_EQ(host.requests, 2);
    ASSERT_EQ(app.topics.size(), 2u);
    EXPECT_EQ(app.topics[0].first, "edit_dnc_dirs");
    EXPECT_EQ(app.topics[0].second, 0xF001);
    EXPECT_EQ(app.topics[1].first, "index");
}

}  // namespace
