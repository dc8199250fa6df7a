/*
 * Draws a catalogue of pictures with cairo and writes them as PNG files, with a plist beside each
 * sprite sheet. generateArt calls generateSome with a filter that keeps everything; generateSome
 * resolves the output root, renders the root pictures once, then goes through band pictures and
 * sheets for each band. Its files go out through one Writer, which checks the target path and
 * counts failures, so one failed file does not stop the rest. writeContactSheet works from PNGs
 * already on disk, so the band folder must be generated first, while artPictureSize needs only the
 * catalogue.
 */
#include "tools/gen/Art.h"

#include "tools/gen/ArtDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct Band {
    const char* folder;
    double f; // file px per pt
};

// The order must match the band index of Picture::fixedPx, since writeBandPicture uses one index
// for both. A picture 260 pts wide becomes 260, 555 and 1109 px.
constexpr Band kBands[3] = {{"IPhone", 1.0}, {"IPad", 2.133333}, {"IPadHD", 4.266667}};
// Limit in pixels for either side. For a sheet it applies to the whole row of frames, not to one
// frame.
constexpr int kMaxSide = 2048;

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// Lookups by name take the first match in this order.
const std::vector<art::Picture>& pictures()
{
    static const std::vector<art::Picture> all = [] {
        std::vector<art::Picture> v;
        art::addWorldPictures(v);
        art::addItemPictures(v);
        art::addCreaturePictures(v);
        art::addUiPictures(v);
        return v;
    }();
    return all;
}

const std::vector<art::Sheet>& sheets()
{
    static const std::vector<art::Sheet> all = [] {
        std::vector<art::Sheet> v;
        art::addSheets(v);
        return v;
    }();
    return all;
}

// Rounds to the nearest pixel: 44 pts at 2.133333 is 93.87, which gives 94.
int px(double pts, double f)
{
    return static_cast<int>(std::lround(pts * f));
}

// Resolves rel under root and refuses anything that would land outside it
// (absolute names, "..", or a symlinked folder pointing elsewhere).
bool safeTarget(const fs::path& root, const std::string& rel, fs::path& out)
{
    fs::path r(rel);
    if (rel.empty() || r.is_absolute() || r.has_root_name())
        return false;
    for (const auto& part : r)
        if (part == "..")
            return false;
    std::error_code ec;
    // Follows symlinks in the part of the path that exists and accepts a tail that does not exist
    // yet, as for a new file.
    fs::path full = fs::weakly_canonical(root / r, ec);
    if (ec)
        return false;
    // A purely textual comparison, so root must already be absolute and canonical, as generateSome
    // makes it. With root "/out", a target that resolved to "/tmp/x" gives "../tmp/x" and is
    // refused.
    fs::path back = full.lexically_relative(root);
    if (back.empty() || back.is_absolute() || *back.begin() == "..")
        return false;
    out = full;
    return true;
}

// Turns names relative to the root into files. Failures are printed and counted instead of thrown,
// and the count becomes the result of generateSome.
class Writer {
public:
    explicit Writer(fs::path root) : root_(std::move(root)) {}

    int errors() const { return errors_; }

    void fail(const std::string& what)
    {
        std::fprintf(stderr, "art: %s\n", what.c_str());
        ++errors_;
    }

    // The path is checked before folders are created, so a refused name leaves no folder behind.
    bool target(const std::string& rel, fs::path& out)
    {
        if (!safeTarget(root_, rel, out)) {
            fail("refusing to write outside the output folder: " + rel);
            return false;
        }
        std::error_code ec;
        fs::create_directories(out.parent_path(), ec);
        if (ec) {
            fail("cannot create folder for " + rel + ": " + ec.message());
            return false;
        }
        return true;
    }

    // Borrows the surface; the caller still destroys it. A surface that cairo failed to create or
    // draw carries its error status into the write call and is counted there.
    void png(const std::string& rel, cairo_surface_t* s)
    {
        fs::path out;
        if (!target(rel, out))
            return;
        if (cairo_image_surface_get_width(s) > kMaxSide || cairo_image_surface_get_height(s) > kMaxSide) {
            fail("picture too large: " + rel);
            return;
        }
        cairo_surface_flush(s);
        if (cairo_surface_write_to_png(s, out.c_str()) != CAIRO_STATUS_SUCCESS)
            fail("cannot write " + rel);
    }

