// Sending, through the engine's virtual operations called directly (no
// port): the state machine, the filters in their order, the start and end of
// the program, the holds, the stop conditions, the statistics and the posts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/PluginHost.h"
#include "platform/Afx.h"
#include "serial/StdSerial.h"
#include "serial/TransferFile.h"
#include "serial/MonitorRing.h"
#include "system/ErrorNumbers.h"
#include "system/TempFolder.h"
#include "support/CodeListText.h"
#include "support/SimPort.h"
#include "support/TestBytes.h"
#include "support/EngineProbe.h"

namespace {

// Passing the flag by value copies it out of the DCB's bit-field into a plain unsigned, which the
// checks below then compare with 0u or 1u.
unsigned Bit(unsigned bit) { return bit; }  // a DCB flag as a value

// What the engine hands the port, chunk by chunk, each reported as written
// whole, until it is done or holds.
struct Sent {
    std::string bytes;
    // One entry for each write, in order, so the sum of the sizes is bytes.size() and the running
    // sums are the places where the writes ended.
    std::vector<int> chunks;
};
// Plays the part of the port: fetches a chunk, then reports the same bytes as written, until the
// engine is done or gives nothing. With maxChunks the loop stops right after the last report,
// before the next fetch, so a test can look at a send that is still under way. The large default
// keeps an engine that never finishes from looping for ever.
Sent SendAll(StdSerial& engine, int maxChunks = 1000000) {
    Sent sent;
    uint8_t buffer[kPortBufferSize];
    for (int i = 0; i < maxChunks && !engine.IsDone(); ++i) {
        const int n = engine.GetDataToSend(buffer);
        // Nothing to send can mean a hold (pause, wait for XON) as well as the end; the two look
        // alike here, so a caller that needs to know checks IsDone afterwards.
        if (n <= 0) break;
        EXPECT_LE(n, kPortBufferSize);
        sent.chunks.push_back(n);
        sent.bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
        // The report has to follow its fetch: the engine counts lines and bytes on the report, and
        // the finish comes with the first fetch after the last one.
        engine.OnDataSent(n, buffer);
    }
    return sent;
}

// Messages of one kind waiting for the window, taken out of the queue.
int TakePosted(HWND window, UINT message) {
    int n = 0;
    // The message number is both the lower and the upper bound of the filter, so other messages
    // stay in the queue. PM_REMOVE makes a second call count just what was posted since the first.
    MSG msg;
    while (PeekMessageA(&msg, window, message, message, PM_REMOVE)) ++n;
    return n;
}

// A message-only window of the test's thread.
class Window {
public:
    // STATIC is a system class, so nothing has to be registered, and the HWND_MESSAGE parent keeps
    // the window off the screen and out of broadcasts. Posts to it wait in the queue of the thread
    // that created it, which is the one TakePosted looks through.
    Window() : wnd_(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    // Windows lets a window be destroyed only by the thread that created it, so the object must be
    // created and destroyed on the same thread.
    ~Window() { DestroyWindow(wnd_); }
    HWND get() const { return wnd_; }

private:
    HWND wnd_;
};

// An engine in send mode on a program file, with the settings a first read
// of an empty settings file gives for the filters (bytes 0 stripped) and
// CR LF as the line end.
class SendTest : public ::testing::Test {
protected:
    // Writes the program file, points the record at it and builds a new engine on that record. The
    // reference is good until the next call, which destroys the engine. Tests change settings on
    // the result before they call OnOpen.
    StdSerial& Engine(const std::string& program, int mode = 1) {
        engine.reset();  // lets go of the file before it is written again
        const std::string path = folder.Write("program.nc", program);
        strcpy(record->transferPath, path.c_str());
        record->mode = mode;
        // What an earlier engine of the test left in the record.
        record->status = record->percent = record->payloadBytes = record->lines = 0;
        // The record outlives the engines of a test, so the counters are cleared here. The start
        // and end lines, the pause flag and the window are left as they are; a test that changes
        // them from row to row has to set them again itself.
        record->rawSent = record->rawReceived = record->commErrors = 0;
        engine = std::make_unique<StdSerial>(record.get());
        engine->settings.tranStrip0 = true;
        engine->settings.tranCrlf = Codes("\r\n");
        return *engine;
    }
    using Setup = std::function<void(StdSerial&)>;
    // A program, the settings and the record's start and end lines, and
    // what the line must get; lines -1: one for each write shorter than
    // the port's buffer (a line longer than it goes on in full writes).
    struct ProgramRow {
        const char* name;
        // Held as a std::string with its length, because several programs contain bytes 0 that a
        // plain C string would end at.
        std::string program;
        Setup setup;
        // Counted from 0, as is endLine; -1 means not set, and then the send starts at the start
        // trigger, or at the top of the file if there is none.
        int startLine;
        int endLine;
        std::string expected;
        int lines = -1;
    };
    // The whole transfer of the row: the bytes, the end and the counts.
    void SendsAsItShould(const ProgramRow& row) {
        // Names the row in failure messages. A failed ASSERT further down leaves just this method,
        // so the caller's loop still goes on to its next row.
        SCOPED_TRACE(row.name);
        StdSerial& e = Engine(row.program);
        // The settings have to be in place before OnOpen, which already looks for the start line
        // or start trigger and fails if it is not there.
        row.setup(e);
        record->startLine = row.startLine;
        record->endLine = row.endLine;
        ASSERT_EQ(e.OnOpen(), 0);
        const Sent sent = SendAll(e);
        EXPECT_EQ(sent.bytes.size(), row.expected.size());
        if (row.expected.size() <= kPortBufferSize)
            EXPECT_EQ(sent.bytes, row.expected);
        else
            EXPECT_TRUE(sent.bytes == row.expected);  // too long to print
        EXPECT_TRUE(e.IsDone());
        EXPECT_EQ(record->status, kStatusFinished);
        EXPECT_EQ(record->percent, 100);
        // The payload is what went out on the line after the filters, feeds included, and not the
        // size of the file: the empty program with a feed before and after it counts 2.
        EXPECT_EQ(record->payloadBytes, static_cast<int>(row.expected.size()));
        // A line that needs several writes fills all but its last one, so it adds one short write:
        // 1030 bytes and CR LF go out as 1024 and 8. A line of exactly 1024 bytes with its line
        // end would add none and spoil this count.
        const auto shortWrites =
            std::count_if(sent.chunks.begin(), sent.chunks.end(), [](int n) { return n < kPortBufferSize; });
        EXPECT_EQ(record->lines, row.lines >= 0 ? row.lines : static_cast<int>(shortWrites));
        // The engine keeps the file after it is done; it is OnThreadStop that closes and frees it,
        // as the probe then shows.
        e.OnThreadStop();
        EXPECT_EQ(EngineProbe::file(e), nullptr);
    }
    // Members are destroyed in reverse order, so the engine goes first, while the record it points
    // to and the folder with its open file still exist. Keep the engine last.
    TempFolder folder;
    HostRecord record;
    std::unique_ptr<StdSerial> engine;
};

// ---- The program as it reaches the line --------------------------------------

TEST_F(SendTest, LinesFiltersStartAndEnd) {
    using Row = ProgramRow;
    const std::string lines7 = "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\nL7\r\n";
    const Setup none = [](StdSerial&) {};
    const Row rows[] = {
        // Lines and line ends.
        {"every line gets the line end", "N1\r\nN2\nN3", none, -1, -1, "N1\r\nN2\r\nN3\r\n"},
        {"no line end set", "N1\r\nN2\r\nN3\r\n", [](StdSerial& e) { e.settings.tranCrlf = CodeList(); }, -1, -1, "N1N2N3"},
        {"other line end", "N1\r\nN2\r\n", [](StdSerial& e) { e.settings.tranCrlf = Codes("\n"); }, -1, -1, "N1\nN2\n"},
        {"empty lines are sent", "N1\r\n\r\nN2\r\n", none, -1, -1, "N1\r\n\r\nN2\r\n"},
        {"empty file: only the feeds", "",
         [](StdSerial& e) {
             // With no line in the file, the two feeds still go out, one after the other, and the
             // transfer counts as finished at 100 percent.
             e.settings.tranFeedStart = Codes("\x12");
             e.settings.tranFeedEnd = Codes("\x14");
         },
         -1, -1, "\x12\x14"},
        {"feeds before and after", "N1\r\n",
         [](StdSerial& e) {
             // The 20 bytes 0 have to arrive although Engine turned tranStrip0 on: the feeds go
             // out as they are set, and the filters work on the program's lines alone.
             e.settings.tranFeedStart = Codes(std::string(20, '\0') + "%\r\n");
             e.settings.tranFeedEnd = Codes("%\r\n\x14");
         },
         -1, -1, std::string(20, '\0') + "%\r\nN1\r\n%\r\n\x14"},
        {"join mode: runs of line breaks are one", "A\n\nB\r\r\nC", [](StdSerial& e) { e.settings.tranDoubleLf = true; }, -1, -1,
         "A\r\nB\r\nC\r\n"},
        {"without join mode: empty lines", "A\n\nB", none, -1, -1, "A\r\n\r\nB\r\n"},

        // Omitted lines.
        {"lines holding an omitted code", "N1\r\n(comment)\r\nN2 (x\r\nN3\r\n",
         [](StdSerial& e) { e.settings.tranOmitLines = Codes("("); }, -1, -1, "N1\r\nN3\r\n"},
        {"the omit search stops at a byte 0", std::string("N1\0(x)\r\nN2\r\n", 12),
         [](StdSerial& e) { e.settings.tranOmitLines = Codes("("); }, -1, -1, "N1(x)\r\nN2\r\n"},
        {"empty lines omitted", "N1\r\n\r\n\r\nN2\r\n", [](StdSerial& e) { e.settings.tranOmitEmpty = true; }, -1, -1,
         "N1\r\nN2\r\n"},
        {"a line of blanks is not empty", "N1\r\n  \r\n", [](StdSerial& e) { e.settings.tranOmitEmpty = true; }, -1, -1,
         "N1\r\n  \r\n"},

        // The filters, in their order.
        {"bytes 0 removed", std::string("N\0\0" "1\r\n", 6), none, -1, -1, "N1\r\n"},
        {"bytes 0 kept without TRAN_STRIP0", std::string("N\0" "1\r\n", 5), [](StdSerial& e) { e.settings.tranStrip0 = false; },
         -1, -1, std::string("N\0" "1\r\n", 5)},
        {"white space removed", "N1 G0\tX1\v\f Y2\r\n", [](StdSerial& e) { e.settings.tranRemoveWhiteSpace = true; }, -1, -1,
         "N1G0X1Y2\r\n"},
        {"tab becomes 8 blanks", "A\tB\r\n", [](StdSerial& e) { e.settings.tranTabToSpace = true; }, -1, -1,
         "A        B\r\n"},
        {"removing white space wins over tabs to blanks", "A\tB C\r\n",
         [](StdSerial& e) {
             // With both settings on, the tab must leave nothing behind: ABC is expected, and not
             // the 8 blanks that tabs to blanks gives by itself.
             e.settings.tranRemoveWhiteSpace = true;
             e.settings.tranTabToSpace = true;
         },
         -1, -1, "ABC\r\n"},
        {"listed bytes removed", "N1 %X;\r\n", [](StdSerial& e) { e.settings.tranRemoveChars = Codes("% ;"); }, -1, -1,
         "N1X\r\n"},
        {"the line end comes after the removals", "N1\r\n",
         [](StdSerial& e) {
             // Both removals would take CR and LF away, and still the line ends with them, because
             // the line end is added after the filters have run.
             e.settings.tranRemoveChars = Codes("\r\n");
             e.settings.tranRemoveWhiteSpace = true;
         },
         -1, -1, "N1\r\n"},
        {"a line filtered to nothing puts nothing on the line", "N1\r\n   \r\nN2\r\n",
         [](StdSerial& e) {
             // The middle line shrinks to 0 bytes and has no line end to fill it. Handing out 0
             // bytes would look like a hold or the end to the sender, so the engine has to go on
             // to N2 within the same call.
             e.settings.tranCrlf = CodeList();
             e.settings.tranRemoveWhiteSpace = true;
         },
         -1, -1, "N1N2"},

        // Start and end lines: lines start..end, counted from 0.
        {"start line 2, end line 4", lines7, none, 2, 4, "L3\r\nL4\r\nL5\r\n"},
        {"start line 0, end line 0", lines7, none, 0, 0, "L1\r\n"},
        {"start line 5 to the end", lines7, none, 5, -1, "L6\r\nL7\r\n"},
        {"start line at the end of the file", lines7, none, 7, -1, ""},
        {"end line before the start line", lines7,
         [](StdSerial& e) { e.settings.tranFeedEnd = Codes("E"); }, 3, 1, "E"},
        {"end line past the end of the file", lines7, none, 5, 100, "L6\r\nL7\r\n"},
        {"omitted lines do not count toward the end line", "L1\r\n(x)\r\nL2\r\nL3\r\n",
         [](StdSerial& e) { e.settings.tranOmitLines = Codes("("); }, 0, 1, "L1\r\nL2\r\n"},

        // Start and end triggers.
        {"start trigger on a line", "%\r\nN0\r\nO1\r\nN1\r\n", [](StdSerial& e) { e.settings.tranStartTrigger = Codes("O1"); },
         -1, -1, "O1\r\nN1\r\n"},
        {"start trigger across a line end: from the line where it ends", "N0 O\r\n1 N1\r\nN2\r\n",
         [](StdSerial& e) { e.settings.tranStartTrigger = Codes("O1"); }, -1, -1, "1 N1\r\nN2\r\n"},
        {"start line wins over the start trigger", lines7, [](StdSerial& e) { e.settings.tranStartTrigger = Codes("L1"); }, 5,
         -1, "L6\r\nL7\r\n"},
        {"end trigger: its line is not sent, the end feed follows", "%\r\nN1\r\n%\r\nN2\r\n",
         [](StdSerial& e) {
             // The first % is on the first line sent and does not count as the end; the second one
             // does. So %, N1 and the end feed go out, while the second % and N2 do not.
             e.settings.tranEndTrigger = Codes("%");
             e.settings.tranFeedEnd = Codes("\x14");
         },
         -1, -1, "%\r\nN1\r\n\x14"},
        {"end trigger anywhere in a line", "N1\r\nN2 M30\r\nN3\r\n", [](StdSerial& e) { e.settings.tranEndTrigger = Codes("M30"); },
         -1, -1, "N1\r\n"},
        {"end trigger after a byte 0 is not seen", std::string("N1\r\nN2\0M30\r\nN3\r\n", 16),
         [](StdSerial& e) { e.settings.tranEndTrigger = Codes("M30"); }, -1, -1, "N1\r\nN2M30\r\nN3\r\n"},
        {"end trigger is not looked for with an end line", "%\r\nN1\r\n%\r\nN2\r\n",
         [](StdSerial& e) { e.settings.tranEndTrigger = Codes("%"); }, 0, 3, "%\r\nN1\r\n%\r\nN2\r\n"},
        {"start and end trigger", "N0\r\nO1\r\nN1\r\nM30\r\nN9\r\n",
         [](StdSerial& e) {
             // The send begins with the whole line that holds O1 and ends before the line that
             // holds M30, so N0, M30 and N9 stay off the line.
             e.settings.tranStartTrigger = Codes("O1");
             e.settings.tranEndTrigger = Codes("M30");
         },
         -1, -1, "O1\r\nN1\r\n"},
        {"the start trigger's line is never taken for the end", "N0\r\nO1 M30\r\nN1\r\nM30\r\n",
         [](StdSerial& e) {
             // The M30 that shares a line with O1 is passed over, because the search for the end
             // starts with the line after the start. The second M30 ends the send.
             e.settings.tranStartTrigger = Codes("O1");
             e.settings.tranEndTrigger = Codes("M30");
         },
         -1, -1, "O1 M30\r\nN1\r\n"},

        // The Okuma program header.
        {"header with its bytes 0 (TRAN_STRIP0 off)", "  $O1234.MIN%\r\nN1\r\n",
         [](StdSerial& e) {
             // The two leading blanks are dropped, okumaLead0 bytes 0 go before the $ and
             // okumaTrail0 before the %. That gives 2 + 10 + 1 + 3 bytes for the header line and 4
             // for N1, the 20 expected.
             e.settings.isOkuma = true;
             e.settings.okumaLead0 = 2;
             e.settings.okumaTrail0 = 1;
             e.settings.tranStrip0 = false;
         },
         -1, -1, std::string("\0\0$O1234.MIN\0%\r\nN1\r\n", 20)},
        {"header whose bytes 0 are stripped again", "$O1234.MIN%\r\n",
         [](StdSerial& e) {
             // The rewrite adds its bytes 0 before the stripping runs, so with tranStrip0 left on
             // they are taken out again and the header looks untouched.
             e.settings.isOkuma = true;
             e.settings.okumaLead0 = 1;
             e.settings.okumaTrail0 = 1;
         },
         -1, -1, "$O1234.MIN%\r\n"},
        {"header text cut before its first %, min in any case", "$O1.min%junk%\r\n",
         [](StdSerial& e) {
             // Whatever follows the first % is dropped, so junk and the second % disappear: one
             // byte 0, the 7 bytes of $O1.min, the % and CR LF make 11. Small letters are accepted
             // and kept as they are.
             e.settings.isOkuma = true;
             e.settings.okumaLead0 = 1;
             e.settings.okumaTrail0 = 0;
             e.settings.tranStrip0 = false;
         },
         -1, -1, std::string("\0$O1.min%\r\n", 11)},
        {"header without a %", "$O1.MIN\r\n",
         [](StdSerial& e) {
             // The % is added when the line has none, after its bytes 0: 7 bytes of text, 2 bytes
             // 0, the % and CR LF make 12.
             e.settings.isOkuma = true;
             e.settings.okumaLead0 = 0;
             e.settings.okumaTrail0 = 2;
             e.settings.tranStrip0 = false;
         },
         -1, -1, std::string("$O1.MIN\0\0%\r\n", 12)},
        {"no MIN: not a header", "$O1234.ABC%\r\n",
         [](StdSerial& e) {
             // The setting alone is not enough. The line starts with $ but holds no MIN, so it
             // passes unchanged.
             e.settings.isOkuma = true;
             e.settings.tranStrip0 = false;
         },
         -1, -1, "$O1234.ABC%\r\n"},
        {"first non-blank not $: not a header", "N1 $MIN\r\n",
         [](StdSerial& e) {
             // The line does contain $MIN, but its first non-blank byte is N, so no byte 0 is put
             // in front of it.
             e.settings.isOkuma = true;
             e.settings.okumaLead0 = 1;
             e.settings.tranStrip0 = false;
         },
         -1, -1, "N1 $MIN\r\n"},
        {"without ISOKUMA nothing is rewritten", "$O1.MIN%\r\n",
         [](StdSerial& e) {
             // A lead count without isOkuma has no effect, even on a line that is a proper header.
             e.settings.okumaLead0 = 1;
             e.settings.tranStrip0 = false;
         },
         -1, -1, "$O1.MIN%\r\n"},
        {"a header that does not fit 4096 bytes goes out as it is", "$" + std::string(2200, 'X') + ".MIN%\r\n",
         [](StdSerial& e) {
             // The text before the % is 1 + 2200 + 4 = 2205 bytes; with 1000 bytes 0 on either
             // side it passes 4096, so the rewrite is left out as a whole and not cut short. The
             // plain line of 2208 bytes goes out as 1024, 1024 and 160.
             e.settings.isOkuma = true;
             e.settings.okumaLead0 = 1000;
             e.settings.okumaTrail0 = 1000;
             e.settings.tranStrip0 = false;
         },
         -1, -1, "$" + std::string(2200, 'X') + ".MIN%\r\n"},

        // Former bugs.
        {"tabs to blanks keeps what follows a byte 0", std::string("A\0\tB\r\n", 6),
         [](StdSerial& e) {
             // With stripping off the byte 0 stays in the line, so the tab expansion has to go by
             // the line's length; stopping at the byte 0 would lose the tab, the B and all after
             // them. The result is 2 + 8 + 1 + 2 = 13 bytes.
             e.settings.tranStrip0 = false;
             e.settings.tranTabToSpace = true;
         },
         -1, -1, std::string("A\0        B\r\n", 13)},
        {"start at the beginning and end line 1: two lines, not three", lines7, none, -1, 1, "L1\r\nL2\r\n"},
    };
    // One line (or feed) to a write; no row has a line of exactly the
    // port's buffer.
    for (const Row& row : rows) SendsAsItShould(row);
}

// Joined lines: several whole lines to a write put the same bytes on the
// line, in the same order, with the same counts, as one line to a write; a
// write only ever ends where a line (or a 1024-byte part of a longer one)
// ends, and a line delay keeps one line to a write.
TEST_F(SendTest, JoinedLinesSendTheSameBytesAndCounts) {
    // The row runs twice, with joinLines off and on, and the two results are compared with each
    // other, so it holds no expected bytes.
    struct Row {
        const char* name;
        std::string program;
        std::function<void(StdSerial&)> setup;
        int startLine;
        int endLine;
        bool fewerWrites;  // joining must save writes
        int lines;         // the lines and feeds sent, however many writes
    };
    std::string many;
    // A line is 22 to 25 bytes long, so about 40 of them fit a write of 1024 bytes and the whole
    // program takes many joined writes.
    for (int i = 1; i <= 2000; ++i) many += "N" + std::to_string(i) + " G01 X1.000 Y2.000\r\n";
    const std::string lines7 = "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\nL7\r\n";
    const auto none = [](StdSerial&) {};
    const Row rows[] = {
        {"feeds and lines", "N1\r\nN2\r\n",
         [](StdSerial& e) {
             // The feeds count like lines: S, N1, N2 and E make the 4 expected, however they are
             // spread over the writes.
             e.settings.tranFeedStart = Codes("S");
             e.settings.tranFeedEnd = Codes("E");
         },
         -1, -1, true, 4},
        {"a long line between short ones", "N1\r\n" + std::string(1030, 'A') + "\r\nN2\r\nN3\r\n", none, -1, -1, true, 4},
        {"a line longer than the reader's limit", std::string(40000, 'B') + "\r\nN2\r\n", none, -1, -1, false, 2},
        {"line range", lines7, none, 1, 3, true, 3},
        {"end trigger", "%\r\nN1\r\n%\r\nN2\r\n", [](StdSerial& e) { e.settings.tranEndTrigger = Codes("%"); }, -1, -1, true, 2},
        {"omitted and emptied lines", "N1\r\n\r\nXX\r\nN2\r\n",
         [](StdSerial& e) {
             // The empty line is omitted, and XX is filtered to nothing with no line end to keep
             // it alive. Neither counts, which leaves N1 and N2.
             e.settings.tranOmitEmpty = true;
             e.settings.tranRemoveChars = Codes("X");
             e.settings.tranCrlf = CodeList();
         },
         -1, -1, true, 2},
        {"many lines", many, none, -1, -1, true, 2000},
        {"a line delay keeps one line to a write", lines7, [](StdSerial& e) { e.settings.tranDelayLines = 1; }, -1, -1, false, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        struct Result {
            Sent sent;
            int lines, percent, status, payload;
        };
        // Runs the row's whole transfer on a new engine. The join setting is applied after the
        // row's own setup, so no row can change it, and the record is copied into the result
        // before the next run clears it.
        auto run = [&](bool join) {
            StdSerial& e = Engine(row.program);
            row.setup(e);
            e.settings.joinLines = join;
            record->startLine = row.startLine;
            record->endLine = row.endLine;
            // An EXPECT and not an ASSERT, because a failed ASSERT returns without a value and
            // this lambda has to return a Result.
            EXPECT_EQ(e.OnOpen(), 0);
            // The values in a braced list are evaluated from left to right, so SendAll has
            // finished before the record's fields are read. The order of Result's members matters
            // for this.
            Result r{SendAll(e), record->lines, record->percent, record->status, record->payloadBytes};
            EXPECT_TRUE(e.IsDone());
            e.OnThreadStop();
            return r;
        };
        const Result single = run(false);
        const Result joined = run(true);
        EXPECT_EQ(joined.sent.bytes, single.sent.bytes);
        EXPECT_EQ(joined.lines, single.lines);
        // Comparing the two runs is not enough, as both could be wrong in the same way; the row's
        // own number settles it.
        EXPECT_EQ(joined.lines, row.lines);
        EXPECT_EQ(joined.percent, 100);
        EXPECT_EQ(joined.status, kStatusFinished);
        EXPECT_EQ(joined.payload, single.payload);
        // Every joined write ends where a single write ended.
        std::set<int> singleEnds;
        int at = 0;
        // Collects the running totals as places in the byte stream. For the feeds S and E around
        // two lines these are 1, 5, 9 and 10, and a joined write may end at any of them but not
        // between.
        for (const int n : single.sent.chunks) singleEnds.insert(at += n);
        at = 0;
        for (const int n : joined.sent.chunks) {
            EXPECT_LE(n, kPortBufferSize);
            EXPECT_TRUE(singleEnds.count(at += n)) << at;
        }
        // For the line longer than the reader's limit neither branch applies: how many writes it
        // takes is left open, and the checks above are enough.
        if (row.fewerWrites) {
            EXPECT_LT(joined.sent.chunks.size(), single.sent.chunks.size());
        } else if (row.name == std::string("a line delay keeps one line to a write")) {
            EXPECT_EQ(joined.sent.chunks, single.sent.chunks);
        }
    }
    {
        SCOPED_TRACE("the finish waits for the last write");
        StdSerial& e = Engine("N1\r\nN2\r\n");
        e.settings.joinLines = true;
        ASSERT_EQ(e.OnOpen(), 0);
        uint8_t buffer[kPortBufferSize];
        // Both lines fit one write, so this one fetch empties the file. The engine still may not
        // report the end, since nobody has told it yet that these 8 bytes went out.
        const int n = e.GetDataToSend(buffer);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n)), "N1\r\nN2\r\n");
        EXPECT_FALSE(e.IsDone());
        EXPECT_EQ(record->status, 0);
        e.OnDataSent(n, buffer);
        EXPECT_EQ(record->lines, 2);
        // This fetch finds nothing left and nothing unreported, and it is the call that sets the
        // finished status.
        EXPECT_EQ(e.GetDataToSend(buffer), 0);
        EXPECT_TRUE(e.IsDone());
        EXPECT_EQ(record->status, kStatusFinished);
        e.OnThreadStop();
    }
}

