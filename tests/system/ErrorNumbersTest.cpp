#include <gtest/gtest.h>

#include <windows.h>

#include "system/ErrorNumbers.h"

namespace {

struct MapCase {
    int code;
    int own;
};

// Runs map one to one, in order; everything outside the table gives 1.
const MapCase kMapCases[] = {
    // Single codes and run ends
    {0, 0}, {2, 13}, {3, 16}, {5, 18}, {14, 19}, {15, 20}, {18, 21}, {21, 24}, {23, 25},
    {26, 26}, {28, 27}, {33, 32}, {36, 33}, {39, 34}, {51, 35}, {53, 36}, {55, 38}, {59, 39},
    {61, 40}, {65, 44}, {67, 45}, {72, 46}, {80, 47}, {82, 48}, {85, 49}, {88, 50}, {108, 51},
    {110, 52}, {112, 54}, {123, 55}, {147, 56}, {161, 57}, {183, 58}, {206, 59}, {208, 60},
    {234, 61}, {267, 62}, {1005, 63}, {1006, 64}, {1051, 92}, {1068, 109}, {1070, 110},
    {1082, 122}, {1110, 65}, {1112, 66}, {1115, 69}, {1117, 70}, {1200, 71}, {1209, 72},
    {1218, 81}, {1311, 123}, {1338, 150}, {1340, 151}, {1394, 205}, {1450, 82}, {1452, 84},
    {1455, 85},
    // Winsock
    {10004, 206}, {10009, 207}, {10013, 208}, {10014, 209}, {10022, 210}, {10024, 211},
    {10035, 212}, {10065, 242}, {10091, 243}, {10093, 245}, {10101, 246}, {11001, 247},
    {11004, 250},
    // Outside the runs
    {126, 14}, {145, 262}, {1069, 91},
    // Gaps: no text of their own
    {1, 1}, {6, 1}, {13, 1}, {16, 1}, {17, 1}, {22, 1}, {27, 1}, {1339, 1}, {11005, 1},
    {10000, 1}, {1007, 1}, {1050, 1}, {1083, 1}, {1111, 1}, {1116, 1}, {1395, 1}, {1453, 1},
    {-2, 1}, {99999, 1},
};

TEST(MapSystemError, Table) {
    for (const MapCase& c : kMapCases) EXPECT_EQ(MapSystemError(c.code), c.own) << "code " << c.code;
}

TEST(MapSystemError, NamedNumbersAreTheMappedOnes) {
    const MapCase named[] = {
        {ERROR_FILE_NOT_FOUND, kFileNotFound}, {ERROR_PATH_NOT_FOUND, kPathNotFound},
        {ERROR_ACCESS_DENIED, kAccessDenied},  {ERROR_FILE_EXISTS, kFileExists},
        {ERROR_CANNOT_MAKE, kCannotMake},      {ERROR_INVALID_NAME, kInvalidName},
        {ERROR_ALREADY_EXISTS, kAlreadyExists}, {ERROR_FILENAME_EXCED_RANGE, kNameTooLong},
        {ERROR_DIRECTORY, kNotAFolder},        {ERROR_DIR_NOT_EMPTY, kFolderNotEmpty},
        {ERROR_INVALID_FUNCTION, kUnmappedFailure},
    };
    for (const MapCase& c : named) EXPECT_EQ(MapSystemError(c.code), c.own) << "code " << c.code;
}

TEST(FailureNumber, NeverZero) {
    EXPECT_EQ(FailureNumber(ERROR_FILE_NOT_FOUND), kFileNotFound);
    EXPECT_EQ(FailureNumber(0), kUnmappedFailure) << "failed while the code says success";
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(FailureNumber(), kAccessDenied);
    SetLastError(0);
    EXPECT_EQ(FailureNumber(), kUnmappedFailure);
}

TEST(MapSystemError, MinusOneTakesTheLastError) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(MapSystemError(-1), 16);
    SetLastError(0);
    EXPECT_EQ(MapSystemError(-1), 0);
}

TEST(FormatSystemError, Texts) {
    SetLastError(0);
    EXPECT_EQ(FormatSystemError(0), "No error detected.");
    EXPECT_FALSE(FormatSystemError(ERROR_FILE_NOT_FOUND).empty());
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(FormatSystemError(0), FormatSystemError(ERROR_ACCESS_DENIED));
    EXPECT_EQ(FormatSystemError(0x7FFF1234), "");
}

}  // namespace
