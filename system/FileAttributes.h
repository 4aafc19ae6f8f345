// Single files: existence and attribute tests and setters, file times and
// sizes, shortcut (.lnk) resolution, long and short path forms, and telling
// a file's kind from its first bytes or its extension.
//
// Paths are 8-bit texts in the system code page; path buffers hold 1024
// bytes unless stated. Setters return the system's own error numbers (0 is
// success). Nothing here throws.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ctime>
#include <string>

// ---- Existence and attributes (a path whose attributes cannot be read is "no")

bool IsDirectory(const char* path);
// _stat64 succeeds and the directory attribute is set.
bool IsDirectoryPath(const std::string& path);
// Not NULL, not empty, exists and is not a folder. FileExists is the same test.
bool IsPlainFile(const char* path);
bool FileExists(const char* path);
bool IsExistingFile(const std::string& path);
bool IsReadOnlyFile(const char* path);
bool HasSystemAttribute(const char* path);
bool HasArchiveAttribute(const char* path);
// True when the file cannot be opened for reading without sharing (also for
// a missing file).
bool IsFileInUse(const char* path);
// True when the path leads nowhere that exists: NULL, "", a drive letter or
// a server/share that is not there. A missing folder on an existing drive
// or share is reachable (false).
bool IsUnreachablePath(const char* path);

// 0, or the own number of the failure.
int SetFileAttributesChecked(const char* path, DWORD attributes);
// Set (on) or clear one bit in the current attributes: 0, or the own number
// of the failure (a missing file included).
int SetReadOnlyAttribute(const char* path, bool on);
int SetSystemAttribute(const char* path, bool on);
int SetArchiveAttribute(const char* path, bool on);

// ---- Times and sizes

// Local time (C library rules) of a UTC FILETIME, as MFC's time class takes
// a SYSTEMTIME: 0 for a year before 1900; -1 when the value cannot be
// converted (a year from 1900 to 1969, a field out of range, or a failing
// conversion).
time_t FileTimeToTime64(const FILETIME& utc);
// The FILETIME in the current time zone; the BOOL of the conversion.
BOOL FileTimeToLocalTime(SYSTEMTIME* out, const FILETIME& utc);

// Creation / last-write time as local time_t; 0 on any failure.
time_t GetFileCreateTime(const char* path);
time_t GetFileModifyTime(const char* path);
// Raw last-write FILETIME value (high << 32 | low); 0 on failure.
uint64_t GetFileWriteTime64(const char* path);
uint64_t GetHandleFileTime64(HANDLE file);
// XOR of the four 32-bit halves of the creation and last-write times, bit 31
// cleared; 0 on failure.
uint32_t GetFileTimeHash(const char* path);

// Set the creation / last-write time to t (local time_t; -1 = now).
// SetFileModifyTime also works on a folder. 0, or an own error number; a
// time that cannot be converted gives 1.
int SetFileCreateTime(const char* path, time_t t);
int SetFileModifyTime(const char* path, time_t t);

// Low 32 bits of the size, the high part in *high (when not NULL); 0 and a
// high part of 0 on failure.
DWORD GetFileLength(const char* path, DWORD* high);
// 64-bit size; 0 on failure. NULL or "" sets the last error to E_INVALIDARG.
uint64_t GetFileSize64(const char* path);

// ---- Shortcuts and path forms

// The target path of a shortcut into out (1024 bytes) and its arguments
// into args (1024 bytes, may be NULL); out holds the shortcut path itself
// when it cannot be resolved. Returns out.
char* GetShortcutTarget(char* out, const char* lnk, char* args);
// path (1024 bytes, in and out): its long form, replaced by the target when
// it is a shortcut. Returns path.
char* ResolveShortcut(char* path);
// The same into out (1024 bytes). Returns out.
char* ResolveShortcutTo(char* out, const char* path);
// path (1024 bytes) replaced by GetShortcutTarget of it. Returns path.
char* ResolveShortcutInPlace(char* path);
// By name (ends in ".lnk", any case) or by the file's header.
bool IsShortcutFile(const char* path, bool nameOnly);
// The shell's canonical (long) form of path, tidied, into out of size bytes.
// False when the shell cannot parse it or the result does not fit.
bool ExpandShellPath(const char* path, char* out, int size);
// GetShortPathNameA into out (1025 bytes): out, or NULL (out emptied).
char* GetShortPath(char* out, const char* path);
// The part after the last '\' before XP (see IsXpOrLaterCached), the whole
// path on XP and later.
const char* FileNameForOldOs(const char* path);

// ---- File kinds

// A UTF-16LE text with byte-order mark whose first 4 KB hold only
// characters 1 to 255.
bool IsUnicodeTextFile(const char* path);
// A name from the header of a non-text program file into out (49 bytes):
// true when one was found.
bool ReadBinaryHeaderName(char* out, const char* path);
bool CheckBinaryHeaderName(char* out, const unsigned char* header, int count);
// 1 bmp/dib, 2 tif/tiff, 3 jpg/jpeg/jif, 4 tga/targa, 5 pcx, 6 gif, else 0.
// A numbered copy such as photo.jpg.002 counts by its real extension.
int GetImageTypeFromExtension(const char* path);
