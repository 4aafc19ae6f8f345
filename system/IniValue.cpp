// One value of an INI-style file, read or written directly on disk.
#include "system/IniValue.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "system/Owned.h"
#include "text/StrBasics.h"

namespace {

constexpr DWORD kPauses[] = {1, 10, 15, 30, 50, 200, 500};
constexpr size_t kMaxKey = 123;
constexpr size_t kMaxSection = 127;
// Settings files are small; a larger file is not one of them.
constexpr LONGLONG kMaxFileSize = 0x7FFFFFFF;

void SleepPause(DWORD milliseconds) { Sleep(milliseconds); }
IniRetryPause g_pause = SleepPause;

bool IsExistingFile(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Opens the file; while that fails and the file exists, pauses and tries
// again, as often as the series allows (not at all with noRetry).
bool OpenWithRetries(OwnedFile& file, const char* path, DWORD access, DWORD share, DWORD disposition,
                     bool noRetry) {
    for (size_t attempt = 0;; ++attempt) {
        file.reset(CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) return true;
        if (noRetry || attempt == std::size(kPauses) || !IsExistingFile(path)) return false;
        g_pause(kPauses[attempt]);
    }
}

bool ReadWhole(HANDLE file, std::string& text) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart > kMaxFileSize) return false;
    text.assign(static_cast<size_t>(size.QuadPart), '\0');
    size_t total = 0;
    while (total < text.size()) {
        DWORD got = 0;
        DWORD want = static_cast<DWORD>(text.size() - total);
        if (!ReadFile(file, text.data() + total, want, &got, nullptr)) return false;
        if (got == 0) break;  // shorter than it was a moment ago
        total += got;
    }
    text.resize(total);
    return true;
}

// ---------------------------------------------------------------------------
// Finding a section and a key
// ---------------------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
    return text.size() - at >= word.size() && EqualNoCase(text.substr(at, word.size()), word);
}

struct Location {
    bool sectionFound = false;
    size_t sectionBody = 0;  // start of the line after the section's header
    size_t sectionEnd = 0;   // start of the next header line, or the end
    bool keyFound = false;
    size_t valueStart = 0;
    size_t valueEnd = 0;  // at the CR, LF or end of the value line
};

size_t NextLine(std::string_view text, size_t at) {
    size_t lf = text.find('\n', at);
    return lf == std::string_view::npos ? text.size() : lf + 1;
}

size_t SkipBlanks(std::string_view text, size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

// The first section named section and, in it, the first line of key. NUL
// bytes end a value as they end the file for the reader's C string.
Location Locate(std::string_view text, std::string_view section, std::string_view key) {
    Location where;
    for (size_t line = 0; line < text.size(); line = NextLine(text, line)) {
        size_t at = SkipBlanks(text, line);
        bool header = at < text.size() && text[at] == '[';
        if (!where.sectionFound) {
            if (header && StartsWithNoCase(text, at + 1, section) && at + 1 + section.size() < text.size() &&
                text[at + 1 + section.size()] == ']') {
                where.sectionFound = true;
                where.sectionBody = NextLine(text, line);
                where.sectionEnd = text.size();
            }
            continue;
        }
        if (header) {
            where.sectionEnd = line;
            break;
        }
        if (where.keyFound || !StartsWithNoCase(text, at, key)) continue;
        size_t equals = SkipBlanks(text, at + key.size());
        if (equals >= text.size() || text[equals] != '=') continue;
        where.keyFound = true;
        where.valueStart = SkipBlanks(text, equals + 1);
        where.valueEnd = text.find_first_of(std::string_view("\r\n\0", 3), where.valueStart);
        if (where.valueEnd == std::string_view::npos) where.valueEnd = text.size();
    }
    return where;
}

int CopyOut(char* out, int size, std::string_view text) {
    size_t length = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    memcpy(out, text.data(), length);
    out[length] = '\0';
    return static_cast<int>(length);
}

bool HasLineBreak(const char* text) { return text != nullptr && strpbrk(text, "\r\n") != nullptr; }

std::string ValueLine(const std::string& key, const char* value) {
    const char* separator = key.size() < 8 ? "\t\t= " : key.size() < 16 ? "\t= " : "= ";
    return key + separator + (value != nullptr ? value : "") + "\r\n";
}

// Writes text from offset on over the file's old contents and ends the file
// there. A growing file is extended first, so that a full disk fails before
// any old byte is overwritten.
bool WriteFrom(HANDLE file, const std::string& text, size_t offset, size_t oldSize) {
    LARGE_INTEGER position;
    if (text.size() > oldSize) {
        position.QuadPart = static_cast<LONGLONG>(text.size());
        if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) {
            position.QuadPart = static_cast<LONGLONG>(oldSize);
            if (SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) SetEndOfFile(file);
            return false;
        }
    }
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) return false;
    for (size_t at = offset; at < text.size();) {
        DWORD wrote = 0;
        DWORD want = static_cast<DWORD>(text.size() - at);
        if (!WriteFile(file, text.data() + at, want, &wrote, nullptr) || wrote == 0) return false;
        at += wrote;
    }
    return SetEndOfFile(file) != FALSE;
}

}  // namespace

