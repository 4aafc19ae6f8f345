// The settings store: reading and parsing its file, building and writing
// it through a ".new" file, the access rule and the map operations.
#include "config/GIniFile.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include "system/FileAttributes.h"
#include "system/FilesFolders.h"
#include "system/Owned.h"
#include "system/ProductFolders.h"

namespace {

// Serial numbers of changes and holds, one sequence for every store of the
// process: a hold's id never matches another hold, and a change made after
// a hold always has a higher number than the hold's first.
uint64_t NextSerial() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// The store's file times are the raw FILETIME values, kept signed.
int64_t FileWriteTime(const std::string& path) {
    return static_cast<int64_t>(GetFileWriteTime64(path.c_str()));
}

// ==== Files ==================================================================

// Files that another process may hold open are tried again after these
// delays (about 206 ms in all).
const DWORD kRetryDelays[] = {1, 10, 15, 30, 50, 100};
const DWORD kQuickRetryDelays[] = {1, 3};

// True only when the system says the path is not there; any other failure
// (access denied, a share that does not answer) may hide an existing file.
bool IsSurelyMissing(const char* path) {
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return false;
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
        return true;
    default:
        return false;
    }
}

HANDLE OpenForReading(const char* path) {
    // Delete sharing lets a writer move its new file over this one while we
    // read; a reader must never make another process's save fail.
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE CreateTempForWriting(const std::string& path) {
    HANDLE file = INVALID_HANDLE_VALUE;
    for (size_t attempt = 0;; ++attempt) {
        file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || attempt == std::size(kRetryDelays)) return file;
        Sleep(kRetryDelays[attempt]);
    }
}

