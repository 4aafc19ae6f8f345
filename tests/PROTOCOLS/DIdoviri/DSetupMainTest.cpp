// The setup dialog in this process, shown modally and worked from inside
// its loop by SetupDriver, on two stores of temporary files.
#include "PROTOCOLS/DIdoviri/DSetupMain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "PROTOCOLS/DIdoviri/SetupState.h"
#include "config/GIniFile.h"
#include "PageHelp.h"
#include "controls/help/ContextHelp.h"
#include "platform/Afx.h"
#include "support/ActivationWatch.h"
#include "support/BoxRecorder.h"
#include "support/SetupDriver.h"
#include "support/TestCatalog.h"
#include "system/TempFolder.h"

namespace {

using ::testing::ElementsAre;

const char kSettings[] = "\r\n[STANDARDSERIAL]\r\nCOMPORT         = COM1\r\n\r\n";
const char kGeneral[] = "\r\n[SERIALPORTS]\r\nUSER0           = COM1\r\n\r\n";

class SetupDialog : public testing::Test {
protected:
    SetupDialog() {
        settingsPath = folder.Write("Settings.ini", kSettings);
        generalPath = folder.Write("General.ini", kGeneral);
        settings = std::make_unique<GIniFile>(settingsPath.c_str());
        general = std::make_unique<GIniFile>(generalPath.c_str());
    }
    // Runs the dialog with the steps; the dialog must have closed itself.
    void Run(std::vector<SetupDriver::Step> steps) {
        const size_t count = steps.size();
        SetupDriver driver(std::move(steps));
        RunProtocolSetup(settings.get(), general.get());
        EXPECT_TRUE(driver.DialogSeen());
        EXPECT_EQ(driver.StepsRun(), count);
        EXPECT_FALSE(driver.LeftOpen());
        EXPECT_THAT(driver.Boxes(), ::testing::IsEmpty());
    }
    std::string SettingsText() const { return TempFolder::Read(settingsPath); }

    TestCatalog catalog;
    BoxRecorder boxes;
    TempFolder folder;
    std::string settingsPath, generalPath;
    std::unique_ptr<GIniFile> settings, general;
};

template <typename T>
T* Object(HWND dialog, int id) {
    return dynamic_cast<T*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id)));
}

TEST_F(SetupDialog, TreeHoldsTheFivePagesAndTheCaptionFollowsTheSelection) {
    std::vector<std::string> names, captions;
    Run({
        [&](HWND d) {
            names = SetupDriver::PageNames(d);
            captions.push_back(Object<WGradientStatic>(d, DSetupMain::kCaptionId)->GetText().GetString());
            SetupDriver::SelectPage(d, 3);
            captions.push_back(Object<WGradientStatic>(d, DSetupMain::kCaptionId)->GetText().GetString());
            EXPECT_NE(GetDlgItem(SetupDriver::ShownPage(d), PSetupStandardSerialDirs::kSendPathId), nullptr)
                << "the shown page is the folders page";
        },
        [&](HWND d) { SetupDriver::Click(d, IDCANCEL); },
    });
    EXPECT_THAT(names, ElementsAre("COM port", "Transmit", "Receive", "Folders", "Version"));
    EXPECT_THAT(captions, ElementsAre("COM port", "Folders"));
}

TEST_F(SetupDialog, ButtonsAndTitleComeFromTheCatalogAndTheSettings) {
    settings->SetValue("INFO", "DESCRIPTION", "Lathe 3");
    std::vector<std::string> texts;
    bool logoShown = true;
    Run({
        [&](HWND d) {
            char text[256];
            for (int id : {0, DSetupMain::kDefaultId, IDOK, IDCANCEL, DSetupMain::kHelpId}) {
                GetWindowTextA(id ? GetDlgItem(d, id) : d, text, sizeof text);
                texts.push_back(text);
            }
            logoShown = IsWindowVisible(GetDlgItem(d, DSetupMain::kLogoId));
            EXPECT_NE(Object<WLogoPainter>(d, DSetupMain::kLogoId)->Bitmap(), nullptr);
            SetupDriver::Click(d, IDCANCEL);
        },
    });
    EXPECT_THAT(texts, ElementsAre("Protocol settings: Lathe 3", "Default", "OK", "Cancel", "Help"));
    EXPECT_FALSE(logoShown);
}

