// Opening documents and web addresses with the program the system has for
// them (a link in a help tooltip, a help page).
//
// Only what can be trusted to be a document is opened, and always as the
// file argument of the shell's "open" verb, never as a command line:
// - "http:", "https:" and "mailto:" addresses (prefix in any case) without
//   blanks, control characters or double quotes;
// - existing files with a full drive path ("X:\..."), no "..", no second
//   ':' and one of the extensions .htm, .html, .chm, .pdf and .txt (any
//   case).
// Anything else (a program, a UNC path, a relative name, a command, another
// scheme) is refused with false and nothing is started.
#pragma once

#include <windows.h>

// True when target is one that OpenDocument opens (see above).
bool IsOpenableDocument(const char* target);

// ShellExecuteA(NULL, "open", target, NULL, NULL, show) for an openable
// target; true when the shell reports success (a result above 32).
bool OpenDocument(const char* target, int show);

// Tests only: the shell call OpenDocument makes (NULL restores ShellExecuteA).
using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
void SetShellExecuteForTests(ShellExecuteFn fn);