// MoveFileExA cannot replace a file that someone holds open, even with
// delete sharing (Windows and wine alike). ReplaceFileA can, by renaming the
// open file aside first; with a backup name every failure leaves both files
// in place (or, for ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, the old one under
// the backup name, which we move back).
bool ReplaceOpenFile(const std::string& from, const std::string& to) {
    std::string backup = to + ".old~";
    if (ReplaceFileA(to.c_str(), from.c_str(), backup.c_str(),
                     REPLACEFILE_WRITE_THROUGH | REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        DeleteFileA(backup.c_str());  // gone when its last reader lets go
        return true;
    }
    if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        MoveFileExA(backup.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    return false;
}

// A reader that did not allow delete sharing (or a virus scanner) holds the
// target for a moment; try again as long as we try to open.
bool MoveOverWithRetries(const std::string& from, const std::string& to) {
    for (size_t attempt = 0;; ++attempt) {
        if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        if (GetFileAttributesA(to.c_str()) != INVALID_FILE_ATTRIBUTES && ReplaceOpenFile(from, to))
            return true;
        if (attempt == std::size(kRetryDelays)) return false;
        Sleep(kRetryDelays[attempt]);
    }
}

// ==== Parsing ================================================================
//
// The text is cut into lines at CR LF, LF or CR alone (editors that write
// CR only exist; such a file would else be one line); text after the last
// line end is a line too. "Blank" is 0x20 only: TABs were turned into
// blanks when the file was read.
//   header   = blanks "[" name "]" anything      (name up to the first "]")
//   key line = blanks key (blank | "=") ... "=" blanks value
//              key: up to the first blank or "="; a line starting with "="
//              or without "=" is ignored, and so is every line before the
//              first header.
//   value    = '"' text '"' blanks  -> text   (the quotes go)
//            | anything             -> as it stands, trailing blanks kept
// The first block of a section name wins; within a block the last value
// of a key wins.

class Parser {
public:
    explicit Parser(GIniFile::SectionMap& out) : out_(out) {}

    void Parse(const char* text, size_t length) {
        size_t pos = 0;
        while (pos < length) {
            size_t end = pos;
            while (end < length && text[end] != '\n' && text[end] != '\r') ++end;
            Line(text + pos, end - pos);
            if (end < length && text[end] == '\r' && end + 1 < length && text[end + 1] == '\n') ++end;
            pos = end + 1;
        }
        EndBlock();
    }

private:
    void Line(const char* line, size_t n) {
        size_t first = 0;
        while (first < n && line[first] == ' ') ++first;
        if (first < n && line[first] == '[') {
            const void* close = memchr(line + first + 1, ']', n - first - 1);
            if (close) {
                EndBlock();
                name_.assign(line + first + 1, static_cast<const char*>(close) - (line + first + 1));
                inBlock_ = true;
                return;
            }
        }
        if (!inBlock_) return;
        const void* eqp = memchr(line, '=', n);
        if (!eqp) return;
        size_t eq = static_cast<const char*>(eqp) - line;
        if (first == eq) return;
        size_t keyEnd = first;
        while (keyEnd < eq && line[keyEnd] != ' ') ++keyEnd;
        size_t v = eq + 1;
        while (v < n && (line[v] == ' ' || line[v] == '\t')) ++v;
        std::string value;
        if (v < n) {
            size_t last = n;
            while (last > v && line[last - 1] == ' ') --last;
            --last;  // the last non-blank character (there is one: line[v])
            if (line[v] == '"' && line[last] == '"') {
                if (last == v)
                    value.assign(line + v + 1, n - v - 1);
                else
                    value.assign(line + v + 1, last - v - 1);
            } else {
                value.assign(line + v, n - v);
            }
        }
        block_[std::string(line + first, keyEnd - first)] = std::move(value);
    }

    void EndBlock() {
        if (inBlock_) out_.emplace(std::move(name_), std::move(block_));  // an earlier block stays
        name_.clear();
        block_.clear();
        inBlock_ = false;
    }

    GIniFile::SectionMap& out_;
    std::string name_;
    GIniFile::KeyMap block_;
    bool inBlock_ = false;
};

// ==== Writing ================================================================

bool IsFormatSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool NeedsQuotes(const std::string& value) {
    if (value.empty()) return false;
    char first = value.front(), last = value.back();
    return IsFormatSpace(first) || IsFormatSpace(last) || first == '"' || last == '"';
}

// The comment line shows at most this much of a section name, so that it
// stays 78 characters long with at least ten '#'.
const size_t kCommentNameMax = 64;
const size_t kCommentWidth = 78;
const size_t kKeyWidth = 15;

void AppendSection(std::string& out, const std::string& name, const GIniFile::KeyMap& keys) {
    std::string shown = name.substr(0, kCommentNameMax);
    // A '=' would make the comment line read back as a key "##" of the
    // section before it.
    for (char& c : shown)
        if (c == '=') c = '-';
    out += "## ";
    out += shown;
    out += ' ';
    out.append(kCommentWidth - 4 - shown.size(), '#');
    out += "\r\n\r\n[";
    out += name;
    out += "]\r\n";
    for (const auto& [key, value] : keys) {
        out += key;
        if (key.size() < kKeyWidth) out.append(kKeyWidth - key.size(), ' ');
        out += " = ";
        if (NeedsQuotes(value)) {
            out += '"';
            out += value;
            out += '"';
        } else {
            out += value;
        }
        out += "\r\n";
    }
    out += "\r\n";
}

// The UTF-8 byte-order mark some editors put in front of a text.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr size_t kUtf8MarkSize = 3;

bool StartsWithUtf8Mark(const char* text, size_t length) {
    return length >= kUtf8MarkSize && memcmp(text, kUtf8Mark, kUtf8MarkSize) == 0;
}

std::string FormatText(const GIniFile::SectionMap& sections, bool utf8Mark) {
    std::string out = utf8Mark ? std::string(kUtf8Mark) + "\r\n" : "\r\n";
    for (const auto& [name, keys] : sections) AppendSection(out, name, keys);
    return out;
}

bool HasLineBreak(const char* text) { return strpbrk(text, "\r\n") != nullptr; }

// The reader turns TAB, VT and FF into blanks, so a name holding one would
// come back as another name.
bool HasReadAsBlank(const char* text) { return strpbrk(text, "\t\v\f") != nullptr; }

}  // namespace

// ==== FileContents and ReadWholeFile =========================================

FileContents::~FileContents() { delete[] buffer; }

FileContents::FileContents(FileContents&& other) noexcept
    : buffer(std::exchange(other.buffer, nullptr)),
      length(other.length),
      writeTime(other.writeTime),
      status(other.status) {}

FileContents& FileContents::operator=(FileContents&& other) noexcept {
    if (this != &other) {
        delete[] buffer;
        buffer = std::exchange(other.buffer, nullptr);
        length = other.length;
        writeTime = other.writeTime;
        status = other.status;
    }
    return *this;
}

FileContents ReadWholeFile(const char* path, bool quick) {
    FileContents result;
    if (path == nullptr || *path == '\0') return result;
    const DWORD* delays = quick ? kQuickRetryDelays : kRetryDelays;
    size_t retries = quick ? std::size(kQuickRetryDelays) : std::size(kRetryDelays);

    OwnedFile file(OpenForReading(path));
    for (size_t attempt = 0; !file.valid(); ++attempt) {
        if (IsSurelyMissing(path)) return result;
        if (attempt == retries) {
            result.status = FileContents::kFailed;
            return result;
        }
        Sleep(delays[attempt]);
        file.reset(OpenForReading(path));
    }

    result.status = FileContents::kFailed;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) return result;
    if (size.QuadPart < 2) {
        result.status = FileContents::kMissing;  // nothing a save could lose
        return result;
    }
    if (size.QuadPart > kMaxIniFileSize) return result;

    uint32_t length = static_cast<uint32_t>(size.QuadPart);
    char* buffer = new (std::nothrow) char[size_t{length} + 2];
    if (buffer == nullptr) return result;
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, length, &got, nullptr) || got != length) {
        delete[] buffer;
        return result;
    }
    buffer[length] = buffer[length + 1] = '\0';
    result.writeTime = static_cast<int64_t>(GetHandleFileTime64(file.get()));
    for (uint32_t i = 0; i < length; ++i) {
        char c = buffer[i];
        if (c == '\0') result.hadNul = true;
        if (c == '\0' || c == '\t' || c == '\v' || c == '\f') buffer[i] = ' ';
    }
    result.buffer = buffer;
    result.length = length;
    result.status = FileContents::kRead;
    return result;
}

