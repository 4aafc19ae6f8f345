// GTrigger: setting a trigger from bytes or a definition text, and searching
// byte runs for it, with or without comment skipping.
#include "config/GTrigger.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "config/GIniFile.h"
#include "text/CharCodes.h"
#include "text/StrBasics.h"
#include "text/regex/Regex.h"

namespace {

constexpr int kMaxDefinitionBytes = 1024;
constexpr int kFreeSlots = 8;  // marked groups recorded; the ninth slot ends the array

// Extended syntax, "^" "$" "." at newlines, a pattern that may hold NUL bytes.
constexpr int kMarkedFlags = rx::REG_EXTENDED | rx::REG_NEWLINE | rx::REG_PEND;  // 41
constexpr int kTestOnlyFlags = kMarkedFlags | rx::REG_NOSUB;                      // 45

struct ByteSet {
    bool member[256] = {};
    ByteSet(const char* bytes, int count) {
        for (int i = 0; i < count; ++i) member[static_cast<unsigned char>(bytes[i])] = true;
    }
    bool Has(char c) const { return member[static_cast<unsigned char>(c)]; }
};

}  // namespace

// ---- Construction and setting -------------------------------------------------

GTrigger::GTrigger() { Init(); }

GTrigger::GTrigger(const GString& pattern, int kind) {
    Init();
    Set(pattern, kind);
}

GTrigger::GTrigger(const std::string& pattern, int kind) {
    Init();
    Set(pattern, kind);
}

GTrigger::GTrigger(const char* pattern, int kind) {
    Init();
    Set(pattern, kind);
}

GTrigger::GTrigger(const void* bytes, int length, int kind) {
    Init();
    Set(bytes, length, kind);
}

GTrigger::~GTrigger() { Clear(); }

void GTrigger::Init() {
    kind_ = 0;
    pattern_.Empty();
    definition_ = nullptr;
    definitionLength_ = 0;
    regex_ = nullptr;
    matches_ = nullptr;
    lastCode_ = 0;
    for (int i = 0; i < kFreeSlots; ++i) marks_[i] = -1;
    marks_[kFreeSlots] = -2;
    open_ = '(';
    close_ = ')';
    stop_ = '/';
    skipComments_ = false;
}

void GTrigger::Clear() {
    free(definition_);
    definition_ = nullptr;
    definitionLength_ = 0;
    if (regex_ != nullptr) {
        rx::regfree(regex_);
        free(regex_);
        regex_ = nullptr;
    }
    free(matches_);
    matches_ = nullptr;
    kind_ = 0;
    lastCode_ = 0;
    pattern_.Empty();
}

bool GTrigger::Set(const void* bytes, int length, int kind) {
    if (bytes == nullptr || length <= 0) {
        Clear();
        return false;
    }
    // The copy is taken before Clear: the bytes may be this trigger's own.
    auto* copy = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (copy == nullptr) {
        Clear();
        return false;
    }
    memcpy(copy, bytes, static_cast<size_t>(length));
    copy[length] = '\0';
    Clear();
    definition_ = copy;
    definitionLength_ = length;

    switch (kind) {
        case TRIGGER_CHARSET:
        case TRIGGER_SEQUENCE:
            pattern_.Assign(definition_, definitionLength_);
            if (pattern_.GetLength() != definitionLength_) return false;  // no memory
            kind_ = kind;
            return true;
        case TRIGGER_REGEX:
        case TRIGGER_REGEX_MARKED:
            return Compile(kind);
        default:
            return false;  // the copy stays until the next Clear
    }
}

bool GTrigger::Compile(int kind) {
    if (regex_ == nullptr) {
        regex_ = static_cast<rx::regex_t*>(calloc(1, sizeof(rx::regex_t)));
        if (regex_ == nullptr) {
            lastCode_ = rx::REG_ESPACE;
            return false;
        }
    }
    *regex_ = rx::regex_t{};
    for (int i = 0; i < kFreeSlots; ++i) marks_[i] = -1;
    marks_[kFreeSlots] = -2;
    regex_->re_endp = definition_ + definitionLength_;
    lastCode_ = rx::regcomp(regex_, definition_,
                            kind == TRIGGER_REGEX ? kTestOnlyFlags : kMarkedFlags, marks_);
    if (lastCode_ != 0) return false;

    matches_ = static_cast<rx::regmatch_t*>(calloc(regex_->re_nsub + 1, sizeof(rx::regmatch_t)));
    pattern_.Assign(definition_, definitionLength_);
    if (matches_ == nullptr || pattern_.GetLength() != definitionLength_) {
        rx::regfree(regex_);
        free(matches_);
        matches_ = nullptr;
        pattern_.Empty();
        lastCode_ = rx::REG_ESPACE;
        return false;
    }
    kind_ = kind;
    return true;
}

