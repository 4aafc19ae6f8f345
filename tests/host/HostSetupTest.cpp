// The setup command of the stand-in host with the shipped DLL: the dialog
// worked from inside its loop (SetupDriver), the files checked afterwards.
#include "host/HostSetup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "config/GDll.h"
#include "config/GIniFile.h"
#include "support/ActivationWatch.h"
#include "support/PageFields.h"
#include "support/PtyRig.h"
#include "support/SetupDriver.h"
#include "support/TestPrograms.h"
#include "system/ProductFolders.h"
#include "system/TempFolder.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Ids of the dialog and its pages, as the plug-in's templates give them.
constexpr int kHelpButton = 22710;
constexpr int kDefaultButton = 22701;
constexpr int kTransmitTimeout = 22771;  // TRAN_TIMEOUT on the transmit page
constexpr int kTransmitLineEnd = 22758;  // TRAN_CRLF
constexpr int kBaudRate = 22717;         // BAUDRATE on the port page

// The help tip window of this thread, or null: other test processes on the
// display show tips of the same class.
BOOL CALLBACK FindTip(HWND wnd, LPARAM found) {
    char name[32] = {};
    GetClassNameA(wnd, name, sizeof name);
    if (strcmp(name, "WHtmlTip") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = wnd;
    return FALSE;
}
HWND ThreadTip() {
    HWND tip = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindTip, reinterpret_cast<LPARAM>(&tip));
    return tip;
}

const char kSettings[] = "\r\n[STANDARDSERIAL]\r\nCOMPORT         = COM1\r\n\r\n";
const char kGeneral[] = "\r\n[SERIALPORTS]\r\nUSER0           = COM1\r\n\r\n";

class HostSetup : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Load()) << "error " << host.LastError();
        ASSERT_NE(host.ProtocolSetup, nullptr) << "the DLL exports ProtocolSetup";
        ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
        options.command = HostCommand::kSetup;
        options.settings = folder.Write("Settings.ini", kSettings);
        options.general = folder.Write("General.ini", kGeneral);
    }
    int Run(std::vector<SetupDriver::Step> steps) {
        const size_t count = steps.size();
        SetupDriver driver(std::move(steps));
        SetupIo io;
        io.print = [this](const std::string& line) { lines.push_back(line); };
        const int exit = RunSetup(host, options, io);
        EXPECT_TRUE(driver.DialogSeen());
        EXPECT_EQ(driver.StepsRun(), count);
        EXPECT_FALSE(driver.LeftOpen());
        EXPECT_THAT(driver.Boxes(), ::testing::IsEmpty());
        return exit;
    }
    std::string Stored(const char* key) {
        GIniFile reread(options.settings.c_str());
        return reread.HasKey("STANDARDSERIAL", key) ? reread.GetValue("STANDARDSERIAL", key, "") : "(none)";
    }

    PluginHost host;
    TempFolder folder;
    HostOptions options;
    std::vector<std::string> lines;
};

