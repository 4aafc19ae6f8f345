// The resource chain: the host program's resources first for host bitmaps,
// but a library's own pages and bitmaps always from the library itself,
// even when the host has resources with the same ids.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "LayerTestHelpers.h"
#include "platform/Afx.h"
#include "platform/AfxGdi.h"
#include "platform/AfxWnd.h"
#include "support/TestPrograms.h"
#include "system/Owned.h"

namespace {

class ResourceChain : public testing::Test {
protected:
    void SetUp() override {
        library.reset(LoadLibraryA((TestBinFolder() + "\\LayerResourcesDll.dll").c_str()));
        ASSERT_TRUE(library.valid());
        pageText = reinterpret_cast<int (*)(HWND, char*, int)>(Export("LayerPageText"));
        bitmapWidth = reinterpret_cast<int (*)(UINT)>(Export("LayerOwnBitmapWidth"));
        findBitmap = reinterpret_cast<HMODULE (*)(UINT)>(Export("LayerFindBitmap"));
        ASSERT_TRUE(pageText && bitmapWidth && findBitmap);
    }
    void* Export(const char* name) { return reinterpret_cast<void*>(GetProcAddress(library.get(), name)); }
    void TearDown() override { library.reset(); }
    OwnedModule library;
    int (*pageText)(HWND, char*, int) = nullptr;
    int (*bitmapWidth)(UINT) = nullptr;
    HMODULE (*findBitmap)(UINT) = nullptr;
};

TEST_F(ResourceChain, TheLibrarysOwnPageAndBitmapWinOverTheHosts) {
    // The test program (the host here) holds a page 5501 and a bitmap 5507 too.
    HMODULE host = GetModuleHandleA(nullptr);
    ASSERT_NE(FindResourceA(host, MAKEINTRESOURCEA(5501), reinterpret_cast<LPCSTR>(RT_DIALOG)), nullptr);
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, PlainClass(), "frame", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    char text[64] = {};
    EXPECT_GT(pageText(frame.m_hWnd, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "library page");
    EXPECT_EQ(bitmapWidth(5507), 3);  // the host's 5507 is 7 wide
}

TEST_F(ResourceChain, HostBitmapsAreLookedUpHostFirstThenTheLibrary) {
    HMODULE host = GetModuleHandleA(nullptr);
    EXPECT_EQ(findBitmap(7901), host);     // only the host has it
    EXPECT_EQ(findBitmap(5507), host);     // both: the host comes first
    EXPECT_EQ(findBitmap(7902), library.get());  // only the library
    EXPECT_EQ(findBitmap(7999), nullptr);  // nobody
}

TEST(OwnModule, ThisProgramsOwnResources) {
    // Linked into a program, the layer's own module is the program.
    EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleA(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(5507));
    EXPECT_EQ(bitmap.GetSize().cx, 7);
    HMODULE found = AfxFindResourceHandle(MAKEINTRESOURCEA(7901), reinterpret_cast<LPCSTR>(RT_BITMAP));
    ASSERT_NE(found, nullptr);
    CBitmap host;
    ASSERT_TRUE(host.LoadBitmap(found, 7901));
    EXPECT_EQ(host.GetSize().cx, 9);
    EXPECT_FALSE(CBitmap().LoadBitmap(found, 7999));
}

}  // namespace
