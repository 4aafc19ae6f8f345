#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "system/ModuleResources.h"
#include "system/TempFolder.h"

namespace {

// Resource 4711 of SystemTestResources.rc.
const std::string kSample("Resource bytes\r\n\x00\x01", 18);

TEST(ModuleResources, ThisModuleIsTheProgramHoldingTheCode) { EXPECT_EQ(ThisModule(), GetModuleHandleA(nullptr)); }

TEST(ModuleResources, ReadsTheBytesOfAResource) {
    DWORD size = 0;
    const void* bytes = LoadResourceData(4711, RT_RCDATA, &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(bytes), size), kSample);

    size = 99;
    EXPECT_EQ(LoadResourceData(4712, RT_RCDATA, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(LoadResourceData(4711, RT_BITMAP, &size), nullptr);
}

TEST(ModuleResources, ExtractsAResourceToANewFile) {
    TempFolder temp;
    const std::string path = temp.Write("out.bin", "older and longer contents");
    ASSERT_TRUE(ExtractResourceToFile(4711, RT_RCDATA, path.c_str()));
    EXPECT_EQ(TempFolder::Read(path), kSample);
    EXPECT_FALSE(ExtractResourceToFile(4712, RT_RCDATA, temp.Sub("none.bin").c_str()));
    EXPECT_FALSE(TempFolder::Exists(temp.Sub("none.bin")));
    EXPECT_FALSE(ExtractResourceToFile(4711, RT_RCDATA, temp.Sub("no\\such\\folder.bin").c_str()));
}

}  // namespace