bool GTrigger::Set(const std::string& pattern, int kind) {
    if (pattern.size() > static_cast<size_t>(INT_MAX)) {
        Clear();
        return false;
    }
    return Set(pattern.data(), static_cast<int>(pattern.size()), kind);
}

bool GTrigger::Set(const GString& pattern, int kind) {
    return Set(pattern.GetBuffer(), pattern.GetLength(), kind);
}

bool GTrigger::Set(const char* pattern, int kind) {
    size_t length = pattern == nullptr ? 0 : strlen(pattern);
    if (length > static_cast<size_t>(INT_MAX)) length = 0;
    return Set(pattern, static_cast<int>(length), kind);
}

bool GTrigger::SetFromDefinition(const char* definition, bool marked) {
    if (definition == nullptr) {
        Clear();
        return false;
    }
    char text[kMaxDefinitionBytes + 1];
    StrCopyN(text, definition, sizeof text);

    const char* rest = text;
    int kind = TRIGGER_SEQUENCE;
    bool keepBlanks = false;
    if (text[0] >= '0' && text[0] <= '9' && text[1] == ':') {
        rest = text + 2;
        if (text[0] == '0') {
            kind = TRIGGER_CHARSET;
        } else if (text[0] == '1') {
            keepBlanks = true;
        } else {
            kind = marked ? TRIGGER_REGEX_MARKED : TRIGGER_REGEX;
        }
    }
    unsigned char bytes[kMaxDefinitionBytes];
    int count = ParseEscapes(bytes, rest, kMaxDefinitionBytes, keepBlanks);
    return Set(bytes, count, kind);
}

bool GTrigger::SetFromIni(GIniFile* ini, const char* key, bool marked, const char* section) {
    if (ini == nullptr || key == nullptr) {
        Clear();
        return false;
    }
    char value[kMaxDefinitionBytes] = "";
    if (section != nullptr && section[0] != '\0') {
        ini->GetString(section, key, value, sizeof value);
    } else {
        ini->GetString(key, value, sizeof value);
    }
    return SetFromDefinition(value, marked);
}

bool GTrigger::CopyFrom(const GTrigger& other) {
    // Set copies the bytes before it clears, so other may be this trigger.
    if (other.definition_ == nullptr) return Set("", 0, other.kind_);
    return Set(other.definition_, other.definitionLength_, other.kind_);
}

void GTrigger::SetCommentChars(char open, char close, char stop) {
    open_ = open;
    close_ = close;
    stop_ = stop;
    skipComments_ = open != 0 || close != 0 || stop != 0;
}

// ---- Queries ----------------------------------------------------------------

size_t GTrigger::GetErrorText(char* buffer, size_t size) const {
    if (IsRegex()) return rx::regerror(lastCode_, regex_, buffer, size);
    if (kind_ != 0 && buffer != nullptr && size != 0) buffer[0] = '\0';
    return 0;
}

int GTrigger::GetMarkCount() const {
    if (kind_ != TRIGGER_REGEX_MARKED) return 0;
    int count = 0;
    while (count < kFreeSlots && marks_[count] >= 0) ++count;
    return count;
}

// ---- Regular expressions --------------------------------------------------------

bool GTrigger::RunRegex(const char* buffer, int length) {
    matches_[0].rm_so = 0;
    matches_[0].rm_eo = length;
    lastCode_ = rx::regexec(regex_, buffer, regex_->re_nsub + 1, matches_, rx::REG_STARTEND);
    return lastCode_ == 0;
}

bool GTrigger::RegexMatches(const char* buffer, int length) {
    if (!IsRegex() || matches_ == nullptr || buffer == nullptr || length < 0) return false;
    return RunRegex(buffer, length);
}

bool GTrigger::EarliestMark(int* start, int* length) const {
    int bestStart = -1;
    int bestLength = 0;
    if (kind_ == TRIGGER_REGEX_MARKED && matches_ != nullptr) {
        for (int i = 0; i < kFreeSlots && marks_[i] >= 0; ++i) {
            if (static_cast<size_t>(marks_[i]) > regex_->re_nsub) continue;
            const rx::regmatch_t& m = matches_[marks_[i]];
            if (m.rm_so < 0) continue;  // took no part
            if (bestStart < 0 || m.rm_so < bestStart) {  // on equal starts the earlier slot wins
                bestStart = m.rm_so;
                bestLength = m.rm_eo - m.rm_so;
            }
        }
    }
    *start = bestStart < 0 ? 0 : bestStart;
    *length = bestLength;
    return bestStart >= 0;
}

