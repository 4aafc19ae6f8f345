// The file-name edit: browsing through a chooser library (start path and
// shown result, with and without variables), tidied saves, and the label
// and browse button that follow its state.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "config/GDll.h"
#include "config/GEnvironment.h"
#include "config/GIniFile.h"
#include "controls/WEditFilename.h"
#include "controls/WIcoButton.h"
#include "platform/AfxCtrls.h"
#include "support/TestPrograms.h"
#include "../platform/LayerTestHelpers.h"

namespace {

// The fixture loads a test library that plays the chooser: it answers with the text in
// CHOOSER_TEST_ANSWER and tells through two exported functions which start it was given and how
// many lists are still alive. Creation order matters, because a new child window goes to the
// bottom of the Z-order: the label ends up just before the edit and the button just after it,
// which is where the edit looks for them.
class FilenameEdit : public testing::Test {
protected:
    void SetUp() override {
        chooser = std::make_unique<GDll>((TestBinFolder() + "\\ChooserTestDll.dll").c_str(), "", false);
        lastStart = reinterpret_cast<const char* (*)()>(
            reinterpret_cast<void*>(chooser->GetFunction("ChooserTestLastStart")));
        liveLists = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(chooser->GetFunction("ChooserTestLiveLists")));
        ASSERT_NE(lastStart, nullptr);
        ASSERT_NE(liveLists, nullptr);
        // NC lies inside DATA, so a path below C:\data\nc fits both variables and the tests can
        // tell which one is chosen.
        env.SetVariable("DATA", "C:\\data");
        env.SetVariable("NC", "C:\\data\\nc");
        ASSERT_TRUE(parent.CreateEx(0, PlainClass(), "file", WS_POPUP, 0, 0, 300, 120, nullptr, nullptr));
        ShowQuietly(parent.m_hWnd);
        ASSERT_TRUE(label.Create("label", WS_VISIBLE, CRect(5, 5, 60, 25), &parent, 10));
        ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                  CRect(70, 5, 250, 29), &parent, 11));
        ASSERT_TRUE(next.Create("...", WS_VISIBLE, CRect(255, 5, 280, 29), &parent, 12));
    }
    // A null value removes the variable, so an answer does not carry over into the next test in
    // the same process.
    void TearDown() override { SetEnvironmentVariableA("CHOOSER_TEST_ANSWER", nullptr); }
    std::string Text() {
        CString text;
        edit.GetWindowText(text);
        return text.GetString();
    }
    // Declared first and so destroyed last: the edit is handed the raw pointer and must be gone
    // before the library is.
    std::unique_ptr<GDll> chooser;
    const char* (*lastStart)() = nullptr;
    int (*liveLists)() = nullptr;
    GEnvironment env;
    CWnd parent;
    CStatic label;
    WEditFilename edit;
    CButton next;
};

TEST_F(FilenameEdit, BrowseForAFolder) {
    struct Row {
        const char* text;
        bool withEnv;
        bool keepAbsolute;
        // A variable name without the dollar sign. With NC left out, C:\data\nc can only be
        // shortened through DATA, to $DATA\nc.
        const char* base;
        const char* start;   // what the chooser got
        const char* answer;  // what it chose
        const char* shown;
    } rows[] = {
        // Variables expanded for the chooser and put back after.
        {"  $DATA\\progs ", true, false, "", "C:\\data\\progs", "C:\\data\\nc", "$NC"},
        {"", true, false, "", "C:\\data", "C:\\data\\nc\\old", "$NC\\old"},
        {"", true, false, "", "C:\\data", "D:\\other", "D:\\other"},
        // The base text's variable is left out when putting them back.
        {"", true, false, "NC", "C:\\data", "C:\\data\\nc", "$DATA\\nc"},
        // Shown as chosen: kept absolute, or no variables at all.
        {"x", true, true, "", "x", "C:\\data\\nc", "C:\\data\\nc"},
        {"", false, false, "", "C:\\", "C:\\data\\nc", "C:\\data\\nc"},
        {" E:\\cnc ", false, false, "", "E:\\cnc", "E:\\cnc\\a", "E:\\cnc\\a"},
        // Nothing chosen: the text stays.
        {"E:\\keep", false, false, "", "E:\\keep", "<cancel>", "E:\\keep"},
    };
    for (const Row& row : rows) {
        // A null environment turns the variables off in both directions. The fourth argument asks
        // for a folder; the file test below passes false there.
        edit.SetDialogDll(chooser.get(), row.withEnv ? &env : nullptr, 0, true, row.keepAbsolute);
        edit.SetBaseText(row.base);
        edit.SetWindowText(row.text);
        SetEnvironmentVariableA("CHOOSER_TEST_ANSWER", row.answer);
        edit.Browse();
        EXPECT_STREQ(lastStart(), row.start) << row.text;
        EXPECT_EQ(Text(), row.shown) << row.text;
    }
}

TEST_F(FilenameEdit, TheChooserGetsAFullPathBuffer) {
    // The chooser writes 1024 characters and the NUL: the buffer holds them.
    std::string longPath = "C:\\" + std::string(1021, 'a');
    // The three characters of the root and 1021 letters make 1024, so comparing the whole text
    // shows a cut in the path buffer as well as one in the edit.
    SetEnvironmentVariableA("CHOOSER_TEST_ANSWER", longPath.c_str());
    edit.SetDialogDll(chooser.get(), nullptr, 0, true, true);
    edit.Browse();
    EXPECT_EQ(Text(), longPath);
}

