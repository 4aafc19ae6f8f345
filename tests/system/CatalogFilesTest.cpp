#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/PluginHost.h"
#include "system/CatalogFiles.h"
#include "system/MessageCatalog.h"
#include "system/TempFolder.h"

namespace {

// A catalog of count entries with its marker, its display name and locale,
// and "text <n>" for every third entry.
std::vector<std::string> CatalogTexts(int count, const char* name, const char* locale) {
    std::vector<std::string> texts(static_cast<size_t>(count));
    for (int i = 0; i < count; i += 3) texts[i] = "text " + std::to_string(i);
    texts[0] = name;
    texts[1] = locale;
    if (count > kMsgCatalogMarker) texts[kMsgCatalogMarker] = std::string(kCatalogMarker) + " marker";
    return texts;
}

std::string CatalogBytes(const std::vector<std::string>& texts) {
    std::vector<const char*> pointers;
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    return MessageCatalogBytes(pointers.data(), static_cast<int>(pointers.size()));
}

uint32_t Get32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    memcpy(&v, bytes.data() + at, 4);
    return v;
}

void Put32(std::string& bytes, size_t at, uint32_t v) { memcpy(bytes.data() + at, &v, 4); }

// Keeps the process-wide catalog out of the other tests.
class Catalogs : public testing::Test {
protected:
    void SetUp() override { ResetMessageCatalogForTests(); }
    void TearDown() override { ResetMessageCatalogForTests(); }
    TempFolder dir;
};

TEST_F(Catalogs, WrittenCatalogReadsBackEntryByEntry) {
    const std::vector<std::string> texts = CatalogTexts(900, "Deutsch", "de-DE");
    std::vector<const char*> pointers;
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    pointers[5] = nullptr;  // written empty
    const std::string path = dir.Sub("msg_de-DE.bin");
    ASSERT_TRUE(WriteMessageCatalog(path.c_str(), pointers.data(), 900));
    // The block is scrambled: no text shows in the file as it is.
    EXPECT_EQ(TempFolder::Read(path).find("Deutsch"), std::string::npos);

    MessageCatalog table = nullptr;
    ASSERT_EQ(ReadMessageCatalog(path.c_str(), &table), 900);
    ASSERT_NE(table, nullptr);
    for (int i = 0; i < 900; ++i) EXPECT_STREQ(table[i], i == 5 ? "" : texts[i].c_str()) << i;
    EXPECT_EQ(GetMessageCatalog(), nullptr);  // read for the caller, not installed
    FreeMessageCatalog(table);
}

TEST_F(Catalogs, ReadingWithoutOutInstallsTheCatalogWithItsLength) {
    const std::string path = dir.Write("msg_fr-FR.bin", CatalogBytes(CatalogTexts(800, "Français", "fr-FR")));
    ASSERT_EQ(ReadMessageCatalog(path.c_str(), nullptr), 800);
    ASSERT_NE(GetMessageCatalog(), nullptr);
    EXPECT_STREQ(CatalogText(1), "fr-FR");
    EXPECT_STREQ(CatalogText(799), "");
    EXPECT_STREQ(CatalogText(798), "text 798");
    // Beyond the installed catalog's length there is nothing to read.
    EXPECT_EQ(CatalogEntry(800), nullptr);
    EXPECT_STREQ(CatalogText(100000), "");
    // A later catalog replaces it.
    const std::string other = dir.Write("msg_it-IT.bin", CatalogBytes(CatalogTexts(777, "Italiano", "it-IT")));
    ASSERT_EQ(ReadMessageCatalog(other.c_str(), nullptr), 777);
    EXPECT_STREQ(CatalogText(1), "it-IT");
}

struct Damage {
    const char* name;
    void (*apply)(std::string& bytes);
};

// Each row spoils a sound catalog of 800 entries in one way.
const Damage kDamages[] = {
    {"empty file", [](std::string& b) { b.clear(); }},
    {"shorter than its header", [](std::string& b) { b.resize(5); }},
    {"count 0", [](std::string& b) { Put32(b, 0, 0); }},
    {"count not above 776 (header matches the length)",
     [](std::string& b) {
         const uint32_t size = Get32(b, 4);
         b = b.substr(0, 8) + b.substr(8, kMsgCatalogMarker * 4) + b.substr(8 + 800 * 4);
         Put32(b, 0, kMsgCatalogMarker);
         Put32(b, 4, size);
     }},
    {"count far beyond the file", [](std::string& b) { Put32(b, 0, 0xFFFFFFFF); }},
    {"size far beyond the file", [](std::string& b) { Put32(b, 4, 0x7FFFFFFF); }},
    {"block cut short", [](std::string& b) { b.pop_back(); }},
    {"bytes behind the block", [](std::string& b) { b.push_back('\0'); }},
    {"offset at the block's end", [](std::string& b) { Put32(b, 8 + 4 * 10, Get32(b, 4)); }},
    {"offset far outside the block", [](std::string& b) { Put32(b, 8 + 4 * 799, 0xFFFFFFF0); }},
    {"last entry without terminator", [](std::string& b) { b.back() ^= 0x55; }},
    {"marker missing",
     [](std::string& b) {
         // Entry 776 starts at its offset: change its first byte.
         const size_t at = 8 + 800 * 4 + Get32(b, 8 + kMsgCatalogMarker * 4);
         b[at] ^= 0x01;
     }},
};

