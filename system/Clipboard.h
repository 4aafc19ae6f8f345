// Putting text on the clipboard: a text, or a text file with its carriage
// returns dropped. The clipboard is opened without an owner window.
#pragma once

// Puts text (NULL counts as "") on the clipboard as CF_TEXT. False when the
// block cannot be had or the clipboard does not take it (nothing leaks).
bool CopyTextToClipboard(const char* text);

// Puts the file's bytes, without their carriage returns, on the clipboard
// as CF_TEXT. False when the file cannot be opened or read, or as above.
bool CopyFileToClipboard(const char* path);
