// Receiving, called operation by operation: the target, the XON and start
// feed, line assembly with detected and listed line ends, the filters and
// triggers, the flush.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/PluginHost.h"
#include "serial/StdSerial.h"
#include "serial/MonitorRing.h"
#include "system/ProductFolders.h"
#include "support/CodeListText.h"
#include "support/SimPort.h"
#include "support/TestBytes.h"
#include "system/Owned.h"
#include "system/TempFolder.h"
#include "support/EngineProbe.h"
#include "support/Receiver.h"

namespace {

// text n times over.
std::string Times(const std::string& text, int n) {
    std::string all;
    for (int i = 0; i < n; ++i) all += text;
    return all;
}

// ---- FindBytes ------------------------------------------------------------

TEST(StdSerialReceive, FindBytes) {
    struct Row {
        std::string data;
        std::string pattern;
        int expected;
    };
    const Row rows[] = {
        {"O1234", "O1", 0},
        {"xxO1", "O1", 2},
        {"O O1", "O1", 2},
        {"abc", "abc", 0},
        {"abc", "abcd", -1},  // longer than the data
        {"", "a", -1},
        {"abc", "", -1},
        {"aaab", "aab", 1},
        {"xyz", "q", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.data + " / " + row.pattern);
        EXPECT_EQ(StdSerial::FindBytes(U(row.data), static_cast<int>(row.data.size()), U(row.pattern),
                                       static_cast<int>(row.pattern.size())),
                  row.expected);
    }
    const std::string withNul("a\0b", 3);
    const std::string nulB("\0b", 2);
    EXPECT_EQ(StdSerial::FindBytes(U(withNul), 3, U(nulB), 2), 1);
    EXPECT_EQ(StdSerial::FindBytes(nullptr, 3, U(nulB), 2), -1);
}

// ---- Line ends --------------------------------------------------------------

struct LineEndRow {
    const char* name;
    std::string data;
    std::string written;  // in the file before the flush
    std::string flushed;  // in the file after it
};

void RunLineEndRows(const std::vector<LineEndRow>& rows, bool automatic, const std::string& list) {
    // Whole, byte by byte and in pairs: the same file every time.
    for (size_t chunk : {size_t{0}, size_t{1}, size_t{2}}) {
        for (const LineEndRow& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunk));
            for (bool flush : {false, true}) {
                Receiver r;
                r->settings.recvCrlfAuto = automatic;
                r->settings.recvCrlf = Codes(list);
                r.Open();
                EXPECT_FALSE(r.Feed(row.data, chunk));
                if (flush) {
                    r->FlushReceivedData();
                    EXPECT_EQ(EngineProbe::receiveFill(*r), 0);
                }
                EXPECT_EQ(Shown(r.File()), Shown(flush ? row.flushed : row.written));
            }
        }
    }
}

TEST(StdSerialReceive, AutomaticLineEnds) {
    RunLineEndRows(
        {
            // A line is written at once, the last one by the flush; the last
            // two bytes wait for more (they may be part of the line end).
            {"CR LF lines", "A\r\nB\r\n", "A\r\n", "A\r\nB\r\n"},
            {"LF CR is one break", "A\n\rB", "A\r\n", "A\r\nB\r\n"},
            {"LF LF leaves an empty line", "A\n\nB", "A\r\n", "A\r\n\r\nB\r\n"},
            {"CR CR leaves an empty line", "A\r\rB", "A\r\n", "A\r\n\r\nB\r\n"},
            {"CR alone", "A\rB", "", "A\r\nB\r\n"},
            {"LF alone", "A\nB", "", "A\r\nB\r\n"},
            {"CR CR LF is one break", "A\r\r\nB", "A\r\n", "A\r\nB\r\n"},
            {"CR LF LF is one break", "A\r\n\nB", "A\r\n", "A\r\nB\r\n"},
            {"LF LF CR is one break", "A\n\n\rB", "A\r\n", "A\r\nB\r\n"},
            {"LF CR CR is one break", "A\n\r\rB", "A\r\n", "A\r\nB\r\n"},
            {"mixed", "N1\nN2\r\nN3\rN4\n\rN5", "N1\r\nN2\r\nN3\r\nN4\r\n", "N1\r\nN2\r\nN3\r\nN4\r\nN5\r\n"},
            // The flush.
            {"rest without a line end", "A\r\nB", "A\r\n", "A\r\nB\r\n"},
            {"an empty line at the end stays", "A\r\n\r\n", "A\r\n", "A\r\n\r\n"},
            {"a lone line end", "\r\n", "", "\r\n"},
            {"only a line", "G1X0", "", "G1X0\r\n"},
            {"CR at the end", "A\r", "", "A\r\n"},
            {"nothing", "", "", ""},
            {"bytes kept as they are", std::string("\x01\xff\0M", 4) + "\r\n",
             "", std::string("\x01\xff\0M", 4) + "\r\n"},
            // The flush decides the line ends left as the scan would with
            // silence after them.
            {"CR LF LF at the end is one break", "A\r\n\n", "A\r\n", "A\r\n"},
            {"LF CR at the end is one break", "A\n\r", "", "A\r\n"},
            {"CR LF CR at the end: a break and an empty line", "A\r\n\r", "A\r\n", "A\r\n\r\n"},
            {"three CR LF at the end: two empty lines", "A\r\n\r\n\r\n", "A\r\n\r\n",
             "A\r\n\r\n\r\n"},
            // Former bugs: the flush took the last CR or LF and up to two more
            // as one line end, and an empty last line was lost.
            {"LF LF at the end leaves an empty line", "G0 X0\nM2\n\n", "G0 X0\r\n", "G0 X0\r\nM2\r\n\r\n"},
            {"CR CR at the end leaves an empty line", "A\r\r", "", "A\r\n\r\n"},
            {"LF LF LF at the end leaves two empty lines", "A\n\n\n", "A\r\n", "A\r\n\r\n\r\n"},
            {"a lone LF LF is two empty lines", "\n\n", "", "\r\n\r\n"},
        },
        true, "");
}

