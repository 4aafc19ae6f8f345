// Backtracking search for ECMAScript patterns with its state on the heap.
//
// The pattern is compiled into a small program of instructions whose jumps
// are relative, so a counted repetition can copy its operand verbatim. The
// machine walks the program depth first, in the order std::regex's own
// depth-first executor does (left alternative first, greedy loops one more
// pass first, lazy ones leave first); where that executor recurses, this one
// pushes a frame on a heap stack and logs the old value of every group or
// loop register it changes, so a failure pops the frame and undoes the log.
// Only a lookahead calls the machine again, so the machine stack grows with
// the nesting of lookaheads in the pattern, never with the text.
//
// Grammar (as std::regex reads ECMAScript):
//   disjunction := alternative ('|' alternative)*
//   alternative := term*
//   term        := '^' | '$' | '\b' | '\B' | '(?=' disjunction ')'
//                | '(?!' disjunction ')' | atom quantifier*
//   quantifier  := ('*' | '+' | '?' | '{' n [',' [m]] '}') ['?']
//   atom        := '.' | char | '\' escape | '[' bracket ']'
//                | '(' disjunction ')' | '(?:' disjunction ')'
#include "text/regex/EcmaSearch.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace rx {
namespace {

// ---- Program ----

enum Op : uint8_t {
    kChar,             // a: the byte
    kAny,              // anything but CR and LF
    kSet,              // a: set index
    kBol,              // start of the text
    kEol,              // end of the text
    kWordBoundary,     // "\b"
    kNotWordBoundary,  // "\B"
    kOpen,             // a: group; its start is here
    kClose,            // a: group; its end is here, and it took part
    kBackref,          // a: group; the same bytes again
    kJump,             // x: to pc + x
    kAlt,              // try pc + 1, then pc + x
    kRepeat,           // a: loop register; x: "one more pass", y: "leave"
    kLook,             // lookahead of pc + 1 up to its kAccept; flag: negative; y: past it
    kAccept,           // the match (or the lookahead) succeeded
};

struct Inst {
    Op op;
    bool flag;  // kRepeat: greedy; kLook: negative
    int32_t a;
    int32_t x;
    int32_t y;
};

struct ByteSet {
    uint32_t bits[8];
    bool Has(uint8_t c) const { return (bits[c >> 5] >> (c & 31)) & 1u; }
    void Put(uint8_t c) { bits[c >> 5] |= uint32_t(1) << (c & 31); }
};

// Programs and backtracking state stop growing here (TooLarge).
constexpr size_t kMaxInstructions = size_t(1) << 20;
constexpr size_t kMaxEntries = size_t(1) << 24;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsUpper(int c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(int c) { return c >= 'a' && c <= 'z'; }
bool IsAlpha(int c) { return IsUpper(c) || IsLower(c); }
bool IsAlnum(int c) { return IsAlpha(c) || IsDigit(c); }
bool IsWord(int c) { return IsAlnum(c) || c == '_'; }
bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsXdigit(int c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(int c) {
    if (IsDigit(c)) return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// The class names std::regex knows in the "C" locale; the classes are ASCII.
bool ClassMember(const char* name, size_t length, int c, bool* known) {
    struct Entry {
        const char* name;
        bool (*test)(int);
    };
    static const Entry kClasses[] = {
        {"d", IsDigit},
        {"w", IsWord},
        {"s", IsSpace},
        {"alnum", IsAlnum},
        {"alpha", IsAlpha},
        {"blank", [](int ch) { return ch == ' ' || ch == '\t'; }},
        {"cntrl", [](int ch) { return (ch >= 0 && ch < 32) || ch == 127; }},
        {"digit", IsDigit},
        {"graph", [](int ch) { return ch > 32 && ch < 127; }},
        {"lower", IsLower},
        {"print", [](int ch) { return ch >= 32 && ch < 127; }},
        {"punct", [](int ch) { return ch > 32 && ch < 127 && !IsAlnum(ch); }},
        {"space", IsSpace},
        {"upper", IsUpper},
        {"xdigit", IsXdigit},
    };
    for (const Entry& entry : kClasses) {
        if (strlen(entry.name) == length && memcmp(entry.name, name, length) == 0) {
            *known = true;
            return entry.test(c);
        }
    }
    *known = false;
    return false;
}

// ---- Compiler ----

class Compiler {
public:
    Compiler(const char* pattern, size_t length) : p_(pattern), end_(pattern + length) {}

    EcmaResult Compile() {
        Disjunction();
        if (result_ == EcmaResult::Match && p_ != end_) result_ = EcmaResult::Unsupported;
        Emit(Inst{kAccept, false, 0, 0, 0});
        return result_;
    }

    std::vector<Inst> code;
    std::vector<ByteSet> sets;
    int32_t groups = 0;
    int32_t registers = 0;

private:
    bool Ok() const { return result_ == EcmaResult::Match; }
    void Fail(EcmaResult why) {
        if (Ok()) result_ = why;
        p_ = end_;
    }
    bool At(char c) const { return p_ != end_ && *p_ == c; }
    bool Eat(char c) {
        if (!At(c)) return false;
        p_++;
        return true;
    }
    bool AtText(const char* s) const {
        size_t n = strlen(s);
        return static_cast<size_t>(end_ - p_) >= n && memcmp(p_, s, n) == 0;
    }
    int32_t Here() const { return static_cast<int32_t>(code.size()); }
    void Emit(const Inst& inst) {
        if (code.size() >= kMaxInstructions) {
            Fail(EcmaResult::TooLarge);
            return;
        }
        code.push_back(inst);
    }

    void Disjunction() {
        std::vector<int32_t> jumps;
        int32_t branch = Here();
        Alternative();
        while (Ok() && Eat('|')) {
            code.insert(code.begin() + branch, Inst{kAlt, false, 0, 0, 0});
            jumps.push_back(Here());
            Emit(Inst{kJump, false, 0, 0, 0});
            code[static_cast<size_t>(branch)].x = Here() - branch;
            branch = Here();
            Alternative();
        }
        if (!Ok()) return;
        for (int32_t jump : jumps) code[static_cast<size_t>(jump)].x = Here() - jump;
    }

    void Alternative() {
        while (Ok() && p_ != end_ && !At('|') && !At(')')) Term();
    }

    void Term() {
        if (Eat('^')) {
            Emit(Inst{kBol, false, 0, 0, 0});
            return;
        }
        if (Eat('$')) {
            Emit(Inst{kEol, false, 0, 0, 0});
            return;
        }
        if (AtText("\\b") || AtText("\\B")) {
            Emit(Inst{p_[1] == 'b' ? kWordBoundary : kNotWordBoundary, false, 0, 0, 0});
            p_ += 2;
            return;
        }
        if (AtText("(?=") || AtText("(?!")) {
            const bool negative = p_[2] == '!';
            p_ += 3;
            const int32_t look = Here();
            Emit(Inst{kLook, negative, 0, 0, 0});
            Disjunction();
            if (!Eat(')')) Fail(EcmaResult::Unsupported);
            Emit(Inst{kAccept, false, 0, 0, 0});
            if (Ok()) code[static_cast<size_t>(look)].y = Here() - look;
            return;
        }
        const int32_t atom = Here();
        Atom();
        while (Ok() && Quantifier(atom)) {
        }
    }

    // A byte written as itself or as an escape that stands for one byte; in
    // a bracket "\b" is a backspace. Leaves p_ alone when none is there.
    bool TryChar(bool inBracket, int* c) {
        if (p_ == end_) return false;
        if (*p_ != '\\') {
            if (inBracket ? (*p_ == ']' || *p_ == '-' || (*p_ == '[' && p_ + 1 != end_ && strchr(".:=", p_[1]) && p_[1] != '\0'))
                          : strchr("^$.*+?()[{|", *p_) != nullptr && *p_ != '\0') {
                return false;
            }
            *c = static_cast<unsigned char>(*p_++);
            return true;
        }
        if (p_ + 1 == end_) return false;
        const char e = p_[1];
        if (strchr("dDsSwWB", e) != nullptr || (e == 'b' && !inBracket) || (IsDigit(e) && e != '0')) return false;
        p_ += 2;
        switch (e) {
            case '0': *c = 0; return true;
            case 'b': *c = '\b'; return true;
            case 'f': *c = '\f'; return true;
            case 'n': *c = '\n'; return true;
            case 'r': *c = '\r'; return true;
            case 't': *c = '\t'; return true;
            case 'v': *c = '\v'; return true;
            case 'c':  // std::regex takes the letter itself
                if (p_ == end_) break;
                *c = static_cast<unsigned char>(*p_++);
                return true;
            case 'x':
            case 'u': {
                const int digits = e == 'x' ? 2 : 4;
                int value = 0;
                for (int i = 0; i < digits; i++) {
                    if (p_ == end_ || !IsXdigit(static_cast<unsigned char>(*p_))) {
                        Fail(EcmaResult::Unsupported);
                        return false;
                    }
                    value = value * 16 + HexValue(static_cast<unsigned char>(*p_++));
                }
                *c = value & 0xFF;
                return true;
            }
            default:
                *c = static_cast<unsigned char>(e);
                return true;
        }
        Fail(EcmaResult::Unsupported);
        return false;
    }

    // "\d" and the like, also inside a bracket.
    bool TryQuotedClass(ByteSet* set) {
        if (!(p_ + 1 < end_ && p_[0] == '\\' && strchr("dDsSwW", p_[1]) != nullptr && p_[1] != '\0')) return false;
        const char e = p_[1];
        p_ += 2;
        const char name[2] = {static_cast<char>(e | 0x20), 0};
        for (int c = 0; c < 256; c++) {
            bool known = false;
            if (ClassMember(name, 1, c, &known) != IsUpper(e)) set->Put(static_cast<uint8_t>(c));
        }
        return true;
    }

    void EmitSet(const ByteSet& set) {
        sets.push_back(set);
        Emit(Inst{kSet, false, static_cast<int32_t>(sets.size() - 1), 0, 0});
    }

    void Atom() {
        int c = 0;
        ByteSet set{};
        if (Eat('.')) {
            Emit(Inst{kAny, false, 0, 0, 0});
        } else if (TryQuotedClass(&set)) {
            EmitSet(set);
        } else if (p_ + 1 < end_ && p_[0] == '\\' && IsDigit(p_[1]) && p_[1] != '0') {
            int32_t group = 0;
            for (p_++; p_ != end_ && IsDigit(*p_); p_++) {
                if (group > 100000) {
                    Fail(EcmaResult::Unsupported);
                    return;
                }
                group = group * 10 + (*p_ - '0');
            }
            if (group > groups) {
                Fail(EcmaResult::Unsupported);
                return;
            }
            Emit(Inst{kBackref, false, group, 0, 0});
        } else if (AtText("(?:")) {
            p_ += 3;
            Disjunction();
            if (!Eat(')')) Fail(EcmaResult::Unsupported);
        } else if (Eat('(')) {
            const int32_t group = ++groups;
            Emit(Inst{kOpen, false, group, 0, 0});
            Disjunction();
            if (!Eat(')')) Fail(EcmaResult::Unsupported);
            Emit(Inst{kClose, false, group, 0, 0});
        } else if (Eat('[')) {
            Bracket();
        } else if (TryChar(false, &c)) {
            Emit(Inst{kChar, false, c, 0, 0});
        } else {
            Fail(EcmaResult::Unsupported);
        }
    }

    // The text of "[.x.]", "[=x=]" or "[:x:]" after its opening pair.
    bool Element(char close, const char** text, size_t* length) {
        const char* start = p_;
        while (p_ + 1 < end_ && !(p_[0] == close && p_[1] == ']')) p_++;
        if (p_ + 1 >= end_) {
            Fail(EcmaResult::Unsupported);
            return false;
        }
        *text = start;
        *length = static_cast<size_t>(p_ - start);
        p_ += 2;
        return true;
    }

    void Bracket() {
        const bool negative = Eat('^');
        ByteSet set{};
        int last = -1;           // a byte that may still start a range
        bool lastClass = false;  // the previous term was a class
        auto pushChar = [&](int c) {
            if (last >= 0) set.Put(static_cast<uint8_t>(last));
            last = c;
            lastClass = false;
        };
        auto pushClass = [&] {
            if (last >= 0) set.Put(static_cast<uint8_t>(last));
            last = -1;
            lastClass = true;
        };
        auto range = [&](int from, int to) {
            // std::regex compares char, which is signed here.
            if (static_cast<signed char>(from) > static_cast<signed char>(to)) {
                Fail(EcmaResult::Unsupported);
                return;
            }
            for (int c = 0; c < 256; c++) {
                const auto s = static_cast<signed char>(c);
                if (s >= static_cast<signed char>(from) && s <= static_cast<signed char>(to)) {
                    set.Put(static_cast<uint8_t>(c));
                }
            }
            last = -1;
            lastClass = false;
        };
        int c = 0;
        if (TryChar(true, &c)) {
            last = c;
        } else if (Eat('-')) {
            last = '-';
        }
        while (Ok()) {
            if (p_ == end_) {
                Fail(EcmaResult::Unsupported);
                return;
            }
            if (Eat(']')) break;
            const char* text = nullptr;
            size_t length = 0;
            if (AtText("[.") || AtText("[=")) {
                const char kind = p_[1];
                p_ += 2;
                if (!Element(kind, &text, &length)) return;
                if (length != 1) {  // named collating elements are not supported
                    Fail(EcmaResult::Unsupported);
                    return;
                }
                if (kind == '.') {
                    pushChar(static_cast<unsigned char>(text[0]));
                } else {
                    pushClass();
                    set.Put(static_cast<uint8_t>(text[0]));
                }
            } else if (AtText("[:")) {
                p_ += 2;
                if (!Element(':', &text, &length)) return;
                pushClass();
                for (int b = 0; b < 256; b++) {
                    bool known = false;
                    if (ClassMember(text, length, b, &known)) set.Put(static_cast<uint8_t>(b));
                    if (!known) {
                        Fail(EcmaResult::Unsupported);
                        return;
                    }
                }
            } else if (TryChar(true, &c)) {
                pushChar(c);
            } else if (Eat('-')) {
                if (Eat(']')) {
                    pushChar('-');
                    break;
                }
                if (lastClass || last < 0) {
                    if (lastClass) {
                        Fail(EcmaResult::Unsupported);
                        return;
                    }
                    pushChar('-');
                } else if (TryChar(true, &c)) {
                    range(last, c);
                } else if (Eat('-')) {
                    range(last, '-');
                } else {
                    Fail(EcmaResult::Unsupported);
                    return;
                }
            } else if (TryQuotedClass(&set)) {
                const int kept = last;
                last = -1;
                if (kept >= 0) set.Put(static_cast<uint8_t>(kept));
                lastClass = true;
            } else {
                Fail(EcmaResult::Unsupported);
                return;
            }
        }
        if (!Ok()) return;
        if (last >= 0) set.Put(static_cast<uint8_t>(last));
        if (negative) {
            for (uint32_t& word : set.bits) word = ~word;
        }
        EmitSet(set);
    }

    // Copies code [from, to) to the end, each loop with a register of its own.
    void Copy(const std::vector<Inst>& operand) {
        for (Inst inst : operand) {
            if (inst.op == kRepeat) inst.a = registers++;
            Emit(inst);
            if (!Ok()) return;
        }
    }

    // Wraps the operand at the end of the code into a loop of one register.
    //   star:  R(more +1, leave past the jump) operand J(back to R)
    //   plus:  operand R(more back to the operand, leave +1)
    //   quest: R(more +1, leave past the operand) operand
    void Wrap(int32_t from, char kind, bool greedy) {
        const int32_t length = Here() - from;
        const int32_t reg = registers++;
        if (kind == '+') {
            Emit(Inst{kRepeat, greedy, reg, -length, 1});
            return;
        }
        if (code.size() >= kMaxInstructions) {
            Fail(EcmaResult::TooLarge);
            return;
        }
        code.insert(code.begin() + from, Inst{kRepeat, greedy, reg, 1, length + 1});
        if (kind == '*') {
            code[static_cast<size_t>(from)].y = length + 2;
            Emit(Inst{kJump, false, 0, from - Here(), 0});
        }
    }

    bool Quantifier(int32_t atom) {
        if (p_ == end_) return false;
        const char q = *p_;
        if (q == '*' || q == '+' || q == '?') {
            p_++;
            Wrap(atom, q, !Eat('?'));
            return true;
        }
        if (q != '{') return false;
        p_++;
        auto number = [&](long* value) {
            if (p_ == end_ || !IsDigit(*p_)) return false;
            *value = 0;
            for (; p_ != end_ && IsDigit(*p_); p_++) {
                if (*value > 1000000) {
                    Fail(EcmaResult::TooLarge);
                    return false;
                }
                *value = *value * 10 + (*p_ - '0');
            }
            return true;
        };
        long min = 0;
        long max = 0;
        bool infinite = false;
        if (!number(&min)) {
            Fail(EcmaResult::Unsupported);
            return false;
        }
        max = min;
        if (Eat(',')) {
            if (!number(&max)) infinite = true;
        }
        if (!Ok() || !Eat('}') || (!infinite && max < min)) {
            Fail(EcmaResult::Unsupported);
            return false;
        }
        const bool greedy = !Eat('?');
        const std::vector<Inst> operand(code.begin() + atom, code.end());
        code.resize(static_cast<size_t>(atom));
        for (long i = 0; i < min && Ok(); i++) Copy(operand);
        if (infinite) {
            const int32_t from = Here();
            Copy(operand);
            Wrap(from, '*', greedy);
            return true;
        }
        std::vector<int32_t> guards;
        for (long i = min; i < max && Ok(); i++) {
            guards.push_back(Here());
            Emit(Inst{kRepeat, greedy, registers++, 1, 0});
            Copy(operand);
        }
        if (!Ok()) return false;
        for (int32_t guard : guards) code[static_cast<size_t>(guard)].y = Here() - guard;
        return true;
    }

    const char* p_;
    const char* end_;
    EcmaResult result_ = EcmaResult::Match;
};

// ---- Machine ----

struct Group {
    size_t first;
    size_t second;
    bool matched;
};

struct Register {  // where a loop last began a pass, and how often there
    size_t at;
    uint32_t count;
};

class Machine {
public:
    Machine(const Compiler& program, const char* text, size_t length)
        : code_(program.code), sets_(program.sets), text_(text), n_(length),
          groups_(static_cast<size_t>(program.groups) + 1), registers_(static_cast<size_t>(program.registers)) {}

    // 1 match, 0 none, -1 the state grew past its bound.
    int MatchFrom(size_t start) {
        for (Group& g : groups_) g = Group{0, 0, false};
        for (Register& r : registers_) r = Register{0, 0};
        searchStart_ = start;
        textStart_ = 0;
        frames_.clear();
        log_.clear();
        return Run(0, start);
    }

private:
    enum FrameKind : uint8_t { kResume, kOneMorePass };
    struct Frame {
        FrameKind kind;
        int32_t pc;
        size_t sp;
        size_t log;
    };
    struct Entry {  // an old value: a group's or a loop register's
        uint32_t index;
        uint8_t kind;   // kGroupEntry, kMatchedGroupEntry or kRegisterEntry
        size_t a;       // first / at
        size_t b;       // second / count
    };
    enum : uint8_t { kGroupEntry, kMatchedGroupEntry, kRegisterEntry };

    bool Logging() const { return !frames_.empty(); }  // nothing to undo without a frame

    bool SetGroup(size_t index, const Group& value) {
        if (Logging()) {
            if (log_.size() >= kMaxEntries) return false;
            const Group& g = groups_[index];
            log_.push_back(Entry{static_cast<uint32_t>(index), g.matched ? kMatchedGroupEntry : kGroupEntry, g.first, g.second});
        }
        groups_[index] = value;
        return true;
    }

    bool CanPass(int32_t reg, size_t sp) const {
        const Register& r = registers_[static_cast<size_t>(reg)];
        return r.count == 0 || r.at != sp || r.count < 2;
    }

    // A loop may begin a pass at one position twice: once more than a pass
    // that matched nothing needs, so that a group inside can still close.
    bool BeginPass(int32_t reg, size_t sp) {
        Register& r = registers_[static_cast<size_t>(reg)];
        if (Logging()) {
            if (log_.size() >= kMaxEntries) return false;
            log_.push_back(Entry{static_cast<uint32_t>(reg), kRegisterEntry, r.at, r.count});
        }
        if (r.count == 0 || r.at != sp) {
            r = Register{sp, 1};
        } else {
            r.count++;
        }
        return true;
    }

    void UndoTo(size_t mark) {
        while (log_.size() > mark) {
            const Entry& e = log_.back();
            if (e.kind == kRegisterEntry) {
                registers_[e.index] = Register{e.a, static_cast<uint32_t>(e.b)};
            } else {
                groups_[e.index] = Group{e.a, e.b, e.kind == kMatchedGroupEntry};
            }
            log_.pop_back();
        }
    }

    bool Push(FrameKind kind, int32_t pc, size_t sp) {
        if (frames_.size() >= kMaxEntries) return false;
        frames_.push_back(Frame{kind, pc, sp, log_.size()});
        return true;
    }

    bool WordAt(size_t i) const { return i < n_ && IsWord(static_cast<unsigned char>(text_[i])); }
    bool WordBefore(size_t i) const { return i != textStart_ && i > 0 && WordAt(i - 1); }

    int Look(int32_t pc, size_t sp, bool negative);
    int Run(int32_t pc, size_t sp);

    const std::vector<Inst>& code_;
    const std::vector<ByteSet>& sets_;
    const char* text_;
    size_t n_;
    std::vector<Group> groups_;
    std::vector<Register> registers_;
    std::vector<Frame> frames_;
    std::vector<Entry> log_;
    size_t searchStart_ = 0;
    size_t textStart_ = 0;  // where "^" holds and "\b" sees nothing before
};

// A lookahead runs on frames above the caller's; its loop registers are
// restored when it ends. std::regex
// runs a lookahead as a search of its own that begins where the lookahead
// stands, and in the search from the text's first byte that position then
// counts as the start of the text: "^" holds there and "\b" sees no byte
// before it. Done the same here, so that both give the same answers.
int Machine::Look(int32_t pc, size_t sp, bool negative) {
    const std::vector<Group> groups = groups_;
    const std::vector<Register> registers = registers_;
    const size_t frames = frames_.size();
    const size_t log = log_.size();
    const size_t textStart = textStart_;
    if (searchStart_ == 0) textStart_ = sp;
    const int found = Run(pc, sp);
    textStart_ = textStart;
    frames_.resize(frames);
    log_.resize(log);
    registers_ = registers;
    if (found < 0) return -1;
    // The groups that the body closed stay, without an entry in the log, and
    // so also after a failure further on and after a negative lookahead that
    // fails: std::regex copies them back the same way and never undoes it.
    const std::vector<Group> after = groups_;
    groups_ = groups;
    if (found == 1) {
        for (size_t i = 0; i < after.size(); i++) {
            if (after[i].matched) groups_[i] = after[i];
        }
    }
    return (found == 1) != negative ? 1 : 0;
}

int Machine::Run(int32_t pc, size_t sp) {
    const size_t base = frames_.size();
    for (;;) {
        const Inst& in = code_[static_cast<size_t>(pc)];
        bool fail = false;
        switch (in.op) {
            case kChar:
                fail = sp == n_ || static_cast<unsigned char>(text_[sp]) != in.a;
                if (!fail) {
                    sp++;
                    pc++;
                }
                break;
            case kAny:
                fail = sp == n_ || text_[sp] == '\n' || text_[sp] == '\r';
                if (!fail) {
                    sp++;
                    pc++;
                }
                break;
            case kSet:
                fail = sp == n_ || !sets_[static_cast<size_t>(in.a)].Has(static_cast<uint8_t>(text_[sp]));
                if (!fail) {
                    sp++;
                    pc++;
                }
                break;
            case kBol:
                fail = sp != textStart_;
                pc++;
                break;
            case kEol:
                fail = sp != n_;
                pc++;
                break;
            case kWordBoundary:
            case kNotWordBoundary: {
                const bool boundary = WordBefore(sp) != WordAt(sp);
                fail = boundary != (in.op == kWordBoundary);
                pc++;
                break;
            }
            case kOpen: {
                Group g = groups_[static_cast<size_t>(in.a)];
                g.first = sp;
                if (!SetGroup(static_cast<size_t>(in.a), g)) return -1;
                pc++;
                break;
            }
            case kClose: {
                Group g = groups_[static_cast<size_t>(in.a)];
                g.second = sp;
                g.matched = true;
                if (!SetGroup(static_cast<size_t>(in.a), g)) return -1;
                pc++;
                break;
            }
            case kBackref: {
                const Group& g = groups_[static_cast<size_t>(in.a)];
                const size_t length = g.second - g.first;
                fail = !g.matched || n_ - sp < length || memcmp(text_ + sp, text_ + g.first, length) != 0;
                if (!fail) {
                    sp += length;
                    pc++;
                }
                break;
            }
            case kJump:
                pc += in.x;
                break;
            case kAlt:
                if (!Push(kResume, pc + in.x, sp)) return -1;
                pc++;
                break;
            case kRepeat:
                if (!CanPass(in.a, sp)) {
                    pc += in.y;
                } else if (in.flag) {
                    if (!Push(kResume, pc + in.y, sp) || !BeginPass(in.a, sp)) return -1;
                    pc += in.x;
                } else {
                    if (!Push(kOneMorePass, pc, sp)) return -1;
                    pc += in.y;
                }
                break;
            case kLook: {
                const int held = Look(pc + 1, sp, in.flag);
                if (held < 0) return -1;
                fail = held == 0;
                pc += in.y;
                break;
            }
            case kAccept:
                return 1;
        }
        if (!fail) continue;
        if (frames_.size() == base) return 0;
        const Frame f = frames_.back();
        frames_.pop_back();
        UndoTo(f.log);
        sp = f.sp;
        pc = f.pc;
        if (f.kind == kOneMorePass) {
            const Inst& loop = code_[static_cast<size_t>(pc)];
            if (!BeginPass(loop.a, sp)) return -1;
            pc += loop.x;
        }
    }
}

}  // namespace

EcmaResult EcmaSearch(const char* text, size_t length, const char* pattern, size_t patternLength,
                      size_t* position) {
    Compiler program(pattern, patternLength);
    const EcmaResult compiled = program.Compile();
    if (compiled != EcmaResult::Match) return compiled;
    Machine machine(program, text, length);
    for (size_t start = 0; start <= length; start++) {
        const int found = machine.MatchFrom(start);
        if (found < 0) return EcmaResult::TooLarge;
        if (found == 1) {
            if (position != nullptr) *position = start;
            return EcmaResult::Match;
        }
    }
    return EcmaResult::NoMatch;
}

}  // namespace rx
