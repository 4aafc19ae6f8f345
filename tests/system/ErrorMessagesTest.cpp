#include <gtest/gtest.h>

#include <string>

#include "platform/Afx.h"
#include "support/BoxRecorder.h"
#include "support/TestCatalog.h"
#include "system/ErrorMessages.h"
#include "system/Owned.h"

namespace {

class ErrorBoxes : public testing::Test {
protected:
    ErrorBoxes() {
        texts.catalog.Set(13, "File not found");
        texts.catalog.Set(1, "en");
        texts.catalog.Set(324, "Text 324");
    }
    TestCatalog texts;
};

TEST_F(ErrorBoxes, Composition) {
    struct Case {
        const char* text;
        int error;
        const char* detail;
        bool ask;
        const char* expected;
        UINT type;
    } cases[] = {
        {"Cannot open.", 13, "C:\\a.nc", false,
         "Cannot open: C:\\a.nc\n\nReason: File not found\n\n\n\n", 0x2010},
        {"Cannot open!", 0, "", false, "Cannot open!\n\n\n\n", 0x2010},
        {"Cannot open.", 0, nullptr, false, "Cannot open.\n\n\n\n", 0x2010},
        {"Stop", 0, nullptr, true, "Stop\n\nDo you want to continue?\n\n\n\n\n\n", 0x2014},
        {"Stop", 13, "x", true,
         "Stop: x\n\nReason: File not found\n\nDo you want to continue?\n\n\n\n\n\n", 0x2014},
    };
    for (const auto& c : cases) {
        BoxRecorder boxes(IDNO);
        EXPECT_FALSE(ShowErrorBox(c.text, c.error, c.detail, c.ask));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.expected);
        EXPECT_EQ(boxes.boxes()[0].caption, "Error");
        EXPECT_EQ(boxes.boxes()[0].type, c.type);
        EXPECT_EQ(boxes.boxes()[0].owner, nullptr);
    }
}

TEST_F(ErrorBoxes, AskReturnsTrueOnlyForYes) {
    {
        BoxRecorder yes(IDYES);
        EXPECT_TRUE(ShowErrorBox("Go on", 0, nullptr, true));
        EXPECT_FALSE(ShowErrorBox("Go on", 0, nullptr, false));
    }
    BoxRecorder boxes(IDYES);
    EXPECT_TRUE(ShowCatalogErrorBox(13, 0, nullptr, true));
    EXPECT_EQ(boxes.boxes()[0].text.rfind("File not found\n\n", 0), 0u);
}

TEST_F(ErrorBoxes, LongTextsAreCutToTheBuffer) {
    BoxRecorder boxes;
    std::string huge(20000, 'x');
    ShowErrorBox(huge.c_str(), 13, "detail", false);
    EXPECT_LE(boxes.boxes()[0].text.size(), 8191u);
}

TEST_F(ErrorBoxes, FormatCaptionsFollowTheExactType) {
    struct Case {
        UINT type;
        const char* caption;
    } cases[] = {
        {0x2010, "Error"},       {0x2014, "Error"},       {0x2023, "Question"},
        {0x2024, "Question"},    {0x2040, "Information"}, {0x2044, "Information"},
        {0x2030, "Warning"},     {0x0010, "Warning"},     {0, "Warning"},
    };
    for (const auto& c : cases) {
        BoxRecorder boxes(IDOK);
        EXPECT_EQ(MessageBoxFormat(nullptr, c.type, "%s %d", "line", 7), IDOK);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, c.caption) << std::hex << c.type;
        EXPECT_EQ(boxes.boxes()[0].text, "line 7");
    }
}

