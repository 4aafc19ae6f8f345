// Natural order, word and prefix tests, escaping and tagged fields.
#include "text/TextSearch.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "text/Lists.h"
#include "text/StrBasics.h"

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the digit run at text (saturating, as strtol does) and its end.
template <typename Number>
Number DigitRunValue(const char*& text) {
    constexpr Number kMax = std::numeric_limits<Number>::max();
    Number value = 0;
    for (; IsDigit(*text); ++text) {
        const Number digit = *text - '0';
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

template <typename Number>
Number NaturalCompareWith(const char* a, const char* b, bool noCase) {
    a = OrEmpty(a);
    b = OrEmpty(b);
    while (*a != '\0' || *b != '\0') {
        if (IsDigit(*a) && IsDigit(*b)) {
            const Number first = DigitRunValue<Number>(a);
            const Number second = DigitRunValue<Number>(b);
            if (first != second) return first - second;
            continue;
        }
        int ca = static_cast<unsigned char>(*a);
        int cb = static_cast<unsigned char>(*b);
        if (noCase) {
            ca = tolower(ca);
            cb = tolower(cb);
        }
        if (ca != cb) return ca - cb;
        ++a;
        ++b;
    }
    return 0;
}

bool IsAlnum(char c) { return isalnum(static_cast<unsigned char>(c)) != 0; }

size_t PrefixLength(const char* a, const char* b, bool noCase) {
    if (a == nullptr || b == nullptr) return 0;
    size_t n = 0;
    while (a[n] != '\0' && (noCase ? FoldUpper(a[n]) == FoldUpper(b[n]) : a[n] == b[n])) ++n;
    return n;
}

bool NotPrefix(const char* a, const char* b, bool noCase) {
    if (a == nullptr || b == nullptr) return a != nullptr;
    return a[PrefixLength(a, b, noCase)] != '\0';
}

int CountWith(const char* text, const char* pattern, const char* (*find)(const char*, const char*)) {
    if (text == nullptr || pattern == nullptr || *pattern == '\0') return 0;
    const size_t step = strlen(pattern);
    int count = 0;
    for (const char* at = find(text, pattern); at != nullptr; at = find(at + step, pattern)) ++count;
    return count;
}

const char* FindExact(const char* text, const char* pattern) { return strstr(text, pattern); }

// [begin, end) must lie within a text of the given length.
bool RangeFits(int begin, int end, size_t length) {
    return begin >= 0 && begin <= end && static_cast<size_t>(end) <= length;
}

bool NeedsEscape(char c, const char* set) { return c != '\0' && strchr(set, c) != nullptr; }

const char kFullSet[] = "^.[]$()|*+?{},\\<>";
const char kBasicSet[] = "^.[]()|*+?{},\\";

int EscapeInto(char* dst, const char* src, int len, const char* set) {
    int written = 0;
    for (int i = 0; i < len; ++i) {
        if (NeedsEscape(src[i], set)) dst[written++] = '\\';
        dst[written++] = src[i];
    }
    dst[written] = '\0';
    return written;
}

// The first place where tag + ":" starts, without regard to case.
const char* FindTag(const char* text, const char* tag) {
    const size_t length = strlen(tag);
    for (const char* p = text; *p != '\0'; ++p) {
        size_t i = 0;
        while (i < length && p[i] != '\0' && FoldUpper(p[i]) == FoldUpper(tag[i])) ++i;
        if (i == length && p[length] == ':') return p;
    }
    return nullptr;
}

}  // namespace

int NaturalCompareNoCase(const char* a, const char* b) { return NaturalCompareWith<int>(a, b, true); }

int64_t NaturalCompareNoCase64(const char* a, const char* b) { return NaturalCompareWith<int64_t>(a, b, true); }

int NaturalCompare(const char* a, const char* b) { return NaturalCompareWith<int>(a, b, false); }

bool IsWholeWordAt(const char* text, const char* word, size_t pos, size_t len) {
    if (text == nullptr || word == nullptr) return false;
    const size_t textLength = strlen(text);
    const size_t wordLength = strlen(word);
    if (pos > textLength) return false;
    if (wordLength == 0) return true;
    if (pos > 0 && IsAlnum(text[pos - 1]) && IsAlnum(word[0])) return false;
    if (len < textLength - pos && IsAlnum(text[pos + len]) && IsAlnum(word[wordLength - 1])) return false;
    return true;
}

int CountSubstr(const char* text, const char* pattern) { return CountWith(text, pattern, FindExact); }

int CountSubstrNoCase(const char* text, const char* pattern) { return CountWith(text, pattern, StrStrNoCase2); }

size_t CommonPrefixLength(const char* a, const char* b) { return PrefixLength(a, b, false); }

size_t CommonPrefixLengthNoCase(const char* a, const char* b) { return PrefixLength(a, b, true); }

bool NotPrefixOf(const char* a, const char* b) { return NotPrefix(a, b, false); }

bool NotPrefixOfNoCase(const char* a, const char* b) { return NotPrefix(a, b, true); }

bool TwoRangesEqualNoCase(int start1, int end2, int end1, int start2, const char* text, int offset1, int end4,
                          int end3, int offset2, const char* other) {
    if (text == nullptr || other == nullptr) return false;
    const size_t textLength = strlen(text);
    const size_t otherLength = strlen(other);
    // The second ranges exclude their first position and include their last.
    if (start2 == std::numeric_limits<int>::max() || end2 == std::numeric_limits<int>::max() ||
        offset2 == std::numeric_limits<int>::max() || end4 == std::numeric_limits<int>::max()) {
        return false;
    }
    const int from2 = start2 + 1, to2 = end2 + 1, otherFrom2 = offset2 + 1, otherTo2 = end4 + 1;
    if (!RangeFits(start1, end1, textLength) || !RangeFits(offset1, end3, otherLength) ||
        !RangeFits(from2, to2, textLength) || !RangeFits(otherFrom2, otherTo2, otherLength)) {
        return false;
    }
    if (end1 - start1 != end3 - offset1 || to2 - from2 != otherTo2 - otherFrom2) return false;
    const size_t first = static_cast<size_t>(end1 - start1), second = static_cast<size_t>(to2 - from2);
    return EqualNoCase({text + start1, first}, {other + offset1, first}) &&
           EqualNoCase({text + from2, second}, {other + otherFrom2, second});
}

int EscapeRegex(char* dst, const char* src, int len) {
    if (dst == nullptr) return 0;
    if (src == nullptr || len < 0) len = 0;
    return EscapeInto(dst, src, len, kFullSet);
}

int EscapeRegexInPlace(char* buf, int len) {
    constexpr int kMaxSource = 16384;
    if (buf == nullptr) return 0;
    if (len < 0) len = 0;
    if (len > kMaxSource) len = kMaxSource;
    char source[kMaxSource];
    memcpy(source, buf, static_cast<size_t>(len));
    return EscapeInto(buf, source, len, kFullSet);
}

char* EscapeRegexBasic(char* dst, const char* src) {
    if (dst == nullptr) return nullptr;
    src = OrEmpty(src);
    EscapeInto(dst, src, static_cast<int>(strlen(src)), kBasicSet);
    return dst;
}

char* EscapeRegexBasicInPlace(char* buf) {
    constexpr size_t kMaxSource = 16383;
    if (buf == nullptr) return nullptr;
    char source[kMaxSource + 1];
    const size_t length = strnlen(buf, kMaxSource);
    memcpy(source, buf, length);
    EscapeInto(buf, source, static_cast<int>(length), kBasicSet);
    return buf;
}

bool GetTaggedValue(const char* text, char* out, int size, const char* tag, char sep) {
    if (out == nullptr || size < 1) return false;
    *out = '\0';
    if (text == nullptr || tag == nullptr) return false;
    const char* found = FindTag(text, tag);
    if (found == nullptr) return false;
    GetNextTokenSep(out, found + strlen(tag) + 1, size, sep);
    return *out != '\0';
}

bool GetTaggedField(const char* text, char* out, int size, const char* tag, const char* nextTag) {
    if (text == nullptr || out == nullptr || tag == nullptr || nextTag == nullptr || size < 1) return false;
    *out = '\0';
    char work[4096];
    StrCopyN(work, text, sizeof work);
    char* found = const_cast<char*>(FindTag(work, tag));
    if (found == nullptr) return false;
    char* value = found + strlen(tag) + 1;
    if (char* next = const_cast<char*>(FindTag(value, nextTag))) {
        // Cut at the next tag and drop its separating blank; a value that
        // runs straight into the next tag keeps its last byte.
        if (next > value && isspace(static_cast<unsigned char>(next[-1]))) --next;
        *next = '\0';
    }
    StrCopyN(out, value, size);
    return *out != '\0';
}
