// Help on a setup page as the page tests drive it: F1 typed in a field, a
// context-help request naming any control, and the setup dialog's Help
// button, with what reached the help tip and the host recorded.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PROTOCOLS/DIdoviri/WConfigBase.h"
#include "controls/help/ContextHelp.h"
#include "controls/help/HelpTip.h"
#include "support/HelpHost.h"
#include "support/PageFields.h"
#include "support/PageHarness.h"

// What the system posts to the focus window for a pressed F1 (WM_KEYF1);
// its default handling sends WM_HELP naming that window, and WM_HELP goes
// on up the parents to the page.
constexpr UINT kKeyF1 = 0x004D;

enum class HelpAsk {
    kF1,       // F1 typed in the field: into the window that holds its focus
    kRequest,  // a context-help request naming the control, sent to the page
};

struct HelpCase {
    int id;  // the control asked about; 0 names no control
    HelpAsk ask;
    int message;  // the catalog text the tip shows
    int at;       // the control the tip stands at; 0: the request's mouse position
};

// Every help tip asked for while it lives.
class TipRecorder {
public:
    TipRecorder() : previous_(SetHelpTipShower(Record)) { Tips().clear(); }
    ~TipRecorder() { SetHelpTipShower(previous_); }
    TipRecorder(const TipRecorder&) = delete;
    TipRecorder& operator=(const TipRecorder&) = delete;

    static std::vector<HelpTipRequest>& Tips() {
        static std::vector<HelpTipRequest> tips;
        return tips;
    }

private:
    static bool Record(const HelpTipRequest& request) {
        Tips().push_back(request);
        return true;
    }
    HelpTipShower previous_;
};

// Every topic asked for through the page base's topic seam while it lives.
class TopicRecorder {
public:
    TopicRecorder() : previous_(WConfigBase::SetTopicHelp(Record)) { Topics().clear(); }
    ~TopicRecorder() { WConfigBase::SetTopicHelp(previous_); }
    TopicRecorder(const TopicRecorder&) = delete;
    TopicRecorder& operator=(const TopicRecorder&) = delete;

    static std::vector<std::pair<std::string, int>>& Topics() {
        static std::vector<std::pair<std::string, int>> topics;
        return topics;
    }

private:
    static int Record(const char* topic, int command) {
        Topics().push_back({topic ? topic : "<null>", command});
        return 1;
    }
    WConfigBase::TopicHelp previous_;
};

// Asks the shown page for help on each case and checks the tip: the text
// "Help <message>" (set in the catalog for each case's message), parented
// to the parent of the window it stands at, at that window's top-left
// corner, and no topic asked of the host. Then: F1 in the field of
// textless once its message's text is emptied (a field after which no
// window has a text of its own), and the setup dialog's Help button
// (context type 0xBEEF, control id 0, no window), each ask the host for
// topic and show no tip; ShowPageHelp asks for topic through the base's
// topic seam.
inline void ExpectPageHelp(PageHarness& harness, WConfigBase& page, const std::vector<HelpCase>& cases,
                           const HelpCase& textless, const char* topic) {
    const auto help = [](int message) { return "Help " + std::to_string(message); };
    for (const HelpCase& c : cases) harness.SetText(c.message, help(c.message).c_str());
    HelpHost host;
    ASSERT_TRUE(host.ok());
    TipRecorder tips;
    const POINT mouse = {321, 123};
    const std::vector<std::pair<std::string, int>> topicOnly = {{topic, kHelpTopicCommand}};

    for (const HelpCase& c : cases) {
        SCOPED_TRACE((c.ask == HelpAsk::kF1 ? "F1 in " : "help on ") + std::to_string(c.id));
        TipRecorder::Tips().clear();
        host.requests.clear();
        HWND control = c.id == 0 ? page.m_hWnd : GetDlgItem(page.m_hWnd, c.id);
        ASSERT_NE(control, nullptr);
        if (c.ask == HelpAsk::kF1) {
            PostMessageA(FocusWindowOf(control), kKeyF1, 0, 0);
            harness.Pump();
        } else {
            HELPINFO info = {};
            info.cbSize = sizeof info;
            info.iContextType = HELPINFO_WINDOW;
            info.iCtrlId = c.id;
            info.hItemHandle = control;
            info.MousePos = mouse;
            page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        }
        EXPECT_TRUE(host.requests.empty());
        EXPECT_EQ(TipRecorder::Tips().size(), 1u);
        if (TipRecorder::Tips().size() != 1) continue;
        const HelpTipRequest& tip = TipRecorder::Tips()[0];
        EXPECT_EQ(tip.text, help(c.message));
        HWND at = c.at == 0 ? page.m_hWnd : GetDlgItem(page.m_hWnd, c.at);
        EXPECT_EQ(tip.parent, GetParent(at));
        POINT expected = mouse;
        if (c.at != 0) {
            RECT rect = {};
            GetWindowRect(at, &rect);
            expected = {rect.left, rect.top};
        }
        EXPECT_EQ(tip.position.x, expected.x);
        EXPECT_EQ(tip.position.y, expected.y);
    }

    {
        SCOPED_TRACE("F1 in " + std::to_string(textless.id) + " without a text");
        TipRecorder::Tips().clear();
        host.requests.clear();
        harness.SetText(textless.message, "");
        PostMessageA(FocusWindowOf(GetDlgItem(page.m_hWnd, textless.id)), kKeyF1, 0, 0);
        harness.Pump();
        EXPECT_TRUE(TipRecorder::Tips().empty());
        EXPECT_EQ(host.requests, topicOnly);
    }

    {
        SCOPED_TRACE("the setup dialog's Help button");
        TipRecorder::Tips().clear();
        host.requests.clear();
        HELPINFO info = {};
        info.cbSize = sizeof info;
        info.iContextType = kHelpContextPageTopic;
        page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_TRUE(TipRecorder::Tips().empty());
        EXPECT_EQ(host.requests, topicOnly);
    }

    TopicRecorder topics;
    page.ShowPageHelp();
    EXPECT_EQ(TopicRecorder::Topics(), topicOnly);
}
