// Images and resource strings of the mark-up, from the test program's own
// resources (TipResources.rc) and from the test library TipResDll.dll in the
// product's Dll folder (built from tests/programs/TipResDll.*).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "controls/tooltip/Canvas.h"
#include "controls/tooltip/GHtmlDrawer.h"
#include "system/Owned.h"
#include "system/ProductFolders.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kGreen = RGB(0, 128, 0);  // inside bitmap 130
// Doubles as the transparent colour given to the image list and as the colour expected at the
// frame of bitmap 130.
const COLORREF kMagenta = RGB(255, 0, 255);
// Environment variable that stands for the library's code having run; EntryRan looks for it.
const char kEntryMark[] = "TIPRESDLL_ENTRY_RAN";

std::string LibraryPath() { return GetDllFolderString(nullptr) + "\\TipResDll.dll"; }

// With no buffer and size 0 the call returns the room the value would need, its terminator
// included, so a variable that exists gives more than 0 and a missing one gives 0.
bool EntryRan() { return GetEnvironmentVariableA(kEntryMark, nullptr, 0) > 0; }

// Takes off the 2 pixels that MeasureText adds each way, so that expectations can state the
// image's own size: bitmap 130 comes back as 26 x 18 and is returned as 24 x 16. The canvas just
// supplies a DC; its 8 x 8 pixels do not limit the result.
SIZE Measure(GHtmlDrawer& drawer, const std::string& text) {
    Canvas canvas(8, 8);
    SIZE size = drawer.MeasureText(canvas.dc(), text);
    size.cx -= 2;
    size.cy -= 2;
    return size;
}

// Rebuilds the text that string 101 of the test program and string 10 of the library must hold, so
// a change here needs the same change in both resources. 30 lines of 27 characters make 810.
std::string LongString() {
    std::string text;
    char line[64];
    for (int i = 0; i < 30; ++i) {
        snprintf(line, sizeof line, "line %03d of a long string. ", i);
        text += line;
    }
    return text;
}

// A bitmap file of the given size in one colour, written where asked.
bool WriteBitmapFile(const std::string& path, int w, int h, COLORREF color) {
    // Bitmap rows are padded to a multiple of 4 bytes: 9 pixels take 27 bytes and are stored in
    // 28. The padding keeps the zeros the buffer starts with.
    const int row = (w * 3 + 3) / 4 * 4;
    std::string pixels(static_cast<size_t>(row * h), '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A 24-bit pixel is stored as blue, green, red, the reverse of the argument order of
            // RGB.
            pixels[y * row + x * 3] = static_cast<char>(GetBValue(color));
            pixels[y * row + x * 3 + 1] = static_cast<char>(GetGValue(color));
            pixels[y * row + x * 3 + 2] = static_cast<char>(GetRValue(color));
        }
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = w;
    // A positive height means the rows are stored from the bottom up, which makes no difference
    // here as all rows are alike.
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    BITMAPFILEHEADER file{};
    // Stored low byte first, this gives the letters BM that open a bitmap file.
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly: 14 + 40 = 54 bytes. A 9 x 5 image adds 5 rows of
    // 28, so the whole file has 194.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    OwnedCFile out(fopen(path.c_str(), "wb"));
    if (!out) return false;
    fwrite(&file, sizeof file, 1, out.get());
    fwrite(&info, sizeof info, 1, out.get());
    fwrite(pixels.data(), 1, pixels.size(), out.get());
    return out.close();
}

