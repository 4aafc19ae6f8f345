// GFile: one Win32 file with its name, unbuffered reading and writing, a
// block-buffered line reader, positioning, temporary files and whole-file
// operations (insert, append, copy, delete, truncate).
//
// Errors are the system's own numbers (system/ErrorNumbers.h), recorded in
// the object and, where a call returns a number, returned: 3 the file is not
// open, 8 the object has no name, 48 no second temporary name for
// InsertFile, 59 a name longer than 1024 characters (refused, never cut),
// anything else MapSystemError of the Win32 code at the failure. A failure
// for which Windows gives no code is still a failure (1). The last error is
// cleared only by a successful Open (or OpenReadAt/OpenWriteAt) and Reset;
// while it is set, IsOpen is false.
//
// Offsets and sizes are 32-bit; files of 4 GiB or more are not supported.
//
// The name is kept across Close: once stored (constructor, Open, SetPath)
// every later Open uses it and ignores its path argument, until SetPath or
// Reset. Open with a NULL path on an object without a name makes a new
// temporary file (system/ProductFolders.h, MakeTempFileName) that only
// Close(true) deletes.
//
// Line reader. ReadLine reads the file in 4096-byte blocks kept in the object
// and copies one line into the caller's buffer. One line break is CR, LF,
// CR LF or LF CR; after SetJoinLineBreaks also CR CR, LF LF, CR CR followed
// by CR or LF, LF LF followed by CR or LF, CR LF LF and LF CR CR. A line
// longer than the limit comes in pieces (LineTruncated); the limit is
//   size - reserve - (terminate ? 1 : 0)
// where reserve is 0 initially and (terminate ? 1 : 0) + (keepBreaks ? 2 : 0)
// after SetLineMode; kept break bytes and the NUL go beyond the limit, so
// everything fits in size bytes. Line modes (bytes other than CR and LF):
//   0 copy everything;  1 drop NUL;  2 NUL becomes the replacement byte;
//   3 drop isspace bytes, NUL replaced (replacement >= 0) or dropped;
//   4 as 3 for NUL, a TAB becomes spaces up to the next multiple of 8
//     (columns count from the start of the piece) when they stay below the
//     limit, else the piece ends before the TAB; a TAB at the start of a
//     piece that can never fit is passed on as a TAB.
// Modes 1 to 4 count the NUL bytes met (GetReplacedCount). Opening, closing
// and SetPosition do not move the line reader: SeekLine restarts it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "system/Owned.h"

class GString;

class GFile {
public:
    static constexpr int kBlockSize = 4096;
    static constexpr int kPathSize = 1025;  // 1024 characters and the NUL

    GFile();
    // Without openNow a non-NULL path is only stored; with it, exactly the
    // steps of Open. The outcome is in GetError().
    GFile(const char* path, bool openNow, bool readWrite, bool openAlways, bool createAlways);
    // Closes an open handle; a temporary file stays on disk.
    virtual ~GFile();
    GFile(const GFile&) = delete;
    GFile& operator=(const GFile&) = delete;

    // --- Opening and closing ---
    // 0 at once when already open. readWrite: read-write and unshared, else
    // read-only, shared for reading, sequential. createAlways: CREATE_ALWAYS;
    // else openAlways: OPEN_ALWAYS; else the file must exist.
    virtual int Open(const char* path, bool readWrite, bool openAlways, bool createAlways);
    // Closes the handle; with deleteTemporary a temporary file made by Open
    // is deleted. Returns the last error (an earlier error is kept).
    virtual int Close(bool deleteTemporary);

    // --- Unbuffered reading and writing (the line reader is not told) ---
    virtual uint32_t Write(const void* bytes, uint32_t count);  // bytes written; 0 on failure
    // text and CR LF in one Write; its count (compare with strlen + 2), or
    // -1 when a text over 4092 characters finds no memory (nothing written).
    virtual int WriteLine(const char* text);
    virtual uint32_t WriteString(const char* text);
    virtual uint32_t Read(void* buffer, uint32_t count);  // bytes read; 0 on failure
    virtual int GetError() const;

