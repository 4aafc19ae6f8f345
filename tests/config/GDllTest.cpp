// Libraries loaded on demand through GDll, and the folder chooser library
// "FileDirSelector.dll" called through it. The chooser answers from
// FILEDIRSELECTOR_ANSWER, so no dialog is ever shown here.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <string>
#include <mutex>
#include <thread>

#include "config/GDll.h"
#include "support/BoxRecorder.h"
#include "support/TestCatalog.h"
#include "support/TestPrograms.h"
#include "system/MessageCatalog.h"
#include "system/Owned.h"
#include "system/TempFolder.h"

namespace {

class ScopedAnswer {
public:
    explicit ScopedAnswer(const char* answer) { SetEnvironmentVariableA("FILEDIRSELECTOR_ANSWER", answer); }
    ~ScopedAnswer() { SetEnvironmentVariableA("FILEDIRSELECTOR_ANSWER", nullptr); }
    ScopedAnswer(const ScopedAnswer&) = delete;
    ScopedAnswer& operator=(const ScopedAnswer&) = delete;
};

bool IsLoaded(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

// A program folder with the chooser in its "Dll" sub-folder.
class OnDemand : public testing::Test {
protected:
    void SetUp() override {
        program = dir.MakeFolder("program");
        dllFolder = dir.MakeFolder("program\\Dll");
        chooser = dllFolder + "\\FileDirSelector.dll";
        ASSERT_TRUE(CopyFileA((TestBinFolder() + "\\Dll\\FileDirSelector.dll").c_str(), chooser.c_str(), FALSE));
    }
    void TearDown() override { EXPECT_FALSE(IsLoaded(chooser)) << "left loaded"; }

    TempFolder dir;
    BoxRecorder boxes;
    std::string program, dllFolder, chooser;
};

// ---- The folder chooser ------------------------------------------------------

TEST_F(OnDemand, ChooserAnswersThroughGDll) {
    struct Case {
        const char* answer;
        bool chosen;
        const char* path;  // the buffer afterwards, when chosen
    };
    const Case cases[] = {
        {"C:\\Chosen\\Folder", true, "C:\\Chosen\\Folder"},
        {"<keep>", true, "C:\\Start"},  // the start folder was handed in
        {"<cancel>", false, nullptr},
    };
    for (const Case& c : cases) {
        ScopedAnswer answer(c.answer);
        char path[1025] = "C:\\Start";
        EXPECT_EQ(SelectDirectoryDialog(program.c_str(), path, 1, nullptr), c.chosen) << c.answer;
        if (c.chosen) {
            EXPECT_STREQ(path, c.path) << c.answer;
        }
        EXPECT_FALSE(IsLoaded(chooser)) << "the call frees the library";
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(OnDemand, ChooserFolderThatIsTheDllFolderGetsNoSecondDll) {
    ScopedAnswer answer("C:\\Picked");
    char path[1025] = "";
    EXPECT_TRUE(SelectDirectoryDialog(dllFolder.c_str(), path, 1, nullptr));
    EXPECT_STREQ(path, "C:\\Picked");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(OnDemand, LongestAnswerFitsTheBuffer) {
    const std::string longest = "C:\\" + std::string(1021, 'a');
    ScopedAnswer answer(longest.c_str());
    char path[1026];
    path[1025] = 'X';
    strcpy(path, "C:\\");
    EXPECT_TRUE(SelectDirectoryDialog(program.c_str(), path, 1, nullptr));
    EXPECT_EQ(path, longest);
    EXPECT_EQ(path[1025], 'X');
}

TEST_F(OnDemand, MissingChooserIsShownAndNeverSearchedFor) {
    ScopedAnswer answer("C:\\Chosen");
    // The chooser lies beside the test program, where the system's search
    // order would find it.
    const std::string empty = dir.MakeFolder("empty");
    char path[1025] = "C:\\Start";
    EXPECT_FALSE(SelectDirectoryDialog(empty.c_str(), path, 1, nullptr));
    EXPECT_FALSE(IsLoaded(TestBinFolder() + "\\Dll\\FileDirSelector.dll"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const ShownBox& box = boxes.boxes()[0];
    EXPECT_EQ(box.text, "Could not load dll: FileDirSelector.dll (126)");  // ERROR_MOD_NOT_FOUND
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.type, 0x2010u);
    EXPECT_EQ(box.owner, nullptr);
}

TEST_F(OnDemand, FromTheExeFolderTidiesThePathFirst) {
    ScopedAnswer answer("<keep>");
    // The build puts the chooser into the "Dll" folder beside the test program.
    char path[1025] = "C:/Some//Folder/";
    EXPECT_TRUE(SelectDirectoryFromExeFolder(path));
    EXPECT_STREQ(path, "C:\\Some\\Folder");  // tidied, then kept by the chooser
    EXPECT_TRUE(boxes.boxes().empty());
}

// ---- GDll ------------------------------------------------------------------------

TEST_F(OnDemand, LoadsOnFirstUseAndOnlyOnce) {
    {
        GDll dll("FileDirSelector.dll", program.c_str(), true);
        EXPECT_EQ(dll.GetModule(), nullptr);
        EXPECT_FALSE(IsLoaded(chooser));
        FARPROC select = dll.GetFunction("SelectDirectory");
        ASSERT_NE(select, nullptr);
        HMODULE module = dll.GetModule();
        EXPECT_EQ(GetModuleHandleA(chooser.c_str()), module);
        EXPECT_NE(dll.GetFunction("DllInit"), nullptr);
        EXPECT_EQ(dll.GetModule(), module);
    }
    // One load, one release: nothing holds it any more.
    EXPECT_FALSE(IsLoaded(chooser));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(OnDemand, EmptyProgramFolderTakesTheNameAsTheFullPath) {
    {
        GDll dll(chooser.c_str(), "", true);
        EXPECT_NE(dll.GetFunction("SelectDirectory"), nullptr);
        GDll nullFolder(chooser.c_str(), nullptr, true);
        EXPECT_NE(nullFolder.GetFunction("SelectDirectory"), nullptr);
    }
    GDll bare("FileDirSelector.dll", "", true);
    EXPECT_EQ(bare.GetFunction("SelectDirectory"), nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Could not load dll: FileDirSelector.dll (161)");  // ERROR_BAD_PATHNAME
}

TEST_F(OnDemand, FailedLoadIsTriedAndShownAgain) {
    GDll dll("FileDirSelector.dll", dir.Sub("later").c_str(), true);
    EXPECT_EQ(dll.GetFunction("SelectDirectory"), nullptr);
    EXPECT_EQ(dll.GetFunction("SelectDirectory"), nullptr);
    EXPECT_EQ(boxes.boxes().size(), 2u);
    // Once the library is there, the next call finds it.
    dir.MakeFolder("later\\Dll");
    ASSERT_TRUE(CopyFileA(chooser.c_str(), dir.Sub("later\\Dll\\FileDirSelector.dll").c_str(), FALSE));
    EXPECT_NE(dll.GetFunction("SelectDirectory"), nullptr);
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

TEST_F(OnDemand, MissingExportIsShownWithTheCatalogCaption) {
    {
        TestCatalog texts;
        texts.catalog.Set(kMsgErrorCaption, "Catalog error");
        GDll dll("FileDirSelector.dll", program.c_str(), true);
        EXPECT_EQ(dll.GetFunction("SelectFiles"), nullptr);
        EXPECT_NE(dll.GetModule(), nullptr);  // the library itself stays loaded
    }
    {
        // Without a catalog the caption is not read from one.
        GDll dll("FileDirSelector.dll", program.c_str(), true);
        EXPECT_EQ(dll.GetFunction("SelectFiles"), nullptr);
    }
    ASSERT_EQ(boxes.boxes().size(), 2u);
    for (const ShownBox& box : boxes.boxes()) {
        EXPECT_EQ(box.text, "Could not find function 'SelectFiles' in dll FileDirSelector.dll");
        EXPECT_EQ(box.type, 0x2010u);
        EXPECT_EQ(box.owner, nullptr);
    }
    EXPECT_EQ(boxes.boxes()[0].caption, "Catalog error");
    EXPECT_EQ(boxes.boxes()[1].caption, "Error");
}

TEST_F(OnDemand, LibraryWithoutOrRefusingDllInitCountsAsNotLoaded) {
    struct Case {
        const char* library;
        bool catalog;
        int error;
        const char* why;
    };
    const Case cases[] = {
        {"SlotsDll.dll", true, ERROR_PROC_NOT_FOUND, "no DllInit"},
        {"PluginDll.dll", false, ERROR_DLL_INIT_FAILED, "DllInit refuses a missing catalog"},
    };
    for (const Case& c : cases) {
        const std::string copy = dllFolder + "\\" + c.library;
        ASSERT_TRUE(CopyFileA((TestBinFolder() + "\\" + c.library).c_str(), copy.c_str(), FALSE)) << c.library;
        TestCatalog texts;
        if (!c.catalog) ResetMessageCatalogForTests();
        {
            GDll dll(c.library, program.c_str(), true);
            EXPECT_EQ(dll.GetFunction("DllInit"), nullptr) << c.why;
            EXPECT_EQ(dll.GetModule(), nullptr) << c.why;
        }
        EXPECT_FALSE(IsLoaded(copy)) << c.why;
    }
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "Could not load dll: SlotsDll.dll (127)");
    EXPECT_EQ(boxes.boxes()[1].text, "Could not load dll: PluginDll.dll (1114)");
    EXPECT_EQ(boxes.boxes()[1].caption, "Error");
}

TEST_F(OnDemand, WithoutShowErrorsNothingIsShown) {
    GDll missing("FileDirSelector.dll", dir.Sub("none").c_str(), false);
    EXPECT_EQ(missing.GetFunction("SelectDirectory"), nullptr);
    GDll dll("FileDirSelector.dll", program.c_str(), false);
    EXPECT_EQ(dll.GetFunction("SelectFiles"), nullptr);
    EXPECT_EQ(dll.GetFunction(nullptr), nullptr);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(OnDemand, SetForgetsTheModuleWithoutFreeingIt) {
    HMODULE first = nullptr;
    {
        GDll dll("FileDirSelector.dll", program.c_str(), true);
        ASSERT_NE(dll.GetFunction("SelectDirectory"), nullptr);
        first = dll.GetModule();
        dll.Set("FileDirSelector.dll", dllFolder.c_str(), true);
        EXPECT_EQ(dll.GetModule(), nullptr);
        // Loaded anew: the same module, one more reference.
        ASSERT_NE(dll.GetFunction("SelectDirectory"), nullptr);
        EXPECT_EQ(dll.GetModule(), first);
    }
    // The forgotten reference keeps it loaded.
    EXPECT_TRUE(IsLoaded(chooser));
    EXPECT_TRUE(OwnedModule(first).close()) << "the forgotten reference is still ours to free";
}

TEST_F(OnDemand, SetModuleHandsTheModuleOver) {
    HMODULE module = LoadLibraryA(chooser.c_str());
    ASSERT_NE(module, nullptr);
    {
        GDll dll("unused.dll", "", true);
        dll.SetModule(module);
        EXPECT_EQ(dll.GetFunction("SelectDirectory"), reinterpret_cast<FARPROC>(GetProcAddress(module, "SelectDirectory")));
    }
    EXPECT_FALSE(IsLoaded(chooser));  // the destructor freed it
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(OnDemand, LongNamesAreCutTo1024Characters) {
    const std::string name = std::string(1100, 'n');
    GDll dll(name.c_str(), "", true);
    EXPECT_EQ(dll.GetFunction("X"), nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Could not load dll: " + std::string(1024, 'n') + " (161)");
}

}  // namespace

// ---- The chooser's own dialog ----------------------------------------------------

// Presses a button of every dialog of this process until told to stop;
// with a folder name, only once the dialog's tree has selected that folder
// (the tree walks down to the start folder step by step). If the tree never
// gets there (see QuietFolder) the dialog is
// cancelled instead, so a slow walk fails as "never reached", not as a
// wrong path chosen early.
class DialogPresser {
public:
    DialogPresser(int button, const char* folder)
        : button_(button), folder_(folder), thread_([this] { Run(); }) {}
    ~DialogPresser() {
        done_ = true;
        thread_.join();
    }
    DialogPresser(const DialogPresser&) = delete;
    DialogPresser& operator=(const DialogPresser&) = delete;
    int Seen() const { return seen_; }
    bool GaveUp() const { return gaveUp_; }
    // The tree's selected item when the dialog was last looked at.
    std::string LastSelected() {
        std::lock_guard<std::mutex> lock(lastMutex_);
        return last_;
    }

private:
    static BOOL CALLBACK FindTree(HWND child, LPARAM found) {
        char name[32] = "";
        GetClassNameA(child, name, sizeof name);
        if (strcmp(name, WC_TREEVIEWA) != 0) return TRUE;
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
    }
    static std::string SelectedText(HWND dialog) {
        HWND tree = nullptr;
        EnumChildWindows(dialog, FindTree, reinterpret_cast<LPARAM>(&tree));
        if (tree == nullptr) return std::string();
        TVITEMA item = {};
        char text[MAX_PATH] = "";
        item.mask = TVIF_TEXT;
        item.hItem = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        item.pszText = text;
        item.cchTextMax = sizeof text;
        if (item.hItem == nullptr || !SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return std::string();
        return text;
    }
    static BOOL CALLBACK Press(HWND window, LPARAM self) {
        auto* presser = reinterpret_cast<DialogPresser*>(self);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        char name[32] = "";
        GetClassNameA(window, name, sizeof name);
        if (process != GetCurrentProcessId() || !IsWindowVisible(window) || strcmp(name, "#32770") != 0) return TRUE;
        ++presser->seen_;
        const std::string selected = SelectedText(window);
        {
            std::lock_guard<std::mutex> lock(presser->lastMutex_);
            presser->last_ = selected;
        }
        if (presser->folder_ == nullptr || _stricmp(selected.c_str(), presser->folder_) == 0) {
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(presser->button_, BN_CLICKED), 0);
        } else if (GetTickCount64() - presser->start_ > kReachMs) {
            presser->gaveUp_ = true;
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        return TRUE;
    }
    void Run() {
        while (!done_) {
            Sleep(50);
            EnumWindows(Press, reinterpret_cast<LPARAM>(this));
        }
    }
    // Inside the test's own 120 s limit, with the cancelled case before it.
    static constexpr ULONGLONG kReachMs = 90000;
    int button_;
    const char* folder_;
    const ULONGLONG start_ = GetTickCount64();
    std::atomic<bool> done_{false};
    std::atomic<bool> gaveUp_{false};
    std::atomic<int> seen_{0};
    std::mutex lastMutex_;
    std::string last_;
    std::thread thread_;
};

// A start folder away from the temporary folder that every other test
// makes and removes folders in: the shell's folder browser redraws its tree
// on each such change and never settles on a start folder inside it.
class QuietFolder {
public:
    QuietFolder() {
        char name[64];
        snprintf(name, sizeof name, "C:\\dvt-chooser-%lu", GetCurrentProcessId());
        root_ = name;
        CreateDirectoryA(root_.c_str(), nullptr);
        CreateDirectoryA(path().c_str(), nullptr);
    }
    ~QuietFolder() {
        RemoveDirectoryA(path().c_str());
        RemoveDirectoryA(root_.c_str());
    }
    QuietFolder(const QuietFolder&) = delete;
    QuietFolder& operator=(const QuietFolder&) = delete;
    std::string path() const { return root_ + "\\program"; }

private:
    std::string root_;
};

TEST_F(OnDemand, ChooserDialogStartsAtThePathAndCanBeCancelled) {
    struct Case {
        int button;
        bool chosen;
    };
    const Case cases[] = {{IDCANCEL, false}, {IDOK, true}};
    QuietFolder start;
    ASSERT_EQ(GetFileAttributesA(start.path().c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    for (const Case& c : cases) {
        char path[1025];
        strcpy(path, start.path().c_str());
        bool chosen = false;
        int seen = 0;
        bool gaveUp = false;
        std::string last;
        {
            DialogPresser presser(c.button, c.chosen ? "program" : nullptr);
            chosen = SelectDirectoryDialog(program.c_str(), path, 1, nullptr);
            seen = presser.Seen();
            gaveUp = presser.GaveUp();
            last = presser.LastSelected();
        }
        if (seen == 0) GTEST_SKIP() << "no folder dialog came up here";
        ASSERT_FALSE(gaveUp) << "the dialog's tree never reached the start folder " << start.path()
                             << "; it stayed at \"" << last << "\"";
        EXPECT_EQ(chosen, c.chosen) << c.button;
        if (c.chosen) {
            EXPECT_EQ(_stricmp(path, start.path().c_str()), 0) << path;
        }
    }
}