TEST(HtmlImages, ItemSizes) {
    GHtmlDrawer drawer;
    // An image that cannot be loaded leaves no item, so its text must measure the same as a line
    // with nothing in it. This is the baseline for those cases.
    const SIZE none = Measure(drawer, "<b></b>");  // an empty line
    const int icon = GetSystemMetrics(SM_CXICON), iconH = GetSystemMetrics(SM_CYICON);
    // The pixels are left undefined since just the size is measured. The bitmap has to live until
    // the loop below is done, because the mark-up holds nothing but its handle.
    OwnedGdiObject own(CreateBitmap(10, 7, 1, 32, nullptr));
    char handle[64];
    snprintf(handle, sizeof handle, "<bmp handle=%llu>", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(own.get())));
    // Used by the "ilst" cases that name no resource. It holds 8 images, so index 3 has a size and
    // index 8 measures as nothing.
    drawer.SetImageListFromResource(300, 16, 16, 8, kMagenta);
    ASSERT_NE(drawer.GetImageList(), nullptr);

    // Percentages apply to the natural size: 50% of 24 x 16 is 12 x 8, and a side without a
    // percentage keeps its own. A shadow adds 4 pixels each way, giving 28 x 20, and a shadow in
    // the hot style alone takes the same room, so the layout does not move when the pointer
    // arrives. With both "idres" and "file" given, the resource wins.
    struct Case {
        std::string text;
        int cx, cy;
    } cases[] = {
        {"<bmp idres=130>", 24, 16},
        {"<bmp idres=130 width=50% height=50%>", 12, 8},
        {"<bmp idres=130 width=20 height=20>", 20, 20},
        {"<bmp idres=130 file=x.bmp>", 24, 16},
        {"<bmp idres=130 style=s>", 28, 20},
        {"<bmp idres=130 style=g hotstyle=s>", 28, 20},
        {"<bmp idres=130 width=0>", 0, 16},
        {"<bmp idres=999>", none.cx, none.cy},
        {"<bmp iddll=5 srcdll=tipresdll.dll>", 40, 20},
        {"<bmp iddll=5>", none.cx, none.cy},  // no resource library
        {"<bmp iddll=5 srcdll=nosuch.dll>", none.cx, none.cy},
        {handle, 10, 7},
        {"<bmp handle=12345>", none.cx, none.cy},  // no bitmap
        {"<icon idres=200>", icon, iconH},
        {"<icon idres=200 width=16 height=16>", 16, 16},
        {"<icon idres=200 width=50%>", icon / 2, iconH},
        {"<icon iddll=7 srcdll=tipresdll.dll width=24 height=24>", 24, 24},
        {"<ilst idres=300 cx=16 cy=16 index=5>", 16, 16},
        {"<ilst idres=300 cx=16 cy=16 index=5 width=200%>", 32, 16},
        {"<ilst idres=300 cx=16 cy=16 index=8>", none.cx, none.cy},
        {"<ilst idres=300 cx=0 cy=16>", none.cx, none.cy},
        {"<ilst iddll=8 srcdll=tipresdll.dll cx=32 cy=32 index=1>", 32, 32},  // 2 x 1 cells
        {"<ilst index=3>", 16, 16},
        {"<ilst index=3 width=200%>", 32, 16},
        {"<ilst index=8>", none.cx, none.cy},
        {"<bmp idres=130><icon idres=200 width=10 height=10>", 34, 16},
    };
    for (const auto& c : cases) {
        const SIZE size = Measure(drawer, c.text);
        EXPECT_EQ(size.cx, c.cx) << c.text;
        EXPECT_EQ(size.cy, c.cy) << c.text;
    }
    // Has to follow the loop, whose 28 x 20 cases rest on the drawer's default shadow offset.
    drawer.SetShadow(0, 0, 50, 1, 7, 7);
    EXPECT_EQ(Measure(drawer, "<bmp idres=130 style=s>").cx, 24) << "no shadow without an offset";
}

