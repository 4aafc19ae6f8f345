// Basic C-string functions.
#include "text/StrBasics.h"

#include <windows.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const char kLeadingTrimSet[] = " \n\t\v\b\r\f\a";

bool IsSpace(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

bool MatchesNoCaseAt(const char* text, const char* pattern) {
    const size_t n = strlen(pattern);
    return strnlen(text, n) == n && EqualNoCase({text, n}, {pattern, n});
}

int AppendV(char* text, const char* separator, const char* format, va_list args) {
    char* end = text + strlen(text);
    if (separator != nullptr && end != text) {
        strcpy(end, separator);
        end += strlen(separator);
    }
    return vsprintf(end, format, args);
}

int CompareAscending(const void* a, const void* b) {
    return _stricmp(*static_cast<char* const*>(a), *static_cast<char* const*>(b));
}

int CompareDescending(const void* a, const void* b) { return -CompareAscending(a, b); }

template <typename Match>
char* RemoveAllWith(char* text, const char* pattern, Match find) {
    if (text == nullptr || pattern == nullptr || *pattern == '\0') return text;
    size_t n = strlen(pattern);
    // Search again from the start: a removal can join a new occurrence.
    for (char* hit = find(text, pattern); hit != nullptr; hit = find(text, pattern))
        memmove(hit, hit + n, strlen(hit + n) + 1);
    return text;
}

template <typename Compare>
char* ReplaceAllWith(char* text, const char* from, const char* to, Compare cmp) {
    if (text == nullptr || from == nullptr || to == nullptr || *from == '\0') return text;
    size_t len = strlen(text), fromLen = strlen(from), toLen = strlen(to);
    size_t pos = 0;
    while (pos + fromLen <= len) {
        if (cmp(text + pos, from, fromLen) != 0) {
            ++pos;
            continue;
        }
        if (fromLen != toLen)
            memmove(text + pos + toLen, text + pos + fromLen, len - pos - fromLen + 1);
        memcpy(text + pos, to, toLen);
        len = len - fromLen + toLen;
        pos += toLen;
    }
    return text;
}

}  // namespace

bool IsLeadingTrimChar(char c) { return c != '\0' && strchr(kLeadingTrimSet, c) != nullptr; }

char FoldUpper(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return c;
    return static_cast<char>(toupper(static_cast<unsigned char>(c)));
}

char FoldLower(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') return c;
    return static_cast<char>(tolower(static_cast<unsigned char>(c)));
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldUpper(a[i]) != FoldUpper(b[i])) return false;
    return true;
}

size_t StrLenSafe(const char* text) { return text ? strlen(text) : 0; }

size_t StrSpan(const char* text, const char* set) { return strspn(text, set); }

char* StrCopyN(char* dst, const char* src, int size) {
    if (dst == nullptr || size <= 0) return dst;
    if (src == nullptr) {
        *dst = '\0';
        return dst;
    }
    int i = 0;
    for (; i < size - 1 && src[i] != '\0'; ++i) dst[i] = src[i];
    dst[i] = '\0';
    return dst;
}

char* StrCopyMax(char* dst, const char* src, int count) {
    if (dst == nullptr) return nullptr;
    int i = 0;
    if (src != nullptr)
        for (; i < count && src[i] != '\0'; ++i) dst[i] = src[i];
    dst[i] = '\0';
    return dst;
}

char* StrCopy(char* dst, const char* src) { return strcpy(dst, src); }

char* StrDupNew(const char* text) {
    if (text == nullptr) return nullptr;
    size_t n = strlen(text) + 1;
    char* copy = new (std::nothrow) char[n];
    if (copy != nullptr) memcpy(copy, text, n);
    return copy;
}

int ReturnZero() { return 0; }

void* ReturnArgument(void* p) { return p; }

char* StrTrim(char* text) {
    if (text == nullptr) return nullptr;
    size_t len = strlen(text);
    while (len > 0 && IsSpace(text[len - 1])) text[--len] = '\0';
    size_t lead = strspn(text, kLeadingTrimSet);
    if (lead > 0) memmove(text, text + lead, len - lead + 1);
    return text;
}

char* StrCopyTrim(char* dst, const char* src) { return StrTrim(strcpy(dst, src)); }

char* StrPadRight(char* text, char fill, int n) {
    int len = static_cast<int>(strlen(text));
    if (len >= n) return text;
    memset(text + len, fill, n - len);
    text[n] = '\0';
    return text;
}

char* StrRemoveChar(char* text, char c) {
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (*in != c) *out++ = *in;
    *out = '\0';
    return text;
}

char* StrRemoveChars(char* text, const char* set) {
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (strchr(set, *in) == nullptr) *out++ = *in;
    *out = '\0';
    return text;
}

char* StrRemoveSpaces(char* text) {
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (!IsSpace(*in)) *out++ = *in;
    *out = '\0';
    return text;
}

char* StrBlanksTo(char* text, char c) {
    for (char* p = text; *p; ++p)
        if (IsSpace(*p)) *p = c;
    return text;
}

char* StrReplaceChar(char* text, char a, char b) {
    for (char* p = text; *p; ++p)
        if (*p == a) *p = b;
    return text;
}

char* StrCopyLetters(char* dst, const char* src) {
    char* out = dst;
    for (; *src; ++src)
        if (isalpha(static_cast<unsigned char>(*src))) *out++ = *src;
    *out = '\0';
    return dst;
}