// An empty read (the machine paused): the line ends at the buffer's end
// close their lines as if the silence went on; the rest of a line without
// one waits for its bytes. Bytes after the pause go on from there.
TEST(StdSerialReceive, PauseClosesTheLastLines) {
    struct Row {
        const char* name;
        std::string data;
        std::string atPause;  // in the file after the empty read
        std::string after;    // received after the pause
        std::string flushed;  // in the file after the flush that follows
    };
    const Row rows[] = {
        {"LF", "N1\nN2\n", "N1\r\nN2\r\n", "N3\n", "N1\r\nN2\r\nN3\r\n"},
        {"CR", "N1\rN2\r", "N1\r\nN2\r\n", "N3\r", "N1\r\nN2\r\nN3\r\n"},
        {"CR LF", "N1\r\nN2\r\n", "N1\r\nN2\r\n", "N3\r\n", "N1\r\nN2\r\nN3\r\n"},
        {"LF CR", "N1\n\r", "N1\r\n", "N3\n\r", "N1\r\nN3\r\n"},
        {"an empty last line", "N1\n\n", "N1\r\n\r\n", "N3\n", "N1\r\n\r\nN3\r\n"},
        {"a line without its end waits", "N1\r\nN2", "N1\r\n", "X\r\n", "N1\r\nN2X\r\n"},
        {"nothing but a line end", "\r\n", "\r\n", "N1\r\n", "\r\nN1\r\n"},
        // A line end split by the pause is still one: the bytes after the
        // pause that finish it add no empty line.
        {"a CR LF split by the pause", "N1\r", "N1\r\n", "\nN2\r\n", "N1\r\nN2\r\n"},
        {"CR LF, pause, LF", "N1\r\n", "N1\r\n", "\nN2\n", "N1\r\nN2\r\n"},
        {"LF, pause, LF CR", "N1\n", "N1\r\n", "\n\rN2\n", "N1\r\nN2\r\n"},
        // A doubled byte is a line end and an empty line, pause or not.
        {"LF, pause, LF", "N1\n", "N1\r\n", "\nN2\n", "N1\r\n\r\nN2\r\n"},
        {"CR LF, pause, CR LF", "N1\r\n", "N1\r\n", "\r\nN2\n", "N1\r\n\r\nN2\r\n"},
    };
    auto lines = [](const std::string& file) {
        int n = 0;
        for (size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) ++n;
        return n;
    };
    for (const Row& row : rows) {
        for (size_t chunk : {size_t{0}, size_t{1}}) {
            SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunk));
            for (bool goOn : {false, true}) {
                Receiver r;
                r->settings.recvCrlfAuto = true;
                r->settings.recvTimeout = 5000;
                r.Open();
                const size_t step = chunk ? chunk : row.data.size();
                for (size_t at = 0; at < row.data.size(); at += step) r.Receive(row.data.substr(at, step));
                r.EmptyRead();
                EXPECT_FALSE(r->IsDone());
                if (!goOn) {
                    EXPECT_EQ(r.record()->lines, lines(row.atPause));
                    EXPECT_EQ(Shown(r.File()), Shown(row.atPause));
                    continue;
                }
                r.Receive(row.after);
                r->FlushReceivedData();
                EXPECT_EQ(Shown(r.File()), Shown(row.flushed));
            }
        }
    }
}

// A listed line end is whole or not there: a pause decides nothing, and
// without a line end it adds nothing.
TEST(StdSerialReceive, PauseLeavesOtherLineEndsAlone) {
    for (const char* list : {"\r\n", ""}) {
        SCOPED_TRACE(Shown(list));
        Receiver r;
        r->settings.recvCrlf = Codes(list);
        r->settings.recvTimeout = 5000;
        r.Open();
        r.Receive("N1\r");
        r.EmptyRead();
        r.Receive("\nN2");
        r->FlushReceivedData();
        EXPECT_EQ(Shown(r.File()), Shown(*list ? "N1\r\nN2\r\n" : "N1\r\nN2"));
    }
}

// Fed byte by byte, most calls find no line end: the listed line end still
// splits every later line (it is kept for the whole reception).
TEST(StdSerialReceive, ListedLineEnds) {
    RunLineEndRows(
        {
            {"CR alone", "A\r\rB", "A\r\n\r\n", "A\r\n\r\nB\r\n"},
            {"LF passes as data", "A\nB\r", "A\nB\r\n", "A\nB\r\n"},
            {"the LF after CR stays data", "A\r\nB", "A\r\n", "A\r\n\nB\r\n"},
        },
        false, "\r");
    RunLineEndRows(
        {
            {"CR LF lines", "A\r\nB\r\n", "A\r\nB\r\n", "A\r\nB\r\n"},
            {"a lone CR is data", "A\rB\r\n", "A\rB\r\n", "A\rB\r\n"},
            {"LF CR is no line end", "A\n\rB", "", "A\n\rB\r\n"},
            {"empty lines", "\r\n\r\nA\r\n", "\r\n\r\nA\r\n", "\r\n\r\nA\r\n"},
        },
        false, "\r\n");
    RunLineEndRows(
        {
            {"a semicolon ends the line", "N1;N2;N3", "N1\r\nN2\r\n", "N1\r\nN2\r\nN3\r\n"},
        },
        false, ";");
}

// Without a line end nothing is split: the data reach the file as they came,
// in blocks, and the flush adds nothing (former bug: it appended CR LF).
TEST(StdSerialReceive, NoLineEndWritesBlocks) {
    Receiver r;
    r.Open();
    const std::string data = std::string(1500, 'x') + "\r\n" + std::string(100, 'y');
    EXPECT_FALSE(r.Feed(data, 256));
    EXPECT_EQ(EngineProbe::receiveFill(*r), static_cast<int>(data.size()) - 1024);  // one block written
    r->FlushReceivedData();
    EXPECT_EQ(r.File(), data);
}

