// The folders page under the page harness: what it loads and saves back,
// edits, Defaults, the "!" buttons through the folder chooser, and Tab.
#include "PROTOCOLS/DIdoviri/PSetupStandardSerialDirs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/GDll.h"
#include "PageHelp.h"
#include "support/PageHarness.h"
#include "support/TestPrograms.h"
#include "system/TempFolder.h"

namespace {

constexpr char kSection[] = "DIRECTORIES";
// The tests loop over this list to compare the whole section, so a key the page gains must be
// added here to be checked.
const char* const kKeys[] = {"SENDPATH", "SENDEXT", "SENDEXTADD", "RECVPATH", "RECVEXT", "RECVEXTADD"};

using Values = std::map<std::string, std::string>;

// Hands the folder chooser its answer through an environment variable of this process, in place of
// a user at the dialog. Copying is ruled out because the destructor of a copy would remove the
// answer while the first object still needs it.
class ScopedAnswer {
public:
    explicit ScopedAnswer(const char* answer) { SetEnvironmentVariableA("FILEDIRSELECTOR_ANSWER", answer); }
    // A null value deletes the variable instead of leaving it empty, so no later chooser call
    // finds an old answer.
    ~ScopedAnswer() { SetEnvironmentVariableA("FILEDIRSELECTOR_ANSWER", nullptr); }
    ScopedAnswer(const ScopedAnswer&) = delete;
    ScopedAnswer& operator=(const ScopedAnswer&) = delete;
};

class DirsPage : public ::testing::Test {
protected:
    void Store(const Values& values) {
        for (const auto& [key, value] : values) h.settings().SetSingleLineString(kSection, key.c_str(), value.c_str());
    }
    // Every key as the file holds it now; a missing key reads "<none>".
    Values Stored() {
        Values values;
        for (const char* key : kKeys) {
            char text[2048] = "<none>";
            if (h.settings().HasKey(kSection, key)) h.settings().GetString(kSection, key, text, sizeof text);
            values[key] = text;
        }
        return values;
    }
    std::string Text(int id) {
        char text[2048] = "";
        GetDlgItemTextA(page.m_hWnd, id, text, sizeof text);
        return text;
    }
    void Type(int id, const char* text) { SetDlgItemTextA(page.m_hWnd, id, text); }
    // SendMessage returns after the page has handled the click, chooser call included, so a test
    // can check the fields on the next line.
    void Click(int id) { SendMessageA(GetDlgItem(page.m_hWnd, id), BM_CLICK, 0, 0); }