IniRetryPause SetIniRetryPause(IniRetryPause pause) {
    IniRetryPause previous = g_pause;
    g_pause = pause != nullptr ? pause : SleepPause;
    return previous;
}

int ReadIniValue(const char* section, const char* key, const char* defaultValue, char* out, int size,
                 const char* path) {
    if (out == nullptr || size <= 0) return 0;
    if (defaultValue == nullptr) defaultValue = "";
    if (section == nullptr || key == nullptr || path == nullptr || *path == '\0' || !IsExistingFile(path))
        return CopyOut(out, size, defaultValue);

    OwnedFile file;
    std::string text;
    if (!OpenWithRetries(file, path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, false) ||
        !ReadWhole(file.get(), text))
        return CopyOut(out, size, defaultValue);
    file.reset();

    Location where = Locate(text, section, key);
    if (!where.keyFound) return CopyOut(out, size, defaultValue);
    int length = CopyOut(out, size, std::string_view(text).substr(where.valueStart, where.valueEnd - where.valueStart));
    while (length > 0 && isspace(static_cast<unsigned char>(out[length - 1]))) out[--length] = '\0';
    if (length >= 2 && out[0] == '"' && out[length - 1] == '"') {
        memmove(out, out + 1, static_cast<size_t>(length - 2));
        length -= 2;
        out[length] = '\0';
    }
    return length;
}

int WriteIniValue(const char* section, const char* key, const char* value, const char* path, bool noRetry) {
    if (section == nullptr || key == nullptr || path == nullptr || *path == '\0') return 1;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return 1;
    std::string upperKey(key);
    StrUpper(StrTrim(upperKey.data()));
    upperKey.resize(strlen(upperKey.c_str()));
    if (upperKey.empty() || upperKey.size() > kMaxKey || strlen(section) > kMaxSection) return 1;
    const bool exists = IsExistingFile(path);
    if (!exists && value == nullptr) return 1;

    OwnedFile file;
    // Held without sharing from the read to the end of the write, so that
    // no other writer's change falls between the two.
    if (!OpenWithRetries(file, path, GENERIC_READ | GENERIC_WRITE, 0, value != nullptr ? OPEN_ALWAYS : OPEN_EXISTING,
                         noRetry))
        return 1;
    std::string text;
    if (!ReadWhole(file.get(), text)) return 1;
    const size_t oldSize = text.size();

    Location where = Locate(text, section, upperKey);
    size_t changed;
    if (where.keyFound) {
        text.replace(where.valueStart, where.valueEnd - where.valueStart, value != nullptr ? value : "");
        changed = where.valueStart;
    } else if (where.sectionFound) {
        // Before the empty line that ends the section's block, if it has one.
        size_t from = where.sectionBody >= 2 ? where.sectionBody - 2 : 0;
        size_t blank = text.find("\r\n\r\n", from);
        size_t at = blank != std::string::npos && blank + 4 <= where.sectionEnd ? blank + 2 : where.sectionEnd;
        std::string line = ValueLine(upperKey, value);
        if (at > 0 && text[at - 1] != '\n') line.insert(0, "\r\n");
        text.insert(at, line);
        changed = at;
    } else {
        if (value == nullptr) return 1;
        std::string name(section);
        StrUpper(name.data());
        std::string block = "\r\n## " + name + " #" + std::string(80, '#') + "\r\n\r\n[" + name + "]\r\n";
        text += block + ValueLine(upperKey, value);
        changed = oldSize;
    }
    return WriteFrom(file.get(), text, changed, oldSize) ? 0 : 1;
}
