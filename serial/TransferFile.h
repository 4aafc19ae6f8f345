// The file of one transfer: the program being sent, read line by line, or
// the target being received into. A GFile with the file's size, the read
// position reached by the line reader, and the count of bytes written.
//
// Used by the I/O thread only (opened on the host's thread before the
// thread starts).
#pragma once

#include <cstdint>
#include <memory>

#include "config/GFile.h"

class TransferFile {
public:
    // Size of the buffer ReadLine hands out; a line is at most one byte less
    // (the NUL), a longer file line comes in pieces.
    static constexpr int kLineBufferSize = 32768;
    static constexpr int kLineLimit = kLineBufferSize - 2;

    // Keeps a copy of the path (null is taken as "").
    explicit TransferFile(const char* path);
    TransferFile(const TransferFile&) = delete;
    TransferFile& operator=(const TransferFile&) = delete;

    const char* path() const { return path_.get(); }

    // Opens the existing file read-only (shared for reading, sequential) and
    // takes its size. False on failure; Error() tells why.
    bool OpenForRead();
    // Creates the file or empties it, read-write.
    bool OpenForWrite();
    // The system's error number of the last failure (never 0 after one).
    int Error() const;

    // The next line without its line break, NUL-terminated, in the object's
    // line buffer of kLineBufferSize bytes (allocated once, valid until the
    // next ReadLine or the object's end); its length (at most kLineLimit) in
    // *length. cut (may be null) tells that the line stopped at the limit:
    // it is a piece of a longer line, whose rest comes next. Null at the
    // end of the file, on a read error or when no buffer could be had. The
    // read position becomes the line's start + its length + 1 (one line-end
    // byte counted), at most the file's size.
    const char* ReadLine(int* length, bool* cut = nullptr);
    // Reads n lines (a line longer than the limit with all its pieces);
    // false when one of them cannot be read.
    bool SkipLines(int n);
    // Looks for the byte sequence from the file's start, CR and LF bytes
    // ignored (they neither match nor break a partial match). Found: the
    // line reader is positioned at the start of the line in which the match
    // ended, true. Not found (or count <= 0): positioned at 0, false.
    bool FindStartTrigger(const uint8_t* bytes, int count);
    // The line reader's join mode: up to three CR/LF bytes are one break.
    void SetJoinLineBreaks();

    // Closes the file; false when closing reported an error.
    bool Close();
    // True when all n bytes were written (n <= 0 writes nothing and is true);
    // the written count grows by what was written. A write that takes part
    // of the bytes is followed by one for the rest; false when a write takes
    // nothing (Error() tells why; 1 when the system did not say).
    bool Write(const void* bytes, int n);
    // The text and CR LF.
    bool WriteLine(const char* text);
    // Unbuffered read of up to n bytes; the count read (0 on failure). The
    // read position grows by it.
    int Read(void* bytes, int n);

    int32_t size() const { return size_; }
    int32_t readPosition() const { return readPosition_; }
    int32_t written() const { return written_; }

private:
    std::unique_ptr<char[]> path_;
    std::unique_ptr<char[]> line_;  // ReadLine's buffer, made on first use
    GFile file_;
    int32_t size_ = 0;
    int32_t readPosition_ = 0;
    int32_t written_ = 0;
};