// Without a line end the file is the bytes as they came, whatever they end
// in; the filters that need no line end still apply to the rest.
TEST(StdSerialReceive, NoLineEndAddsNothing) {
    struct Row {
        const char* name;
        std::string startTrigger, removeChars;
        std::string data;
        std::string file;
    };
    const Row rows[] = {
        {"LF lines", "", "", "N1\nN2\n", "N1\nN2\n"},
        {"CR LF lines, two at the end", "", "", "N1\r\nN2\r\n\r\n", "N1\r\nN2\r\n\r\n"},
        {"no line end at the end", "", "", "N1\rN2", "N1\rN2"},
        {"a lone line end", "", "", "\n", "\n"},
        {"the start trigger cuts the leader", "%", "", "xx%\nN1\n%\n", "%\nN1\n%\n"},
        {"listed bytes removed", "", std::string(1, '\0'), std::string("N1\0\n\0", 5), "N1\n"},
        // Former bugs: the blocks before the rest were written as they came.
        {"the start trigger cuts a leader longer than a block", "%", "", std::string(1500, '\0') + "%\nN1\n%\n",
         "%\nN1\n%\n"},
        {"the start trigger across two blocks", "O1", "", std::string(1023, 'x') + "O1\nN1\n", "O1\nN1\n"},
        {"listed bytes removed from every block", "", std::string(1, '\0'), Times(std::string("N1\0\n", 4), 1000),
         Times("N1\n", 1000)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Receiver r;
        r->settings.recvStartTrigger = Codes(row.startTrigger);
        r->settings.recvRemoveChars = Codes(row.removeChars);
        r.Open();
        r.Receive(row.data);
        r.EmptyRead();
        r->FlushReceivedData();
        EXPECT_EQ(r.record()->lines, 0);  // no line end: no lines counted
        EXPECT_EQ(Shown(r.File()), Shown(row.file));
    }
}

// A line longer than the buffer is never cut short: its bytes reach the file
// in order, with one line end after them, whatever the chunks.
TEST(StdSerialReceive, LongLinesKeepEveryByte) {
    std::string body;
    for (int i = 0; i < 5000; ++i) body += static_cast<char>('A' + i % 26);
    for (bool automatic : {true, false}) {
        for (size_t chunk : {size_t{1}, size_t{100}, size_t{256}, size_t{1000}, size_t{0}}) {
            SCOPED_TRACE(std::string(automatic ? "auto" : "CR LF") + ", chunk " + std::to_string(chunk));
            Receiver r;
            r->settings.recvCrlfAuto = automatic;
            r->settings.recvCrlf = automatic ? CodeList() : Codes("\r\n");
            r.Open();
            EXPECT_FALSE(r.Feed("N1\r\n" + body + "\r\nN2\r\n", chunk));
            r->FlushReceivedData();
            EXPECT_EQ(r.File(), "N1\r\n" + body + "\r\nN2\r\n");
        }
    }
}

// Former bugs: a full buffer without a line end was written unfiltered
// (bypassing the filters, and splitting a line end that had begun to
// arrive); without a line end the rest after the blocks was dropped for a
// start trigger it could not hold.
TEST(StdSerialReceive, FullBufferFormerBugs) {
    struct Row {
        const char* name;
        bool automatic;
        std::string lineEnd, removeChars, startTrigger;
        std::string data;
        std::string file;
    };
    const std::string x1023(1023, 'x');
    const std::string nuls(1500, '\0');
    const Row rows[] = {
        {"a CR LF across the full buffer, auto", true, "", "", "", x1023 + "\r\nN2\r\n", x1023 + "\r\nN2\r\n"},
        {"a CR LF across the full buffer, listed", false, "\r\n", "", "", x1023 + "\r\nN2\r\n",
         x1023 + "\r\nN2\r\n"},
        {"a leader of NULs is removed whole", true, "", std::string(1, '\0'), "", nuls + "%\r\nN1\r\n",
         "%\r\nN1\r\n"},
        {"a leader before the start trigger is dropped whole", true, "", "", "%", std::string(1500, 'L') + "%\r\nN1\r\n",
         "%\r\nN1\r\n"},
        {"no line end: the rest after the blocks stays", false, "", "", "%", "%" + std::string(3000, 'x'),
         "%" + std::string(3000, 'x')},
    };
    for (const Row& row : rows) {
        for (size_t chunk : {size_t{256}, size_t{1}, size_t{1000}}) {
            SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunk));
            Receiver r;
            r->settings.recvCrlfAuto = row.automatic;
            r->settings.recvCrlf = Codes(row.lineEnd);
            r->settings.recvRemoveChars = Codes(row.removeChars);
            r->settings.recvStartTrigger = Codes(row.startTrigger);
            r.Open();
            EXPECT_FALSE(r.Feed(row.data, chunk));
            r->FlushReceivedData();
            const std::string file = r.File();
            EXPECT_EQ(file.size(), row.file.size());
            EXPECT_TRUE(file == row.file) << Shown(file.substr(0, 80));
        }
    }
}

// Many line ends in one call: the output area is written whenever it fills.
TEST(StdSerialReceive, ManyEmptyLinesInOneCall) {
    Receiver r;
    r->settings.recvCrlf = Codes("\r");
    r.Open();
    EXPECT_FALSE(r.Feed(std::string(3000, '\r')));
    r->FlushReceivedData();
    std::string expected;
    for (int i = 0; i < 3000; ++i) expected += "\r\n";
    EXPECT_EQ(r.File(), expected);
    EXPECT_EQ(EngineProbe::linesReceived(*r), 3000);
}

// ---- Filters and triggers -------------------------------------------------

struct FilterRow {
    const char* name;
    std::string startTrigger, endTrigger, omitLines, omitString, removeChars;
    bool noSaveEmpty;
    std::string data;  // CR LF lines, then the flush
    std::string file;
    bool end;  // the end trigger was reached
};