TEST(HtmlImages, AttributesAndDefaults) {
    GHtmlDrawer drawer;
    HtmlImageAttrs attrs;
    drawer.ReadImageAttributes("bmp handle=0x123456789ab index=3 idres=0x10 cx=8 width=50% height=7 mask "
                               "style=gdls hotstyle=x file=a.bmp srcdll=r.dll",
                               3, attrs);
    // The value needs 41 bits, so a handle read through a 32-bit integer would lose its upper
    // part.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(attrs.handle), 0x123456789abULL) << "all 64 bits";
    EXPECT_EQ(attrs.index, 3);
    EXPECT_EQ(attrs.resourceId, 16);
    EXPECT_EQ(attrs.cellWidth, 8);
    EXPECT_TRUE(attrs.widthPercent);
    // A percentage is resolved at once against the width already in the attributes, here 0, and
    // half of 0 is 0.
    EXPECT_EQ(attrs.width, 0) << "50% of the value in effect";
    EXPECT_FALSE(attrs.heightPercent);
    EXPECT_EQ(attrs.height, 7);
    // "mask" without a value switches masking on and leaves the colour alone.
    EXPECT_EQ(attrs.mask, 1);
    EXPECT_EQ(attrs.maskColor, kMagenta) << "the colour in effect";
    // Each letter of the style sets one flag. With the default shadow settings "s" means the
    // gradient shadow; SetShadow below changes that.
    EXPECT_EQ(attrs.style, GDrawEffects::kGrey | GDrawEffects::kDarker | GDrawEffects::kLighter |
                               GDrawEffects::kGradientShadow);
    // "x" is no style letter and adds no flag.
    EXPECT_EQ(attrs.hotStyle, 0);
    EXPECT_EQ(attrs.file, "a.bmp");
    EXPECT_EQ(attrs.library, "r.dll");
    drawer.SetShadow(4, 0, 50, 0, 7, 7);
    EXPECT_EQ(drawer.ParseImageStyle("s"), GDrawEffects::kShadow) << "a hard shadow without the gradient";
}

// Ruling: a library named by the mark-up is loaded as data from the Dll
// folder only; its code never runs.
TEST(HtmlImages, SrcdllNeverRunsTheLibrary) {
    // A mark set before the test began would make the later checks meaningless.
    ASSERT_FALSE(EntryRan());
    // If the library were missing, nothing could be loaded and the check that its code did not run
    // would pass without testing anything.
    ASSERT_NE(GetFileAttributesA(LibraryPath().c_str()), INVALID_FILE_ATTRIBUTES) << LibraryPath();
    GHtmlDrawer drawer;
    const std::string text =
        "<bmp iddll=5 srcdll=tipresdll.dll><icon iddll=7 srcdll=tipresdll.dll width=20 height=20>"
        "<string iddll=9 srcdll=tipresdll.dll>";
    Canvas canvas(200, 40, kWhite);
    const SIZE size = drawer.MeasureText(canvas.dc(), text);
    drawer.Draw(canvas.dc(), text, RECT{0, 0, size.cx, size.cy});
    // Bitmap 5 is 40 wide, the icon 20, and MeasureText adds 2. Anything beyond that is the width
    // of the string, so all three items came from the library.
    EXPECT_GT(size.cx, 40 + 20 + 2);
    EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 160)) << "bitmap 5 of the library";
    EXPECT_FALSE(EntryRan()) << "the library's entry point ran";
    EXPECT_EQ(GetModuleHandleA("tipresdll.dll"), nullptr) << "freed after each image";

    // Only a bare name in the Dll folder: no path of the text's choosing.
    const std::string bin = GetExeFolderString(nullptr);
    // These names carry a folder, a full path, a climb to the parent or a drive letter. The file
    // name in them is the real one, so a width of 0 rather than 40 shows that the path was turned
    // down.
    for (const std::string& name : std::vector<std::string>{"dll\\tipresdll.dll", bin + "\\dll\\tipresdll.dll", "..\\bin\\dll\\tipresdll.dll",
                                    "c:tipresdll.dll"}) {
        const SIZE refused = Measure(drawer, "<bmp iddll=5 srcdll=\"" + name + "\">");
        EXPECT_EQ(refused.cx, 0) << name;
    }

    // The mark works: running the library sets it.
    OwnedModule run(LoadLibraryA(LibraryPath().c_str()));
    // A plain LoadLibraryA runs the entry point, unlike a load as data. This step comes last
    // because, with the mark set, EntryRan would say nothing about the drawer.
    ASSERT_TRUE(run);
    EXPECT_TRUE(EntryRan());
}