    void textFile(const std::string& rel, const std::string& body)
    {
        fs::path out;
        if (!target(rel, out))
            return;
        std::ofstream f(out, std::ios::binary | std::ios::trunc);
        f << body;
        if (!f)
            fail("cannot write " + rel);
    }

private:
    fs::path root_;
    int errors_ = 0;
};

// Sides are raised to at least 1 px, so a tiny picture that rounds to 0 still gets a surface. The
// caller owns the result.
cairo_surface_t* newSurface(int w, int h)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h));
    return s;
}

// Draws one picture at w x h pts into a wPx x hPx surface.
cairo_surface_t* render(const art::DrawFn& draw, double w, double h, int wPx, int hPx)
{
    cairo_surface_t* s = newSurface(wPx, hPx);
    cairo_t* cr = cairo_create(s);
    // Each axis has its own factor because the sides are rounded separately. A 59 x 44 box at
    // 2.133333 becomes 126 x 94 px, scaled by about 2.1356 across and 2.1364 down, so the drawing
    // fills the surface exactly. w and h must not be zero.
    cairo_scale(cr, wPx / w, hPx / h);
    draw(cr, w, h);
    cairo_destroy(cr);
    return s;
}

// Builds the nested form the plist uses, such as "{{2,2},{126,94}}".
std::string rectText(int x, int y, int w, int h)
{
    std::ostringstream o;
    o << "{{" << x << ',' << y << "},{" << w << ',' << h << "}}";
    return o.str();
}

// Lays the frames out in one row and records where each one lies. The texture and its plist are
// built from the same pixel numbers, so a change to the spacing must reach both.
void writeSheet(Writer& out, const art::Sheet& sh, const Band& band)
{
    const int fw = px(sh.w, band.f), fh = px(sh.h, band.f);
    const int n = static_cast<int>(sh.frames.size());
    // Leaves 2 px around and between frames. Three frames of 126 x 94 px give a texture of 2 + 3 *
    // 128 = 386 by 98 px, and frame 1 starts at x = 130.
    const int tw = 2 + n * (fw + 2), th = fh + 4;
    cairo_surface_t* s = newSurface(tw, th);
    cairo_t* cr = cairo_create(s);
    std::ostringstream plist;
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
          << "  <key>frames</key>\n  <dict>\n";
    for (int i = 0; i < n; ++i) {
        const int x = 2 + i * (fw + 2), y = 2;
        cairo_save(cr);
        // The clip is set in whole pixels before the scale, so it matches the rectangle written to
        // the plist and stops a frame from painting into the gap or its neighbour. The save and
        // restore keep the clip and transform from building up over the frames.
        cairo_translate(cr, x, y);
        cairo_rectangle(cr, 0, 0, fw, fh);
        cairo_clip(cr);
        cairo_scale(cr, fw / sh.w, fh / sh.h);
        sh.draw(cr, i);
        cairo_restore(cr);
        // Frames are stored untrimmed and upright, hence the zero offset and a sourceColorRect
        // that covers the whole source size.
        plist << "    <key>" << sh.frames[i] << "</key>\n    <dict>\n"
              << "      <key>frame</key><string>" << rectText(x, y, fw, fh) << "</string>\n"
              << "      <key>offset</key><string>{0,0}</string>\n"
              << "      <key>rotated</key><false/>\n"
              << "      <key>sourceColorRect</key><string>" << rectText(0, 0, fw, fh) << "</string>\n"
              << "      <key>sourceSize</key><string>{" << fw << ',' << fh << "}</string>\n"
              << "    </dict>\n";
    }
    // The texture is named without its band folder because the plist is written to the same
    // folder.
    plist << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
          << "    <key>format</key><integer>2</integer>\n"
          << "    <key>textureFileName</key><string>" << sh.base << ".png</string>\n"
          << "    <key>size</key><string>{" << tw << ',' << th << "}</string>\n"
          << "  </dict>\n</dict>\n</plist>\n";
    cairo_destroy(cr);
    const std::string dir = std::string(band.folder) + "/";
    out.png(dir + sh.base + ".png", s);
    cairo_surface_destroy(s);
    out.textFile(dir + sh.base + ".plist", plist.str());
}

