// The INI-style settings store: a whole settings file held in memory as
// sections of key/value texts, reloaded when another writer changed the
// file, and written back whole through a ".new" file and one move.
//
// The file format (what WriteFile produces; every line ends with CR LF):
//   an empty line, then per section in map order
//     "## NAME " and '#' up to 78 characters, an empty line,
//     "[NAME]", one "KEY = VALUE" line per key (the key padded with blanks
//     to 15 characters; a value that begins or ends with white space or a
//     double quote is written enclosed in double quotes), an empty line.
// Reading takes CR LF, LF and CR alone as line ends (editors write all three).
// Names and values are byte texts, no code page conversion. Both maps order
// their names byte by byte as unsigned bytes (case-sensitive).
//
// Modes. Immediate (after construction and Open): each change is written at
// once and the map emptied, and each access reloads the file when the map
// is empty or the file's write time has changed. Deferred (SetDeferred
// true): changes stay in memory until Save, SetDeferred(false), Open,
// SetPath with save-as, GetPath with save-first, assignment or destruction.
//
// Safety rules this store keeps:
// - A file that exists but cannot be read (locked past the retries, too
//   large, read short) is never overwritten: the store holds back every
//   save until a later load of that file succeeds. Readers still get their
//   defaults meanwhile.
// - Changes that could not be saved stay pending: they are kept in memory
//   (replayed onto the file's content whenever it is reloaded) and written
//   by the next save.
// - Names that would break the format, or that would not read back as
//   given, are refused: a section or key name holding CR or LF, TAB, VT or
//   FF (read back as blanks); a key that is empty, holds a blank or '=', or
//   begins with '['; a section name holding ']'. Values holding CR or LF
//   are refused too (they cannot be read back as one value). A refused
//   store changes nothing, and reading a refused key gives its default.
// - Nothing changed, nothing written: the store is dirty only while it
//   holds changes not yet in the file, so it never rewrites a file (in its
//   own layout) that another writer made unless one of its values changed.
//
// Locking: each store has one recursive lock (a Win32 mutex). Every map
// operation takes it and first applies the access rule (load when nothing
// is loaded; in immediate mode reload when the file's write time differs
// from the recorded one). Separate stores on one file share no lock; they
// meet only through the file, which each save replaces with one move.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/CMutex.h"
#include "platform/CString.h"

// The whole content of a file as ReadWholeFile gives it.
struct FileContents {
    enum Status {
        kRead,     // buffer holds the file
        kMissing,  // no such file, or a file of 0 or 1 byte: nothing to read
        kFailed,   // the file exists but could not be read whole
    };
    FileContents() = default;
    ~FileContents();
    FileContents(FileContents&& other) noexcept;
    FileContents& operator=(FileContents&& other) noexcept;
    FileContents(const FileContents&) = delete;
    FileContents& operator=(const FileContents&) = delete;

    char* buffer = nullptr;  // length + 2 bytes (the last two are 0); null unless kRead
    uint32_t length = 0;     // bytes of the file
    int64_t writeTime = 0;   // raw last-write FILETIME of the open file
    Status status = kMissing;
    bool hadNul = false;     // the file held NUL bytes (the buffer has blanks there)
};

// Largest file ReadWholeFile takes; a larger one is kFailed (never wrapped
// into a short buffer).
constexpr int64_t kMaxIniFileSize = 0x7FFFFFF0;

// Reads a whole file opened for reading with read and delete sharing (so a
// reader never stops a writer's move). A file that exists but cannot be
// opened is tried again after 1, 10, 15, 30, 50 and 100 ms (quick: 1 and
// 3 ms). Bytes 0, TAB, VT and FF come back as blanks.
FileContents ReadWholeFile(const char* path, bool quick);

// What a file named as settings holds, judged before a store is let write
// to it: a store completes (and so rewrites) only an empty or missing file
// or one that reads as settings; anything else is left as it is.
enum class SettingsFileKind {
    kEmpty,       // missing, 0 or 1 byte, or only blanks and line breaks
    kSettings,    // text with at least one section
    kUnreadable,  // exists, but cannot be read whole (locked, too large)
    kUtf16,       // begins with a UTF-16 byte-order mark
    kHasNul,      // holds NUL bytes: a binary file (or UTF-16 without a mark)
    kNoSection,   // text, but no section at all (a program, a note)
};
SettingsFileKind CheckSettingsFile(const char* path);

