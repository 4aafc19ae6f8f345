// GTrigger: a pattern looked for in a run of bytes. One of four kinds: a set
// of characters, a literal byte sequence, an extended regular expression that
// can only say whether it matches, or an extended regular expression whose
// match is its earliest-starting marked group "<...>". Optionally comments
// are skipped: text from an open character to the next close character is
// not searched, and a stop character ends every search.
//
// Definition texts, the form in which settings hold a trigger:
//   "0:" set, "1:" sequence (blanks kept), "2:" to "9:" regular expression
//   (marked when asked), anything else a sequence of the whole text.
// The two-character prefix is removed and the rest read in the escape
// notation (ParseEscapes), at most 1024 bytes; blanks are dropped except
// after "1:", so a blank in an expression is written as an escape ("\SPC").
//
// Buffers are byte runs with an explicit length; offsets count from the
// buffer's start. A null buffer or a length of 0 or less holds no match.
// A trigger has no lock: matching writes the match records and the last
// code, so one trigger serves one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/GString.h"

class GIniFile;
namespace rx {
struct regex_t;
struct regmatch_t;
}  // namespace rx

enum GTriggerKind : int32_t {
    TRIGGER_CHARSET = 1,       // any one byte of a set
    TRIGGER_SEQUENCE = 2,      // a literal byte sequence
    TRIGGER_REGEX = 3,         // a regular expression without positions
    TRIGGER_REGEX_MARKED = 4,  // a regular expression; the match is a marked group
};

class GTrigger {
public:
    // ---- Construction and setting ----------------------------------------

    GTrigger();  // unset, comment characters "(" ")" "/", skipping off
    GTrigger(const GString& pattern, int kind);
    GTrigger(const std::string& pattern, int kind);
    GTrigger(const char* pattern, int kind);
    GTrigger(const void* bytes, int length, int kind);
    virtual ~GTrigger();
    GTrigger(const GTrigger&) = delete;
    GTrigger& operator=(const GTrigger&) = delete;

    // Clears, then takes a copy of the bytes for the kind. Regular
    // expressions are compiled (the code is kept as the last code). True when
    // the trigger is usable; false for no bytes, an unknown kind or an
    // expression that does not compile, the trigger then being unset. The
    // bytes may be the trigger's own (its pattern text).
    bool Set(const void* bytes, int length, int kind);
    bool Set(const std::string& pattern, int kind);
    bool Set(const GString& pattern, int kind);
    bool Set(const char* pattern, int kind);  // null: as no bytes
    // The definition rules above, then Set. A null text: cleared, false.
    bool SetFromDefinition(const char* definition, bool marked);
    // The key's value (at most 1023 characters) from the section, or from the
    // store's current section when section is null or empty, read with
    // GetString (a missing key is stored empty), then SetFromDefinition. A
    // null store or key: cleared, false.
    bool SetFromIni(GIniFile* ini, const char* key, bool marked, const char* section = nullptr);
    // Clear, then Set with the other's definition bytes and kind; the comment
    // characters stay this trigger's own. Copying a trigger from itself sets
    // it again from its own definition.
    bool CopyFrom(const GTrigger& other);
    // Frees the definition, the compiled expression and the match records:
    // unset, last code 0, pattern empty. The comment characters stay.
    void Clear();
    // Every field to the empty state without freeing anything: only for
    // storage that holds nothing yet (what the trigger held is leaked).
    void Init();
    // Skipping is on when any of the three is not 0. A 0 character stands
    // for none: it never opens, closes or stops.
    void SetCommentChars(char open, char close, char stop);

    // ---- Queries -----------------------------------------------------------

    bool IsSet() const { return kind_ != 0; }
    int GetKind() const { return kind_; }
    bool IsRegex() const { return kind_ == TRIGGER_REGEX || kind_ == TRIGGER_REGEX_MARKED; }
    GString& GetPattern() { return pattern_; }
    const GString& GetPatternConst() const { return pattern_; }
    // 0, or the REG_* code of the last compile or match.
    int GetLastResult() const { return lastCode_; }
    // Expressions: regerror of the last code into buffer, and its result.
    // Sets and sequences: "" (when size is not 0), 0. Unset: nothing, 0.
    size_t GetErrorText(char* buffer, size_t size) const;
    // Marked expressions: how many marked groups were recorded (0 to 8).
    int GetMarkCount() const;

    // ---- Matching ------------------------------------------------------------

    // The length of the first match (0 for none) and its offset in *offset
    // (0 for none; offset may be null). Regular expressions without
    // positions never give a match here; use Contains.
    int Find(const char* buffer, int length, int* offset);
    // Find over text; match gets the matched bytes (emptied for none).
    int FindString(const GString& text, GString& match, int* offset);
    // Find; the match is copied to destination and NUL-terminated, cut to
    // size - 1 bytes (size 0: no limit; negative: nothing written). Returns
    // the bytes copied; destination holds "" when there is no match.
    int FindCopy(const char* buffer, int length, char* destination, int size, int* offset);
    bool Contains(const char* buffer, int length);
    bool Contains(const GString& text);
    // Expressions: runs over [0, length), keeps the code; true on a match.
    bool RegexMatches(const char* buffer, int length);
    // After a match of a marked expression: the earliest-starting marked
    // group's length and its offset in *offset (0 and 0 when none took part).
    int GetFirstMark(int* offset) const;
    // The match's offset, or with afterMatch the offset after it (*offset
    // gets it); the whole length when there is no match (*offset untouched).
    int SplitOffset(const char* buffer, int length, bool afterMatch, int* offset);
    // Removes in place the bytes before the match and, unless keepMatch, the
    // match; returns the new length (*removed = the bytes removed). No match:
    // the length, *removed untouched. Nothing is terminated.
    int RemoveUpTo(char* buffer, int length, bool keepMatch, int* removed);
    // Removes every match in place (comments are not skipped); returns the
    // new length. Expressions without positions change nothing.
    int RemoveAll(char* buffer, int length);
    // True when both C strings hold a match (each searched with its NUL) and
    // the matched parts are equal as C strings.
    bool CompareMatches(const char* a, const char* b);

private:
    enum class MarkResult { kNone, kNoGroup, kGroup };

    bool Compile(int kind);
    bool RunRegex(const char* buffer, int length);
    // False when no marked group took part in the last match.
    bool EarliestMark(int* start, int* length) const;
    MarkResult LocateMark(const char* buffer, int length, int* offset, int* markLength);
    int FindSet(const char* buffer, int length, int* offset) const;
    int FindSequence(const char* buffer, int length, int* offset) const;
    bool IsStop(char c) const { return stop_ != 0 && c == stop_; }
    bool IsOpen(char c) const { return open_ != 0 && c == open_; }
    bool IsClose(char c) const { return close_ != 0 && c == close_; }
    // The offset of the close character after from, -1 when none follows.
    int NextCloseChar(const char* buffer, int length, int from) const;

    int32_t kind_;
    GString pattern_;
    char* definition_;         // the bytes given to Set and a NUL; malloc'd
    int32_t definitionLength_;
    rx::regex_t* regex_;       // the compiled expression
    rx::regmatch_t* matches_;  // re_nsub + 1 records
    int32_t lastCode_;
    int32_t marks_[9];         // group numbers of the marked groups, -1 free, -2 end
    char open_;
    char close_;
    char stop_;
    bool skipComments_;
};
