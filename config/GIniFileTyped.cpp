// The store's typed layer: texts, numbers, booleans, codes, lists and byte
// sequences read with their defaults written back, their writers, the
// current section, and operations on whole keys and sections.
//
// Every accessor is a sequence of the store's own operations (GetValue,
// SetValue, GetSection, ...), each of which takes the lock for itself; an
// accessor as a whole is not atomic.
#include <windows.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "config/GIniFile.h"
#include "text/CharCodes.h"
#include "text/Lists.h"
#include "text/NumberText.h"
#include "text/StrBasics.h"

namespace {

// ==== Helpers ===================================================================

// Numbers are read from at most this many characters of a value.
const int kNumberText = 64;
// A writer of a single number formats into this much.
const int kNumberOut = 1024;

bool HasZeroDigit(const char* text) { return strchr(text, '0') != nullptr; }

std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...) {
    char text[kNumberOut];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Lengths of the texts behind bytes that the OrKeep readers take as their
// default; never read past the caller's capacity.
size_t BoundedLength(const unsigned char* bytes, int capacity, size_t limit) {
    size_t n = 0;
    size_t max = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    if (limit < max) max = limit;
    while (n < max && bytes[n] != 0) ++n;
    return n;
}

// One pattern for every kind of number: read at most kNumberText - 1
// characters; a text that gives 0 and holds no '0' at all (missing, empty,
// no number) takes the default; a value outside the range takes the bound.
// Both are written back, so the file repairs itself; a value within the
// range is never rewritten.
template <typename T, typename Parse, typename Format>
T ReadNumberInRange(GIniFile& ini, const char* section, const char* key, T defaultValue, T min, T max, Parse parse,
                    Format format, bool maxFirst = false) {
    char text[kNumberText];
    StrCopyN(text, ini.GetValue(section, key, "").c_str(), sizeof text);
    T value = parse(text);
    const auto take = [&](T replacement) {
        value = replacement;
        ini.SetValue(section, key, format(value).c_str());
    };
    if (value == 0 && !HasZeroDigit(text)) take(defaultValue);
    if (maxFirst && value > max)
        take(max);
    else if (value < min)
        take(min);
    else if (value > max)
        take(max);
    return value;
}

int HexNibble(char c) {
    // Compared as a signed character, as the stored form always was: bytes
    // from 128 up fall on the digit side.
    int v = static_cast<signed char>(c);
    return (v <= '9' ? v - 48 : v - 55) & 0x0F;
}

}  // namespace

// ==== Texts =====================================================================

char* GIniFile::GetString(const char* section, const char* key, char* buffer, int capacity) {
    if (buffer == nullptr || capacity < 1) return buffer;
    std::string value = GetValue(section, key, "");
    size_t n = value.size() < size_t(capacity - 1) ? value.size() : size_t(capacity - 1);
    memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return buffer;
}

char* GIniFile::GetString(const char* key, char* buffer, int capacity) {
    if (!HasCurrentSection()) return buffer;
    return GetString(currentSection_, key, buffer, capacity);
}

char* GIniFile::GetStringOrKeep(const char* section, const char* key, char* buffer, int capacity) {
    if (buffer == nullptr || capacity < 1) return buffer;
    std::string defaultValue(buffer, strnlen(buffer, capacity));
    std::string value = GetValue(section, key, defaultValue.c_str());
    size_t n = value.size() < size_t(capacity - 1) ? value.size() : size_t(capacity - 1);
    memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return buffer;
}

char* GIniFile::GetStringOrKeep(const char* key, char* buffer, int capacity) {
    if (!HasCurrentSection()) return buffer;
    return GetStringOrKeep(currentSection_, key, buffer, capacity);
}

char* GIniFile::GetStringDefault(const char* section, const char* key, char* buffer,
                                 const char* defaultValue, int capacity) {
    if (buffer == nullptr || capacity < 1) return buffer;
    StrCopyN(buffer, defaultValue, capacity);
    return GetStringOrKeep(section, key, buffer, capacity);
}