class GIniFile {
public:
    using KeyMap = std::map<std::string, std::string>;
    using SectionMap = std::map<std::string, KeyMap>;

    // ---- The store and its file ---------------------------------------

    // An unopened store, or one opened on path (nothing is read yet).
    explicit GIniFile(const char* path = nullptr);
    // Saves pending changes, then frees the store.
    ~GIniFile();
    GIniFile(const GIniFile&) = delete;
    // Saves this store to its own file, then takes the other's current
    // section, flags, path, content and pending changes. The file time and
    // the lock stay this store's own.
    GIniFile& operator=(const GIniFile& other);

    // Writes pending changes to the old file, then takes the new path in
    // immediate mode with nothing loaded. False (and nothing changes) when
    // pending changes could not be written.
    bool Open(const char* path);
    // Without saveAs only the path changes. With it: pending changes go to
    // the old file, then the whole content is marked for the new path (in
    // immediate mode written at once). True.
    bool SetPath(const char* path, bool saveAs);
    std::string GetPath() const;           // no lock
    std::string GetPath(bool saveFirst);   // under the lock, saving first when asked
    bool IsDirty() const { return dirty_; }
    // True when the next access would (re)load the file. No lock.
    bool NeedsReload() const;
    // Reads and parses the file. False when it could not be read; the
    // content then stays as it was (see FileContents::Status for which
    // failures hold back saves).
    bool Load();

    // The stored value; a missing section or key is first stored with the
    // default (and saved in immediate mode). Without a lock, the default.
    std::string GetValue(const char* section, const char* key, const char* defaultValue);
    // Stores the value unless the key already holds exactly these bytes.
    void SetValue(const char* section, const char* key, const char* value);
    // Removes the key; true also when section or key was absent.
    bool DeleteKey(const char* section, const char* key);
    // Removes the section with its keys; false when it was absent. Deleting
    // the last section is saved (the file is left without sections).
    bool DeleteSection(const char* section);
    bool HasSection(const char* section);
    bool HasKey(const char* section, const char* key);
    // A copy of the section's keys; empty when absent (nothing is created).
    KeyMap GetSection(const char* section);
    std::vector<std::string> GetSectionNames();
    // The section (created when absent) gets a copy of keys in place of its
    // own; nothing happens when it already holds exactly these keys.
    void SetSectionMap(const char* section, const KeyMap& keys);
    // Copies source over the store's file (CopyFileForce) and drops pending
    // changes; the next access reads the copy. False when the copy failed.
    bool ReplaceFromFile(const char* source);
    // Marks the store dirty when it holds changes not yet in the file (with
    // none it is left clean); in immediate mode saves them and empties the
    // map.
    void MarkDirty();
    // Sets deferred mode; leaving it saves. Returns the old flag.
    bool SetDeferred(bool deferred);
    // Writes pending changes; the map is kept.
    void Save();
    // Writes the file when there are changes: the text goes to path + ".new",
    // which is then moved over the path (MoveFileExA, replace and write
    // through, retried like the open). True when nothing is left unsaved.
    bool WriteFile();

    // ---- Holding changes back -------------------------------------------
    // A dialog that may be cancelled holds the store: from Hold on, changes
    // stay in memory (deferred mode) until Release. Without keep, Release
    // first drops the changes made since its Hold, so the file is never
    // touched by them and the store's own earlier pending changes survive.
    // Releasing the newest hold restores the mode and current section its
    // Hold found (leaving immediate mode writes what was kept); releasing an
    // older one while newer ones remain hands what it found on to the next
    // newer one. So holds may be released in any order (one store held
    // twice, as both stores of one dialog), and the last release brings back
    // what the first Hold found. Releasing a hold that is not held (a second
    // time, or a default Held) does nothing.
    struct Held {
        uint64_t id = 0;  // 0: no hold
    };
    Held Hold();
    void Release(const Held& held, bool keep);

    // ---- Typed accessors ----------------------------------------------
    // Each has a form with an explicit section and one on the current
    // section. Readers store a missing key with its default text and write
    // back a number they could not read or had to clamp. Without a current
    // section the current-section forms touch nothing and return the value
    // named in their comment.