SettingsFileKind CheckSettingsFile(const char* path) {
    FileContents contents = ReadWholeFile(path, false);
    if (contents.status == FileContents::kMissing) {
        // The store takes a file of one byte for nothing; it is all the
        // same no settings file unless that byte is white space.
        OwnedFile one(OpenForReading(path));
        char byte = ' ';
        DWORD got = 0;
        if (one && ::ReadFile(one.get(), &byte, 1, &got, nullptr) && got == 1 && !IsFormatSpace(byte))
            return byte == '\0' ? SettingsFileKind::kHasNul : SettingsFileKind::kNoSection;
        return SettingsFileKind::kEmpty;
    }
    if (contents.status != FileContents::kRead) return SettingsFileKind::kUnreadable;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(contents.buffer);
    if ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))
        return SettingsFileKind::kUtf16;
    if (contents.hadNul) return SettingsFileKind::kHasNul;
    const size_t skip = StartsWithUtf8Mark(contents.buffer, contents.length) ? kUtf8MarkSize : 0;
    GIniFile::SectionMap sections;
    Parser(sections).Parse(contents.buffer + skip, contents.length - skip);
    if (!sections.empty()) return SettingsFileKind::kSettings;
    for (size_t i = skip; i < contents.length; ++i)
        if (!IsFormatSpace(contents.buffer[i])) return SettingsFileKind::kNoSection;
    return SettingsFileKind::kEmpty;
}

// ==== Names and values that the format can hold ==============================

bool GIniFile::IsStorableSection(const char* name) {
    return name != nullptr && !HasLineBreak(name) && !HasReadAsBlank(name) && strchr(name, ']') == nullptr;
}

// A key is read from its first non-blank character to the first blank or
// '=': one with a blank anywhere, or an empty one, would be read back as
// another key (or not at all), and every read of it would store its default
// again under that other key.
bool GIniFile::IsStorableKey(const char* key) {
    return key != nullptr && key[0] != '\0' && key[0] != '[' && !HasLineBreak(key) && !HasReadAsBlank(key) &&
           strpbrk(key, " =") == nullptr;
}

bool GIniFile::IsStorableValue(const char* value) {
    return value != nullptr && !HasLineBreak(value);
}

// ==== The store ==============================================================

GIniFile::GIniFile(const char* path) {
    if (path != nullptr && *path != '\0') Open(path);
}

GIniFile::~GIniFile() { Save(); }

GIniFile& GIniFile::operator=(const GIniFile& other) {
    if (&other == this) return *this;
    Save();
    // The other store's lock only, and only while copying: never two at once.
    CSingleLock guard(const_cast<CMutex*>(&other.lock_), true);
    memcpy(currentSection_, other.currentSection_, sizeof currentSection_);
    deferred_ = other.deferred_;
    dirty_ = other.dirty_;
    path_ = other.path_;
    sections_ = other.sections_;
    loaded_ = other.loaded_;
    loadFailed_ = other.loadFailed_;
    pending_ = other.pending_;
    utf8Mark_ = other.utf8Mark_;
    return *this;
}