char* GIniFile::GetStringDefault(const char* key, char* buffer, const char* defaultValue,
                                 int capacity) {
    if (!HasCurrentSection()) return buffer;
    return GetStringDefault(currentSection_, key, buffer, defaultValue, capacity);
}

CString GIniFile::GetString(const char* section, const char* key, CString& out) {
    out = GetValue(section, key, "").c_str();
    return out;
}

CString GIniFile::GetString(const char* key, CString& out) {
    if (!HasCurrentSection()) return out;
    return GetString(currentSection_, key, out);
}

CString GIniFile::GetStringDefault(const char* section, const char* key, const char* defaultValue,
                                   CString& out) {
    out = GetValue(section, key, defaultValue).c_str();
    return out;
}

// ==== Numbers ===================================================================
//
int GIniFile::GetIntInRange(const char* section, const char* key, int defaultValue, int min,
                            int max) {
    return ReadNumberInRange<int>(
        *this, section, key, defaultValue, min, max, [](const char* text) { return atoi(text); },
        [](int value) { return Formatted("%d", value); });
}

int GIniFile::GetIntInRange(const char* key, int defaultValue, int min, int max) {
    if (!HasCurrentSection()) return defaultValue;
    return GetIntInRange(currentSection_, key, defaultValue, min, max);
}

unsigned GIniFile::GetUIntInRange(const char* section, const char* key, unsigned defaultValue,
                                  unsigned min, unsigned max) {
    return ReadNumberInRange<unsigned>(
        *this, section, key, defaultValue, min, max,
        [](const char* text) { return static_cast<unsigned>(strtoul(text, nullptr, 10)); },
        [](unsigned value) { return Formatted("%u", value); });
}

unsigned GIniFile::GetUIntInRange(const char* key, unsigned defaultValue, unsigned min,
                                  unsigned max) {
    if (!HasCurrentSection()) return defaultValue;
    return GetUIntInRange(currentSection_, key, defaultValue, min, max);
}

namespace {

struct UShortRange {
    unsigned defaultValue, min, max;
};

UShortRange LimitUShort(unsigned defaultValue, unsigned min, unsigned max) {
    UShortRange r;
    r.max = max < 65535 ? max : 65535;
    r.min = min < r.max ? min : r.max;
    r.defaultValue = defaultValue < r.min ? r.min : defaultValue > r.max ? r.max : defaultValue;
    return r;
}

}  // namespace

uint16_t GIniFile::GetUShortInRange(const char* section, const char* key, unsigned defaultValue,
                                    unsigned min, unsigned max) {
    UShortRange r = LimitUShort(defaultValue, min, max);
    return static_cast<uint16_t>(GetUIntInRange(section, key, r.defaultValue, r.min, r.max));
}

uint16_t GIniFile::GetUShortInRange(const char* key, unsigned defaultValue, unsigned min,
                                    unsigned max) {
    if (!HasCurrentSection()) return static_cast<uint16_t>(LimitUShort(defaultValue, min, max).defaultValue);
    return GetUShortInRange(currentSection_, key, defaultValue, min, max);
}

int64_t GIniFile::GetInt64InRange(const char* section, const char* key, int64_t defaultValue,
                                  int64_t min, int64_t max) {
    // The bound above is tested first here: with min above max, max wins.
    return ReadNumberInRange<int64_t>(
        *this, section, key, defaultValue, min, max, [](const char* text) { return _atoi64(text); },
        [](int64_t value) { return Formatted("%lld", static_cast<long long>(value)); }, true);
}

int64_t GIniFile::GetInt64InRange(const char* key, int64_t defaultValue, int64_t min,
                                  int64_t max) {
    if (!HasCurrentSection()) return defaultValue;
    return GetInt64InRange(currentSection_, key, defaultValue, min, max);
}

double GIniFile::GetDouble(const char* section, const char* key, double defaultValue, double min,
                           double max) {
    return ReadNumberInRange<double>(
        *this, section, key, defaultValue, min, max, [](const char* text) { return StrToDouble(text); },
        [](double value) { return Formatted("%f", value); });
}