    // The value, cut to capacity - 1 characters; a missing key is stored
    // empty. Capacity below 1: the buffer is left as it is.
    char* GetString(const char* section, const char* key, char* buffer, int capacity);
    char* GetString(const char* key, char* buffer, int capacity);  // none: buffer untouched
    // As GetString, with the buffer's text on entry as the default.
    char* GetStringOrKeep(const char* section, const char* key, char* buffer, int capacity);
    char* GetStringOrKeep(const char* key, char* buffer, int capacity);
    // The default is copied into the buffer first, then as GetStringOrKeep.
    char* GetStringDefault(const char* section, const char* key, char* buffer,
                           const char* defaultValue, int capacity);
    char* GetStringDefault(const char* key, char* buffer, const char* defaultValue,
                           int capacity);  // none: buffer untouched, default not copied
    // out = the whole value; the result is a copy of out.
    CString GetString(const char* section, const char* key, CString& out);
    CString GetString(const char* key, CString& out);  // none: out untouched
    CString GetStringDefault(const char* section, const char* key, const char* defaultValue,
                             CString& out);

    // Numbers: read from at most 63 characters; a text without any number
    // (no '0' and read as 0) gives the default, a value outside [min, max]
    // the bound (lower bound first); both are written back.
    int GetIntInRange(const char* section, const char* key, int defaultValue, int min, int max);
    int GetIntInRange(const char* key, int defaultValue, int min, int max);  // none: default
    unsigned GetUIntInRange(const char* section, const char* key, unsigned defaultValue,
                            unsigned min, unsigned max);
    unsigned GetUIntInRange(const char* key, unsigned defaultValue, unsigned min, unsigned max);
    // Limits max to 65535, then min to max, then the default to [min, max].
    uint16_t GetUShortInRange(const char* section, const char* key, unsigned defaultValue,
                              unsigned min, unsigned max);
    uint16_t GetUShortInRange(const char* key, unsigned defaultValue, unsigned min,
                              unsigned max);  // none: the limited default
    // The upper bound is tested first.
    int64_t GetInt64InRange(const char* section, const char* key, int64_t defaultValue,
                            int64_t min, int64_t max);
    int64_t GetInt64InRange(const char* key, int64_t defaultValue, int64_t min, int64_t max);
    // '.' or ',' as the decimal point; written as "%f".
    double GetDouble(const char* section, const char* key, double defaultValue, double min,
                     double max);
    double GetDouble(const char* key, double defaultValue, double min, double max);
    // True for "yes" in any case or "1" in the first 3 characters; a missing
    // key is stored as "Yes" or "No".
    bool GetBool(const char* section, const char* key, bool defaultValue);
    bool GetBool(const char* key, bool defaultValue);
    // A decimal code (low 8 bits) or else the first character's code; a
    // missing or empty value is stored as the default's decimal code.
    unsigned char GetCharCode(const char* section, const char* key, unsigned char defaultValue);
    unsigned char GetCharCode(const char* key, unsigned char defaultValue);
    // Index of the value in list (case-insensitive; the list ends at an
    // empty text), -1 when absent, then limited to [min, max]. Not written
    // back; a missing key is stored empty.
    int GetListIndex(const char* section, const char* key, const char* const* list, int min,
                     int max);
    int GetListIndex(const char* key, const char* const* list, int min, int max);  // none: -1
    // Comma-separated integers; a piece without any digit is skipped, a
    // number beyond the int range gives the nearer bound (never a wrapped
    // value). The number of values stored (at most count).
    int GetIntList(const char* section, const char* key, int* values, int count);
    int GetIntList(const char* key, int* values, int count);  // none: 0
    // Two hexadecimal digits per byte, at most capacity (16384) bytes; the
    // number of bytes (0 for a value under 2 characters).
    int GetHexBytes(const char* section, const char* key, unsigned char* bytes, int capacity);
    int GetHexBytes(const char* key, unsigned char* bytes, int capacity);  // none: 0
    // Every run of digits is one byte (held to 255); a 0 byte follows them inside the
    // capacity (when the bytes fill it, the last one gives way to the 0).
    int GetByteList(const char* section, const char* key, unsigned char* bytes, int capacity);
    int GetByteList(const char* key, unsigned char* bytes, int capacity);  // none: 0
    // As GetByteList, with the buffer's text on entry as the default.
    int GetByteListOrKeep(const char* section, const char* key, unsigned char* bytes,
                          int capacity);
    int GetByteListOrKeep(const char* key, unsigned char* bytes, int capacity);
    // The escape notation ("\CR\LF"), blanks kept; at most capacity - 1
    // bytes and a 0 after them, never more than capacity bytes in all.
    int GetEscapedBytes(const char* section, const char* key, unsigned char* bytes, int capacity);
    int GetEscapedBytes(const char* key, unsigned char* bytes, int capacity);  // none: 0
    int GetEscapedBytesOrKeep(const char* section, const char* key, unsigned char* bytes,
                              int capacity);
    int GetEscapedBytesOrKeep(const char* key, unsigned char* bytes, int capacity);

