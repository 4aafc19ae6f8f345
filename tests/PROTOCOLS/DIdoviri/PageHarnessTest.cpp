#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/BoxCloser.h"

namespace {

TEST(BoxCloser, ClosesARealMessageBoxAndFailsTheTest) {
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            BoxCloser closer;
            answer = MessageBoxA(nullptr, "Port missing", "Setup", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
        },
        "Setup: Port missing");
    EXPECT_NE(answer, 0);
}

}  // namespace