double GIniFile::GetDouble(const char* key, double defaultValue, double min, double max) {
    if (!HasCurrentSection()) return defaultValue;
    return GetDouble(currentSection_, key, defaultValue, min, max);
}

// ==== Booleans and codes ========================================================

bool GIniFile::GetBool(const char* section, const char* key, bool defaultValue) {
    char text[4];
    strcpy(text, defaultValue ? "Yes" : "No");
    GetStringOrKeep(section, key, text, sizeof text);
    bool yes = FoldLower(text[0]) == 'y' && FoldLower(text[1]) == 'e' && FoldLower(text[2]) == 's';
    return yes || strcmp(text, "1") == 0;
}

bool GIniFile::GetBool(const char* key, bool defaultValue) {
    if (!HasCurrentSection()) return defaultValue;
    return GetBool(currentSection_, key, defaultValue);
}

unsigned char GIniFile::GetCharCode(const char* section, const char* key,
                                    unsigned char defaultValue) {
    char defaultText[8];
    snprintf(defaultText, sizeof defaultText, "%u", unsigned{defaultValue});
    char text[31];
    StrCopyN(text, GetValue(section, key, defaultText).c_str(), sizeof text);
    if (text[0] == '\0') {
        SetValue(section, key, defaultText);
        strcpy(text, defaultText);
    }
    StrTrim(text);
    if (text[0] == '\0') return 0;
    bool digits = true;
    for (const char* p = text; *p; ++p)
        if (!isdigit(static_cast<unsigned char>(*p))) digits = false;
    return digits ? static_cast<unsigned char>(atoi(text)) : static_cast<unsigned char>(text[0]);
}

unsigned char GIniFile::GetCharCode(const char* key, unsigned char defaultValue) {
    if (!HasCurrentSection()) return defaultValue;
    return GetCharCode(currentSection_, key, defaultValue);
}

// ==== Lists =====================================================================

int GIniFile::GetListIndex(const char* section, const char* key, const char* const* list, int min,
                           int max) {
    char text[1024];
    text[0] = '\0';
    GetString(section, key, text, sizeof text);
    int index = list != nullptr ? FindStringNoCase(text, list) : -1;
    if (index < min) return min;
    if (index > max) return max;
    return index;
}

int GIniFile::GetListIndex(const char* key, const char* const* list, int min, int max) {
    if (!HasCurrentSection()) return -1;
    return GetListIndex(currentSection_, key, list, min, max);
}

int GIniFile::GetIntList(const char* section, const char* key, int* values, int count) {
    char text[16385];
    text[0] = '\0';
    GetString(section, key, text, sizeof text);
    if (values == nullptr) return 0;
    int stored = 0;
    const char* p = text;
    while (stored < count && *p) {
        const char* comma = strchr(p, ',');
        const char* end = comma ? comma : p + strlen(p);
        bool digit = false;
        for (const char* q = p; q < end; ++q)
            if (isdigit(static_cast<unsigned char>(*q))) digit = true;
        // Held to the int range: atoi wraps a number that does not fit.
        if (digit) values[stored++] = static_cast<int>(ParseClampedInt(p, INT_MIN, INT_MAX));
        p = *end == ',' ? end + 1 : end;
    }
    return stored;
}

int GIniFile::GetIntList(const char* key, int* values, int count) {
    if (!HasCurrentSection()) return 0;
    return GetIntList(currentSection_, key, values, count);
}

// ==== Byte sequences ============================================================

int GIniFile::GetHexBytes(const char* section, const char* key, unsigned char* bytes,
                          int capacity) {
    if (capacity > 16384) capacity = 16384;
    std::string text = GetValue(section, key, "");
    if (bytes == nullptr || capacity < 1 || text.size() < 2) return 0;
    int n = static_cast<int>(text.size() / 2) < capacity ? static_cast<int>(text.size() / 2) : capacity;
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(16 * HexNibble(text[2 * i]) + HexNibble(text[2 * i + 1]));
    return n;
}

