// Dollar-sign variables and their expansion.
#include "config/GEnvironment.h"

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "config/GIniFile.h"
#include "text/Lists.h"
#include "text/Paths.h"
#include "text/StrBasics.h"

// ---- Locking ---------------------------------------------------------------

// Holds one environment's mutex (while its lock flag is set); can move on
// to another environment, releasing the first.
class GEnvironment::Guard {
public:
    explicit Guard(GEnvironment* env) { Take(env); }
    ~Guard() { Release(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    void Take(GEnvironment* env) {
        if (env == env_ && held_) return;
        Release();
        env_ = env;
        held_ = env != nullptr && env->lock_ && env->mutex_.Lock();
    }
    void Release() {
        if (held_) env_->mutex_.Unlock();
        held_ = false;
        env_ = nullptr;
    }

private:
    GEnvironment* env_ = nullptr;
    bool held_ = false;
};

namespace {

constexpr int kMaxDepth = 20;
constexpr int kWidthBufferSize = 4096;
constexpr int kMaxWidth = 1000;
constexpr int kMaxPathInput = 16352;
// Replacements of one collapse; each one changes the text, and a set of
// values that keeps recreating itself must still end.
constexpr int kMaxCollapseSteps = 1000;

bool IsAlnum(char c) { return isalnum(static_cast<unsigned char>(c)) != 0; }

// text (or "" when null) into dest; dest, or null when text is null.
char* CopyOrEmpty(char* dest, int size, const char* text) {
    StrCopyN(dest, text != nullptr ? text : "", size);
    return text != nullptr ? dest : nullptr;
}

const char* Bare(const char* name) { return name != nullptr && *name == '$' ? name + 1 : name; }

__time64_t RealClock() { return _time64(nullptr); }

std::atomic<GEnvironment::Clock> g_clock{RealClock};

// How a built-in value is made from its strftime text.
enum class Form { kPlain, kStrip, kNoLeadingZero, kClean };

struct Builtin {
    const char* name;
    const char* format;
    Form form;
};

const Builtin kBuiltins[GEnvironment::kBuiltinCount] = {
    {"TIME", "%X", Form::kPlain},
    {"DATE", "%x", Form::kPlain},
    {"DATETIME", "%x %X", Form::kPlain},
    {"TIMESTRIP", "%X", Form::kStrip},
    {"DATESTRIP", "%x", Form::kStrip},
    {"DATETIMESTRIP", "%x %X", Form::kStrip},
    {"DATEA", "%a", Form::kPlain},
    {"DATEAA", "%A", Form::kPlain},
    {"DATEB", "%b", Form::kPlain},
    {"DATEBB", "%B", Form::kPlain},
    {"DATED", "%d", Form::kNoLeadingZero},
    {"DATEJ", "%j", Form::kPlain},
    {"DATEM", "%m", Form::kPlain},
    {"DATEU", "%U", Form::kPlain},
    {"DATEW", "%w", Form::kPlain},
    {"DATEWW", "%W", Form::kPlain},
    {"DATEY", "%y", Form::kPlain},
    {"DATEYY", "%Y", Form::kPlain},
    {"TIMEH", "%H", Form::kPlain},
    {"TIMEI", "%I", Form::kPlain},
    {"TIMEM", "%M", Form::kPlain},
    {"TIMEP", "%p", Form::kPlain},
    {"TIMES", "%S", Form::kPlain},
    {"TIMECLEAN", "%X", Form::kClean},
    {"DATECLEAN", "%x", Form::kClean},
    {"DATETIMECLEAN", "%x %X", Form::kClean},
    {"DATEDD", "%d", Form::kPlain},
    {"DATEMM", "%m", Form::kNoLeadingZero},
};

const char* const kTransferVariables[] = {
    "RECVFILENAME", "RECVDIRNAME", "RECVPATH", "RECVBYTES", "RECVLINES", "RECVERRORS", "RECVLPS",
    "RECVCPS", "RECVFILESIZE", "RECVTIME", "SENDFILENAME", "SENDDIRNAME", "SENDPATH", "SENDCOUNT",
    "SENDBYTES", "SENDLINES", "SENDERRORS", "SENDLPS", "SENDCPS", "SENDTIME", "SENDFILESIZE",
    "COMPARECNC", "COMPAREPC", "COMPAREINFO", "COMPAREDIFFS", "COMPARENOCNC", "COMPARENOPC",
    "INFOFILENAME", "INFODIRNAME", "INFOPATH", "INFOCOUNT", "INFOBYTES", "INFOLINES", "INFOERRORS",
    "INFOLPS", "INFOCPS", "INFOTIME", "INFOTIMESEC", "INFOFILESIZE", "INFOTAG", "MSGTEXT",
    "MSGTEXT2", "MSGTEXT3", "MSGTEXT4", "MSGTEXT5", "MSGTEXT6", "MSGTEXT7", "MSGTEXT8", "MSGTEXT9",
    "MSGTEXT10", "MSGTEXT11", "MSGTEXT12", "MSGTEXT13", "MSGTEXT14", "MSGTEXT15", "MSGTEXT16",
    "INFOFILENAMENOEXT", "RECVFILENAMENOEXT", "SENDFILENAMENOEXT",
};
const char* const kExtendedTransferVariables[] = {
    "FEEDRATE", "SPINDLESPEED", "LASTTOOL", "ACTIVETOOL", "ERRTEXT", "ERRINFO", "ERRDESC",
    "INFOTEXT", "INFOERRDESC", "INFOALL", "INFOPRGNAME", "RECVERRTEXT", "RECVERRINFO",
    "RECVERRDESC", "RECVPRGNAME", "RECVCOUNT", "SENDPRGNAME",
};
static_assert(sizeof kTransferVariables / sizeof kTransferVariables[0] == 59);
static_assert(sizeof kExtendedTransferVariables / sizeof kExtendedTransferVariables[0] == 17);

// Bounded output of the expansion: at most size - 1 characters and a NUL.
class Output {
public:
    Output(char* out, int size) : out_(out), size_(size) { out_[0] = '\0'; }
    void Put(char c) {
        if (length_ < size_ - 1) out_[length_++] = c;
        out_[length_] = '\0';
    }
    void Put(const char* text) {
        while (*text != '\0' && length_ < size_ - 1) out_[length_++] = *text++;
        out_[length_] = '\0';
    }
    char* End() { return out_ + length_; }
    int Room() const { return size_ - length_; }
    void Grew(int n) { length_ += n; }
    int Length() const { return length_; }

private:
    char* out_;
    int size_;
    int length_ = 0;
};

// "[", optional "+" or "-", digits, optional "." or "*", "]" at text[*pos].
struct Width {
    char sign = 0;
    int n = 0;
    char mode = 0;
};

bool ParseWidth(const char* text, int length, int* pos, Width* width) {
    int p = *pos;
    if (p >= length || text[p] != '[') return false;
    ++p;
    if (p < length && (text[p] == '+' || text[p] == '-')) width->sign = text[p++];
    if (p >= length || !isdigit(static_cast<unsigned char>(text[p]))) return false;
    int n = 0;
    while (p < length && isdigit(static_cast<unsigned char>(text[p]))) {
        n = n * 10 + (text[p++] - '0');
        if (n > kMaxWidth) n = kMaxWidth + 1;  // keeps counting from overflowing
    }
    width->n = n > kMaxWidth ? kMaxWidth : n;
    if (p < length && (text[p] == '.' || text[p] == '*')) width->mode = text[p++];
    if (p >= length || text[p] != ']') return false;
    *pos = p + 1;
    return true;
}

// Pads, cuts or shortens the expanded value in work (kWidthBufferSize bytes).
void ApplyWidth(char* work, const Width& width, char separator) {
    const int n = width.n;
    int e = static_cast<int>(strlen(work));
    if (e > n) {
        if (width.mode == '*') {
            work[n] = '\0';
        } else if (width.mode == '.') {
            char shortened[1024];
            if (GEnvironment::ShortenPathToCharsSep(shortened, work, n, separator) != nullptr)
                StrCopyN(work, shortened, kWidthBufferSize);
            e = static_cast<int>(strlen(work));
            if (e < n) {
                memset(work + e, ' ', static_cast<size_t>(n - e));
                work[n] = '\0';
            }
        }
        return;
    }
    if (e == n) return;
    const int blanks = n - e;
    const int before = width.sign == '+' ? (blanks + 1) / 2 : width.sign == '-' ? blanks : 0;
    memmove(work + before, work, static_cast<size_t>(e));
    memset(work, ' ', static_cast<size_t>(before));
    memset(work + before + e, ' ', static_cast<size_t>(blanks - before));
    work[n] = '\0';
}

// The next reference in text at or after *pos: its name (51 bytes) and the
// position after it; "$$" is passed over. False when there is none.
bool NextReference(const char* text, size_t* pos, char* name) {
    for (size_t i = *pos; text[i] != '\0'; ++i) {
        if (text[i] != '$') continue;
        if (text[i + 1] == '$') {
            ++i;
            continue;
        }
        if (!IsAlnum(text[i + 1])) continue;
        size_t n = 0;
        while (n < GEnvironment::kMaxNameLength && IsAlnum(text[i + 1 + n])) {
            name[n] = text[i + 1 + n];
            ++n;
        }
        name[n] = '\0';
        *pos = i + 1 + n;
        return true;
    }
    return false;
}

}  // namespace

// ---- Construction and the table ---------------------------------------------

GEnvironment::Clock GEnvironment::SetClock(Clock clock) { return g_clock.exchange(clock != nullptr ? clock : RealClock); }

GEnvironment::GEnvironment() = default;

GEnvironment::GEnvironment(GEnvironment& other) { CopyVariables(other); }

GEnvironment::GEnvironment(GIniFile& store, const char* section) { LoadFromIni(&store, section); }

GEnvironment::~GEnvironment() {
    for (int i = 0; i < count_; ++i) {
        delete[] names_[i];
        delete[] values_[i];
    }
}

bool GEnvironment::SetVariableLocked(const char* name, const char* value) {
    name = Bare(name);
    if (name == nullptr || *name == '\0' || value == nullptr) return false;
    if (strlen(name) > static_cast<size_t>(kMaxNameLength) || FindBuiltin(name) >= 0) return false;
    const int index = FindName(name, names_, count_);
    if (index < 0 && count_ >= kMaxVariables) return false;
    char* copy = StrDupNew(value);
    if (copy == nullptr) return false;
    if (index >= 0) {
        delete[] values_[index];
        values_[index] = copy;
        return true;
    }
    char* nameCopy = StrDupNew(name);
    if (nameCopy == nullptr) {
        delete[] copy;
        return false;
    }
    names_[count_] = nameCopy;
    values_[count_] = copy;
    ++count_;
    return true;
}

bool GEnvironment::SetVariable(const char* name, const char* value) {
    Guard guard(this);
    return SetVariableLocked(name, value);
}

bool GEnvironment::SetVariableFormat(const char* name, const char* format, ...) {
    if (format == nullptr) return false;
    char text[8192];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return false;
    return SetVariable(name, text);
}

bool GEnvironment::SetPathVariable(const char* name, const char* path) {
    if (path == nullptr) return false;
    Guard guard(this);
    char text[1025];
    StrCopyN(text, path, sizeof text);
    for (char* p = text; *p != '\0'; ++p)
        if (*p == '\\') *p = separator_;
    return SetVariableLocked(name, text);
}

bool GEnvironment::RemoveVariable(const char* name) {
    Guard guard(this);
    const int index = FindName(name, names_, count_);
    if (index < 0) return false;
    delete[] names_[index];
    delete[] values_[index];
    for (int i = index; i + 1 < count_; ++i) {
        names_[i] = names_[i + 1];
        values_[i] = values_[i + 1];
    }
    --count_;
    names_[count_] = nullptr;
    values_[count_] = nullptr;
    return true;
}

void GEnvironment::Clear() {
    Guard guard(this);
    for (int i = 0; i < count_; ++i) {
        delete[] names_[i];
        delete[] values_[i];
        names_[i] = values_[i] = nullptr;
    }
    count_ = 0;
    parent_ = nullptr;
}

void GEnvironment::CopyVariables(GEnvironment& other) {
    if (&other == this) return;
    // A snapshot first: holding both locks at once could deadlock two
    // threads copying in opposite directions.
    std::vector<std::pair<std::string, std::string>> copies;
    {
        Guard guard(&other);
        for (int i = 0; i < other.count_; ++i) copies.emplace_back(other.names_[i], other.values_[i]);
    }
    Guard guard(this);
    for (const auto& [name, value] : copies) SetVariableLocked(name.c_str(), value.c_str());
}

void GEnvironment::ResetTransferVariables(bool extended) {
    Guard guard(this);
    for (const char* name : kTransferVariables) SetVariableLocked(name, "");
    if (extended)
        for (const char* name : kExtendedTransferVariables) SetVariableLocked(name, "");
}

void GEnvironment::SetParent(GEnvironment* parent) {
    Guard guard(this);
    parent_ = parent;
}

GEnvironment* GEnvironment::Parent() {
    Guard guard(this);
    return parent_;
}

void GEnvironment::SetSeparator(char separator) {
    Guard guard(this);
    separator_ = separator;
}

int GEnvironment::GetCount() {
    Guard guard(this);
    return count_;
}

const char* GEnvironment::GetNameAt(int index) {
    Guard guard(this);
    return index >= 0 && index < count_ ? names_[index] : nullptr;
}

const char* GEnvironment::GetValueAt(int index) {
    Guard guard(this);
    return index >= 0 && index < count_ ? values_[index] : nullptr;
}

char* GEnvironment::CopyNameAt(char* dest, int size, int index) {
    if (dest == nullptr || size <= 0) return nullptr;
    Guard guard(this);
    return CopyOrEmpty(dest, size, index >= 0 && index < count_ ? names_[index] : nullptr);
}

char* GEnvironment::CopyValueAt(char* dest, int size, int index) {
    if (dest == nullptr || size <= 0) return nullptr;
    Guard guard(this);
    return CopyOrEmpty(dest, size, index >= 0 && index < count_ ? values_[index] : nullptr);
}

int GEnvironment::FindVariable(const char* name) {
    Guard guard(this);
    return FindName(name, names_, count_);
}

int GEnvironment::FindName(const char* name, const char* const* names, int count) {
    name = Bare(name);
    if (name == nullptr || *name == '\0' || names == nullptr) return -1;
    for (int i = 0; i < count; ++i)
        if (names[i] != nullptr && _stricmp(names[i], name) == 0) return i;
    return -1;
}

int GEnvironment::FindBuiltin(const char* name) {
    name = Bare(name);
    if (name == nullptr || *name == '\0') return -1;
    for (int i = 0; i < kBuiltinCount; ++i)
        if (_stricmp(kBuiltins[i].name, name) == 0) return i;
    return -1;
}

// ---- Looking values up -------------------------------------------------------

const char* GEnvironment::BuiltinValue(int index) {
    const Builtin& builtin = kBuiltins[index];
    char text[128] = "";
    __time64_t now = g_clock.load()();
    struct tm local;
    if (_localtime64_s(&local, &now) == 0 && strftime(text, sizeof text, builtin.format, &local) == 0)
        text[0] = '\0';
    switch (builtin.form) {
    case Form::kPlain:
        break;
    case Form::kStrip: {
        char* out = text;
        for (const char* in = text; *in != '\0'; ++in)
            if (IsAlnum(*in) || isspace(static_cast<unsigned char>(*in))) *out++ = *in;
        *out = '\0';
        break;
    }
    case Form::kNoLeadingZero:
        if (text[0] == '0') memmove(text, text + 1, strlen(text));
        break;
    case Form::kClean:
        for (char* p = text; *p != '\0'; ++p)
            if (*p == '/' || *p == '\\' || *p == ':' || *p == ',') *p = '-';
        RemoveIllegalFileChars(text);
        break;
    }
    StrCopyN(builtin_, text, sizeof builtin_);
    return builtin_;
}

const char* GEnvironment::OwnValue(const char* name) {
    Guard guard(this);
    const int index = FindName(name, names_, count_);
    return index >= 0 ? values_[index] : nullptr;
}

const char* GEnvironment::Lookup(const char* name, bool nullIfMissing, Guard& owner, bool* cycle) {
    Guard self(this);
    *cycle = false;
    name = Bare(name);
    if (name == nullptr || *name == '\0') return nullptr;
    if (const int builtin = FindBuiltin(name); builtin >= 0) {
        owner.Take(this);
        return BuiltinValue(builtin);
    }
    // The parents, nearest first; the farthest is asked first.
    GEnvironment* chain[kMaxParents];
    int n = 0;
    for (GEnvironment* p = parent_; p != nullptr; p = p->Parent()) {
        bool seen = p == this || n == kMaxParents;
        for (int i = 0; i < n && !seen; ++i) seen = chain[i] == p;
        if (seen) {
            *cycle = true;
            return nullptr;
        }
        chain[n++] = p;
    }
    for (int i = n - 1; i >= 0; --i) {
        owner.Take(chain[i]);
        if (const char* value = chain[i]->OwnValue(name)) return value;
    }
    owner.Take(this);
    if (const char* value = OwnValue(name)) return value;
    owner.Release();
    return nullIfMissing ? nullptr : name;
}

const char* GEnvironment::GetValue(const char* name, bool nullIfMissing) {
    Guard guard(this);
    Guard owner(nullptr);
    bool cycle = false;
    const char* value = Lookup(name, true, owner, &cycle);
    if (value == nullptr && !nullIfMissing) return Bare(name);
    return value;
}

// ---- Expansion ------------------------------------------------------------

int GEnvironment::Expand(char* out, int size, const char* text) { return ExpandText(out, size, text, -1, 0); }

int GEnvironment::ExpandText(char* out, int size, const char* text, int length, int depth) {
    if (out == nullptr || size <= 0) return -1;
    Output output(out, size);
    if (text == nullptr) return 0;
    Guard guard(this);
    const int end = length < 0 ? static_cast<int>(strlen(text)) : static_cast<int>(strnlen(text, static_cast<size_t>(length)));
    int i = 0;
    while (i < end) {
        const char c = text[i];
        if (c == '$') {
            if (i + 1 < end && text[i + 1] == '$') {
                output.Put('$');
                i += 2;
                continue;
            }
            if (i + 1 >= end || !IsAlnum(text[i + 1])) {
                output.Put('$');
                ++i;
                continue;
            }
            if (depth > kMaxDepth) return -1;
            char name[kMaxNameLength + 1];
            int n = 0;
            while (n < kMaxNameLength && i + 1 + n < end && IsAlnum(text[i + 1 + n])) {
                name[n] = text[i + 1 + n];
                ++n;
            }
            name[n] = '\0';
            int next = i + 1 + n;
            Width width;
            const bool hasWidth = ParseWidth(text, end, &next, &width);

            Guard owner(nullptr);
            bool cycle = false;
            const char* value = Lookup(name, true, owner, &cycle);
            if (cycle) return -1;
            if (value == nullptr) {
                // Not a reference: the name and any bracket are plain text.
                output.Put('$');
                ++i;
                continue;
            }
            // A built-in value lives in a buffer that nested lookups reuse.
            char builtin[sizeof builtin_];
            if (value == builtin_) value = StrCopyN(builtin, value, sizeof builtin);

            if (!hasWidth) {
                const int r = ExpandText(output.End(), output.Room(), value, -1, depth + 1);
                if (r < 0) return -1;
                output.Grew(r);
            } else {
                char work[kWidthBufferSize];
                if (ExpandText(work, sizeof work, value, -1, depth + 1) < 0) return -1;
                ApplyWidth(work, width, separator_);
                output.Put(work);
            }
            i = next;
            continue;
        }
        if (c == '|') {
            if (i + 1 < end && text[i + 1] == '|') {
                output.Put('|');
                i += 2;
                continue;
            }
            if (i + 1 == end) break;
            ++i;  // a single "|" only ends a name
            continue;
        }
        if (c == '@' && i + 1 < end && text[i + 1] == '@' && (i == 0 || text[i - 1] != '@')) {
            ++i;
            continue;
        }
        output.Put(c);
        ++i;
    }
    return output.Length();
}

char* GEnvironment::ExpandInPlace(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return nullptr;
    std::unique_ptr<char[]> work(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (!work) return nullptr;
    if (ExpandText(work.get(), size, buffer, -1, 0) < 0) return nullptr;
    memcpy(buffer, work.get(), strlen(work.get()) + 1);
    return buffer;
}

bool GEnvironment::ExpandStdString(std::string& text, int size) {
    if (size <= 0) return false;
    std::unique_ptr<char[]> work(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (!work) return false;
    if (ExpandText(work.get(), size, text.c_str(), -1, 0) < 0) return false;
    text = work.get();
    return true;
}

char* GEnvironment::ExpandVariable(char* out, const char* name, int size) {
    if (out == nullptr || size <= 0) return nullptr;
    Guard guard(this);
    Guard owner(nullptr);
    bool cycle = false;
    const char* value = Lookup(name, true, owner, &cycle);
    if (value == nullptr) return nullptr;
    char builtin[sizeof builtin_];
    if (value == builtin_) value = StrCopyN(builtin, value, sizeof builtin);
    return ExpandText(out, size, value, -1, 0) < 0 ? nullptr : out;
}

char* GEnvironment::ExpandValueAt(char* out, int index, int size) {
    if (out == nullptr || size <= 0) return nullptr;
    Guard guard(this);
    if (index < 0 || index >= count_) return nullptr;
    return ExpandText(out, size, values_[index], -1, 0) < 0 ? nullptr : out;
}

char* GEnvironment::ExpandNameAt(char* out, int index, int size) {
    Guard guard(this);
    if (index < 0 || index >= count_) return nullptr;
    return ExpandVariable(out, names_[index], size);
}

// ---- Dependencies and collapsing -------------------------------------------

bool GEnvironment::DependsOn(int index, int target, int depth) {
    Guard guard(this);
    if (index < 0 || index >= count_ || index == target || target < 0 || target >= count_) return true;
    if (depth > kMaxDepth) return false;
    const char* value = values_[index];
    char name[kMaxNameLength + 1];
    size_t pos = 0;
    while (NextReference(value, &pos, name)) {
        // A built-in value never leads to a variable of the table.
        if (FindBuiltin(name) >= 0) continue;
        if (DependsOn(FindName(name, names_, count_), target, depth + 1)) return true;
    }
    return false;
}

bool GEnvironment::RefersTo(const char* name, const char* text) {
    name = Bare(name);
    if (name == nullptr || *name == '\0' || text == nullptr) return false;
    const size_t n = strlen(name);
    for (const char* p = strchr(text, '$'); p != nullptr; p = strchr(p + 1, '$'))
        if (_strnicmp(p + 1, name, n) == 0 && !IsAlnum(p[1 + n])) return true;
    return false;
}

char* GEnvironment::CollapseToVariables(const char* excluded, char* out, int size, const char* text,
                                        bool wholeComponents) {
    if (out == nullptr || size <= 0) return out;
    out[0] = '\0';
    // The text must fit with its NUL.
    if (text == nullptr || strlen(text) >= static_cast<size_t>(size)) return out;
    Guard guard(this);
    const bool excluding = excluded != nullptr && *Bare(excluded) != '\0';
    const int excludedIndex = excluding ? FindName(excluded, names_, count_) : -1;

    std::vector<std::string> candidates(static_cast<size_t>(count_));
    for (int i = 0; i < count_; ++i) {
        if (excluding && (i == excludedIndex || RefersTo(excluded, values_[i]))) continue;
        if (excludedIndex >= 0 && DependsOn(i, excludedIndex, 0)) continue;
        char expanded[kWidthBufferSize];
        if (ExpandText(expanded, sizeof expanded, values_[i], -1, 0) > 0) candidates[static_cast<size_t>(i)] = expanded;
    }

    std::string result = text;
    for (int step = 0; step < kMaxCollapseSteps; ++step) {
        int best = -1;
        size_t bestAt = 0, bestLength = 0;
        for (int i = 0; i < count_; ++i) {
            const std::string& candidate = candidates[static_cast<size_t>(i)];
            if (candidate.size() <= bestLength) continue;  // equal lengths: the earlier one
            for (const char* hit = StrStrNoCase2(result.c_str(), candidate.c_str()); hit != nullptr;
                 hit = StrStrNoCase2(hit + 1, candidate.c_str())) {
                const size_t at = static_cast<size_t>(hit - result.c_str());
                const size_t after = at + candidate.size();
                if (wholeComponents && !((at == 0 || result[at - 1] == '\\') &&
                                         (after == result.size() || result[after] == '\\')))
                    continue;
                best = i;
                bestAt = at;
                bestLength = candidate.size();
                break;
            }
        }
        if (best < 0) break;
        std::string reference = std::string("$") + names_[best];
        // A letter, digit or "[" right after the reference would be read as
        // part of it: "|" ends the name and disappears on expansion.
        const size_t after = bestAt + bestLength;
        if (after < result.size() && (IsAlnum(result[after]) || result[after] == '[')) reference += '|';
        if (result.size() - bestLength + reference.size() > static_cast<size_t>(size - 1)) break;
        result.replace(bestAt, bestLength, reference);
    }
    StrCopyN(out, result.c_str(), size);
    return out;
}

// ---- Shortening paths ------------------------------------------------------

char* GEnvironment::ShortenPathToCharsSep(char* out, const char* path, int width, char separator) {
    if (path == nullptr || out == nullptr) return nullptr;
    const size_t length = strlen(path);
    if (length >= static_cast<size_t>(kMaxPathInput)) return nullptr;
    if (static_cast<long>(length) <= static_cast<long>(width) - 2) return StrCopyN(out, path, 1024);

    char text[kMaxPathInput];
    memcpy(text, path, length + 1);
    auto isSeparator = [separator](char c) { return c == '\\' || c == '/' || (c != '\0' && c == separator); };
    auto fits = [&] {
        return static_cast<long>(strlen(text)) <= static_cast<long>(width) - 3 || strcmp(text, "..") == 0;
    };
    // "\" anywhere from `from` on, else "/", else the separator; -1 for none.
    auto findSeparator = [separator](const char* s, size_t from) -> long {
        if (strlen(s) <= from) return -1;
        for (char c : {'\\', '/', separator}) {
            if (c == '\0') continue;
            if (const char* hit = strchr(s + from, c)) return hit - s;
        }
        return -1;
    };

    size_t rootLength = 0;
    if (length >= 5) {
        if (isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' && isSeparator(text[2])) {
            rootLength = 3;
        } else if (isSeparator(text[0]) && text[1] == text[0]) {
            if (const char* next = strchr(text + 2, text[0])) rootLength = static_cast<size_t>(next - text) + 1;
        }
    }

    char* rest = text + rootLength;
    // First step: the first component becomes "..".
    if (const long at = findSeparator(rest, 2); at >= 0) {
        rest[0] = rest[1] = '.';
        memmove(rest + 2, rest + at, strlen(rest + at) + 1);
        // Further steps: the component after the ".." goes.
        while (!fits()) {
            const char* after = rest + 3;
            const long next = findSeparator(after, 0);
            if (next < 0) break;
            memmove(rest + 2, after + next, strlen(after + next) + 1);
        }
    }

    bool rootDropped = false;
    while (!fits()) {
        const size_t n = strlen(text);
        if (!rootDropped) {
            rootDropped = true;
            memmove(text, text + rootLength, n - rootLength + 1);
        } else if (n >= 3 && text[0] == '.' && text[1] == '.' && isSeparator(text[2])) {
            memmove(text, text + 3, n - 2);
        } else if (n >= 3) {
            text[n - 3] = '.';
            text[n - 2] = '.';
            text[n - 1] = '\0';
        } else if (n == 0 || text[n - 1] == '.') {
            break;  // nothing shortens it further (widths below 5)
        } else {
            text[n - 1] = '.';
        }
    }
    return StrCopyN(out, text, 1024);
}

// ---- Settings ----------------------------------------------------------------

int GEnvironment::LoadFromIni(GIniFile* store, const char* section) {
    if (store == nullptr || section == nullptr) return -1;
    Guard guard(this);
    char list[4096];
    store->GetString(section, "ENVLIST", list, sizeof list);
    const char* rest = list;
    while (rest != nullptr) {
        char name[257];
        rest = GetNextToken(name, rest, sizeof name);
        const char* bare = Bare(name);
        if (*bare == '\0' || strlen(bare) > static_cast<size_t>(kMaxNameLength) || FindBuiltin(bare) >= 0) continue;
        char value[1024];
        store->GetString(section, name, value, sizeof value);
        SetVariableLocked(bare, value);
    }
    return count_;
}

int GEnvironment::LoadFromIniFile(const char* path, const char* section) {
    if (path == nullptr || *path == '\0' || section == nullptr || *section == '\0') return -1;
    GIniFile store(path);
    return LoadFromIni(&store, section);
}

int GEnvironment::SaveToIniStore(GIniFile* store, const char* section) {
    if (store == nullptr) return -1;
    Guard guard(this);
    if (section != nullptr) store->SetSection(section);
    if (store->GetCurrentSection()[0] == '\0') return -1;
    store->SetSingleLineString("ENVLIST", "");
    std::string list;
    for (int i = 0; i < count_; ++i) {
        store->SetSingleLineString(names_[i], values_[i]);
        if (i > 0) list += ',';
        list += names_[i];
    }
    store->SetSingleLineString("ENVLIST", list.c_str());
    return count_;
}

int GEnvironment::SaveToIni(const char* path, const char* section) {
    if (path == nullptr || *path == '\0' || section == nullptr || *section == '\0') return -1;
    GIniFile store(path);
    store.SetDeferred(true);  // one write for the whole section
    const int count = SaveToIniStore(&store, section);
    if (count < 0) return -1;
    return store.WriteFile() ? count : -1;
}