// The row's filters in the receiver's settings.
void SetFilters(Receiver& r, const FilterRow& row) {
    r->settings.recvStartTrigger = Codes(row.startTrigger);
    r->settings.recvEndTrigger = Codes(row.endTrigger);
    r->settings.recvOmitLines = Codes(row.omitLines);
    r->settings.recvOmitString = Codes(row.omitString);
    r->settings.recvRemoveChars = Codes(row.removeChars);
    r->settings.recvNoSaveEmpty = row.noSaveEmpty;
}

TEST(StdSerialReceive, FiltersInTheirOrder) {
    const FilterRow rows[] = {
        // Start trigger.
        {"start trigger in the middle of a line", "O1", "", "", "", "", false, "%\r\nxxO1234\r\nN1\r\n",
         "O1234\r\nN1\r\n", false},
        {"no start trigger: everything", "", "", "", "", "", false, "%\r\nN1\r\n", "%\r\nN1\r\n", false},
        {"start trigger never seen", "O9", "", "", "", "", false, "O1\r\nN1\r\n", "", false},
        // End trigger.
        {"end trigger cuts after itself", "", "M30", "", "", "", false, "N1\r\nN2M30X\r\nN3\r\n",
         "N1\r\nN2M30\r\n", true},
        {"end trigger on the first line is not seen", "", "M30", "", "", "", false,
         "M30 A\r\nN1\r\nM30 B\r\nN2\r\n", "M30 A\r\nN1\r\nM30\r\n", true},
        {"end trigger on the start line is not seen", "O1", "%", "", "", "", false, "O1%\r\nN1\r\n%\r\nN2\r\n",
         "O1%\r\nN1\r\n%\r\n", true},
        {"end trigger in a dropped line still ends", "", "M30", "(", "", "", false, "N1\r\nN2\r\n(M30)\r\nN3\r\n",
         "N1\r\nN2\r\n", true},
        // Dropped lines.
        {"omitted lines: any listed byte", "", "", "(;", "", "", false, "N1\r\n(C)\r\nN2;\r\nN3\r\n",
         "N1\r\nN3\r\n", false},
        {"omitted string: the whole sequence", "", "", "", "DROP", "", false, "xDROPx\r\nDRO\r\nN3\r\n",
         "DRO\r\nN3\r\n", false},
        {"empty lines kept", "", "", "", "", "", false, "N1\r\n\r\nN2\r\n", "N1\r\n\r\nN2\r\n", false},
        {"empty lines dropped", "", "", "", "", "", true, "N1\r\n\r\nN2\r\n", "N1\r\nN2\r\n", false},
        // Removed bytes.
        {"listed bytes removed", "", "", "", "", " ", false, "G1 X1 Y2\r\n", "G1X1Y2\r\n", false},
        {"a line of removed bytes stays an empty line", "", "", "", "", " ", false, "N1\r\n   \r\nN2\r\n",
         "N1\r\n\r\nN2\r\n", false},
        {"a line of removed bytes is dropped without empty lines", "", "", "", "", " ", true,
         "N1\r\n   \r\nN2\r\n", "N1\r\nN2\r\n", false},
        {"omitted before removed", "", "", " ", "", " ", false, "N1\r\nG1 X1\r\n", "N1\r\n", false},
        {"start trigger found before removal", "O 1", "", "", "", " ", false, "xO 1\r\n", "O1\r\n", false},
    };
    for (const FilterRow& row : rows) {
        SCOPED_TRACE(row.name);
        Receiver r;
        r->settings.recvCrlf = Codes("\r\n");
        SetFilters(r, row);
        r.Open();
        const bool end = r.Feed(row.data);
        EXPECT_EQ(end, row.end);
        if (!end) r->FlushReceivedData();
        EXPECT_EQ(Shown(r.File()), Shown(row.file));
    }
}

// A line longer than the assembly buffer is judged whole by the filters that
// look at a line (triggers, omitted lines and strings, empty lines): never
// a piece of it dropped while the rest is written, never a trigger missed
// across the pieces, and the line end never lost with its last piece.
TEST(StdSerialReceive, ALongLineIsJudgedWhole) {
    const std::string a1020(1020, 'A'), a1500(1500, 'A'), b1500(1500, 'B');
    const FilterRow rows[] = {
        {"omitted for a code in its second piece", "", "", "(", "", "", false,
         "N1\r\n" + std::string(2000, 'A') + "(" + std::string(100, 'B') + "\r\nN2\r\n", "N1\r\nN2\r\n", false},
        {"omitted for a string across the pieces", "", "", "", "DROP", "", false,
         "N1\r\n" + a1020 + "DROP" + b1500 + "\r\nN2\r\n", "N1\r\nN2\r\n", false},
        {"an end trigger across the pieces", "", "M30", "", "", "", false,
         "N1\r\n" + a1020 + "M30" + b1500 + "\r\nN3\r\n", "N1\r\n" + a1020 + "M30\r\n", true},
        {"a start trigger across the pieces", "O1", "", "", "", "", false, a1020 + "AO1" + b1500 + "\r\nN2\r\n",
         "O1" + b1500 + "\r\nN2\r\n", false},
        {"a last piece of removed bytes keeps the line end", "", "", "", "", " ", true,
         "N1\r\n" + a1500 + std::string(3000, ' ') + "\r\nN2\r\n", "N1\r\n" + a1500 + "\r\nN2\r\n", false},
        {"a line of removed bytes only is dropped", "", "", "", "", " ", true,
         "N1\r\n" + std::string(3000, ' ') + "\r\nN2\r\n", "N1\r\nN2\r\n", false},
        {"kept whole", "", "", "(", "", "", false, "N1\r\n" + std::string(5000, 'K') + "\r\nN2",
         "N1\r\n" + std::string(5000, 'K') + "\r\nN2\r\n", false},
        {"kept whole by the flush", "", "", "(", "", "", false, "N1\r\n" + std::string(5000, 'K'),
         "N1\r\n" + std::string(5000, 'K') + "\r\n", false},
    };
    for (bool automatic : {true, false}) {
        for (size_t chunk : {size_t{0}, size_t{1}, size_t{256}, size_t{1000}}) {
            for (const FilterRow& row : rows) {
                SCOPED_TRACE(std::string(row.name) + (automatic ? ", auto" : ", CR LF") + ", chunk " +
                             std::to_string(chunk));
                Receiver r;
                r->settings.recvCrlfAuto = automatic;
                r->settings.recvCrlf = automatic ? CodeList() : Codes("\r\n");
                SetFilters(r, row);
                r.Open();
                const bool end = r.Feed(row.data, chunk);
                EXPECT_EQ(end, row.end);
                if (!end) r->FlushReceivedData();
                const std::string file = r.File();
                EXPECT_EQ(file.size(), row.file.size());
                EXPECT_TRUE(file == row.file) << Shown(file.substr(0, 60)) << " ... " << Shown(file.substr(file.size() > 60 ? file.size() - 60 : 0));
                EXPECT_EQ(EngineProbe::linesReceived(*r), static_cast<int>(std::count(row.file.begin(), row.file.end(), '\n')));
            }
        }
    }
}