    // The harness is declared before the page, so it is built first and destroyed last; the page
    // never outlives the dialog it sits in.
    PageHarness h;
    PSetupStandardSerialDirs page;
};

TEST_F(DirsPage, StoredValuesLoadAndSaveBackUnchanged) {
    struct Case {
        Values stored;
        Values saved;  // the keys that differ from stored
    };
    const Values empty = {{"SENDPATH", ""}, {"SENDEXT", ""}, {"SENDEXTADD", ""},
                          {"RECVPATH", ""}, {"RECVEXT", ""}, {"RECVEXTADD", ""}};
    // The third case holds drive roots. "C:\" must keep its backslash although other paths lose
    // theirs, since "C:" alone means the current folder of that drive. In the last case " nc,
    // ,tap," becomes "nc,tap": blanks around entries go, and so do empty entries.
    const Case cases[] = {
        {{}, empty},  // missing keys save the engine's empty default
        {{{"SENDPATH", "C:\\nc\\send"}, {"SENDEXT", "nc"}, {"SENDEXTADD", "tap,iso"},
          {"RECVPATH", "\\\\server\\nc"}, {"RECVEXT", "txt"}, {"RECVEXTADD", "nc"}},
         {}},
        {{{"SENDPATH", "C:\\"}, {"RECVPATH", "D:\\"}, {"SENDEXT", ""}, {"SENDEXTADD", ""}, {"RECVEXT", ""},
          {"RECVEXTADD", ""}},
         {}},
        // Lists are tidied; paths lose trailing separators and slashes turn.
        {{{"SENDPATH", "C:/nc/send\\"}, {"SENDEXT", "nc"}, {"SENDEXTADD", " nc, ,tap,"}, {"RECVPATH", ""},
          {"RECVEXT", ""}, {"RECVEXTADD", ",,iso , h"}},
         {{"SENDPATH", "C:\\nc\\send"}, {"SENDEXTADD", "nc,tap"}, {"RECVEXTADD", "iso,h"}}},
    };
    for (const Case& c : cases) {
        // Each case has a harness and page of its own instead of the fixture's, so keys saved by
        // one case are not there when the next one loads.
        PageHarness harness;
        PSetupStandardSerialDirs dirs;
        for (const auto& [key, value] : c.stored)
            harness.settings().SetSingleLineString(kSection, key.c_str(), value.c_str());
        ASSERT_TRUE(harness.Show(dirs));
        dirs.Save();
        // Starts from the stored values and lets the case overwrite what should change, so an
        // empty second part demands an exact round trip.
        Values expected = c.stored;
        for (const auto& [key, value] : c.saved) expected[key] = value;
        for (const char* key : kKeys) {
            char text[2048] = "<none>";
            if (harness.settings().HasKey(kSection, key)) harness.settings().GetString(kSection, key, text, sizeof text);
            // The pointer difference is the index of the case, which tells the failing row in the
            // message.
            EXPECT_EQ(text, expected[key]) << key << " of case " << &c - cases;
        }
    }
}

TEST_F(DirsPage, ShowsTidiedListsAndCatalogTexts) {
    Store({{"SENDEXTADD", " nc, ,tap,"}});
    ASSERT_TRUE(h.Show(page));
    EXPECT_EQ(Text(PSetupStandardSerialDirs::kSendExtAddId), "nc,tap");
    EXPECT_EQ(Text(PSetupStandardSerialDirs::kSendGroupId), "Send settings");
    EXPECT_EQ(Text(PSetupStandardSerialDirs::kRecvGroupId), "Receive settings");
    EXPECT_EQ(Text(22729), "Default send folder:");
    char label[64] = "";
    // The label is found by its place: controls of a dialog are stacked in template order, so the
    // window before the field is its label. Moving either one in the template breaks this lookup.
    GetWindowTextA(GetWindow(GetDlgItem(page.m_hWnd, PSetupStandardSerialDirs::kRecvExtAddId), GW_HWNDPREV), label,
                   sizeof label);
    EXPECT_STREQ(label, "Additional extensions:");
    char name[1024];
    EXPECT_STREQ(page.GetPageName(name, false), "Folders");
    for (int id : {PSetupStandardSerialDirs::kSendBrowseId, PSetupStandardSerialDirs::kRecvBrowseId}) {
        // FromHandlePermanent returns only an object already attached to the window. A successful
        // cast therefore proves that the page took the button over as a WIcoButton, which a
        // temporary CWnd from FromHandle could not show.
        auto* button = dynamic_cast<WIcoButton*>(CWnd::FromHandlePermanent(GetDlgItem(page.m_hWnd, id)));
        ASSERT_NE(button, nullptr);
        EXPECT_NE(button->GetIconHandle(), nullptr) << "icon 5508 from the module";
    }
}

TEST_F(DirsPage, EditsSaveWhatWasTyped) {
    Store({{"SENDPATH", "C:\\old"}, {"RECVEXTADD", "nc"}});
    ASSERT_TRUE(h.Show(page));
    // Typed text is tidied on Save: the outer blanks and the last separator go here, "E:" below
    // gains the backslash that makes it a root, and "tap, ,iso," ends as "tap,iso".
    Type(PSetupStandardSerialDirs::kSendPathId, " D:\\new\\folder\\ ");
    Type(PSetupStandardSerialDirs::kSendExtId, " nc ");
    Type(PSetupStandardSerialDirs::kRecvPathId, "E:");
    Type(PSetupStandardSerialDirs::kRecvExtAddId, "tap, ,iso,");
    page.Save();
    // SENDEXTADD and RECVEXT were neither stored nor typed, yet Save writes them as empty keys.
    const Values expected = {{"SENDPATH", "D:\\new\\folder"}, {"SENDEXT", "nc"}, {"SENDEXTADD", ""},
                             {"RECVPATH", "E:\\"}, {"RECVEXT", ""}, {"RECVEXTADD", "tap,iso"}};
    EXPECT_EQ(Stored(), expected);
}

TEST_F(DirsPage, NeverShownPageLeavesTheStoreAlone) {
    Store({{"SENDEXTADD", " nc, ,tap,"}});
    // Create makes the window but does not show the page, so the fields were never loaded. If Save
    // wrote them anyway, it would replace the stored list and add empty keys such as SENDPATH.
    ASSERT_TRUE(h.Create(page));
    page.Save();
    EXPECT_EQ(Stored()["SENDEXTADD"], " nc, ,tap,");
    EXPECT_EQ(Stored()["SENDPATH"], "<none>");
}

TEST_F(DirsPage, DefaultsTwiceEmptiesEveryField) {
    Store({{"SENDPATH", "C:\\nc"}, {"SENDEXT", "nc"}, {"SENDEXTADD", "tap"}, {"RECVPATH", "D:\\in"},
           {"RECVEXT", "txt"}, {"RECVEXTADD", "iso"}});
    ASSERT_TRUE(h.Show(page));
    page.OnDefault();
    // The second call must find nothing left to change; it guards against a Defaults that depends
    // on what the fields held before.
    page.OnDefault();
    for (int id : {PSetupStandardSerialDirs::kSendPathId, PSetupStandardSerialDirs::kSendExtId,
                   PSetupStandardSerialDirs::kSendExtAddId, PSetupStandardSerialDirs::kRecvPathId,
                   PSetupStandardSerialDirs::kRecvExtId, PSetupStandardSerialDirs::kRecvExtAddId})
        EXPECT_EQ(Text(id), "") << id;
    // Cancel: nothing saved, the store keeps its folders.
    EXPECT_EQ(Stored()["SENDPATH"], "C:\\nc");
    page.Save();  // OK
    for (const auto& [key, value] : Stored()) EXPECT_EQ(value, "") << key;
}

// The real chooser library, from a program folder of the test's own (with
// its "Dll" folder): the page's call with another program folder.
std::string g_program;
// Stands in for the page's chooser call. The program folder the page passes is ignored in favour
// of g_program, which has to be set before the first click; it is a global because the signature
// has no place for it.
bool ChooserInTestProgram(const char*, char* path, unsigned char flag, HWND owner) {
    return SelectDirectoryDialog(g_program.c_str(), path, flag, owner);
}

TEST_F(DirsPage, FolderButtonsAskTheChooser) {
    TempFolder dir;
    g_program = dir.MakeFolder("program");
    const std::string dllFolder = dir.MakeFolder("program\\Dll");
    // The library must lie in the "Dll" folder of the test program before a button is clicked,
    // because the real chooser is loaded from there.
    ASSERT_TRUE(CopyFileA((TestBinFolder() + "\\Dll\\FileDirSelector.dll").c_str(),
                          (dllFolder + "\\FileDirSelector.dll").c_str(), FALSE));
    // The chooser is a static setting shared by all pages, so the previous one is kept and put
    // back before the test ends.
    auto previous = PSetupStandardSerialDirs::SetFolderChooser(ChooserInTestProgram);
    Store({{"SENDPATH", "C:\\start\\"}, {"RECVPATH", "D:\\in"}});
    ASSERT_TRUE(h.Show(page));
    {
        ScopedAnswer answer("E:\\chosen");
        Click(PSetupStandardSerialDirs::kSendBrowseId);
        EXPECT_EQ(Text(PSetupStandardSerialDirs::kSendPathId), "E:\\chosen");
        // The send button must fill its own field only; the receive folder still shows the stored
        // value.
        EXPECT_EQ(Text(PSetupStandardSerialDirs::kRecvPathId), "D:\\in");
    }
    {
        // With this answer the chooser reports that nothing was picked, and the field must keep
        // its folder instead of being emptied.
        ScopedAnswer answer("<cancel>");
        Click(PSetupStandardSerialDirs::kRecvBrowseId);
        EXPECT_EQ(Text(PSetupStandardSerialDirs::kRecvPathId), "D:\\in");
    }
    {
        ScopedAnswer answer("C:\\");
        Click(PSetupStandardSerialDirs::kRecvBrowseId);
    }
    PSetupStandardSerialDirs::SetFolderChooser(previous);
    page.Save();
    EXPECT_EQ(Stored()["SENDPATH"], "E:\\chosen");
    // The root picked in the last block is saved with its backslash, just like a typed one.
    EXPECT_EQ(Stored()["RECVPATH"], "C:\\");
}

// What the page handed to the chooser on the last click, kept so that the test can look at it
// afterwards.
struct ChooserCall {
    std::string start;
    HWND owner = nullptr;
    int flag = 0;
};
ChooserCall g_call;

bool RecordingChooser(const char*, char* path, unsigned char flag, HWND owner) {
    // The path goes into a string of its own, so the record stays valid after the page's buffer is
    // gone. Returning false tells the page that nothing was chosen.
    g_call = {path, owner, flag};
    return false;
}

TEST_F(DirsPage, ChooserStartsAtTheTidiedPathOwnedByTheSetupDialog) {
    // Chosen so that each tidying step shows: blanks at both ends, forward slashes and a trailing
    // separator. The chooser gets "C:\start\here", while the field goes on showing the raw text,
    // because a cancelled choice must not alter it.
    Store({{"SENDPATH", " C:/start/here\\ "}});
    ASSERT_TRUE(h.Show(page));
    auto previous = PSetupStandardSerialDirs::SetFolderChooser(RecordingChooser);
    Click(PSetupStandardSerialDirs::kSendBrowseId);
    PSetupStandardSerialDirs::SetFolderChooser(previous);
    EXPECT_EQ(g_call.start, "C:\\start\\here");
    // The owner is the setup dialog and not the page, so a modal chooser blocks the whole dialog
    // while it is open.
    EXPECT_EQ(g_call.owner, h.dialog());
    EXPECT_EQ(g_call.flag, 1);
    EXPECT_EQ(Text(PSetupStandardSerialDirs::kSendPathId), " C:/start/here\\ ") << "nothing chosen, nothing shown";
}

TEST_F(DirsPage, TabWalksEveryFieldInTemplateOrderThenLeavesForOk) {
    // Every tab stop, in template order: each folder, its "!", its extensions.
    const std::vector<int> fields = {22743, 22746, 22753, 22755, 22749, 22751, 22757, 22759};
    ASSERT_TRUE(h.Show(page));
    // One list serves both runs: the flag goes to the walk and to the expected sequence alike.
    EXPECT_EQ(h.TabWalk(page.m_hWnd, fields, false), PageHarness::TabWalkThenOk(fields, false));
    EXPECT_EQ(h.TabWalk(page.m_hWnd, fields, true), PageHarness::TabWalkThenOk(fields, true));
}

// Every row of the help table asked for as the user asks it: F1 in the
// fields and the "!" buttons, a request on each group, label and the page.
TEST_F(DirsPage, HelpShowsEveryRowsTextOrAsksForThePageTopic) {
    using enum HelpAsk;
    // A row reads: control asked about, way of asking, number of the text, control the text
    // appears at. So {22729, kRequest, 5213, 22743} asks about a label and expects text 5213 at
    // the field 22743.
    const std::vector<HelpCase> cases = {
        // F1 in each field: its own text at the field.
        {22743, kF1, 5213, 22743},
        {22746, kF1, 5213, 22746},
        {22753, kF1, 5210, 22753},
        {22755, kF1, 5211, 22755},
        {22749, kF1, 5212, 22749},
        {22751, kF1, 5212, 22751},
        {22757, kF1, 5208, 22757},
        {22759, kF1, 5209, 22759},
        // The folder labels have no text of their own: the field after them.
        {22729, kRequest, 5213, 22743},
        {22730, kRequest, 5212, 22749},
        // The groups, and a request naming no control (the page itself).
        {22786, kRequest, 5207, 22786},
        {22705, kRequest, 5207, 22705},
        {0, kRequest, 5207, 0},
    };
    ASSERT_TRUE(h.Show(page));
    ExpectPageHelp(h, page, cases, {22759, kF1, 5209, 0}, "edit_dnc_dirs");

    // The last row names control 38001, which the template does not have:
    // a request naming it still finds its text.
    h.SetText(5201, "Help 5201");
    HelpHost host;
    // The check for exactly one tip below counts on this recorder holding nothing from the table
    // run above.
    TipRecorder tips;
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = 38001;
    // No window handle is filled in, since there is no such control; the page has to find the text
    // by the control number alone.
    page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_EQ(TipRecorder::Tips().size(), 1u);
    EXPECT_EQ(TipRecorder::Tips()[0].text, "Help 5201");
    // A text was found, so the page must not ask the host for its topic as well.
    EXPECT_TRUE(host.requests.empty());
}

}  // namespace