TEST_F(SetupDialog, TextsMissingFromTheCatalogShowEmpty) {
    for (int number : {336, 349, 5050}) catalog.catalog.Clear(number);
    std::string defaultText = "?", okText = "?";
    std::vector<std::string> names;
    Run({[&](HWND d) {
        char text[256];
        GetDlgItemTextA(d, DSetupMain::kDefaultId, text, sizeof text);
        defaultText = text;
        GetDlgItemTextA(d, IDOK, text, sizeof text);
        okText = text;
        names = SetupDriver::PageNames(d);
        SetupDriver::Click(d, IDCANCEL);
    }});
    EXPECT_EQ(defaultText, "");
    EXPECT_EQ(okText, "");
    EXPECT_THAT(names, ElementsAre("COM port", "", "Receive", "Folders", "Version"));
}

TEST_F(SetupDialog, AMissingDescriptionEndsTheTitleAfterThePrefixAndOkAddsTheKey) {
    std::string title;
    Run({[&](HWND d) {
        char text[256];
        GetWindowTextA(d, text, sizeof text);
        title = text;
        SetupDriver::Click(d, IDOK);
    }});
    EXPECT_EQ(title, "Protocol settings: ");
    GIniFile reread(settingsPath.c_str());
    EXPECT_TRUE(reread.HasKey("INFO", "DESCRIPTION"));
}

TEST_F(SetupDialog, SelectingAPageAgainKeepsItsEdits) {
    std::string shown;
    Run({
        [&](HWND d) { SetupDriver::SelectPage(d, 1); },
        [&](HWND d) {
            SetDlgItemTextA(SetupDriver::ShownPage(d), PSetupStandardSerialTransmit::kTimeoutId, "17");
            SetupDriver::SelectPage(d, 0);
        },
        [&](HWND d) { SetupDriver::SelectPage(d, 1); },
        [&](HWND d) {
            char text[32];
            GetDlgItemTextA(SetupDriver::ShownPage(d), PSetupStandardSerialTransmit::kTimeoutId, text, sizeof text);
            shown = text;
            SetupDriver::Click(d, IDOK);
        },
    });
    EXPECT_EQ(shown, "17");
    GIniFile reread(settingsPath.c_str());
    EXPECT_EQ(reread.GetValue("STANDARDSERIAL", "TRAN_TIMEOUT", ""), "17");
}

TEST_F(SetupDialog, DefaultOnTheVersionPageChangesNothing) {
    std::string before, after;
    Run({
        [&](HWND d) { SetupDriver::SelectPage(d, 4); },
        [&](HWND d) {
            char text[256];
            GetDlgItemTextA(SetupDriver::ShownPage(d), PSetupShowVersion::kVersionId, text, sizeof text);
            before = text;
            SetupDriver::Click(d, DSetupMain::kDefaultId);
            GetDlgItemTextA(SetupDriver::ShownPage(d), PSetupShowVersion::kVersionId, text, sizeof text);
            after = text;
            SetupDriver::Click(d, IDCANCEL);
        },
    });
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(after, before);
    EXPECT_EQ(SettingsText(), kSettings);
}

TEST_F(SetupDialog, TabFromTheTreeEntersTheSelectedPage) {
    ActivationWatch watch;
    ASSERT_TRUE(watch.ok());
    bool judged = false, consumed = false, inPage = false;
    Run({
        [&](HWND d) {
            SetupDriver::SelectPage(d, 2);
            HWND tree = SetupDriver::Tree(d);
            HWND page = SetupDriver::ShownPage(d);
            // A try during which another process took the activation says
            // nothing about the dialog.
            for (int tries = 0; tries < 5 && !judged; ++tries) {
                const int deactivations = watch.Deactivations();
                SetFocus(tree);
                const bool treeFocused = GetFocus() == tree;
                MSG msg = {tree, WM_KEYDOWN, VK_TAB, 1, GetTickCount(), {}};
                consumed = CWnd::WalkPreTranslateTree(d, &msg);
                inPage = page != nullptr && IsChild(page, GetFocus());
                judged = treeFocused && watch.Deactivations() == deactivations;
            }
            SetupDriver::Click(d, IDCANCEL);
        },
    });
    ASSERT_TRUE(judged) << "another process took the activation during every try";
    EXPECT_TRUE(consumed);
    EXPECT_TRUE(inPage) << "the focus stayed outside the page";
}

TEST_F(SetupDialog, HelpOnTheDialogItselfShowsNothing) {
    LRESULT answer = 0;
    Run({[&](HWND d) {
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.hItemHandle = d;
        answer = SendMessageA(d, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        SetupDriver::Click(d, IDCANCEL);
    }});
    EXPECT_EQ(answer, TRUE);
}

// The host's main window of this thread: it records the help topics asked for.
std::vector<std::string> g_topics;
LRESULT CALLBACK HostMain(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kHelpRequestMessage) {
        g_topics.push_back(reinterpret_cast<const char*>(wParam));
        return kHelpRequestHandled;
    }
    return DefWindowProcA(wnd, message, wParam, lParam);
}

