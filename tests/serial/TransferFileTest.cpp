// The file of a transfer: lines, read position, start trigger, writing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/TransferFile.h"
#include "support/TestBytes.h"
#include "system/TempFolder.h"

namespace {

// Every line left, "|"-joined.
std::string RestOfLines(TransferFile& file) {
    std::string all;
    int n = 0;
    bool first = true;
    while (const char* line = file.ReadLine(&n)) {
        all += (first ? "" : "|") + std::string(line, static_cast<size_t>(n));
        first = false;
    }
    return all;
}

TEST(TransferFile, LinesAndReadPosition) {
    TempFolder folder;
    const std::string path = folder.Write("p.nc", "%\r\nN1 G0\nN2\r\n\r\nlast");
    TransferFile file(path.c_str());
    ASSERT_TRUE(file.OpenForRead());
    EXPECT_EQ(file.size(), 19);
    struct Step {
        const char* line;
        int position;  // start + length + 1
    };
    const Step steps[] = {{"%", 2}, {"N1 G0", 9}, {"N2", 12}, {"", 14}, {"last", 19}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        int n = -1;
        bool cut = true;
        const char* line = file.ReadLine(&n, &cut);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(std::string(line, static_cast<size_t>(n)), step.line);
        EXPECT_FALSE(cut);
        // The last line has no break: the count stops at the size.
        EXPECT_EQ(file.readPosition(), step.position);
    }
    int n = 0;
    EXPECT_EQ(file.ReadLine(&n), nullptr);
    EXPECT_TRUE(file.Close());
}

TEST(TransferFile, LongLineComesInPiecesMarkedAsCut) {
    TempFolder folder;
    const std::string longLine(TransferFile::kLineLimit + 10, 'X');
    const std::string path = folder.Write("long.nc", longLine + "\r\nN2\r\n");
    TransferFile file(path.c_str());
    ASSERT_TRUE(file.OpenForRead());
    int n = 0;
    bool cut = false;
    ASSERT_NE(file.ReadLine(&n, &cut), nullptr);
    EXPECT_EQ(n, TransferFile::kLineLimit);
    EXPECT_TRUE(cut);
    ASSERT_NE(file.ReadLine(&n, &cut), nullptr);
    EXPECT_EQ(n, 10);
    EXPECT_FALSE(cut);
    EXPECT_EQ(RestOfLines(file), "N2");
}

TEST(TransferFile, SkipLines) {
    TempFolder folder;
    const std::string path = folder.Write("p.nc", "a\r\nb\r\nc\r\n");
    struct Row {
        int skip;
        bool ok;
        const char* rest;
    };
    const Row rows[] = {{0, true, "a|b|c"}, {2, true, "c"}, {3, true, ""}, {4, false, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.skip);
        TransferFile file(path.c_str());
        ASSERT_TRUE(file.OpenForRead());
        EXPECT_EQ(file.SkipLines(row.skip), row.ok);
        EXPECT_EQ(RestOfLines(file), row.rest);
    }
}

TEST(TransferFile, FindStartTrigger) {
    struct Row {
        const char* name;
        std::string content;
        const char* trigger;
        bool found;
        const char* rest;  // the lines from the position it leaves
    };
    const Row rows[] = {
        {"trigger on a line of its own", "%\r\nO1\r\nN1\r\n", "O1", true, "O1|N1"},
        {"match ends on the next line: sending starts there", "N0 O\r\n1 N1\r\nN2\r\n", "O1", true, "1 N1|N2"},
        {"CR and LF neither match nor break a match", "AB\r\n\r\nCD\n", "ABC", true, "CD"},
        {"trigger in the middle of a line: the whole line", "N1\r\nX O1 Y\r\nN3\r\n", "O1", true, "X O1 Y|N3"},
        {"first of several", "O1\r\nO1\r\n", "O1", true, "O1|O1"},
        {"at the very end of a file without a break", "N1\r\nO1", "O1", true, "O1"},
        {"not in the file: back at the start", "N1\r\nN2\r\n", "O1", false, "N1|N2"},
        {"only a part of it at the end", "N1\r\nO", "O1", false, "N1|O"},
        {"empty file", "", "O1", false, ""},
        // Former bugs: a byte that broke a partial match was not tried as
        // the start of the next one.
        {"repeated first byte", "OO1\r\n", "O1", true, "OO1"},
        {"overlapping prefix", "N1\r\nABABC\r\n", "ABC", true, "ABABC"},
    };
    TempFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.Write("t.nc", row.content);
        TransferFile file(path.c_str());
        ASSERT_TRUE(file.OpenForRead());
        EXPECT_EQ(file.FindStartTrigger(U(row.trigger), static_cast<int>(strlen(row.trigger))), row.found);
        EXPECT_EQ(RestOfLines(file), row.rest);
        file.Close();
    }
}

TEST(TransferFile, FindStartTriggerAcrossBlocks) {
    TempFolder folder;
    // The match straddles the reader's 4096-byte blocks.
    std::string content;
    while (content.size() < 4090) content += "N10 G01 X1\r\n";
    content.resize(4090);
    content += "\r\nTRIG";
    content += "GER\r\nafter\r\n";
    const std::string path = folder.Write("b.nc", content);
    TransferFile file(path.c_str());
    ASSERT_TRUE(file.OpenForRead());
    EXPECT_TRUE(file.FindStartTrigger(U("TRIGGER"), 7));
    EXPECT_EQ(file.readPosition(), 4092);
    EXPECT_EQ(RestOfLines(file), "TRIGGER|after");
}

TEST(TransferFile, JoinLineBreaks) {
    TempFolder folder;
    const std::string path = folder.Write("j.nc", "A\n\nB\r\r\nC\r\n");
    TransferFile plain(path.c_str());
    ASSERT_TRUE(plain.OpenForRead());
    EXPECT_EQ(RestOfLines(plain), "A||B||C");
    TransferFile joined(path.c_str());
    ASSERT_TRUE(joined.OpenForRead());
    joined.SetJoinLineBreaks();
    EXPECT_EQ(RestOfLines(joined), "A|B|C");
}

TEST(TransferFile, WritingCountsAndTruncates) {
    TempFolder folder;
    const std::string path = folder.Write("out.nc", "old contents that must go");
    TransferFile file(path.c_str());
    ASSERT_TRUE(file.OpenForWrite());
    EXPECT_TRUE(file.Write("N1", 2));
    EXPECT_TRUE(file.WriteLine("N2"));
    EXPECT_TRUE(file.Write("", 0));
    EXPECT_EQ(file.written(), 6);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(TempFolder::Read(path), "N1N2\r\n");
}

TEST(TransferFile, OpenFailuresGiveTheSystemsNumber) {
    TempFolder folder;
    struct Row {
        const char* name;
        std::string path;
        bool forWrite;
    };
    const Row rows[] = {
        {"missing file", folder.Sub("missing.nc"), false},
        {"empty name", "", false},
        {"folder that does not exist", folder.Sub("no\\such\\dir\\x.nc"), true},
        {"name too long for the file wrapper", folder.Sub(std::string(1100, 'n')), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TransferFile file(row.path.c_str());
        EXPECT_FALSE(row.forWrite ? file.OpenForWrite() : file.OpenForRead());
        EXPECT_NE(file.Error(), 0);
        int n = 0;
        EXPECT_EQ(file.ReadLine(&n), nullptr);
    }
}

}  // namespace