TEST_F(Catalogs, DamagedOrInvalidCatalogsAreRefusedAndNeverInstalled) {
    const std::string sound = CatalogBytes(CatalogTexts(800, "English", "en-US"));
    const std::string installedPath = dir.Write("msg_en-US.bin", sound);
    ASSERT_EQ(ReadMessageCatalog(installedPath.c_str(), nullptr), 800);
    const MessageCatalog installed = GetMessageCatalog();
    for (const Damage& d : kDamages) {
        std::string bytes = sound;
        d.apply(bytes);
        const std::string path = dir.Write("damaged.bin", bytes);
        MessageCatalog table = reinterpret_cast<MessageCatalog>(&table);  // must be cleared
        EXPECT_EQ(ReadMessageCatalog(path.c_str(), &table), 0) << d.name;
        EXPECT_EQ(table, nullptr) << d.name;
        EXPECT_EQ(ReadMessageCatalog(path.c_str(), nullptr), 0) << d.name;
        EXPECT_EQ(GetMessageCatalog(), installed) << d.name;
    }
    EXPECT_EQ(ReadMessageCatalog(dir.Sub("missing.bin").c_str(), nullptr), 0);
    EXPECT_EQ(ReadMessageCatalog(nullptr, nullptr), 0);
    EXPECT_EQ(GetMessageCatalog(), installed);
}

TEST_F(Catalogs, ListingGivesNameAndLocaleOfEachReadableFile) {
    dir.Write("msg\\msg_de-DE.bin", CatalogBytes(CatalogTexts(800, "Deutsch", "de-DE")));
    dir.Write("msg\\msg_zh-CHT.bin", CatalogBytes(CatalogTexts(10, std::string(80, 'N').c_str(), "zh-CHT-LONGER")));
    dir.Write("msg\\msg_empty.bin", std::string(8, '\0'));          // count and size 0
    dir.Write("msg\\msg_cut.bin", CatalogBytes(CatalogTexts(800, "Cut", "xx")).substr(0, 100));
    dir.Write("msg\\msg_fr-FR.bink", CatalogBytes(CatalogTexts(800, "Other", "fr-FR")));
    dir.Write("msg\\notes.bin", CatalogBytes(CatalogTexts(800, "Notes", "xx")));
    CatalogSummary* out[32] = {};
    const int n = ListMessageCatalogs(out, dir.c_str());
    ASSERT_EQ(n, 2);
    std::map<std::string, std::string> found;
    for (int i = 0; i < n; ++i) {
        found[out[i]->locale] = out[i]->name;
        delete out[i];
    }
    EXPECT_EQ(found["de-DE"], "Deutsch");
    // Cut to their fields: 64 characters of name, 10 of locale.
    EXPECT_EQ(found["zh-CHT-LON"], std::string(64, 'N'));
    EXPECT_EQ(ListMessageCatalogs(out, dir.Sub("nowhere").c_str()), 0);
}

TEST_F(Catalogs, ListingStopsAtThirtyTwoRecords) {
    const std::string bytes = CatalogBytes(CatalogTexts(3, "Name", "xx-XX"));
    for (int i = 0; i < 40; ++i) dir.Write("msg\\msg_l" + std::to_string(i) + ".bin", bytes);
    CatalogSummary* out[33] = {};
    EXPECT_EQ(ListMessageCatalogs(out, dir.c_str()), 32);
    EXPECT_EQ(out[32], nullptr);
    for (int i = 0; i < 32; ++i) {
        EXPECT_STREQ(out[i]->name, "Name");
        EXPECT_STREQ(out[i]->locale, "xx-XX");
        delete out[i];
    }
}

TEST_F(Catalogs, LoadFindsTheCatalogBesideTheProgram) {
    // The host's English file lies in the Msg folder beside the test program;
    // the user's language under test has no other file there.
    HostCatalog::InstallEnglishFile();
    ASSERT_TRUE(LoadMessageCatalog());
    EXPECT_STREQ(CatalogText(0), "English");
    EXPECT_STREQ(CatalogText(1), "en-US");
    EXPECT_STREQ(CatalogText(kMsgProductText), "Standard serial DNC protocol");
}

TEST_F(Catalogs, HostCatalogComesFromItsFile) {
    const std::string path = HostCatalog::InstallEnglishFile();
    MessageCatalog table = nullptr;
    ASSERT_EQ(ReadMessageCatalog(path.c_str(), &table), HostCatalog::kSize);
    const std::vector<const char*> english = HostCatalog::EnglishTexts();
    HostCatalog host;
    for (int i = 0; i < HostCatalog::kSize; ++i) {
        EXPECT_STREQ(table[i], english[i] ? english[i] : "") << i;
        EXPECT_STREQ(host.Table()[i], table[i]) << i;
    }
    FreeMessageCatalog(table);
    host.Set(kMsgProductText, "Changed");
    host.Clear(kMsgCatalogMarker);
    EXPECT_STREQ(host.Table()[kMsgProductText], "Changed");
    EXPECT_EQ(host.Table()[kMsgCatalogMarker], nullptr);
}

}  // namespace