// A line end that never comes (a machine that sends another one, or none
// at all): the part of the line held for a filter stays bounded, and the
// rest is already in the file, in order.
TEST(StdSerialReceive, AHeldLineIsBounded) {
    struct Row {
        const char* name;
        bool automatic;
        const char* crlf;
        const char* omitLines;
        const char* endTrigger;
    };
    const Row rows[] = {
        {"detected line ends, omitted lines", true, "", "(", ""},
        {"CR LF from a machine that sends LF, an end trigger", false, "\r\n", "", "M30"},
        {"no line end, an end trigger", false, "", "", "M30"},
    };
    std::string data;
    for (int i = 0; data.size() < 3u << 20; ++i) data += "N" + std::to_string(i) + " G01 X1 Y2 ";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Receiver r;
        r->settings.recvCrlfAuto = row.automatic;
        r->settings.recvCrlf = Codes(row.crlf);
        r->settings.recvOmitLines = Codes(row.omitLines);
        r->settings.recvEndTrigger = Codes(row.endTrigger);
        r.Open();
        EXPECT_FALSE(r.Feed(data, 1024));
        // Closed without the flush: only what was held is missing, at most
        // a megabyte and a block of the three.
        const std::string file = r.File();
        EXPECT_GE(file.size(), data.size() - (1u << 20) - 1024);
        EXPECT_TRUE(file == data.substr(0, file.size()));
    }
}

// Lines written counts only the lines that reached the file.
TEST(StdSerialReceive, LinesCountOnlyWrittenLines) {
    Receiver r;
    r->settings.recvCrlf = Codes("\r\n");
    r->settings.recvOmitLines = Codes("(");
    r.Open();
    r.Feed("N1\r\n(x)\r\nN2\r\nN3");
    EXPECT_EQ(EngineProbe::linesReceived(*r), 2);
    r->FlushReceivedData();
    EXPECT_EQ(EngineProbe::linesReceived(*r), 3);
}

// After the end trigger the rest of the same chunk is not written.
TEST(StdSerialReceive, NothingAfterTheEndTriggerLine) {
    Receiver r;
    r->settings.recvCrlfAuto = true;
    r->settings.recvEndTrigger = Codes("M30");
    r.Open();
    EXPECT_TRUE(r.Feed("%\r\nN1\r\nM30\r\nN2\r\n%\r\n"));
    EXPECT_EQ(r.File(), "%\r\nN1\r\nM30\r\n");
}

// ---- Target ---------------------------------------------------------------

