// Registry values named by one text that holds the root, the key path and the
// value name: "HKEY_CURRENT_USER\SOFTWARE\...\App Paths\X.exe\" (a text that
// ends in a separator names the key's default value). All texts are 8-bit.
//
// A path text starts with the full name of its root, any case:
// "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
// "HKEY_USERS" or "HKEY_CURRENT_CONFIG" ("HKLM" and the like are refused),
// followed by a separator. The key path runs from behind the first separator
// to the last one, the value name is the rest. The separator is '\'; a text
// without any '\' uses '/' the same way. Texts of more than 1023 characters
// are refused rather than cut, so a long text never names another value.
//
// Reading opens keys with KEY_READ; writing creates or opens them with
// KEY_READ | KEY_WRITE, non-volatile. Failures are reported as NULL, false
// or the default; nothing is shown or logged.
#pragma once

#include <windows.h>

// The string value that path names, copied into out (size bytes; -1 means
// 1024). REG_SZ, REG_EXPAND_SZ (not expanded) and REG_MULTI_SZ (its first
// string) are read; an empty value gives "". A value that does not fit is
// not read. Returns out, or NULL with out emptied: a bad path, a missing key
// or value, another type, or a size of 0 or less (then out is not touched).
char* ReadRegistryString(const char* path, char* out, int size);

// Writes value as REG_SZ (its length and the ending zero), creating the key
// when missing. False for a bad path or a NULL value, or when the write fails.
bool WriteRegistryString(const char* path, const char* value);
// The same with a REG_DWORD.
bool WriteRegistryDword(const char* path, DWORD value);

// path is "key path\value name" under HKEY_LOCAL_MACHINE. Returns the stored
// REG_DWORD; when the value is missing or of another type, the default is
// stored there (the key created when missing) and returned. Without a '\' in
// path, or when the key cannot be opened, the default is returned untouched.
DWORD ReadRegistryDwordDefault(const char* path, DWORD defaultValue);
// Stores value there as REG_DWORD; returns value whatever happened.
DWORD WriteRegistryDwordPath(const char* path, DWORD value);

// Deletes the key that path names and all its sub-keys; the text behind the
// last separator is not used, so callers end the key path with one. A key
// path that is empty (a bare root such as "HKEY_CURRENT_USER\") is refused.
// True when the key is gone: deleted, or not there in the first place.
bool DeleteRegistryKeyPath(const char* path);

// Tests only: with base not null, every root named in a path text stands for
// the sub-key of base named as the root ("HKEY_LOCAL_MACHINE\SOFTWARE\X" is
// then base\HKEY_LOCAL_MACHINE\SOFTWARE\X), so that tests never touch the
// real roots. The caller keeps base open while it is set; null ends it.
void RedirectRegistryRootsForTests(HKEY base);