bool GIniFile::Open(const char* path) {
    CSingleLock guard(&lock_, true);
    if (dirty_ && !WriteFile()) return false;  // unsaved changes are not dropped
    Unload();
    pending_.clear();
    dirty_ = false;
    loadFailed_ = false;
    utf8Mark_ = false;
    path_ = path ? path : "";
    deferred_ = false;
    return true;
}

bool GIniFile::SetPath(const char* path, bool saveAs) {
    CSingleLock guard(&lock_, true);
    if (!saveAs) {
        path_ = path ? path : "";
        // In immediate mode the next access reads the new file, even when
        // its write time happens to equal the old one's.
        if (!deferred_ && !dirty_) Unload();
        return true;
    }
    WriteFile();
    // In immediate mode the map is empty between operations: read what is
    // to be saved under the new name first.
    if (!loaded_ || loadFailed_) Load();
    path_ = path ? path : "";
    if (!loadFailed_ && !sections_.empty()) {
        Change all{Change::kReplaceAll, {}, {}, {}, {}, sections_};
        pending_.clear();
        AddPending(std::move(all));
    }
    MarkDirty();
    return true;
}

std::string GIniFile::GetPath() const { return path_; }

std::string GIniFile::GetPath(bool saveFirst) {
    CSingleLock guard(&lock_, true);
    if (saveFirst) WriteFile();
    return path_;
}

bool GIniFile::NeedsLoadLocked() const {
    if (!loaded_ || loadFailed_) return true;
    if (sections_.empty() && !dirty_) return true;
    if (deferred_) return false;
    return FileWriteTime(path_) != fileTime_;
}

bool GIniFile::NeedsReload() const { return NeedsLoadLocked(); }

void GIniFile::ApplyAccessRule() {
    if (NeedsLoadLocked()) Load();
}

void GIniFile::Unload() {
    sections_.clear();
    loaded_ = false;
}

bool GIniFile::Load() {
    CSingleLock guard(&lock_, true);
    FileContents contents = ReadWholeFile(path_.c_str(), false);
    if (contents.status != FileContents::kRead) {
        loadFailed_ = contents.status == FileContents::kFailed;
        if (!loaded_) {
            // Nothing loaded: what is known is the pending changes.
            sections_.clear();
            ReplayPending();
            loaded_ = !loadFailed_;
        }
        return false;
    }
    SectionMap parsed;
    utf8Mark_ = StartsWithUtf8Mark(contents.buffer, contents.length);
    const size_t skip = utf8Mark_ ? kUtf8MarkSize : 0;
    Parser(parsed).Parse(contents.buffer + skip, contents.length - skip);
    sections_ = std::move(parsed);
    ReplayPending();
    fileTime_ = contents.writeTime;
    loaded_ = true;
    loadFailed_ = false;
    return true;
}

void GIniFile::ApplyChange(const Change& change) {
    switch (change.kind) {
    case Change::kAddIfAbsent:
        sections_[change.section].emplace(change.key, change.value);
        break;
    case Change::kSet:
        sections_[change.section][change.key] = change.value;
        break;
    case Change::kRemoveKey: {
        auto found = sections_.find(change.section);
        if (found != sections_.end()) found->second.erase(change.key);
        break;
    }
    case Change::kRemoveSection:
        sections_.erase(change.section);
        break;
    case Change::kReplaceSection:
        sections_[change.section] = change.keys;
        break;
    case Change::kReplaceAll:
        sections_ = change.all;
        break;
    }
}

void GIniFile::AddPending(Change&& change) {
    change.serial = NextSerial();
    pending_.push_back(std::move(change));
}

void GIniFile::ReplayPending() {
    for (const Change& change : pending_) ApplyChange(change);
}

std::string GIniFile::GetValue(const char* section, const char* key, const char* defaultValue) {
    const char* fallback = defaultValue ? defaultValue : "";
    if (!HasLock()) return fallback;
    CSingleLock guard(&lock_, true);
    ApplyAccessRule();
    if (section == nullptr || key == nullptr) return fallback;
    auto found = sections_.find(section);
    if (found != sections_.end()) {
        auto value = found->second.find(key);
        if (value != found->second.end()) return value->second;
    }
    if (!IsStorableSection(section) || !IsStorableKey(key) || !IsStorableValue(fallback))
        return fallback;
    Change change{Change::kAddIfAbsent, section, key, fallback, {}, {}};
    ApplyChange(change);
    AddPending(std::move(change));
    MarkDirty();
    return fallback;
}

