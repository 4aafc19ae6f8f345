/*
 * Sends hand-made help requests through the context-help functions and checks where each one ends:
 * in a text tip, or as a topic sent to the main window and, if that does not answer, to the
 * application object. A fake main window and a replaced tip shower write what reaches them into
 * one Seen record, found through a global pointer because both are plain functions. The fixture
 * sets up that pointer, the catalog texts, the thread's main window and a page of controls, and
 * undoes the hooks afterwards. One test switches to the default shower to look at the real tip
 * window. The closing tests need no fixture and check the pop-up record and the pair lookup
 * directly.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "controls/help/ContextHelp.h"
#include "controls/help/HelpTip.h"
#include "controls/tooltip/WHtmlTip.h"
#include "platform/Afx.h"
#include "platform/LayerTestHelpers.h"
#include "support/TestCatalog.h"

namespace {

// The id labels carry. A request with it has no text of its own and is passed on to the control
// after the label.
constexpr int kLabelId = 0xFFFF;
constexpr int kEditId = 101;
constexpr int kCheckId = 102;
constexpr int kOtherId = 103;
// These numbers only have to match the entries SetUp puts into the test catalog.
constexpr int kDefaultMsg = 22001;
constexpr int kEditMsg = 22002;
constexpr int kMarkupMsg = 22003;
constexpr int kFolderMsg = 22004;

// What the fake host's main window and the tip seam were asked.
struct Seen {
    // Kept as strings, because the pointer in the message need not stay valid after the call.
    std::vector<std::string> topics;
    std::vector<LPARAM> commands;
    std::vector<HelpTipRequest> tips;
    // What the fake main window returns. Setting it to 0 makes a topic count as unanswered and
    // brings the fallback into play.
    LRESULT answer = kHelpRequestHandled;
    bool tipShows = true;
};
// Null outside a running fixture. The window procedure checks for that, but RecordTip does not, so
// RecordTip may only be installed while this is set.
Seen* seen = nullptr;

LRESULT CALLBACK FakeMainProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kHelpRequestMessage && seen) {
        seen->topics.push_back(reinterpret_cast<const char*>(wParam));
        seen->commands.push_back(lParam);
        return seen->answer;
    }
    return DefWindowProcA(wnd, message, wParam, lParam);
}

bool RecordTip(const HelpTipRequest& request) {
    seen->tips.push_back(request);
    return seen->tipShows;
}

// Stands in for the application object and keeps the topics that fall through to its WinHelp.
// Constructing one is enough for AfxGetApp to find it.
class RecordingApp : public CWinApp {
public:
    void WinHelp(DWORD_PTR data, UINT command) override {
        topics.push_back(reinterpret_cast<const char*>(data));
        commands.push_back(command);
    }
    std::vector<std::string> topics;
    std::vector<UINT> commands;
};

class ContextHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        seen = &seen_;
        // The call returns the shower it replaces, which TearDown needs to put back.
        oldShower_ = SetHelpTipShower(RecordTip);
        catalog_.catalog.Set(kDefaultMsg, "Page help");
        catalog_.catalog.Set(kEditMsg, "Edit help");
        catalog_.catalog.Set(kMarkupMsg, "<b>Check</b> help");
        catalog_.catalog.Set(kFolderMsg, "See C:\\Vorpane Help\\x.chm");

        WNDCLASSA wc{};
        wc.lpfnWndProc = FakeMainProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ContextHelpFakeMain";
        // When several tests share a process the class already exists and this call fails, which
        // does no harm because the same procedure serves them all.
        RegisterClassA(&wc);
        main_ = CreateWindowExA(0, "ContextHelpFakeMain", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        thread_ = AfxAttachCurrentThread();
        oldMain_ = thread_->mainWnd_;
        // Topics go to the thread's main window, so the fake one has to take that place before a
        // request is made.
        thread_->SetMainWnd(main_);

        // A borderless pop-up at (100, 120), so a child's screen corner is simply its offset added
        // to that: the edit at (80, 10) sits at (180, 130).
        page_ = CreateWindowExA(0, PlainClass(), "page", WS_POPUP, 100, 120, 400, 300, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        // The label has to be created right before the edit, since a label's request goes to the
        // next sibling.
        label_ = Child("STATIC", kLabelId, 10, 10);
        edit_ = Child("EDIT", kEditId, 80, 10);
        check_ = Child("BUTTON", kCheckId, 10, 50);
        other_ = Child("BUTTON", kOtherId, 10, 90);
    }
    void TearDown() override {
        DestroyWindow(page_);
        // The old main window is restored before the fake one is destroyed, so the thread does not
        // keep a dead handle.
        thread_->SetMainWnd(oldMain_);
        DestroyWindow(main_);
        // The shower goes back before the pointer is cleared, as RecordTip writes through it.
        SetHelpTipShower(oldShower_);
        seen = nullptr;
    }
    HWND Child(const char* cls, int id, int x, int y) {
        return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE, x, y, 60, 20, page_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    }
    // The default mouse position is no control's corner, so a tip's position shows whether the
    // control or the mouse placed it.
    HELPINFO Request(int type, HWND window, int id, POINT mouse = {333, 444}) {
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = type;
        info.iCtrlId = id;
        info.hItemHandle = window;
        info.MousePos = mouse;
        return info;
    }
    POINT TopLeft(HWND wnd) {
        RECT r;
        GetWindowRect(wnd, &r);
        return {r.left, r.top};
    }

    TestCatalog catalog_;
    Seen seen_;
    HelpTipShower oldShower_ = nullptr;
    CWinThread* thread_ = nullptr;
    HWND oldMain_ = nullptr;
    HWND main_ = nullptr, page_ = nullptr, label_ = nullptr, edit_ = nullptr, check_ = nullptr, other_ = nullptr;
};

TEST_F(ContextHelpTest, RequestTable) {
    // The last pair does two jobs: its message 0 ends the table, and it gives a control that is
    // listed without a text.
    const HelpPair pairs[] = {{0, kDefaultMsg}, {kEditId, kEditMsg}, {kCheckId, kMarkupMsg}, {kOtherId, 0}};
    // The edit's id matches, but message 0 makes this an end pair, so the table counts as empty.
    const HelpPair empty[] = {{kEditId, 0}};
    enum Which { kNone, kLabel, kEdit, kCheck, kOther };
    struct Row {
        const char* note;
        int type;
        Which window;
        int id;
        const HelpPair* table;
        const char* topic;
        // 1 means a tip was shown. Requests passed on as a topic give 0, just like those that do
        // nothing.
        int result;
        const char* tipText;  // null: no tip
        Which tipAt;          // kNone: the mouse position
        int width;
        const char* topicSent;  // null: none
    } rows[] = {
        {"control with a pair", HELPINFO_WINDOW, kEdit, kEditId, pairs, "edit_dnc_comport", 1, "Edit help", kEdit,
         600, nullptr},
        {"label takes the next control's text", HELPINFO_WINDOW, kLabel, kLabelId, pairs, "edit_dnc_comport", 1,
         "Edit help", kEdit, 600, nullptr},
        {"mark-up is wrapped at 400", HELPINFO_WINDOW, kCheck, kCheckId, pairs, "t", 1, "<b>Check</b> help", kCheck,
         400, nullptr},
        {"control id 0 shows at the mouse", HELPINFO_WINDOW, kOther, 0, pairs, "t", 1, "Page help", kNone, 600,
         nullptr},
        {"pair with message 0 falls through to topic help", HELPINFO_WINDOW, kOther, kOtherId, pairs,
         "edit_dnc_recv", 0, nullptr, kNone, 0, "edit_dnc_recv"},
        {"no pair and a null topic sends index", HELPINFO_WINDOW, kOther, kOtherId, empty, nullptr, 0, nullptr,
         kNone, 0, "index"},
        {"page topic", kHelpContextPageTopic, kNone, 0, pairs, "edit_dnc_dirs", 0, nullptr, kNone, 0,
         "edit_dnc_dirs"},
        {"page topic null is index", kHelpContextPageTopic, kNone, 0, pairs, nullptr, 0, nullptr, kNone, 0, "index"},
        {"pop-up with an empty table", kHelpContextPopup, kEdit, kEditId, empty, "t", 0, nullptr, kNone, 0, nullptr},
        {"pop-up: wine has no text pop-up", kHelpContextPopup, kEdit, kEditId, pairs, "t", 0, nullptr, kNone, 0,
         nullptr},
        {"other type", 7, kEdit, kEditId, pairs, "t", 0, nullptr, kNone, 0, nullptr},
    };
    // The cast in the default case is needed because a lambda without a stated return type must
    // return the same type everywhere.
    auto handle = [&](Which which) {
        switch (which) {
            case kLabel: return label_;
            case kEdit: return edit_;
            case kCheck: return check_;
            case kOther: return other_;
            default: return static_cast<HWND>(nullptr);
        }
    };
    for (const Row& row : rows) {
        // The record outlives a row, so it is emptied each time to keep the counts of exactly one
        // true.
        seen_.topics.clear();
        seen_.commands.clear();
        seen_.tips.clear();
        HELPINFO request = Request(row.type, handle(row.window), row.id);
        EXPECT_EQ(ShowContextHelp(&request, row.table, row.topic, __FILE__), row.result) << row.note;
        if (row.tipText) {
            ASSERT_EQ(seen_.tips.size(), 1u) << row.note;
            const HelpTipRequest& tip = seen_.tips[0];
            EXPECT_EQ(tip.text, row.tipText) << row.note;
            EXPECT_EQ(tip.parent, page_) << row.note;
            EXPECT_EQ(tip.wrapWidth, row.width) << row.note;
            // The table has no column for mark-up; it relies on 400 standing for marked-up texts
            // and 600 for plain ones.
            EXPECT_EQ(tip.markup, row.width == 400) << row.note;
            // For the label row this is the edit's corner, (180, 130), not the label's (110, 130).
            // Control id 0 gives the mouse position even though the request names a window.
            POINT at = row.tipAt == kNone ? POINT{333, 444} : TopLeft(handle(row.tipAt));
            EXPECT_EQ(tip.position.x, at.x) << row.note;
            EXPECT_EQ(tip.position.y, at.y) << row.note;
            if (row.tipAt != kNone) {
                // The request itself is changed: a label's handle is replaced by that of the
                // control whose text was shown.
                EXPECT_EQ(request.hItemHandle, handle(row.tipAt)) << row.note;
            }
        } else {
            EXPECT_TRUE(seen_.tips.empty()) << row.note;
        }
        if (row.topicSent) {
            ASSERT_EQ(seen_.topics.size(), 1u) << row.note;
            EXPECT_EQ(seen_.topics[0], row.topicSent) << row.note;
            EXPECT_EQ(seen_.commands[0], static_cast<LPARAM>(kHelpTopicCommand)) << row.note;
        } else {
            EXPECT_TRUE(seen_.topics.empty()) << row.note;
        }
    }
}

TEST_F(ContextHelpTest, TipThatShowsNothingGivesZero) {
    const HelpPair pairs[] = {{kEditId, kEditMsg}, {0, 0}};
    // A text was found but the shower reports failure. The result is 0, and the topic is not tried
    // instead.
    seen_.tipShows = false;
    HELPINFO request = Request(HELPINFO_WINDOW, edit_, kEditId);
    EXPECT_EQ(ContextHelp(&request, pairs, "t"), 0);
    EXPECT_EQ(seen_.tips.size(), 1u);
    EXPECT_TRUE(seen_.topics.empty());
}

TEST_F(ContextHelpTest, DefaultTipShowsTheTextInTheProcessTip) {
    // Null selects the built-in shower, so real windows appear here and seen_ records topics only.
    SetHelpTipShower(nullptr);
    const HelpPair pairs[] = {{kEditId, kEditMsg}, {kCheckId, kMarkupMsg}, {kOtherId, 0}};
    const struct Case {
        HWND window;
        int id;
        const char* text;
    } cases[] = {{edit_, kEditId, "Edit help"}, {check_, kCheckId, "<b>Check</b> help"}};
    for (const Case& c : cases) {
        HELPINFO request = Request(HELPINFO_WINDOW, c.window, c.id);
        EXPECT_EQ(ContextHelp(&request, pairs, "t"), 1) << c.text;
        // One tip object serves the whole process; its window is made anew for each request.
        WHtmlTip& tip = ProcessHelpTip();
        HWND tipWindow = tip.GetSafeHwnd();
        ASSERT_NE(tipWindow, nullptr) << c.text;
        EXPECT_TRUE(IsWindowVisible(tipWindow)) << c.text;
        char cls[32] = "";
        GetClassNameA(tipWindow, cls, sizeof cls);
        EXPECT_STREQ(cls, "WHtmlTip");
        EXPECT_EQ(GetWindow(tipWindow, GW_OWNER), page_) << c.text;
        EXPECT_TRUE(tip.IsBalloon());
        EXPECT_STREQ(tip.GetCurrentTool().text.GetString(), c.text);
        // The anchor's apex on the control's top-left corner.
        RECT at{};
        GetWindowRect(tipWindow, &at);
        const POINT corner = TopLeft(c.window);
        // The anchor is measured inside the tip window, so adding the window's own position gives
        // the point on the screen.
        EXPECT_EQ(at.left + tip.GetLayout().anchor.x, corner.x) << c.text;
        EXPECT_EQ(at.top + tip.GetLayout().anchor.y, corner.y) << c.text;
        EXPECT_TRUE(seen_.topics.empty());
        // It has the focus and goes with it.
        EXPECT_EQ(GetFocus(), tipWindow) << c.text;
        // Losing the focus destroys the window, not just hides it. The next round therefore starts
        // without one.
        SetFocus(nullptr);
        EXPECT_FALSE(IsWindow(tipWindow)) << c.text;
        EXPECT_EQ(tip.GetSafeHwnd(), nullptr) << c.text;
    }
    // No text: the topic goes to the host and no tip shows.
    HELPINFO request = Request(HELPINFO_WINDOW, other_, kOtherId);
    EXPECT_EQ(ContextHelp(&request, pairs, "edit_dnc_transmit"), 0);
    EXPECT_EQ(ProcessHelpTip().GetSafeHwnd(), nullptr);
    ASSERT_EQ(seen_.topics.size(), 1u);
    EXPECT_EQ(seen_.topics[0], "edit_dnc_transmit");
    // The tip belongs to the process and not to the fixture, so TearDown would not close it.
    CloseProcessHelpTip();
}

TEST_F(ContextHelpTest, OldHelpFolderIsMendedInACopy) {
    const HelpPair pairs[] = {{kEditId, kFolderMsg}, {0, 0}};
    HELPINFO request = Request(HELPINFO_WINDOW, edit_, kEditId);
    EXPECT_EQ(ContextHelp(&request, pairs, "t"), 1);
    ASSERT_EQ(seen_.tips.size(), 1u);
    // The single folder is split in two with its words swapped, while the drive, the file name and
    // the text around them stay.
    EXPECT_EQ(seen_.tips[0].text, "See C:\\Help\\Vorpane\\x.chm");
    // The catalog is the host's: its entry stays as it was.
    EXPECT_STREQ(CatalogEntry(kFolderMsg), "See C:\\Vorpane Help\\x.chm");
}

TEST_F(ContextHelpTest, UnansweredTopicFallsBackToTheApplication) {
    seen_.answer = 0;
    {
        // Without an application object (as in the plug-in) nothing else happens.
        ASSERT_EQ(AfxGetApp(), nullptr);
        // The result is 1 although nobody answered, so it does not tell whether help appeared.
        EXPECT_EQ(ShowHelpTopic("edit_dnc_transmit", 5), 1);
        ASSERT_EQ(seen_.topics.size(), 1u);
        EXPECT_EQ(seen_.commands[0], 5);
    }
    RecordingApp app;
    // The null topic becomes index on its way, while the command 5 reaches the application
    // unchanged.
    EXPECT_EQ(ShowHelpTopic(nullptr, 5), 1);
    ASSERT_EQ(app.topics.size(), 1u);
    EXPECT_EQ(app.topics[0], "index");
    EXPECT_EQ(app.commands[0], 5u);

    const HelpPair empty[] = {{0, 0}};
    HELPINFO request = Request(HELPINFO_WINDOW, other_, kOtherId);
    // The topic reaches the application, yet the result is 0, unlike ShowHelpTopic's 1: only a tip
    // counts here.
    EXPECT_EQ(ContextHelp(&request, empty, "edit_dnc_recv"), 0);
    ASSERT_EQ(app.topics.size(), 2u);
    EXPECT_EQ(app.topics[1], "edit_dnc_recv");
    EXPECT_EQ(app.commands[1], static_cast<UINT>(kHelpTopicCommand));

    seen_.answer = kHelpRequestHandled;
    EXPECT_EQ(ShowHelpTopic("x", 1), 1);
    EXPECT_EQ(app.topics.size(), 2u);  // answered: no fallback
}

TEST(HelpPopup, RecordAndPosition) {
    const RECT window{50, 60, 150, 80};
    // A control id other than 0 places the pop-up by the control. The expected y of 95 is 15 below
    // the window's bottom edge at 80, so the control stays visible.
    HH_POPUP atControl = MakeHelpPopup("text", 12, POINT{70, 65}, window);
    // The size with 8-byte pointers, padding after the two leading integers included. A 32-bit
    // build would give a smaller number.
    EXPECT_EQ(atControl.cbStruct, 72);
    // With no module and string id 0, HTML Help takes the text from pszText.
    EXPECT_EQ(atControl.hinst, nullptr);
    EXPECT_EQ(atControl.idString, 0u);
    EXPECT_STREQ(atControl.pszText, "text");
    EXPECT_EQ(atControl.pt.x, 70);
    EXPECT_EQ(atControl.pt.y, 95);
    // All bits set asks for the default colour.
    EXPECT_EQ(atControl.clrForeground, static_cast<COLORREF>(-1));
    EXPECT_EQ(atControl.clrBackground, static_cast<COLORREF>(-1));
    EXPECT_EQ(atControl.rcMargins.left, 10);
    EXPECT_EQ(atControl.rcMargins.top, 10);
    EXPECT_EQ(atControl.rcMargins.right, 10);
    EXPECT_EQ(atControl.rcMargins.bottom, 10);
    EXPECT_EQ(atControl.pszFont, nullptr);

    // Id 0 means no control, so the mouse position is used without any offset and the window
    // rectangle plays no part.
    HH_POPUP atMouse = MakeHelpPopup("text", 0, POINT{70, 65}, window);
    EXPECT_EQ(atMouse.pt.x, 70);
    EXPECT_EQ(atMouse.pt.y, 65);
}

TEST(HelpPairs, LookUpStopsAtTheEndPair) {
    // A message of 0 ends the table, not an id of 0: the first pair is an ordinary entry for the
    // page. The pair for 9 is out of reach behind {8, 0}, and a missing table gives 0 as well.
    const HelpPair pairs[] = {{0, 5}, {7, 6}, {8, 0}, {9, 9}};
    EXPECT_EQ(FindHelpMessage(pairs, 0), 5);
    EXPECT_EQ(FindHelpMessage(pairs, 7), 6);
    EXPECT_EQ(FindHelpMessage(pairs, 8), 0);
    EXPECT_EQ(FindHelpMessage(pairs, 9), 0);  // beyond the end pair
    EXPECT_EQ(FindHelpMessage(nullptr, 0), 0);
}

}  // namespace
