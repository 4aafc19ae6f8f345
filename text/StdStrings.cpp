// std::string helpers: editing, splitting, time texts, formatting, URLs, regex.
#include "text/StdStrings.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <regex>

#include "text/regex/EcmaSearch.h"

namespace {

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void AppendPercentHex(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// Letters, digits and the bytes of keep stay; a blank becomes '+' with
// spaceAsPlus; every other byte becomes "%XX".
std::string PercentEncode(const std::string& text, const char* keep, bool spaceAsPlus) {
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsAsciiAlnum(byte) || (c != '\0' && strchr(keep, c) != nullptr))
            encoded += c;
        else if (spaceAsPlus && c == ' ')
            encoded += '+';
        else
            AppendPercentHex(encoded, byte);
    }
    return encoded;
}

bool InSet(char c, const std::string& set) { return c != '\0' && set.find(c) != std::string::npos; }

void DropEmpty(StringList& pieces) {
    std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
}

// One round per separator: every piece so far is split at it. A piece that
// holds no separator, an empty one included, passes through unchanged.
template <typename Sep, typename SplitFn>
StringList SplitInRounds(const std::string& text, const std::vector<Sep>& seps, SplitFn split) {
    StringList pieces;
    if (seps.empty()) return pieces;
    split(text, seps.front(), pieces);
    for (size_t round = 1; round < seps.size(); ++round) {
        StringList next;
        for (const auto& piece : pieces) {
            if (piece.empty()) {
                next.push_back(piece);
            } else {
                split(piece, seps[round], next);
            }
        }
        pieces.swap(next);
    }
    return pieces;
}

StringList SplitAtChars(const std::string& text, const std::string& separators) {
    return SplitInRounds(text, std::vector<char>(separators.begin(), separators.end()), SplitAtCharInto);
}

void AppendAll(StringList& out, StringList&& pieces) {
    for (auto& piece : pieces) out.push_back(std::move(piece));
}

// The conversions of the C library's strftime (with the '#' flag). Any other
// one makes it call the invalid-parameter handler, which ends the program.
bool IsKnownTimeFormat(const std::string& format) {
    static const char kConversions[] = "aAbBcdHIjmMpSUwWxXyYzZ%";
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (++i < format.size() && format[i] == '#') ++i;
        if (i >= format.size() || format[i] == '\0' || strchr(kConversions, format[i]) == nullptr) return false;
    }
    return true;
}

bool LocalTime(__time64_t time, tm& out) { return _localtime64_s(&out, &time) == 0; }

std::string StrftimeText(const __time64_t& time, const std::string& format, size_t bufferSize) {
    tm local;
    if (format.empty() || !IsKnownTimeFormat(format) || !LocalTime(time, local)) return "";
    std::string buffer(bufferSize, '\0');
    const size_t length = strftime(buffer.data(), buffer.size(), format.c_str(), &local);
    buffer.resize(length);
    return buffer;
}

}  // namespace

std::string GuidToText(const GUID& guid) {
    char text[40];
    snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
             static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
             guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

void RemoveBytesOf(std::string& text, const std::string& set) {
    std::erase_if(text, [&set](char c) { return InSet(c, set); });
}

void FilterOutBytes(std::string& text, const std::string& set) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (!InSet(c, set)) kept += c;
    }
    text = std::move(kept);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to, size_t start) {
    if (text.empty() || from.empty()) return text;
    for (size_t at = text.find(from, start); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string ReplaceAllNoCase(std::string text, const std::string& from, const std::string& to, size_t start) {
    if (text.empty() || from.empty()) return text;
    std::string lowerText = text;
    std::string lowerFrom = from;
    std::string lowerTo = to;
    StringToLower(lowerText);
    StringToLower(lowerFrom);
    StringToLower(lowerTo);
    for (size_t at = lowerText.find(lowerFrom, start); at != std::string::npos;
         at = lowerText.find(lowerFrom, at + to.size())) {
        text.replace(at, from.size(), to);
        lowerText.replace(at, from.size(), lowerTo);
    }
    return text;
}

std::string ToLowerString(const char* text) {
    std::string result = text ? text : "";
    StringToLower(result);
    return result;
}

std::string ToUpperString(const char* text) {
    std::string result = text ? text : "";
    StringToUpper(result);
    return result;
}

void StringToLower(std::string& text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
}

void StringToUpper(std::string& text) {
    for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
}

void WStringToUpper(std::wstring& text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towupper(c));
}

std::wstring WStringToUpperCopy(const std::wstring& text) {
    std::wstring copy = text;
    WStringToUpper(copy);
    return copy;
}

std::string TrimCopy(const std::string& text) {
    static const char kBlanks[] = " \n\r\t";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

void SplitAtCharInto(const std::string& text, char sep, StringList& out) {
    if (text.empty()) return;
    size_t begin = 0;
    for (size_t at = text.find(sep); at != std::string::npos; at = text.find(sep, begin)) {
        out.push_back(text.substr(begin, at - begin));
        begin = at + 1;
    }
    out.push_back(text.substr(begin));
}

void SplitAtStringInto(const std::string& text, const std::string& sep, StringList& out) {
    if (sep.empty()) {
        out.push_back(text);
        return;
    }
    size_t begin = 0;
    for (size_t at = text.find(sep); at != std::string::npos; at = text.find(sep, begin)) {
        out.push_back(text.substr(begin, at - begin));
        begin = at + sep.size();
    }
    out.push_back(text.substr(begin));
}

StringList SplitString(const std::string& text, const std::string& separators, bool dropEmpty) {
    StringList pieces = SplitAtChars(text, separators);
    if (dropEmpty) DropEmpty(pieces);
    return pieces;
}

void SplitInto(const std::string& text, const std::string& separators, StringList& out) {
    AppendAll(out, SplitAtChars(text, separators));
}

StringList SplitAtChar(const std::string& text, char sep, bool dropEmpty) {
    StringList pieces;
    SplitAtCharInto(text, sep, pieces);
    if (dropEmpty) DropEmpty(pieces);
    return pieces;
}

StringList SplitAtString(const std::string& text, const std::string& sep, bool dropEmpty) {
    StringList pieces;
    SplitAtStringInto(text, sep, pieces);
    if (dropEmpty) DropEmpty(pieces);
    return pieces;
}

StringList SplitAtStrings(const std::string& text, const StringList& seps, bool dropEmpty) {
    StringList pieces = SplitInRounds(text, seps, SplitAtStringInto);
    if (dropEmpty) DropEmpty(pieces);
    return pieces;
}

void SplitAtStringsInto(const std::string& text, const StringList& seps, StringList& out) {
    AppendAll(out, SplitInRounds(text, seps, SplitAtStringInto));
}

std::string JoinStrings(const StringList& items, char sep) {
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) joined += sep;
        joined += items[i];
    }
    return joined;
}