int GTrigger::GetFirstMark(int* offset) const {
    int start = 0;
    int length = 0;
    EarliestMark(&start, &length);
    if (offset != nullptr) *offset = start;
    return length;
}

// The earliest marked group of a match, with the comment rules applied when
// skipping is on. A match inside a comment that closes after its start makes
// the search start again at the close character; that is a loop here, so a
// text of many comments cannot run the stack out.
GTrigger::MarkResult GTrigger::LocateMark(const char* buffer, int length, int* offset,
                                          int* markLength) {
    int base = 0;
    for (;;) {
        const char* text = buffer + base;
        int count = length - base;
        if (!RunRegex(text, count)) return MarkResult::kNone;
        int start = 0;
        int size = 0;
        if (!EarliestMark(&start, &size)) return MarkResult::kNoGroup;

        bool again = false;
        // An empty group may start at the end of the text: no byte to look at.
        bool atCommentChar = start < count && (IsOpen(text[start]) || IsClose(text[start]));
        if (skipComments_ && start > 0 && !atCommentChar) {
            for (int i = 0; i < start; ++i) {
                if (IsStop(text[i])) return MarkResult::kNone;
                if (!IsOpen(text[i])) continue;
                int close = NextCloseChar(text, count, i + 1);
                if (close < 0) return MarkResult::kNone;  // the match lies in an open comment
                if (close > start) {
                    base += close;
                    again = true;
                    break;
                }
                i = close;
            }
        }
        if (again) continue;
        *offset = base + start;
        *markLength = size;
        return MarkResult::kGroup;
    }
}

// ---- Sets and sequences ---------------------------------------------------------

int GTrigger::NextCloseChar(const char* buffer, int length, int from) const {
    for (int i = from; i < length; ++i) {
        if (IsClose(buffer[i])) return i;
    }
    return -1;
}

int GTrigger::FindSet(const char* buffer, int length, int* offset) const {
    const char* set = pattern_.GetBuffer();
    int setLength = pattern_.GetLength();
    if (set == nullptr || setLength == 0) return 0;
    if (!skipComments_) {
        // The set's order decides: its first byte that occurs anywhere wins.
        for (int k = 0; k < setLength; ++k) {
            const void* p = memchr(buffer, static_cast<unsigned char>(set[k]), static_cast<size_t>(length));
            if (p != nullptr) {
                *offset = static_cast<int>(static_cast<const char*>(p) - buffer);
                return 1;
            }
        }
        return 0;
    }
    ByteSet members(set, setLength);
    for (int i = 0; i < length; ++i) {
        char c = buffer[i];
        if (IsStop(c)) return 0;
        if (IsOpen(c)) {
            int close = NextCloseChar(buffer, length, i + 1);
            if (close < 0) return 0;
            i = close;
            continue;
        }
        if (IsClose(c)) continue;  // comment characters are never members
        if (members.Has(c)) {
            *offset = i;
            return 1;
        }
    }
    return 0;
}

int GTrigger::FindSequence(const char* buffer, int length, int* offset) const {
    const char* seq = pattern_.GetBuffer();
    int seqLength = pattern_.GetLength();
    if (seq == nullptr || seqLength == 0 || seqLength > length) return 0;
    const int last = length - seqLength;
    for (int i = 0; i <= last; ++i) {
        if (skipComments_) {
            if (IsStop(buffer[i])) return 0;
            if (IsOpen(buffer[i])) {
                int close = NextCloseChar(buffer, length, i + 1);
                if (close < 0) return 0;
                i = close;  // the loop goes on after the close character
                continue;
            }
        }
        if (buffer[i] == seq[0] && memcmp(buffer + i, seq, static_cast<size_t>(seqLength)) == 0) {
            *offset = i;
            return seqLength;
        }
    }
    return 0;
}

// ---- Matching -------------------------------------------------------------------

int GTrigger::Find(const char* buffer, int length, int* offset) {
    int where = 0;
    int size = 0;
    if (buffer != nullptr && length > 0) {
        switch (kind_) {
            case TRIGGER_CHARSET:
                size = FindSet(buffer, length, &where);
                break;
            case TRIGGER_SEQUENCE:
                size = FindSequence(buffer, length, &where);
                break;
            case TRIGGER_REGEX_MARKED: {
                int start = 0;
                int markLength = 0;
                if (LocateMark(buffer, length, &start, &markLength) == MarkResult::kGroup &&
                    markLength > 0) {
                    where = start;
                    size = markLength;
                }
                break;
            }
            default:
                break;  // unset, or an expression without positions
        }
    }
    if (size == 0) where = 0;
    if (offset != nullptr) *offset = where;
    return size;
}

