// Code lists, the escape notation and display texts of characters.
#include "text/CharCodes.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "text/NumberText.h"
#include "text/StrBasics.h"

const char ControlCharNames[33][5] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SPC",
};

namespace {

const int kDefaultMax = 256;
const int kParseLimit = 16383;
const int kCodeLimit = 16384;
// CodesToText and TextToCodeList write into buffers of this size.
const size_t kDisplayBuffer = 1024;

bool IsAlpha(char c) { return isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return isdigit(static_cast<unsigned char>(c)) != 0; }

int LookupControlName(const char* upperName) {
    for (int code = 0; code < 33; ++code)
        if (strcmp(ControlCharNames[code], upperName) == 0) return code;
    return strcmp(upperName, "DEL") == 0 ? 127 : -1;
}

unsigned char LetterEscape(char letter) {
    switch (letter) {
    case 'N': case 'n': return 10;
    case 'R': case 'r': return 13;
    case 'T': case 't': return 9;
    default: return static_cast<unsigned char>(letter);
    }
}

// Value of the first count digits at p (count 0: the whole run), saturated
// far above 255 so that a long run cannot overflow.
int DigitsValue(const char* p, int count) {
    int value = 0;
    for (int i = 0; IsDigit(p[i]) && (count == 0 || i < count); ++i) {
        value = value * 10 + (p[i] - '0');
        if (value > 100000) value = 100000;
    }
    return value;
}

int ToInt(const char* text) { return static_cast<int>(strtol(text, nullptr, 10)); }

// What the escape writer emits for one byte starts with this character.
// Only bytes that stand for themselves start with something else than '\'.
bool StandsForItself(unsigned char b, bool spaceAsText) {
    if (b == 32) return spaceAsText;
    return b > 32 && b < 127 && b != '\\';
}

// A lone '\' reads back as itself only when what follows it is neither a
// letter, a digit nor another '\' (the reader would take them together).
bool LoneBackslashSafeBefore(const unsigned char* next, bool spaceAsText) {
    if (next == nullptr) return true;
    if (!StandsForItself(*next, spaceAsText)) return false;
    return !IsAlpha(static_cast<char>(*next)) && !IsDigit(static_cast<char>(*next));
}

}  // namespace

int ParseEscapes(unsigned char* bytes, const char* text, int max, bool keepBlanks) {
    if (bytes == nullptr || text == nullptr || max <= 0) return 0;
    if (max > kParseLimit) max = kDefaultMax;
    int n = 0;
    auto put = [&](unsigned char b) {
        if (n < max) bytes[n++] = b;
    };
    bool afterEscape = false;
    const char* p = text;
    while (*p && n < max) {
        if (*p == ' ') {
            if (keepBlanks && !afterEscape) put(' ');
            afterEscape = false;
            ++p;
            continue;
        }
        if (*p != '\\') {
            put(static_cast<unsigned char>(*p++));
            afterEscape = false;
            continue;
        }
        const char* e = p + 1;
        if (IsAlpha(*e)) {
            int letters = 0;
            while (IsAlpha(e[letters])) ++letters;
            afterEscape = true;
            if (letters == 1) {
                put(LetterEscape(*e));
                p += 2;
                continue;
            }
            int nameLength = 0;
            if (letters == 2 && FoldUpper(e[0]) == 'D' && FoldUpper(e[1]) == 'C' && e[2] >= '0' && e[2] <= '4')
                nameLength = 3;
            else if (letters <= 4)
                nameLength = letters;
            if (nameLength > 0) {
                char name[5] = {};
                for (int i = 0; i < nameLength; ++i) name[i] = FoldUpper(e[i]);
                int code = LookupControlName(name);
                if (code >= 0) {
                    put(static_cast<unsigned char>(code));
                    p += 1 + nameLength;
                    continue;
                }
            }
            // Not a name: the first letter stands for itself, the rest is text.
            put(static_cast<unsigned char>(*e));
            p += 2;
            continue;
        }
        if (IsDigit(*e)) {
            int digits = 0;
            while (IsDigit(e[digits])) ++digits;
            afterEscape = true;
            int value = DigitsValue(e, 0);
            if (value <= 255) {
                put(static_cast<unsigned char>(value));
                p += 1 + digits;
            } else if ((value = DigitsValue(e, 3)) <= 255) {
                put(static_cast<unsigned char>(value));
                p += 4;
            } else {
                put(static_cast<unsigned char>(DigitsValue(e, 2)));
                p += 3;
            }
            continue;
        }
        // '\' and the character after it stand for themselves.
        put('\\');
        ++p;
        if (*p) put(static_cast<unsigned char>(*p++));
        afterEscape = false;
    }
    return n;
}

