// The compiled program of the regular-expression engine, shared by the
// compiler and the matchers. Not for callers of the engine: use Regex.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/regex/Regex.h"

namespace rx {

inline constexpr int32_t kRegexMagic = 62053;    // regex_t::re_magic
inline constexpr int32_t kProgramMagic = 53829;  // re_program::magic

// An operation: code in the top 5 bits, a 27-bit operand below. Distances
// count operations; "back" distances point to a lower position.
using re_op = uint32_t;
inline constexpr int kOpShift = 27;
inline constexpr re_op kOperandMask = (re_op(1) << kOpShift) - 1;

enum : re_op {
    OP_END = 1,            // first and last operation
    OP_CHAR = 2,           // literal byte (operand)
    OP_BOL = 3,            // "^"
    OP_EOL = 4,            // "$"
    OP_ANY = 5,            // "."
    OP_ANYOF = 6,          // bracket expression (operand: set index)
    OP_BACKREF_START = 7,  // back reference (operand: group); a copy of the
    OP_BACKREF_END = 8,    //   group's operations stands between the two
    OP_PLUS_START = 9,     // one or more passes (distance to PLUS_END)
    OP_PLUS_END = 10,      //   (distance back to PLUS_START)
    OP_QUEST_START = 11,   // optional part (distance to QUEST_END)
    OP_QUEST_END = 12,     //   (distance back)
    OP_LPAREN = 13,        // group opens (operand: group)
    OP_RPAREN = 14,        // group closes
    OP_CHOICE_START = 15,  // alternation (distance to the first OR_NEXT)
    OP_OR_END = 16,        //   end of a branch (back to CHOICE_START or the previous OR_NEXT)
    OP_OR_NEXT = 17,       //   next branch (distance to the next OR_NEXT or CHOICE_END)
    OP_CHOICE_END = 18,    //   (distance back to the last OR_NEXT)
    OP_BOW = 19,           // "[[:<:]]"
    OP_EOW = 20,           // "[[:>:]]"
};

inline constexpr re_op MakeOp(re_op code, size_t operand) {
    return (code << kOpShift) | (re_op(operand) & kOperandMask);
}
inline constexpr re_op OpCode(re_op op) { return op >> kOpShift; }
inline constexpr size_t OpOperand(re_op op) { return op & kOperandMask; }

// One bracket expression: the bytes whose entry in members has mask set.
struct re_charset {
    uint8_t* members;  // the 256-byte block of the shared set bits
    uint8_t mask;      // this set's bit in that block
    uint8_t hash;      // sum of the member values modulo 256
    size_t collating_length;  // multi-character collating elements are not
    char* collating_text;     // supported: always empty
};

inline bool InSet(const re_charset& set, uint8_t byte) { return (set.members[byte] & set.mask) != 0; }

// Internal flags.
inline constexpr int32_t kUsesBol = 1;
inline constexpr int32_t kUsesEol = 2;
inline constexpr int32_t kBadProgram = 4;

// Stepping tables of a one-word program, made by regcomp. A step over a byte
// is then a mask of the operations that take it, a shift to the states after
// them, and the union of those states' closures.
using StateWord = uint64_t;  // a set of states of a one-word program, bit pc for state pc

struct re_steps {
    StateWord byte[256];      // consuming operations that take this byte
    StateWord bol, eol;       // OP_BOL and OP_EOL operations
    StateWord bow, eow;       // OP_BOW and OP_EOW operations
    StateWord groups;         // OP_LPAREN and OP_RPAREN operations
    StateWord close[64][64];  // [es][pc]: states reached from pc without input, not past es
};

// Closures of a larger program over the whole of it, made by regcomp: for
// each state, the states it reaches without input that take a byte or an
// anchor, and the last state when it reaches that.
struct re_frontier {
    uint32_t* start;  // states + 1 offsets into list
    uint32_t* list;
    size_t words;     // words per row of takers
    uint32_t* takers; // [byte][state / 32]: the states that take the byte (bit state % 32)
    bool word_anchors;  // the program has OP_BOW or OP_EOW
};

struct re_program {
    int32_t magic;
    re_op* ops;             // the strip, states entries
    int32_t set_size;       // always 256
    int32_t set_count;
    re_charset* sets;
    uint8_t* set_bits;      // blocks of 256 bytes, 8 sets per block
    int32_t cflags;         // compile flags without REG_DUMP
    int32_t states;         // number of operations
    int32_t first_state;    // position of the first OP_END
    int32_t last_state;     // position of the last OP_END
    int32_t iflags;
    int32_t bol_count;
    int32_t eol_count;
    char* must;             // longest literal run of every match, or null
    int32_t must_length;
    size_t groups;
    int32_t backrefs;       // 1 when the pattern has a back reference
    int32_t plus_depth;     // deepest nesting of PLUS loops
    re_steps* steps;        // one-word programs: their stepping tables, or null
    re_frontier* frontier;  // larger programs: their closures, or null
};

// Programs of at most this many operations use the one-word matcher.
inline constexpr int32_t kSmallMatcherStates = 64;
static_assert(kSmallMatcherStates == 8 * sizeof(StateWord));

// Which matcher regexec uses: by program size, or one of the two forced
// (a test seam; forcing the small one on a larger program gives REG_INVARG).
// Stepwise is the byte-per-state matcher without the program's tables,
// stepping operation by operation, for any program.
enum class MatcherKind { Automatic, Small, Large, Stepwise };

// The stepping tables of a program of at most kSmallMatcherStates
// operations (malloc'ed, the caller owns them), or null without memory.
re_steps* BuildSteps(const re_program* g);

// The closures of a larger program (malloc'ed in one block, the caller owns
// it), or null without memory or when they would take too much of it.
re_frontier* BuildFrontier(const re_program* g);

int RegexExecute(const regex_t* preg, const char* string, size_t nmatch, regmatch_t pmatch[],
                 int eflags, MatcherKind kind);

}  // namespace rx
