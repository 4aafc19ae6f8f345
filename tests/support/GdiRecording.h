// GDI calls recorded into an enhanced metafile whose clip box is width x
// height: the number of records counts the fills and blits a drawing made,
// so a test can tell work bounded by what the DC shows from work over the
// whole (possibly huge) rectangle asked for.
#pragma once

#include <windows.h>

class Recording {
public:
    Recording(int width, int height);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    HDC dc() const { return dc_; }
    // Ends the recording (dc() is null after it) and counts its records.
    int Records();

private:
    HDC dc_;
};