int GIniFile::GetHexBytes(const char* key, unsigned char* bytes, int capacity) {
    if (!HasCurrentSection()) return 0;
    return GetHexBytes(currentSection_, key, bytes, capacity);
}

namespace {

// The 0 after a code list: after the bytes, or in place of the last one
// when they fill the capacity.
int TerminateByteList(unsigned char* bytes, int count, int capacity) {
    if (count < capacity)
        bytes[count] = 0;
    else if (count > 0)
        bytes[count - 1] = 0;
    return count;
}

}  // namespace

int GIniFile::GetByteList(const char* section, const char* key, unsigned char* bytes,
                          int capacity) {
    char text[16387];
    text[0] = '\0';
    GetString(section, key, text, sizeof text);
    if (bytes == nullptr || capacity < 1) return 0;
    return TerminateByteList(bytes, ParseNumberList(bytes, text, capacity), capacity);
}

int GIniFile::GetByteList(const char* key, unsigned char* bytes, int capacity) {
    if (!HasCurrentSection()) return 0;
    return GetByteList(currentSection_, key, bytes, capacity);
}

int GIniFile::GetByteListOrKeep(const char* section, const char* key, unsigned char* bytes,
                                int capacity) {
    if (bytes == nullptr || capacity < 1) return 0;
    char text[16387];
    size_t n = BoundedLength(bytes, capacity, 16386);
    memcpy(text, bytes, n);
    text[n] = '\0';
    GetStringOrKeep(section, key, text, sizeof text);
    return TerminateByteList(bytes, ParseNumberList(bytes, text, capacity), capacity);
}

int GIniFile::GetByteListOrKeep(const char* key, unsigned char* bytes, int capacity) {
    if (!HasCurrentSection()) return 0;
    return GetByteListOrKeep(currentSection_, key, bytes, capacity);
}

int GIniFile::GetEscapedBytes(const char* section, const char* key, unsigned char* bytes,
                              int capacity) {
    char text[16385];
    text[0] = '\0';
    GetString(section, key, text, sizeof text);
    if (bytes == nullptr || capacity < 1) return 0;
    // The 0 after the bytes counts against the capacity: at most
    // capacity - 1 bytes are parsed (ParseEscapes takes 256 for more than
    // 16383, and nothing for 0).
    int count = ParseEscapes(bytes, text, capacity - 1, true);
    bytes[count] = 0;
    return count;
}

int GIniFile::GetEscapedBytes(const char* key, unsigned char* bytes, int capacity) {
    if (!HasCurrentSection()) return 0;
    return GetEscapedBytes(currentSection_, key, bytes, capacity);
}

int GIniFile::GetEscapedBytesOrKeep(const char* section, const char* key, unsigned char* bytes,
                                    int capacity) {
    if (bytes == nullptr || capacity < 1) return 0;
    char text[16385];
    size_t n = BoundedLength(bytes, capacity, 16384);
    memcpy(text, bytes, n);
    text[n] = '\0';
    GetStringOrKeep(section, key, text, sizeof text);
    int count = ParseEscapes(bytes, text, capacity - 1, true);
    bytes[count] = 0;
    return count;
}

int GIniFile::GetEscapedBytesOrKeep(const char* key, unsigned char* bytes, int capacity) {
    if (!HasCurrentSection()) return 0;
    return GetEscapedBytesOrKeep(currentSection_, key, bytes, capacity);
}

// ==== Writers ===================================================================

bool GIniFile::SetSingleLineString(const char* section, const char* key, const char* text) {
    if (text == nullptr) text = "";
    if (strpbrk(text, "\r\n") == nullptr) {
        SetValue(section, key, text);
        return true;
    }
    size_t length = strlen(text);
    char* joined = new (std::nothrow) char[length + 1];
    if (joined == nullptr) return false;  // nothing stored rather than a broken value
    size_t n = 0;
    for (const char* p = text; *p; ++p)
        if (*p != '\r' && *p != '\n') joined[n++] = *p;
    joined[n] = '\0';
    SetValue(section, key, joined);
    delete[] joined;
    return true;
}

