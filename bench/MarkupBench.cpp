// Benchmark, not a test: one measure-and-draw of hostile mark-up texts of at
// most 100 KB each (deep tables, huge lengths, spans, effects, fonts, images),
// timed, with the GDI objects and private bytes of the process before and
// after. Drawn into a 1024 x 768 DIB, the size of the virtual screen.
// Build and run with bench/markup-bench.sh.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/tooltip/GHtmlDrawer.h"

namespace {

// Builds a table of large mark-up texts and runs each through a fresh GHtmlDrawer, printing one
// table row per text. Fill and Nested make the texts, WriteBitmap makes the two image files that
// some of them name, and the counting helpers sample the process around the rounds. The first
// round is timed, and four more follow to show whether objects or memory keep growing. All cases
// draw into the same bitmap and run in the same process, so memory figures can carry over from one
// case to the next.
constexpr size_t kLimit = 100 * 1024;

// Repeats unit (after head) while the text stays within the limit.
std::string Fill(const std::string& head, const std::string& unit, const std::string& tail = std::string()) {
    // The tail is counted in the loop, so the closing tags still fit. The 21 bytes of "<hr
    // width=2147483647>" go in 4876 times, giving 102396 bytes. The unit must not be empty, or the
    // loop would never end.
    std::string text = head;
    while (text.size() + unit.size() + tail.size() <= kLimit) text += unit;
    return text + tail;
}

// Puts one "x" inside as many levels as fit, with one byte set aside for it. Opening and closing
// tags of 15 and 18 bytes give 102399 / 33 = 3103 levels. With an empty close the elements stay
// open, and 15 bytes give 6826 levels. The two strings must not both be empty, as their total
// length is the divisor.
std::string Nested(const std::string& open, const std::string& close) {
    const size_t levels = (kLimit - 1) / (open.size() + close.size());
    std::string text;
    for (size_t i = 0; i < levels; ++i) text += open;
    text += "x";
    for (size_t i = 0; i < levels; ++i) text += close;
    return text;
}

// Tries each value from 0x10 to 0xFFFF as a handle; GetObjectType returns zero for one that is no
// object. The result is meant for comparing counts within a run.
int CountGdiObjects() {
    int count = 0;
    for (uintptr_t h = 0x10; h <= 0xFFFF; ++h)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(h))) ++count;
    return count;
}

// Committed memory of the process (what wine reports as the page-file use).
double PrivateMb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    // The structure was zeroed, so a failed call shows up as 0.0 MB.
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.PagefileUsage) / (1024.0 * 1024.0);
}

// The peak belongs to the whole process and never falls, so a row also shows the peak of earlier
// cases. Run a case alone by its index to see its own.
double PeakMb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.PeakPagefileUsage) / (1024.0 * 1024.0);
}

