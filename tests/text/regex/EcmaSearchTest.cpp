// The ECMAScript backtracking search behind RegexSearch's back references:
// the same answers as std::regex on short texts, and answers on long texts
// without a stack that grows with them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "system/Owned.h"
#include "text/StdStrings.h"
#include "text/regex/EcmaSearch.h"

namespace {

using rx::EcmaResult;
using rx::EcmaSearch;

struct Found {
    bool found;
    size_t position;
};

Found Ours(const std::string& text, const std::string& pattern) {
    size_t position = 0;
    EcmaResult result = EcmaSearch(text.data(), text.size(), pattern.data(), pattern.size(), &position);
    EXPECT_TRUE(result == EcmaResult::Match || result == EcmaResult::NoMatch) << pattern;
    return {result == EcmaResult::Match, result == EcmaResult::Match ? position : 0};
}

Found Library(const std::string& text, const std::string& pattern) {
    std::smatch match;
    const std::regex expression(pattern, std::regex::ECMAScript);
    if (!std::regex_search(text, match, expression)) return {false, 0};
    return {true, static_cast<size_t>(match.position(0))};
}

// Every pattern against every subject; the library's own recursive executor
// is the oracle (the subjects are short).
TEST(EcmaSearch, AgreesWithTheLibrary) {
    const char* const patterns[] = {
        // back references
        "(a)\\1", "(a|b)\\1", "(a*)b\\1", "(\\w+)\\s\\1", "\\b(\\w)\\w*\\1\\b", "(\\d+)-\\1",
        "(.)\\1{2}", "(a{2,3})\\1", "(ab|a)(bc|c)\\2", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\10",
        "[[:alpha:]]+(\\d)\\1", "[^a-c]+(\\d)\\1", "a|b|c(d)\\1", "(a)|\\1b", "()\\1x",
        // a group that took no part: the reference fails
        "(?:(a)|b)*\\1", "(a)?\\1", "(a|)*\\1c", "(a*)+\\1x",
        // loops, lazy and counted
        "(a*)*b", "(|a)+b", "(a+?)\\1b", "(a?\?)b", "(a*?)+b", "(?:a|b)*?c", "x{0}y", "(x{0,1}){2}z", "(a{2,})b",
        // lookaheads, their groups, and anchors inside them
        "(?=(a+))a*b\\1", "(?!(a))\\w\\1?", "(?=a)", "(?!a)", "a(?=b)", "(a(?=b))\\1b", "\\w{2}(?=^)",
        "[^a]{2}(?!\\B)", "(?:\\s?\?|(?!(\\B)b+)\\1?\?\\B)+\\1+",
        // whole-text anchors, brackets, escapes
        "^(x)(?:y|z)*\\1$", "<(\\w+)>.*</\\1>", "([\"'])(?:(?!\\1).)*\\1", "$^", "^$", "[]a]", "[^]x", "[a-]+",
        "[\\d]-z+", "[\\W]+", "\\B\\w+\\B", "a.c", "a\\.c", "[.]", "\\x41\\u0042", "\\cJ", "[[=a=]]b", "\\0",
    };
    const char* const subjects[] = {
        "", "a", "aa", "ab", "aab", "aabaa", "baab", "hello hello", "abcba", "xyzx", "xyzy", "<p>hi</p>",
        "say 'hi' \"x'", "aaaaaa", "aaab", "abcc", "xyz11", "]", "\nx", "a-a", "12-z", "xxx", "aabab", "zz",
        "AB", "ab11", "J", "cdd", "acbc", "!@#", "a\nc", "a.c", "12-12", "abcdefghijj", "abcdefghija0",
        "abb", "bxb", "bx\n\nb", "bb   b",
    };
    for (const char* pattern : patterns) {
        for (const char* subject : subjects) {
            std::string text = subject;
            if (std::string(pattern) == "\\0") text = std::string("a\0b", 3);
            const Found ours = Ours(text, pattern);
            const Found library = Library(text, pattern);
            EXPECT_EQ(ours.found, library.found) << pattern << " on \"" << subject << "\"";
            EXPECT_EQ(ours.position, library.position) << pattern << " on \"" << subject << "\"";
        }
    }
}

TEST(EcmaSearch, ConstructsItDoesNotKnowAreNoAnswer) {
    size_t position = 7;
    const std::string text = "a b";
    for (const std::string pattern : {"[[.space.]]", "(a", "a)", "[a", "a{2", "\\"}) {
        EXPECT_EQ(EcmaSearch(text.data(), text.size(), pattern.data(), pattern.size(), &position),
                  EcmaResult::Unsupported)
            << pattern;
    }
    EXPECT_EQ(position, 7u);
}

// ---- long texts ----

constexpr size_t kMegabyte = size_t(1) << 20;

std::string Filler(size_t size, const char* cycle) {
    std::string text;
    const size_t n = strlen(cycle);
    text.reserve(size);
    for (size_t i = 0; i < size; i++) text += cycle[i % n];
    return text;
}

struct LongCase {
    const char* pattern;
    std::string text;
    bool found;
    size_t position;
};

std::vector<LongCase> LongCases() {
    std::vector<LongCase> cases;
    std::string digits = Filler(kMegabyte, "0123456789");
    digits[1000000] = digits[1000001] = '7';
    cases.push_back({"(\\d)\\1", digits, true, 1000000});  // the only doubled digit
    const std::string yz = Filler(kMegabyte - 2, "yzzy");
    cases.push_back({"^(x)(?:y|z)*\\1$", "x" + yz + "x", true, 0});  // one path through the whole text
    cases.push_back({"^(x)(?:y|z)*\\1$", "x" + yz + "w", false, 0});  // and back over all of it
    cases.push_back({"(\\w)(?:.|\\n)*?\\1", "q" + Filler(kMegabyte, "ab\n") + "q", true, 0});  // lazy
    cases.push_back({"<(\\w+)>[^]*</\\1>", "<item>" + Filler(kMegabyte, "N10 G01 X5\n") + "</item>", true, 0});
    cases.push_back({"([\"'])(?:(?!\\1).)*\\1", std::string(1000, 'a') + "\"" + Filler(kMegabyte, "x'") + "\"",
                     true, 1000});  // a lookahead at every byte
    cases.push_back({"(a)\\1b", Filler(kMegabyte, "ab"), false, 0});
    return cases;
}

void CheckLongCases(const std::vector<LongCase>& cases) {
    for (const LongCase& c : cases) {
        size_t position = 12345;
        EXPECT_EQ(RegexSearchAt(c.text, c.pattern, &position), c.found) << c.pattern;
        EXPECT_EQ(position, c.found ? c.position : 12345u) << c.pattern;
    }
}

// former bugs
TEST(EcmaSearch, BackReferencesOnAMegabyte) { CheckLongCases(LongCases()); }

DWORD WINAPI CheckOnThread(void* cases) {
    CheckLongCases(*static_cast<const std::vector<LongCase>*>(cases));
    return 0;
}

// The transfer's I/O thread has a stack of 256 KB.
TEST(EcmaSearch, BackReferencesOnAMegabyteWithTheTransferStack) {
    const std::vector<LongCase> cases = LongCases();
    OwnedHandle thread(CreateThread(nullptr, 256 * 1024, CheckOnThread, const_cast<std::vector<LongCase>*>(&cases),
                                    STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    ASSERT_TRUE(thread.valid());
    ASSERT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeThread(thread.get(), &code);
    thread.reset();
    EXPECT_EQ(code, 0u);
}

}  // namespace