std::string FormatTime(const __time64_t& time, const std::string& format) {
    return StrftimeText(time, format, 4096);
}

std::string FormatDateTime(const __time64_t& time, bool dateOnly) {
    return StrftimeText(time, dateOnly ? "%x" : "%x %X", 64);
}

std::string TimeToText(double milliseconds) {
    const double seconds = std::floor(milliseconds / 1000.0);
    // Outside this range the cast would be undefined; _localtime64_s refuses far less anyway.
    if (!(seconds >= -1e18 && seconds <= 1e18)) return "";
    tm local;
    if (!LocalTime(static_cast<__time64_t>(seconds), local)) return "";
    const char* text = asctime(&local);
    if (text == nullptr) return "";
    std::string result = text;
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
    return result;
}

std::string FormatString(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    FormatStringIntoV(out, format, args);
    va_end(args);
    return out;
}

int FormatStringInto(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = FormatStringIntoV(out, format, args);
    va_end(args);
    return length;
}

int FormatStringIntoV(std::string& out, const char* format, va_list args) {
    out.clear();
    if (format == nullptr) return -1;
    va_list counting;
    va_copy(counting, args);
    const int length = vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    if (length < 0) return -1;
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    if (vsnprintf(buffer.data(), buffer.size(), format, args) != length) return -1;
    buffer.resize(static_cast<size_t>(length));
    out = std::move(buffer);
    return length;
}

double ParseDoubleStrict(const std::string& text) {
    if (text.empty()) return 0;
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = strtod(begin, &end);
    return end == begin + text.size() ? value : 0;
}

std::string UrlDecode(const std::string& text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 2 >= text.size()) {
            decoded += text[i];
            continue;
        }
        int value = 0;
        for (size_t k = i + 1; k <= i + 2 && HexDigitValue(text[k]) >= 0; ++k) value = value * 16 + HexDigitValue(text[k]);
        decoded += static_cast<char>(value);
        i += 2;
    }
    return decoded;
}

std::string UrlEncode(const std::string& text) { return PercentEncode(text, "&-./:=?_~", true); }

std::string UrlEncodeComponent(const std::string& text) { return PercentEncode(text, "-._~", false); }

bool RegexSearch(const std::string& text, const std::string& pattern) {
    return RegexSearchAt(text, pattern, nullptr);
}

bool RegexSearchAt(const std::string& text, const std::string& pattern, size_t* position) {
    try {
        std::smatch match;
        bool found;
        try {
            // The library's default executor recurses once per character on
            // patterns such as "(a|b)*": under a 1 MB stack a text of 10000
            // bytes ends the process. The polynomial (breadth-first) one
            // does not, and finds the same first match.
            const std::regex expression(pattern, std::regex::ECMAScript | std::regex_constants::__polynomial);
            found = std::regex_search(text, match, expression);
        } catch (const std::regex_error& error) {
            if (error.code() != std::regex_constants::error_complexity) throw;
            // Back-references: the library can only match them with an
            // executor that recurses once per character, so they go to our
            // own backtracking search, which keeps its state on the heap.
            // The library still judges whether the pattern is valid.
            const std::regex expression(pattern, std::regex::ECMAScript);
            size_t at = 0;
            const rx::EcmaResult result = rx::EcmaSearch(text.data(), text.size(), pattern.data(), pattern.size(), &at);
            if (result != rx::EcmaResult::Match) return false;
            if (position != nullptr) *position = at;
            return true;
        }
        if (!found) return false;
        if (position != nullptr) *position = static_cast<size_t>(match.position(0));
        return true;
    } catch (const std::exception&) {
        // A malformed pattern (regex_error), a search too complex for the
        // library, or no memory: all count as no match.
        return false;
    }
}