char* StrRemoveQuotes(char* text) { return StrRemoveChar(StrRemoveChar(text, '\''), '"'); }

char* StrRemoveAll(char* text, const char* pattern) {
    return RemoveAllWith(text, pattern, [](char* t, const char* p) { return strstr(t, p); });
}

char* StrRemoveAllNoCase(char* text, const char* pattern) {
    return RemoveAllWith(text, pattern, StrStrNoCase);
}

char* StrReplaceAll(char* text, const char* from, const char* to) {
    return ReplaceAllWith(text, from, to, strncmp);
}

char* StrReplaceAllNoCase(char* text, const char* from, const char* to) {
    return ReplaceAllWith(text, from, to, _strnicmp);
}

char* ExpandTabs(char* dst, int size, const char* src, int tabWidth) {
    if (dst == nullptr || size <= 0) return dst;
    if (tabWidth < 1 || tabWidth > 1000) tabWidth = 8;
    int out = 0;
    for (; src != nullptr && *src && out < size - 1; ++src) {
        if (*src != '\t') {
            dst[out++] = *src;
            continue;
        }
        do {
            dst[out++] = ' ';
        } while (out % tabWidth != 0 && out < size - 1);
    }
    dst[out] = '\0';
    return dst;
}

char* StrLower(char* text) {
    for (char* p = text; *p; ++p) *p = FoldLower(*p);
    return text;
}

char* StrUpper(char* text) {
    for (char* p = text; *p; ++p) *p = FoldUpper(*p);
    return text;
}

char* StrLowerCopy(char* dst, const char* src) { return StrLower(strcpy(dst, src)); }

char* StrUpperCopy(char* dst, const char* src) { return StrUpper(strcpy(dst, src)); }

char* CopyCapitalizeFirst(char* dst, const char* src) {
    strcpy(dst, src);
    if (*dst) *dst = FoldUpper(*dst);
    return dst;
}

char* LowerAfterFirst(char* text) {
    if (text == nullptr) return nullptr;
    if (isupper(static_cast<unsigned char>(*text))) StrLower(text + 1);
    return text;
}

char* CopyLowerAfterFirst(char* dst, const char* src) { return LowerAfterFirst(strcpy(dst, src)); }

char* StrStrNoCase(char* text, const char* pattern) {
    return const_cast<char*>(StrStrNoCase2(text, pattern));
}

const char* StrStrNoCase2(const char* text, const char* pattern) {
    if (text == nullptr || pattern == nullptr || *pattern == '\0') return nullptr;
    for (const char* p = text; *p; ++p)
        if (MatchesNoCaseAt(p, pattern)) return p;
    return nullptr;
}

char* StrRStrNoCase(char* text, const char* pattern) {
    if (text == nullptr || pattern == nullptr || *pattern == '\0' || *text == '\0') return nullptr;
    for (char* p = text + strlen(text) - 1;; --p) {
        if (MatchesNoCaseAt(p, pattern)) return p;
        if (p == text) return nullptr;
    }
}

char* StrChrN(char* text, char c, int n) {
    for (int i = 0; i < n && text[i] != '\0'; ++i)
        if (text[i] == c) return text + i;
    return nullptr;
}

int IndexOfChar(const char* text, char c) {
    const char* p = strchr(text, c);
    return (p != nullptr && c != '\0') ? static_cast<int>(p - text) : 0;
}

int CountChar(const char* text, char c) {
    if (text == nullptr) return 0;
    int n = 0;
    for (; *text; ++text)
        if (*text == c) ++n;
    return n;
}

int StrAppendF(char* text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = AppendV(text, nullptr, format, args);
    va_end(args);
    return n;
}

int StrAppendListF(char* text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = AppendV(text, ",", format, args);
    va_end(args);
    return n;
}

int StrAppendCommaF(char* text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = AppendV(text, ", ", format, args);
    va_end(args);
    return n;
}

int UniqueBytesCopy(unsigned char* dst, const unsigned char* src, int len) {
    if (len <= 0) return 0;
    bool seen[256] = {};
    int out = 0;
    for (int i = 0; i < len; ++i) {
        if (seen[src[i]]) continue;
        seen[src[i]] = true;
        dst[out++] = src[i];
    }
    return out;
}

int RemoveDuplicateBytes(unsigned char* buf, int len) { return UniqueBytesCopy(buf, buf, len); }

int MapBytes(unsigned char* buf, int len, const int table[256]) {
    int out = 0;
    for (int i = 0; i < len; ++i) {
        int mapped = table[buf[i]];
        if (mapped >= 0) buf[out++] = static_cast<unsigned char>(mapped & 0xFF);
    }
    return out;
}

wchar_t* ToWide(wchar_t* wide, const char* text) {
    int n = static_cast<int>(strlen(text)) + 1;
    MultiByteToWideChar(CP_ACP, 0, text, n, wide, n);
    return wide;
}

char* ToNarrow(char* text, const wchar_t* wide) {
    int n = static_cast<int>(wcslen(wide)) + 1;
    WideCharToMultiByte(CP_ACP, 0, wide, n, text, n * 2, nullptr, nullptr);
    return text;
}

void SortStrings(char** items, int count, bool descending) {
    if (items == nullptr || count <= 1) return;
    qsort(items, count, sizeof(char*), descending ? CompareDescending : CompareAscending);
}

int Clamp(int value, int low, int high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}
