/*
 * Rasterises one bold face into seven bitmap fonts, each a text .fnt description and a single PNG
 * page. writeFonts opens FreeType and the first face that loads, then runs writeFont once per
 * entry of kFonts. That call finds a pixel size that fits the line, renders the glyphs, lets
 * dilate grow their outlines, has pack place them, blends the page and passes it to encodePng. The
 * one FT_Face is shared, so each font sets its own pixel size before loading glyphs. Failures are
 * logged or counted rather than thrown, and one failed font does not stop the next.
 */
#include "tools/gen/content_Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace content {

// Pairs of font number and line height; the number becomes the file name. The extern declaration
// in the header gives this const array external linkage, so the include must stay.
const FontSize kFonts[7] = {{1, 15}, {3, 20}, {4, 30}, {5, 42}, {6, 62}, {7, 85}, {8, 126}};

namespace {

// Tried in order, and the first file that opens serves every size. The faces differ in metrics, so
// the output depends on which one is installed.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
};

// Printable ASCII, both ends included, which makes 95 glyphs.
constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
// Transparent pixels between glyph boxes and along the page edge, so texture filtering does not
// pull in a neighbour.
constexpr int kGap = 2;
// Thin dark outline, so untinted labels read on the pale lower sky.
constexpr uint8_t kOutline[3] = {40, 25, 10};

// A width of 0 marks a glyph without pixels, such as the space: both coverage buffers stay empty
// and only its advance matters. Otherwise each buffer holds w * h bytes, row by row.
struct Glyph {
    int id = 0;
    int w = 0, h = 0;              // padded size with the outline
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int x = 0, y = 0;              // place on the page
    std::vector<uint8_t> fill, ring; // coverage of the glyph and of its outline
};