char* EscapesToCodeList(char* out, const char* text, int maxBytes, int outMax, bool keepBlanks) {
    if (maxBytes < 1 || maxBytes > kCodeLimit) maxBytes = kCodeLimit;
    std::vector<unsigned char> work(kCodeLimit);
    int n = ParseEscapes(work.data(), text, maxBytes, keepBlanks);
    BytesToCodeList(out, work.data(), n, outMax);
    return out;
}

char* BytesToEscapedText(char* text, const unsigned char* bytes, int count, int max, bool spaceAsText) {
    if (text == nullptr || max <= 0) return text;
    // No item is longer than 5 characters, so the text stays below max.
    const int limit = max - 6;
    enum { kPlain, kName, kNumber } previous = kPlain;
    std::string out;
    for (int i = 0; bytes != nullptr && i < count; ++i) {
        if (static_cast<int>(out.size()) >= limit) break;
        unsigned char b = bytes[i];
        char number[8];
        snprintf(number, sizeof number, "\\%u", b);
        if (b < 32 || (b == 32 && !spaceAsText)) {
            out += '\\';
            out += ControlCharNames[b];
            previous = kName;
        } else if (b == 32 && previous == kPlain) {
            out += ' ';
        } else if (b == 32) {
            // A blank right after an escape would be read as its separator.
            out += number;
            previous = kNumber;
        } else if (b == 127) {
            out += "\\DEL";
            previous = kName;
        } else if (b == '\\') {
            if (LoneBackslashSafeBefore(i + 1 < count ? bytes + i + 1 : nullptr, spaceAsText)) {
                out += '\\';
                previous = kPlain;
            } else {
                out += number;
                previous = kNumber;
            }
        } else if (b >= 128) {
            out += number;
            previous = kNumber;
        } else {
            if ((IsDigit(static_cast<char>(b)) && previous == kNumber) || (IsAlpha(static_cast<char>(b)) && previous == kName))
                out += ' ';
            out += static_cast<char>(b);
            previous = kPlain;
        }
    }
    memcpy(text, out.c_str(), out.size() + 1);
    return text;
}

char* CodeListToEscapedText(char* text, const char* codeList, int maxCodes, int max, bool spaceAsText) {
    if (maxCodes < 1 || maxCodes > kCodeLimit) maxCodes = kCodeLimit;
    std::vector<unsigned char> bytes(static_cast<size_t>(maxCodes) + 1);
    int n = ParseNumberList(bytes.data(), codeList, maxCodes);
    return BytesToEscapedText(text, bytes.data(), n, max, spaceAsText);
}

int BytesToCodeList(char* out, const unsigned char* bytes, int count, int outMax) {
    if (out == nullptr || outMax == 0 || outMax < -1) return -1;
    int len = 0;
    out[0] = '\0';
    for (int i = 0; bytes != nullptr && i < count; ++i) {
        if (outMax != -1 && 4LL * (i + 1) >= outMax) break;
        len += sprintf(out + len, i == 0 ? "%03d" : ",%03d", bytes[i]);
    }
    return len == 0 ? -1 : len;
}

