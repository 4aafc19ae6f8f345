// A metafile DC that counts what was drawn on it.
#include "support/GdiRecording.h"

#include <gtest/gtest.h>

Recording::Recording(int width, int height) : dc_(CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr)) {
    EXPECT_NE(dc_, nullptr);
    IntersectClipRect(dc_, 0, 0, width, height);
}

Recording::~Recording() {
    if (dc_) DeleteEnhMetaFile(CloseEnhMetaFile(dc_));
}

int Recording::Records() {
    HENHMETAFILE emf = CloseEnhMetaFile(dc_);
    dc_ = nullptr;
    int n = 0;
    EnumEnhMetaFile(
        nullptr, emf,
        [](HDC, HANDLETABLE*, const ENHMETARECORD*, int, LPARAM count) {
            ++*reinterpret_cast<int*>(count);
            return 1;
        },
        &n, nullptr);
    DeleteEnhMetaFile(emf);
    return n;
}
