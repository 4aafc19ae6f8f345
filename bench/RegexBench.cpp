// Benchmark, not a test: matches per second of the regular-expression engine
// against std::regex on the same 1 MB NC program, for trigger patterns as a
// transfer uses them (compiled with REG_EXTENDED | REG_NEWLINE | REG_PEND, run
// with REG_STARTEND over the buffer from the end of the previous match).
// Build and run with bench/regex-bench.sh.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <regex>
#include <string>

#include "text/regex/Regex.h"

namespace {

// A deterministic NC program of about one megabyte.
std::string MakeProgram(size_t size) {
    std::string text = "%\nO1000 (BENCH PART)\n";
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    char line[128];
    for (int n = 10; text.size() < size - 32; n += 10) {
        switch (next(12)) {
            case 0:
                snprintf(line, sizeof line, "N%d T%u M06\n", n, next(24) + 1);
                break;
            case 1:
                snprintf(line, sizeof line, "N%d S%u M03\n", n, next(8000) + 500);
                break;
            case 2:
                snprintf(line, sizeof line, "N%d (ROUGHING PASS %u)\n", n, next(9));
                break;
            case 3:
                snprintf(line, sizeof line, "N%d G02 X%d.%03u Y%d.%03u I%u.5 J0\n", n,
                         static_cast<int>(next(400)) - 200, next(1000), static_cast<int>(next(400)) - 200,
                         next(1000), next(20));
                break;
            default:
                snprintf(line, sizeof line, "N%d G01 X%d.%03u Y%d.%03u Z-%u.%u F%u\n", n,
                         static_cast<int>(next(400)) - 200, next(1000), static_cast<int>(next(400)) - 200,
                         next(1000), next(5), next(10), next(2000) + 100);
                break;
        }
        text += line;
    }
    text += "M30\n%\n";
    return text;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Result {
    long matches = 0;
    double seconds = 0;
};

Result RunEngine(const std::string& text, const char* pattern, int rounds) {
    rx::regex_t re{};
    re.re_endp = pattern + strlen(pattern);
    int marks[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -2};
    int rc = rx::regcomp(&re, pattern, rx::REG_EXTENDED | rx::REG_NEWLINE | rx::REG_PEND, marks);
    if (rc != 0) {
        char message[128];
        rx::regerror(rc, &re, message, sizeof message);
        fprintf(stderr, "regcomp %s: %s\n", pattern, message);
        return {};
    }
    rx::regmatch_t m[10];
    const auto length = static_cast<int32_t>(text.size());
    Result result;
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; round++) {
        int32_t pos = 0;
        for (;;) {
            m[0].rm_so = pos;
            m[0].rm_eo = length;
            if (rx::regexec(&re, text.data(), re.re_nsub + 1, m, rx::REG_STARTEND) != 0) break;
            result.matches++;
            pos = m[0].rm_eo > m[0].rm_so ? m[0].rm_eo : m[0].rm_so + 1;
            if (pos > length) break;
        }
    }
    result.seconds = Seconds(start);
    rx::regfree(&re);
    return result;
}

Result RunStd(const std::string& text, const char* pattern, std::regex::flag_type syntax, int rounds) {
    std::regex re(pattern, syntax);
    Result result;
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; round++) {
        std::cregex_iterator it(text.data(), text.data() + text.size(), re), end;
        for (; it != end; ++it) result.matches++;
    }
    result.seconds = Seconds(start);
    return result;
}

void Report(const char* name, const Result& r) {
    printf("  %-22s %8ld matches in %7.3f s: %12.0f matches/s\n", name, r.matches, r.seconds,
           r.seconds > 0 ? r.matches / r.seconds : 0.0);
}

double Rate(const Result& r) { return r.seconds > 0 ? r.matches / r.seconds : 0.0; }

}  // namespace

int main() {
    const std::string text = MakeProgram(1 << 20);
    printf("NC program: %zu bytes\n", text.size());
    struct Case {
        const char* trigger;   // with a marked group, as a trigger defines it
        const char* standard;  // the same for std::regex
        int rounds;
    } cases[] = {
        {"X<-?[0-9]+(\\.[0-9]*)?>", "X(-?[0-9]+(\\.[0-9]*)?)", 3},
        {"T<[0-9]+> *M0?6", "T([0-9]+) *M0?6", 3},
        {"M(30|0?2)", "M(30|0?2)", 3},
        // every line, with groups
        {"N<[0-9]+> <[GMST(][0-9A-Z]*>", "N([0-9]+) ([GMST(][0-9A-Z]*)", 3},
        // 45 operations: more than half the one-word matcher's 64
        {"G0?1 X<-?[0-9]+\\.[0-9]*> Y<-?[0-9]+\\.[0-9]*>", "G0?1 X(-?[0-9]+\\.[0-9]*) Y(-?[0-9]+\\.[0-9]*)", 3},
    };
    struct Row {
        const char* trigger;
        double ecma;
        double posix;
    };
    Row rows[std::size(cases)];
    size_t n = 0;
    for (const auto& c : cases) {
        printf("\ntrigger %s   (std::regex: %s)\n", c.trigger, c.standard);
        Result ours = RunEngine(text, c.trigger, c.rounds);
        Result ecma = RunStd(text, c.standard, std::regex::ECMAScript, c.rounds);
        Result posix = RunStd(text, c.standard, std::regex::extended, c.rounds);
        Report("engine (regexec)", ours);
        Report("std::regex ECMAScript", ecma);
        Report("std::regex extended", posix);
        if (ours.matches != ecma.matches || ours.matches != posix.matches) {
            printf("  note: the match counts differ\n");
        }
        rows[n++] = {c.trigger, Rate(ecma) > 0 ? Rate(ours) / Rate(ecma) : 0.0,
                     Rate(posix) > 0 ? Rate(ours) / Rate(posix) : 0.0};
    }
    printf("\nengine / std::regex (matches per second; at least 1.00 is the goal)\n");
    printf("  %-48s %10s %10s\n", "trigger", "ECMAScript", "extended");
    for (size_t i = 0; i < n; i++) printf("  %-48s %10.2f %10.2f\n", rows[i].trigger, rows[i].ecma, rows[i].posix);
    return 0;
}