    // --- Names, sizes and times ---
    // NULL: the stored name; else copied into destination (1025 bytes).
    virtual char* GetPath(char* destination);
    // The part after the last '\' (the whole name without one).
    virtual char* GetFileName(char* destination);
    // NULL does nothing. A name over 1024 characters is refused: the object
    // is left without a name, the error is 59, and Open then fails with 59
    // instead of making a temporary file.
    virtual void SetPath(const char* path);
    // The size (low 32 bits) of the open file or, when closed, of the named
    // file; 0 on failure (8 without open file or name).
    virtual uint32_t GetSize();
    // The handle's file pointer (not the line reader's); 0xFFFFFFFF on failure.
    virtual uint32_t Tell();
    // The raw last-write time of the open or the named file; own error number.
    virtual int GetWriteTime(FILETIME* out);

    // --- Line reader ---
    // Mode 0 becomes 1 with replacement -1, 2 with another non-zero one.
    virtual void SetLineMode(int mode, int replacement, bool keepBreaks, bool terminate);
    // One line (or piece) into buffer; its length (kept break bytes counted,
    // the NUL not), or -1: at the end of the file, for a size that leaves no
    // room (limit below 1), an unknown mode or a failed read (error set;
    // the reader stays at the line's start, so the next call reads the
    // whole line again).
    virtual int ReadLine(char* buffer, int size);
    // ReadLine into the string (at most max bytes with the NUL); -1 empties it.
    virtual int ReadLineString(GString& line, int max);
    virtual bool LineEnded() const;     // the last line stopped at a break
    virtual bool LineTruncated() const; // the last line stopped at the limit
    virtual int GetReplacedCount() const;
    virtual bool IsEof() const;
    // Moves the file pointer to offset and restarts the line reader there.
    virtual bool SeekLine(int offset);
    virtual int GetLineStart() const;    // offset of the last line's first byte; -1 before
    virtual int GetReadPosition() const; // offset of the first byte not consumed

    // --- Positioning ---
    // Reopen (read-write unshared existing, or read-only shared) at offset.
    virtual int OpenWriteAt(int offset);
    virtual int OpenReadAt(int offset);
    // 0, the own error number, or -1 when the file is not open.
    virtual int SetPosition(int offset);
    // The file ends at offset and stays open read-write there.
    virtual int TruncateAt(int offset);

    // --- Whole-file operations on the stored name ---
    // The file becomes its first offset bytes, the source, the rest; done
    // through a temporary file that replaces this one, so a failure leaves
    // the file unchanged. An empty source changes nothing; an empty or
    // missing file gets the source appended (AppendFile). Closes this file.
    virtual int InsertFile(const char* source, uint32_t offset);
    // Appends the source; closes this file.
    virtual int AppendFile(const char* source);
    // failIfExists: an existing target is an error; else it is replaced
    // (read-only or not).
    virtual int CopyTo(const char* target, bool failIfExists);
    virtual int Delete();
    // Every field back to the initial state; an open handle is closed.
    virtual int Reset();
    virtual bool IsOpen() const;
    virtual void SetJoinLineBreaks();  // until Reset

private:
    void InitState();
    bool StorePath(const char* path);
    int OpenAt(int offset, bool readWrite);
    bool ReadBlock();
    int PeekByte(bool* failed);
    int FailLine(int nulsBefore);
    int QuerySize(uint32_t* size);

    char block_[kBlockSize];
    char path_[kPathSize];
    OwnedFile handle_;
    bool isTemporary_;
    int32_t lastError_;
    uint32_t blockFill_;
    uint32_t blockIndex_;
    int32_t blockBase_;
    bool lastBlockShort_;
    int32_t nulReplacement_;
    int32_t lineMode_;
    bool keepLineBreaks_;
    bool terminateLine_;
    int32_t reserve_;
    int32_t nulCount_;
    bool lineTruncated_;
    bool endOfFile_;
    int32_t lineStart_;
    bool joinLineBreaks_;
    bool lineEnded_;
    // A name that was too long was refused; Open must not make a temporary
    // file in its place.
    bool nameRefused_;
};
