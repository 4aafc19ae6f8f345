// The application object: the first one made is the process's until it goes.
#include <gtest/gtest.h>

#include <string>

#include "platform/Afx.h"

namespace {

class RecordingApp : public CWinApp {
public:
    std::string topic;
    UINT command = 0;
    void WinHelp(DWORD_PTR data, UINT cmd) override {
        topic = reinterpret_cast<const char*>(data);
        command = cmd;
    }
};

TEST(AppObject, FirstMadeIsRegisteredUntilDestroyed) {
    ASSERT_EQ(AfxGetApp(), nullptr);  // a library has none of its own
    {
        RecordingApp first;
        EXPECT_EQ(AfxGetApp(), &first);
        {
            RecordingApp second;
            EXPECT_EQ(AfxGetApp(), &first);
        }
        EXPECT_EQ(AfxGetApp(), &first);
        AfxGetApp()->WinHelp(reinterpret_cast<DWORD_PTR>("edit_dnc_comport"), 0xF001);
        EXPECT_EQ(first.topic, "edit_dnc_comport");
        EXPECT_EQ(first.command, 0xF001u);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

}  // namespace
