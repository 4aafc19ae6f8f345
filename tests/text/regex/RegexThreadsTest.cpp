// One compiled pattern matched from several threads at once: the engine has
// no locks, so every call must keep its own state and only read the program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "text/regex/Regex.h"
#include "text/regex/RegexProgram.h"
#include "text/regex/RegexCases.h"

namespace {

using namespace rx;
using regex_test::MatchOutcome;

struct Pattern {
    const char* text;
    int cflags;
};

const Pattern kPatterns[] = {
    {"N<[0-9]+>", REG_EXTENDED | REG_NEWLINE},                        // one-word matcher
    {"(G0?[0-3]|M[0-9]{1,9}) *X<-?[0-9]+(\\.[0-9]*)?>", REG_EXTENDED},  // byte per state
    {"\\([A-Z]\\)[0-9]*\\1", 0},                                        // back references
    {"^(t|m)[0-9]+$", REG_EXTENDED | REG_ICASE | REG_NEWLINE},
};

const char* const kSubjects[] = {
    "G01 N123 X5",
    "N10 G01 X-12.5 Y3",
    "M6 T12\nM30",
    "X12X N",
    "G02 X7. Y1 M3 X-4",
};

uint32_t Checksum(const re_program* g) {
    uint32_t sum = 0;
    for (int32_t pc = 0; pc < g->states; pc++) sum = sum * 31 + g->ops[pc];
    return sum;
}

TEST(RegexThreads, OnePatternManyThreads) {
    std::vector<regex_t> compiled(std::size(kPatterns));
    for (size_t i = 0; i < compiled.size(); i++) {
        ASSERT_EQ(regcomp(&compiled[i], kPatterns[i].text, kPatterns[i].cflags), 0) << kPatterns[i].text;
    }
    ASSERT_LE(compiled[0].program->states, kSmallMatcherStates);
    ASSERT_GT(compiled[1].program->states, kSmallMatcherStates);

    // What one thread alone gets; a few of them written out so that the
    // comparison below is against known answers.
    std::vector<std::string> expected;
    for (const regex_t& re : compiled) {
        for (const char* subject : kSubjects) {
            expected.push_back(MatchOutcome(re, subject, 0, MatcherKind::Automatic));
        }
    }
    const size_t n = std::size(kSubjects);
    EXPECT_EQ(expected[0], "(4,8)(5,8)");
    EXPECT_EQ(expected[n + 1], "(4,14)(4,7)(9,14)(12,14)");
    EXPECT_EQ(expected[2 * n + 3], "(0,4)(0,1)");
    EXPECT_EQ(expected[3 * n + 2], "(7,10)(7,8)");
    std::vector<uint32_t> sums;
    for (const regex_t& re : compiled) sums.push_back(Checksum(re.program));

    std::atomic<int> ready{0};
    std::atomic<int> mismatches{0};
    std::atomic<int> runs{0};
    const int kThreads = 8;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            ready++;
            while (ready.load() < kThreads) std::this_thread::yield();  // start together
            for (int round = 0; round < 200; round++) {
                for (size_t i = 0; i < compiled.size(); i++) {
                    for (size_t s = 0; s < n; s++) {
                        // Each thread walks the table from a different place.
                        size_t k = (i * n + s + static_cast<size_t>(t) * 7) % expected.size();
                        const regex_t& re = compiled[k / n];
                        if (MatchOutcome(re, kSubjects[k % n], 0, MatcherKind::Automatic) != expected[k]) {
                            mismatches++;
                        }
                        runs++;
                    }
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(runs.load(), kThreads * 200 * static_cast<int>(expected.size()));
    for (size_t i = 0; i < compiled.size(); i++) {
        EXPECT_EQ(Checksum(compiled[i].program), sums[i]) << "program changed: " << kPatterns[i].text;
        regfree(&compiled[i]);
    }
}

}  // namespace