// Nothing of a long line is lost: what does not fit the port's buffer goes
// in the next writes, and a line longer than the reader's limit gets no
// line end inside it. However many writes it takes, it is one line.
TEST_F(SendTest, LongLinesAreSentWhole) {
    struct Row {
        const char* name;
        int length;
        // Left empty where the sizes of the writes are not checked; otherwise the sizes for the
        // long line with its 2 bytes of line end, such as 1030 + 2 = 1024 + 8.
        std::vector<int> chunks;
    };
    const Row rows[] = {
        {"1022 bytes and the line end: one write", 1022, {1024}},
        {"1030 bytes and the line end", 1030, {1024, 8}},
        {"longer than the reader's limit", 40000, {}},
        {"longer than twice the reader's limit", 70000, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string line;
        // The alphabet repeats every 26 bytes and 1024 is no multiple of 26, so a buffer that is
        // lost, doubled or swapped shifts the letters and shows in the comparison.
        for (int i = 0; i < row.length; ++i) line += static_cast<char>('A' + i % 26);
        StdSerial& e = Engine(line + "\r\nN2\r\n");
        ASSERT_EQ(e.OnOpen(), 0);
        const Sent sent = SendAll(e);
        EXPECT_EQ(sent.bytes, line + "\r\nN2\r\n");
        EXPECT_EQ(record->lines, 2);
        EXPECT_EQ(record->payloadBytes, static_cast<int>(sent.bytes.size()));
        if (!row.chunks.empty()) {
            std::vector<int> expected = row.chunks;
            // The 4 bytes of N2 and its line end get a write of their own; they do not fill up the
            // last write of the long line.
            expected.push_back(4);
            EXPECT_EQ(sent.chunks, expected);
        }
        e.OnThreadStop();
    }
}

// A line longer than the reader's limit comes from the file in pieces, but
// it is one line of the program: it is omitted whole, counted once toward
// the start and end lines, searched whole for the end trigger, and an
// omitted empty line is never the break after a piece.
TEST_F(SendTest, ALineLongerThanTheReadersLimitIsOneLine) {
    using Row = ProgramRow;
    // The omitted code sits 35000 bytes into a line of 40000, past the first piece. By the time it
    // is seen the first piece has been read already, and still none of the line may go out.
    const std::string longLine = std::string(35000, 'A') + "(" + std::string(4999, 'B');
    const std::string limitLine(TransferFile::kLineLimit, 'C');  // fills a piece exactly
    // The M is the last byte of the first piece and 30 the start of the second, so a search
    // through one piece at a time would not find the trigger.
    const std::string triggerAcross = std::string(TransferFile::kLineLimit - 1, 'D') + "M30";
    const Setup none = [](StdSerial&) {};
    const Row rows[] = {
        {"omitted whole for a code in its second piece", "N1\r\n" + longLine + "\r\nN2\r\n",
         [](StdSerial& e) { e.settings.tranOmitLines = Codes("("); }, -1, -1, "N1\r\nN2\r\n", 2},
        {"counted once toward the end line", "L1\r\n" + longLine + "\r\nL3\r\nL4\r\n", none, 0, 2,
         "L1\r\n" + longLine + "\r\nL3\r\n", 3},
        {"skipped once for the start line", "L1\r\n" + longLine + "\r\nL3\r\nL4\r\n", none, 2, -1, "L3\r\nL4\r\n", 2},
        {"an end trigger across the reader's limit is found", "L1\r\n" + triggerAcross + "\r\nL3\r\n",
         [](StdSerial& e) { e.settings.tranEndTrigger = Codes("M30"); }, -1, -1, "L1\r\n", 1},
        {"a line that fills a piece exactly keeps its line end when empty lines are omitted",
         "N1\r\n" + limitLine + "\r\n\r\nN2\r\n", [](StdSerial& e) { e.settings.tranOmitEmpty = true; }, -1, -1,
         "N1\r\n" + limitLine + "\r\nN2\r\n", 3},
        {"a line that fills a piece exactly, then an empty line", "N1\r\n" + limitLine + "\r\n\r\nN2\r\n", none, -1, -1,
         "N1\r\n" + limitLine + "\r\n\r\nN2\r\n", 4},
    };
    // These rows give their line counts themselves, so the check does not lean on how the pieces
    // of a long line fall into writes.
    for (const Row& row : rows) SendsAsItShould(row);
}

TEST_F(SendTest, OpenFailures) {
    struct Row {
        const char* name;
        // Takes the engine and the record, since some failures come from a setting and others from
        // what the host put in the record.
        std::function<void(StdSerial&, RunRecord*)> setup;
        // The row with -2 accepts any error except 0 and kStartNotFound: a path without an end
        // must be refused, but the number is left open.
        int result;  // -1: the system's number of a file that is not there
    };
    const Row rows[] = {
        {"start line past the end of the file", [](StdSerial&, RunRecord* r) { r->startLine = 4; }, kStartNotFound},
        {"start trigger not in the file", [](StdSerial& e, RunRecord*) { e.settings.tranStartTrigger = Codes("O9"); },
         kStartNotFound},
        {"file that does not exist",
         [this](StdSerial&, RunRecord* r) { strcpy(r->transferPath, folder.Sub("missing.nc").c_str()); }, -1},
        {"path that fills the record's field without an end",
         [](StdSerial&, RunRecord* r) { memset(r->transferPath, 'x', sizeof r->transferPath); }, -2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StdSerial& e = Engine("L1\r\nL2\r\nL3\r\n");
        record->startLine = -1;
        row.setup(e, record.get());
        const int result = e.OnOpen();
        if (row.result == -1)
            EXPECT_EQ(result, MapSystemError(ERROR_FILE_NOT_FOUND));
        else if (row.result == -2)
            EXPECT_TRUE(result != 0 && result != kStartNotFound) << result;
        else
            EXPECT_EQ(result, row.result);
        EXPECT_EQ(EngineProbe::file(e), nullptr);  // closed and freed again
    }
}

// ---- The state machine and its holds ---------------------------------------------

TEST_F(SendTest, StartFeedLinesEndFeedThenFinished) {
    Window window;
    record->notifyWnd = window.get();
    StdSerial& e = Engine("N1\r\nN2\r\n");
    e.settings.tranFeedStart = Codes("S");
    e.settings.tranFeedEnd = Codes("E");
    ASSERT_EQ(e.OnOpen(), 0);
    // The chunks one by one, with no joining: the feeds are writes of their own around the lines.
    const char* expected[] = {"S", "N1\r\n", "N2\r\n", "E"};
    uint8_t buffer[kPortBufferSize];
    for (const char* chunk : expected) {
        SCOPED_TRACE(chunk);
        const int n = e.GetDataToSend(buffer);
        ASSERT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n)), chunk);
        e.OnDataSent(n, buffer);
        // Holds for the last chunk too: after E has been reported as written, the send is still
        // not finished and the status still 0.
        EXPECT_FALSE(e.IsDone());
        EXPECT_EQ(record->status, 0);
    }
    // The state goes from 0 to 2 once the end feed is out, but being there is not the finish. That
    // takes one more fetch, and until then no message is posted to the window.
    EXPECT_EQ(EngineProbe::sendState(e), 2);
    EXPECT_EQ(TakePosted(window.get(), kWmTransferChanged), 0);
    EXPECT_EQ(e.GetDataToSend(buffer), 0);
    EXPECT_TRUE(e.IsDone());
    EXPECT_EQ(record->status, kStatusFinished);
    EXPECT_EQ(record->percent, 100);
    EXPECT_EQ(TakePosted(window.get(), kWmTransferChanged), 1);
    EXPECT_EQ(record->lines, 4);
    // One byte for each feed and 4 for each line: 1 + 4 + 4 + 1. Nothing else went out, so the raw
    // count is the same.
    EXPECT_EQ(record->payloadBytes, 10);
    EXPECT_EQ(record->rawSent, 10);
}

