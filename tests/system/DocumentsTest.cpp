#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "system/Documents.h"
#include "system/TempFolder.h"

namespace {

struct ShellCall {
    std::string verb, file;
    bool hasParameters, hasFolder;
    int show;
};
std::vector<ShellCall> g_calls;
INT_PTR g_shellResult = 42;

HINSTANCE WINAPI RecordingShell(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT show) {
    g_calls.push_back({verb ? verb : "<null>", file ? file : "<null>", parameters != nullptr, folder != nullptr, show});
    return reinterpret_cast<HINSTANCE>(g_shellResult);
}

class OpenDocumentTest : public testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_shellResult = 42;
        SetShellExecuteForTests(RecordingShell);
        pdf_ = temp_.Write("manual.PDF", "%PDF-1.4");
        page_ = temp_.Write("help page.htm", "<html></html>");
        program_ = temp_.Write("tool.exe", "MZ");
        script_ = temp_.Write("run.bat", "echo");
        folder_ = temp_.MakeFolder("looks like.html");
    }
    void TearDown() override { SetShellExecuteForTests(nullptr); }
    TempFolder temp_;
    std::string pdf_, page_, program_, script_, folder_;
};

TEST_F(OpenDocumentTest, OpensAddressesAndLocalDocumentsAsTheFileArgument) {
    const std::string targets[] = {
        "http://example.com/index.html",
        "https://example.com/a?b=c&d=%22e%22",
        "HTTPS://EXAMPLE.COM/",
        "mailto:support@example.com?subject=Port",
        pdf_,
        page_,
    };
    for (const std::string& target : targets) {
        g_calls.clear();
        EXPECT_TRUE(OpenDocument(target.c_str(), SW_SHOWNORMAL)) << target;
        ASSERT_EQ(g_calls.size(), 1u) << target;
        EXPECT_EQ(g_calls[0].verb, "open");
        EXPECT_EQ(g_calls[0].file, target);
        EXPECT_FALSE(g_calls[0].hasParameters) << "never a command line";
        EXPECT_FALSE(g_calls[0].hasFolder);
        EXPECT_EQ(g_calls[0].show, SW_SHOWNORMAL);
    }
}

TEST_F(OpenDocumentTest, ShellFailureIsFalseWithoutAnyFallback) {
    g_shellResult = SE_ERR_NOASSOC;
    EXPECT_FALSE(OpenDocument("http://example.com/", SW_SHOW));
    EXPECT_EQ(g_calls.size(), 1u);
    g_shellResult = 32;
    EXPECT_FALSE(OpenDocument(pdf_.c_str(), SW_SHOW));
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(OpenDocumentTest, RefusesEverythingElseWithoutStartingAnything) {
    struct Bad {
        std::string target;
        const char* why;
    };
    const Bad cases[] = {
        {"", "empty"},
        {program_, "a program"},
        {script_, "a batch file"},
        {"C:\\windows\\system32\\notepad.exe", "a system program"},
        {"cmd /c calc", "a command"},
        {"notepad.exe readme.txt", "a command with an argument"},
        {"readme.txt", "a relative name"},
        {"docs\\readme.txt", "a relative path"},
        {"\\readme.txt", "rooted without a drive"},
        {"\\\\server\\share\\manual.pdf", "a UNC path"},
        {"//server/share/manual.pdf", "a UNC path with slashes"},
        {temp_.Sub("missing.pdf"), "a document that does not exist"},
        {folder_, "a folder with a document's extension"},
        {temp_.Sub("sub\\..\\manual.PDF"), "a path that climbs"},
        {pdf_ + ":stream.exe", "an alternate stream"},
        {"\"" + pdf_ + "\"", "quoted"},
        {pdf_ + "\" --evil", "a quote ending the argument"},
        {"file:///C:/manual.pdf", "another scheme"},
        {"javascript:alert(1)", "script"},
        {"ftp://example.com/x.txt", "another scheme"},
        {"http://example.com/\" -new-window x", "a quote in an address"},
        {"http://example.com/a b", "a blank in an address"},
        {"http://example.com/\n", "a control character in an address"},
        {"httpx://example.com", "not http"},
    };
    for (const Bad& c : cases) {
        EXPECT_FALSE(IsOpenableDocument(c.target.c_str())) << c.why << ": " << c.target;
        EXPECT_FALSE(OpenDocument(c.target.c_str(), SW_SHOW)) << c.why << ": " << c.target;
    }
    EXPECT_FALSE(OpenDocument(nullptr, SW_SHOW));
    EXPECT_TRUE(g_calls.empty());
}

}  // namespace