void GIniFile::SetValue(const char* section, const char* key, const char* value) {
    CSingleLock guard(&lock_, true);
    ApplyAccessRule();
    if (!IsStorableSection(section) || !IsStorableKey(key) || !IsStorableValue(value)) return;
    auto found = sections_.find(section);
    if (found != sections_.end()) {
        auto stored = found->second.find(key);
        if (stored != found->second.end() && stored->second == value) return;
    }
    Change change{Change::kSet, section, key, value, {}, {}};
    ApplyChange(change);
    AddPending(std::move(change));
    MarkDirty();
}

bool GIniFile::DeleteKey(const char* section, const char* key) {
    CSingleLock guard(&lock_, true);
    ApplyAccessRule();
    if (section == nullptr || key == nullptr) return true;
    auto found = sections_.find(section);
    if (found == sections_.end() || found->second.erase(key) == 0) return true;
    AddPending({Change::kRemoveKey, section, key, {}, {}, {}});
    MarkDirty();
    return true;
}

bool GIniFile::DeleteSection(const char* section) {
    CSingleLock guard(&lock_, true);
    ApplyAccessRule();
    if (section == nullptr || sections_.erase(section) == 0) return false;
    AddPending({Change::kRemoveSection, section, {}, {}, {}, {}});
    MarkDirty();
    return true;
}

bool GIniFile::HasSection(const char* section) {
    CSingleLock guard(&lock_, true);
    ApplyAccessRule();
    return section != nullptr && sections_.count(section) != 0;
}

bool GIniFile::HasKey(const char* section, const char* key) {
    CSingleLock guard(&lock_, true);
    ApplyAccessRule();
    if (section == nullptr || key == nullptr) return false;
    auto found = sections_.find(section);
    return found != sections_.end() && found->second.count(key) != 0;
}

GIniFile::KeyMap GIniFile::GetSection(const char* section) {
    CSingleLock guard(&lock_, true);
    ApplyAccessRule();
    if (section == nullptr) return {};
    auto found = sections_.find(section);
    return found != sections_.end() ? found->second : KeyMap{};
}

std::vector<std::string> GIniFile::GetSectionNames() {
    CSingleLock guard(&lock_, true);
    ApplyAccessRule();
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const auto& entry : sections_) names.push_back(entry.first);
    return names;
}

void GIniFile::SetSectionMap(const char* section, const KeyMap& keys) {
    CSingleLock guard(&lock_, true);
    ApplyAccessRule();
    if (!IsStorableSection(section)) return;
    for (const auto& [key, value] : keys)
        if (!IsStorableKey(key.c_str()) || !IsStorableValue(value.c_str())) return;
    auto found = sections_.find(section);
    if (found != sections_.end() && found->second == keys) return;
    Change change{Change::kReplaceSection, section, {}, {}, keys, {}};
    ApplyChange(change);
    AddPending(std::move(change));
    MarkDirty();
}

bool GIniFile::ReplaceFromFile(const char* source) {
    CSingleLock guard(&lock_, true);
    if (source == nullptr || path_.empty() || CopyFileForce(source, path_.c_str()) != 0)
        return false;
    dirty_ = false;
    pending_.clear();
    loadFailed_ = false;
    fileTime_ = 0;
    Unload();
    return true;
}

void GIniFile::MarkDirty() {
    CSingleLock guard(&lock_, true);
    // Every change is in pending_ until it is saved: with none there is
    // nothing to write, and a dirty flag would make a later save rewrite
    // whatever file another writer left.
    dirty_ = !pending_.empty();
    if (!deferred_) {
        if (dirty_) WriteFile();
        // Whether saved or not: the next access reads the file again (and
        // replays what could not be saved).
        Unload();
    }
}

bool GIniFile::SetDeferred(bool deferred) {
    CSingleLock guard(&lock_, true);
    bool old = deferred_;
    deferred_ = deferred;
    if (old && !deferred) WriteFile();
    return old;
}

GIniFile::Held GIniFile::Hold() {
    CSingleLock guard(&lock_, true);
    HoldEntry entry{NextSerial(), 0, deferred_, {}};
    entry.firstSerial = entry.id;  // changes made from now on come after it
    memcpy(entry.section, currentSection_, sizeof entry.section);
    holds_.push_back(entry);
    deferred_ = true;
    return Held{entry.id};
}

