// Regular-expression compiler: parses an extended, basic or literal pattern
// into the operation strip of a re_program, and frees compiled patterns.
//
// Layout of the constructs in the strip (x is the operand's operations):
//   x+          PLUS_START x PLUS_END
//   x*          QUEST_START PLUS_START x PLUS_END QUEST_END
//   x?  (ERE)   CHOICE_START x OR_END OR_NEXT CHOICE_END      (x or nothing)
//   a|b|c       CHOICE_START a OR_END OR_NEXT b OR_END OR_NEXT c CHOICE_END
//   (x), <x>    LPAREN x RPAREN
//   \k  (BRE)   BACKREF_START a copy of group k's operations BACKREF_END
// Counted repetitions are expanded into copies of x with those constructs.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "text/regex/RegexProgram.h"

namespace rx {
namespace {

constexpr int kMaxCount = 255;      // largest repetition count
constexpr int kNoUpperBound = 256;  // "{m,}"
constexpr int kTrackedGroups = 10;  // groups 1..9 can be referred back to
// The fixed bound on a program. Nested counted repetitions multiply (three
// nested {255} would need 16 million operations): past the bound regcomp
// gives REG_ESPACE instead of exhausting memory, and every distance stays far
// inside the 27-bit operand.
constexpr size_t kMaxOps = size_t(1) << 20;
// The parser recurses once per group level; the bound (255 nested groups
// below the top level) keeps its stack use to a few ten KB, since transfers
// run on a 256 KB thread stack.
constexpr int kMaxNesting = 256;

const char kNothing[] = "";

// ---- Character classification: fixed and locale-free, ASCII only ----

bool IsUpper(int c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(int c) { return c >= 'a' && c <= 'z'; }
bool IsAlpha(int c) { return IsUpper(c) || IsLower(c); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsAlnum(int c) { return IsAlpha(c) || IsDigit(c); }
bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool IsCntrl(int c) { return (c >= 1 && c <= 31) || c == 127; }
bool IsGraph(int c) { return c >= 33 && c <= 126; }
bool IsPrint(int c) { return c >= 32 && c <= 126; }
bool IsPunct(int c) { return IsGraph(c) && !IsAlnum(c); }
bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsXdigit(int c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

int OtherCase(int c) {
    if (IsUpper(c)) return c - 'A' + 'a';
    if (IsLower(c)) return c - 'a' + 'A';
    return c;
}

struct ClassRow {
    const char* name;
    bool (*member)(int c);
};

const ClassRow kClasses[] = {
    {"alnum", IsAlnum}, {"alpha", IsAlpha}, {"blank", IsBlank},  {"cntrl", IsCntrl},
    {"digit", IsDigit}, {"graph", IsGraph}, {"lower", IsLower},  {"print", IsPrint},
    {"punct", IsPunct}, {"space", IsSpace}, {"upper", IsUpper},  {"xdigit", IsXdigit},
};

struct CollatingRow {
    const char* name;
    char code;
};

// The POSIX.2 names of the portable character set; letters stand for themselves.
const CollatingRow kCollatingNames[] = {
    {"NUL", '\0'}, {"SOH", '\001'}, {"STX", '\002'}, {"ETX", '\003'}, {"EOT", '\004'},
    {"ENQ", '\005'}, {"ACK", '\006'}, {"BEL", '\007'}, {"alert", '\007'}, {"BS", '\010'},
    {"backspace", '\b'}, {"HT", '\011'}, {"tab", '\t'}, {"LF", '\012'}, {"newline", '\n'},
    {"VT", '\013'}, {"vertical-tab", '\v'}, {"FF", '\014'}, {"form-feed", '\f'},
    {"CR", '\015'}, {"carriage-return", '\r'}, {"SO", '\016'}, {"SI", '\017'},
    {"DLE", '\020'}, {"DC1", '\021'}, {"DC2", '\022'}, {"DC3", '\023'}, {"DC4", '\024'},
    {"NAK", '\025'}, {"SYN", '\026'}, {"ETB", '\027'}, {"CAN", '\030'}, {"EM", '\031'},
    {"SUB", '\032'}, {"ESC", '\033'}, {"IS4", '\034'}, {"FS", '\034'}, {"IS3", '\035'},
    {"GS", '\035'}, {"IS2", '\036'}, {"RS", '\036'}, {"IS1", '\037'}, {"US", '\037'},
    {"space", ' '}, {"exclamation-mark", '!'}, {"quotation-mark", '"'},
    {"number-sign", '#'}, {"dollar-sign", '$'}, {"percent-sign", '%'}, {"ampersand", '&'},
    {"apostrophe", '\''}, {"left-parenthesis", '('}, {"right-parenthesis", ')'},
    {"asterisk", '*'}, {"plus-sign", '+'}, {"comma", ','}, {"hyphen", '-'},
    {"hyphen-minus", '-'}, {"period", '.'}, {"full-stop", '.'}, {"slash", '/'},
    {"solidus", '/'}, {"zero", '0'}, {"one", '1'}, {"two", '2'}, {"three", '3'},
    {"four", '4'}, {"five", '5'}, {"six", '6'}, {"seven", '7'}, {"eight", '8'},
    {"nine", '9'}, {"colon", ':'}, {"semicolon", ';'}, {"less-than-sign", '<'},
    {"equals-sign", '='}, {"greater-than-sign", '>'}, {"question-mark", '?'},
    {"commercial-at", '@'}, {"left-square-bracket", '['}, {"backslash", '\\'},
    {"reverse-solidus", '\\'}, {"right-square-bracket", ']'}, {"circumflex", '^'},
    {"circumflex-accent", '^'}, {"underscore", '_'}, {"low-line", '_'},
    {"grave-accent", '`'}, {"left-brace", '{'}, {"left-curly-bracket", '{'},
    {"vertical-line", '|'}, {"right-brace", '}'}, {"right-curly-bracket", '}'},
    {"tilde", '~'}, {"DEL", '\177'},
};

bool NameIs(const char* name, const char* text, size_t length) {
    return strlen(name) == length && memcmp(name, text, length) == 0;
}

// ---- Parser state ----

struct re_parser {
    const char* next;  // pattern cursor; an error moves next and end to ""
    const char* end;
    int error;         // the first error met
    re_op* ops;
    size_t capacity;
    size_t length;
    int sets_allocated;
    re_program* g;
    size_t group_begin[kTrackedGroups];  // op positions of LPAREN / RPAREN of
    size_t group_end[kTrackedGroups];    // groups 1..9; 0 while unknown
    int* marks;
    int depth;
};

void SetError(re_parser* p, int code) {
    if (p->error == 0) p->error = code;
    p->next = p->end = kNothing;
}

bool Require(re_parser* p, bool condition, int code) {
    if (!condition) SetError(p, code);
    return condition;
}

bool More(const re_parser* p) { return p->next < p->end; }
bool More2(const re_parser* p) { return p->end - p->next >= 2; }
int Peek(const re_parser* p) { return static_cast<unsigned char>(p->next[0]); }
int Peek2(const re_parser* p) { return static_cast<unsigned char>(p->next[1]); }
int GetNext(re_parser* p) { return static_cast<unsigned char>(*p->next++); }
bool See(const re_parser* p, int c) { return More(p) && Peek(p) == c; }
bool SeeTwo(const re_parser* p, int a, int b) { return More2(p) && Peek(p) == a && Peek2(p) == b; }

bool Eat(re_parser* p, int c) {
    if (!See(p, c)) return false;
    p->next++;
    return true;
}

bool EatTwo(re_parser* p, int a, int b) {
    if (!SeeTwo(p, a, b)) return false;
    p->next += 2;
    return true;
}

// ---- Emitting operations ----

size_t Here(const re_parser* p) { return p->length; }

bool Reserve(re_parser* p, size_t needed) {
    if (p->error) return false;
    if (needed > kMaxOps) {
        SetError(p, REG_ESPACE);
        return false;
    }
    if (needed <= p->capacity) return true;
    size_t capacity = p->capacity;
    while (capacity < needed) capacity = (capacity + 1) / 2 * 3;
    if (capacity > kMaxOps) capacity = kMaxOps;
    auto* ops = static_cast<re_op*>(realloc(p->ops, capacity * sizeof(re_op)));
    if (ops == nullptr) {
        SetError(p, REG_ESPACE);
        return false;
    }
    p->ops = ops;
    p->capacity = capacity;
    return true;
}

void Emit(re_parser* p, re_op code, size_t operand) {
    if (!Reserve(p, p->length + 1)) return;
    p->ops[p->length++] = MakeOp(code, operand);
}

// Inserts an operation at pos, moving the rest (and the group positions) up.
void Insert(re_parser* p, re_op code, size_t pos) {
    if (!Reserve(p, p->length + 1)) return;
    memmove(p->ops + pos + 1, p->ops + pos, (p->length - pos) * sizeof(re_op));
    p->ops[pos] = MakeOp(code, 0);
    p->length++;
    for (int i = 1; i < kTrackedGroups; i++) {
        if (p->group_begin[i] >= pos) p->group_begin[i]++;
        if (p->group_end[i] >= pos) p->group_end[i]++;
    }
}

void SetOperand(re_parser* p, size_t pos, size_t operand) {
    if (p->error) return;
    p->ops[pos] = MakeOp(OpCode(p->ops[pos]), operand);
}

// Appends a copy of ops[start, finish) and returns where the copy begins.
size_t Duplicate(re_parser* p, size_t start, size_t finish) {
    size_t copy = p->length;
    if (!Reserve(p, p->length + (finish - start))) return copy;
    memcpy(p->ops + copy, p->ops + start, (finish - start) * sizeof(re_op));
    p->length += finish - start;
    return copy;
}

// ops[pos, here) become open x close, each pointing at the other.
void Wrap(re_parser* p, size_t pos, re_op open, re_op close) {
    Insert(p, open, pos);
    Emit(p, close, Here(p) - pos);
    SetOperand(p, pos, Here(p) - 1 - pos);
}

// ops[pos, here) become the alternation of x and nothing, x first.
void MakeOptional(re_parser* p, size_t pos) {
    Insert(p, OP_CHOICE_START, pos);
    Emit(p, OP_OR_END, Here(p) - pos);
    SetOperand(p, pos, Here(p) - pos);
    Emit(p, OP_OR_NEXT, 1);
    Emit(p, OP_CHOICE_END, 1);
}

// x{0,0}: the operand goes, and so do the groups inside it (a later back
// reference to one of them is then invalid, not a copy of vanished code).
void DropOperand(re_parser* p, size_t start) {
    if (p->error) return;
    p->length = start;
    for (int i = 1; i < kTrackedGroups; i++) {
        if (p->group_begin[i] >= start) p->group_begin[i] = p->group_end[i] = 0;
    }
}

// x{1,max} for the operand ops[start, here).
void RepeatFromOne(re_parser* p, size_t start, int max) {
    while (!p->error && max != 1) {
        if (max == kNoUpperBound) {
            Wrap(p, start, OP_PLUS_START, OP_PLUS_END);
            return;
        }
        size_t length = Here(p) - start;  // x? followed by a copy of x with {1,max-1}
        MakeOptional(p, start);
        start = Duplicate(p, start + 1, start + 1 + length);
        max--;
    }
}

// x{min,max} for the operand ops[start, here).
void Repeat(re_parser* p, size_t start, int min, int max) {
    if (p->error) return;
    if (min == 0) {
        if (max == 0) {
            DropOperand(p, start);
        } else {
            RepeatFromOne(p, start, max);
            MakeOptional(p, start);
        }
        return;
    }
    while (!p->error && min > 1) {  // x followed by a copy of x with {min-1,max-1}
        start = Duplicate(p, start, Here(p));
        min--;
        if (max != kNoUpperBound) max--;
    }
    RepeatFromOne(p, start, max);
}

// ---- Bracket sets ----

re_charset* AllocSet(re_parser* p) {
    re_program* g = p->g;
    int no = g->set_count;
    if (no >= p->sets_allocated) {
        int allocated = p->sets_allocated + 8;
        auto* sets = static_cast<re_charset*>(realloc(g->sets, allocated * sizeof(re_charset)));
        if (sets == nullptr) {
            SetError(p, REG_ESPACE);
            return nullptr;
        }
        g->sets = sets;
        auto* bits = static_cast<uint8_t*>(realloc(g->set_bits, size_t(allocated) / 8 * 256));
        if (bits == nullptr) {
            SetError(p, REG_ESPACE);
            return nullptr;
        }
        memset(bits + size_t(allocated / 8 - 1) * 256, 0, 256);
        g->set_bits = bits;
        p->sets_allocated = allocated;
        for (int i = 0; i < no; i++) sets[i].members = bits + size_t(i / 8) * 256;
    }
    re_charset* set = &g->sets[no];
    g->set_count = no + 1;
    set->members = g->set_bits + size_t(no / 8) * 256;
    set->mask = static_cast<uint8_t>(1u << (no % 8));
    set->hash = 0;
    set->collating_length = 0;
    set->collating_text = nullptr;
    return set;
}

void AddToSet(re_charset* set, int c) { set->members[static_cast<uint8_t>(c)] |= set->mask; }

// Clears the set's bits and gives back its slot; the set is always the last one.
void FreeSet(re_parser* p, re_charset* set) {
    for (int c = 0; c < 256; c++) set->members[c] &= static_cast<uint8_t>(~set->mask);
    if (set == &p->g->sets[p->g->set_count - 1]) p->g->set_count--;
}

int SetMemberCount(const re_charset* set) {
    int count = 0;
    for (int c = 0; c < 256; c++) count += InSet(*set, static_cast<uint8_t>(c)) ? 1 : 0;
    return count;
}

int FirstMember(const re_charset* set) {
    for (int c = 0; c < 256; c++) {
        if (InSet(*set, static_cast<uint8_t>(c))) return c;
    }
    return 0;
}

bool SameMembers(const re_charset* a, const re_charset* b) {
    for (int c = 0; c < 256; c++) {
        if (InSet(*a, static_cast<uint8_t>(c)) != InSet(*b, static_cast<uint8_t>(c))) return false;
    }
    return true;
}

// Returns the index under which the finished set is used: an earlier equal
// set when there is one (the new one is then freed).
size_t FreezeSet(re_parser* p, re_charset* set) {
    unsigned hash = 0;
    for (int c = 0; c < 256; c++) {
        if (InSet(*set, static_cast<uint8_t>(c))) hash += static_cast<unsigned>(c);
    }
    set->hash = static_cast<uint8_t>(hash);
    re_charset* sets = p->g->sets;
    size_t index = static_cast<size_t>(set - sets);
    for (size_t i = 0; i < index; i++) {
        if (sets[i].hash == set->hash && SameMembers(&sets[i], set)) {
            FreeSet(p, set);
            return i;
        }
    }
    return index;
}

// A finished set: one member is a literal byte, more are OP_ANYOF.
void EmitSet(re_parser* p, re_charset* set) {
    if (SetMemberCount(set) == 1) {
        int c = FirstMember(set);
        FreeSet(p, set);
        Emit(p, OP_CHAR, static_cast<size_t>(c));
    } else {
        Emit(p, OP_ANYOF, FreezeSet(p, set));
    }
}

// ---- Atoms ----

void Ordinary(re_parser* p, int c) {
    if ((p->g->cflags & REG_ICASE) && OtherCase(c) != c) {
        re_charset* set = AllocSet(p);
        if (set == nullptr) return;
        AddToSet(set, c);
        AddToSet(set, OtherCase(c));
        Emit(p, OP_ANYOF, FreezeSet(p, set));
    } else {
        Emit(p, OP_CHAR, static_cast<size_t>(c));
    }
}

void AnyByte(re_parser* p) {
    if (!(p->g->cflags & REG_NEWLINE)) {
        Emit(p, OP_ANY, 0);
        return;
    }
    re_charset* set = AllocSet(p);
    if (set == nullptr) return;
    for (int c = 0; c < 256; c++) {
        if (c != '\n') AddToSet(set, c);
    }
    Emit(p, OP_ANYOF, FreezeSet(p, set));
}

// A collating element up to "<endc>]": a name from the table or one byte.
int CollatingElement(re_parser* p, int endc) {
    const char* start = p->next;
    while (More(p) && !SeeTwo(p, endc, ']')) p->next++;
    if (!More(p)) {
        SetError(p, REG_EBRACK);
        return 0;
    }
    size_t length = static_cast<size_t>(p->next - start);
    for (const CollatingRow& row : kCollatingNames) {
        if (NameIs(row.name, start, length)) return static_cast<unsigned char>(row.code);
    }
    if (length == 1) return static_cast<unsigned char>(*start);
    SetError(p, REG_ECOLLATE);
    return 0;
}

// One end of a range: a byte or "[.name.]".
int RangeEnd(re_parser* p) {
    if (!Require(p, More(p), REG_EBRACK)) return 0;
    if (!EatTwo(p, '[', '.')) return GetNext(p);
    int c = CollatingElement(p, '.');
    Require(p, EatTwo(p, '.', ']'), REG_ECOLLATE);
    return c;
}

void ClassTerm(re_parser* p, re_charset* set) {
    const char* start = p->next;
    while (More(p) && IsAlpha(Peek(p))) p->next++;
    size_t length = static_cast<size_t>(p->next - start);
    for (const ClassRow& row : kClasses) {
        if (NameIs(row.name, start, length)) {
            for (int c = 0; c < 256; c++) {
                if (row.member(c)) AddToSet(set, c);
            }
            return;
        }
    }
    SetError(p, REG_ECTYPE);
}

// term := "[:class:]" | "[=element=]" | end | end "-" end
void BracketTerm(re_parser* p, re_charset* set) {
    int c = Peek(p);
    if (c == '-') {  // a "-" that is neither first, last nor a range end
        SetError(p, REG_ERANGE);
        return;
    }
    if (c == '[' && More2(p) && (Peek2(p) == ':' || Peek2(p) == '=')) {
        int kind = Peek2(p);
        p->next += 2;
        if (!Require(p, More(p), REG_EBRACK)) return;
        c = Peek(p);
        int code = kind == ':' ? REG_ECTYPE : REG_ECOLLATE;
        if (!Require(p, c != '-' && c != ']', code)) return;
        if (kind == ':') {
            ClassTerm(p, set);
        } else {
            int element = CollatingElement(p, '=');
            if (!p->error) AddToSet(set, element);
        }
        if (!Require(p, More(p), REG_EBRACK)) return;
        Require(p, EatTwo(p, kind, ']'), code);
        return;
    }
    int first = RangeEnd(p);
    int last = first;
    if (See(p, '-') && More2(p) && Peek2(p) != ']') {
        p->next++;
        last = Eat(p, '-') ? '-' : RangeEnd(p);
    }
    if (p->error) return;
    // Range ends compare as signed bytes: 0x80-0xFF sort before 0x00.
    int low = static_cast<signed char>(first);
    int high = static_cast<signed char>(last);
    if (!Require(p, low <= high, REG_ERANGE)) return;
    for (int i = low; i <= high; i++) AddToSet(set, static_cast<uint8_t>(i));
}

// bracket := "[" ["^"] ["]" | "-"] term* ["-"] "]", after the "[";
// or exactly "[[:<:]]" / "[[:>:]]", the word anchors.
void ParseBracket(re_parser* p) {
    if (p->end - p->next >= 6 && memcmp(p->next, "[:<:]]", 6) == 0) {
        p->next += 6;
        Emit(p, OP_BOW, 0);
        return;
    }
    if (p->end - p->next >= 6 && memcmp(p->next, "[:>:]]", 6) == 0) {
        p->next += 6;
        Emit(p, OP_EOW, 0);
        return;
    }
    re_charset* set = AllocSet(p);
    if (set == nullptr) return;
    bool invert = Eat(p, '^');
    if (Eat(p, ']')) {
        AddToSet(set, ']');
    } else if (Eat(p, '-')) {
        AddToSet(set, '-');
    }
    while (More(p) && Peek(p) != ']' && !SeeTwo(p, '-', ']')) BracketTerm(p, set);
    if (Eat(p, '-')) AddToSet(set, '-');
    Require(p, Eat(p, ']'), REG_EBRACK);
    if (p->error) {
        FreeSet(p, set);
        return;
    }
    const int cflags = p->g->cflags;
    if (cflags & REG_ICASE) {
        for (int c = 0; c < 256; c++) {
            if (InSet(*set, static_cast<uint8_t>(c)) && OtherCase(c) != c) AddToSet(set, OtherCase(c));
        }
    }
    if (invert) {
        for (int c = 0; c < 256; c++) set->members[c] ^= set->mask;
        if (cflags & REG_NEWLINE) set->members['\n'] &= static_cast<uint8_t>(~set->mask);
    }
    EmitSet(p, set);
}

// ---- Repetition counts ----

// A decimal count, or -1 when no digit follows. Above 255 is REG_BADBR.
int ParseCount(re_parser* p) {
    if (!More(p) || !IsDigit(Peek(p))) return -1;
    int count = 0;
    while (More(p) && IsDigit(Peek(p))) {
        int digit = GetNext(p) - '0';
        if (count <= kMaxCount) count = count * 10 + digit;
    }
    if (count > kMaxCount) {
        SetError(p, REG_BADBR);
        return -1;
    }
    return count;
}

// bound := m | m "," | m "," n, then "}" (ERE) or "\}" (BRE), after the
// opening brace. A brace never closed is REG_EBRACE, one closed after junk REG_BADBR.
bool ParseBound(re_parser* p, bool basic, int* min, int* max) {
    int m = ParseCount(p);
    if (p->error) return false;
    if (m >= 0) {
        int n = m;
        if (Eat(p, ',')) {
            n = kNoUpperBound;
            if (More(p) && IsDigit(Peek(p))) {
                n = ParseCount(p);
                if (p->error) return false;
                if (!Require(p, n >= m, REG_BADBR)) return false;
            }
        }
        if (basic ? EatTwo(p, '\\', '}') : Eat(p, '}')) {
            *min = m;
            *max = n;
            return true;
        }
    }
    while (More(p) && !(basic ? SeeTwo(p, '\\', '}') : See(p, '}'))) p->next++;
    SetError(p, More(p) ? REG_BADBR : REG_EBRACE);
    return false;
}

// ---- Groups ----

void RecordMark(re_parser* p, size_t group) {
    if (p->marks == nullptr) return;
    int* slot = p->marks;
    while (*slot >= 0) slot++;
    if (*slot == -1) *slot = static_cast<int>(group);
}

size_t OpenGroup(re_parser* p) {
    size_t group = ++p->g->groups;
    if (group < kTrackedGroups) p->group_begin[group] = Here(p);
    Emit(p, OP_LPAREN, group);
    return group;
}

void CloseGroup(re_parser* p, size_t group) {
    if (group < kTrackedGroups && !p->error) p->group_end[group] = Here(p);
    Emit(p, OP_RPAREN, group);
}

bool Enter(re_parser* p) {
    if (++p->depth > kMaxNesting) {
        SetError(p, REG_ESPACE);
        return false;
    }
    return true;
}

// ---- Extended syntax ----
//
//   ere    := branch ("|" branch)*          ended by the group's closer or the end
//   branch := piece+
//   piece  := atom ["*" | "+" | "?" | "{" bound]      one repetition at most
//   atom   := "(" [ere] ")" | "<" [ere] ">" | "^" | "$" | "." | "[" bracket
//           | "\" byte | "{" (not before a digit) | byte

void ParseEre(re_parser* p, int stop);

bool RepetitionAhead(const re_parser* p) {
    if (!More(p)) return false;
    int c = Peek(p);
    return c == '*' || c == '+' || c == '?' || (c == '{' && More2(p) && IsDigit(Peek2(p)));
}

void ParseEreGroup(re_parser* p, int close, bool marked) {
    if (!Require(p, More(p), REG_EPAREN)) return;  // "(" or "<" ends the pattern
    size_t group = OpenGroup(p);
    if (marked) RecordMark(p, group);
    if (!See(p, close)) ParseEre(p, close);
    CloseGroup(p, group);
    Require(p, Eat(p, close), REG_EPAREN);
}

void ParseEreExp(re_parser* p) {
    size_t pos = Here(p);
    bool caret = false;
    int c = GetNext(p);
    switch (c) {
        case '(':
            ParseEreGroup(p, ')', false);
            break;
        case '<':
            ParseEreGroup(p, '>', true);
            break;
        case ')':  // reached only when no "(" of this level is open
            SetError(p, REG_EPAREN);
            break;
        case '^':
            Emit(p, OP_BOL, 0);
            p->g->iflags |= kUsesBol;
            p->g->bol_count++;
            caret = true;
            break;
        case '$':
            Emit(p, OP_EOL, 0);
            p->g->iflags |= kUsesEol;
            p->g->eol_count++;
            break;
        case '*':
        case '+':
        case '?':
            SetError(p, REG_BADRPT);
            break;
        case '{':
            if (More(p) && IsDigit(Peek(p))) {
                SetError(p, REG_BADRPT);
            } else {
                Ordinary(p, c);
            }
            break;
        case '.':
            AnyByte(p);
            break;
        case '[':
            ParseBracket(p);
            break;
        case '\\':
            if (Require(p, More(p), REG_EESCAPE)) Ordinary(p, GetNext(p));
            break;
        default:
            Ordinary(p, c);
            break;
    }
    if (p->error || !RepetitionAhead(p)) return;
    c = GetNext(p);
    if (!Require(p, !caret, REG_BADRPT)) return;
    switch (c) {
        case '*':
            Wrap(p, pos, OP_PLUS_START, OP_PLUS_END);
            Wrap(p, pos, OP_QUEST_START, OP_QUEST_END);
            break;
        case '+':
            Wrap(p, pos, OP_PLUS_START, OP_PLUS_END);
            break;
        case '?':
            MakeOptional(p, pos);
            break;
        default: {
            int min = 0;
            int max = 0;
            if (ParseBound(p, false, &min, &max)) Repeat(p, pos, min, max);
            break;
        }
    }
    if (!p->error && RepetitionAhead(p)) SetError(p, REG_BADRPT);
}

// stop is the closer of the group being parsed (")" or ">"), or -1 at the top.
void ParseEre(re_parser* p, int stop) {
    if (!Enter(p)) return;
    bool first = true;
    size_t link = 0;  // CHOICE_START or the last OR_NEXT, waiting for its distance
    for (;;) {
        size_t branch = Here(p);
        while (More(p) && Peek(p) != '|' && Peek(p) != stop) ParseEreExp(p);
        if (!Require(p, p->error || Here(p) != branch, REG_EMPTY)) break;
        if (!Eat(p, '|')) break;
        if (first) {
            Insert(p, OP_CHOICE_START, branch);
            link = branch;
            first = false;
        }
        Emit(p, OP_OR_END, Here(p) - link);
        SetOperand(p, link, Here(p) - link);
        link = Here(p);
        Emit(p, OP_OR_NEXT, 0);
    }
    if (!first) {
        SetOperand(p, link, Here(p) - link);
        Emit(p, OP_CHOICE_END, Here(p) - link);
    }
    p->depth--;
}

// ---- Basic syntax ----
//
//   bre    := ["^"] simple* ["$"]           ended by "\)" in a group, or the end
//   simple := one ["*" | "\{" bound]
//   one    := "." | "[" bracket | "\(" [bre] "\)" | "\1".."\9" | "\" byte
//           | "*" (first in the bre only) | byte

void ParseBre(re_parser* p, bool inGroup);

void BackReference(re_parser* p, int k) {
    if (!Require(p, p->group_end[k] != 0, REG_ESUBREG)) return;
    Emit(p, OP_BACKREF_START, static_cast<size_t>(k));
    Duplicate(p, p->group_begin[k] + 1, p->group_end[k]);
    Emit(p, OP_BACKREF_END, static_cast<size_t>(k));
    p->g->backrefs = 1;
}

// Returns true when the simple expression was an unescaped, unrepeated "$".
bool ParseSimple(re_parser* p, bool starOrdinary) {
    size_t pos = Here(p);
    int c = GetNext(p);
    bool escaped = false;
    if (c == '\\') {
        if (!Require(p, More(p), REG_EESCAPE)) return false;
        c = GetNext(p);
        escaped = true;
    }
    if (!escaped) {
        if (c == '.') {
            AnyByte(p);
        } else if (c == '[') {
            ParseBracket(p);
        } else if (c == '*' && !starOrdinary) {
            SetError(p, REG_BADRPT);
        } else {
            Ordinary(p, c);
        }
    } else if (c == '{') {
        SetError(p, REG_BADRPT);
    } else if (c == '(') {
        size_t group = OpenGroup(p);
        if (More(p) && !SeeTwo(p, '\\', ')')) ParseBre(p, true);
        CloseGroup(p, group);
        Require(p, EatTwo(p, '\\', ')'), REG_EPAREN);
    } else if (c == ')' || c == '}') {
        SetError(p, REG_EPAREN);
    } else if (c >= '1' && c <= '9') {
        BackReference(p, c - '0');
    } else {
        Ordinary(p, c);
    }
    if (p->error) return false;
    if (Eat(p, '*')) {
        Wrap(p, pos, OP_PLUS_START, OP_PLUS_END);
        Wrap(p, pos, OP_QUEST_START, OP_QUEST_END);
    } else if (EatTwo(p, '\\', '{')) {
        int min = 0;
        int max = 0;
        if (ParseBound(p, true, &min, &max)) Repeat(p, pos, min, max);
    } else {
        return !escaped && c == '$';
    }
    return false;
}

void ParseBre(re_parser* p, bool inGroup) {
    if (!Enter(p)) return;
    size_t start = Here(p);
    if (Eat(p, '^')) {
        Emit(p, OP_BOL, 0);
        p->g->iflags |= kUsesBol;
        p->g->bol_count++;
    }
    bool first = true;
    bool dollar = false;
    while (More(p) && !(inGroup && SeeTwo(p, '\\', ')'))) {
        dollar = ParseSimple(p, first);
        first = false;
    }
    if (dollar && !p->error) {  // a final "$" is the anchor, not the byte
        p->length--;
        Emit(p, OP_EOL, 0);
        p->g->iflags |= kUsesEol;
        p->g->eol_count++;
    }
    Require(p, p->error || Here(p) != start, REG_EMPTY);
    p->depth--;
}

void ParseLiteral(re_parser* p) {
    Require(p, More(p), REG_EMPTY);
    while (More(p)) Ordinary(p, GetNext(p));
}

// ---- Finishing the program ----

// Ends a run of literal bytes, keeping the first of the longest.
void EndRun(size_t* start, size_t* length, size_t* bestStart, size_t* bestLength) {
    if (*length > *bestLength) {
        *bestStart = *start;
        *bestLength = *length;
    }
    *length = 0;
}

// The longest run of OP_CHAR that every match passes: optional parts and
// alternations are skipped and break a run; loop starts and group marks do not.
void FindMust(re_program* g) {
    const re_op* ops = g->ops;
    const size_t states = static_cast<size_t>(g->states);
    size_t start = 0, length = 0, bestStart = 0, bestLength = 0;
    for (size_t pc = 1; pc < states; pc++) {
        re_op code = OpCode(ops[pc]);
        if (code == OP_CHAR) {
            if (length == 0) start = pc;
            length++;
            continue;
        }
        if (code == OP_PLUS_START || code == OP_LPAREN || code == OP_RPAREN) continue;
        if (code == OP_QUEST_START || code == OP_CHOICE_START) {
            re_op close = code == OP_QUEST_START ? OP_QUEST_END : OP_CHOICE_END;
            for (;;) {
                size_t distance = OpOperand(ops[pc]);
                if (distance == 0 || pc + distance >= states) {
                    g->iflags |= kBadProgram;
                    return;
                }
                pc += distance;
                re_op at = OpCode(ops[pc]);
                if (at == close) break;
                if (close == OP_QUEST_END || at != OP_OR_NEXT) {
                    g->iflags |= kBadProgram;
                    return;
                }
            }
        }
        EndRun(&start, &length, &bestStart, &bestLength);
        if (code == OP_END) break;
    }
    if (bestLength == 0) return;
    auto* must = static_cast<char*>(malloc(bestLength + 1));
    if (must == nullptr) return;  // only a shortcut: do without
    size_t n = 0;
    for (size_t pc = bestStart; n < bestLength; pc++) {
        if (OpCode(ops[pc]) == OP_CHAR) must[n++] = static_cast<char>(OpOperand(ops[pc]));
    }
    must[n] = '\0';
    g->must = must;
    g->must_length = static_cast<int32_t>(bestLength);
}

void FindPlusDepth(re_program* g) {
    int depth = 0;
    int deepest = 0;
    for (int32_t pc = 0; pc < g->states; pc++) {
        re_op code = OpCode(g->ops[pc]);
        if (code == OP_PLUS_START) {
            if (++depth > deepest) deepest = depth;
        } else if (code == OP_PLUS_END) {
            if (--depth < 0) break;
        }
    }
    if (depth != 0) g->iflags |= kBadProgram;
    g->plus_depth = deepest;
}

}  // namespace

int regcomp(regex_t* preg, const char* pattern, int cflags, int* marks) {
    if (preg == nullptr) return REG_INVARG;
    preg->re_magic = 0;
    preg->re_nsub = 0;
    preg->program = nullptr;
    if (pattern == nullptr) return REG_INVARG;
    cflags &= ~REG_DUMP;
    if ((cflags & REG_EXTENDED) && (cflags & REG_NOSPEC)) return REG_INVARG;
    size_t length;
    if (cflags & REG_PEND) {
        if (preg->re_endp == nullptr ||
            reinterpret_cast<uintptr_t>(preg->re_endp) < reinterpret_cast<uintptr_t>(pattern)) {
            return REG_INVARG;
        }
        length = static_cast<size_t>(preg->re_endp - pattern);
    } else {
        length = strlen(pattern);
    }

    auto* g = static_cast<re_program*>(calloc(1, sizeof(re_program)));
    if (g == nullptr) return REG_ESPACE;
    re_parser p{};
    p.capacity = length / 2 * 3 + 1;
    if (p.capacity > kMaxOps) p.capacity = kMaxOps;
    p.ops = static_cast<re_op*>(malloc(p.capacity * sizeof(re_op)));
    if (p.ops == nullptr) {
        free(g);
        return REG_ESPACE;
    }
    p.next = pattern;
    p.end = pattern + length;
    p.g = g;
    p.marks = marks;
    g->set_size = 256;
    g->cflags = cflags;

    Emit(&p, OP_END, 0);
    if (cflags & REG_EXTENDED) {
        ParseEre(&p, -1);
    } else if (cflags & REG_NOSPEC) {
        ParseLiteral(&p);
    } else {
        ParseBre(&p, false);
    }
    Emit(&p, OP_END, 0);
    if (!p.error) {
        auto* ops = static_cast<re_op*>(realloc(p.ops, p.length * sizeof(re_op)));
        if (ops == nullptr) {
            SetError(&p, REG_ESPACE);  // keep the larger buffer; it is freed below
        } else {
            p.ops = ops;
            p.capacity = p.length;
        }
    }
    g->ops = p.ops;
    g->states = static_cast<int32_t>(p.length);
    g->first_state = 0;
    g->last_state = static_cast<int32_t>(p.length) - 1;
    if (!p.error) {
        FindMust(g);
        FindPlusDepth(g);
        // Only a shortcut: without memory the matcher steps operation by operation.
        if (!(g->iflags & kBadProgram)) {
            if (g->states <= kSmallMatcherStates) {
                g->steps = BuildSteps(g);
            } else {
                g->frontier = BuildFrontier(g);
            }
        }
    }
    g->magic = kProgramMagic;
    preg->re_nsub = g->groups;
    preg->program = g;
    preg->re_magic = kRegexMagic;
    if (!p.error && (g->iflags & kBadProgram)) p.error = REG_ASSERT;
    if (p.error) {
        regfree(preg);
        preg->re_nsub = 0;
        return p.error;
    }
    return 0;
}

void regfree(regex_t* preg) {
    if (preg == nullptr || preg->re_magic != kRegexMagic) return;
    re_program* g = preg->program;
    if (g == nullptr || g->magic != kProgramMagic) return;
    preg->re_magic = 0;
    g->magic = 0;
    free(g->ops);
    free(g->sets);
    free(g->set_bits);
    free(g->must);
    free(g->steps);
    free(g->frontier);
    free(g);
    preg->program = nullptr;
}

}  // namespace rx