void writeBandPicture(Writer& out, const art::Picture& p, int bandIndex)
{
    const Band& band = kBands[bandIndex];
    int wPx = px(p.w, band.f), hPx = px(p.h, band.f);
    double w = p.w, h = p.h;
    // A positive fixed width switches both sides to the fixed pixels, so the height must be given
    // too. The drawing box is then widened or narrowed instead of stretching the art: 512 px in
    // the IPad band is drawn as about 240 pts.
    if (p.fixedPx[bandIndex][0] > 0) {
        // Fixed pixel sizes (the power-of-two ground strip): the design size follows from them.
        wPx = p.fixedPx[bandIndex][0];
        hPx = p.fixedPx[bandIndex][1];
        w = wPx / band.f;
        h = hPx / band.f;
    }
    cairo_surface_t* s = render(p.draw, w, h, wPx, hPx);
    out.png(std::string(band.folder) + "/" + p.name, s);
    cairo_surface_destroy(s);
}

} // namespace

// keep receives the path under the root: a bare name for root pictures, "IPad/key.png" for band
// pictures. A sheet is asked for once, by its texture, and its plist follows that answer. An
// unusable output folder returns 1 before anything is drawn.
int art::generateSome(const std::string& outRoot, const std::function<bool(const std::string&)>& keep)
{
    if (outRoot.empty()) {
        std::fprintf(stderr, "art: no output folder given\n");
        return 1;
    }
    std::error_code ec;
    fs::create_directories(outRoot, ec);
    // Runs after the folder is created, so that symlinks in it can be resolved for the comparison
    // in safeTarget. These calls overwrite ec; if creating the folder failed, the is_directory
    // test below catches it.
    fs::path root = fs::weakly_canonical(fs::absolute(outRoot, ec), ec);
    if (ec || !fs::is_directory(root)) {
        std::fprintf(stderr, "art: cannot use output folder %s\n", outRoot.c_str());
        return 1;
    }
    Writer out(root);

    std::vector<art::RootPicture> roots;
    art::addRootPictures(roots);
    for (const auto& r : roots) {
        if (!keep(r.name))
            continue;
        // Root pictures have one fixed size, so their box and their pixels are the same and the
        // scale is 1.
        cairo_surface_t* s = render(r.draw, r.w, r.h, r.w, r.h);
        out.png(r.name, s);
        cairo_surface_destroy(s);
    }
    for (int b = 0; b < 3; ++b) {
        const std::string dir = std::string(kBands[b].folder) + "/";
        for (const auto& p : pictures())
            if (keep(dir + p.name))
                writeBandPicture(out, p, b);
        for (const auto& sh : sheets())
            if (keep(dir + sh.base + ".png"))
                writeSheet(out, sh, kBands[b]);
    }
    return out.errors();
}

int generateArt(const std::string& outRoot)
{
    return art::generateSome(outRoot, [](const std::string&) { return true; });
}

// Matches the exact name, band pictures first, then sheets by texture name. A sheet answers with
// the size of one frame, not of the whole texture.
bool artPictureSize(const std::string& name, double& wPts, double& hPts)
{
    for (const auto& p : pictures()) {
        if (p.name == name) {
            wPts = p.w;
            hPts = p.h;
            return true;
        }
    }
    for (const auto& sh : sheets()) {
        if (sh.base + ".png" == name) {
            wPts = sh.w;
            hPts = sh.h;
            return true;
        }
    }
    // Clears both outputs so that a caller ignoring the result does not go on with old values.
    wPts = hPts = 0;
    return false;
}