// Pages shown on a file that lacks their keys, an edit, then the dialog
// closed one way or another: only OK writes, and then only shown pages.
TEST_F(HostSetup, OnlyOkWritesAndCancelEscapeAndTheCloseBoxLeaveBothFiles) {
    struct Case {
        const char* name;
        SetupDriver::Step close;
        bool writes;
    };
    const Case cases[] = {
        {"OK", [](HWND d) { SetupDriver::Click(d, IDOK); }, true},
        {"Cancel", [](HWND d) { SetupDriver::Click(d, IDCANCEL); }, false},
        {"Escape",
         [](HWND d) {
             SetFocus(SetupDriver::Tree(d));
             SetupDriver::Key(SetupDriver::Tree(d), VK_ESCAPE);
         },
         false},
        {"close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder::WriteFile(options.settings, kSettings);
        TempFolder::WriteFile(options.general, kGeneral);
        lines.clear();
        EXPECT_EQ(Run({
                      [](HWND d) { SetupDriver::SelectPage(d, 1); },
                      [](HWND d) {
                          SetDlgItemTextA(SetupDriver::ShownPage(d), kTransmitTimeout, "9");
                          SetupDriver::SelectPage(d, 2);
                      },
                      c.close,
                  }),
                  kExitFinished);
        if (c.writes) {
            EXPECT_EQ(Stored("TRAN_TIMEOUT"), "9");
            EXPECT_EQ(Stored("RECV_TIMEOUT"), "5000");  // shown, so saved
            EXPECT_EQ(Stored("BAUDRATE"), "9600");
            EXPECT_FALSE(GIniFile(options.settings.c_str()).HasSection("DIRECTORIES"))
                << "the folders page was never shown";
            EXPECT_THAT(lines, Contains("settings changed: " + options.settings));
        } else {
            EXPECT_EQ(TempFolder::Read(options.settings), kSettings);
            EXPECT_THAT(lines, Contains("settings unchanged: " + options.settings));
        }
        if (!c.writes) {
            EXPECT_EQ(TempFolder::Read(options.general), kGeneral);
            EXPECT_THAT(lines, Contains("general unchanged: " + options.general));
        }
    }
}

TEST_F(HostSetup, OkAtOnceSavesThePortPageOnly) {
    Run({[](HWND d) { SetupDriver::Click(d, IDOK); }});
    EXPECT_EQ(Stored("COMPORT"), "COM1");
    EXPECT_EQ(Stored("BAUDRATE"), "9600");
    for (const char* key : {"TRAN_CRLF", "TRAN_TIMEOUT", "RECV_TIMEOUT", "RECV_CRLF"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Stored(key), "(none)");
    }
}

TEST_F(HostSetup, OkMakesAMissingSettingsFile) {
    ASSERT_TRUE(DeleteFileA(options.settings.c_str()));
    Run({[](HWND d) { SetupDriver::Click(d, IDOK); }});
    EXPECT_EQ(Stored("BAUDRATE"), "9600");
    EXPECT_THAT(lines, Contains("settings created: " + options.settings));
}

TEST_F(HostSetup, CancelOnAMissingSettingsFileMakesNone) {
    ASSERT_TRUE(DeleteFileA(options.settings.c_str()));
    Run({[](HWND d) { SetupDriver::Click(d, IDCANCEL); }});
    EXPECT_EQ(GetFileAttributesA(options.settings.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_THAT(lines, Contains("settings not created: " + options.settings));
}

// The two lines setup ends with, for each way the files can stand and the
// dialog can close; each file checked byte for byte.
TEST_F(HostSetup, TheLastLinesSayWhatBecameOfEachFile) {
    struct Case {
        const char* name;
        bool settingsExists, generalExists, ok;
        bool oneFile;  // --general names the settings file
        const char* settingsLine;
        const char* generalLine;
    };
    const Case cases[] = {
        {"both there, Cancel", true, true, false, false, "settings unchanged: ", "general unchanged: "},
        {"both there, OK", true, true, true, false, "settings changed: ", "general changed: "},
        {"settings missing, Cancel", false, true, false, false, "settings not created: ", "general unchanged: "},
        {"settings missing, OK", false, true, true, false, "settings created: ", "general changed: "},
        {"general missing, Cancel", true, false, false, false, "settings unchanged: ", "general not created: "},
        {"general missing, OK", true, false, true, false, "settings changed: ", "general created: "},
        {"one file, Cancel", true, true, false, true, "settings unchanged: ", "general unchanged: "},
        {"one file, OK", true, true, true, true, "settings changed: ", "general changed: "},
    };
    const std::string separate = options.general;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.general = c.oneFile ? options.settings : separate;
        const std::string settingsText = c.oneFile ? std::string(kSettings) + kGeneral : kSettings;
        DeleteFileA(options.settings.c_str());
        DeleteFileA(separate.c_str());
        if (c.settingsExists) TempFolder::WriteFile(options.settings, settingsText);
        if (c.generalExists && !c.oneFile) TempFolder::WriteFile(separate, kGeneral);
        lines.clear();
        Run({[&c](HWND d) { SetupDriver::Click(d, c.ok ? IDOK : IDCANCEL); }});
        ASSERT_GE(lines.size(), 2u);
        EXPECT_THAT(std::vector<std::string>(lines.end() - 2, lines.end()),
                    ElementsAre(c.settingsLine + options.settings, c.generalLine + options.general));
        if (!c.ok) {
            EXPECT_EQ(ReadFileBytes(options.settings), c.settingsExists ? std::optional(settingsText) : std::nullopt);
            if (!c.oneFile) {
                EXPECT_EQ(ReadFileBytes(separate), c.generalExists ? std::optional<std::string>(kGeneral) : std::nullopt);
            }
        } else {
            EXPECT_EQ(Stored("BAUDRATE"), "9600");
            GIniFile general(options.general.c_str());
            // The port list's keys: PORTLIST0 is in no file before, only OK
            // writes it; USER0 was there unless the general file was missing.
            EXPECT_TRUE(general.HasKey("SERIALPORTS", "PORTLIST0")) << "the port list's keys";
            if (!c.generalExists) {
                EXPECT_TRUE(general.HasKey("SERIALPORTS", "USER0")) << "the port list's keys";
            }
        }
    }
    options.general = separate;
}

// The pages' fields as the user meets them through this host: F1 in each
// field of each page shows a tip and asks the host for no topic.
TEST_F(HostSetup, F1InEveryFieldOfEveryPageShowsATip) {
    TempFolder::WriteFile(options.settings,
                          "[STANDARDSERIAL]\r\nCOMPORT = COM1\r\nFLOWCONTROL = SOFTWARE\r\nUSEPARITY = Yes\r\n");
    ActivationWatch watch;
    ASSERT_TRUE(watch.ok());
    std::vector<std::string> missing;  // "page/id" of each field without a tip
    std::vector<size_t> counts;
    int unjudged = 0;
    std::vector<SetupDriver::Step> steps;
    for (int index = 0; index < 4; ++index) {
        steps.push_back([index](HWND d) { SetupDriver::SelectPage(d, index); });
        steps.push_back([&, index](HWND d) {
            HWND page = SetupDriver::ShownPage(d);
            const std::vector<HWND> fields = Fields(page);
            for (HWND field : fields) {
                bool shown = false, judged = false;
                // The tip closes when the thread loses the activation: a try
                // during which another process took it says nothing.
                for (int tries = 0; tries < 5 && !judged; ++tries) {
                    const int deactivations = watch.Deactivations();
                    SetFocus(field);  // the last tip loses the focus and goes
                    SetupDriver::Pump(3, 10);
                    PostMessageA(FocusWindowOf(field), 0x004D /* WM_KEYF1 */, 0, 0);
                    // The tip shows on a timer of its own: on a loaded
                    // machine it can take longer than a few pumps.
                    for (int round = 0; round < 150 && !shown; ++round) {
                        SetupDriver::Pump(1, 20);
                        HWND tip = ThreadTip();
                        shown = tip != nullptr && IsWindowVisible(tip);
                    }
                    judged = watch.Deactivations() == deactivations;
                }
                if (!judged) ++unjudged;
                if (judged && !shown) missing.push_back(std::to_string(index) + "/" + std::to_string(GetDlgCtrlID(field)));
            }
            counts.push_back(fields.size());
            SetFocus(SetupDriver::Tree(d));
        });
    }
    steps.push_back([](HWND d) { SetupDriver::Click(d, IDCANCEL); });
    Run(std::move(steps));
    EXPECT_EQ(unjudged, 0) << "another process took the activation during every try";
    EXPECT_THAT(missing, ::testing::IsEmpty());
    EXPECT_THAT(counts, ElementsAre(12u, 16u, 10u, 8u));
    for (const std::string& line : lines) EXPECT_THAT(line, ::testing::Not(HasSubstr("help topic"))) << line;
}

// The host keeps one number of the port page's table without a text (for
// control 38001, which no page has): a request naming that control asks
// for the page's topic.
TEST_F(HostSetup, AHelpEntryWithoutAHostTextPrintsThePagesTopic) {
    Run({[](HWND d) {
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = 38001;
        SendMessageA(SetupDriver::ShownPage(d), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        SetupDriver::Click(d, IDCANCEL);
    }});
    EXPECT_THAT(lines, Contains("help topic: edit_dnc_comport (command 0xF001)"));
    EXPECT_EQ(ThreadTip(), nullptr);
}

TEST_F(HostSetup, TheTitleNamesTheMachineOfTheSettings) {
    TempFolder::WriteFile(options.settings, std::string(kSettings) + "[INFO]\r\nDESCRIPTION = Mill 2\r\n");
    std::string title;
    Run({[&](HWND d) {
        char text[256] = {};
        GetWindowTextA(d, text, sizeof text);
        title = text;
        SetupDriver::Click(d, IDCANCEL);
    }});
    EXPECT_EQ(title, "Protocol settings: Mill 2");
}

TEST_F(HostSetup, DefaultPutsThePagesDefaultsBackBeforeOk) {
    std::string shown;
    Run({
        [](HWND d) { SetupDriver::SelectPage(d, 1); },
        [&](HWND d) {
            HWND page = SetupDriver::ShownPage(d);
            SetDlgItemTextA(page, kTransmitTimeout, "9");
            SetupDriver::Click(d, kDefaultButton);
            char text[32] = {};
            GetDlgItemTextA(page, kTransmitTimeout, text, sizeof text);
            shown = text;
            SetupDriver::Click(d, IDOK);
        },
    });
    EXPECT_EQ(shown, "0");
    EXPECT_EQ(Stored("TRAN_TIMEOUT"), "0");
}

TEST_F(HostSetup, HelpAsksTheHostForThePageTopicAndF1ShowsAControlsText) {
    ActivationWatch watch;
    ASSERT_TRUE(watch.ok());
    bool tipShown = false, judged = false;
    Run({
        [](HWND d) { SetupDriver::Click(d, kHelpButton); },
        [](HWND d) { SetupDriver::SelectPage(d, 1); },
        [](HWND d) { SetupDriver::Click(d, kHelpButton); },
        [&](HWND d) {
            SetupDriver::SelectPage(d, 0);
            HWND page = SetupDriver::ShownPage(d);
            HWND field = GetDlgItem(page, kBaudRate);
            // The tip closes when the thread loses the activation: a try
            // during which another process took it says nothing.
            for (int tries = 0; tries < 5 && !judged; ++tries) {
                const int deactivations = watch.Deactivations();
                SetFocus(field);
                HELPINFO info{};
                info.cbSize = sizeof info;
                info.iContextType = HELPINFO_WINDOW;
                info.iCtrlId = kBaudRate;
                info.hItemHandle = field;
                SendMessageA(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
                HWND tip = ThreadTip();
                tipShown = tip != nullptr && IsWindowVisible(tip);
                judged = watch.Deactivations() == deactivations;
            }
            SetupDriver::Click(d, IDCANCEL);
        },
    });
    EXPECT_THAT(lines, Contains("help topic: edit_dnc_comport (command 0xF001)"));
    EXPECT_THAT(lines, Contains("help topic: edit_dnc_transmit (command 0xF001)"));
    ASSERT_TRUE(judged) << "another process took the activation during every try";
    EXPECT_TRUE(tipShown) << "F1 on the baud rate shows its text";
    EXPECT_EQ(ThreadTip(), nullptr) << "the tip closes with the dialog";
}

TEST_F(HostSetup, ASecondSetupWhileTheDialogIsOpenReturnsAtOnce) {
    const std::string otherPath = folder.Write("Other.ini", kSettings);
    GIniFile other(otherPath.c_str());
    // A second dialog would run its own loop inside this step, where the
    // driver, out of steps, would cancel it and count it as left open.
    Run({[&](HWND d) {
        host.ProtocolSetup(&other, &other);
        SetupDriver::Click(d, IDOK);
    }});
    EXPECT_EQ(TempFolder::Read(otherPath), kSettings);
    EXPECT_EQ(Stored("BAUDRATE"), "9600") << "the first dialog still saved its own store";
}

// What the dialog saved is what the next transfer does.
TEST(HostSetupTransfer, ALineEndChosenInTheDialogReachesTheMachine) {
    PtyRig rig;
    ASSERT_TRUE(rig.ok()) << rig.error();
    PluginHost host;
    ASSERT_TRUE(host.Load()) << "error " << host.LastError();
    ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
    TempFolder folder;
    HostOptions options;
    options.command = HostCommand::kSetup;
    options.settings = folder.Write("Settings.ini", "[STANDARDSERIAL]\r\nCOMPORT = " + rig.portName() + "\r\n");
    options.general = folder.Write("General.ini", "[SERIALPORTS]\r\nUSER0 = " + rig.portName() + "\r\n");
    {
        SetupDriver driver({
            [](HWND d) { SetupDriver::SelectPage(d, 1); },
            [](HWND d) {
                SendDlgItemMessageA(SetupDriver::ShownPage(d), kTransmitLineEnd, CB_SELECTSTRING,
                                    static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("\\10"));
                SetupDriver::Click(d, IDOK);
            },
        });
        SetupIo io;
        ASSERT_EQ(RunSetup(host, options, io), kExitFinished);
        EXPECT_EQ(driver.StepsRun(), 2u);
    }

    HostRecord record;
    const std::string nc = folder.Write("program.nc", "N1 G01 X1\r\nN2 M30\r\n");
    record->mode = 1;
    strcpy(record->transferPath, nc.c_str());
    strcpy(record->settingsPath, options.settings.c_str());
    record->notifyWnd = host.Window();
    record->progress = 1;
    record->startLine = -1;
    record->endLine = -1;
    ASSERT_EQ(host.ProtocolRun(record.get()), 0);
    const std::string expected = "N1 G01 X1\nN2 M30\n";
    EXPECT_EQ(rig.MachineRead(expected.size(), 5000), expected);
    ASSERT_TRUE(host.PumpUntil([&] { return record->status != 0; }, 5000));
    EXPECT_EQ(host.ProtocolStop(record.get()), 0);
}

// The command line as a user types it: a picture of each page, then the
// dialog is cancelled and both files stay as they were.
TEST(HostSetupCommand, PicturesOptionWritesAPngOfEachPage) {
    TempFolder folder;
    const std::string settings = folder.Write("Settings.ini", kSettings);
    const std::string general = folder.Write("General.ini", kGeneral);
    const std::string pictures = folder.Sub("pictures");
    EXPECT_EQ(RunTestProgram("didoviri-host", "setup --settings \"" + settings + "\" --general \"" + general +
                                                      "\" --pictures \"" + pictures + "\""),
              0);
    for (const char* name : {"setup-1-com-port.png", "setup-2-transmit.png", "setup-3-receive.png",
                             "setup-4-folders.png", "setup-5-version.png"}) {
        SCOPED_TRACE(name);
        const std::string png = TempFolder::Read(pictures + "\\" + name);
        ASSERT_GT(png.size(), 1000u);
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
    EXPECT_EQ(TempFolder::Read(settings), kSettings);
    EXPECT_EQ(TempFolder::Read(general), kGeneral);
}

// A host may unload the plug-in after its dialog and load it again: the
// library really goes (nothing pins it) and works the second time.
TEST(HostPlugin, UnloadsAfterTheSetupDialogAndLoadsAgain) {
    const std::string path = PluginHost::ExeFolder() + "\\DIdoviri.dll";
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        TempFolder folder;
        {
            PluginHost host;
            ASSERT_TRUE(host.Load()) << "error " << host.LastError();
            ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
            HostOptions options;
            options.command = HostCommand::kSetup;
            options.settings = folder.Write("Settings.ini", kSettings);
            options.general = folder.Write("General.ini", kGeneral);
            SetupDriver driver({[](HWND d) { SetupDriver::Click(d, IDCANCEL); }});
            SetupIo io;
            EXPECT_EQ(RunSetup(host, options, io), kExitFinished);
            EXPECT_EQ(driver.StepsRun(), 1u);
        }
        EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "the plug-in stayed loaded";
    }
}

// The folders page's "!" loads the chooser from the product's Dll folder
// as FindDllFolder names it: the build lays the programs out that way.
TEST(HostSetupLayout, TheFoldersPagesChooserLoadsBesideTheHost) {
    char folder[1024];
    FindDllFolder(folder);
    GDll chooser("FileDirSelector.dll", folder, true);
    EXPECT_NE(chooser.GetFunction("SelectDirectory"), nullptr) << folder;
}

TEST(HostSetupNames, PictureNamesAreLowerCaseWordsJoinedByDashes) {
    EXPECT_EQ(PictureName(1, "COM port"), "setup-1-com-port.png");
    EXPECT_EQ(PictureName(4, "Folders"), "setup-4-folders.png");
    EXPECT_EQ(PictureName(2, "  Tx/..\\x  "), "setup-2-tx-x.png");
    EXPECT_EQ(PictureName(9, ""), "setup-9-page.png");
}

}  // namespace