int GTrigger::FindString(const GString& text, GString& match, int* offset) {
    int where = 0;
    int size = Find(text.GetBuffer(), text.GetLength(), &where);
    if (size > 0) {
        match.Assign(text.GetBuffer() + where, size);
    } else {
        match.Empty();
    }
    if (offset != nullptr) *offset = where;
    return size;
}

int GTrigger::FindCopy(const char* buffer, int length, char* destination, int size, int* offset) {
    int where = 0;
    int found = Find(buffer, length, &where);
    if (offset != nullptr) *offset = where;
    if (destination == nullptr || size < 0) return 0;
    int count = found;
    if (size > 0 && count > size - 1) count = size - 1;
    if (count > 0) memmove(destination, buffer + where, static_cast<size_t>(count));
    destination[count] = '\0';
    return count;
}

bool GTrigger::Contains(const char* buffer, int length) {
    if (buffer == nullptr || length <= 0) return false;
    int where = 0;
    switch (kind_) {
        case TRIGGER_CHARSET:
            return FindSet(buffer, length, &where) > 0;
        case TRIGGER_SEQUENCE:
            return FindSequence(buffer, length, &where) > 0;
        case TRIGGER_REGEX:
            return RegexMatches(buffer, length);
        case TRIGGER_REGEX_MARKED: {
            int markLength = 0;
            return LocateMark(buffer, length, &where, &markLength) != MarkResult::kNone;
        }
        default:
            return false;
    }
}

bool GTrigger::Contains(const GString& text) { return Contains(text.GetBuffer(), text.GetLength()); }

int GTrigger::SplitOffset(const char* buffer, int length, bool afterMatch, int* offset) {
    int where = 0;
    int size = Find(buffer, length, &where);
    if (size == 0) return length;
    int result = afterMatch ? where + size : where;
    if (offset != nullptr) *offset = result;
    return result;
}

int GTrigger::RemoveUpTo(char* buffer, int length, bool keepMatch, int* removed) {
    int where = 0;
    int size = Find(buffer, length, &where);
    if (size == 0) return length;
    int cut = keepMatch ? where : where + size;
    memmove(buffer, buffer + cut, static_cast<size_t>(length - cut));
    if (removed != nullptr) *removed = cut;
    return length - cut;
}

int GTrigger::RemoveAll(char* buffer, int length) {
    if (buffer == nullptr || length <= 0) return 0;
    switch (kind_) {
        case TRIGGER_CHARSET: {
            ByteSet members(pattern_.GetBuffer(), pattern_.GetLength());
            int kept = 0;
            for (int i = 0; i < length; ++i) {
                if (!members.Has(buffer[i])) buffer[kept++] = buffer[i];
            }
            return kept;
        }
        case TRIGGER_SEQUENCE: {
            // The text is the kept bytes [0, kept) followed by the unread
            // bytes [read, length); comparing at offset kept reads the unread
            // ones, so a removal is followed by a comparison at the same
            // offset, never before it.
            const char* seq = pattern_.GetBuffer();
            int seqLength = pattern_.GetLength();
            if (seq == nullptr || seqLength == 0) return length;
            int kept = 0;
            int read = 0;
            while (read <= length - seqLength) {
                if (memcmp(buffer + read, seq, static_cast<size_t>(seqLength)) == 0) {
                    read += seqLength;
                } else {
                    buffer[kept++] = buffer[read++];
                }
            }
            while (read < length) buffer[kept++] = buffer[read++];
            return kept;
        }
        case TRIGGER_REGEX_MARKED:
            while (length > 0 && RunRegex(buffer, length)) {
                int start = 0;
                int size = GetFirstMark(&start);
                if (size == 0) break;  // no marked group took part, or it is empty
                memmove(buffer + start, buffer + start + size, static_cast<size_t>(length - start - size));
                length -= size;
            }
            return length;
        default:
            return length;
    }
}

bool GTrigger::CompareMatches(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    size_t lengthA = strlen(a);
    size_t lengthB = strlen(b);
    if (lengthA >= static_cast<size_t>(INT_MAX) || lengthB >= static_cast<size_t>(INT_MAX)) return false;
    int whereA = 0;
    int whereB = 0;
    int sizeA = Find(a, static_cast<int>(lengthA) + 1, &whereA);
    if (sizeA == 0) return false;
    int sizeB = Find(b, static_cast<int>(lengthB) + 1, &whereB);
    if (sizeB == 0) return false;
    // As C strings: each run ends at its end or at a NUL inside it.
    for (int i = 0;; ++i) {
        char ca = i < sizeA ? a[whereA + i] : '\0';
        char cb = i < sizeB ? b[whereB + i] : '\0';
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}