TEST(StdSerialReceive, OwnTemporaryNameIsTheTarget) {
    TempFolder folder;
    for (const char* name : {"~cc123.tmp", "~CCabc.TMP"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.Write(name, "old contents");
        HostRecord record;
        record->mode = 2;
        strcpy(record->transferPath, path.c_str());
        StdSerial engine(record.get());
        engine.settings.port.receiving = true;
        ASSERT_EQ(engine.OpenReceiveTarget(), 0);
        EXPECT_EQ(record->tempPath[0], '\0');
        engine.OnThreadStop();
        // Truncated for the new program.
        EXPECT_EQ(TempFolder::Read(path), "");
    }
}

TEST(StdSerialReceive, OtherNamesGetANewTemporaryFile) {
    TempFolder folder;
    const std::string requested = folder.Write("program.nc", "keep me");
    struct Row {
        const char* name;
        std::string path;
    };
    const Row rows[] = {
        {"a program's name", requested},
        {"no name", ""},
        {"a folder named ~CC", folder.Sub("~CCdir\\program.nc")},
        {"a path without its end", std::string(1026, 'p')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostRecord record;
        record->mode = 4;
        memcpy(record->transferPath, row.path.data(), std::min(row.path.size(), sizeof record->transferPath));
        StdSerial engine(record.get());
        engine.settings.port.receiving = true;
        ASSERT_EQ(engine.OpenReceiveTarget(), 0);
        const std::string made = record->tempPath;
        EXPECT_TRUE(IsOwnTempFile(made.c_str())) << made;
        EXPECT_NE(made, requested);
        EngineProbe::file(engine)->Write("N1\r\n", 4);
        engine.OnThreadStop();
        EXPECT_EQ(TempFolder::Read(made), "N1\r\n");
        DeleteFileA(made.c_str());
    }
    EXPECT_EQ(TempFolder::Read(requested), "keep me");
}

TEST(StdSerialReceive, TargetThatCannotBeMadeGivesTheErrorNumber) {
    TempFolder folder;
    HostRecord record;
    record->mode = 2;
    strcpy(record->transferPath, folder.Sub("missing\\~CC1.tmp").c_str());
    StdSerial engine(record.get());
    engine.settings.port.receiving = true;
    EXPECT_EQ(engine.OpenReceiveTarget(), 16);  // ERROR_PATH_NOT_FOUND
    EXPECT_EQ(EngineProbe::file(engine), nullptr);
    EXPECT_EQ(record->tempPath[0], '\0');
}

// ---- XON and start feed -----------------------------------------------------

TEST(StdSerialReceive, XonThenStartFeedOnce) {
    struct Row {
        const char* name;
        bool sendXon;
        std::string feed;
        std::vector<std::string> sends;  // what successive calls hand the port
    };
    const Row rows[] = {
        {"nothing", false, "", {"", ""}},
        {"XON alone", true, "", {"\x11", "", ""}},
        {"feed alone", false, "%\r\n", {"%\r\n", "", ""}},
        {"XON, then the feed", true, "%\r\n", {"\x11", "%\r\n", "", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostRecord record;
        record->mode = 2;
        StdSerial engine(record.get());
        engine.settings.port.receiving = true;
        engine.settings.recvSendXon = row.sendXon;
        engine.settings.recvFeedStart = Codes(row.feed);
        for (const std::string& expected : row.sends) {
            uint8_t buffer[kPortBufferSize];
            const int n = engine.GetDataToSend(buffer);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n)), expected);
        }
    }
}

TEST(StdSerialReceive, PauseHoldsTheXonAndTheFeed) {
    HostRecord record;
    record->mode = 4;
    StdSerial engine(record.get());
    engine.settings.port.receiving = true;
    engine.settings.recvSendXon = true;
    engine.settings.port.xonChar = 0x21;
    engine.settings.recvFeedStart = Codes("F");
    uint8_t buffer[kPortBufferSize];
    record->pause = 1;
    EXPECT_EQ(engine.GetDataToSend(buffer), 0);
    record->pause = 0;
    ASSERT_EQ(engine.GetDataToSend(buffer), 1);
    EXPECT_EQ(buffer[0], 0x21);
    record->pause = 1;
    EXPECT_EQ(engine.GetDataToSend(buffer), 0);
    record->pause = 0;
    ASSERT_EQ(engine.GetDataToSend(buffer), 1);
    EXPECT_EQ(buffer[0], 'F');
}

// ---- The reception through the port's operations ------------------------------

TEST(StdSerialReceive, ReceiveTimeOutCountsEmptyReadsAfterTheFirstByte) {
    struct Row {
        const char* name;
        int timeout;
        std::string script;  // d = data, e = empty read, s = short read with data
        int endsAfter;       // events until the end, -1 = never
    };
    const Row rows[] = {
        {"time-out 0: the first empty read after data", 0, "dee", 2},
        {"time-out 2: three empty reads", 2, "deeee", 4},
        {"silence before the first byte never counts", 0, "eeeee", -1},
        {"silence before the first byte, then data", 1, "eeedee", 6},
        {"data resets the count", 2, "deedeedeee", 10},
        {"a short read with data is no empty read", 0, "dsssse", 6},
        {"a negative time-out ends at the first empty read", -5, "de", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Receiver r(true);  // counts the change notices
        r->settings.recvCrlfAuto = true;
        r->settings.recvTimeout = row.timeout;
        r.Open();
        int endedAt = -1;
        for (size_t i = 0; i < row.script.size() && endedAt < 0; ++i) {
            const char event = row.script[i];
            if (event == 'd') r.Receive("N" + std::to_string(i) + "\r\n");
            if (event == 's') {
                r.Receive("x");
                r->OnReadTimeout(1, StdSerial::kReceiveReadSize);
            }
            if (event == 'e') r.EmptyRead();
            if (r->IsDone()) endedAt = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(endedAt, row.endsAfter);
        if (row.endsAfter >= 0) {
            EXPECT_EQ(r.record()->status, kStatusFinished);
            EXPECT_EQ(r.record()->percent, 100);
            EXPECT_EQ(r.Notices(), 1);
        } else {
            EXPECT_EQ(r.record()->status, 0);
            EXPECT_EQ(r.Notices(), 0);
        }
    }
}

// The line A is written at once, B by the flush when the silence ends the
// reception.
TEST(StdSerialReceive, SilenceFlushesTheLastLine) {
    Receiver r;
    r->settings.recvCrlfAuto = true;
    r->settings.recvTimeout = 0;
    r.Open();
    r.Receive("A\r\nB\r\n");
    EXPECT_EQ(EngineProbe::linesReceived(*r), 1);
    EXPECT_EQ(r.record()->lines, 1);
    r.EmptyRead();
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r.record()->lines, 2);
    EXPECT_EQ(r.record()->payloadBytes, 6);
    EXPECT_EQ(r.File(), "A\r\nB\r\n");
}

// The end request is met by the next read that ends short: by then the
// port has handed over every byte it held.
TEST(StdSerialReceive, EndRequestFlushesAndFinishes) {
    struct Row {
        const char* name;
        std::string before;  // received before the request
        std::string script;  // after it: e empty read, s short read "N3", f full read, t tick 2 s later
        std::string file;
    };
    const std::string full(StdSerial::kReceiveReadSize - 2, 'x');
    const Row rows[] = {
        {"an empty read", "N1\r\nN2", "e", "N1\r\nN2\r\n"},
        {"an empty read before any data", "", "e", ""},
        {"a short read: its bytes are kept", "N1\r\n", "s", "N1\r\nN3\r\n"},
        {"a full read goes on, the short one after it ends", "N1\r\n", "fs", "N1\r\n" + full + "\r\nN3\r\n"},
        {"no short read: the tick ends it after two seconds", "N1\r\nN2", "ft", "N1\r\nN2" + full + "\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Receiver r(true);  // counts the change notices
        r->settings.recvCrlfAuto = true;
        r->settings.recvTimeout = 5000;
        r.Open();
        r->OnLoopTick();
        if (!row.before.empty()) r.Receive(row.before);
        r.EmptyRead();
        r->OnLoopTick();
        EXPECT_FALSE(r->IsDone());
        r.record()->endRequest = 1;
        r->OnLoopTick();
        for (size_t i = 0; i < row.script.size(); ++i) {
            EXPECT_FALSE(r->IsDone()) << i;
            switch (row.script[i]) {
            case 'e':
                r.EmptyRead();
                break;
            case 's':
                r.Receive("N3");
                r->OnReadTimeout(2, StdSerial::kReceiveReadSize);
                break;
            case 'f':
                r.Receive(full + "\r\n");
                break;
            case 't':
                EngineProbe::endRequestSeenTime(*r) -= StdSerial::kEndRequestWait;
                r->OnLoopTick();
                break;
            }
        }
        EXPECT_TRUE(r->IsDone());
        EXPECT_EQ(r.record()->status, kStatusFinished);
        EXPECT_EQ(r.record()->percent, 100);
        EXPECT_EQ(r.Notices(), 1);
        // Bytes after the end are no part of the program.
        const int payload = r.record()->payloadBytes;
        r.Receive("N9\r\n");
        EXPECT_EQ(r.record()->payloadBytes, payload);
        EXPECT_EQ(Shown(r.File()), Shown(row.file));
    }
}

// An end trigger on the last line ends the reception at the first empty
// read after it, with the lines up to it; a listed line end ends it with
// the line's last byte.
TEST(StdSerialReceive, EndTriggerOnTheLastLineEndsAtThePause) {
    struct Row {
        const char* name;
        bool automatic;
        std::string list;
        std::string data;
        bool endsWithData;  // before any empty read
        std::string file;
    };
    const Row rows[] = {
        {"LF", true, "", "%\nN1\n%\n", false, "%\r\nN1\r\n%\r\n"},
        {"CR", true, "", "%\rN1\r%\r", false, "%\r\nN1\r\n%\r\n"},
        {"CR LF", true, "", "%\r\nN1\r\n%\r\n", false, "%\r\nN1\r\n%\r\n"},
        {"an empty line before the end", true, "", "%\nN1\n\n%\n", false, "%\r\nN1\r\n\r\n%\r\n"},
        {"bytes after the trigger line end it at once", true, "", "%\nN1\n%\nxyz", true, "%\r\nN1\r\n%\r\n"},
        {"listed CR LF", false, "\r\n", "%\r\nN1\r\n%\r\n", true, "%\r\nN1\r\n%\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Receiver r(true);  // counts the change notices
        r->settings.recvCrlfAuto = row.automatic;
        r->settings.recvCrlf = Codes(row.list);
        r->settings.recvStartTrigger = Codes("%");
        r->settings.recvEndTrigger = Codes("%");
        r->settings.recvTimeout = 5000;
        r.Open();
        r.Receive(row.data);
        EXPECT_EQ(r->IsDone(), row.endsWithData);
        r.EmptyRead();
        EXPECT_TRUE(r->IsDone());
        EXPECT_EQ(r.record()->status, kStatusFinished);
        EXPECT_EQ(r.record()->lines, 3 + (row.file.find("\r\n\r\n") != std::string::npos));
        EXPECT_EQ(r.Notices(), 1);
        EXPECT_EQ(Shown(r.File()), Shown(row.file));
    }
}

TEST(StdSerialReceive, EndTriggerFinishesWithoutFlush) {
    Receiver r(true);  // counts the change notices
    r->settings.recvCrlfAuto = true;
    r->settings.recvEndTrigger = Codes("M30");
    r.Open();
    r.Receive("%\r\nN1\r\n");
    EXPECT_FALSE(r->IsDone());
    EngineProbe::firstByteTime(*r) -= 2;
    r.Receive("M30\r\nN2\r\n");
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r.record()->status, kStatusFinished);
    EXPECT_EQ(r.record()->lines, 3);
    EXPECT_EQ(r.record()->payloadBytes, 16);
    // The loop ends without another tick: the final figures are there.
    const int seconds = r.record()->seconds;  // 3 when the clock's second turned meanwhile
    EXPECT_TRUE(seconds == 2 || seconds == 3) << seconds;
    EXPECT_EQ(r.record()->rate, static_cast<int>(16.0 / seconds + 0.5));
    EXPECT_EQ(r.Notices(), 1);
    r.Receive("N3\r\n");
    r.EmptyRead();
    EXPECT_EQ(r.File(), "%\r\nN1\r\nM30\r\n");
}

// A cancel ends the reception with what came so far in the file; the status
// stays for the host to set.
TEST(StdSerialReceive, CancelKeepsWhatCame) {
    Receiver r(true);  // counts the change notices
    r->settings.recvCrlfAuto = true;
    r.Open();
    r.Receive("N1\r\nN2");
    r->OnCancel();
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r.record()->status, 0);
    EXPECT_EQ(r.record()->lines, 2);
    EXPECT_EQ(r.Notices(), 0);
    EXPECT_EQ(r.File(), "N1\r\nN2\r\n");
}

// A failed read lost bytes: the reception ends, never as finished.
TEST(StdSerialReceive, ReadErrorEndsWithoutFinishing) {
    Receiver r(true);  // counts the change notices
    r->settings.recvCrlfAuto = true;
    r.Open();
    r.Receive("N1\r\nN2");
    r->OnReadError(ERROR_BAD_COMMAND, StdSerial::kReceiveReadSize);
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r.record()->status, kStatusTransmitTimeout);
    EXPECT_NE(r.record()->percent, 100);
    EXPECT_EQ(r.Notices(), 1);
    EXPECT_EQ(r.File(), "N1\r\nN2\r\n");
}

TEST(StdSerialReceive, SmtClearsBitSeven) {
    Receiver r;
    r->settings.recvCrlfAuto = true;
    r->settings.port.smt = true;
    r.Open();
    r.Receive("\xCE\xB1\x8D\x0A\xC7\x30");
    r->FlushReceivedData();
    EXPECT_EQ(r.File(), "N1\r\nG0\r\n");
}

// Each chunk goes to the monitor as it came, before any filter; the raw
// counts take every byte, the payload only the received ones.
TEST(StdSerialReceive, MonitorAndCounts) {
    Receiver r;
    r->settings.recvCrlfAuto = true;
    r->settings.recvSendXon = true;
    r->settings.recvOmitLines = Codes("(");
    r.Open();
    uint8_t buffer[kPortBufferSize];
    ASSERT_EQ(r->GetDataToSend(buffer), 1);
    r->OnDataSent(1, buffer);
    r.Receive("(x)\r\nN1\r\nN2");
    EXPECT_EQ(r.record()->rawSent, 1);
    EXPECT_EQ(r.record()->rawReceived, 11);
    EXPECT_EQ(r.record()->payloadBytes, 11);
    EXPECT_EQ(r.record()->lines, 1);
    EXPECT_EQ(EngineProbe::bytesSent(*r), 0);
    // The chunks are gathered and reach the ring together.
    EXPECT_TRUE(r.hostRecord().DrainMonitor().empty());
    r->FlushMonitor();
    const auto entries = r.hostRecord().DrainMonitor();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, kMonitorSent);
    EXPECT_EQ(entries[0].data, "\x11");
    EXPECT_EQ(entries[1].kind, kMonitorReceived);
    EXPECT_EQ(entries[1].data, "(x)\r\nN1\r\nN2");
}