    // Writers store their text with SetValue (nothing is written when the
    // stored text is the same).
    // The text with every CR and LF removed. True (none: false).
    bool SetSingleLineString(const char* section, const char* key, const char* text);
    bool SetSingleLineString(const char* key, const char* text);
    // As SetSingleLineString; returns text (none: null).
    const char* SetString(const char* section, const char* key, const char* text);
    const char* SetString(const char* key, const char* text);
    // "Yes"/"No", "%d", "%u", 64-bit "%d", "%f", "%u"; each returns the value.
    bool SetBool(const char* section, const char* key, bool value);
    bool SetBool(const char* key, bool value);
    int SetInt(const char* section, const char* key, int value);
    int SetInt(const char* key, int value);
    unsigned SetUInt(const char* section, const char* key, unsigned value);
    unsigned SetUInt(const char* key, unsigned value);
    int64_t SetInt64(const char* section, const char* key, int64_t value);
    int64_t SetInt64(const char* key, int64_t value);
    double SetDouble(const char* section, const char* key, double value);
    double SetDouble(const char* key, double value);
    // Section form: "%u" of the byte, returns the byte. Current-section
    // form: "1" or "0", returns 1 or 0 (none: the byte unchanged).
    unsigned char SetByte(const char* section, const char* key, unsigned char value);
    unsigned char SetByte(const char* key, unsigned char value);
    // Upper-case hex of the first count bytes (at most 16384); count below 1
    // stores "". Returns the bytes written.
    int SetHexBytes(const char* section, const char* key, const unsigned char* bytes, int count);
    int SetHexBytes(const char* key, const unsigned char* bytes, int count);  // none: 0
    // "%03d" codes joined with ',' (at most 4096); count -1 takes the bytes
    // as a C string. Returns bytes (none: null).
    const unsigned char* SetByteList(const char* section, const char* key,
                                     const unsigned char* bytes, int count);
    const unsigned char* SetByteList(const char* key, const unsigned char* bytes, int count);
    // "%d" values joined with ',' while the text is below 16373 characters;
    // count below 1 stores "". Returns the values written.
    int SetIntList(const char* section, const char* key, const int* values, int count);
    int SetIntList(const char* key, const int* values, int count);  // none: 0

    // ---- Protected values ----------------------------------------------
    // Stored as protected value texts (config/ProtectedValues.h) under the
    // configured key. status, when given, gets a ProtectedStatus. A missing
    // key is stored empty by the read. Without a current section, or for a
    // section or key name the store refuses, nothing is read or written and
    // the status is kProtectedBadName.

    // The value decoded and decrypted into buffer (kProtectedTextBuffer
    // bytes), a text up to its first NUL; returns buffer. A value that does
    // not open, or that holds more than 256 characters, gives "": never the
    // cipher bytes, never a cut text.
    char* GetEncryptedString(const char* section, const char* key, char* buffer,
                             int* status = nullptr);
    char* GetEncryptedString(const char* key, char* buffer, int* status = nullptr);
    // All the decoded and decrypted bytes, without a length limit; none when
    // the value does not open.
    std::vector<unsigned char> GetEncryptedBytes(const char* section, const char* key,
                                                 int* status = nullptr);
    std::vector<unsigned char> GetEncryptedBytes(const char* key, int* status = nullptr);
    // Stores the text (null counts as "") with its NUL, encrypted and whole.
    // Nothing is written when the stored value is already an envelope of
    // exactly these bytes; a plain stored value is always replaced. Without
    // a key nothing is written. Returns the status.
    int SetEncryptedString(const char* section, const char* key, const char* text);
    int SetEncryptedString(const char* key, const char* text);
    // Stores the encrypted password hash of the text (128 characters, no
    // NUL), every time. Returns the status.
    int SetHashedString(const char* section, const char* key, const char* text);
    int SetHashedString(const char* key, const char* text);