// A window on this thread that collects WM_USER+24 texts.
class MainWindow {
public:
    MainWindow() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ErrorMessagesTestMain";
        RegisterClassA(&wc);
        wnd = CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                              nullptr, wc.hInstance, nullptr);
        EXPECT_NE(wnd, nullptr) << GetLastError();
        AfxAttachCurrentThread()->SetMainWnd(wnd);
        received().clear();
    }
    ~MainWindow() {
        AfxGetThread()->SetMainWnd(nullptr);
        DestroyWindow(wnd);
    }
    void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, wnd, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    static std::vector<std::pair<std::string, LPARAM>>& received() {
        static std::vector<std::pair<std::string, LPARAM>> texts;
        return texts;
    }
    HWND wnd;

private:
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == kWmHostText) {
            char* text = reinterpret_cast<char*>(wp);
            received().emplace_back(text, lp);
            delete[] text;
            return 77;
        }
        return DefWindowProcA(w, m, wp, lp);
    }
};

TEST_F(ErrorBoxes, PostErrorToMainWnd) {
    MainWindow main;
    EXPECT_FALSE(PostErrorToMainWnd("Failed", 324));
    EXPECT_FALSE(PostErrorToMainWnd("Failed", 325));
    EXPECT_FALSE(PostErrorToMainWnd("Failed", -4));
    main.Pump();
    ASSERT_EQ(MainWindow::received().size(), 3u);
    EXPECT_EQ(MainWindow::received()[0].first, "Failed\n\nReason: Text 324");
    EXPECT_EQ(MainWindow::received()[0].second, 0x2010);
    EXPECT_EQ(MainWindow::received()[1].first, "Failed\n\nReason: en");
    EXPECT_EQ(MainWindow::received()[2].first, "Failed\n\nReason: en");
}

TEST_F(ErrorBoxes, SendAndPostTextToMainWnd) {
    MainWindow main;
    EXPECT_EQ(SendTextToMainWnd("sent", MB_ICONINFORMATION), 77);
    EXPECT_NE(PostTextToMainWnd("posted", MB_OK), 0);
    main.Pump();
    ASSERT_EQ(MainWindow::received().size(), 2u);
    EXPECT_EQ(MainWindow::received()[0].first, "sent");
    EXPECT_EQ(MainWindow::received()[0].second, static_cast<LPARAM>(MB_ICONINFORMATION));
    EXPECT_EQ(MainWindow::received()[1].first, "posted");
}

struct ThreadResults {
    LRESULT sent = 0;
    LRESULT posted = 0;
    HWND mainWnd = nullptr;
    OwnedHandle done{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
};

unsigned AskForMainWindow(void* p) {
    auto* r = static_cast<ThreadResults*>(p);
    r->mainWnd = AfxGetMainWnd();
    r->sent = SendTextToMainWnd("x", 0);
    r->posted = PostTextToMainWnd("x", 0);
    SetEvent(r->done.get());
    return 0;
}

TEST_F(ErrorBoxes, NoMainWindowOnAThreadTheFrameworkDidNotStart) {
    MainWindow main;
    ThreadResults r;
    OwnedHandle t(CreateThread(nullptr, 0, [](void* p) -> DWORD { return AskForMainWindow(p); }, &r, 0, nullptr));
    WaitForSingleObject(t.get(), INFINITE);
    t.reset();
    EXPECT_EQ(r.mainWnd, nullptr);
    EXPECT_EQ(r.sent, 2);
    EXPECT_EQ(r.posted, 2);
}

TEST_F(ErrorBoxes, ThreadsWeStartInheritTheMainWindow) {
    MainWindow main;
    ThreadResults r;
    ASSERT_NE(AfxBeginThread(AskForMainWindow, &r), nullptr);
    // The thread sends to our window: serve it while waiting.
    const HANDLE doneEvent = r.done.get();
    while (MsgWaitForMultipleObjects(1, &doneEvent, FALSE, 5000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        main.Pump();
    main.Pump();
    EXPECT_EQ(r.mainWnd, main.wnd);
    EXPECT_EQ(r.sent, 77);
    EXPECT_NE(r.posted, 0);
    EXPECT_NE(r.posted, 2);
}

}  // namespace