bool GIniFile::SetSingleLineString(const char* key, const char* text) {
    if (!HasCurrentSection()) return false;
    return SetSingleLineString(currentSection_, key, text);
}

const char* GIniFile::SetString(const char* section, const char* key, const char* text) {
    SetSingleLineString(section, key, text);
    return text;
}

const char* GIniFile::SetString(const char* key, const char* text) {
    if (!HasCurrentSection()) return nullptr;
    return SetString(currentSection_, key, text);
}

bool GIniFile::SetBool(const char* section, const char* key, bool value) {
    SetValue(section, key, value ? "Yes" : "No");
    return value;
}

bool GIniFile::SetBool(const char* key, bool value) {
    if (!HasCurrentSection()) return value;
    return SetBool(currentSection_, key, value);
}

int GIniFile::SetInt(const char* section, const char* key, int value) {
    SetValue(section, key, Formatted("%d", value).c_str());
    return value;
}

int GIniFile::SetInt(const char* key, int value) {
    if (!HasCurrentSection()) return value;
    return SetInt(currentSection_, key, value);
}

unsigned GIniFile::SetUInt(const char* section, const char* key, unsigned value) {
    SetValue(section, key, Formatted("%u", value).c_str());
    return value;
}

unsigned GIniFile::SetUInt(const char* key, unsigned value) {
    if (!HasCurrentSection()) return value;
    return SetUInt(currentSection_, key, value);
}

int64_t GIniFile::SetInt64(const char* section, const char* key, int64_t value) {
    SetValue(section, key, Formatted("%lld", static_cast<long long>(value)).c_str());
    return value;
}

int64_t GIniFile::SetInt64(const char* key, int64_t value) {
    if (!HasCurrentSection()) return value;
    return SetInt64(currentSection_, key, value);
}

double GIniFile::SetDouble(const char* section, const char* key, double value) {
    SetValue(section, key, Formatted("%f", value).c_str());
    return value;
}

double GIniFile::SetDouble(const char* key, double value) {
    if (!HasCurrentSection()) return value;
    return SetDouble(currentSection_, key, value);
}

unsigned char GIniFile::SetByte(const char* section, const char* key, unsigned char value) {
    SetValue(section, key, Formatted("%u", unsigned{value}).c_str());
    return value;
}

unsigned char GIniFile::SetByte(const char* key, unsigned char value) {
    if (!HasCurrentSection()) return value;
    SetValue(currentSection_, key, value != 0 ? "1" : "0");
    return value != 0 ? 1 : 0;
}

int GIniFile::SetHexBytes(const char* section, const char* key, const unsigned char* bytes,
                          int count) {
    if (count < 1 || bytes == nullptr) {
        SetSingleLineString(section, key, "");
        return 0;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    int n = count < 16384 ? count : 16384;
    char text[2 * 16384 + 1];
    for (int i = 0; i < n; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    text[2 * n] = '\0';
    SetValue(section, key, text);
    return n;
}

int GIniFile::SetHexBytes(const char* key, const unsigned char* bytes, int count) {
    if (!HasCurrentSection()) return 0;
    return SetHexBytes(currentSection_, key, bytes, count);
}

const unsigned char* GIniFile::SetByteList(const char* section, const char* key,
                                           const unsigned char* bytes, int count) {
    if (count == -1) count = bytes ? static_cast<int>(strlen(reinterpret_cast<const char*>(bytes))) : 0;
    if (bytes == nullptr || count < 0) count = 0;
    char text[16385];
    BytesToCodeList(text, bytes, count, sizeof text);
    SetSingleLineString(section, key, text);
    return bytes;
}

const unsigned char* GIniFile::SetByteList(const char* key, const unsigned char* bytes,
                                           int count) {
    if (!HasCurrentSection()) return nullptr;
    return SetByteList(currentSection_, key, bytes, count);
}

int GIniFile::SetIntList(const char* section, const char* key, const int* values, int count) {
    char text[16373 + 16];
    int length = 0;
    int written = 0;
    text[0] = '\0';
    for (int i = 0; values != nullptr && i < count && length < 16373; ++i) {
        length += snprintf(text + length, sizeof text - length, "%s%d", i == 0 ? "" : ",", values[i]);
        ++written;
    }
    SetValue(section, key, text);
    return written;
}

int GIniFile::SetIntList(const char* key, const int* values, int count) {
    if (!HasCurrentSection()) return 0;
    return SetIntList(currentSection_, key, values, count);
}

// ==== The current section ======================================================

const char* GIniFile::SetSection(const char* name) {
    if (name != nullptr)
        StrCopyN(currentSection_, name, sizeof currentSection_);
    else
        currentSection_[0] = '\0';
    return name;
}

const char* GIniFile::SetSectionFormat(const char* format, ...) {
    char text[4096];
    text[0] = '\0';
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof text, format, args);
        va_end(args);
    }
    if (text[0] != '\0')
        StrCopyN(currentSection_, text, sizeof currentSection_);
    else
        currentSection_[0] = '\0';
    return currentSection_;
}