TEST_F(SetupDialog, TheHelpButtonAsksTheHostForTheSelectedPagesTopic) {
    g_topics.clear();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostMain;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SetupDialogTestHost";
    RegisterClassA(&wc);
    HWND main = CreateWindowExA(0, wc.lpszClassName, "host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_NE(main, nullptr);
    AfxAttachCurrentThread();
    ASSERT_EQ(AfxGetMainWnd(), main);
    Run({
        [&](HWND d) { SetupDriver::Click(d, DSetupMain::kHelpId); },
        [&](HWND d) { SetupDriver::SelectPage(d, 3); },
        [&](HWND d) {
            SetupDriver::Click(d, DSetupMain::kHelpId);
            SetupDriver::Click(d, IDCANCEL);
        },
    });
    DestroyWindow(main);
    EXPECT_THAT(g_topics, ElementsAre("edit_dnc_comport", "edit_dnc_dirs"));
}

// A host store in deferred mode with a change of its own: Cancel leaves
// both in place, OK adds the pages' keys, and the store stays deferred.
TEST_F(SetupDialog, AHostsDeferredStoreKeepsItsModeAndItsOwnChange) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TempFolder::WriteFile(settingsPath, kSettings);
        settings = std::make_unique<GIniFile>(settingsPath.c_str());
        settings->SetDeferred(true);
        settings->SetValue("INFO", "DESCRIPTION", "the host's own");
        Run({[ok](HWND d) { SetupDriver::Click(d, ok ? IDOK : IDCANCEL); }});
        EXPECT_EQ(SettingsText(), kSettings) << "a deferred store writes when its host saves";
        EXPECT_EQ(settings->GetValue("INFO", "DESCRIPTION", ""), "the host's own");
        EXPECT_EQ(settings->HasKey("STANDARDSERIAL", "BAUDRATE"), ok);
        EXPECT_TRUE(settings->SetDeferred(false)) << "still deferred";
        EXPECT_NE(SettingsText().find("the host's own"), std::string::npos);
    }
}

// One store passed as both the settings and the general store: held once,
// it is immediate again after OK and after Cancel, so the host's later
// changes reach the file at once.
TEST_F(SetupDialog, OneStoreAsBothIsLeftAsItWasOnOkAndOnCancel) {
    const std::string both = std::string(kSettings) + "[SERIALPORTS]\r\nUSER0 = COM1\r\n";
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TempFolder::WriteFile(settingsPath, both);
        settings = std::make_unique<GIniFile>(settingsPath.c_str());
        SetupDriver driver({[ok](HWND d) { SetupDriver::Click(d, ok ? IDOK : IDCANCEL); }});
        RunProtocolSetup(settings.get(), settings.get());
        EXPECT_EQ(driver.StepsRun(), 1u);
        EXPECT_FALSE(driver.LeftOpen());
        if (ok) {
            GIniFile reread(settingsPath.c_str());
            EXPECT_EQ(reread.GetValue("STANDARDSERIAL", "BAUDRATE", ""), "9600") << "the pages' keys";
            EXPECT_EQ(reread.GetValue("SERIALPORTS", "USER0", ""), "COM1") << "the port list's keys";
        } else {
            EXPECT_EQ(SettingsText(), both);
        }
        const std::string afterDialog = SettingsText();
        EXPECT_FALSE(settings->SetDeferred(false)) << "the store stayed deferred";
        settings->SetValue("INFO", "DESCRIPTION", "the host's later change");
        EXPECT_NE(SettingsText(), afterDialog);
        EXPECT_NE(SettingsText().find("the host's later change"), std::string::npos) << "written at once";
    }
}