// A host that keeps no monitor has no ring; its lock is never taken, so a
// host that holds it meanwhile (here: an event that is never set) holds up
// nothing.
TEST(StdSerialReceive, NoRingTakesNoLock) {
    Receiver r;
    r->settings.recvCrlfAuto = true;
    OwnedHandle never(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(never);
    const HANDLE hostLock = r.record()->ringLock.m_hObject;
    r.record()->ring = nullptr;
    r.record()->ringLock.m_hObject = never.get();
    r.Open();
    std::string program;
    for (int i = 0; program.size() < 64 * 1024; ++i) program += "N" + std::to_string(i) + " G01 X1.5\r\n";
    struct Work {
        Receiver* r;
        const std::string* program;
    } work{&r, &program};
    OwnedHandle thread(CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* w = static_cast<Work*>(p);
            const auto* bytes = reinterpret_cast<const uint8_t*>(w->program->data());
            for (size_t at = 0; at < w->program->size(); at += 1024)
                (*w->r)->OnDataReceived(bytes + at, static_cast<int>(std::min<size_t>(1024, w->program->size() - at)));
            (*w->r)->FlushMonitor();
            (*w->r)->FlushReceivedData();
            return 0;
        },
        &work, 0, nullptr));
    ASSERT_TRUE(thread);
    const DWORD waited = WaitForSingleObject(thread.get(), 5000);
    if (waited != WAIT_OBJECT_0) SetEvent(never.get());  // let it go, then fail
    WaitForSingleObject(thread.get(), INFINITE);
    r.record()->ringLock.m_hObject = hostLock;
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the engine waited for the host's lock";
    EXPECT_TRUE(r.File() == program);
    EXPECT_EQ(static_cast<size_t>(r.record()->rawReceived), program.size());
}

