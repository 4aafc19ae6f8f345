/*
 * Runs GFile against real files in temporary folders and checks line reading, name handling,
 * opening modes, positioning and whole-file insert, append, copy and delete. The line tests are
 * table driven: LineCases and ModeCases supply file bytes and the expected pieces, and a loop
 * writes a file for each row, opens it and reads it to the end. ReadAll also seeks back after each
 * piece and reads it again, so the flags and positions are tested along with the text. In the
 * tests of names and writing, the stored name and the last error of one object carry over from
 * call to call, so the order of the statements in them matters.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/GFile.h"
#include "support/TestBytes.h"
#include "system/Owned.h"
#include "system/TempFolder.h"
#include "system/ErrorNumbers.h"
#include "text/GString.h"

namespace {

constexpr int kEngineSize = 32767;  // what the transfer engine passes

// One ReadLine result: the bytes and the flags after the call.
struct Piece {
    // Built from the returned length rather than from a terminator, so a NUL inside a line stays
    // part of the comparison.
    std::string text;
    bool ended;
    bool truncated;
    // True once the reader has met the end of the file while producing this piece. "abc\n" sets
    // it, because after the LF the reader looks for a partner byte and finds none. "abc\r\n" does
    // not: the pair is complete and nothing further is looked at, so the end shows up only on the
    // next call.
    bool eof;
};

// The gtest comparisons of single pieces and of whole vectors rest on this operator. All four
// fields count, so a right text with a wrong flag still fails.
bool operator==(const Piece& a, const Piece& b) {
    return a.text == b.text && a.ended == b.ended && a.truncated == b.truncated && a.eof == b.eof;
}

// Shown, shortened for failure messages.
std::string Show(const std::string& bytes) {
    const std::string out = Shown(bytes);
    // A shown text over 60 characters keeps its first 28 and last 20. The number between them is
    // the size of the raw bytes, not of the shown text.
    return out.size() > 60 ? out.substr(0, 28) + "..(" + std::to_string(bytes.size()) + " bytes).." +
                                 out.substr(out.size() - 20)
                           : out;
}

// gtest picks this up to print pieces in failure messages; flags that are false are left out.
std::ostream& operator<<(std::ostream& os, const Piece& p) {
    return os << "{\"" << Show(p.text) << "\"" << (p.ended ? " ended" : "") << (p.truncated ? " cut" : "")
              << (p.eof ? " eof" : "") << "}";
}

// Reads pieces until ReadLine gives -1. After each piece it seeks back to
// the piece's start and reads it again: the same bytes and flags must come.
std::vector<Piece> ReadAll(GFile& file, int size) {
    std::vector<Piece> pieces;
    std::vector<char> buffer(static_cast<size_t>(size) + 8, '#');
    // The bound turns a reader that never reports the end into a wrong list of pieces instead of a
    // test that hangs.
    for (int guard = 0; guard < 1000; ++guard) {
        const int n = file.ReadLine(buffer.data(), size);
        if (n < 0) break;
        // Text and flags are copied before seeking, because the second read reuses the buffer and
        // sets the flags anew.
        Piece piece{std::string(buffer.data(), static_cast<size_t>(n)), file.LineEnded(), file.LineTruncated(),
                    file.IsEof()};
        const int position = file.GetReadPosition();
        // This is the start of the piece, which may lie inside a long line: with
        // "12345678901234567890123\n" and size 10 the second piece starts at 9, not at 0.
        const int start = file.GetLineStart();
        EXPECT_TRUE(file.SeekLine(start));
        const int again = file.ReadLine(buffer.data(), size);
        EXPECT_EQ(again, n) << "re-reading from " << start;
        if (again >= 0) {
            Piece second{std::string(buffer.data(), static_cast<size_t>(again)), file.LineEnded(),
                         file.LineTruncated(), file.IsEof()};
            EXPECT_EQ(second, piece) << "re-reading from " << start;
        }
        // The second read has to end where the first one did, or the outer loop would go on from
        // the wrong byte and the later pieces would be off as well.
        EXPECT_EQ(file.GetReadPosition(), position);
        pieces.push_back(piece);
    }
    return pieces;
}

std::string Xs(int n) { return std::string(static_cast<size_t>(n), 'x'); }

// A piece closed by a line break. Pass eof as true where the break is a single byte and the last
// one in the file.
Piece Line(const std::string& text, bool eof = false) { return {text, true, false, eof}; }
Piece Last(const std::string& text) { return {text, false, false, true}; }  // no break, end of file
// A piece stopped by the size limit, with the rest of the line still to come.
Piece Cut(const std::string& text) { return {text, false, true, false}; }

// ---- Line breaks, join mode, block boundaries, pieces ----------------------

struct LineCase {
    const char* name;  // the fixture's file name: what it shows
    std::string bytes;
    // Joining is switched on after opening and before the first read.
    bool join;
    // The size handed to ReadLine, not the number of characters that fit. In the initial state one
    // byte is held back, so size 10 gives pieces of at most 9 characters and size 4097 gives 4096.
    int size;
    std::vector<Piece> expected;
};

// Without joining, CR LF and LF CR are one break, and after such a pair the next break byte starts
// a new one: "\r\n\r" is two breaks. Joining takes up to three bytes, so "\r\r\n" is one break and
// four CRs are two, but "\r\n\r" remains two. The rows near 4096 put a break or a line across two
// blocks, where the reader must fetch the next block before it can tell whether a second break
// byte follows.
std::vector<LineCase> LineCases() {
    return {
        // Line-end forms, one break each.
        {"empty.nc", "", false, 100, {}},
        {"lf_at_end.nc", "abc\n", false, 100, {Line("abc", true)}},
        {"crlf_at_end.nc", "abc\r\n", false, 100, {Line("abc")}},
        {"no_break_at_end.nc", "abc", false, 100, {Last("abc")}},
        {"cr_only.nc", "a\rb\r", false, 100, {Line("a"), Line("b", true)}},
        {"lf_only.nc", "a\nb\n", false, 100, {Line("a"), Line("b", true)}},
        {"crlf.nc", "a\r\nb\r\n", false, 100, {Line("a"), Line("b")}},
        {"lfcr.nc", "a\n\rb\n\r", false, 100, {Line("a"), Line("b")}},
        {"mixed_breaks.nc", "a\r\nb\nc\rd\n\re", false, 100, {Line("a"), Line("b"), Line("c"), Line("d"), Last("e")}},
        {"empty_lines_crlf.nc", "\r\n\r\nx", false, 100, {Line(""), Line(""), Last("x")}},
        // Two equal break bytes are two breaks without join mode.
        {"crcr_is_two_breaks.nc", "a\r\rb", false, 100, {Line("a"), Line(""), Last("b")}},
        {"lflf_is_two_breaks.nc", "a\n\nb", false, 100, {Line("a"), Line(""), Last("b")}},
        {"cr_cr_lf.nc", "\r\r\nx", false, 100, {Line(""), Line(""), Last("x")}},
        {"crlf_cr.nc", "a\r\n\rb", false, 100, {Line("a"), Line(""), Last("b")}},
        {"break_only.nc", "\n", false, 100, {Line("", true)}},

        // Join mode: a run of up to three break bytes is one break.
        {"join_cr_cr_lf.nc", "\r\r\nx", true, 100, {Line(""), Last("x")}},
        {"join_crlf_lf.nc", "a\r\n\nb", true, 100, {Line("a"), Last("b")}},
        {"join_lfcr_cr.nc", "a\n\r\rb", true, 100, {Line("a"), Last("b")}},
        {"join_crlf_cr_is_two.nc", "a\r\n\rb", true, 100, {Line("a"), Line(""), Last("b")}},
        {"join_lf_lf_cr.nc", "a\n\n\rb", true, 100, {Line("a"), Last("b")}},
        {"join_cr_cr_cr.nc", "a\r\r\rb", true, 100, {Line("a"), Last("b")}},
        {"join_four_crs_is_two.nc", "a\r\r\r\rb", true, 100, {Line("a"), Line(""), Last("b")}},
        {"join_single_breaks.nc", "a\rb\nc\r\nd", true, 100, {Line("a"), Line("b"), Line("c"), Last("d")}},
        {"join_crlf_at_end.nc", "a\r\n", true, 100, {Line("a")}},
        {"join_lf_at_end.nc", "a\n", true, 100, {Line("a", true)}},

        // Lines longer than the limit come in pieces; the break that
        // follows a full piece ends an empty piece of its own.
        {"cut_before_crlf.nc", "123456789\r\nab", false, 10, {Cut("123456789"), Line(""), Last("ab")}},
        {"long_line_in_pieces.nc", "12345678901234567890123\n", false, 10,
         {Cut("123456789"), Cut("012345678"), Line("90123", true)}},
        {"line_fits_limit.nc", "12345678\n", false, 10, {Line("12345678", true)}},
        {"engine_piece_32766.nc", Xs(40000) + "\r\nend", false, kEngineSize,
         {Cut(Xs(32766)), Line(Xs(40000 - 32766)), Last("end")}},

        // 4096-byte block boundaries: where a break or a line is split.
        {"crlf_split_at_4096.nc", Xs(4095) + "\r\nnext\r\n", false, kEngineSize, {Line(Xs(4095)), Line("next")}},
        {"lfcr_split_at_4096.nc", Xs(4095) + "\n\rnext", false, kEngineSize, {Line(Xs(4095)), Last("next")}},
        {"crcr_split_at_4096.nc", Xs(4095) + "\r\rz", false, kEngineSize, {Line(Xs(4095)), Line(""), Last("z")}},
        {"break_at_4096.nc", Xs(4096) + "\r\nnext", false, kEngineSize, {Line(Xs(4096)), Last("next")}},
        {"lf_ends_file_at_4096.nc", Xs(4095) + "\n", false, kEngineSize, {Line(Xs(4095), true)}},
        {"crlf_ends_file_at_4096.nc", Xs(4094) + "\r\n", false, kEngineSize, {Line(Xs(4094))}},
        {"no_break_file_of_4096.nc", Xs(4096), false, kEngineSize, {Last(Xs(4096))}},
        {"line_across_4096.nc", Xs(4000) + "\n" + std::string(200, 'y') + "\n", false, kEngineSize,
         {Line(Xs(4000)), Line(std::string(200, 'y'), true)}},
        {"line_across_three_blocks.nc", Xs(10000) + "\r\nz", false, kEngineSize, {Line(Xs(10000)), Last("z")}},
        {"join_crlf_lf_split_at_4096.nc", Xs(4095) + "\r\n\nz", true, kEngineSize, {Line(Xs(4095)), Last("z")}},
        {"join_cr_cr_split_then_lf.nc", Xs(4094) + "\r\r\nz", true, kEngineSize, {Line(Xs(4094)), Last("z")}},
        {"join_crlf_then_cr_at_4096.nc", Xs(4094) + "\r\n\rz", true, kEngineSize,
         {Line(Xs(4094)), Line(""), Last("z")}},
        {"cut_at_4096_then_crlf.nc", Xs(4096) + "\r\n", false, 4097, {Cut(Xs(4096)), Line("")}},
    };
}

TEST(GFileLines, EveryCaseOfTheTable) {
    TempFolder folder;
    for (const LineCase& c : LineCases()) {
        SCOPED_TRACE(c.name);
        std::string path = folder.Write(c.name, c.bytes);
        GFile file;
        ASSERT_EQ(file.Open(path.c_str(), false, false, false), 0);
        if (c.join) file.SetJoinLineBreaks();
        std::vector<Piece> got = ReadAll(file, c.size);
        EXPECT_EQ(got, c.expected);
        // For a file such as "abc\r\n" the last line comes without the end flag, so it is the call
        // returning -1 that sets it.
        EXPECT_TRUE(file.IsEof());
        // An empty file fits this check too: no piece is read and the position stays 0.
        EXPECT_EQ(file.GetReadPosition(), static_cast<int>(c.bytes.size())) << "every byte consumed";
        char buffer[16];
        EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), -1) << "stays at the end";
        EXPECT_EQ(file.GetError(), 0);
    }
}

TEST(GFileLines, PositionsOfEachLine) {
    TempFolder folder;
    std::string path = folder.Write("positions.nc", "ab\r\ncde\nf");
    // The first flag of this constructor opens the file at once; the remaining three are the ones
    // Open takes. With the first one false, only the name is stored.
    GFile file(path.c_str(), true, false, false, false);
    ASSERT_EQ(file.GetError(), 0);
    // Before the first read there is no current line, which is shown as -1 so that it differs from
    // a line starting at offset 0.
    EXPECT_EQ(file.GetLineStart(), -1);
    EXPECT_EQ(file.GetReadPosition(), 0);
    char buffer[64];
    // The offsets come from "ab\r\ncde\nf": the CR LF sits at 2 and 3, so "cde" starts at 4; its
    // LF is at 7, so "f" starts at 8 and the file ends at 9. Break bytes count in the positions
    // but not in the lengths.
    const int expected[][3] = {{2, 0, 4}, {3, 4, 8}, {1, 8, 9}};  // length, start, next
    for (const auto& row : expected) {
        EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), row[0]);
        EXPECT_EQ(file.GetLineStart(), row[1]);
        EXPECT_EQ(file.GetReadPosition(), row[2]);
    }
    // The handle's pointer is at the end of the block read, not the line.
    EXPECT_EQ(file.Tell(), 9u);
    ASSERT_TRUE(file.SeekLine(4));
    // Reading "f" had reached the end of the file, so seeking back has to clear that flag as well
    // as move the position.
    EXPECT_FALSE(file.IsEof());
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "cde");
}

TEST(GFileLines, MissingFileReadsNothing) {
    TempFolder folder;
    GFile file;
    EXPECT_EQ(file.Open(folder.Sub("missing.nc").c_str(), false, false, false), kFileNotFound);
    EXPECT_FALSE(file.IsOpen());
    char buffer[16];
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), -1);
    // The error from the failed Open is replaced by that of the latest call, so a caller who needs
    // the reason for the failure must fetch it before trying to read.
    EXPECT_EQ(file.GetError(), kNotOpen);
    EXPECT_FALSE(file.IsEof()) << "a failed read is not the end of the file";
    EXPECT_FALSE(file.SeekLine(0));
}

TEST(GFileLines, SizeWithoutRoomConsumesNothing) {
    TempFolder folder;
    std::string path = folder.Write("tiny.nc", "ab\n");
    GFile file(path.c_str(), true, false, false, false);
    char buffer[16];
    // Initial state: size 1 leaves a limit of 0, which could never progress.
    EXPECT_EQ(file.ReadLine(buffer, 1), -1);
    EXPECT_EQ(file.GetReadPosition(), 0);
    EXPECT_EQ(file.ReadLine(buffer, 0), -1);
    // Kept breaks and terminator reserve 3 bytes: size 3 is refused.
    file.SetLineMode(0, 0, true, true);
    EXPECT_EQ(file.ReadLine(buffer, 3), -1);
    // With size 8 the text and its kept break fit together, and the result 3 counts the LF along
    // with "ab".
    EXPECT_EQ(file.ReadLine(buffer, 8), 3);
    EXPECT_EQ(std::string(buffer), "ab\n");
    // An unknown mode reads nothing.
    file.SeekLine(0);
    file.SetLineMode(5, 0, false, true);
    EXPECT_EQ(file.ReadLine(buffer, 8), -1);
    // The reader was put back to 0 before the mode was changed, so a position of 0 here shows that
    // the refused call took no bytes.
    EXPECT_EQ(file.GetReadPosition(), 0);
}

// ---- Line modes -------------------------------------------------------------

struct ModeCase {
    const char* note;
    // When false, SetLineMode is not called and the mode, replacement and keepBreaks values of the
    // row have no effect. The terminate value still counts, because the test uses it to decide
    // whether to look for the closing NUL.
    bool setMode;  // false: the initial state
    int mode;
    // What a NUL in the file becomes: -1 drops it, and other values are cut to their low 8 bits,
    // so 0x141 becomes 0x41, the letter A. A replacement of 0 writes a NUL again but still counts
    // it.
    int replacement;
    bool keepBreaks;
    // Setting this through SetLineMode holds back two bytes, one more than the initial state: size
    // 10 gives 8 characters instead of 9, and all 10 without a terminator.
    bool terminate;
    bool join;
    int size;
    std::string bytes;
    std::vector<std::string> pieces;
    // Counts the NULs that were dropped or replaced, summed over all pieces of the file. The
    // initial state copies them and leaves the count at 0.
    int nulCount;
};

// Built from a list of bytes because a plain string literal would end at the NUL in second place.
const std::string kMixed = Bytes({'a', 0, 'b', '\t', 'c', '\r', '\n'});

// Mode 4 fills a TAB up to the next multiple of 8, counted in output columns: in kMixed the NUL is
// dropped, so the TAB stands at column 2 and becomes six spaces. In "a \tb\t\tc" the b lands in
// column 8 and the c in column 24. Mode 3 removes TAB, VT, FF and space, but not the character put
// in for a NUL. With kept breaks and a terminator, size 8 leaves four characters, so "abcd\r\n"
// comes as two pieces.
std::vector<ModeCase> ModeCases() {
    return {
        // Initial mode: NUL copied and not counted, TAB kept.
        {"initial copies NUL", false, 0, 0, false, true, false, 12, kMixed, {Bytes({'a', 0, 'b', '\t', 'c'})}, 0},
        {"drop NUL", true, 0, -1, false, true, false, 12, kMixed, {"ab\tc"}, 1},
        {"replace NUL, keep breaks", true, 0, 42, true, true, false, 12, kMixed, {"a*b\tc\r\n"}, 1},
        {"replace uses low 8 bits", true, 2, 0x141, false, true, false, 12, kMixed, {"aAb\tc"}, 1},
        {"mode 2 replaces by NUL", true, 2, 0, false, true, false, 12, kMixed, {Bytes({'a', 0, 'b', '\t', 'c'})}, 1},
        {"strip white space", true, 3, -1, false, true, false, 12, kMixed, {"abc"}, 1},
        {"strip keeps replaced NUL", true, 3, 'x', false, true, false, 12, kMixed, {"axbc"}, 1},
        {"strip VT FF space", true, 3, -1, false, true, false, 20, "a b\vc\fd e\n", {"abcde"}, 0},
        {"expand tabs", true, 4, -1, false, true, false, 20, kMixed, {"ab      c"}, 1},
        {"tabs keep other blanks", true, 4, -1, false, true, false, 30, "a \tb\t\tc\n", {"a       b               c"}, 0},
        // The TAB's two spaces would fill the limit: cut before it. At the
        // start of the next piece it can never fit, so it passes as a TAB.
        {"tab cut, then passed on", true, 4, -1, false, false, false, 8, "abcdef\tX\n", {"abcdef", "\tX"}, 0},
        // Terminate reserves one more byte than the initial state.
        {"terminate reserves", true, 0, 0, false, true, false, 10, "1234567890\n", {"12345678", "90"}, 0},
        {"initial limit", false, 0, 0, false, true, false, 10, "1234567890\n", {"123456789", "0"}, 0},
        {"no terminator", true, 0, 0, false, false, false, 10, "1234567890\n", {"1234567890", ""}, 0},
        // Kept breaks.
        {"kept CR LF", true, 0, 0, true, true, false, 12, "ab\r\n", {"ab\r\n"}, 0},
        {"kept CR LF joined", true, 0, 0, true, true, true, 12, "ab\r\n", {"ab\r"}, 0},
        {"kept LF LF", true, 0, 0, true, true, false, 12, "a\n\nb", {"a\n", "\n", "b"}, 0},
        {"kept break after full piece", true, 0, 0, true, true, false, 8, "abcd\r\n", {"abcd", "\r\n"}, 0},
    };
}

TEST(GFileLines, LineModes) {
    TempFolder folder;
    int index = 0;
    for (const ModeCase& c : ModeCases()) {
        SCOPED_TRACE(c.note);
        std::string path = folder.Write("mode" + std::to_string(index++) + ".nc", c.bytes);
        GFile file(path.c_str(), true, false, false, false);
        ASSERT_EQ(file.GetError(), 0);
        if (c.setMode) file.SetLineMode(c.mode, c.replacement, c.keepBreaks, c.terminate);
        if (c.join) file.SetJoinLineBreaks();
        std::vector<std::string> pieces;
        // Exactly as large as the size passed on, and filled with '#', so that a terminator that
        // was not written cannot be mistaken for a zero already there.
        std::vector<char> buffer(static_cast<size_t>(c.size), '#');
        // The count of pieces is tested first, so after ten pieces the loop ends without another
        // read and a reader that makes no progress cannot hang the test.
        for (int n; pieces.size() < 10 && (n = file.ReadLine(buffer.data(), c.size)) >= 0;) {
            ASSERT_LE(n, c.size);
            pieces.emplace_back(buffer.data(), static_cast<size_t>(n));
            if (c.terminate) {
                // An ASSERT, since the next line uses n as an index and n equal to the size would
                // lie outside the buffer.
                ASSERT_LT(n, c.size);
                EXPECT_EQ(buffer[static_cast<size_t>(n)], '\0');
            }
        }
        // The sizes must agree before the loop below indexes both lists with the same counter.
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_TRUE(pieces[i] == c.pieces[i]) << "piece " << i << ": " << Show(pieces[i]) << " / " << Show(c.pieces[i]);
        EXPECT_EQ(file.GetReplacedCount(), c.nulCount);
    }
}

TEST(GFileLines, ReadLineString) {
    TempFolder folder;
    std::string path = folder.Write("string.nc", Xs(5000) + "\r\nab\n");
    GFile file(path.c_str(), true, false, false, false);
    GString line("old");
    // The line is longer than one 4096-byte block, and the string starts with other contents that
    // must be replaced, not added to.
    EXPECT_EQ(file.ReadLineString(line, kEngineSize), 5000);
    EXPECT_EQ(line.GetLength(), 5000);
    EXPECT_TRUE(line.Equals(Xs(5000).c_str()));
    EXPECT_EQ(file.ReadLineString(line, kEngineSize), 2);
    EXPECT_TRUE(line.Equals("ab"));
    EXPECT_EQ(file.ReadLineString(line, kEngineSize), -1);
    // At the end of the file the string is emptied, so a caller cannot take the previous line for
    // a new one.
    EXPECT_TRUE(line.IsEmpty());
}

// A block that cannot be read (here: the file was closed under the reader):
// the call fails without losing the part of the line already taken from the
// block before, the NUL count is not raised twice, and after reopening,
// SeekLine(GetLineStart()) gives the whole line.
TEST(GFileLines, FailedBlockReadKeepsTheLine) {
    // In the first case the line starts at 4001 and its NUL lies at 4051, so 95 of its 400 bytes
    // are in the first block and the other 305 need the block that fails. In the second the LF is
    // byte 4095, the last of its block, and only the look for a partner byte needs the next one.
    struct {
        const char* name;
        std::string bytes;
        int firstLength;
        int failedStart;
        std::string wanted;
    } cases[] = {
        {"line_across_4096_read_fails.nc",
         std::string(4000, 'a') + "\n" + std::string(50, 'b') + Bytes({0}) + std::string(349, 'c') + "\nz", 4000,
         4001, std::string(50, 'b') + std::string(349, 'c')},
        {"break_peek_at_4096_fails.nc", "ab\n" + Xs(4092) + "\nnext", 2, 3, Xs(4092)},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder.Write(c.name, c.bytes);
        GFile file(path.c_str(), true, false, false, false);
        // Dropping NULs makes the count visible: the wanted text has 399 bytes, one fewer than the
        // line has in the file.
        file.SetLineMode(0, -1, false, true);
        std::vector<char> buffer(kEngineSize);
        ASSERT_EQ(file.ReadLine(buffer.data(), kEngineSize), c.firstLength);
        // Closing keeps the block already in memory, so the next ReadLine starts well and fails
        // only when it needs more from the file.
        file.Close(false);
        EXPECT_EQ(file.ReadLine(buffer.data(), kEngineSize), -1);
        EXPECT_EQ(file.GetError(), kNotOpen);
        EXPECT_FALSE(file.IsEof());
        EXPECT_EQ(file.GetLineStart(), c.failedStart);
        EXPECT_EQ(file.GetReadPosition(), c.failedStart) << "back at the line's start";
        // The failed call had already passed the NUL in the first case, so its count must be taken
        // back; otherwise the repeated read would bring it to 2.
        EXPECT_EQ(file.GetReplacedCount(), 0);
        // A null name opens the stored one again. The line start from the failed call is still
        // there afterwards, and the next statement relies on that.
        ASSERT_EQ(file.Open(nullptr, false, false, false), 0);
        ASSERT_TRUE(file.SeekLine(file.GetLineStart()));
        const int n = file.ReadLine(buffer.data(), kEngineSize);
        ASSERT_EQ(n, static_cast<int>(c.wanted.size()));
        EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(n)), c.wanted);
        EXPECT_GT(file.ReadLine(buffer.data(), kEngineSize), 0) << "the last line";
        EXPECT_EQ(file.ReadLine(buffer.data(), kEngineSize), -1);
        // The first letter of the name picks out the first case, the only one with a NUL in its
        // data.
        EXPECT_EQ(file.GetReplacedCount(), c.name[0] == 'l' ? 1 : 0);
    }
}

// ---- Names ------------------------------------------------------------------

TEST(GFileNames, TooLongNameIsRefusedNeverCut) {
    TempFolder folder;
    // A name one character too long would, cut, name this other file.
    const std::string base = folder.Sub("");
    // 1024 characters is the longest name accepted. The filler is computed from the folder's own
    // length, so the total is the same wherever the temporary folder lies. This name is only
    // stored, not opened.
    std::string fitting = base + std::string(1024 - base.size(), 'n');
    std::string tooLong = fitting + "x";
    ASSERT_EQ(fitting.size(), 1024u);

    GFile refused;
    // All flags are set, so if the name were shortened and used, this call would create or empty a
    // file under it.
    EXPECT_EQ(refused.Open(tooLong.c_str(), true, true, true), kNameTooLong);
    EXPECT_STREQ(refused.GetPath(nullptr), "");
    EXPECT_FALSE(refused.IsOpen());
    // No temporary file takes the refused name's place either.
    EXPECT_EQ(refused.Open(nullptr, true, true, true), kNameTooLong);
    EXPECT_STREQ(refused.GetPath(nullptr), "");

    // Only stores the name, yet the refusal is already reported here and is still in force when
    // Open is called later without a name.
    GFile stored(tooLong.c_str(), false, false, false, false);
    EXPECT_EQ(stored.GetError(), kNameTooLong);
    EXPECT_STREQ(stored.GetPath(nullptr), "");
    EXPECT_EQ(stored.Open(nullptr, false, true, false), kNameTooLong);

    GFile opened(tooLong.c_str(), true, true, true, true);
    EXPECT_EQ(opened.GetError(), kNameTooLong);
    EXPECT_FALSE(opened.IsOpen());

    GFile set;
    // Gives the object a good name first, so that the empty path below shows the refusal clearing
    // it.
    set.SetPath(folder.Sub("a.txt").c_str());
    set.SetPath(tooLong.c_str());
    EXPECT_EQ(set.GetError(), kNameTooLong);
    EXPECT_STREQ(set.GetPath(nullptr), "") << "the old name is not kept either";
    // A fitting name is taken whole; a name that fits again clears the refusal.
    set.SetPath(fitting.c_str());
    EXPECT_EQ(set.GetPath(nullptr), fitting);
    set.SetPath(folder.Sub("b.txt").c_str());
    EXPECT_EQ(set.Open(nullptr, true, true, false), 0);
    set.Close(false);
    EXPECT_TRUE(TempFolder::Exists(folder.Sub("b.txt")));
}

TEST(GFileNames, StoredNameWinsAndOpenTwiceChangesNothing) {
    TempFolder folder;
    std::string a = folder.Write("a.txt", "A");
    std::string b = folder.Write("b.txt", "B");
    GFile file(a.c_str(), false, false, false, false);
    // The object already has a name, so the one passed here is ignored and the byte read comes
    // from a.txt.
    ASSERT_EQ(file.Open(b.c_str(), false, false, false), 0);
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'A');
    // On an open file, Open reports success and does nothing, although these flags would otherwise
    // empty the file.
    EXPECT_EQ(file.Open(b.c_str(), true, true, true), 0);
    EXPECT_EQ(TempFolder::Read(b), "B");
    EXPECT_STREQ(file.GetFileName(nullptr), "a.txt");
    char name[GFile::kPathSize];
    EXPECT_STREQ(file.GetFileName(name), "a.txt");
    EXPECT_EQ(std::string(file.GetPath(name)), a);
}

TEST(GFileNames, SizeAndTimeWithoutNameOrFile) {
    TempFolder folder;
    GFile nameless;
    // A size of 0 may also mean failure, so the error has to be looked at to tell an empty file
    // from a missing one.
    EXPECT_EQ(nameless.GetSize(), 0u);
    EXPECT_EQ(nameless.GetError(), kNoName);
    FILETIME time{};
    EXPECT_EQ(nameless.GetWriteTime(&time), kNoName);

    GFile missing(folder.Sub("missing.txt").c_str(), false, false, false, false);
    EXPECT_EQ(missing.GetSize(), 0u);
    EXPECT_EQ(missing.GetError(), kFileNotFound);
    EXPECT_EQ(missing.GetWriteTime(&time), kFileNotFound);

    std::string path = folder.Write("five.txt", "12345");
    // Size and time are asked for twice, first by name with the file closed and then with it open,
    // and both ways must agree.
    GFile closed(path.c_str(), false, false, false, false);
    EXPECT_EQ(closed.GetSize(), 5u);
    ASSERT_EQ(closed.GetWriteTime(&time), 0);
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(CompareFileTime(&time, &data.ftLastWriteTime), 0);
    ASSERT_EQ(closed.Open(nullptr, false, false, false), 0);
    EXPECT_EQ(closed.GetSize(), 5u);
    FILETIME open{};
    EXPECT_EQ(closed.GetWriteTime(&open), 0);
    EXPECT_EQ(CompareFileTime(&open, &time), 0);
}

// ---- Opening, writing, positioning -----------------------------------------

TEST(GFileWrite, CreateWriteAndReadBack) {
    TempFolder folder;
    std::string path = folder.Write("out.nc", "old contents that go");
    GFile file;
    ASSERT_EQ(file.Open(path.c_str(), true, true, true), 0);
    EXPECT_TRUE(file.IsOpen());
    // The result counts the CR LF that WriteLine adds: 6 characters and 2 break bytes.
    EXPECT_EQ(file.WriteLine("N10 G0"), 8);
    EXPECT_EQ(file.WriteString("ab"), 2u);
    EXPECT_EQ(file.Write("\0z", 2), 2u);
    // With its break this line has 4094 bytes, just under 4096, while the next has 5002, well
    // above; both must arrive whole.
    const std::string longText = std::string(4092, 'q');
    const std::string longerText = std::string(5000, 'r');
    EXPECT_EQ(file.WriteLine(longText.c_str()), 4094);
    EXPECT_EQ(file.WriteLine(longerText.c_str()), 5002);
    EXPECT_EQ(file.WriteLine(""), 2);
    // The 4 stands for "ab" and the two bytes written after it, one of them a NUL. The sum is
    // 9110.
    EXPECT_EQ(file.Tell(), static_cast<uint32_t>(8 + 4 + 4094 + 5002 + 2));
    EXPECT_EQ(file.Close(false), 0);
    // The explicit length 12 keeps the NUL inside the expected text; without it the string would
    // stop after "ab".
    EXPECT_EQ(TempFolder::Read(path),
              std::string("N10 G0\r\nab\0z", 12) + longText + "\r\n" + longerText + "\r\n\r\n");
}

TEST(GFileWrite, ClosedFileRefusesWork) {
    GFile file;
    char byte;
    // Each call has its own failure value: 0 for Write, Read and WriteLine, 0xFFFFFFFF for Tell
    // and -1 for SetPosition. The reason is in GetError.
    EXPECT_EQ(file.Write("a", 1), 0u);
    EXPECT_EQ(file.GetError(), kNotOpen);
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_EQ(file.Tell(), 0xFFFFFFFFu);
    EXPECT_EQ(file.SetPosition(0), -1);
    EXPECT_EQ(file.WriteLine("a"), 0);
}

TEST(GFileWrite, ReadOnlyOpenSharesReadingWriteOpenDoesNot) {
    TempFolder folder;
    std::string path = folder.Write("shared.nc", "x");
    GFile reader(path.c_str(), true, false, false, false);
    GFile other(path.c_str(), true, false, false, false);
    EXPECT_EQ(other.GetError(), 0) << "two readers";
    GFile writer(path.c_str(), true, true, false, false);
    EXPECT_NE(writer.GetError(), 0) << "a writer needs the file to itself";
    reader.Close(false);
    other.Close(false);
    // The failed constructor kept the name, so the same object can try again, but only after both
    // readers have let go of the file.
    EXPECT_EQ(writer.Open(nullptr, true, false, false), 0);
    GFile late(path.c_str(), true, false, false, false);
    EXPECT_NE(late.GetError(), 0);
}

TEST(GFileWrite, PositionsAndTruncate) {
    TempFolder folder;
    std::string path = folder.Write("pos.nc", "0123456789");
    GFile file(path.c_str(), false, false, false, false);
    ASSERT_EQ(file.OpenReadAt(4), 0);
    char bytes[4] = {};
    EXPECT_EQ(file.Read(bytes, 3), 3u);
    EXPECT_EQ(std::string(bytes, 3), "456");
    EXPECT_EQ(file.Tell(), 7u);
    // Success is 0, not the new offset, so the result cannot be used as a position.
    EXPECT_EQ(file.SetPosition(1), 0);
    EXPECT_EQ(file.Read(bytes, 1), 1u);
    EXPECT_EQ(bytes[0], '1');
    EXPECT_NE(file.SetPosition(-5), 0);
    // IsOpen takes the recorded error into account, so a failed SetPosition makes it false until a
    // later open succeeds.
    EXPECT_FALSE(file.IsOpen()) << "the failure stays recorded";
    ASSERT_EQ(file.OpenWriteAt(8), 0);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Write("AB", 2), 2u);
    // By now the file holds "01234567AB". Cutting at 3 leaves "012", and the write that follows
    // lands at offset 3, which gives "012z".
    ASSERT_EQ(file.TruncateAt(3), 0);
    EXPECT_EQ(file.Write("z", 1), 1u) << "still open read-write at the offset";
    file.Close(false);
    EXPECT_EQ(TempFolder::Read(path), "012z");
    GFile missing(folder.Sub("none.nc").c_str(), false, false, false, false);
    // Neither opening at an offset nor truncating creates a missing file, as the last check
    // confirms.
    EXPECT_EQ(missing.OpenWriteAt(0), kFileNotFound);
    EXPECT_EQ(missing.TruncateAt(0), kFileNotFound);
    EXPECT_FALSE(TempFolder::Exists(folder.Sub("none.nc")));
}

TEST(GFileWrite, TemporaryFiles) {
    GFile deleted;
    // With no name stored and none passed, Open makes a temporary file and keeps its name.
    ASSERT_EQ(deleted.Open(nullptr, true, true, false), 0);
    const std::string name = deleted.GetPath(nullptr);
    EXPECT_EQ(std::string(deleted.GetFileName(nullptr)).substr(0, 3), "~CC");
    EXPECT_EQ(deleted.WriteLine("x"), 3);
    EXPECT_EQ(deleted.Close(true), 0);
    EXPECT_FALSE(TempFolder::Exists(name));
    // The name stays: opening again with openAlways makes the file again.
    ASSERT_EQ(deleted.Open(nullptr, true, true, false), 0);
    EXPECT_EQ(deleted.GetPath(nullptr), name);
    deleted.Close(true);

    std::string kept;
    {
        GFile file(nullptr, true, true, true, false);
        ASSERT_EQ(file.GetError(), 0);
        kept = file.GetPath(nullptr);
        file.Close(false);
        EXPECT_TRUE(TempFolder::Exists(kept));
        // Opened again so that the destructor has an open file to deal with; it closes the file
        // but must not delete it.
        ASSERT_EQ(file.Open(nullptr, false, false, false), 0);
    }
    EXPECT_TRUE(TempFolder::Exists(kept)) << "the destructor leaves it";
    // This file lies outside any TempFolder, so the test has to remove it itself.
    DeleteFileA(kept.c_str());

    // Close(true) deletes only what Open made itself.
    TempFolder folder;
    std::string own = folder.Write("own.nc", "keep me");
    GFile named(own.c_str(), true, false, false, false);
    named.Close(true);
    EXPECT_EQ(TempFolder::Read(own), "keep me");
}

TEST(GFileWrite, ResetForgetsEverythingAndFreesTheFile) {
    TempFolder folder;
    std::string path = folder.Write("reset.nc", "a\nb\n");
    GFile file(path.c_str(), true, true, false, false);
    file.SetJoinLineBreaks();
    char buffer[16];
    // Moves the position to 2 and the line start to 0, so the starting values checked after Reset
    // cannot simply be left over from the beginning.
    ASSERT_EQ(file.ReadLine(buffer, sizeof buffer), 1);
    EXPECT_EQ(file.Reset(), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_STREQ(file.GetPath(nullptr), "");
    EXPECT_EQ(file.GetLineStart(), -1);
    EXPECT_EQ(file.GetReadPosition(), 0);
    // The unshared handle did not stay behind.
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}

// ---- Whole-file operations ---------------------------------------------------

struct InsertCase {
    const char* note;
    std::string target;   // "<missing>": no such file
    std::string source;   // "<missing>": no such file
    // Where the source goes in. An offset past the end, such as 99 in a file of 5 bytes, counts as
    // the end.
    uint32_t offset;
    int result;
    // The target's contents afterwards. For a missing target the marker itself is expected,
    // because the check compares it with what TempFolder::Read gives for such a file.
    std::string expected;
};

// Counts upwards, so a chunk that is lost, doubled or out of place changes the text, which a run
// of equal letters would hide. The last number may be cut: Numbers(5) builds "0,1,2," and returns
// "0,1,2".
std::string Numbers(int n) {
    std::string s;
    for (int i = 0; s.size() < static_cast<size_t>(n); ++i) s += std::to_string(i) + ",";
    s.resize(static_cast<size_t>(n));
    return s;
}

TEST(GFileWhole, InsertFile) {
    // With an insertion at 9000 each part needs more than one 8192-byte chunk: 9000 bytes before
    // it, 9000 inserted and 11000 after it.
    const std::string big = Numbers(20000);
    const std::string chunk = Numbers(9000);
    const InsertCase cases[] = {
        {"in front", "world", "hello ", 0, 0, "hello world"},
        {"in the middle", "held", "llo wor", 2, 0, "hello world"},
        {"at the end", "hello", " world", 5, 0, "hello world"},
        {"beyond the end", "hello", " world", 99, 0, "hello world"},
        {"empty file: appended", "", "abc", 1, 0, "abc"},
        {"empty source: untouched", "abc", "", 1, 0, "abc"},
        {"missing source: untouched", "abc", "<missing>", 1, kFileNotFound, "abc"},
        {"missing file: as appending", "<missing>", "abc", 0, kFileNotFound, "<missing>"},
        {"chunks of 8192 on both sides", big, chunk, 9000, 0, big.substr(0, 9000) + chunk + big.substr(9000)},
        {"source of many chunks in front", "tail", big, 0, 0, big + "tail"},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.note);
        // A fresh folder for each case keeps the count of entries exact.
        TempFolder folder;
        std::string target = folder.Sub("target.nc");
        std::string source = folder.Sub("source.nc");
        if (c.target != "<missing>") TempFolder::WriteFile(target, c.target);
        if (c.source != "<missing>") TempFolder::WriteFile(source, c.source);
        GFile file(target.c_str(), false, false, false, false);
        EXPECT_EQ(file.InsertFile(source.c_str(), c.offset), c.result);
        EXPECT_EQ(TempFolder::Read(target), c.expected);
        if (c.source != "<missing>") {
            EXPECT_EQ(TempFolder::Read(source), c.source);
        }
        // Each comparison adds 0 or 1, so the sum is the number of files the case wrote. One more
        // would be a temporary file left over or a missing target that was created.
        EXPECT_EQ(TempFolder::CountEntries(folder.path()), (c.target != "<missing>") + (c.source != "<missing>"));
    }
}

TEST(GFileWhole, InsertIntoAnOpenFileClosesIt) {
    TempFolder folder;
    std::string target = folder.Write("target.nc", "ac");
    std::string source = folder.Write("source.nc", "b");
    // Opened for writing, so nobody else could open the file; InsertFile has to close this handle,
    // and the object stays closed afterwards.
    GFile file(target.c_str(), true, true, false, false);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.InsertFile(source.c_str(), 1), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(TempFolder::Read(target), "abc");
    // Into itself: both are only read until the copy is complete.
    EXPECT_EQ(file.InsertFile(target.c_str(), 3), 0);
    EXPECT_EQ(TempFolder::Read(target), "abcabc");
}

TEST(GFileWhole, InsertFailsWhileTheFileIsHeld) {
    TempFolder folder;
    std::string target = folder.Write("target.nc", "ac");
    std::string source = folder.Write("source.nc", "b");
    // Sharing only reading lets others read the target but not rename or delete it, so the
    // insertion fails when the old file is to be replaced.
    OwnedFile holder(CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder.valid());
    GFile file(target.c_str(), false, false, false, false);
    EXPECT_NE(file.InsertFile(source.c_str(), 1), 0) << "the old file cannot be moved away";
    holder.reset();
    EXPECT_EQ(TempFolder::Read(target), "ac");
    EXPECT_EQ(TempFolder::CountEntries(folder.path()), 2) << "no temporary file left behind";
}

TEST(GFileWhole, AppendFile) {
    TempFolder folder;
    // Spans three blocks of 4096 bytes, the last one only partly filled.
    const std::string big = Numbers(10000);
    std::string target = folder.Write("target.nc", "head\r\n");
    std::string source = folder.Write("source.nc", big);
    GFile file(target.c_str(), false, false, false, false);
    EXPECT_EQ(file.AppendFile(source.c_str()), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(TempFolder::Read(target), "head\r\n" + big);

    // A full block followed by nothing is the edge case here: the copy has to stop there without
    // an error and without writing anything twice.
    std::string exact = folder.Write("exact.nc", Xs(4096));
    std::string small = folder.Write("small.nc", "s");
    GFile four(small.c_str(), false, false, false, false);
    EXPECT_EQ(four.AppendFile(exact.c_str()), 0) << "a source of exactly one block";
    EXPECT_EQ(TempFolder::Read(small), "s" + Xs(4096));

    EXPECT_EQ(file.AppendFile(folder.Sub("missing.nc").c_str()), kFileNotFound);
    EXPECT_EQ(TempFolder::Read(target), "head\r\n" + big);
    GFile missing(folder.Sub("none.nc").c_str(), false, false, false, false);
    // As with inserting, a missing target is an error and is not created.
    EXPECT_EQ(missing.AppendFile(source.c_str()), kFileNotFound);
    EXPECT_FALSE(TempFolder::Exists(folder.Sub("none.nc")));
}

TEST(GFileWhole, CopyAndDelete) {
    TempFolder folder;
    std::string path = folder.Write("a.nc", "data");
    std::string target = folder.Write("b.nc", "other");
    GFile file(path.c_str(), true, false, false, false);
    // The true flag refuses to overwrite and leaves the existing target as it was.
    EXPECT_EQ(file.CopyTo(target.c_str(), true), kFileExists);
    EXPECT_EQ(TempFolder::Read(target), "other");
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    // CopyFile alone fails on a read-only target, so CopyTo has to deal with the attribute when
    // overwriting is allowed.
    EXPECT_EQ(file.CopyTo(target.c_str(), false), 0);
    EXPECT_EQ(TempFolder::Read(target), "data");
    EXPECT_EQ(file.CopyTo(folder.Sub("c.nc").c_str(), true), 0);
    EXPECT_EQ(TempFolder::Read(folder.Sub("c.nc")), "data");
    EXPECT_EQ(file.Delete(), 0);
    EXPECT_FALSE(TempFolder::Exists(path));
    // The kept name is used again, so a second Delete reports that the file is not there rather
    // than that there is no name.
    EXPECT_EQ(file.Delete(), kFileNotFound);
    EXPECT_STREQ(file.GetFileName(nullptr), "a.nc") << "the name stays";
}

}  // namespace