// Default on the port page puts software flow back from the defaults, but
// "Wait for Xon" on the transmit page stays as the user's choice left it.
TEST_F(SetupDialog, DefaultOnThePortPageLeavesWaitForXonAlone) {
    TempFolder::WriteFile(settingsPath, "[STANDARDSERIAL]\r\nCOMPORT = COM1\r\nFLOWCONTROL = NONE\r\n"
                                        "[DEFAULT STANDARDSERIAL]\r\nFLOWCONTROL = SOFTWARE\r\n");
    settings = std::make_unique<GIniFile>(settingsPath.c_str());
    std::string flowShown;
    bool waitXonEnabled = true;
    Run({
        [&](HWND d) {
            SetupDriver::Click(d, DSetupMain::kDefaultId);
            char text[64] = {};
            GetDlgItemTextA(SetupDriver::ShownPage(d), PSetupCommPort::kFlowControlId, text, sizeof text);
            flowShown = text;
            SetupDriver::SelectPage(d, 1);
        },
        [&](HWND d) {
            waitXonEnabled = IsWindowEnabled(GetDlgItem(SetupDriver::ShownPage(d), PSetupStandardSerialTransmit::kWaitXonId));
            SetupDriver::Click(d, IDCANCEL);
        },
    });
    EXPECT_EQ(flowShown, "Software (XON/XOFF)") << "the defaults are shown";
    EXPECT_FALSE(waitXonEnabled);
}

// ---- Help with the stand-in host's texts ----------------------------------------

// Every help table of the pages, with the page it belongs to.
struct PageTable {
    const char* page;
    const HelpPair* pairs;
};
const PageTable kPageTables[] = {
    {"COM port", PSetupCommPort::kHelpPairs},
    {"Transmit", PSetupStandardSerialTransmit::kHelpPairs},
    {"Receive", PSetupStandardSerialReceive::kHelpPairs},
    {"Folders", PSetupStandardSerialDirs::kHelpPairs},
};
// The numbers the host keeps without a text, for the "no text, ask for
// the topic" path: the port page's entry of control 38001, which no page has.
const std::set<int> kTextless = {5082};

TEST(SetupHostTexts, TheHostHasATextForEveryNumberOfEveryPagesTable) {
    const std::vector<const char*> texts = HostCatalog::EnglishTexts();
    for (const PageTable& table : kPageTables) {
        for (const HelpPair* pair = table.pairs; pair->messageNumber != 0; ++pair) {
            SCOPED_TRACE(std::string(table.page) + ": control " + std::to_string(pair->controlId) + ", message " +
                         std::to_string(pair->messageNumber));
            ASSERT_LT(static_cast<size_t>(pair->messageNumber), texts.size());
            const char* text = texts[pair->messageNumber];
            if (kTextless.count(pair->messageNumber)) {
                EXPECT_EQ(text, nullptr);
                continue;
            }
            ASSERT_NE(text, nullptr);
            EXPECT_GT(strlen(text), 10u);
        }
    }
}

// F1 typed in every field of every page of the dialog, with the host's own
// texts: each shows one tip, with the host's text of the field's entry,
// and never asks the host for a topic.
TEST_F(SetupDialog, F1InEveryFieldOfEveryPageShowsTheHostsTextOfIt) {
    // Every field enabled: software flow frees DTR, RTS and "Wait for Xon",
    // parity checking the insert character.
    TempFolder::WriteFile(settingsPath, "[STANDARDSERIAL]\r\nCOMPORT = COM1\r\nFLOWCONTROL = SOFTWARE\r\nUSEPARITY = Yes\r\n");
    settings = std::make_unique<GIniFile>(settingsPath.c_str());
    HelpHost host;
    ASSERT_TRUE(host.ok());
    TipRecorder tips;
    const std::vector<const char*> texts = HostCatalog::EnglishTexts();
    std::vector<size_t> fieldCounts;
    std::vector<SetupDriver::Step> steps;
    for (int index = 0; index < 4; ++index) {
        steps.push_back([index](HWND d) { SetupDriver::SelectPage(d, index); });
        steps.push_back([&, index](HWND d) {
            HWND page = SetupDriver::ShownPage(d);
            const std::vector<HWND> fields = Fields(page);
            fieldCounts.push_back(fields.size());
            for (HWND field : fields) {
                const int id = GetDlgCtrlID(field);
                SCOPED_TRACE(std::string(kPageTables[index].page) + ": F1 in " + std::to_string(id));
                const int message = FindHelpMessage(kPageTables[index].pairs, id);
                ASSERT_NE(message, 0) << "the field has a help entry";
                ASSERT_LT(static_cast<size_t>(message), texts.size());
                ASSERT_NE(texts[message], nullptr) << "the host has a text for " << message;
                TipRecorder::Tips().clear();
                host.requests.clear();
                PostMessageA(FocusWindowOf(field), kKeyF1, 0, 0);
                SetupDriver::Pump(3, 5);
                ASSERT_EQ(TipRecorder::Tips().size(), 1u);
                EXPECT_EQ(TipRecorder::Tips()[0].text, texts[message]);
                EXPECT_TRUE(host.requests.empty());
            }
        });
    }
    steps.push_back([](HWND d) { SetupDriver::Click(d, IDCANCEL); });
    Run(std::move(steps));
    // Every field of the templates took part.
    EXPECT_THAT(fieldCounts, ElementsAre(12u, 16u, 10u, 8u));
}