TEST_F(FilenameEdit, BrowseForAFile) {
    edit.SetDialogDll(chooser.get(), &env, 0, false, false);
    edit.SetWindowText("$DATA\\prog.nc");
    // For a file the answer holds the folder and the name, split by a bar. The two are joined
    // first and then shortened, so C:\data\nc and part.nc become $NC\part.nc.
    SetEnvironmentVariableA("CHOOSER_TEST_ANSWER", "C:\\data\\nc|part.nc");
    edit.Browse();
    // The old text arrives expanded and taken apart: folder, name, and the extension without its
    // dot.
    EXPECT_STREQ(lastStart(), "C:\\data|prog.nc|nc|0");
    EXPECT_EQ(Text(), "$NC\\part.nc");
    EXPECT_EQ(liveLists(), 0) << "the list went back through the chooser's own release";

    // A chosen folder without a name changes nothing.
    SetEnvironmentVariableA("CHOOSER_TEST_ANSWER", "C:\\data|");
    // This round starts from the text the previous one left, so an unchanged $NC\part.nc means the
    // empty name was ignored.
    edit.Browse();
    EXPECT_EQ(Text(), "$NC\\part.nc");
    EXPECT_EQ(liveLists(), 0);
    SetEnvironmentVariableA("CHOOSER_TEST_ANSWER", "<cancel>");
    edit.Browse();
    EXPECT_EQ(Text(), "$NC\\part.nc");
}

TEST_F(FilenameEdit, NoChooserNoBrowsing) {
    // Without a library the call reports false, and the later Browse must return without touching
    // the text.
    EXPECT_FALSE(edit.SetDialogDll(nullptr, &env, 0, true, false));
    edit.SetWindowText("C:\\x");
    edit.Browse();
    EXPECT_EQ(Text(), "C:\\x");
}

TEST_F(FilenameEdit, LoadAndTidiedSave) {
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    // A zero number makes Windows create an empty file with a unique name, so the key below is
    // missing at first and the file has to be deleted at the end.
    GetTempFileNameA(folder, "wef", 0, path);
    {
        GIniFile ini(path);
        ini.SetSection("DIRECTORIES");
        // The missing key yields the default, and reading it back shows that Load also wrote it to
        // the file. Save takes no arguments and works on the file given here, so ini has to live
        // until then.
        edit.Load(&ini, "SENDDIR", "C:\\send", false, 1024);
        EXPECT_EQ(Text(), "C:\\send");
        char stored[64] = "";
        ini.GetString("SENDDIR", stored, sizeof stored);
        EXPECT_STREQ(stored, "C:\\send");
        // Slashes turn into backslashes, the doubled one shrinks to one and the trailing one goes.
        // GetPath and Save must both give this form.
        edit.SetWindowText("C:/nc//progs/");
        // Room for the 1024 characters passed to Load and the closing NUL.
        char tidied[1025];
        EXPECT_STREQ(edit.GetPath(tidied), "C:\\nc\\progs");
        edit.Save();
        ini.GetString("SENDDIR", stored, sizeof stored);
        EXPECT_STREQ(stored, "C:\\nc\\progs");
    }
    DeleteFileA(path);
}

TEST_F(FilenameEdit, LabelAndBrowseButtonFollow) {
    edit.EnableWindow(FALSE);
    EXPECT_FALSE(label.IsWindowEnabled());
    EXPECT_TRUE(next.IsWindowEnabled()) << "no browse-button flag: the next window is left alone";
    edit.EnableWindow(TRUE);
    // From here on the window after the edit is treated as its browse button and is hidden and
    // shown with it.
    edit.SetBrowseButton(true, 0, false);
    edit.ShowWindow(SW_HIDE);
    EXPECT_FALSE(label.IsWindowVisible());
    EXPECT_FALSE(next.IsWindowVisible());
    edit.ShowWindow(SW_SHOW);
    EXPECT_TRUE(label.IsWindowVisible());
    EXPECT_TRUE(next.IsWindowVisible());
    // Hiding and showing the parent leaves the label's own state alone.
    parent.ShowWindow(SW_HIDE);
    // IsWindowVisible also looks at the parents, so the parent has to be back before the label is
    // checked. A label that had been hidden itself would still fail.
    ShowQuietly(parent.m_hWnd);
    EXPECT_TRUE(label.IsWindowVisible());
}

TEST_F(FilenameEdit, FolderButtonBrowsesForItsEdit) {
    HWND plain = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, 255, 40, 25, 24, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(13), nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    WEditFilename second;
    HWND secondEdit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 70, 40, 180, 24, parent.m_hWnd,
                                      reinterpret_cast<HMENU>(14), nullptr, nullptr);
    // The button was created first and would otherwise sit before the edit, where the edit's
    // search for the next window does not reach it.
    SetWindowPos(plain, secondEdit, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);  // just after it
    ASSERT_TRUE(second.SubclassWindow(secondEdit));
    WFolderButton button;
    ASSERT_TRUE(button.SubclassWindow(plain));
    EXPECT_NE(button.GetIconHandle(), nullptr) << "the shell's folder icon";
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    // After this call the button knows second as its edit, and a click on it browses for that
    // edit.
    second.SetBrowseButton(true, 0, true);
    EXPECT_EQ(button.GetOwnerEdit(), &second);

    second.SetDialogDll(chooser.get(), nullptr, 0, true, true);
    SetEnvironmentVariableA("CHOOSER_TEST_ANSWER", "F:\\picked");
    // No messages are pumped afterwards, so the whole browse has to be finished when SendMessage
    // returns.
    button.SendMessage(BM_CLICK);
    CString text;
    second.GetWindowText(text);
    EXPECT_STREQ(text, "F:\\picked");
}

}  // namespace