// Works in three passes: collect the names, load the pictures and give them cells, then draw. The
// layout must come first because the sheet's height depends on the number of rows. A picture that
// cannot be loaded adds to the returned count but does not stop the sheet.
int writeContactSheet(const std::string& outRoot, const std::string& band, const std::string& outPng)
{
    std::error_code ec;
    const fs::path dir = fs::path(outRoot) / band;
    if (band.empty() || band.find("..") != std::string::npos || !fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "art: no band folder %s\n", dir.c_str());
        return 1;
    }
    std::vector<std::string> names;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Names are kept relative to the band folder with forward slashes, so captions read like
        // catalogue names, for example "Awards/Gold.png".
        if (it->is_regular_file() && it->path().extension() == ".png")
            names.push_back(it->path().lexically_relative(dir).generic_string());
    }
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        std::fprintf(stderr, "art: no pictures in %s\n", dir.c_str());
        return 1;
    }

    // Flow layout: wide pictures (sheets, branches, the ground) take several cells of a row.
    const int cellW = 200, cellH = 170, picH = 144, cols = 10;
    // Holds the loaded surface from the layout pass until the drawing pass destroys it.
    struct Cell {
        cairo_surface_t* pic;
        int col, row, span;
    };
    std::vector<Cell> cells;
    int col = 0, row = 0, errors = 0;
    for (const auto& name : names) {
        // On failure cairo returns a surface with an error status, not null. It still gets a cell,
        // so the unreadable file shows as an empty checkerboard with its name.
        cairo_surface_t* pic = cairo_image_surface_create_from_png((dir / name).c_str());
        int span = 1;
        if (cairo_surface_status(pic) == CAIRO_STATUS_SUCCESS) {
            const double aspect =
                static_cast<double>(cairo_image_surface_get_width(pic)) / cairo_image_surface_get_height(pic);
            // A 260 x 36 picture has an aspect of 7.22, and 7.22 / 2.2 rounds to 3 cells. A square
            // one rounds to 0 and is raised to 1. The cap of 5 keeps each span within a row of 10.
            span = std::clamp(static_cast<int>(std::lround(aspect / 2.2)), 1, 5);
        } else {
            ++errors;
        }
        // With 8 columns taken, a span of 3 would reach 11, so it starts a new row.
        if (col + span > cols) {
            col = 0;
            ++row;
        }
        cells.push_back({pic, col, row, span});
        col += span;
    }
    // row is the index of the last row, hence the + 1. The extra 40 px hold the title, and y0
    // below starts after them.
    cairo_surface_t* sheet = newSurface(cols * cellW, (row + 1) * cellH + 40);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    art::text(cr, band + "/ (" + std::to_string(names.size()) + " pictures)", cols * cellW / 2.0, 20, 18,
              art::rgb(30, 30, 30), art::rgb(0, 0, 0), 0);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        const double x0 = static_cast<double>(c.col) * cellW, y0 = 40.0 + static_cast<double>(c.row) * cellH;
        const int picW = c.span * cellW - 16;
        // Checkerboard behind each picture so white and transparent art stay visible.
        for (int cy = 0; cy < picH; cy += 8)
            for (int cx = 0; cx < picW; cx += 8) {
                const bool dark = ((cx / 8) + (cy / 8)) % 2 == 0;
                cairo_set_source_rgb(cr, dark ? 0.62 : 0.74, dark ? 0.66 : 0.78, dark ? 0.70 : 0.82);
                cairo_rectangle(cr, x0 + 8 + cx, y0 + 4 + cy, std::min(8, picW - cx), 8);
                cairo_fill(cr);
            }
        if (cairo_surface_status(c.pic) == CAIRO_STATUS_SUCCESS) {
            const double w = cairo_image_surface_get_width(c.pic), h = cairo_image_surface_get_height(c.pic);
            // Fits the picture inside its area and enlarges it at most twice. For 260 x 36 in 3
            // cells the limits are 584 / 260 = 2.25, 144 / 36 = 4 and 2, so it is drawn at 520 x
            // 72 and centred.
            const double k = std::min({picW / w, picH / h, 2.0});
            cairo_save(cr);
            cairo_translate(cr, x0 + 8 + (picW - w * k) / 2, y0 + 4 + (picH - h * k) / 2);
            cairo_scale(cr, k, k);
            cairo_set_source_surface(cr, c.pic, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(c.pic);
        // Shrinks long names in half steps from 11 down to 6. At 6 the loop ends even if the text
        // is still wider than its cells.
        double size = 11;
        while (size > 6 && art::textWidth(cr, names[i], size, false) > c.span * cellW - 6)
            size -= 0.5;
        art::text(cr, names[i], x0 + c.span * cellW / 2.0, y0 + picH + 14, size, art::rgb(20, 20, 20),
                  art::rgb(0, 0, 0), 0, false);
    }
    cairo_destroy(cr);
    // The result is not tested here: if the folder cannot be made, the PNG write below fails and
    // is counted.
    fs::create_directories(fs::path(outPng).parent_path(), ec);
    cairo_surface_flush(sheet);
    if (cairo_surface_write_to_png(sheet, outPng.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "art: cannot write %s\n", outPng.c_str());
        ++errors;
    }
    cairo_surface_destroy(sheet);
    return errors;
}