TEST(HtmlImages, ResourceLibrary) {
    GHtmlDrawer drawer;
    ASSERT_TRUE(drawer.SetResourceDll(LibraryPath().c_str()));
    EXPECT_FALSE(EntryRan()) << "loaded as data by default";
    // Without "srcdll" the id is looked up in the library set on the drawer, and a null library
    // name in LoadStringFromDll means the same one.
    EXPECT_EQ(Measure(drawer, "<bmp iddll=5>").cx, 40);
    EXPECT_EQ(drawer.LoadStringFromDll(9, nullptr), "from the library");
    drawer.SetResourceDll(nullptr);
    EXPECT_EQ(drawer.GetResourceDll(), nullptr);
    EXPECT_EQ(Measure(drawer, "<bmp iddll=5>").cx, 0);

    // A library set by handle stays the caller's: never freed by the drawer.
    HMODULE mine = LoadLibraryExA(LibraryPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(mine, nullptr);
    {
        // The inner scope destroys this drawer before the handle is tried again below, so its
        // destructor is tested as well.
        GHtmlDrawer other;
        other.SetResourceDllHandle(mine);
        EXPECT_EQ(other.GetResourceDll(), mine);
        EXPECT_EQ(Measure(other, "<bmp iddll=5>").cx, 40);
        other.SetResourceDllHandle(nullptr);
        EXPECT_EQ(other.GetResourceDll(), mine) << "a handle in place is not replaced by another";
        other.SetResourceDll(nullptr);
        EXPECT_EQ(other.GetResourceDll(), mine) << "no name frees only an own library";
        ASSERT_TRUE(other.SetResourceDll(LibraryPath().c_str()));
        // The same file loaded again gives a handle of its own. From here the drawer owns that
        // one, and "mine" is still the caller's to free.
        EXPECT_NE(other.GetResourceDll(), mine);
    }
    char text[64] = "";
    // Reading a string through the handle shows that the library is still mapped after the drawer
    // has gone.
    EXPECT_GT(LoadStringA(mine, 9, text, sizeof text), 0) << "the caller's library was freed";
    FreeLibrary(mine);
}

// Ruling: strings come whole, however long.
TEST(HtmlImages, StringsAndStyleSheets) {
    GHtmlDrawer drawer;
    const std::string expected = LongString();
    // Keeps the test meaningful: a string shorter than this would not show a cut at 512
    // characters.
    ASSERT_GT(expected.size(), 512u);
    EXPECT_EQ(GHtmlDrawer::LoadStringFromResource(101), expected);
    EXPECT_EQ(drawer.LoadStringFromDll(10, "tipresdll.dll"), expected);
    EXPECT_EQ(GHtmlDrawer::LoadStringFromResource(100), "from the application");
    EXPECT_EQ(GHtmlDrawer::LoadStringFromResource(0), "");
    EXPECT_EQ(drawer.LoadStringFromDll(0, "tipresdll.dll"), "");
    EXPECT_EQ(drawer.LoadStringFromDll(9, nullptr), "") << "no library";
    EXPECT_EQ(drawer.LoadStringFromDll(9, "nosuch.dll"), "");

    // A null library name here means the application's own resources. Each call replaces the sheet
    // before it, as the second check shows.
    drawer.SetStyleSheetFromResource(102, nullptr);
    EXPECT_EQ(drawer.GetStyleSheet(), "h1 {font-style:italic}");
    drawer.SetStyleSheetFromResource(11, "tipresdll.dll");
    EXPECT_EQ(drawer.GetStyleSheet(), "td {font-style:italic}");

    // "string": one text item in the current style, never transformed.
    std::vector<std::string> items;
    drawer.SetItemRecorder([&](const std::string& text, const HtmlStyle&) { items.push_back(text); });
    // Of these four strings, id 0 and id 77 give no text and so no item. This pass records two
    // items and the "code" pass below adds the third.
    Measure(drawer, "<h1><string idres=100></h1><string idres=0><string iddll=9 srcdll=tipresdll.dll><string idres=77>");
    // The upper-case style applies to "code", yet the string inside it is expected in its original
    // case.
    drawer.AddStyle("code", "text-transform:uppercase");
    Measure(drawer, "<code><string idres=100></code>");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], "from the application");
    EXPECT_EQ(items[1], "from the library");
    EXPECT_EQ(items[2], "from the application");
    EXPECT_FALSE(EntryRan());
}