struct Page {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

void writePngRow(png_structp png, png_bytep row) { png_write_row(png, row); }

void pngToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The bytes already sit in memory, but the callback is still needed: given a null one, libpng may
// fall back to its default flush, which treats the io pointer as a FILE*.
void pngFlush(png_structp) {}

std::vector<uint8_t> encodePng(const Page& page)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return out;
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this setjmp, so it must come before the calls that
    // write. An error at any later step lands here, frees both structs and returns an empty
    // vector, which writeFont takes as failure.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, pngToVector, pngFlush);
    png_set_IHDR(png, info, png_uint_32(page.w), png_uint_32(page.h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < page.h; ++y)
        writePngRow(png, const_cast<png_bytep>(page.rgba.data() + size_t(y) * size_t(page.w) * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Spreads the glyph's coverage by the outline radius, with a soft edge.
std::vector<uint8_t> dilate(const std::vector<uint8_t>& src, int w, int h, int r)
{
    std::vector<uint8_t> out(src.size(), 0);
    const int span = 2 * r + 3;
    std::vector<double> weight(size_t(span) * size_t(span));
    // A weight is r + 0.5 minus the distance, clamped to 0..1. With r = 2, distance 1 gives 1,
    // distance 2 gives 0.5 and distance 3 gives 0, so padding of r pixels is enough to hold the
    // ring.
    for (int dy = -r - 1; dy <= r + 1; ++dy)
        for (int dx = -r - 1; dx <= r + 1; ++dx)
            weight[size_t(dy + r + 1) * size_t(span) + size_t(dx + r + 1)] = std::clamp(r + 0.5 - std::sqrt(double(dx * dx + dy * dy)), 0.0, 1.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t a = src[size_t(y) * size_t(w) + size_t(x)];
            if (a == 0)
                continue;
            for (int dy = -r - 1; dy <= r + 1; ++dy)
                for (int dx = -r - 1; dx <= r + 1; ++dx) {
                    int X = x + dx, Y = y + dy;
                    if (X < 0 || Y < 0 || X >= w || Y >= h)
                        continue;
                    double k = weight[size_t(dy + r + 1) * size_t(span) + size_t(dx + r + 1)];
                    uint8_t v = uint8_t(std::lround(a * k));
                    uint8_t& o = out[size_t(Y) * size_t(w) + size_t(X)];
                    // Keeping the maximum rather than the sum stops overlapping discs from
                    // overflowing the byte or thickening the soft edge.
                    o = std::max(o, v);
                }
        }
    return out;
}

int nextPow2(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Shelf packing in character order; false when the glyphs do not fit the width.
bool pack(std::vector<Glyph>& glyphs, int width, int& height)
{
    int x = kGap, y = kGap, shelf = 0;
    for (Glyph& g : glyphs) {
        if (g.w == 0) {
            g.x = g.y = 0;
            continue;
        }
        if (g.w + 2 * kGap > width)
            return false;
        // With width 128 and glyphs 30 wide, x runs 2, 34, 66, 98; the fourth would need 98 + 30 +
        // 2 = 130, so it starts a new shelf.
        if (x + g.w + kGap > width) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + kGap;
        shelf = std::max(shelf, g.h);
    }
    height = y + shelf + kGap;
    return true;
}

// Both files are written only after the page and text are complete, so an earlier failure leaves
// neither.
int writeFont(const OutputFolder& out, FT_Face face, const FontSize& font)
{
    const int L = font.lineHeight;
    // The outline is what keeps pale tinted labels readable on pale wood and sky: at least
    // 2 px, so the smallest font has a ring that still shows after filtering.
    const int r = std::max(2, int(std::lround(L / 12.0)));
    // The glyphs are sized by the extent the printable characters really reach (the face's
    // ascender leaves room for accents we never draw), with room for a 1 px ring in the
    // line; a wider ring may reach a pixel or two into the neighbouring lines.
    const int fitRing = std::max(1, int(std::lround(L / 12.0)));
    int pixels = L, top = 0;
    // Shrinks from the full line height until the tallest rise, the deepest drop and two rings
    // fit. The break leaves the face at that size, which the rendering and kerning below rely on.
    for (; pixels > 4; --pixels) {
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0)
            return 1;
        long up = 0, down = 0;
        for (int c = kFirstChar; c <= kLastChar; ++c) {
            if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_DEFAULT) != 0)
                continue;
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            // Metrics are in 1/64 pixel; adding 63 before the shift rounds up, so 65 units count
            // as 2 pixels.
            up = std::max(up, long((m.horiBearingY + 63) >> 6));
            down = std::max(down, long((m.height - m.horiBearingY + 63) >> 6));
        }
        top = int(up);
        if (up + down + 2 * fitRing <= L)
            break;
    }
    const int base = fitRing + top;

    std::vector<Glyph> glyphs;
    for (int c = kFirstChar; c <= kLastChar; ++c) {
        Glyph g;
        g.id = c;
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER) != 0) {
            logLine("font " + std::to_string(font.number) + ": no glyph for " + std::to_string(c));
            return 1;
        }
        FT_GlyphSlot slot = face->glyph;
        // Rounds to the nearest pixel, so 608 units (9.5) become 10, then adds room for the ring.
        g.xadvance = int((slot->advance.x + 32) >> 6) + fitRing;
        const FT_Bitmap& bm = slot->bitmap;
        if (c == ' ' || bm.width == 0 || bm.rows == 0) {
            glyphs.push_back(std::move(g));
            continue;
        }
        g.w = int(bm.width) + 2 * r;
        g.h = int(bm.rows) + 2 * r;
        g.xoffset = slot->bitmap_left - r;
        // Distance from the line's top to the padded bitmap. For line height 15, r is 2 and
        // fitRing 1; if top is 11, base is 12 and a glyph rising 11 gets 12 - 11 - 2 = -1, its
        // ring starting one pixel above the line.
        g.yoffset = base - slot->bitmap_top - r;
        g.fill.assign(size_t(g.w) * size_t(g.h), 0);
        // Copies the coverage inward by r on each side. Source rows are stepped by pitch, which
        // can differ from the width, and the copy must happen before the next load reuses the
        // slot.
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x)
                g.fill[size_t(int(y) + r) * size_t(g.w) + size_t(int(x) + r)] = bm.buffer[size_t(y) * size_t(std::abs(bm.pitch)) + x];
        g.ring = dilate(g.fill, g.w, g.h, r);
        glyphs.push_back(std::move(g));
    }

    Page page;
    int height = 0;
    // Takes the smallest width whose packed height does not exceed it, so rounding the height up
    // to a power of two never passes the width. If none fits, page.w ends at 4096, which the check
    // below catches.
    for (page.w = 128; page.w <= 2048; page.w *= 2)
        if (pack(glyphs, page.w, height) && height <= page.w)
            break;
    if (page.w > 2048) {
        logLine("font " + std::to_string(font.number) + " does not fit one page");
        return 1;
    }
    page.h = nextPow2(height);
    page.rgba.assign(size_t(page.w) * size_t(page.h) * 4, 0);
    for (const Glyph& g : glyphs)
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                double fa = g.fill[size_t(y) * size_t(g.w) + size_t(x)] / 255.0;
                double oa = g.ring[size_t(y) * size_t(g.w) + size_t(x)] / 255.0;
                // Lays the white glyph over its ring and stores straight alpha, hence the division
                // by a. With fa = 0.2 and oa = 1, a is 1 and red is 51 + 40 * 0.8 = 83.
                double a = fa + oa * (1 - fa);
                uint8_t* p = &page.rgba[(size_t(g.y + y) * size_t(page.w) + size_t(g.x + x)) * 4];
                if (a <= 0)
                    continue;
                for (int k = 0; k < 3; ++k)
                    p[k] = uint8_t(std::lround((255.0 * fa + kOutline[k] * oa * (1 - fa)) / a));
                p[3] = uint8_t(std::lround(a * 255));
            }

    const std::string name = std::to_string(font.number);
    std::string fnt;
    fnt += "info face=\"Brambleshot " + name + "\" size=" + std::to_string(pixels)
           + " bold=1 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
    fnt += "common lineHeight=" + std::to_string(L) + " base=" + std::to_string(base) + " scaleW=" + std::to_string(page.w)
           + " scaleH=" + std::to_string(page.h) + " pages=1 packed=0\n";
    fnt += "page id=0 file=\"" + name + ".png\"\n";
    fnt += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const Glyph& g : glyphs)
        fnt += "char id=" + std::to_string(g.id) + " x=" + std::to_string(g.x) + " y=" + std::to_string(g.y)
               + " width=" + std::to_string(g.w) + " height=" + std::to_string(g.h) + " xoffset=" + std::to_string(g.xoffset)
               + " yoffset=" + std::to_string(g.yoffset) + " xadvance=" + std::to_string(g.xadvance) + " page=0 chnl=0\n";
    // Collected first because the count line must precede the entries; pairs that kern by 0 pixels
    // are dropped.
    std::vector<std::string> kerns;
    if (FT_HAS_KERNING(face))
        for (int a = kFirstChar; a <= kLastChar; ++a)
            for (int b = kFirstChar; b <= kLastChar; ++b) {
                FT_Vector k{};
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, FT_ULong(a)), FT_Get_Char_Index(face, FT_ULong(b)), FT_KERNING_DEFAULT, &k) != 0)
                    continue;
                int amount = int(k.x >> 6);
                if (amount != 0)
                    kerns.push_back("kerning first=" + std::to_string(a) + " second=" + std::to_string(b) + " amount=" + std::to_string(amount) + "\n");
            }
    fnt += "kernings count=" + std::to_string(kerns.size()) + "\n";
    for (const std::string& k : kerns)
        fnt += k;

    std::vector<uint8_t> png = encodePng(page);
    if (png.empty()) {
        logLine("PNG encoding failed for font " + name);
        return 1;
    }
    int errors = 0;
    errors += out.write("Fonts/" + name + ".fnt", fnt) ? 0 : 1;
    errors += out.write("Fonts/" + name + ".png", png) ? 0 : 1;
    return errors;
}

} // namespace

int writeFonts(const OutputFolder& out)
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        logLine("FreeType did not start");
        return 1;
    }
    FT_Face face = nullptr;
    for (const char* file : kFontFiles)
        if (FT_New_Face(lib, file, 0, &face) == 0)
            break;
    if (face == nullptr) {
        logLine("no font file found (install fonts-dejavu-core)");
        FT_Done_FreeType(lib);
        return 1;
    }
    int errors = 0;
    for (const FontSize& font : kFonts)
        errors += writeFont(out, face, font);
    // The face belongs to the library, so it is released first; after FT_Done_FreeType its handle
    // would be invalid.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return errors;
}

} // namespace content