    // ---- The current section -------------------------------------------

    // The first 128 characters of name become current; null clears it.
    // Returns name.
    const char* SetSection(const char* name);
    // printf-style into 4096 bytes; an empty result clears the current
    // section. Returns the current section.
    const char* SetSectionFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* GetCurrentSection() const { return currentSection_; }
    // Copies the current section (at most 128 characters and the NUL) into
    // buffer; returns buffer.
    char* GetCurrentSection(char* buffer) const;
    bool HasSection();           // none: false
    bool HasKey(const char* key);  // none: false; a null name gives false in both forms
    bool DeleteKey(const char* key);  // none: true
    bool DeleteSection();        // none: false; the current section stays set

    // ---- Keys, sections and the store's file ---------------------------

    // Copies the key's value (at most 16384 characters; a key missing in the
    // source is created there empty) into target, or into the current
    // section. Returns key (none: null).
    const char* CopyKey(const char* source, const char* key, const char* target);
    const char* CopyKey(const char* source, const char* key);
    // Target becomes a copy of source; false when source is absent.
    bool CopySection(const char* target, const char* source);
    // False when oldName is absent; else newName gets its keys and oldName
    // is deleted.
    bool RenameSection(const CString& oldName, const CString& newName);
    // False unless both exist; else each gets a copy of the other's keys.
    bool SwapSections(const CString& first, const CString& second);
    // out = the key names joined with ','; false (out untouched) when the
    // section is absent.
    bool GetKeyNames(const char* section, CString& out);
    // Appends every section name to *out, each after ';' unless out is empty
    // at that moment. False for null.
    bool GetSectionNameList(CString* out);
    // Same section names, key names and values, byte for byte (both
    // reloaded first when needed). False for null.
    bool Equals(GIniFile* other);
    // Saves, then copies the file to target (CopyFileForce).
    bool CopyToFile(const char* target);
    // Saves, moves the file to newPath (MoveFileReplace) and takes that path.
    bool MoveFileTo(const char* newPath);
    // Saves both stores, moves this store's file over the other's and takes
    // its path; both reread the file at their next access.
    bool MoveFileToStore(GIniFile* other);
    // Empties the store, deletes its file and forgets its path; writes
    // nothing. The current section stays.
    void DeleteFileAndClear();

private:
    // One change not yet in the file, replayed onto the file's content when
    // the file is reloaded before the change could be saved.
    struct Change {
        enum Kind { kAddIfAbsent, kSet, kRemoveKey, kRemoveSection, kReplaceSection, kReplaceAll };
        Kind kind;
        std::string section, key, value;
        KeyMap keys;
        SectionMap all;
        uint64_t serial = 0;  // increases with each change made (AddPending)
    };
    // A hold not yet released: what to restore when it is the last one.
    struct HoldEntry {
        uint64_t id;
        uint64_t firstSerial;  // changes from this serial on are the hold's
        bool deferred;
        char section[129];
    };

    static bool IsStorableSection(const char* name);
    static bool IsStorableKey(const char* key);
    static bool IsStorableValue(const char* value);
    static bool IsStorableName(const char* section, const char* key);
    bool HasCurrentSection() const { return currentSection_[0] != '\0'; }
    void ApplyAccessRule();
    bool NeedsLoadLocked() const;
    void ApplyChange(const Change& change);
    void AddPending(Change&& change);
    void ReplayPending();
    void Unload();
    bool HasLock() const { return lock_.m_hObject != nullptr; }

    bool deferred_ = false;
    bool dirty_ = false;
    std::string path_;
    SectionMap sections_;
    int64_t fileTime_ = 0;
    CMutex lock_;
    char currentSection_[129] = {};

    // The map holds the file's content as last read (with pending changes);
    // false before the first load and whenever the map was emptied.
    bool loaded_ = false;
    // The last load found the file but could not read it: no save until a
    // later load succeeds (a pending kReplaceAll does not need the file).
    bool loadFailed_ = false;
    std::vector<Change> pending_;
    std::vector<HoldEntry> holds_;  // oldest first
    // The file as last read began with a UTF-8 byte-order mark: it is
    // skipped when parsing and written again in front of the text.
    bool utf8Mark_ = false;
};

// The value of key in section "CONFIG" of "Global.cfg" next to the process
// executable ("" when absent; a missing key is stored there empty).
CString GetGlobalConfigValue(const char* key);