TEST_F(SendTest, PauseHoldsEverything) {
    StdSerial& e = Engine("N1\r\n");
    e.settings.tranFeedStart = Codes("S");
    ASSERT_EQ(e.OnOpen(), 0);
    uint8_t buffer[kPortBufferSize];
    // The pause is set after the open and before the first fetch, so even the start feed has to
    // wait. The state stays at 0, and the later send starts with S, which shows that the held call
    // used up nothing.
    record->pause = 1;
    EXPECT_EQ(e.GetDataToSend(buffer), 0);
    EXPECT_EQ(EngineProbe::sendState(e), 0);
    EXPECT_FALSE(e.IsDone());
    record->pause = 0;
    EXPECT_EQ(SendAll(e).bytes, "SN1\r\n");
}

TEST_F(SendTest, WaitForXonHoldsUntilTheMachinesXon) {
    struct Row {
        const char* name;
        bool outXonXoff;
        bool inXonXoff;
        bool waitForXon;
        // Waiting takes all three: the setting and XON/XOFF in both directions. Output alone is
        // not enough.
        bool waits;
    };
    const Row rows[] = {
        {"XON/XOFF both ways and the setting", true, true, true, true},
        {"setting off", true, true, false, false},
        {"no XON/XOFF flow", false, false, true, false},
        {"output XON/XOFF alone", true, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StdSerial& e = Engine("N1\r\n");
        e.settings.port.outXonXoff = row.outXonXoff;
        e.settings.port.inXonXoff = row.inXonXoff;
        e.settings.tranWaitForXon = row.waitForXon;
        // No port is opened in this test, so the DCB flags are set by hand to match the settings;
        // the engine then has something to switch off and on again.
        e.dcb.fOutX = row.outXonXoff;
        e.dcb.fInX = row.inXonXoff;
        ASSERT_EQ(e.OnOpen(), 0);
        // The wait begins here and not in OnOpen, so the calls must come in this order.
        e.OnThreadStart();
        EXPECT_EQ(EngineProbe::waitingForXon(e), row.waits);
        uint8_t buffer[kPortBufferSize];
        if (!row.waits) {
            EXPECT_GT(e.GetDataToSend(buffer), 0);
            continue;
        }
        // The port passes XON and XOFF through as data meanwhile.
        EXPECT_EQ(Bit(e.dcb.fOutX), 0u);
        EXPECT_EQ(Bit(e.dcb.fInX), 0u);
        EXPECT_EQ(e.GetDataToSend(buffer), 0);
        // A byte other than XON is counted but does not end the wait.
        e.OnDataReceived(U("A"), 1);
        EXPECT_TRUE(EngineProbe::waitingForXon(e));
        EXPECT_EQ(e.GetDataToSend(buffer), 0);
        // Two XONs in one read: the first ends the wait, and the second must not count as payload
        // either. That leaves the A as the one payload byte, out of 3 raw bytes.
        e.OnDataReceived(U("\x11\x11"), 2);
        EXPECT_FALSE(EngineProbe::waitingForXon(e));
        EXPECT_EQ(Bit(e.dcb.fOutX), 1u);
        EXPECT_EQ(Bit(e.dcb.fInX), 1u);
        // The XON bytes are no payload; raw, every byte counts.
        EXPECT_EQ(EngineProbe::bytesReceived(e), 1);
        EXPECT_EQ(record->rawReceived, 3);
        // The program is sent from its first byte, so the fetches that returned 0 during the wait
        // took nothing from the file.
        EXPECT_EQ(SendAll(e).bytes, "N1\r\n");
    }
}

TEST_F(SendTest, XonAmongOtherBytesEndsTheWaitAndTheRestCounts) {
    StdSerial& e = Engine("N1\r\n");
    e.settings.port.outXonXoff = e.settings.port.inXonXoff = e.settings.tranWaitForXon = true;
    ASSERT_EQ(e.OnOpen(), 0);
    e.OnThreadStart();
    ASSERT_TRUE(EngineProbe::waitingForXon(e));
    // The literal is split because \x11b would be read as a single escape with three hex digits.
    // The a before the XON and the b after it, all in one read, are the 2 bytes that count.
    e.OnDataReceived(U("a\x11" "b"), 3);
    EXPECT_FALSE(EngineProbe::waitingForXon(e));
    EXPECT_EQ(EngineProbe::bytesReceived(e), 2);
}

TEST_F(SendTest, BreakCountStopsTheSend) {
    struct Row {
        const char* name;
        int breakCount;
        // Each string is one read, so a row can spread its bytes over several: ab and c reach the
        // count of 3 together.
        std::vector<std::string> received;
        bool stops;
    };
    const Row rows[] = {
        {"off", 0, {"abc", "defgh"}, false},
        {"below the count", 3, {"ab"}, false},
        {"reaching the count", 3, {"ab", "c"}, true},
        {"passing the count in one read", 2, {"abc"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Window window;
        record->notifyWnd = window.get();
        StdSerial& e = Engine("N1\r\nN2\r\n");
        e.settings.tranBreakCount = row.breakCount;
        ASSERT_EQ(e.OnOpen(), 0);
        // One line goes out first, so the bytes arrive in the middle of a send with N2 still
        // waiting.
        SendAll(e, 1);
        for (const std::string& bytes : row.received) e.OnDataReceived(U(bytes), static_cast<int>(bytes.size()));
        // The count is a lower limit and not an exact match: three bytes in one read stop a send
        // whose count is 2. A count of 0 turns the check off, whatever arrives.
        EXPECT_EQ(e.IsDone(), row.stops);
        EXPECT_EQ(record->status, row.stops ? kStatusBreakCount : 0);
        EXPECT_EQ(TakePosted(window.get(), kWmTransferChanged), row.stops ? 1 : 0);
        e.OnThreadStop();
    }
}

TEST_F(SendTest, TransmitTimeOut) {
    struct Row {
        const char* name;
        int timeout;
        int silentSeconds;
        bool stops;
    };
    const Row rows[] = {
        {"off", 0, 100, false},
        {"not yet", 5, 3, false},
        {"more than the time-out", 2, 3, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Window window;
        record->notifyWnd = window.get();
        StdSerial& e = Engine("N1\r\n");
        e.settings.tranTimeout = row.timeout;
        ASSERT_EQ(e.OnOpen(), 0);
        e.OnThreadStart();
        // Moving the last activity back saves waiting for real. It comes after OnThreadStart, so
        // the start of the thread cannot overwrite it. With 3 seconds of silence a time-out of 2
        // ends the send and one of 5 does not; 0 never does, not even after 100.
        EngineProbe::lastActivityTime(e) = StdSerial::Now() - row.silentSeconds;
        // The time-out is checked in the loop's tick, so it works also when nothing is read or
        // written.
        e.OnLoopTick();
        EXPECT_EQ(e.IsDone(), row.stops);
        EXPECT_EQ(record->status, row.stops ? kStatusTransmitTimeout : 0);
        EXPECT_EQ(TakePosted(window.get(), kWmTransferChanged), row.stops ? 1 : 0);
        e.OnThreadStop();
    }
}

// Former bug: the lines of failed writes were lost and the send still
// ended as finished.
TEST_F(SendTest, AFailedWriteOrReadEndsTheSendAndNeverAsFinished) {
    for (const bool write : {true, false}) {
        SCOPED_TRACE(write ? "write" : "read");
        Window window;
        record->notifyWnd = window.get();
        StdSerial& e = Engine("N1\r\nN2\r\n");
        const std::string log = folder.Sub("debug.log");
        strcpy(e.settings.debugFile, log.c_str());
        // The log is appended to and both passes use the same folder, so the file of the first
        // pass would spoil the comparison in the second.
        DeleteFileA(log.c_str());
        ASSERT_EQ(e.OnOpen(), 0);
        uint8_t buffer[kPortBufferSize];
        // Fetches N1 and its line end, so a write of 4 bytes is pending when the failure is
        // reported; that is the number in the log line.
        const int n = e.GetDataToSend(buffer);
        if (write)
            e.OnWriteError(ERROR_NOT_READY, n);
        else
            e.OnReadError(ERROR_BROKEN_PIPE, 1);
        EXPECT_TRUE(e.IsDone());
        // A failed write and a failed read both end with the time-out's status, so the host cannot
        // take a broken transfer for a complete one.
        EXPECT_EQ(record->status, kStatusTransmitTimeout);
        EXPECT_EQ(TakePosted(window.get(), kWmTransferChanged), 1);
        EXPECT_EQ(TempFolder::Read(log), write ? "Write of 4 bytes failed, Error:21\r\n" : "Read of 1 bytes failed, Error:109\r\n");
        e.OnThreadStop();
    }
}

TEST_F(SendTest, OtherModesOpenAndSendNothing) {
    StdSerial& e = Engine("N1\r\n", 7);
    EXPECT_EQ(e.OnOpen(), 0);
    EXPECT_EQ(EngineProbe::file(e), nullptr);
    EXPECT_EQ(e.GetReadSize(), 0);
    uint8_t buffer[kPortBufferSize];
    EXPECT_EQ(e.GetDataToSend(buffer), 0);
    // In a mode that is neither send nor receive, an empty fetch is not the end of a program, so
    // the engine stays open until it is cancelled.
    EXPECT_FALSE(e.IsDone());
    e.OnCancel();
    EXPECT_TRUE(e.IsDone());
}

TEST_F(SendTest, EachByteFromTheMachineIsReadAtOnce) {
    for (int mode : {1, 3}) {
        StdSerial& e = Engine("N1\r\n", mode);
        // A read of one byte completes as soon as that byte is there, so the engine need not wait
        // for a buffer to fill before it acts on what the machine sends.
        EXPECT_EQ(e.GetReadSize(), 1);
    }
}

TEST_F(SendTest, ReceivingReadsThePortsWholeBuffer) {
    for (int mode : {2, 4}) {
        StdSerial e(record.get());
        // The mode is set after the engine was built, so the read size has to follow the record as
        // it is at the time of the call.
        record->mode = mode;
        EXPECT_EQ(e.GetReadSize(), kPortBufferSize);
    }
}

// ---- Statistics -------------------------------------------------------------------

TEST_F(SendTest, PercentRateAndRemainingTime) {
    struct Row {
        const char* name;
        int startLine;
        // The range is measured as endLine - startLine, so 0 to 20 gives 20. A single line gives
        // 0, which must lead to 100 percent and not to a division by zero.
        int endLine;
        int lines;    // writes reported before the tick
        int elapsed;  // seconds since the first byte; 0 = none yet
        int percent;
        int rate;
        // Lines a second are whole numbers: 4 lines in 10 seconds give 0, and then the time left
        // is 0 instead of a division by zero. When more is written than the range holds, it is 0
        // too and never negative.
        int seconds;
    };
    // 30 lines "N00001" .. "N00030": 8 bytes each in the file, 8 on the line.
    const Row rows[] = {
        // Whole file: percent from the read position (4 lines: 4*8 - 1 of
        // 240 bytes), rate 32/10 bytes a second, (240 - 31) / 3 seconds left.
        {"whole file", -1, -1, 4, 10, 13, 3, 70},
        {"before the first byte: nothing written, nothing known", -1, -1, 0, 0, -7, 0, 0},
        {"to the end of the file after a start line", 10, -1, 4, 2, 46, 16, 8},
        // Lines 0..20: 4 of 20 written, 2 lines a second, (20-4)/2 seconds.
        {"line range", 0, 20, 4, 2, 20, 16, 8},
        {"line range, slower than a line a second", 0, 20, 4, 10, 20, 3, 0},
        {"one line", 5, 5, 1, 1, 100, 8, 0},
        {"more writes than the range", 0, 2, 3, 1, 100, 24, 0},
    };
    std::string program;
    for (int i = 1; i <= 30; ++i) program += "N000" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StdSerial& e = Engine(program);
        e.settings.tranCrlf = Codes("\r\n");
        record->startLine = row.startLine;
        record->endLine = row.endLine;
        // None of the results can be -7, so a field that nobody wrote stands out. Before the first
        // write the percentage is still -7, while the rate and the time left are set to 0 by the
        // statistics.
        record->percent = record->rate = record->seconds = -7;
        ASSERT_EQ(e.OnOpen(), 0);
        // Stops after the given number of reports and before the fetch that could end the send, so
        // the percentage seen is that of the progress and not the 100 of the finish.
        SendAll(e, row.lines);
        EXPECT_EQ(EngineProbe::writesCompleted(e), row.lines);
        EXPECT_EQ(record->percent, row.percent);
        // The percentage was already set by the reports above; this call adds the rate and the
        // time left. Passing the elapsed seconds in makes the result independent of how fast the
        // test runs.
        e.SendStatistics(StdSerial::Now(), row.elapsed);
        EXPECT_EQ(record->rate, row.rate);
        EXPECT_EQ(record->seconds, row.seconds);
        e.OnThreadStop();
    }
}

TEST_F(SendTest, LineStateGoesToTheRecord) {
    StdSerial& e = Engine("N1\r\n");
    e.lineState = kLineRts | kLineDtr | kLineCts;
    // The engine keeps the line state to itself until the loop's tick copies it to the record,
    // where the host can read it.
    e.OnLoopTick();
    EXPECT_EQ(record->lineState, kLineRts | kLineDtr | kLineCts);
}

// ---- Posts to the host's windows ---------------------------------------------------

TEST_F(SendTest, ProgressPostsAtMostOncePerSecond) {
    Window window;
    record->notifyWnd = window.get();
    StdSerial& e = Engine("N1\r\n");
    record->progress = 0;
    e.PostProgress(1000);
    EXPECT_EQ(TakePosted(window.get(), kWmTransferChanged), 0);
    record->progress = 1;
    // The same second as the call made while progress was off, and it still posts: a call that
    // posts nothing must not use up its second. The repeat right after it is dropped.
    e.PostProgress(1000);
    e.PostProgress(1000);
    EXPECT_EQ(TakePosted(window.get(), kWmTransferChanged), 1);
    e.PostProgress(1001);
    EXPECT_EQ(TakePosted(window.get(), kWmTransferChanged), 1);
    // The loop's tick posts too.
    e.OnLoopTick();
    EXPECT_EQ(TakePosted(window.get(), kWmTransferChanged), 1);
    record->notifyWnd = nullptr;
    e.PostProgress(1005);  // no window: nothing, and no crash
}

TEST_F(SendTest, MainWindowTickOncePerSecond) {
    Window main;
    CWinThread* thread = AfxAttachCurrentThread();
    // The window is not handed to the engine; it is found as the main window of the thread, so it
    // has to be set before the first tick.
    thread->SetMainWnd(main.get());
    StdSerial& e = Engine("N1\r\n");
    // The limit of one post a second is separate from that of the progress messages and needs no
    // progress flag in the record.
    e.PostMainWindowTick(500);
    e.PostMainWindowTick(500);
    EXPECT_EQ(TakePosted(main.get(), kWmMainWndTick), 1);
    e.PostMainWindowTick(501);
    EXPECT_EQ(TakePosted(main.get(), kWmMainWndTick), 1);
    e.OnLoopTick();
    EXPECT_EQ(TakePosted(main.get(), kWmMainWndTick), 1);
    // The thread object outlives this test while the window does not, so a later test's tick would
    // otherwise post to a window that is gone.
    thread->SetMainWnd(nullptr);
}

TEST_F(SendTest, SetFinishedKinds) {
    struct Row {
        int kind;
        // The kinds share status values: a send, a receive and an end trigger all give finished.
        // The end trigger alone among these leaves the percentage where it was.
        int32_t status;
        int percent;
        int posts;
    };
    const Row rows[] = {
        {kFinishSent, kStatusFinished, 100, 1},      {kFinishTimeout, kStatusTransmitTimeout, 0, 1},
        {kFinishReceived, kStatusFinished, 100, 1},  {kFinishBreakCount, kStatusBreakCount, 0, 1},
        {kFinishEndTrigger, kStatusFinished, 0, 1},  {kFinishQuietly, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Window window;
        record->notifyWnd = window.get();
        // Engine sets the status and the percentage to 0, so a 0 in the table means that
        // SetFinished did not touch the field. For kFinishQuietly it just marks the engine as
        // done, with no status and no message.
        StdSerial& e = Engine("");
        e.SetFinished(row.kind);
        EXPECT_TRUE(e.IsDone());
        EXPECT_EQ(record->status, row.status);
        EXPECT_EQ(record->percent, row.percent);
        EXPECT_EQ(TakePosted(window.get(), kWmTransferChanged), row.posts);
    }
}

// ---- The monitor, comm errors and the debug log ----------------------------------------

TEST_F(SendTest, EveryChunkGoesToTheMonitor) {
    StdSerial& e = Engine("N1\r\nN2\r\n");
    ASSERT_EQ(e.OnOpen(), 0);
    // One line, then a byte from the machine, then the rest, so that the order of sent and
    // received entries can be checked.
    SendAll(e, 1);
    e.OnDataReceived(U("\x13"), 1);
    SendAll(e);
    const std::vector<HostRecord::MonitorEntry> entries = record.DrainMonitor();
    // The two sent lines stay separate entries and the byte received keeps its place between them;
    // the final fetch that returns nothing adds no entry.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].kind, kMonitorSent);
    EXPECT_EQ(entries[0].data, "N1\r\n");
    EXPECT_EQ(entries[1].kind, kMonitorReceived);
    EXPECT_EQ(entries[1].data, "\x13");
    EXPECT_EQ(entries[2].kind, kMonitorSent);
    EXPECT_EQ(entries[2].data, "N2\r\n");
}

TEST_F(SendTest, CommErrorsAreCountedAndLogged) {
    StdSerial& e = Engine("");
    const std::string log = folder.Sub("debug.log");
    strcpy(e.settings.debugFile, log.c_str());
    // A call without any error flag is not an error: it neither counts nor writes a line to the
    // log.
    e.OnCommError(0);
    EXPECT_EQ(record->commErrors, 0);
    // Two flags in one call are one error and one log line with both names, so the two calls make
    // a count of 2.
    e.OnCommError(CE_FRAME | CE_RXPARITY);
    e.OnCommError(CE_OVERRUN);
    EXPECT_EQ(EngineProbe::commErrorCount(e), 2);
    EXPECT_EQ(record->commErrors, 2);
    EXPECT_EQ(TempFolder::Read(log), "FRAME RXPARITY\r\nOVERRUN\r\n");
}

TEST_F(SendTest, DebugLog) {
    StdSerial& e = Engine("");
    // Without a file name in the settings the text is dropped, which the comparison below proves,
    // as the log starts with the next text.
    e.Log("not written: no DEBUGFILE");
    const std::string log = folder.Sub("debug.log");
    strcpy(e.settings.debugFile, log.c_str());
    e.Log("IO THREAD START");
    // Longer than kLogTextLimit, so it is cut there; the line end is still added after the cut.
    e.Log(std::string(300, 'x').c_str());
    EXPECT_EQ(TempFolder::Read(log), "IO THREAD START\r\n" + std::string(kLogTextLimit, 'x') + "\r\n");
    // A log that cannot be written is no failure of the transfer.
    strcpy(e.settings.debugFile, folder.Sub("no\\such\\folder\\debug.log").c_str());
    // Nothing to compare: the call just has to return although the folder is not there.
    e.Log("lost");
}

// ---- The byte helpers --------------------------------------------------------------------

TEST(StdSerialBytes, FindBytes) {
    struct Row {
        std::string data;
        std::string pattern;
        // The first place where the whole pattern fits, or -1. In M3M30 the partial match at 0
        // fails and the search must go on from the next byte to find 2. An empty pattern is never
        // found.
        int position;
    };
    const Row rows[] = {
        {"N1 M30", "M30", 3}, {"M30", "M30", 0}, {"M3M30", "M30", 2}, {"N1", "M30", -1},
        {"M3", "M30", -1},    {"", "M", -1},     {"M", "", -1},       {std::string("\0M", 2), "M", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.data + " / " + row.pattern);
        EXPECT_EQ(StdSerial::FindBytes(U(row.data), static_cast<int>(row.data.size()), U(row.pattern),
                                       static_cast<int>(row.pattern.size())),
                  row.position);
        // Has to agree with FindBytes for the same input, so that an empty pattern counts as not
        // contained.
        EXPECT_EQ(StdSerial::ContainsSequence(U(row.data), static_cast<int>(row.data.size()), U(row.pattern),
                                              static_cast<int>(row.pattern.size())),
                  row.position >= 0);
    }
    // A null pointer gives not found even with a length of 3, so the data must not be touched.
    EXPECT_EQ(StdSerial::FindBytes(nullptr, 3, U("M"), 1), -1);
}

TEST(StdSerialBytes, RemovalsAndTabs) {
    struct Row {
        std::string in;
        std::string list;
        std::string removed;     // RemoveListedBytes
        std::string whiteSpace;  // RemoveWhitespace
        bool any;                // ContainsAnyByte
    };
    const Row rows[] = {
        {"N1 G0\tX", "G", "N1 0\tX", "N1G0X", true},
        {"\r\n \v\f", "\n", "\r \v\f", "", true},
        {"ABC", "xyz", "ABC", "ABC", false},
        {"", "A", "", "", false},
        {std::string("A\0B", 3), std::string("\0", 1), "AB", std::string("A\0B", 3), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        // Both removals work in place and shorten the length through the pointer, so each gets its
        // own copy of the input.
        std::string a = row.in;
        int n = static_cast<int>(a.size());
        StdSerial::RemoveListedBytes(reinterpret_cast<uint8_t*>(a.data()), &n, U(row.list),
                                     static_cast<int>(row.list.size()));
        // The string object keeps its old size and has leftovers behind the new end, so only the
        // first n bytes are compared.
        EXPECT_EQ(a.substr(0, static_cast<size_t>(n)), row.removed);
        std::string b = row.in;
        n = static_cast<int>(b.size());
        StdSerial::RemoveWhitespace(reinterpret_cast<uint8_t*>(b.data()), &n);
        // A byte 0 is not white space and stays, as the last row shows, while CR and LF are
        // removed with blanks and tabs.
        EXPECT_EQ(b.substr(0, static_cast<size_t>(n)), row.whiteSpace);
        EXPECT_EQ(StdSerial::ContainsAnyByte(U(row.in), static_cast<int>(row.in.size()), U(row.list),
                                             static_cast<int>(row.list.size())),
                  row.any);
    }
    // A tab is always 8 blanks and does not move to a tab stop: after the A a tab stop would need
    // just 7.
    EXPECT_EQ(StdSerial::ExpandTabs("\tA\t"), std::string(8, ' ') + "A" + std::string(8, ' '));
    EXPECT_EQ(StdSerial::ExpandTabs(nullptr), "");
}

TEST(StdSerialBytes, LineEnds) {
    HostRecord record;
    StdSerial e(record.get());
    std::string line = "N1";
    // With no line end set, the text stays as it is.
    e.AppendLineEnd(line);
    EXPECT_EQ(line, "N1");
    e.settings.tranCrlf = Codes("\r\n");
    e.AppendLineEnd(line);
    EXPECT_EQ(line, "N1\r\n");

    // The line end for receiving is a setting of its own: tranCrlf is set by now, but recvCrlf is
    // not, and then any data passes.
    EXPECT_TRUE(e.StartsWithLineEnd(U("x"), 1));  // none set
    e.settings.recvCrlf = Codes("\r\n");
    EXPECT_TRUE(e.StartsWithLineEnd(U("\r\nN1"), 4));
    EXPECT_FALSE(e.StartsWithLineEnd(U("\rN1"), 3));
    // Data shorter than the line end does not match, even if it is the beginning of one, and
    // nothing behind its end may be read.
    EXPECT_FALSE(e.StartsWithLineEnd(U("\r"), 1));
}

// ---- The engine on its I/O thread, on a simulated line -----------------------------------

// The wait for XON switches the port's own XON/XOFF handling off and on
// again, and the XOFF that the machine sends later holds the output.
TEST(StdSerialSendSim, WaitForXonSwitchesTheDcb) {
    TempFolder folder;
    // Declared before the engine, so the simulated port is still there when the engine is
    // destroyed.
    SimPort sim;
    HostRecord record;
    record->mode = 1;
    strcpy(record->transferPath, folder.Write("p.nc", "N1\r\nN2\r\n").c_str());
    StdSerial engine(record.get());
    engine.settings.tranCrlf = Codes("\r\n");
    engine.settings.port.outXonXoff = engine.settings.port.inXonXoff = engine.settings.tranWaitForXon = true;
    engine.settings.port.readTotalTimeout = 100;
    ASSERT_TRUE(engine.SetPortName("COM9"));
    // Planned before Open, because the engine's thread starts there and time on the line begins to
    // run.
    sim.At(1000, [&] { sim.MachineSend("\x11"); });
    ASSERT_EQ(engine.Open(), 0);
    // A limit for the test itself: an engine that never ends its thread fails the check below
    // instead of hanging the run.
    const ULONGLONG end = GetTickCount64() + 5000;
    while (!engine.threadEnded && GetTickCount64() < end) Sleep(1);
    ASSERT_TRUE(engine.threadEnded);
    EXPECT_EQ(sim.MachineReceived(), "N1\r\nN2\r\n");
    EXPECT_EQ(record->status, kStatusFinished);
    // Open's DCB, the switch off, the switch on.
    const std::vector<SimPort::Call> states = sim.Calls("SetCommState");
    ASSERT_EQ(states.size(), 3u);
    // The flags go off before the machine's XON at 1000 and come back on after it, so the wait
    // itself runs with the port's own XON/XOFF off.
    EXPECT_LT(states[1].time, 1000u);
    EXPECT_GE(states[2].time, 1000u);
    EXPECT_EQ(Bit(sim.Dcb().fOutX), 1u);
    EXPECT_EQ(Bit(sim.Dcb().fInX), 1u);
    // Nothing went out before the XON.
    for (const SimPort::Call& write : sim.Calls("WriteFile")) EXPECT_GE(write.time, 1000u);
    EXPECT_TRUE(engine.Close());
}

TEST(StdSerialSendSim, DelayBeforeEachLine) {
    TempFolder folder;
    SimPort sim;
    sim.writesAtOnce = true;
    HostRecord record;
    record->mode = 1;
    strcpy(record->transferPath, folder.Write("p.nc", "N1\r\nN2\r\nN3\r\n").c_str());
    StdSerial engine(record.get());
    engine.settings.tranCrlf = Codes("\r\n");
    engine.settings.tranDelayLines = 250;
    engine.settings.port.readTotalTimeout = 100;
    ASSERT_TRUE(engine.SetPortName("COM9"));
    ASSERT_EQ(engine.Open(), 0);
    const ULONGLONG end = GetTickCount64() + 5000;
    while (!engine.threadEnded && GetTickCount64() < end) Sleep(1);
    ASSERT_TRUE(engine.threadEnded);
    EXPECT_EQ(sim.MachineReceived(), "N1\r\nN2\r\nN3\r\n");
    const std::vector<SimPort::Call> writes = sim.Calls("WriteFile");
    ASSERT_EQ(writes.size(), 3u);
    // Measures from the start of one write to the start of the next, beginning with the second;
    // the delay before the first line has nothing to be measured against.
    for (size_t i = 1; i < writes.size(); ++i) EXPECT_GE(writes[i].time - writes[i - 1].time, 250u);
    // A delay before the end too: the reader looks for a fourth line.
    EXPECT_GE(sim.Calls("Sleep").size(), 4u);
    EXPECT_TRUE(engine.Close());
}

// A program of n lines of about 25 bytes each.
std::string NumberedProgram(int n) {
    std::string program;
    // The N numbers differ from line to line, so a lost, doubled or swapped line shows when the
    // program is compared with what the machine got.
    for (int i = 1; i <= n; ++i) program += "N" + std::to_string(i * 10) + " G01 X" + std::to_string(i % 97) + " Y1.5\r\n";
    return program;
}

// An engine in send mode on the simulated line, run until its thread ends.
struct SimSend {
    TempFolder folder;
    HostRecord record;
    std::unique_ptr<StdSerial> engine;
    // Prepares the file, the record and the engine but does not open the port, so a test can still
    // change settings and plan events before Run. The SimPort has to be created before this
    // object.
    explicit SimSend(const std::string& program) {
        record->mode = 1;
        strcpy(record->transferPath, folder.Write("p.nc", program).c_str());
        engine = std::make_unique<StdSerial>(record.get());
        engine->settings.tranCrlf = Codes("\r\n");
        engine->settings.port.readTotalTimeout = 100;
    }
    void Run() {
        // A failed ASSERT in here leaves Run and not the test, so the checks after it still run
        // and may fail as a result.
        ASSERT_TRUE(engine->SetPortName("COM9"));
        ASSERT_EQ(engine->Open(), 0);
        const ULONGLONG end = GetTickCount64() + 20000;
        while (!engine->threadEnded && GetTickCount64() < end) Sleep(1);
        ASSERT_TRUE(engine->threadEnded);
        EXPECT_TRUE(engine->Close());
    }
};

// The machine's XOFF holds the line: between it and the XON nothing
// reaches the machine, and at most the write already in flight is issued.
TEST(StdSerialSendSim, XoffHoldsEverythingUntilXon) {
    SimPort sim;
    sim.writeDelayMs = 2;
    const std::string program = NumberedProgram(200);
    SimSend send(program);
    send.engine->settings.port.outXonXoff = send.engine->settings.port.inXonXoff = true;
    size_t atXoff = 0, beforeXon = 0;
    sim.At(50, [&] { sim.MachineSend("\x13"); });
    sim.At(50, [&] { atXoff = sim.MachineReceived().size(); });
    // Taken just before the XON, and compared with the amount at the XOFF; equal sizes mean that
    // nothing arrived during the hold.
    sim.At(299, [&] { beforeXon = sim.MachineReceived().size(); });
    sim.At(300, [&] { sim.MachineSend("\x11"); });
    send.Run();
    // The XOFF has to fall into a send that is already under way, otherwise two sizes of 0 would
    // be equal and prove nothing.
    EXPECT_GT(atXoff, 0u);
    EXPECT_EQ(beforeXon, atXoff);
    size_t held = 0;
    for (const SimPort::Call& write : sim.Calls("WriteFile"))
        if (write.time > 50 && write.time < 300) ++held;
    EXPECT_LE(held, 1u);
    // What was held back is sent after the XON, so the hold neither loses nor repeats a byte.
    EXPECT_EQ(sim.MachineReceived(), program);
    EXPECT_EQ(send.record->status, kStatusFinished);
}

// The bytes of the break count end the send before another write is issued.
TEST(StdSerialSendSim, BreakCountStopsTheWritesAtOnce) {
    SimPort sim;
    sim.writeDelayMs = 5;
    SimSend send(NumberedProgram(100));
    send.engine->settings.tranBreakCount = 3;
    // The three bytes arrive together while most of the 100 lines are still to be sent; the status
    // check would show finished if the program had ended before them.
    sim.At(52, [&] { sim.MachineSend("abc"); });
    send.Run();
    EXPECT_EQ(send.record->status, kStatusBreakCount);
    for (const SimPort::Call& write : sim.Calls("WriteFile")) EXPECT_LE(write.time, 52u);
    // Without this, the loop above would also pass for an engine that never wrote anything.
    EXPECT_FALSE(sim.Calls("WriteFile").empty());
}

// The host's monitor gets every chunk written, in order and whole, also
// when the chunks are gathered before they go into the ring.
TEST(StdSerialSendSim, MonitorGetsEveryChunkInOrder) {
    SimPort sim;
    sim.writeDelayMs = 1;
    const std::string program = NumberedProgram(1600);  // about 40 KB: several batches
    SimSend send(program);
    send.engine->settings.joinLines = true;
    send.Run();
    ASSERT_EQ(sim.MachineReceived(), program);
    std::string monitored;
    size_t entries = 0;
    for (const HostRecord::MonitorEntry& e : send.record.DrainMonitor()) {
        EXPECT_EQ(e.kind, kMonitorSent);
        EXPECT_LE(e.data.size(), 1024u);
        monitored += e.data;
        ++entries;
    }
    EXPECT_EQ(monitored, program);
    // One entry for one write: gathering the chunks may delay them but must not merge or split
    // them, and none may be dropped for lack of room in the ring.
    EXPECT_EQ(entries, sim.Calls("WriteFile").size());
    EXPECT_EQ(send.record->ringDropped, 0);
}

// A driver that still holds bytes after their writes completed: the send
// is finished only once its output queue is empty, or when the queue has
// not moved for its line time and a margin; the close then keeps the
// output. A transmit time-out or a cancel during the wait purges it.
TEST(StdSerialSendSim, FinishWaitsForTheOutputQueue) {
    // Clears the input side only, so bytes that the driver still holds for the machine go out
    // after the close; kPurgeAll throws those away as well.
    constexpr DWORD kPurgeInput = PURGE_RXABORT | PURGE_RXCLEAR;
    constexpr DWORD kPurgeAll = kPurgeInput | PURGE_TXABORT | PURGE_TXCLEAR;
    struct Row {
        const char* name;
        std::vector<std::pair<uint64_t, DWORD>> queue;  // sim time, bytes queued from then on
        // Sets how long the queued bytes may take. At ten bits a byte, 500 bytes need about 0.5
        // seconds at 9600 baud but about 4 at 1200, long enough for the 1 second time-out or the
        // cancel to come first.
        int baudRate;
        int tranTimeout;
        bool cancel;
        int32_t status;
        DWORD closePurge;
        // A 0 leaves the time unchecked. In the first row the queue shrinks at 3000 and is empty
        // at 6000, so the finish may not come before that.
        uint64_t finishedAfterMs;  // sim time of the last look at the queue
    };
    const Row rows[] = {
        {"queue empties", {{0, 500}, {3000, 200}, {6000, 0}}, 9600, 0, false, kStatusFinished, kPurgeInput, 6000},
        {"queue never moves: line time and margin", {{0, 500}}, 9600, 0, false, kStatusFinished, kPurgeInput, 0},
        {"queue never moves: transmit time-out", {{0, 500}}, 1200, 1, false, kStatusTransmitTimeout, kPurgeAll, 0},
        {"cancel while waiting", {{0, 500}}, 1200, 0, true, 0, kPurgeAll, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        SimPort sim;
        HostRecord record;
        record->mode = 1;
        strcpy(record->transferPath, folder.Write("p.nc", "N1\r\nN2\r\n").c_str());
        StdSerial engine(record.get());
        engine.settings.tranCrlf = Codes("\r\n");
        engine.settings.port.readTotalTimeout = 100;
        engine.settings.port.baudRate = row.baudRate;
        engine.settings.tranTimeout = row.tranTimeout;
        ASSERT_TRUE(engine.SetPortName("COM9"));
        // The number of bytes is copied into the event, because the event runs later, when the
        // loop's variable is gone; sim outlives the events and can be a reference.
        for (const auto& [at, bytes] : row.queue) sim.At(at, [&sim, bytes] { sim.SetQueuedOutput(bytes); });
        ASSERT_EQ(engine.Open(), 0);
        if (row.cancel) {
            // Gives the engine time to write both lines and to start waiting for the queue. The
            // status still being 0 shows that the wait has not ended by itself when the stop
            // comes.
            Sleep(300);
            EXPECT_EQ(record->status, 0);
            EXPECT_TRUE(engine.StopThread(5000));
        }
        const ULONGLONG end = GetTickCount64() + 10000;
        while (!engine.threadEnded && GetTickCount64() < end) Sleep(1);
        ASSERT_TRUE(engine.threadEnded);
        // The machine gets both lines in all cases, also after a time-out or cancel: the writes
        // had completed, and what differs is how the wait for the queue ends.
        EXPECT_EQ(sim.MachineReceived(), "N1\r\nN2\r\n");
        EXPECT_EQ(record->status, row.status);
        // The engine reads the length of the output queue through ClearCommError, so the last of
        // these calls tells how long it kept waiting.
        const std::vector<SimPort::Call> looks = sim.Calls("ClearCommError");
        ASSERT_FALSE(looks.empty());
        EXPECT_GE(looks.back().time, row.finishedAfterMs);
        EXPECT_TRUE(engine.Close());
        const std::vector<SimPort::Call> purges = sim.Calls("PurgeComm");
        ASSERT_EQ(purges.size(), 2u);  // Open's, Close's
        // The purge at the close shows the outcome: after a normal finish the output is kept,
        // after a time-out or a cancel it is discarded.
        EXPECT_EQ(purges.back().arg, row.closePurge);
    }
}

}  // namespace
