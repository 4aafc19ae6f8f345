// A setting that holds characters: the bytes of a comma-separated list of
// decimal codes ("013,010"), owned, with a trailing 0 that is not counted.
#pragma once

#include <cstdint>
#include <memory>

class CodeList {
public:
    // The most bytes a list holds; further codes are ignored.
    static constexpr int kMaxCodes = 1022;

    CodeList() = default;
    CodeList(const uint8_t* bytes, int count);  // count <= 0: unset
    CodeList(CodeList&&) noexcept = default;
    CodeList& operator=(CodeList&&) noexcept = default;
    CodeList(const CodeList&) = delete;
    CodeList& operator=(const CodeList&) = delete;

    // Unset: no bytes (null) and a count of 0.
    bool IsSet() const { return count_ > 0; }
    const uint8_t* bytes() const { return bytes_.get(); }
    int count() const { return count_; }
    bool Contains(uint8_t byte) const;

private:
    std::unique_ptr<uint8_t[]> bytes_;
    int count_ = 0;
};

// The text is cut at every ','; each non-empty piece gives one byte, its
// number held to 0..255 (leading blanks and a sign allowed; a piece that is
// no number gives 0); empty pieces are skipped; at most kMaxCodes bytes are
// taken. Null, empty or only empty pieces: unset.
CodeList ParseCodeList(const char* text);
