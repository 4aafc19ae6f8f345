// GFile: the Win32 file wrapper and its line reader.
#include "config/GFile.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "system/ErrorNumbers.h"
#include "system/FileApi.h"
#include "system/FilesFolders.h"
#include "system/ProductFolders.h"
#include "text/GString.h"
#include "text/StrBasics.h"

namespace {

constexpr uint32_t kCopyChunk = 8192;
constexpr DWORD kPositionFailed = INVALID_SET_FILE_POINTER;
constexpr unsigned char kCR = '\r';
constexpr unsigned char kLF = '\n';

// The own number of the failure that just happened. Some calls fail without
// setting a code; that is still a failure, never success.
int SystemFailure() { return FailureNumber(); }

bool IsBreak(int c) { return c == kCR || c == kLF; }

// A handle opened only to ask for a size or a time.
HANDLE OpenForQuery(const char* path) {
    return CreateFileA(path, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Measures an open handle: 0 or the own error number.
int SizeOf(HANDLE h, uint32_t* size) {
    SetLastError(NO_ERROR);
    DWORD low = GetFileSize(h, nullptr);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return SystemFailure();
    *size = low;
    return 0;
}

// A short write that Windows did not explain is still a failure.
int WriteFailure(const GFile& file) { return file.GetError() != 0 ? file.GetError() : kUnmappedFailure; }

}  // namespace

// ---- Construction and state ----------------------------------------------

GFile::GFile() { InitState(); }

GFile::GFile(const char* path, bool openNow, bool readWrite, bool openAlways, bool createAlways) {
    InitState();
    if (openNow)
        Open(path, readWrite, openAlways, createAlways);
    else if (path != nullptr)
        StorePath(path);
}

GFile::~GFile() {
    if (!handle_.close() && lastError_ == 0) lastError_ = SystemFailure();
}

void GFile::InitState() {
    path_[0] = '\0';
    isTemporary_ = false;
    lastError_ = 0;
    blockFill_ = 0;
    blockIndex_ = 0;
    blockBase_ = -1;
    lastBlockShort_ = false;
    nulReplacement_ = 0;
    lineMode_ = 0;
    keepLineBreaks_ = false;
    terminateLine_ = true;
    reserve_ = 0;
    nulCount_ = 0;
    lineTruncated_ = false;
    endOfFile_ = false;
    lineStart_ = -1;
    joinLineBreaks_ = false;
    lineEnded_ = false;
    nameRefused_ = false;
}

// A cut name would name another file, so a name that does not fit is
// refused whole.
bool GFile::StorePath(const char* path) {
    if (strlen(path) >= static_cast<size_t>(kPathSize)) {
        path_[0] = '\0';
        nameRefused_ = true;
        lastError_ = kNameTooLong;
        return false;
    }
    StrCopyN(path_, path, kPathSize);
    nameRefused_ = false;
    return true;
}

int GFile::Reset() {
    // Nobody can reach a forgotten handle again, so it is closed rather than
    // left to keep the file locked.
    handle_.reset();
    InitState();
    return 0;
}

bool GFile::IsOpen() const { return handle_.valid() && lastError_ == 0; }

int GFile::GetError() const { return lastError_; }

// ---- Opening and closing --------------------------------------------------

int GFile::Open(const char* path, bool readWrite, bool openAlways, bool createAlways) {
    if (handle_.valid()) return 0;
    if (path_[0] == '\0') {
        if (path != nullptr) {
            if (!StorePath(path)) return lastError_;
        } else if (nameRefused_) {
            lastError_ = kNameTooLong;
            return lastError_;
        } else {
            if (MakeTempFileName(path_, nullptr) == nullptr) {
                lastError_ = SystemFailure();
                path_[0] = '\0';
                return lastError_;
            }
            isTemporary_ = true;
        }
    }
    const DWORD access = readWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    const DWORD share = readWrite ? 0 : FILE_SHARE_READ;
    const DWORD disposition = createAlways ? CREATE_ALWAYS : openAlways ? OPEN_ALWAYS : OPEN_EXISTING;
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (readWrite ? 0 : FILE_FLAG_SEQUENTIAL_SCAN);
    handle_.reset(CreateFileA(path_, access, share, nullptr, disposition, flags, nullptr));
    if (!handle_.valid()) {
        lastError_ = SystemFailure();
        return lastError_;
    }
    lastError_ = 0;
    return 0;
}

int GFile::Close(bool deleteTemporary) {
    if (!handle_.close() && lastError_ == 0) lastError_ = SystemFailure();
    if (deleteTemporary && isTemporary_ && path_[0] != '\0') {
        if (!DeleteFileA(path_) && lastError_ == 0) lastError_ = SystemFailure();
    }
    return lastError_;
}

int GFile::OpenAt(int offset, bool readWrite) {
    if (handle_.valid()) Close(false);
    if (Open(nullptr, readWrite, false, false) != 0) return lastError_;
    const int result = SetPosition(offset);
    if (result != 0) Close(false);
    lastError_ = result;
    return result;
}

int GFile::OpenReadAt(int offset) { return OpenAt(offset, false); }

int GFile::OpenWriteAt(int offset) { return OpenAt(offset, true); }

// ---- Unbuffered reading and writing ---------------------------------------

uint32_t GFile::Read(void* buffer, uint32_t count) {
    if (!handle_.valid()) {
        lastError_ = kNotOpen;
        return 0;
    }
    DWORD got = 0;
    if (!ReadFile(handle_.get(), buffer, count, &got, nullptr)) {
        lastError_ = SystemFailure();
        return 0;
    }
    return got;
}

uint32_t GFile::Write(const void* bytes, uint32_t count) {
    if (!handle_.valid()) {
        lastError_ = kNotOpen;
        return 0;
    }
    DWORD written = 0;
    if (!Files().WriteFile(handle_.get(), bytes, count, &written, nullptr)) {
        lastError_ = SystemFailure();
        return 0;
    }
    return written;
}

int GFile::WriteLine(const char* text) {
    if (text == nullptr) text = "";
    const size_t n = strlen(text);
    if (n <= kBlockSize - 4) {
        char local[kBlockSize];
        memcpy(local, text, n);
        local[n] = '\r';
        local[n + 1] = '\n';
        return static_cast<int>(Write(local, static_cast<uint32_t>(n + 2)));
    }
    if (n > 0x7FFFFFF0u) return -1;
    char* heap = static_cast<char*>(malloc(n + 3));
    if (heap == nullptr) return -1;
    memcpy(heap, text, n);
    heap[n] = '\r';
    heap[n + 1] = '\n';
    heap[n + 2] = '\0';
    const int written = static_cast<int>(Write(heap, static_cast<uint32_t>(n + 2)));
    free(heap);
    return written;
}

uint32_t GFile::WriteString(const char* text) {
    if (text == nullptr) return 0;
    return Write(text, static_cast<uint32_t>(strlen(text)));
}

// ---- Names, sizes and times -------------------------------------------------

char* GFile::GetPath(char* destination) {
    if (destination == nullptr) return path_;
    memcpy(destination, path_, strlen(path_) + 1);
    return destination;
}

char* GFile::GetFileName(char* destination) {
    const char* slash = strrchr(path_, '\\');
    char* name = slash != nullptr ? path_ + (slash - path_) + 1 : path_;
    if (destination == nullptr) return name;
    memcpy(destination, name, strlen(name) + 1);
    return destination;
}

void GFile::SetPath(const char* path) {
    if (path != nullptr) StorePath(path);
}

int GFile::QuerySize(uint32_t* size) {
    *size = 0;
    if (handle_.valid()) return SizeOf(handle_.get(), size);
    if (path_[0] == '\0') return kNoName;
    OwnedFile query(OpenForQuery(path_));
    if (!query.valid()) return SystemFailure();
    return SizeOf(query.get(), size);
}

uint32_t GFile::GetSize() {
    uint32_t size = 0;
    const int error = QuerySize(&size);
    if (error != 0) {
        lastError_ = error;
        return 0;
    }
    return size;
}

int GFile::GetWriteTime(FILETIME* out) {
    if (handle_.valid()) {
        if (!GetFileTime(handle_.get(), nullptr, nullptr, out)) lastError_ = SystemFailure();
        else return 0;
        return lastError_;
    }
    if (path_[0] == '\0') {
        lastError_ = kNoName;
        return lastError_;
    }
    OwnedFile query(OpenForQuery(path_));
    if (!query.valid() || !GetFileTime(query.get(), nullptr, nullptr, out)) {
        lastError_ = SystemFailure();
        return lastError_;
    }
    return 0;
}

uint32_t GFile::Tell() {
    if (!handle_.valid()) {
        if (lastError_ == 0) lastError_ = kNotOpen;
        return kPositionFailed;
    }
    SetLastError(NO_ERROR);
    const DWORD position = SetFilePointer(handle_.get(), 0, nullptr, FILE_CURRENT);
    if (position == kPositionFailed && GetLastError() != NO_ERROR) {
        lastError_ = SystemFailure();
        return kPositionFailed;
    }
    return position;
}

// ---- Positioning ------------------------------------------------------------

int GFile::SetPosition(int offset) {
    if (!handle_.valid()) {
        if (lastError_ == 0) lastError_ = kNotOpen;
        return -1;
    }
    SetLastError(NO_ERROR);
    if (SetFilePointer(handle_.get(), offset, nullptr, FILE_BEGIN) == kPositionFailed &&
        GetLastError() != NO_ERROR) {
        lastError_ = SystemFailure();
        return lastError_;
    }
    return 0;
}

int GFile::TruncateAt(int offset) {
    if (OpenWriteAt(offset) == 0 && !SetEndOfFile(handle_.get())) lastError_ = SystemFailure();
    return lastError_;
}

// ---- Line reader ------------------------------------------------------------

void GFile::SetLineMode(int mode, int replacement, bool keepBreaks, bool terminate) {
    lineMode_ = mode;
    nulReplacement_ = replacement;
    keepLineBreaks_ = keepBreaks;
    terminateLine_ = terminate;
    reserve_ = (terminate ? 1 : 0) + (keepBreaks ? 2 : 0);
    if (lineMode_ == 0 && replacement != 0) lineMode_ = replacement == -1 ? 1 : 2;
}

void GFile::SetJoinLineBreaks() { joinLineBreaks_ = true; }

bool GFile::LineEnded() const { return lineEnded_; }
bool GFile::LineTruncated() const { return lineTruncated_; }
int GFile::GetReplacedCount() const { return nulCount_; }
bool GFile::IsEof() const { return endOfFile_; }
int GFile::GetLineStart() const { return lineStart_; }

int GFile::GetReadPosition() const {
    return blockBase_ == -1 ? 0 : blockBase_ + static_cast<int32_t>(blockIndex_);
}

bool GFile::SeekLine(int offset) {
    if (!handle_.valid()) {
        if (lastError_ == 0) lastError_ = kNotOpen;
        return false;
    }
    SetLastError(NO_ERROR);
    const DWORD position = SetFilePointer(handle_.get(), offset, nullptr, FILE_BEGIN);
    if (position == kPositionFailed && GetLastError() != NO_ERROR) {
        lastError_ = SystemFailure();
        return false;
    }
    if (static_cast<int32_t>(position) != offset) return false;
    blockBase_ = offset;
    blockFill_ = 0;
    blockIndex_ = 0;
    lastBlockShort_ = false;
    endOfFile_ = false;
    lineStart_ = offset;
    return true;
}

// Reads the block after the current one. A failed read changes nothing, so
// no stale byte of the old block is ever handed out again and the next call
// tries the same read.
bool GFile::ReadBlock() {
    if (!handle_.valid()) {
        lastError_ = kNotOpen;
        return false;
    }
    DWORD got = 0;
    if (!ReadFile(handle_.get(), block_, kBlockSize, &got, nullptr)) {
        lastError_ = SystemFailure();
        return false;
    }
    blockBase_ = blockBase_ == -1 ? 0 : blockBase_ + static_cast<int32_t>(blockFill_);
    blockIndex_ = 0;
    blockFill_ = got;
    lastBlockShort_ = got < static_cast<DWORD>(kBlockSize);
    return true;
}

// The next unread byte (reading blocks as needed), or -1 when the file has
// none; *failed tells a failed read from the end of the file.
int GFile::PeekByte(bool* failed) {
    *failed = false;
    while (blockIndex_ >= blockFill_) {
        if (lastBlockShort_) return -1;
        if (!ReadBlock()) {
            *failed = true;
            return -1;
        }
    }
    return static_cast<unsigned char>(block_[blockIndex_]);
}

// A read failed in the middle of a line: the reader goes back to where the
// line began, so the next call (once the file can be read again) delivers
// the whole line and not just its rest.
int GFile::FailLine(int nulsBefore) {
    nulCount_ = nulsBefore;
    if (blockBase_ != -1) {
        if (lineStart_ >= blockBase_ && lineStart_ <= blockBase_ + static_cast<int32_t>(blockFill_))
            blockIndex_ = static_cast<uint32_t>(lineStart_ - blockBase_);
        else
            SeekLine(lineStart_);
    }
    return -1;
}

int GFile::ReadLine(char* buffer, int size) {
    if (endOfFile_) return -1;
    if (buffer == nullptr || size <= reserve_) return -1;
    // A limit of 0 could never consume a byte: the caller would loop forever.
    const int limit = size - reserve_ - (terminateLine_ ? 1 : 0);
    if (limit < 1 || lineMode_ < 0 || lineMode_ > 4) return -1;

    lineEnded_ = false;
    lineTruncated_ = false;
    lineStart_ = GetReadPosition();
    const int nulsBefore = nulCount_;
    const char replacement = static_cast<char>(nulReplacement_ & 0xFF);
    int out = 0;
    int lineBreak = -1;
    bool failed = false;

    while (lineBreak < 0) {
        if (PeekByte(&failed) < 0) {
            if (failed) return FailLine(nulsBefore);
            endOfFile_ = true;
            break;
        }
        bool cut = false;
        while (blockIndex_ < blockFill_ && out < limit) {
            const unsigned char b = static_cast<unsigned char>(block_[blockIndex_]);
            if (IsBreak(b)) {
                ++blockIndex_;
                lineBreak = b;
                break;
            }
            if (b == 0 && lineMode_ != 0) {
                ++nulCount_;
                if (lineMode_ == 2 || (lineMode_ >= 3 && nulReplacement_ >= 0)) buffer[out++] = replacement;
            } else if (lineMode_ == 3 && isspace(b)) {
                // dropped
            } else if (lineMode_ == 4 && b == '\t') {
                const int spaces = 8 - out % 8;
                if (out + spaces < limit) {
                    memset(buffer + out, ' ', static_cast<size_t>(spaces));
                    out += spaces;
                } else if (out == 0) {
                    // It would never fit in a piece this small: pass it on.
                    buffer[out++] = '\t';
                } else {
                    cut = true;  // the TAB starts the next piece
                    break;
                }
            } else {
                buffer[out++] = static_cast<char>(b);
            }
            ++blockIndex_;
        }
        if (lineBreak >= 0) break;
        if (cut || out >= limit) {
            lineTruncated_ = true;
            break;
        }
    }

    if (lineBreak >= 0) {
        lineEnded_ = true;
        if (keepLineBreaks_) buffer[out++] = static_cast<char>(lineBreak);
        const int c = PeekByte(&failed);
        if (failed) return FailLine(nulsBefore);
        if (c < 0) {
            endOfFile_ = true;
        } else if (IsBreak(c)) {
            if (!joinLineBreaks_) {
                // CR LF and LF CR are one break; CR CR and LF LF are two.
                if (c != lineBreak) {
                    ++blockIndex_;
                    if (keepLineBreaks_) buffer[out++] = static_cast<char>(c);
                }
            } else {
                ++blockIndex_;
                const int d = PeekByte(&failed);
                if (failed) return FailLine(nulsBefore);
                if (d >= 0 && (c == lineBreak ? IsBreak(d) : d == c)) ++blockIndex_;
            }
        }
    }

    if (terminateLine_) buffer[out] = '\0';
    if (endOfFile_ && out == 0 && !lineEnded_) return -1;
    return out;
}

int GFile::ReadLineString(GString& line, int max) {
    // The whole block is made part of the string before the reader fills
    // it: a later length change may move the block and would treat bytes
    // past the old length as unset.
    if (max < 0) max = 0;
    if (!line.Reserve(max) || !line.SetLength(max)) return -1;
    const int n = ReadLine(line.GetBuffer(), max);
    if (n < 0)
        line.Empty();
    else
        line.SetLength(n);
    return n;
}

// ---- Whole-file operations --------------------------------------------------

int GFile::Delete() {
    if (handle_.valid()) Close(false);
    if (!DeleteFileA(path_)) {
        lastError_ = SystemFailure();
        return lastError_;
    }
    return 0;
}

int GFile::CopyTo(const char* target, bool failIfExists) {
    if (handle_.valid()) Close(false);
    if (target == nullptr) {
        lastError_ = kInvalidName;
        return lastError_;
    }
    if (failIfExists) {
        if (!CopyFileA(path_, target, TRUE)) {
            lastError_ = SystemFailure();
            return lastError_;
        }
        return 0;
    }
    const int error = CopyFileForce(path_, target);
    if (error != 0) lastError_ = error;
    return error;
}

int GFile::AppendFile(const char* source) {
    // Opened first and measured through its own handle: a size that could
    // not be had must never turn into writing over the file's start.
    if (OpenWriteAt(0) != 0) return lastError_;
    uint32_t end = 0;
    int error = QuerySize(&end);
    if (error == 0) error = SetPosition(static_cast<int>(end));
    if (error != 0) {
        lastError_ = error;
        Close(false);
        return error;
    }

    GFile src;
    src.Open(source, false, false, false);
    bool shortWrite = false;
    if (src.GetError() == 0) {
        char chunk[kBlockSize];
        for (;;) {
            const uint32_t got = src.Read(chunk, sizeof chunk);
            if (got > 0 && Write(chunk, got) != got) {
                shortWrite = true;
                break;
            }
            if (got < sizeof chunk) break;
        }
    }
    Close(false);
    const int sourceError = src.GetError();
    src.Close(true);  // a temporary source made for a NULL name goes again
    return shortWrite ? WriteFailure(*this) : sourceError;
}

int GFile::InsertFile(const char* source, uint32_t offset) {
    GFile src;
    src.Open(source, false, false, false);
    uint32_t sourceSize = 0;
    int error = src.GetError();
    if (error == 0) error = src.QuerySize(&sourceSize);
    if (error != 0 || sourceSize == 0) {
        src.Close(true);
        return error;
    }

    const uint32_t size = GetSize();
    if (size == 0) {
        src.Close(true);
        Close(false);
        return AppendFile(source);
    }
    if (offset > size) offset = size;

    // The new contents go to a temporary file that replaces this one only
    // when everything was copied.
    GFile temp;
    char tempName[kPathSize] = "";
    if (MakeTempFileName(tempName, nullptr) != nullptr) {
        temp.SetPath(tempName);
        temp.Open(nullptr, true, false, false);
    } else {
        tempName[0] = '\0';
    }
    OpenReadAt(0);

    char chunk[kCopyChunk];
    for (uint32_t left = offset; left > 0 && error == 0;) {
        const uint32_t want = left < kCopyChunk ? left : kCopyChunk;
        const uint32_t got = Read(chunk, want);
        if (got != want) {
            // The file ended early: it changed underneath.
            error = lastError_ != 0 ? lastError_ : kUnmappedFailure;
        } else if (temp.Write(chunk, got) != got) {
            error = WriteFailure(temp);
        } else {
            left -= got;
        }
    }
    while (error == 0) {
        const uint32_t got = src.Read(chunk, kCopyChunk);
        if (got > 0 && temp.Write(chunk, got) != got) {
            error = WriteFailure(temp);
        } else if (got < kCopyChunk) {
            error = src.GetError();
            break;
        }
    }
    while (error == 0) {
        const uint32_t got = Read(chunk, kCopyChunk);
        if (got > 0 && temp.Write(chunk, got) != got) {
            error = WriteFailure(temp);
        } else if (got < kCopyChunk) {
            error = lastError_;
            break;
        }
    }

    temp.Close(false);
    src.Close(true);
    Close(false);
    if (error != 0) {
        if (tempName[0] != '\0') DeleteFileA(tempName);
        lastError_ = error;
        return error;
    }

    // The old contents move to a temporary name of their own. The empty
    // file that reserves the name stays until the move replaces it: deleted
    // first, the free name could be taken by another process meanwhile.
    constexpr DWORD kMove = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED;
    char oldName[kPathSize];
    if (MakeTempFileName(oldName, nullptr) == nullptr) {
        DeleteFileA(tempName);
        lastError_ = kCannotMake;
        return lastError_;
    }
    if (!MoveFileExA(path_, oldName, kMove)) {
        error = SystemFailure();
        DeleteFileA(oldName);
        DeleteFileA(tempName);
        lastError_ = error;
        return error;
    }
    if (MoveFileExA(tempName, path_, MOVEFILE_COPY_ALLOWED)) {
        DeleteFileA(oldName);
        return 0;
    }
    error = SystemFailure();
    MoveFileExA(oldName, path_, kMove);  // the old contents back
    DeleteFileA(tempName);
    lastError_ = error;
    return error;
}
