// Regular-expression matcher: runs a compiled program over a byte range and
// finds the leftmost-longest match and its groups.
//
// One regexec goes through these stages:
//   1. prescreen: a range without the program's must string cannot match;
//   2. fast pass: the automaton, restarted at every byte, finds the earliest
//      end of any match and the cold position (no match under way before it);
//   3. slow pass: from the cold position, the first start that matches, and
//      its longest end;
//   4. groups: dissection of that match, or, for programs with back
//      references, backtracking in pattern order.
//
// The automaton is a set of states, one per operation: state pc means "the
// match has got as far as the operation at pc". Programs of up to 64
// operations keep a set in one 64-bit word (WordSet), larger ones a byte per
// operation (ByteSet); one template serves both, so they agree on every
// result. A WordSet steps through tables that regcomp makes (re_steps); a
// ByteSet keeps a list of its live states and steps only those. Dissection
// and backtracking keep their frames on the heap, not on the stack: nesting
// in a program can be hundreds deep, and transfers run on a 256 KB thread
// stack.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "text/regex/RegexProgram.h"

namespace rx {
namespace {

// What Step is fed: bytes as signed values -128..127, or one of these.
constexpr int kNoChar = 128;   // before the range start or at its end
constexpr int kBol = 129;      // line start
constexpr int kEol = 130;      // line end
constexpr int kBolEol = 131;   // line start and end at once
constexpr int kNothing = 132;  // closure without input
constexpr int kBow = 133;      // word start
constexpr int kEow = 134;      // word end

// Backtracking and dissection stacks stop growing here (REG_ESPACE).
constexpr size_t kMaxStackEntries = size_t(1) << 20;

bool IsWordByte(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A growable array of plain records, allocated with malloc.
template <class T>
class PodStack {
public:
    PodStack() = default;
    PodStack(const PodStack&) = delete;
    PodStack& operator=(const PodStack&) = delete;
    ~PodStack() { free(items_); }

    bool Push(const T& item) {
        if (size_ == capacity_ && !Grow()) return false;
        items_[size_++] = item;
        return true;
    }
    T Pop() { return items_[--size_]; }
    bool Empty() const { return size_ == 0; }
    size_t Size() const { return size_; }
    void Clear() { size_ = 0; }

private:
    bool Grow() {
        if (capacity_ >= kMaxStackEntries) return false;
        size_t capacity = capacity_ == 0 ? 64 : capacity_ * 2;
        auto* items = static_cast<T*>(realloc(items_, capacity * sizeof(T)));
        if (items == nullptr) return false;
        items_ = items;
        capacity_ = capacity;
        return true;
    }

    T* items_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// The states below n, as a word.
constexpr StateWord Below(size_t n) { return n >= kSmallMatcherStates ? ~StateWord(0) : (StateWord(1) << n) - 1; }

bool ConsumesOneByte(re_op op) {
    re_op code = OpCode(op);
    return code == OP_CHAR || code == OP_ANY || code == OP_ANYOF;
}

// ---- State sets. Ranges [ss, es] are inclusive. ----

class WordSet {
public:
    bool Has(size_t pc) const { return (bits_ >> pc) & 1u; }
    void Put(size_t pc) { bits_ |= StateWord(1) << pc; }
    void Clear(size_t, size_t) { bits_ = 0; }
    void CopyFrom(const WordSet& other, size_t, size_t) { bits_ = other.bits_; }
    void OrFrom(const WordSet& other, size_t, size_t) { bits_ |= other.bits_; }
    bool Same(const WordSet& other, size_t, size_t) const { return bits_ == other.bits_; }
    bool Empty(size_t, size_t) const { return bits_ == 0; }
    void Swap(WordSet& other) {
        StateWord bits = bits_;
        bits_ = other.bits_;
        other.bits_ = bits;
    }
    // The first position from pc on that is set in a or b, else end: a step
    // has nothing to do at states that are in neither set.
    static size_t NextLive(const WordSet& a, const WordSet& b, size_t pc, size_t end) {
        StateWord live = (a.bits_ | b.bits_) >> pc;
        return live == 0 ? end : pc + static_cast<size_t>(__builtin_ctzll(live));
    }
    StateWord Bits() const { return bits_; }
    void Add(StateWord bits) { bits_ |= bits; }

private:
    StateWord bits_ = 0;
};

// One byte per state, and beside it the list of the states that are set, so
// that clearing, copying and stepping cost what is live, not the program.
class ByteSet {
public:
    void Attach(uint8_t* bytes, uint32_t* list) {
        bytes_ = bytes;
        list_ = list;
    }
    bool Has(size_t pc) const { return bytes_[pc] != 0; }
    void Put(size_t pc) {
        if (bytes_[pc]) return;
        bytes_[pc] = 1;
        list_[count_++] = static_cast<uint32_t>(pc);
    }
    void Clear(size_t, size_t) {
        for (size_t i = 0; i < count_; i++) bytes_[list_[i]] = 0;
        count_ = 0;
    }
    void CopyFrom(const ByteSet& other, size_t ss, size_t es) {
        Clear(ss, es);
        OrFrom(other, ss, es);
    }
    void OrFrom(const ByteSet& other, size_t, size_t) {
        for (size_t i = 0; i < other.count_; i++) Put(other.list_[i]);
    }
    bool Same(const ByteSet& other, size_t, size_t) const {
        if (count_ != other.count_) return false;
        for (size_t i = 0; i < other.count_; i++) {
            if (!bytes_[other.list_[i]]) return false;
        }
        return true;
    }
    bool Empty(size_t, size_t) const { return count_ == 0; }
    void Swap(ByteSet& other) {
        uint8_t* bytes = bytes_;
        bytes_ = other.bytes_;
        other.bytes_ = bytes;
        uint32_t* list = list_;
        list_ = other.list_;
        other.list_ = list;
        size_t count = count_;
        count_ = other.count_;
        other.count_ = count;
    }
    size_t Count() const { return count_; }
    size_t At(size_t i) const { return list_[i]; }
    static size_t NextLive(const ByteSet&, const ByteSet&, size_t pc, size_t) { return pc; }

private:
    uint8_t* bytes_ = nullptr;
    uint32_t* list_ = nullptr;  // the set states, in the order they were put
    size_t count_ = 0;
};

// Which zero-width conditions hold at one position.
struct Boundary {
    int line;  // 0, kBol, kEol or kBolEol
    bool bow;
    bool eow;
};

struct DissectFrame {
    size_t ss;         // next operation of this sequence
    size_t es;         // the sequence ends before this operation
    const char* sp;    // text position of ss
    const char* stop;  // the sequence must end here
};

struct Choice {
    size_t pc;
    const char* sp;
    int level;
    size_t trail;
    bool alternative;  // pc is an OR_NEXT whose branch is still to try
};

struct TrailEntry {
    int32_t* slot;
    int32_t old;
};

// ---- The matcher of one regexec call ----

template <class Set>
class Matcher {
public:
    Matcher(const re_program* g, const char* string, const char* begin, const char* end, int eflags,
            bool tables = true)
        : g_(g), ops_(g->ops), steps_(tables ? g->steps : nullptr), frontier_(tables ? g->frontier : nullptr),
          lastState_(static_cast<size_t>(g->last_state)), offp_(string), begin_(begin), end_(end), eflags_(eflags) {
        hasLineAnchors_ = g->bol_count + g->eol_count > 0;
        if (steps_ != nullptr) {
            hasWordAnchors_ = (steps_->bow | steps_->eow) != 0;
        } else if (frontier_ != nullptr) {
            hasWordAnchors_ = frontier_->word_anchors;
        } else {
            for (int32_t pc = 0; pc < g->states; pc++) {
                re_op code = OpCode(g->ops[pc]);
                if (code == OP_BOW || code == OP_EOW) hasWordAnchors_ = true;
            }
        }
    }
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;
    ~Matcher() {
        if (work_ != inlineWork_) free(work_);
        if (lastpos_ != inlineLastpos_) free(lastpos_);
    }

    // The closure of set over the whole program (what the frontier is made
    // of), stepped state by state.
    void Close(ByteSet& set, size_t last) const { StepLive(set, kNothing, set, 0, last); }

    // For ByteSet: four blocks of g->states bytes and four lists of as
    // many entries.
    void AttachStates(uint8_t* bytes, uint32_t* lists) {
        size_t n = static_cast<size_t>(g_->states);
        st_.Attach(bytes, lists);
        fresh_.Attach(bytes + n, lists + n);
        tmp_.Attach(bytes + 2 * n, lists + 2 * n);
        new_.Attach(bytes + 3 * n, lists + 3 * n);
    }

    int Run(size_t nmatch, regmatch_t pmatch[]);

    // The states reached from pc without input, not past es, stepped
    // operation by operation (what the tables are made of).
    StateWord Closure(size_t pc, size_t es) {
        static_assert(std::is_same_v<Set, WordSet>);
        WordSet bef;
        WordSet aft;
        aft.Put(pc);
        bef.CopyFrom(aft, 0, es);
        steps_ = nullptr;
        Step(bef, kNothing, aft, 0, es);
        return aft.Bits();
    }

private:
    int32_t Offset(const char* p) const { return static_cast<int32_t>(p - offp_); }
    Boundary BoundaryAt(const char* p) const;
    bool AtBol(const char* p) const;
    bool AtEol(const char* p) const;
    void Step(const Set& bef, int ch, Set& aft, size_t ss, size_t es) const;
    // A step over the byte at p: with tables, done right here.
    void StepByte(const Set& bef, const char* p, Set& aft, size_t ss, size_t es) const {
        if constexpr (std::is_same_v<Set, WordSet>) {
            if (steps_ != nullptr) {
                aft.Add(Reach(bef.Bits() & steps_->byte[static_cast<uint8_t>(*p)], es));
                return;
            }
        } else {
            if (frontier_ != nullptr && es == lastState_) {
                const uint32_t* takers = frontier_->takers + static_cast<uint8_t>(*p) * frontier_->words;
                const uint32_t* start = frontier_->start;
                const uint32_t* list = frontier_->list;
                for (size_t i = 0; i < bef.Count(); i++) {
                    const size_t pc = bef.At(i);
                    if (pc >= es || !((takers[pc / 32] >> (pc % 32)) & 1)) continue;
                    for (uint32_t k = start[pc + 1]; k < start[pc + 2]; k++) aft.Put(list[k]);
                }
                return;
            }
        }
        Step(bef, static_cast<signed char>(*p), aft, ss, es);
    }
    // The states after the operations in takes (those below es), closed.
    StateWord Reach(StateWord takes, size_t es) const {
        StateWord reached = (takes & Below(es)) << 1;
        const StateWord* close = steps_->close[es];
        StateWord states = 0;
        while (reached != 0) {
            states |= close[__builtin_ctzll(reached)];
            reached &= reached - 1;
        }
        return states;
    }
    void StepBoundaries(const char* p, Set& st, size_t ss, size_t es) {
        if (hasLineAnchors_ || hasWordAnchors_) StepBoundariesAt(p, st, ss, es);
    }
    void StepBoundariesAt(const char* p, Set& st, size_t ss, size_t es);
    void StepLive(const ByteSet& bef, int ch, ByteSet& aft, size_t ss, size_t es) const;
    void StepFrontier(const ByteSet& bef, int ch, ByteSet& aft, size_t es) const;
    bool TakesChar(size_t pc, int ch) const;

    // Without anchors, and when the empty string does not match, a match can
    // only begin at a byte that one of the fresh states (those of fresh_,
    // ops up to es) takes; skip_ says whether that test may be used.
    void PrepareStarts(size_t es) {
        skip_ = !hasLineAnchors_ && !hasWordAnchors_ && !fresh_.Has(es);
        if (!skip_) return;
        if constexpr (std::is_same_v<Set, WordSet>) {
            skip_ = steps_ != nullptr;
            starts_ = fresh_.Bits() & Below(es);
        } else {
            memset(startBytes_, 0, sizeof startBytes_);
            for (size_t i = 0; i < fresh_.Count(); i++) {
                const size_t pc = fresh_.At(i);
                if (pc >= es) continue;
                const re_op op = ops_[pc];
                switch (OpCode(op)) {
                    case OP_CHAR: startBytes_[static_cast<uint8_t>(OpOperand(op))] = 1; break;
                    case OP_ANY: memset(startBytes_, 1, sizeof startBytes_); break;
                    case OP_ANYOF:
                        for (int c = 0; c < 256; c++) {
                            if (InSet(g_->sets[OpOperand(op)], static_cast<uint8_t>(c))) startBytes_[c] = 1;
                        }
                        break;
                    default: break;
                }
            }
        }
    }
    bool CanStart(char c) const {
        if constexpr (std::is_same_v<Set, WordSet>) {
            return (steps_->byte[static_cast<uint8_t>(c)] & starts_) != 0;
        } else {
            return startBytes_[static_cast<uint8_t>(c)] != 0;
        }
    }
    const char* Fast(const char* start, size_t ss, size_t es, const char** cold);
    const char* Slow(const char* start, const char* stop, size_t ss, size_t es);
    size_t ConstructEnd(size_t pc) const;
    bool Stretch(const char* sp, const char* stop, size_t cs, size_t ce, size_t es, const char** rest);
    size_t OneByteOperand(size_t cs, size_t ce) const;
    bool HasGroups(size_t from, size_t to) const;
    bool Takes(size_t pc, char c) const;
    bool OneByteStretch(const char* sp, const char* stop, size_t cs, size_t ce, size_t es, const char** rest);
    bool Passes(const char* sp, const char* rest, size_t cs, size_t ce, bool careful, const char** last);
    int Dissect(const char* start, const char* stop, size_t ss, size_t es);
    bool SetSlot(int32_t* slot, int32_t value);
    int Backtrack(const char* start, const char* stop, size_t ss, size_t es, bool* matched);
    bool AllocateWork();
    void Fill(size_t nmatch, regmatch_t pmatch[], const char* start, const char* end) const;

    const re_program* g_;
    const re_op* ops_;
    const re_steps* steps_;  // one-word programs: stepping tables, or null
    const re_frontier* frontier_;  // larger programs: closures, or null
    size_t lastState_;
    const char* offp_;   // offsets count from here
    const char* begin_;  // the searched range
    const char* end_;
    int eflags_;
    bool hasLineAnchors_ = false;
    bool hasWordAnchors_ = false;
    Set st_, fresh_, tmp_, new_;
    bool skip_ = false;         // CanStart may be used (set by Fast)
    StateWord starts_ = 0;       // WordSet: the fresh states that take a byte
    uint8_t startBytes_[256];   // ByteSet: the bytes that a fresh state takes

    regmatch_t* work_ = nullptr;  // groups + 1 records
    int32_t* lastpos_ = nullptr;  // plus depth + 1 loop-pass starts (offsets)
    regmatch_t inlineWork_[16];
    int32_t inlineLastpos_[16];
    PodStack<DissectFrame> frames_;
    PodStack<Choice> choices_;
    PodStack<TrailEntry> trail_;
};

template <class Set>
bool Matcher<Set>::AtBol(const char* p) const {
    if (p == begin_) return !(eflags_ & REG_NOTBOL);
    return (g_->cflags & REG_NEWLINE) && p[-1] == '\n';
}

template <class Set>
bool Matcher<Set>::AtEol(const char* p) const {
    if (p == end_) return !(eflags_ & REG_NOTEOL);
    return (g_->cflags & REG_NEWLINE) && *p == '\n';
}

// A word starts where a word byte follows a line start or a byte that is not
// part of a word, and ends where a word byte is followed by a line end or a
// byte that is not part of a word. Outside the range nothing is looked at.
template <class Set>
Boundary Matcher<Set>::BoundaryAt(const char* p) const {
    Boundary b{0, false, false};
    bool bol = false;
    bool eol = false;
    if (hasLineAnchors_ || hasWordAnchors_) {
        bol = AtBol(p);
        eol = AtEol(p);
    }
    if (hasLineAnchors_) b.line = bol && eol ? kBolEol : bol ? kBol : eol ? kEol : 0;
    if (hasWordAnchors_) {
        bool wordBefore = p != begin_ && IsWordByte(static_cast<unsigned char>(p[-1]));
        bool wordAfter = p != end_ && IsWordByte(static_cast<unsigned char>(*p));
        b.bow = wordAfter && (bol || (p != begin_ && !wordBefore));
        b.eow = wordBefore && (eol || (p != end_ && !wordAfter));
    }
    return b;
}

// Moves every state of bef through its operation on ch into aft, and closes
// aft over the operations that take no input. Consuming operations look at
// bef, the others at aft; a loop end that reaches its start again sends the
// scan back over the loop body.
template <class Set>
void Matcher<Set>::Step(const Set& bef, int ch, Set& aft, size_t ss, size_t es) const {
    if constexpr (std::is_same_v<Set, WordSet>) {
        if (steps_ != nullptr) {
            // The ranges stepped are whole constructs, so no closure leaves
            // [ss, es] but through es, which is not stepped on.
            StateWord takes;
            switch (ch) {
                case kNothing: {  // closes what aft holds
                    StateWord states = 0;
                    for (StateWord held = aft.Bits(); held != 0; held &= held - 1) {
                        states |= steps_->close[es][__builtin_ctzll(held)];
                    }
                    aft.Add(states);
                    return;
                }
                case kBol: takes = steps_->bol; break;
                case kEol: takes = steps_->eol; break;
                case kBolEol: takes = steps_->bol | steps_->eol; break;
                case kBow: takes = steps_->bow; break;
                case kEow: takes = steps_->eow; break;
                default: takes = steps_->byte[static_cast<uint8_t>(ch)]; break;
            }
            aft.Add(Reach(bef.Bits() & takes, es));
            return;
        }
    }
    if constexpr (std::is_same_v<Set, ByteSet>) {
        if (frontier_ != nullptr && es == lastState_) {
            StepFrontier(bef, ch, aft, es);
        } else {
            StepLive(bef, ch, aft, ss, es);
        }
        return;
    }
    const bool isByte = ch < kNoChar;
    for (size_t pc = ss; pc < es; pc++) {
        pc = Set::NextLive(bef, aft, pc, es);
        if (pc >= es) break;
        const re_op op = ops_[pc];
        switch (OpCode(op)) {
            case OP_CHAR:
                if (isByte && bef.Has(pc) && static_cast<signed char>(OpOperand(op)) == ch) aft.Put(pc + 1);
                break;
            case OP_ANY:
                if (isByte && bef.Has(pc)) aft.Put(pc + 1);
                break;
            case OP_ANYOF:
                if (isByte && bef.Has(pc) && InSet(g_->sets[OpOperand(op)], static_cast<uint8_t>(ch))) {
                    aft.Put(pc + 1);
                }
                break;
            case OP_BOL:
                if ((ch == kBol || ch == kBolEol) && bef.Has(pc)) aft.Put(pc + 1);
                break;
            case OP_EOL:
                if ((ch == kEol || ch == kBolEol) && bef.Has(pc)) aft.Put(pc + 1);
                break;
            case OP_BOW:
                if (ch == kBow && bef.Has(pc)) aft.Put(pc + 1);
                break;
            case OP_EOW:
                if (ch == kEow && bef.Has(pc)) aft.Put(pc + 1);
                break;
            case OP_BACKREF_START:  // in the automaton a back reference is its copy
            case OP_BACKREF_END:
            case OP_PLUS_START:
            case OP_QUEST_END:
            case OP_LPAREN:
            case OP_RPAREN:
            case OP_CHOICE_END:
                if (aft.Has(pc)) aft.Put(pc + 1);
                break;
            case OP_PLUS_END:
                if (aft.Has(pc)) {
                    aft.Put(pc + 1);
                    size_t back = pc - OpOperand(op);
                    if (!aft.Has(back)) {
                        aft.Put(back);
                        pc = back - 1;  // visit the loop body again
                    }
                }
                break;
            case OP_QUEST_START:
            case OP_CHOICE_START:
                if (aft.Has(pc)) {
                    aft.Put(pc + 1);
                    aft.Put(pc + OpOperand(op));
                }
                break;
            case OP_OR_END:
                if (aft.Has(pc)) {
                    size_t q = pc + 1;
                    while (OpCode(ops_[q]) == OP_OR_NEXT) q += OpOperand(ops_[q]);
                    aft.Put(q);
                }
                break;
            case OP_OR_NEXT:
                if (aft.Has(pc)) {
                    aft.Put(pc + 1);
                    size_t next = pc + OpOperand(op);
                    if (OpCode(ops_[next]) != OP_CHOICE_END) aft.Put(next);
                }
                break;
            default:
                break;
        }
    }
}

// Step for ByteSet, over the live states only: first the operations of bef
// that take ch, then the closure of aft as a work list (aft's own list, which
// grows as states are put). It reaches the same states as the scan in Step.
// Whether the operation at pc takes ch (a byte or a pseudo-character).
template <class Set>
bool Matcher<Set>::TakesChar(size_t pc, int ch) const {
    const re_op op = ops_[pc];
    const bool isByte = ch < kNoChar;
    switch (OpCode(op)) {
        case OP_CHAR: return isByte && static_cast<signed char>(OpOperand(op)) == ch;
        case OP_ANY: return isByte;
        case OP_ANYOF: return isByte && InSet(g_->sets[OpOperand(op)], static_cast<uint8_t>(ch));
        case OP_BOL: return ch == kBol || ch == kBolEol;
        case OP_EOL: return ch == kEol || ch == kBolEol;
        case OP_BOW: return ch == kBow;
        case OP_EOW: return ch == kEow;
        default: return false;
    }
}

// Step for ByteSet over ranges that end with the program: the closures come
// from the program's frontier, so the sets hold only the states that take
// something (and the last one); a state in between never decides anything.
template <class Set>
void Matcher<Set>::StepFrontier(const ByteSet& bef, int ch, ByteSet& aft, size_t es) const {
    const uint32_t* start = frontier_->start;
    const uint32_t* list = frontier_->list;
    if (ch == kNothing) {
        const size_t held = aft.Count();
        for (size_t i = 0; i < held; i++) {
            const size_t pc = aft.At(i);
            for (uint32_t k = start[pc]; k < start[pc + 1]; k++) aft.Put(list[k]);
        }
        return;
    }
    if (ch < kNoChar) {
        const uint32_t* takers = frontier_->takers + static_cast<uint8_t>(ch) * frontier_->words;
        for (size_t i = 0; i < bef.Count(); i++) {
            const size_t pc = bef.At(i);
            if (pc >= es || !((takers[pc / 32] >> (pc % 32)) & 1)) continue;
            for (uint32_t k = start[pc + 1]; k < start[pc + 2]; k++) aft.Put(list[k]);
        }
        return;
    }
    for (size_t i = 0; i < bef.Count(); i++) {
        const size_t pc = bef.At(i);
        if (pc >= es || !TakesChar(pc, ch)) continue;
        for (uint32_t k = start[pc + 1]; k < start[pc + 2]; k++) aft.Put(list[k]);
    }
}

template <class Set>
void Matcher<Set>::StepLive(const ByteSet& bef, int ch, ByteSet& aft, size_t ss, size_t es) const {
    const bool isByte = ch < kNoChar;
    for (size_t i = 0; i < bef.Count(); i++) {
        const size_t pc = bef.At(i);
        if (pc < ss || pc >= es) continue;
        const re_op op = ops_[pc];
        bool takes = false;
        switch (OpCode(op)) {
            case OP_CHAR: takes = isByte && static_cast<signed char>(OpOperand(op)) == ch; break;
            case OP_ANY: takes = isByte; break;
            case OP_ANYOF: takes = isByte && InSet(g_->sets[OpOperand(op)], static_cast<uint8_t>(ch)); break;
            case OP_BOL: takes = ch == kBol || ch == kBolEol; break;
            case OP_EOL: takes = ch == kEol || ch == kBolEol; break;
            case OP_BOW: takes = ch == kBow; break;
            case OP_EOW: takes = ch == kEow; break;
            default: break;
        }
        if (takes) aft.Put(pc + 1);
    }
    for (size_t i = 0; i < aft.Count(); i++) {
        const size_t pc = aft.At(i);
        if (pc >= es) continue;
        const re_op op = ops_[pc];
        switch (OpCode(op)) {
            case OP_BACKREF_START:
            case OP_BACKREF_END:
            case OP_PLUS_START:
            case OP_QUEST_END:
            case OP_LPAREN:
            case OP_RPAREN:
            case OP_CHOICE_END:
                aft.Put(pc + 1);
                break;
            case OP_PLUS_END:
                aft.Put(pc + 1);
                aft.Put(pc - OpOperand(op));
                break;
            case OP_QUEST_START:
            case OP_CHOICE_START:
                aft.Put(pc + 1);
                aft.Put(pc + OpOperand(op));
                break;
            case OP_OR_END: {
                size_t q = pc + 1;
                while (OpCode(ops_[q]) == OP_OR_NEXT) q += OpOperand(ops_[q]);
                aft.Put(q);
                break;
            }
            case OP_OR_NEXT: {
                aft.Put(pc + 1);
                const size_t next = pc + OpOperand(op);
                if (OpCode(ops_[next]) != OP_CHOICE_END) aft.Put(next);
                break;
            }
            default:
                break;
        }
    }
}

// Passes the zero-width operations that hold at p, as often as they lead on.
template <class Set>
void Matcher<Set>::StepBoundariesAt(const char* p, Set& st, size_t ss, size_t es) {
    const Boundary b = BoundaryAt(p);
    if (b.line == 0 && !b.bow && !b.eow) return;
    do {
        tmp_.CopyFrom(st, ss, es);
        if (b.line != 0) Step(tmp_, b.line, st, ss, es);
        if (b.bow) Step(tmp_, kBow, st, ss, es);
        if (b.eow) Step(tmp_, kEow, st, ss, es);
    } while (!st.Same(tmp_, ss, es));
}

// Runs from start to the end of the range, starting afresh at every byte.
// Returns the first position at which state es is reached (the earliest end
// of any match), or null; cold is the last position before it at which no
// match begun earlier was still alive.
template <class Set>
const char* Matcher<Set>::Fast(const char* start, size_t ss, size_t es, const char** cold) {
    fresh_.Clear(ss, es);
    fresh_.Put(ss);
    tmp_.CopyFrom(fresh_, ss, es);
    Step(tmp_, kNothing, fresh_, ss, es);
    st_.CopyFrom(fresh_, ss, es);
    *cold = start;
    PrepareStarts(es);
    bool idle = true;  // st_ holds the fresh states only
    for (const char* p = start;; p++) {
        if (skip_ && idle) {
            // Each byte that no fresh state takes would leave st_ as it is.
            const char* q = p;
            while (q != end_ && !CanStart(*q)) q++;
            if (q != p) {
                *cold = q;
                p = q;
            }
        }
        StepBoundaries(p, st_, ss, es);
        if (st_.Has(es)) return p;
        if (p == end_) return nullptr;
        new_.Clear(ss, es);
        StepByte(st_, p, new_, ss, es);
        idle = new_.Empty(ss, es);
        if (idle) *cold = p + 1;
        st_.Swap(new_);
        st_.OrFrom(fresh_, ss, es);
    }
}

// The longest match of ops [ss, es) that starts exactly at start and ends at
// or before stop, or null.
template <class Set>
const char* Matcher<Set>::Slow(const char* start, const char* stop, size_t ss, size_t es) {
    st_.Clear(ss, es);
    st_.Put(ss);
    tmp_.CopyFrom(st_, ss, es);
    Step(tmp_, kNothing, st_, ss, es);
    const char* match = nullptr;
    for (const char* p = start;; p++) {
        StepBoundaries(p, st_, ss, es);
        if (st_.Has(es)) match = p;
        if (p == stop || st_.Empty(ss, es)) return match;
        new_.Clear(ss, es);
        StepByte(st_, p, new_, ss, es);
        st_.Swap(new_);
    }
}

// ---- Dissection: groups of a match without back references ----

// The closing operation of the construct that opens at pc.
template <class Set>
size_t Matcher<Set>::ConstructEnd(size_t pc) const {
    if (OpCode(ops_[pc]) != OP_CHOICE_START) return pc + OpOperand(ops_[pc]);
    size_t q = pc + OpOperand(ops_[pc]);
    while (OpCode(ops_[q]) != OP_CHOICE_END) q += OpOperand(ops_[q]);
    return q;
}

// The longest stretch [sp, rest) for the construct ops [cs, ce) after which
// the rest of the sequence, ops [ce, es), still matches up to stop.
template <class Set>
bool Matcher<Set>::Stretch(const char* sp, const char* stop, size_t cs, size_t ce, size_t es,
                           const char** rest) {
    if (OneByteStretch(sp, stop, cs, ce, es, rest)) return true;
    const char* limit = stop;
    for (;;) {
        const char* end = Slow(sp, limit, cs, ce);
        if (end == nullptr) return false;
        if (Slow(end, stop, ce, es) == stop) {
            *rest = end;
            return true;
        }
        if (end == sp) return false;
        limit = end - 1;
    }
}

// The operation x of a construct "x+", "x*" or ERE "x?" whose x takes one
// byte, or 0 for any other construct.
template <class Set>
size_t Matcher<Set>::OneByteOperand(size_t cs, size_t ce) const {
    switch (OpCode(ops_[cs])) {
        case OP_PLUS_START:
            return ce == cs + 3 && ConsumesOneByte(ops_[cs + 1]) ? cs + 1 : 0;
        case OP_QUEST_START:
            return ce == cs + 5 && OpCode(ops_[cs + 1]) == OP_PLUS_START && ConsumesOneByte(ops_[cs + 2]) ? cs + 2
                                                                                                           : 0;
        case OP_CHOICE_START:
            return ce == cs + 5 && ConsumesOneByte(ops_[cs + 1]) && OpCode(ops_[cs + 2]) == OP_OR_END &&
                           OpCode(ops_[cs + 3]) == OP_OR_NEXT && OpCode(ops_[cs + 4]) == OP_CHOICE_END
                       ? cs + 1
                       : 0;
        default:
            return 0;
    }
}

template <class Set>
bool Matcher<Set>::Takes(size_t pc, char c) const {
    if constexpr (std::is_same_v<Set, WordSet>) {
        if (steps_ != nullptr) return (steps_->byte[static_cast<uint8_t>(c)] >> pc) & 1;
    } else {
        if (frontier_ != nullptr) {
            const uint32_t* takers = frontier_->takers + static_cast<uint8_t>(c) * frontier_->words;
            return (takers[pc / 32] >> (pc % 32)) & 1;
        }
    }
    const re_op op = ops_[pc];
    switch (OpCode(op)) {
        case OP_CHAR: return static_cast<uint8_t>(OpOperand(op)) == static_cast<uint8_t>(c);
        case OP_ANY: return true;
        case OP_ANYOF: return InSet(g_->sets[OpOperand(op)], static_cast<uint8_t>(c));
        default: return false;
    }
}

// Stretch for a loop or option over one byte x, without running the
// automaton: the stretch can only be the whole run of bytes that x takes
// (at most one for "x?") when the rest cannot begin with any byte of that
// run. For then any shorter stretch leaves the rest to begin with such a
// byte, and the match being dissected shows that some stretch works. False
// when this does not apply (anchors where the rest begins, no tables).
template <class Set>
bool Matcher<Set>::OneByteStretch(const char* sp, const char* stop, size_t cs, size_t ce, size_t es,
                                  const char** rest) {
    const size_t x = OneByteOperand(cs, ce);
    if (x == 0) return false;
    const bool once = OpCode(ops_[cs]) == OP_CHOICE_START;
    const char* run = sp;
    while (run < stop && Takes(x, *run)) {
        run++;
        if (once) break;
    }
    if (run == sp && OpCode(ops_[cs]) == OP_PLUS_START) return false;
    if constexpr (std::is_same_v<Set, WordSet>) {
        if (steps_ == nullptr) return false;
        const StateWord begins = steps_->close[es][ce];
        if (begins & (steps_->bol | steps_->eol | steps_->bow | steps_->eow)) return false;
        const StateWord takers = begins & Below(es);
        for (const char* p = sp; p < run; p++) {
            if (steps_->byte[static_cast<uint8_t>(*p)] & takers) return false;
        }
    } else {
        tmp_.Clear(ce, es);
        tmp_.Put(ce);
        Step(tmp_, kNothing, tmp_, ce, es);
        for (size_t i = 0; i < tmp_.Count(); i++) {
            const size_t pc = tmp_.At(i);
            if (pc >= es) continue;
            const re_op code = OpCode(ops_[pc]);
            if (code == OP_BOL || code == OP_EOL || code == OP_BOW || code == OP_EOW) return false;
            if (!ConsumesOneByte(ops_[pc])) continue;
            for (const char* p = sp; p < run; p++) {
                if (Takes(pc, *p)) return false;
            }
        }
    }
    *rest = run;
    return true;
}

// Splits [sp, rest) into passes of the loop ops [cs, ce), each the longest
// match of the body; last is where the final pass starts. The careful way
// takes the longest pass after which further passes can still cover the
// stretch; the plain greedy way is tried first because it is linear and
// almost always lands exactly on rest.
template <class Set>
bool Matcher<Set>::Passes(const char* sp, const char* rest, size_t cs, size_t ce, bool careful,
                          const char** last) {
    const size_t bs = cs + 1;
    const size_t be = ce - 1;
    const char* p = sp;
    for (;;) {
        const char* limit = rest;
        const char* end;
        for (;;) {
            end = Slow(p, limit, bs, be);
            if (end == nullptr || end == p) return false;
            if (end == rest) {
                *last = p;
                return true;
            }
            if (!careful || Slow(end, rest, cs, ce) == rest) break;
            limit = end - 1;
        }
        p = end;
    }
}

// Whether ops [from, to) open or close a group.
template <class Set>
bool Matcher<Set>::HasGroups(size_t from, size_t to) const {
    if constexpr (std::is_same_v<Set, WordSet>) {
        if (steps_ != nullptr) {
            const StateWord range = Below(to) & ~Below(from);
            return (steps_->groups & range) != 0;
        }
    }
    for (size_t pc = from; pc < to; pc++) {
        const re_op code = OpCode(ops_[pc]);
        if (code == OP_LPAREN || code == OP_RPAREN) return true;
    }
    return false;
}

// Walks ops [ss, es) over [start, stop), left to right, recording where groups
// open and close. Each repetition, optional part or alternation takes the
// longest stretch that leaves the rest matching; inside it an alternation
// uses its first branch that matches the whole stretch, and a loop dissects
// only its last pass.
template <class Set>
int Matcher<Set>::Dissect(const char* start, const char* stop, size_t ss, size_t es) {
    frames_.Clear();
    DissectFrame f{ss, es, start, stop};
    for (;;) {
        if (f.ss >= f.es) {
            if (frames_.Empty()) return 0;
            f = frames_.Pop();
            continue;
        }
        const size_t pc = f.ss;
        const re_op op = ops_[pc];
        switch (OpCode(op)) {
            case OP_CHAR:
            case OP_ANY:
            case OP_ANYOF:
                f.sp++;
                f.ss++;
                break;
            case OP_LPAREN:
                work_[OpOperand(op)].rm_so = Offset(f.sp);
                f.ss++;
                break;
            case OP_RPAREN:
                work_[OpOperand(op)].rm_eo = Offset(f.sp);
                f.ss++;
                break;
            case OP_QUEST_START:
            case OP_PLUS_START:
            case OP_CHOICE_START: {
                if (!HasGroups(pc, f.es)) {  // nothing left to record in this sequence
                    f.ss = f.es;
                    break;
                }
                const size_t ce = ConstructEnd(pc) + 1;
                const char* rest = nullptr;
                if (!Stretch(f.sp, f.stop, pc, ce, f.es, &rest)) return REG_ASSERT;
                if (!HasGroups(pc + 1, ce - 1)) {  // only the stretch matters
                    f.ss = ce;
                    f.sp = rest;
                    break;
                }
                DissectFrame child{0, 0, f.sp, rest};
                bool inner = false;
                const bool oneByte = OneByteOperand(pc, ce) != 0;  // the stretch is all x
                if (OpCode(op) == OP_QUEST_START) {
                    child.ss = pc + 1;
                    child.es = ce - 1;
                    inner = oneByte ? rest != f.sp : Slow(f.sp, rest, child.ss, child.es) == rest;
                } else if (oneByte && OpCode(op) == OP_CHOICE_START) {  // ERE "x?": x took the byte, or nothing
                    child.ss = pc + 1;
                    child.es = pc + 2;
                    inner = rest != f.sp;
                } else if (OpCode(op) == OP_PLUS_START) {
                    child.ss = pc + 1;
                    child.es = ce - 1;
                    if (f.sp != rest) {
                        if (child.es - child.ss == 1 && ConsumesOneByte(ops_[child.ss])) {
                            child.sp = rest - 1;  // "x+" of one byte: every pass is one byte
                        } else if (!Passes(f.sp, rest, pc, ce, false, &child.sp) &&
                                   !Passes(f.sp, rest, pc, ce, true, &child.sp)) {
                            return REG_ASSERT;
                        }
                    }
                    inner = true;
                } else {
                    size_t link = pc + OpOperand(op);  // the first OR_NEXT
                    child.ss = pc + 1;
                    child.es = link - 1;
                    while (Slow(f.sp, rest, child.ss, child.es) != rest) {
                        if (OpCode(ops_[link]) == OP_CHOICE_END) return REG_ASSERT;
                        size_t next = link + OpOperand(ops_[link]);
                        child.ss = link + 1;
                        child.es = OpCode(ops_[next]) == OP_CHOICE_END ? next : next - 1;
                        link = next;
                    }
                    inner = true;
                }
                f.ss = ce;
                f.sp = rest;
                if (inner) {
                    if (!frames_.Push(f)) return REG_ESPACE;
                    f = child;
                }
                break;
            }
            default:  // anchors take no text
                f.ss++;
                break;
        }
    }
}

// ---- Backtracking: programs with back references ----

template <class Set>
bool Matcher<Set>::SetSlot(int32_t* slot, int32_t value) {
    // With no choice open nothing will be undone, so nothing is recorded.
    if (!choices_.Empty() && !trail_.Push(TrailEntry{slot, *slot})) return false;
    *slot = value;
    return true;
}

// Tries ops [ss, es) from start in pattern order so that they end exactly at
// stop: alternatives first to last, an optional part with its operand first,
// a loop one more pass before leaving (never after a pass that matched
// nothing); a back reference must repeat the bytes of its group.
template <class Set>
int Matcher<Set>::Backtrack(const char* start, const char* stop, size_t ss, size_t es, bool* matched) {
    for (size_t i = 0; i <= g_->groups; i++) work_[i].rm_so = work_[i].rm_eo = -1;
    choices_.Clear();
    trail_.Clear();
    size_t pc = ss;
    const char* sp = start;
    int level = 0;
    for (;;) {
        bool fail = false;
        if (pc == es) {
            if (sp == stop) {
                *matched = true;
                return 0;
            }
            fail = true;
        } else {
            const re_op op = ops_[pc];
            const size_t operand = OpOperand(op);
            switch (OpCode(op)) {
                case OP_CHAR:
                    fail = sp == stop || static_cast<unsigned char>(*sp) != operand;
                    if (!fail) {
                        sp++;
                        pc++;
                    }
                    break;
                case OP_ANY:
                    fail = sp == stop;
                    if (!fail) {
                        sp++;
                        pc++;
                    }
                    break;
                case OP_ANYOF:
                    fail = sp == stop || !InSet(g_->sets[operand], static_cast<uint8_t>(*sp));
                    if (!fail) {
                        sp++;
                        pc++;
                    }
                    break;
                case OP_BOL:
                    fail = !AtBol(sp);
                    pc++;
                    break;
                case OP_EOL:
                    fail = !AtEol(sp);
                    pc++;
                    break;
                case OP_BOW:
                    fail = !BoundaryAt(sp).bow;
                    pc++;
                    break;
                case OP_EOW:
                    fail = !BoundaryAt(sp).eow;
                    pc++;
                    break;
                case OP_BACKREF_START: {
                    const regmatch_t& group = work_[operand];
                    if (group.rm_so < 0 || group.rm_eo < group.rm_so) {
                        fail = true;  // the group took no part
                        break;
                    }
                    size_t length = static_cast<size_t>(group.rm_eo - group.rm_so);
                    if (static_cast<size_t>(stop - sp) < length || memcmp(sp, offp_ + group.rm_so, length) != 0) {
                        fail = true;
                        break;
                    }
                    sp += length;
                    pc++;
                    while (!(OpCode(ops_[pc]) == OP_BACKREF_END && OpOperand(ops_[pc]) == operand)) pc++;
                    pc++;
                    break;
                }
                case OP_PLUS_START:
                    if (++level > g_->plus_depth) return REG_ASSERT;
                    if (!SetSlot(&lastpos_[level], Offset(sp))) return REG_ESPACE;
                    pc++;
                    break;
                case OP_PLUS_END:
                    if (Offset(sp) == lastpos_[level]) {  // that pass matched nothing: leave
                        level--;
                        pc++;
                        break;
                    }
                    if (!choices_.Push(Choice{pc + 1, sp, level - 1, trail_.Size(), false})) return REG_ESPACE;
                    if (!SetSlot(&lastpos_[level], Offset(sp))) return REG_ESPACE;
                    pc = pc - operand + 1;
                    break;
                case OP_QUEST_START:
                    if (!choices_.Push(Choice{pc + operand + 1, sp, level, trail_.Size(), false})) return REG_ESPACE;
                    pc++;
                    break;
                case OP_LPAREN:
                    if (!SetSlot(&work_[operand].rm_so, Offset(sp))) return REG_ESPACE;
                    pc++;
                    break;
                case OP_RPAREN:
                    if (!SetSlot(&work_[operand].rm_eo, Offset(sp))) return REG_ESPACE;
                    pc++;
                    break;
                case OP_CHOICE_START:
                    if (!choices_.Push(Choice{pc + operand, sp, level, trail_.Size(), true})) return REG_ESPACE;
                    pc++;
                    break;
                case OP_OR_END: {  // a branch is done: on after the alternation
                    size_t q = pc + 1;
                    while (OpCode(ops_[q]) == OP_OR_NEXT) q += OpOperand(ops_[q]);
                    pc = q + 1;
                    break;
                }
                default:
                    pc++;
                    break;
            }
        }
        if (!fail) continue;
        if (choices_.Empty()) {
            *matched = false;
            return 0;
        }
        const Choice choice = choices_.Pop();
        while (trail_.Size() > choice.trail) {
            TrailEntry entry = trail_.Pop();
            *entry.slot = entry.old;
        }
        sp = choice.sp;
        level = choice.level;
        pc = choice.pc;
        if (choice.alternative) {
            size_t next = pc + OpOperand(ops_[pc]);
            if (OpCode(ops_[next]) == OP_OR_NEXT &&
                !choices_.Push(Choice{next, sp, level, trail_.Size(), true})) {
                return REG_ESPACE;
            }
            pc++;
        }
    }
}

// ---- Driver ----

template <class Set>
bool Matcher<Set>::AllocateWork() {
    const size_t groups = g_->groups + 1;
    const size_t levels = static_cast<size_t>(g_->plus_depth) + 1;
    if (work_ == nullptr) {
        work_ = groups <= std::size(inlineWork_)
                    ? inlineWork_
                    : static_cast<regmatch_t*>(malloc(groups * sizeof(regmatch_t)));
        if (work_ == nullptr) return false;
        for (size_t i = 0; i < groups; i++) work_[i].rm_so = work_[i].rm_eo = -1;
    }
    if (lastpos_ == nullptr) {
        lastpos_ = levels <= std::size(inlineLastpos_)
                       ? inlineLastpos_
                       : static_cast<int32_t*>(malloc(levels * sizeof(int32_t)));
        if (lastpos_ == nullptr) return false;
        for (size_t i = 0; i < levels; i++) lastpos_[i] = -1;
    }
    return true;
}

template <class Set>
void Matcher<Set>::Fill(size_t nmatch, regmatch_t pmatch[], const char* start, const char* end) const {
    if (nmatch == 0) return;
    pmatch[0].rm_so = Offset(start);
    pmatch[0].rm_eo = Offset(end);
    for (size_t i = 1; i < nmatch; i++) {
        if (i <= g_->groups && work_ != nullptr) {
            pmatch[i] = work_[i];
        } else {
            pmatch[i].rm_so = pmatch[i].rm_eo = -1;
        }
    }
}

template <class Set>
int Matcher<Set>::Run(size_t nmatch, regmatch_t pmatch[]) {
    const size_t gf = static_cast<size_t>(g_->first_state) + 1;
    const size_t gl = static_cast<size_t>(g_->last_state);
    const bool backrefs = g_->backrefs != 0;
    const char* from = begin_;
    for (;;) {
        const char* cold = nullptr;
        const char* earliest = Fast(from, gf, gl, &cold);
        if (earliest == nullptr) return REG_NOMATCH;
        if (nmatch == 0 && !backrefs) return 0;

        // The leftmost start, and the longest match from it.
        const char* start = cold;
        const char* end;
        for (;;) {
            if (skip_) {
                while (start < earliest && !CanStart(*start)) start++;
            }
            end = Slow(start, end_, gf, gl);
            if (end != nullptr) break;
            if (start >= earliest) return REG_ASSERT;
            start++;
        }
        if (!backrefs) {
            if (nmatch > 1) {
                if (!AllocateWork()) return REG_ESPACE;
                int result = Dissect(start, end, gf, gl);
                if (result != 0) return result;
            }
            Fill(nmatch, pmatch, start, end);
            return 0;
        }

        // The automaton takes a back reference for any text its group could
        // match: confirm by backtracking, shortening the end step by step.
        if (!AllocateWork()) return REG_ESPACE;
        bool matched = false;
        for (;;) {
            int result = Backtrack(start, end, gf, gl, &matched);
            if (result != 0) return result;
            if (matched || end == start) break;
            end = Slow(start, end - 1, gf, gl);
            if (end == nullptr) break;
        }
        if (matched) {
            Fill(nmatch, pmatch, start, end);
            return 0;
        }
        if (start == end_) return REG_NOMATCH;
        from = start + 1;  // no match starts here after all
    }
}

bool Contains(const char* begin, const char* end, const char* must, size_t length) {
    if (static_cast<size_t>(end - begin) < length) return false;
    const char* last = end - length;
    for (const char* p = begin; p <= last; p++) {
        p = static_cast<const char*>(memchr(p, must[0], static_cast<size_t>(last - p) + 1));
        if (p == nullptr) return false;
        if (memcmp(p, must, length) == 0) return true;
    }
    return false;
}

}  // namespace

re_steps* BuildSteps(const re_program* g) {
    auto* steps = static_cast<re_steps*>(calloc(1, sizeof(re_steps)));
    if (steps == nullptr) return nullptr;
    const auto states = static_cast<size_t>(g->states);
    for (size_t pc = 0; pc < states; pc++) {
        const re_op op = g->ops[pc];
        const StateWord bit = StateWord(1) << pc;
        switch (OpCode(op)) {
            case OP_CHAR:
                steps->byte[static_cast<uint8_t>(OpOperand(op))] |= bit;
                break;
            case OP_ANY:
                for (StateWord& b : steps->byte) b |= bit;
                break;
            case OP_ANYOF:
                for (int c = 0; c < 256; c++) {
                    if (InSet(g->sets[OpOperand(op)], static_cast<uint8_t>(c))) steps->byte[c] |= bit;
                }
                break;
            case OP_BOL: steps->bol |= bit; break;
            case OP_EOL: steps->eol |= bit; break;
            case OP_BOW: steps->bow |= bit; break;
            case OP_EOW: steps->eow |= bit; break;
            case OP_LPAREN:
            case OP_RPAREN: steps->groups |= bit; break;
            default: break;
        }
    }
    Matcher<WordSet> matcher(g, "", nullptr, nullptr, 0);
    for (size_t es = 0; es < states; es++) {
        for (size_t pc = 0; pc <= es; pc++) steps->close[es][pc] = matcher.Closure(pc, es);
    }
    return steps;
}

re_frontier* BuildFrontier(const re_program* g) {
    const auto n = static_cast<size_t>(g->states);
    constexpr size_t kMaxStates = 1024;  // the takers then need at most 32 KB
    constexpr size_t kMaxEntries = size_t(1) << 18;
    if (n > kMaxStates) return nullptr;
    auto* scratch = static_cast<uint8_t*>(calloc(n, 1 + sizeof(uint32_t)));
    auto* start = static_cast<uint32_t*>(malloc((n + 1) * sizeof(uint32_t)));
    uint32_t* list = nullptr;
    size_t used = 0;
    size_t capacity = 0;
    bool ok = scratch != nullptr && start != nullptr;
    if (ok) {
        Matcher<ByteSet> matcher(g, "", nullptr, nullptr, 0);
        ByteSet set;
        set.Attach(scratch + n * sizeof(uint32_t), reinterpret_cast<uint32_t*>(scratch));
        const size_t last = static_cast<size_t>(g->last_state);
        for (size_t pc = 0; pc < n && ok; pc++) {
            start[pc] = static_cast<uint32_t>(used);
            set.Clear(0, last);
            set.Put(pc);
            matcher.Close(set, last);
            for (size_t i = 0; i < set.Count() && ok; i++) {
                const size_t state = set.At(i);
                const re_op code = OpCode(g->ops[state]);
                const bool takes = ConsumesOneByte(g->ops[state]) || code == OP_BOL || code == OP_EOL ||
                                   code == OP_BOW || code == OP_EOW;
                if (!takes && state != last) continue;
                if (used == capacity) {
                    capacity = capacity == 0 ? 256 : capacity * 2;
                    auto* grown = capacity > kMaxEntries ? nullptr
                                                         : static_cast<uint32_t*>(realloc(list, capacity * sizeof(uint32_t)));
                    if (grown == nullptr) {
                        ok = false;
                        break;
                    }
                    list = grown;
                }
                list[used++] = static_cast<uint32_t>(state);
            }
        }
        start[n] = static_cast<uint32_t>(used);
    }
    free(scratch);
    if (!ok) {
        free(start);
        free(list);
        return nullptr;
    }
    // One block: the record, the offsets, the list, the takers of each byte.
    const size_t words = (n + 31) / 32;
    auto* block = static_cast<uint8_t*>(
        calloc(1, sizeof(re_frontier) + (n + 1 + used + 256 * words) * sizeof(uint32_t)));
    if (block == nullptr) {
        free(start);
        free(list);
        return nullptr;
    }
    auto* frontier = reinterpret_cast<re_frontier*>(block);
    frontier->start = reinterpret_cast<uint32_t*>(block + sizeof(re_frontier));
    frontier->list = frontier->start + n + 1;
    frontier->words = words;
    frontier->takers = frontier->list + used;
    memcpy(frontier->start, start, (n + 1) * sizeof(uint32_t));
    if (used > 0) memcpy(frontier->list, list, used * sizeof(uint32_t));
    for (size_t pc = 0; pc < n; pc++) {
        const re_op op = g->ops[pc];
        if (OpCode(op) == OP_BOW || OpCode(op) == OP_EOW) frontier->word_anchors = true;
        for (int c = 0; c < 256; c++) {
            const bool takes = (OpCode(op) == OP_CHAR && static_cast<uint8_t>(OpOperand(op)) == c) ||
                               OpCode(op) == OP_ANY ||
                               (OpCode(op) == OP_ANYOF && InSet(g->sets[OpOperand(op)], static_cast<uint8_t>(c)));
            if (takes) frontier->takers[static_cast<size_t>(c) * words + pc / 32] |= uint32_t(1) << (pc % 32);
        }
    }
    free(start);
    free(list);
    return frontier;
}

int RegexExecute(const regex_t* preg, const char* string, size_t nmatch, regmatch_t pmatch[],
                 int eflags, MatcherKind kind) {
    if (preg == nullptr || preg->re_magic != kRegexMagic) return REG_BADPAT;
    const re_program* g = preg->program;
    if (g == nullptr || g->magic != kProgramMagic || (g->iflags & kBadProgram)) return REG_BADPAT;
    eflags &= REG_NOTBOL | REG_NOTEOL | REG_STARTEND;
    if (g->cflags & REG_NOSUB) nmatch = 0;
    if (string == nullptr) return REG_INVARG;
    if (pmatch == nullptr && (nmatch > 0 || (eflags & REG_STARTEND))) return REG_INVARG;

    const char* begin = string;
    const char* end;
    if (eflags & REG_STARTEND) {
        if (pmatch[0].rm_so < 0 || pmatch[0].rm_eo < pmatch[0].rm_so) return REG_INVARG;
        begin = string + pmatch[0].rm_so;
        end = string + pmatch[0].rm_eo;
    } else {
        size_t length = strlen(string);
        if (length > INT32_MAX) return REG_INVARG;  // offsets would not fit
        end = string + length;
    }
    if (g->must != nullptr && !Contains(begin, end, g->must, static_cast<size_t>(g->must_length))) {
        return REG_NOMATCH;
    }

    if (kind == MatcherKind::Small && g->states > kSmallMatcherStates) return REG_INVARG;
    const bool small = kind == MatcherKind::Small ||
                       (kind == MatcherKind::Automatic && g->states <= kSmallMatcherStates);
    if (small) {
        Matcher<WordSet> matcher(g, string, begin, end, eflags);
        return matcher.Run(nmatch, pmatch);
    }
    const auto n = static_cast<size_t>(g->states);
    // Four sets of a byte and a list entry per state; on the stack when small.
    constexpr size_t kLocalStates = 64;
    alignas(uint32_t) uint8_t local[4 * kLocalStates * (1 + sizeof(uint32_t))];
    uint8_t* states = local;
    if (n <= kLocalStates) {
        memset(local, 0, 4 * n * (1 + sizeof(uint32_t)));
    } else {
        states = static_cast<uint8_t*>(calloc(4, n + n * sizeof(uint32_t)));
        if (states == nullptr) return REG_ESPACE;
    }
    int result;
    {
        Matcher<ByteSet> matcher(g, string, begin, end, eflags, kind != MatcherKind::Stepwise);
        matcher.AttachStates(states + 4 * n * sizeof(uint32_t), reinterpret_cast<uint32_t*>(states));
        result = matcher.Run(nmatch, pmatch);
    }
    if (states != local) free(states);
    return result;
}

int regexec(const regex_t* preg, const char* string, size_t nmatch, regmatch_t pmatch[], int eflags) {
    return RegexExecute(preg, string, nmatch, pmatch, eflags, MatcherKind::Automatic);
}

}  // namespace rx
