#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/TestPrograms.h"
#include "system/Owned.h"
#include "system/ProcessSlots.h"

namespace {

// The helper DLL: a second module of this process with its own globals.
class SlotsDll {
public:
    SlotsDll() {
        module_.reset(LoadLibraryA((TestBinFolder() + "\\SlotsDll.dll").c_str()));
        if (!module_) return;
        publishInt = reinterpret_cast<bool (*)(const char*, int)>(
            reinterpret_cast<void*>(GetProcAddress(module_.get(), "SlotsDllPublishInt")));
        read = reinterpret_cast<void* (*)(const char*)>(
            reinterpret_cast<void*>(GetProcAddress(module_.get(), "SlotsDllRead")));
        readInt = reinterpret_cast<int (*)(const char*)>(
            reinterpret_cast<void*>(GetProcAddress(module_.get(), "SlotsDllReadInt")));
    }
    bool ok() const { return publishInt && read && readInt; }
    bool (*publishInt)(const char*, int) = nullptr;
    void* (*read)(const char*) = nullptr;
    int (*readInt)(const char*) = nullptr;

private:
    OwnedModule module_;
};

TEST(ProcessSlots, UnpublishedSlotReadsNullAndZero) {
    EXPECT_EQ(GetProcessSlot("DVTNEVERPUBLISHED"), nullptr);
    EXPECT_EQ(GetProcessSlotInt("DVTNEVERPUBLISHED"), 0);
    // Reading made and dropped the mapping: it still reads as nothing.
    EXPECT_EQ(GetProcessSlot("DVTNEVERPUBLISHED"), nullptr);
}

TEST(ProcessSlots, PublishedPointerIsReadBackAndCanBeReplaced) {
    int first = 41, second = -7;
    ASSERT_TRUE(SetProcessSlot("DVTSLOTA", &first));
    EXPECT_EQ(GetProcessSlot("DVTSLOTA"), &first);
    EXPECT_EQ(GetProcessSlotInt("DVTSLOTA"), 41);
    ASSERT_TRUE(SetProcessSlot("DVTSLOTA", &second));
    EXPECT_EQ(GetProcessSlot("DVTSLOTA"), &second);
    EXPECT_EQ(GetProcessSlotInt("DVTSLOTA"), -7);
    ASSERT_TRUE(SetProcessSlot("DVTSLOTA", nullptr));
    EXPECT_EQ(GetProcessSlotInt("DVTSLOTA"), 0);
}

TEST(ProcessSlots, NamesAreDistinct) {
    int a = 1, b = 2;
    ASSERT_TRUE(SetProcessSlot("DVTSLOTX", &a));
    ASSERT_TRUE(SetProcessSlot("DVTSLOTXY", &b));
    EXPECT_EQ(GetProcessSlot("DVTSLOTX"), &a);
    EXPECT_EQ(GetProcessSlot("DVTSLOTXY"), &b);
}

TEST(ProcessSlots, BadNamesGiveNothing) {
    int a = 1;
    EXPECT_FALSE(SetProcessSlot(nullptr, &a));
    EXPECT_EQ(GetProcessSlot(nullptr), nullptr);
    // With the process id the mapping name would pass 255 characters.
    const std::string tooLong(255, 'N');
    EXPECT_FALSE(SetProcessSlot(tooLong.c_str(), &a));
    EXPECT_EQ(GetProcessSlot(tooLong.c_str()), nullptr);
}

TEST(ProcessSlots, TwoModulesOfOneProcessShareASlot) {
    SlotsDll dll;
    ASSERT_TRUE(dll.ok());
    // The other module publishes; this one reads its pointer and value.
    ASSERT_TRUE(dll.publishInt("DVTSHARED", 5000));
    void* theirs = GetProcessSlot("DVTSHARED");
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(GetProcessSlotInt("DVTSHARED"), 5000);
    EXPECT_EQ(dll.read("DVTSHARED"), theirs);
    // This module publishes; the other one sees it.
    int ours = 12;
    ASSERT_TRUE(SetProcessSlot("DVTSHARED2", &ours));
    EXPECT_EQ(dll.read("DVTSHARED2"), &ours);
    EXPECT_EQ(dll.readInt("DVTSHARED2"), 12);
}

TEST(ProcessSlots, AnotherProcessNeverSeesTheSlot) {
    int value = 3;
    ASSERT_TRUE(SetProcessSlot("DVTPRIVATE", &value));
    // The worker exits 1 when it finds the slot published in its own process.
    EXPECT_EQ(RunTestProgram("SystemWorker", "slot DVTPRIVATE"), 0);
}

}  // namespace