TEST(StdSerialReceive, RateAndSecondsFollowTheData) {
    Receiver r;
    r.Open();
    const int64_t now = StdSerial::Now();
    EngineProbe::firstByteTime(*r) = now - 4;
    EngineProbe::lastActivityTime(*r) = now;
    EngineProbe::bytesReceived(*r) = 1001;
    r->OnLoopTick();
    const int seconds = r.record()->seconds;  // 5 when the clock's second turned meanwhile
    EXPECT_TRUE(seconds == 4 || seconds == 5) << seconds;
    const int rate = static_cast<int>(1001.0 / seconds + 0.5);
    EXPECT_EQ(r.record()->rate, rate);
    // Silence: the figures of the last byte stay.
    EngineProbe::firstByteTime(*r) = now - 40;
    r->OnLoopTick();
    EXPECT_EQ(r.record()->rate, rate);
    EXPECT_EQ(r.record()->seconds, seconds);
    // Before the first byte: nothing to divide by.
    Receiver fresh;
    fresh.Open();
    EngineProbe::lastActivityTime(*fresh) = now;
    fresh->OnLoopTick();
    EXPECT_EQ(fresh.record()->rate, 0);
    EXPECT_EQ(fresh.record()->seconds, 0);
}

// The whole loop on a simulated line, in simulated time: silence after the
// data ends the reception after RECV_TIMEOUT + 1 empty reads, whichever form
// the empty read takes (Windows: success with 0 bytes; wine: ERROR_TIMEOUT).
TEST(StdSerialReceive, TimeOutOnTheLoopInBothForms) {
    for (bool wine : {false, true}) {
        SCOPED_TRACE(wine ? "wine form" : "Windows form");
        SimPort sim;
        sim.wineEmptyRead = wine;
        sim.At(2500, [&] { sim.MachineSend("A\r\nB"); });
        Receiver r;
        r->settings.recvCrlfAuto = true;
        r->settings.recvTimeout = 2;
        r->settings.port.readTotalTimeout = 1000;
        ASSERT_TRUE(r->SetPortName("COM9"));
        ASSERT_EQ(r->Open(), 0);
        for (int i = 0; i < 500 && !r->threadEnded; ++i) Sleep(10);
        ASSERT_TRUE(r->threadEnded);
        EXPECT_EQ(r.record()->status, kStatusFinished);
        // Two empty reads before the data, the read with it, three after.
        EXPECT_EQ(sim.Now(), 6000u);
        EXPECT_EQ(r.File(), "A\r\nB\r\n");
        EXPECT_TRUE(r->Close());
    }
}

}  // namespace