void GIniFile::Release(const Held& held, bool keep) {
    CSingleLock guard(&lock_, true);
    auto entry = holds_.begin();
    while (entry != holds_.end() && entry->id != held.id) ++entry;
    if (held.id == 0 || entry == holds_.end()) return;  // not held (any more)
    if (!keep) {
        // Changes come in serial order; those of this hold are at the end
        // (changes saved meanwhile are in the file and stay there).
        size_t kept = pending_.size();
        while (kept > 0 && pending_[kept - 1].serial >= entry->firstSerial) --kept;
        if (kept < pending_.size()) {
            pending_.resize(kept);
            dirty_ = !pending_.empty();
            // The map holds the dropped changes: read the file again and
            // replay what is left.
            Unload();
        }
    }
    const bool newest = entry + 1 == holds_.end();
    if (!newest) {
        // A newer hold is still on: it restores, when it goes, what this
        // one found.
        (entry + 1)->deferred = entry->deferred;
        memcpy((entry + 1)->section, entry->section, sizeof entry->section);
        holds_.erase(entry);
        return;
    }
    const HoldEntry found = *entry;
    holds_.erase(entry);
    memcpy(currentSection_, found.section, sizeof currentSection_);
    SetDeferred(found.deferred);
}

void GIniFile::Save() {
    CSingleLock guard(&lock_, true);
    // A file that could not be read may be readable by now; without that
    // nothing can be saved.
    if (dirty_ && loadFailed_) Load();
    WriteFile();
}

bool GIniFile::WriteFile() {
    CSingleLock guard(&lock_, true);
    if (!dirty_) return true;
    if (pending_.empty()) {
        dirty_ = false;  // nothing changed: nothing to write
        return true;
    }
    if (path_.empty()) return false;
    // After an immediate-mode save failed the map was emptied: read the file
    // again and replay the pending changes onto it. (A load that failed is
    // tried again by the next access or Save, not here a second time.)
    if (!loaded_ && !loadFailed_) Load();
    bool replacesAll = !pending_.empty() && pending_.front().kind == Change::kReplaceAll;
    if (loadFailed_ && !replacesAll) return false;  // never overwrite what we could not read

    std::string tempPath = path_ + ".new";
    OwnedFile file(CreateTempForWriting(tempPath));
    if (!file) return false;
    std::string text = FormatText(sections_, utf8Mark_);
    DWORD written = 0;
    bool ok = text.size() <= MAXDWORD &&
              ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
              written == text.size();
    if (!file.close()) ok = false;
    if (ok) {
        if (MoveOverWithRetries(tempPath, path_)) {
            dirty_ = false;
            pending_.clear();
        }
    } else {
        DeleteFileForce(tempPath.c_str());
    }
    // Our own save must not look like another writer's change.
    fileTime_ = FileWriteTime(path_);
    return !dirty_;
}

// ==== The store's file as a whole ===========================================

bool GIniFile::CopyToFile(const char* target) {
    CSingleLock guard(&lock_, true);
    Save();
    return target != nullptr && !path_.empty() && CopyFileForce(path_.c_str(), target) == 0;
}

bool GIniFile::MoveFileTo(const char* newPath) {
    CSingleLock guard(&lock_, true);
    Save();
    if (newPath == nullptr || MoveFileReplace(path_.c_str(), newPath) != 0) return false;
    SetPath(newPath, false);
    return true;
}

bool GIniFile::MoveFileToStore(GIniFile* other) {
    if (other == nullptr) return false;
    // Both locks for the whole move, always in the same order, so that two
    // moves in opposite directions cannot block each other.
    CSingleLock first(this < other ? &lock_ : &other->lock_, true);
    CSingleLock second(this < other ? &other->lock_ : &lock_, true);
    Save();
    other->Save();
    other->Unload();
    if (MoveFileReplace(path_.c_str(), other->path_.c_str()) != 0) return false;
    // The other store's file is now ours; what it could not save is gone
    // with the file it was meant for.
    other->pending_.clear();
    other->dirty_ = false;
    other->loadFailed_ = false;
    other->fileTime_ = 0;
    path_ = other->path_;
    fileTime_ = 0;
    return true;
}

void GIniFile::DeleteFileAndClear() {
    CSingleLock guard(&lock_, true);
    Unload();
    pending_.clear();
    deferred_ = false;
    dirty_ = false;
    loadFailed_ = false;
    DeleteFileForce(path_.c_str());
    SetPath(nullptr, false);
    fileTime_ = 0;
}

CString GetGlobalConfigValue(const char* key) {
    char path[4096];
    GetExeFolder(path, "Global.cfg");
    GIniFile ini;
    if (path[0] != '\0') ini.Open(path);
    return CString(ini.GetValue("CONFIG", key, "").c_str());
}