// Ruling: "file=" loads relative names from the working folder and refuses
// UNC and device paths.
TEST(HtmlImages, FilesAndRefusedPaths) {
    char cwd[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, cwd), 0u);
    // The process id keeps test programs that run at the same time in one folder from overwriting
    // each other's file.
    const std::string name = "tipimage-" + std::to_string(GetCurrentProcessId()) + ".bmp";
    const std::string full = std::string(cwd) + "\\" + name;
    ASSERT_TRUE(WriteBitmapFile(full, 9, 5, RGB(10, 20, 30)));
    GHtmlDrawer drawer;
    EXPECT_EQ(Measure(drawer, "<bmp file=" + name + ">").cx, 9);
    EXPECT_EQ(Measure(drawer, "<bmp file=\"" + full + "\">").cx, 9);
    // The caller owns the bitmap returned, hence the owner object that deletes it.
    OwnedGdiObject direct(GHtmlDrawer::LoadBitmapFromFile(full));
    EXPECT_TRUE(direct);
    // The first two are other spellings of the file that was just loaded, so a null result means
    // refusal and not a missing file. The last three are device names, which Windows also
    // recognises with an extension or behind a folder.
    for (const std::string& refused : std::vector<std::string>{"\\\\?\\" + full, "//?/" + full, "\\\\localhost\\c$\\x.bmp", std::string("nul"),
                                       std::string("com1.bmp"), std::string("c:\\x\\lpt1")}) {
        OwnedGdiObject bitmap(GHtmlDrawer::LoadBitmapFromFile(refused));
        EXPECT_FALSE(bitmap) << refused;
        HICON icon = GHtmlDrawer::LoadIconFromFile(refused, 16, 16);
        EXPECT_EQ(icon, nullptr) << refused;
    }
    // The table background refuses them too, and tiles what it loads.
    Canvas canvas(60, 40, kWhite);
    // The rule gives the table its size; the pixels checked below lie beside it, where the
    // background shows.
    const std::string table = "<table background=\"file:" + name + "\"><tr><td><hr width=40 size=20 color=white></td></tr></table>";
    drawer.MeasureText(canvas.dc(), table);
    drawer.Draw(canvas.dc(), table, RECT{0, 0, 45, 33});
    EXPECT_EQ(canvas.At(0, 0), RGB(10, 20, 30));
    // Tiles are 9 x 5, so this point lies in the second column and second row of them.
    EXPECT_EQ(canvas.At(9 + 1, 5 + 1), RGB(10, 20, 30)) << "the next tile";
    EXPECT_EQ(canvas.At(50, 10), kWhite) << "cut at the table's edge";
    // Without this the tiles of the first table would still be there and the check for white would
    // fail.
    canvas.Fill(kWhite);
    const std::string unc = "<table background=\"file:\\\\?\\" + full + "\"><tr><td><hr width=40 size=20 color=white></td></tr></table>";
    drawer.MeasureText(canvas.dc(), unc);
    drawer.Draw(canvas.dc(), unc, RECT{0, 0, 45, 33});
    EXPECT_EQ(canvas.At(0, 0), kWhite);
    DeleteFileA(full.c_str());
}