char* FormatControlChar(char* out, unsigned char byte) {
    if (out == nullptr) return out;
    if (byte <= 32)
        sprintf(out, "\\%s", ControlCharNames[byte]);
    else if (byte < 127) {
        out[0] = static_cast<char>(byte);
        out[1] = '\0';
    } else if (byte == 127)
        strcpy(out, "\\DEL");
    else
        sprintf(out, "\\%u", byte);
    return out;
}

void FormatCharCode(char* out, int code) {
    if (out == nullptr) return;
    if (code >= 33 && code <= 127)
        sprintf(out, "%c (\\%d)", code, code);
    else
        sprintf(out, "\\%d", code);
}

std::vector<int> CodeListCodes(const char* codeList) {
    std::vector<int> codes;
    if (codeList == nullptr) return codes;
    for (const char* p = codeList; *p;) {
        if (!IsDigit(*p)) {
            ++p;
            continue;
        }
        const bool negative = p > codeList && p[-1] == '-';
        codes.push_back(static_cast<int>(ParseClampedInt(negative ? p - 1 : p, 0, 255)));
        while (IsDigit(*p)) ++p;
    }
    return codes;
}

int CodesToText(char* codeList, char* text) {
    if (text == nullptr) return 0;
    *text = '\0';
    if (codeList == nullptr) return 0;
    StrTrim(codeList);
    const std::vector<int> codes = CodeListCodes(codeList);
    std::string out;
    for (size_t i = 0; i < codes.size() && out.size() < 1019; ++i) {
        int code = codes[i];
        // A '\' before a digit would be read back as a number escape.
        bool digitFollows = i + 1 < codes.size() && codes[i + 1] >= '0' && codes[i + 1] <= '9';
        if (code >= 33 && code <= 127 && !(code == '\\' && digitFollows))
            out += static_cast<char>(code);
        else
            out += "\\" + std::to_string(code) + " ";
    }
    memcpy(text, out.c_str(), out.size() + 1);
    return 0;
}

int TextToCodeList(char* codeList, char* text) {
    if (codeList == nullptr) return 0;
    *codeList = '\0';
    if (text == nullptr) return 0;
    StrTrim(text);
    size_t len = 0;
    for (const char* p = text; *p;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') break;
        int code;
        if (*p == '\\' && IsDigit(p[1])) {
            code = DigitsValue(p + 1, 3);
            p += 1;
            for (int k = 0; k < 3 && IsDigit(*p); ++k) ++p;
        } else {
            code = static_cast<unsigned char>(*p++);
        }
        char item[8];
        int n = snprintf(item, sizeof item, len == 0 ? "%03d" : ",%03d", code);
        if (len + static_cast<size_t>(n) + 1 > kDisplayBuffer) break;
        memcpy(codeList + len, item, static_cast<size_t>(n) + 1);
        len += static_cast<size_t>(n);
    }
    return 0;
}

int ParseCharCode(const char* text) {
    if (text == nullptr || *text == '\0') return -1;
    if (text[0] == '\\' && text[1] != '\0' && strchr("+1234567890 \t", text[1]) != nullptr) return ToInt(text + 1);
    unsigned char first = static_cast<unsigned char>(text[0]);
    return (first >= 33 && first <= 127) ? first : -1;
}

unsigned HexToUInt(const char* digits, int count, bool byteSwapped) {
    static const int kSwappedNibble[8] = {1, 0, 3, 2, 5, 4, 7, 6};
    if (digits == nullptr || count <= 0) return 0;
    if (byteSwapped && count > 8) count = 8;
    unsigned value = 0;
    for (int i = 0; i < count && digits[i] != '\0'; ++i) {
        char c = digits[i];
        unsigned nibble = (c >= '0' && c <= '9') ? static_cast<unsigned>(c - '0')
                          : (c >= 'A' && c <= 'F') ? static_cast<unsigned>(c - 'A' + 10)
                                                   : 0u;
        if (byteSwapped)
            value |= nibble << (4 * kSwappedNibble[i]);
        else
            value = (value << 4) | nibble;
    }
    return value;
}
