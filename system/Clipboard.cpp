// Texts and text files onto the clipboard.
#include "system/Clipboard.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "system/Owned.h"

namespace {

constexpr size_t kPiece = 8192;

// Grows an unlocked block, zero-filled; false leaves it as it was.
bool Grow(OwnedGlobal& block, SIZE_T size) {
    HGLOBAL grown = GlobalReAlloc(block.get(), size, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (grown == nullptr) return false;
    block.release();
    block.reset(grown);
    return true;
}

// Hands the block to the clipboard as CF_TEXT; the clipboard owns it then.
bool GiveToClipboard(OwnedGlobal& block) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const bool taken = SetClipboardData(CF_TEXT, block.get()) != nullptr;
    CloseClipboard();
    if (taken) block.release();
    return taken;
}

}  // namespace

bool CopyTextToClipboard(const char* text) {
    if (text == nullptr) text = "";
    const size_t length = strlen(text);
    OwnedGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1));
    if (block.get() == nullptr) return false;
    void* bytes = GlobalLock(block.get());
    if (bytes == nullptr) return false;
    memcpy(bytes, text, length);
    GlobalUnlock(block.get());
    return GiveToClipboard(block);
}

bool CopyFileToClipboard(const char* path) {
    OwnedCFile file(path != nullptr ? fopen(path, "rb") : nullptr);
    if (file.get() == nullptr) return false;
    if (fseek(file.get(), 0, SEEK_END) != 0) return false;
    const long fileSize = ftell(file.get());
    if (fileSize < 0 || fseek(file.get(), 0, SEEK_SET) != 0) return false;

    // A tenth more than the file, and another piece whenever it runs short;
    // one byte always stays for the terminator.
    SIZE_T capacity = static_cast<SIZE_T>(MulDiv(static_cast<int>(fileSize), 11, 10)) + 1;
    OwnedGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, capacity));
    if (block.get() == nullptr) return false;
    SIZE_T used = 0;
    char piece[kPiece];
    size_t n;
    while ((n = fread(piece, 1, sizeof piece, file.get())) > 0) {
        if (used + n + 1 > capacity) {
            capacity = used + n + 1 + kPiece;
            if (!Grow(block, capacity)) return false;
        }
        auto* bytes = static_cast<char*>(GlobalLock(block.get()));
        if (bytes == nullptr) return false;
        for (size_t i = 0; i < n; ++i)
            if (piece[i] != '\r') bytes[used++] = piece[i];
        GlobalUnlock(block.get());
    }
    if (ferror(file.get())) return false;
    return GiveToClipboard(block);
}