TEST(HtmlImages, Pixels) {
    GHtmlDrawer drawer;
    Canvas canvas(120, 40, kWhite);
    // Clears the canvas first, so a pixel found white was left untouched by this drawing and is no
    // remnant of the one before.
    auto draw = [&](const std::string& text) {
        canvas.Fill(kWhite);
        const SIZE size = drawer.MeasureText(canvas.dc(), text);
        drawer.Draw(canvas.dc(), text, RECT{0, 0, size.cx, size.cy});
    };
    draw("<top><bmp idres=130>");
    EXPECT_EQ(canvas.At(0, 0), kMagenta) << "without a mask the frame shows";
    EXPECT_EQ(canvas.At(12, 8), kGreen);
    draw("<top><bmp idres=130 mask=#ff00ff>");
    EXPECT_EQ(canvas.At(0, 0), kWhite) << "the mask colour is transparent";
    EXPECT_EQ(canvas.At(12, 8), kGreen);
    draw("<top><ilst idres=300 cx=16 cy=16 index=5>");
    // Index 5 counts from 0 along rows of four cells: 5 = 1 * 4 + 1. The point is the middle of
    // the 16 x 16 cell.
    EXPECT_EQ(canvas.At(8, 8), RGB(128, 0, 0)) << "column 1 of row 1";
    drawer.SetImageListFromResource(300, 16, 16, 8, kMagenta);
    draw("<top><ilst index=3>");
    EXPECT_EQ(canvas.At(8, 8), RGB(255, 255, 0));
    draw("<top><icon idres=200 width=16 height=16>");
    EXPECT_EQ(canvas.At(8, 8), RGB(255, 128, 0));
    // The icon ends at column 16, so this point must stay background.
    EXPECT_EQ(canvas.At(20, 8), kWhite);

    // The hot style while the pointer is over the image's link.
    const std::string link = "<top><a href=x.htm><bmp idres=130 hotstyle=g></a>";
    draw(link);
    EXPECT_EQ(canvas.At(12, 8), kGreen);
    ASSERT_EQ(drawer.GetLinkAreas().size(), 1u);
    // The first drawing recorded the link's area, which the pointer is tested against. Hovering
    // changes state but no pixels, so the text is drawn again before the check.
    drawer.OnLinkHover(POINT{12, 8});
    draw(link);
    EXPECT_EQ(canvas.At(12, 8), GDrawEffects::GreyColor(kGreen)) << "grey while hot";
}

// Images loaded for a tag are destroyed after each use, in both passes.
TEST(HtmlImages, NoImageLeftBehind) {
    GHtmlDrawer drawer;
    drawer.SetImageListFromResource(300, 16, 16, 8, kMagenta);
    Canvas canvas(200, 60, kWhite);
    // Covers the kinds of source: a bitmap, an icon, a strip cut into cells, the drawer's own
    // image list, a library and a table background.
    const std::string text =
        "<bmp idres=130><icon idres=200><ilst idres=300 cx=16 cy=16 index=2><ilst index=1>"
        "<bmp iddll=5 srcdll=tipresdll.dll><table background=idres:130><tr><td>x</td></tr></table>";
    // One uncounted round first, so that objects made on first use and then kept do not look like
    // leaks.
    drawer.MeasureText(canvas.dc(), text);
    drawer.Draw(canvas.dc(), text, RECT{0, 0, 200, 60});
    const int before = CountGdiObjects();
    // Several rounds make a leak add up: one object lost per round would leave the count 5 higher.
    for (int i = 0; i < 5; ++i) {
        drawer.MeasureText(canvas.dc(), text);
        drawer.Draw(canvas.dc(), text, RECT{0, 0, 200, 60});
    }
    EXPECT_EQ(CountGdiObjects(), before);
}

}  // namespace