// A help request naming control 38001, which the port page's table names
// without a text in the host's catalog: no tip, the page's topic instead.
TEST_F(SetupDialog, AHelpEntryWithoutAHostTextAsksForThePagesTopic) {
    HelpHost host;
    ASSERT_TRUE(host.ok());
    TipRecorder tips;
    Run({[&](HWND d) {
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = 38001;
        SendMessageA(SetupDriver::ShownPage(d), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        SetupDriver::Click(d, IDCANCEL);
    }});
    EXPECT_TRUE(TipRecorder::Tips().empty());
    EXPECT_THAT(host.requests, ElementsAre(std::pair<std::string, int>("edit_dnc_comport", kHelpTopicCommand)));
}

// ---- Refusals ----------------------------------------------------------------

TEST_F(SetupDialog, WithoutACatalogOrASettingsStoreNothingIsShown) {
    struct Case {
        const char* name;
        bool catalog;
        bool settingsStore;
    };
    for (const Case& c : {Case{"before DllInit", false, true}, Case{"no settings store", true, false}}) {
        SCOPED_TRACE(c.name);
        if (!c.catalog) ResetMessageCatalogForTests();
        SetupDriver driver({[](HWND d) { SetupDriver::Click(d, IDCANCEL); }});
        RunProtocolSetup(c.settingsStore ? settings.get() : nullptr, general.get());
        EXPECT_FALSE(driver.DialogSeen());
        EXPECT_EQ(SettingsText(), kSettings);
        EXPECT_EQ(TheSetupState().settings, nullptr);
        KeepMessageCatalog(catalog.catalog.Table());
    }
}

TEST_F(SetupDialog, ASecondCallWhileOpenReturnsAtOnceAndTakesNothingOver) {
    TempFolder other;
    const std::string otherPath = other.Write("Other.ini", kSettings);
    GIniFile otherStore(otherPath.c_str());
    GIniFile* seen = nullptr;
    // A second dialog would run its own loop inside this step, where the
    // driver, out of steps, would cancel it and count it as left open.
    Run({[&](HWND d) {
        RunProtocolSetup(&otherStore, &otherStore);
        seen = TheSetupState().settings;
        SetupDriver::Click(d, IDOK);
    }});
    EXPECT_EQ(seen, settings.get());
    EXPECT_EQ(TempFolder::Read(otherPath), kSettings);
    EXPECT_EQ(TheSetupState().settings, nullptr) << "no pointer is kept after the call";
    EXPECT_EQ(TheSetupState().general, nullptr);
}

// A page whose window the system refuses to make: the CBT hook refuses
// the second page dialog made inside the page frame.
HHOOK g_refuseHook = nullptr;
int g_pagesMade = 0;
LRESULT CALLBACK RefuseSecondPage(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTA* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        if (create->hwndParent != nullptr && GetDlgCtrlID(create->hwndParent) == DSetupMain::kFrameId &&
            ++g_pagesMade == 2)
            return 1;
    }
    (void)wParam;
    return CallNextHookEx(g_refuseHook, code, wParam, lParam);
}

TEST_F(SetupDialog, APageThatCannotBeMadeIsLeftOut) {
    g_pagesMade = 0;
    g_refuseHook = SetWindowsHookExA(WH_CBT, RefuseSecondPage, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_refuseHook, nullptr);
    std::vector<std::string> names;
    Run({
        [&](HWND d) {
            names = SetupDriver::PageNames(d);
            UnhookWindowsHookEx(g_refuseHook);
            g_refuseHook = nullptr;
            SetupDriver::SelectPage(d, 1);
        },
        [&](HWND d) { SetupDriver::Click(d, IDOK); },
    });
    if (g_refuseHook) UnhookWindowsHookEx(g_refuseHook);
    EXPECT_THAT(names, ElementsAre("COM port", "Receive", "Folders", "Version"));
    GIniFile reread(settingsPath.c_str());
    EXPECT_TRUE(reread.HasKey("STANDARDSERIAL", "RECV_TIMEOUT"));
    EXPECT_FALSE(reread.HasKey("STANDARDSERIAL", "TRAN_CRLF")) << "the missing transmit page saved";
}

}  // namespace
