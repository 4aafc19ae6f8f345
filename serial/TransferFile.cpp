// The file of one transfer.
#include "serial/TransferFile.h"

#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "system/ErrorNumbers.h"

namespace {

// A failure must never read as success, also when Windows gave no code.
int NeverSuccess(int error) { return error != 0 ? error : kUnmappedFailure; }

}  // namespace

TransferFile::TransferFile(const char* path) {
    const char* text = path != nullptr ? path : "";
    const size_t n = strlen(text);
    path_.reset(new char[n + 1]);
    memcpy(path_.get(), text, n + 1);
}

bool TransferFile::OpenForRead() {
    if (file_.Open(path_.get(), false, false, false) != 0) return false;
    const uint32_t size = file_.GetSize();
    size_ = size > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(size);
    readPosition_ = 0;
    return true;
}

bool TransferFile::OpenForWrite() {
    written_ = 0;
    return file_.Open(path_.get(), true, false, true) == 0;
}

int TransferFile::Error() const { return NeverSuccess(file_.GetError()); }

const char* TransferFile::ReadLine(int* length, bool* cut) {
    if (length != nullptr) *length = 0;
    if (cut != nullptr) *cut = false;
    if (!line_) line_.reset(new (std::nothrow) char[kLineBufferSize]);
    if (!line_) return nullptr;
    const int n = file_.ReadLine(line_.get(), kLineBufferSize - 1);
    if (n < 0) return nullptr;
    const int64_t position = static_cast<int64_t>(file_.GetLineStart()) + n + 1;
    // A last line without a break, or a piece of a long line, would count
    // a line end that is not there.
    readPosition_ = position > size_ ? size_ : static_cast<int32_t>(position);
    if (length != nullptr) *length = n;
    if (cut != nullptr) *cut = file_.LineTruncated();
    return line_.get();
}

bool TransferFile::SkipLines(int n) {
    for (int i = 0; i < n; ++i) {
        // The pieces of a line longer than the limit are one line.
        bool cut = true;
        while (cut) {
            int length = 0;
            if (!ReadLine(&length, &cut)) return false;
        }
    }
    return true;
}

bool TransferFile::FindStartTrigger(const uint8_t* bytes, int count) {
    bool found = false;
    int lineStart = 0;
    if (bytes != nullptr && count > 0 && file_.SetPosition(0) == 0) {
        // Partial matches are kept by the trigger's failure table, so a byte
        // that breaks one match is tried again as the start of the next
        // ("OO1" holds "O1").
        std::vector<int> fail(static_cast<size_t>(count), 0);
        for (int i = 1, k = 0; i < count; ++i) {
            while (k > 0 && bytes[i] != bytes[k]) k = fail[static_cast<size_t>(k - 1)];
            if (bytes[i] == bytes[k]) ++k;
            fail[static_cast<size_t>(i)] = k;
        }
        int matched = 0;
        int offset = 0;
        uint8_t block[GFile::kBlockSize];
        while (!found) {
            const uint32_t got = file_.Read(block, sizeof block);
            if (got == 0) break;
            for (uint32_t i = 0; i < got && !found; ++i, ++offset) {
                const uint8_t b = block[i];
                if (b == '\r' || b == '\n') {
                    lineStart = offset + 1;
                    continue;
                }
                while (matched > 0 && b != bytes[matched]) matched = fail[static_cast<size_t>(matched - 1)];
                if (b == bytes[matched]) ++matched;
                if (matched == count) found = true;
            }
        }
    }
    if (!found) lineStart = 0;
    file_.SeekLine(lineStart);
    readPosition_ = lineStart;
    return found;
}

void TransferFile::SetJoinLineBreaks() { file_.SetJoinLineBreaks(); }

bool TransferFile::Close() { return file_.Close(false) == 0; }

bool TransferFile::Write(const void* bytes, int n) {
    if (n <= 0) return true;
    if (bytes == nullptr) return false;
    // A disk that fills up under wine takes what fits in its last block and
    // reports success for less; only the write of the rest says why
    // (ERROR_DISK_FULL). A write that takes nothing ends it either way.
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t left = static_cast<uint32_t>(n);
    while (left > 0) {
        const uint32_t done = file_.Write(p, left);
        if (done == 0) return false;
        written_ += static_cast<int32_t>(done);
        p += done;
        left -= done;
    }
    return true;
}

bool TransferFile::WriteLine(const char* text) {
    const char* t = text != nullptr ? text : "";
    const int n = file_.WriteLine(t);
    if (n > 0) written_ += n;
    return n >= 0 && static_cast<size_t>(n) == strlen(t) + 2;
}

int TransferFile::Read(void* bytes, int n) {
    if (bytes == nullptr || n <= 0) return 0;
    const uint32_t got = file_.Read(bytes, static_cast<uint32_t>(n));
    readPosition_ += static_cast<int32_t>(got);
    return static_cast<int>(got);
}