bool GIniFile::HasSection() {
    if (!HasCurrentSection()) return false;
    return HasSection(currentSection_);
}

bool GIniFile::HasKey(const char* key) {
    if (!HasCurrentSection()) return false;
    return HasKey(currentSection_, key);
}

bool GIniFile::DeleteKey(const char* key) {
    if (!HasCurrentSection()) return true;
    return DeleteKey(currentSection_, key);
}

bool GIniFile::DeleteSection() {
    if (!HasCurrentSection()) return false;
    return DeleteSection(currentSection_);
}

// ==== Keys and sections ========================================================

const char* GIniFile::CopyKey(const char* source, const char* key, const char* target) {
    char value[16385];
    value[0] = '\0';
    GetString(source, key, value, sizeof value);
    SetValue(target, key, value);
    return key;
}

const char* GIniFile::CopyKey(const char* source, const char* key) {
    if (!HasCurrentSection()) return nullptr;
    return CopyKey(source, key, currentSection_);
}

bool GIniFile::CopySection(const char* target, const char* source) {
    if (target == nullptr || !HasSection(source)) return false;
    SetSectionMap(target, GetSection(source));
    return true;
}

bool GIniFile::RenameSection(const CString& oldName, const CString& newName) {
    // A name the file cannot hold would lose the section: refuse before
    // anything is deleted.
    if (!IsStorableSection(newName) || !HasSection(oldName)) return false;
    KeyMap copy = GetSection(oldName);
    DeleteSection(oldName);
    SetSectionMap(newName, copy);
    return true;
}

bool GIniFile::SwapSections(const CString& first, const CString& second) {
    if (!HasSection(first) || !HasSection(second)) return false;
    KeyMap a = GetSection(first);
    KeyMap b = GetSection(second);
    SetSectionMap(first, b);
    SetSectionMap(second, a);
    return true;
}

bool GIniFile::GetKeyNames(const char* section, CString& out) {
    if (!HasSection(section)) return false;
    CString names;
    bool first = true;
    for (const auto& entry : GetSection(section)) {
        if (!first) names += ",";
        names += entry.first.c_str();
        first = false;
    }
    out = names;
    return true;
}

bool GIniFile::GetSectionNameList(CString* out) {
    if (out == nullptr) return false;
    for (const std::string& name : GetSectionNames()) {
        if (!out->IsEmpty()) *out += ";";
        *out += name.c_str();
    }
    return true;
}

bool GIniFile::Equals(GIniFile* other) {
    if (other == nullptr) return false;
    if (other == this) return true;
    // Fixed order by address, so that two comparisons in opposite
    // directions cannot block each other.
    CSingleLock first(this < other ? &lock_ : &other->lock_, true);
    CSingleLock second(this < other ? &other->lock_ : &lock_, true);
    other->ApplyAccessRule();
    ApplyAccessRule();
    return sections_ == other->sections_;
}