// A 1 x 1 and a 32 x 32 bitmap file for image and background cases.
void WriteBitmap(const char* path, int side) {
    // Four bytes per pixel make each row a multiple of four, as the bitmap format demands, so no
    // padding is needed.
    const int row = side * 4;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = side;
    info.biHeight = side;
    info.biPlanes = 1;
    info.biBitCount = 32;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    // For side 32 a row is 128 bytes and the headers take 54, so the file has 54 + 4096 = 4150
    // bytes.
    file.bfSize = file.bfOffBits + row * side;
    std::vector<BYTE> pixels(static_cast<size_t>(row) * side, 0x80);
    FILE* f = fopen(path, "wb");
    if (!f) return;
    fwrite(&file, sizeof file, 1, f);
    fwrite(&info, sizeof info, 1, f);
    fwrite(pixels.data(), pixels.size(), 1, f);
    fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    // The optional argument is a case index counted from 0. Without one, or with a negative
    // number, all cases run; text that is not a number counts as 0.
    const int only = argc > 1 ? atoi(argv[1]) : -1;
    WriteBitmap("bench-1.bmp", 1);
    WriteBitmap("bench-32.bmp", 32);
    // Takes 60 KB of the limit, which leaves room for 13650 "<b>" tags behind the link.
    const std::string link(60 * 1024, 'q');
    // All texts are built before the first measurement, even when one case is chosen, so their
    // memory is already in the "before" figure.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"plain text, 100 KB of lines", Fill("", "Some help text on a line\n")},
        {"nested tables", Nested("<table><tr><td>", "</td></tr></table>")},
        {"nested tables, cells only", Nested("<table><tr><td>", "")},
        {"hr width=2147483647", Fill("", "<hr width=2147483647>")},
        {"br=200000000", Fill("", "<br=200000000>x")},
        {"t=2000000000", Fill("", "<t=2000000000>x")},
        {"border=-2147483648 cellpadding=2147483647",
         Fill("", "<table border=-2147483648 cellpadding=2147483647><tr><td>x</td></tr></table>")},
        {"colspan=2000000000 twice", Fill("", "<table><tr><td colspan=2000000000>x<td colspan=2000000000>y</tr></table>")},
        {"colspan=1048576 tables", Fill("", "<table border=1><tr><td colspan=1048576>x</td></tr></table>")},
        {"cells of one table", Fill("<table border=1><tr>", "<td>x</td>", "</tr></table>")},
        {"rows of one table", Fill("<table border=1>", "<tr><td>x</td></tr>", "</table>")},
        {"font size=99999999cm", Fill("", "<font size=99999999cm>x</font>")},
        {"font sizes 1..4096", [] {
             // Counts 1 to 4096 and then starts again at 1. One full cycle takes 97197 bytes, so
             // each size occurs at least once. The 40 bytes held back leave room for the last tag
             // added.
             std::string t;
             for (int i = 1; t.size() < kLimit - 40; i = i % 4096 + 1) t += "<font size=" + std::to_string(i) + ">x</font>";
             return t;
         }()},
        {"b x 33000", Fill("", "<b>")},
        {"b and /b", Fill("", "<b>x</b>")},
        {"long link, then b", Fill("<a href=" + link + ">", "<b>")},
        {"gradient 2*10^9 wide", Fill("", "<table width=2000000000 bgeffect=hgradient bgcolor=red><tr><td>x</td></tr></table>")},
        {"vgradient tall", Fill("", "<table bgeffect=vgradient bgcolor=red><tr><td><br=200000000>x</td></tr></table>")},
        {"dotted border 10^8", Fill("", "<table width=100000000 border=1 borderstyle=dotted><tr><td>x</td></tr></table>")},
        {"noise 40000", Fill("", "<table width=40000 bgeffect=noise><tr><td><br=40000>x</td></tr></table>")},
        {"metal 40000", Fill("", "<table width=40000 bgeffect=metal><tr><td><br=40000>x</td></tr></table>")},
        {"tiled background 10000", Fill("", "<table width=10000 background=\"file:bench-1.bmp\"><tr><td><br=10000>x</td></tr></table>")},
        {"images 32 x 32", Fill("", "<bmp file=bench-32.bmp>")},
        {"images 4096 with shadow", Fill("", "<bmp file=bench-32.bmp width=4096 height=4096 style=s>")},
        {"images missing file", Fill("", "<bmp file=none.bmp>")},
        {"images, each a missing file", [] {
             std::string t;
             // No file name repeats here, unlike in the case above, so a result remembered for one
             // name cannot serve the next.
             for (int i = 0; t.size() < kLimit - 40; ++i) t += "<bmp file=none" + std::to_string(i) + ".bmp>";
             return t;
         }()},
        {"images srcdll", Fill("", "<bmp iddll=5 srcdll=none.dll>")},
        {"rules", Fill("", "<hr size=4096 width=4096>")},
    };

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 1024;
    // The negative height puts the first row of pixels at the top.
    info.bmiHeader.biHeight = -768;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, canvas);

    printf("| text | bytes | measured | measure + draw s | GDI objects before / after 1 / after 5 | committed MB before / after 1 / after 5 / peak |\n");
    printf("|---|---|---|---|---|---|\n");
    double worst = 0;
    int index = -1;
    for (const auto& c : cases) {
        // The increment comes first in the condition, so skipped cases are counted too and the
        // index matches the table.
        if (++index != only && only >= 0) continue;
        // A new drawer for each case keeps one text's state in the drawer from affecting the next.
        GHtmlDrawer drawer;
        // One round first, so that what lives for the process (fonts, the
        // drawer's own objects) is counted before.
        drawer.MeasureText(dc, "x");
        drawer.Draw(dc, "x", RECT{0, 0, 10, 10});
        const int gdiBefore = CountGdiObjects();
        const double memBefore = PrivateMb();
        const auto start = std::chrono::steady_clock::now();
        const SIZE size = drawer.MeasureText(dc, c.text);
        // The rectangle is the full measured size, which may be far larger than the bitmap; the
        // device context clips the output.
        drawer.Draw(dc, c.text, RECT{0, 0, size.cx, size.cy});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Taken after the clock has been read, so the handle scan is not part of the time.
        const int gdiFirst = CountGdiObjects();
        const double memFirst = PrivateMb();
        // Four more rounds: what they leave beyond the first is growth (the
        // heap keeps what the first round freed for reuse).
        for (int round = 0; round < 4; ++round) {
            drawer.MeasureText(dc, c.text);
            drawer.Draw(dc, c.text, RECT{0, 0, size.cx, size.cy});
        }
        // Counts of 40 / 52 / 52 mean that the first round kept 12 objects and later ones none; 40
        // / 52 / 100 would mean 12 more in each round.
        const int gdiAfter = CountGdiObjects();
        const double memAfter = PrivateMb();
        worst = std::max(worst, seconds);
        printf("| %s | %zu | %ld x %ld | %.3f | %d / %d / %d | %.1f / %.1f / %.1f / %.1f |\n", c.name, c.text.size(),
               size.cx, size.cy, seconds, gdiBefore, gdiFirst, gdiAfter, memBefore, memFirst, memAfter, PeakMb());
        // Rows already finished stay visible if a later case crashes or is stopped.
        fflush(stdout);
    }
    printf("\nslowest: %.3f s\n", worst);

    // A bitmap cannot be deleted properly while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    DeleteFileA("bench-1.bmp");
    DeleteFileA("bench-32.bmp");
    return 0;
}
