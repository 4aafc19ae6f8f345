// The exports as the host sees them: through the shipped DLL.
#include <gtest/gtest.h>

#include <cstring>

#include "host/PluginHost.h"
#include "serial/RunResults.h"
#include "system/MessageCatalog.h"

namespace {

// Each test loads the DLL through its own PluginHost and calls the exports directly, with no
// serial line. The first three tests follow the message catalog from DllInit to the text
// ProtocolInfo gives; the last two follow a record's engine pointer and status through ProtocolRun
// and ProtocolStop.
class Exports : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.Load()) << "error " << host.LastError(); }
    PluginHost host;
};

TEST_F(Exports, InfoBeforeDllInitSaysQuestionMarks) {
    char id[16];
    char text[64];
    // The fill shows a write past the id: "STANDARDSERIAL" takes 14 characters and a NUL, so
    // id[15] must still be 'x'.
    memset(id, 'x', sizeof id);
    EXPECT_EQ(host.ProtocolInfo(id, text), 250124);
    EXPECT_EQ(memcmp(id, "STANDARDSERIAL", 15), 0);
    EXPECT_EQ(id[15], 'x');
    EXPECT_STREQ(text, "???");
    EXPECT_EQ(host.DllVersion(), 250124);
    EXPECT_EQ(host.ProtocolStatus(), 0);
}

TEST_F(Exports, DllInitKeepsTheFirstNonNullCatalog) {
    EXPECT_EQ(host.DllInit(nullptr), 12);
    EXPECT_EQ(host.DllInit(host.catalog.Table()), 0);
    // The second catalog also gets 0, so only the product text tells which one is in use.
    HostCatalog other;
    other.Set(kMsgProductText, "Other product");
    EXPECT_EQ(host.DllInit(other.Table()), 0);
    char id[16], text[64];
    host.ProtocolInfo(id, text);
    EXPECT_STREQ(text, "Standard serial DNC protocol");
}

TEST_F(Exports, CatalogWithoutTheMarkerIsKeptButRefused) {
    HostCatalog broken;
    broken.Clear(kMsgCatalogMarker);
    EXPECT_EQ(host.DllInit(broken.Table()), 12);
    EXPECT_EQ(host.DllInit(host.catalog.Table()), 12);  // the first one stays
    char id[16], text[64];
    host.ProtocolInfo(id, text);
    EXPECT_STREQ(text, "Standard serial DNC protocol");
}

TEST_F(Exports, StopWithoutAnEngineChangesNothing) {
    HostRecord record;
    // Any value but 0 will do here, so that a stop that resets the status shows.
    record->status = 5;
    EXPECT_EQ(host.ProtocolStop(record.get()), 1);
    EXPECT_EQ(record->status, 5);
    EXPECT_EQ(record->engine, nullptr);
}

TEST_F(Exports, RunOnAPortThatCannotBeOpenedThenStop) {
    HostRecord record;
    record->mode = 2;
    EXPECT_EQ(host.ProtocolRun(record.get()), kOpenPortFailed);
    EXPECT_NE(record->engine, nullptr);  // kept until the host stops it
    EXPECT_EQ(record->status, 0);
    // No I/O thread was started: the stop must not wait for one.
    EXPECT_EQ(host.ProtocolStop(record.get()), 0);
    EXPECT_EQ(record->engine, nullptr);
}

}  // namespace
