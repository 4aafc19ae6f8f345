// The one owner of system handles: what it closes, when, and what it leaves.
#include "system/Owned.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "system/TempFolder.h"

namespace {

// A handle kind whose "none" is -1 (as INVALID_HANDLE_VALUE) and whose
// close is recorded, so each rule shows without a real system object.
std::vector<int> g_closed;
bool g_closeFails = false;

struct CountedTraits {
    using Handle = int;
    static Handle None() noexcept { return -1; }
    static bool Close(Handle h) noexcept {
        g_closed.push_back(h);
        return !g_closeFails;
    }
};
using Counted = Owned<CountedTraits>;

class OwnedCounted : public ::testing::Test {
protected:
    void SetUp() override {
        g_closed.clear();
        g_closeFails = false;
    }
};

TEST_F(OwnedCounted, StartsAtNoneAndClosesNothing) {
    {
        Counted empty;
        EXPECT_EQ(empty.get(), -1);
        EXPECT_FALSE(empty.valid());
        EXPECT_FALSE(empty);
    }
    EXPECT_TRUE(g_closed.empty());
}

TEST_F(OwnedCounted, ZeroIsAHandleWhenNoneIsMinusOne) {
    // The slip a truth test makes on INVALID_HANDLE_VALUE: 0 is held and
    // closed, -1 is not.
    { Counted zero(0); EXPECT_TRUE(zero.valid()); }
    EXPECT_EQ(g_closed, std::vector<int>{0});
}

TEST_F(OwnedCounted, DestructorClosesOnce) {
    { Counted h(7); }
    EXPECT_EQ(g_closed, std::vector<int>{7});
}

TEST_F(OwnedCounted, ReleaseHandsOverWithoutClosing) {
    {
        Counted h(7);
        EXPECT_EQ(h.release(), 7);
        EXPECT_FALSE(h.valid());
    }
    EXPECT_TRUE(g_closed.empty());
}

TEST_F(OwnedCounted, ResetClosesTheOldOne) {
    Counted h(7);
    h.reset(8);
    EXPECT_EQ(g_closed, std::vector<int>{7});
    EXPECT_EQ(h.get(), 8);
    h.reset();
    EXPECT_EQ(g_closed, (std::vector<int>{7, 8}));
    EXPECT_FALSE(h.valid());
}

TEST_F(OwnedCounted, CloseReportsTheSystemsAnswerAndLeavesNone) {
    Counted h(7);
    EXPECT_TRUE(h.close());
    EXPECT_FALSE(h.valid());
    EXPECT_TRUE(h.close()) << "nothing held: nothing failed";
    g_closeFails = true;
    h.reset(9);
    EXPECT_FALSE(h.close());
    EXPECT_FALSE(h.valid()) << "a failed close still gives the handle up";
    EXPECT_EQ(g_closed, (std::vector<int>{7, 9}));
}

TEST_F(OwnedCounted, ReceiveClosesFirstAndTakesWhatIsWritten) {
    Counted h(7);
    int* slot = h.receive();
    EXPECT_EQ(g_closed, std::vector<int>{7});
    EXPECT_EQ(*slot, -1);
    *slot = 12;
    EXPECT_EQ(h.get(), 12);
}

TEST_F(OwnedCounted, MovingHandsOverAndClosesOnlyOnce) {
    {
        Counted a(7);
        Counted b(std::move(a));
        EXPECT_FALSE(a.valid());
        EXPECT_EQ(b.get(), 7);
        Counted c(8);
        c = std::move(b);  // 8 closes here, 7 moves on
        EXPECT_EQ(g_closed, std::vector<int>{8});
        EXPECT_EQ(c.get(), 7);
        Counted& same = c;
        c = std::move(same);
        EXPECT_EQ(c.get(), 7) << "moving onto itself keeps the handle";
    }
    EXPECT_EQ(g_closed, (std::vector<int>{8, 7}));
}

static_assert(!std::is_copy_constructible_v<OwnedFile>);
static_assert(!std::is_copy_assignable_v<OwnedKey>);
static_assert(std::is_nothrow_move_constructible_v<OwnedHandle>);

// ---- The real kinds ----------------------------------------------------------

TEST(OwnedKinds, EachStartsAtItsApisNone) {
    EXPECT_EQ(OwnedFile().get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(OwnedFind().get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(OwnedHandle().get(), nullptr);
    EXPECT_EQ(OwnedKey().get(), nullptr);
    EXPECT_EQ(OwnedModule().get(), nullptr);
    EXPECT_EQ(OwnedCFile().get(), nullptr);
    EXPECT_EQ(OwnedView().get(), nullptr);
    EXPECT_EQ(OwnedGdiObject().get(), nullptr);
    EXPECT_EQ(OwnedLocal().get(), nullptr);
}

TEST(OwnedKinds, ViewAndGdiObjectAreGivenBack) {
    OwnedHandle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr));
    ASSERT_TRUE(mapping.valid());
    OwnedView view(MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, 4096));
    ASSERT_TRUE(view.valid());
    EXPECT_TRUE(view.close());

    OwnedGdiObject brush(CreateSolidBrush(RGB(1, 2, 3)));
    ASSERT_TRUE(brush.valid());
    HGDIOBJ raw = brush.get();
    EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_TRUE(brush.close());
    EXPECT_EQ(GetObjectType(raw), 0u) << "the brush is deleted";

    OwnedLocal block(LocalAlloc(LPTR, 64));
    ASSERT_TRUE(block.valid());
    EXPECT_TRUE(block.close());
}

TEST(OwnedKinds, FileIsClosedWhenTheOwnerGoes) {
    TempFolder dir;
    const std::string path = dir.Write("held.txt", "x");
    {
        OwnedFile file(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file.valid());
        // Opened without sharing: nobody else gets in while it is held.
        HANDLE second = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(second, INVALID_HANDLE_VALUE);
    }
    OwnedFile again(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(again.valid());
}

TEST(OwnedKinds, EventHandleCloseIsTheSystemsAnswer) {
    OwnedHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event.valid());
    HANDLE raw = event.get();
    EXPECT_TRUE(event.close());
    EXPECT_FALSE(SetEvent(raw)) << "the event is gone";
}

TEST(OwnedKinds, FindKeyModuleAndStreamClose) {
    TempFolder dir;
    dir.Write("a.txt", "a");
    WIN32_FIND_DATAA data;
    OwnedFind find(FindFirstFileA(dir.Sub("*.txt").c_str(), &data));
    ASSERT_TRUE(find.valid());
    EXPECT_TRUE(find.close());

    OwnedKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, key.receive()), ERROR_SUCCESS);
    EXPECT_TRUE(key.valid());
    EXPECT_TRUE(key.close());

    OwnedModule module(LoadLibraryA("version.dll"));
    ASSERT_TRUE(module.valid());
    EXPECT_TRUE(module.close());

    OwnedCFile stream(fopen(dir.Sub("b.txt").c_str(), "wb"));
    ASSERT_TRUE(stream.valid());
    fputs("written", stream.get());
    EXPECT_TRUE(stream.close());
    EXPECT_EQ(TempFolder::Read(dir.Sub("b.txt")), "written") << "fclose wrote out the buffer";
}

}  // namespace
