// Shared drawing kit of the picture generator: one flat style (flat fill, soft
// top-to-bottom shading, darker outline) used by every picture.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;
};

Rgb rgb(int r, int g, int b, double a = 1.0);
Rgb darker(Rgb c, double k = 0.6);   // k = share of the colour kept
Rgb lighter(Rgb c, double k = 0.35); // k = share of white mixed in
Rgb withAlpha(Rgb c, double a);
Rgb mix(Rgb a, Rgb b, double t);

void setColor(cairo_t* cr, Rgb c);

// The palette shared between pictures.
inline const Rgb kInk = rgb(40, 28, 20);       // pupils, X eyes, keyholes
inline const Rgb kWhite = rgb(255, 255, 255);
inline const Rgb kGold = rgb(250, 200, 50);    // keys, locks, gold medals
inline const Rgb kNut = rgb(198, 130, 62);     // acorn
inline const Rgb kCap = rgb(122, 82, 46);      // acorn cap
inline const Rgb kBeak = rgb(250, 168, 40);
inline const Rgb kBlueBird = rgb(70, 142, 230);
inline const Rgb kBlackSpider = rgb(52, 50, 60);
inline const Rgb kBirdEgg = rgb(176, 128, 214), kBirdEggSpots = rgb(110, 70, 160);

// Fills the current path flat-and-shaded between y0 (top) and y1 (bottom),
// then strokes it with the darker outline colour; the path is consumed.
void paint(cairo_t* cr, Rgb fill, double outline, double y0, double y1);
// Same with the shading taken from the path's own extents.
void paint(cairo_t* cr, Rgb fill, double outline);
// Paints the current path like paint() and leaves it as the clip, inside a cairo_save:
// the caller draws the texture and ends with cairo_restore.
void paintAndClip(cairo_t* cr, Rgb fill, double outline);
// Strokes the current path twice: a wide edge colour under a narrower core; path consumed.
void edgedLine(cairo_t* cr, Rgb edge, double edgeWidth, Rgb core, double coreWidth);
// Flat fill with an outline of the given colour, path consumed.
void flatOutlined(cairo_t* cr, Rgb fill, Rgb outline, double width);
// Flat fill only (no outline), path consumed.
void fill(cairo_t* cr, Rgb c);
// Stroke only, path consumed.
void stroke(cairo_t* cr, Rgb c, double width);

// Path builders (add to the current path).
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void circle(cairo_t* cr, double cx, double cy, double r);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rotDeg);
void polygon(cairo_t* cr, const std::vector<double>& xy); // x0 y0 x1 y1 ...

// Soft radial glow centred at (cx, cy), fading to transparent at r.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb inner, double innerAlpha);

// Centred bold text with an outline, deterministic toy-text rendering.
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Rgb fillC,
          Rgb outlineC, double outline, bool bold = true);
// Width of a text at a size (bold DejaVu Sans).
double textWidth(cairo_t* cr, const std::string& s, double size, bool bold = true);

// Small fixed-seed xorshift generator: the only randomness the art uses.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t next();
    double uniform(double lo, double hi); // [lo, hi)
    int range(int lo, int hi);            // [lo, hi]
private:
    std::uint32_t s_;
};

// A band picture: drawn in pts into a w x h box, y down, origin top-left.
using DrawFn = std::function<void(cairo_t*, double w, double h)>;

struct Picture {
    std::string name; // relative to the band folder, e.g. "Awards/Gold.png"
    double w = 0, h = 0;
    DrawFn draw;
    // Fixed pixel sizes per band (IPhone, IPad, IPadHD) instead of pts x scale; 0 = unused.
    int fixedPx[3][2] = {{0, 0}, {0, 0}, {0, 0}};
};

// A sprite sheet: equal frames in one row; the texture is "<base>.png".
struct Sheet {
    std::string base;                // e.g. "bird_blue"
    std::vector<std::string> frames; // frame names, in order
    double w = 0, h = 0;             // one frame, pts
    std::function<void(cairo_t*, int frame)> draw;
};

// A root picture at a fixed pixel size.
struct RootPicture {
    std::string name;
    int w = 0, h = 0;
    DrawFn draw;
};

// generateArt limited to the files whose path under the root passes `keep`
// ("IPad/key.png", "rotateBK.png"; a sheet by its texture's path). Returns the number of errors.
int generateSome(const std::string& outRoot, const std::function<bool(const std::string&)>& keep);

// Catalogue parts, one per source file.
void addWorldPictures(std::vector<Picture>& out);
void addItemPictures(std::vector<Picture>& out);
void addCreaturePictures(std::vector<Picture>& out);
void addUiPictures(std::vector<Picture>& out);
void addSheets(std::vector<Sheet>& out);
void addRootPictures(std::vector<RootPicture>& out);

// Drawing routines shared between pictures (each in its own design box, pts).
void drawSquirrel(cairo_t* cr, int skin, int pose);      // 44 x 40, faces left
void drawBird(cairo_t* cr, int kind, int frame);         // 59 x 44, faces right; kind 0..3 blue red yellow purple
void drawSpider(cairo_t* cr, Rgb body, int pose);        // 30 x 20, faces right
void drawAcorn(cairo_t* cr, double w, double h, Rgb nut, Rgb cap); // acorn filling a w x h box
// The criss-cross scales of an acorn cap over x0..x1, y0..y1 (draw inside the cap's clip).
void capHatch(cairo_t* cr, double x0, double x1, double y0, double y1, double step, Rgb cap, double width);
void drawKey(cairo_t* cr, double w, double h);           // 24 x 14 style key in a w x h box
void drawHive(cairo_t* cr, double w, double h, bool bumble);
void drawBee(cairo_t* cr, double w, double h, bool bumble); // faces left
void drawNest(cairo_t* cr, double w, double h, bool eggs);
// Hills: both ends flat for kHillFlatEnd pts at `plinth` pts above the bottom (longer than
// the largest overlap, 35 pts), shaded on one scale kHillShadeHeight pts tall from the bottom.
inline constexpr double kHillFlatEnd = 40;
inline constexpr double kHillShadeHeight = 160;
// The plinth keeps the far rows' ridge above the grass at every zoom and band: the far row
// of world 3 (hills 7-12) stands lowest, 20 window px up; the others stand about 30 pts up.
inline double hillPlinth(int k) { return (k >= 7 && k <= 12) ? 64 : 36; }
void drawHill(cairo_t* cr, double w, double h, Rgb c, std::uint32_t seed, double plinth);
// The large board "rewardSign.png" (400 x 220 pts, y down): the top edge of its wood, and the
// gap between the wood's bottom edge and the picture's.
inline constexpr double kSignBoardTop = 14, kSignBoardFoot = 5;
void drawTrunkPiece(cairo_t* cr, double w, double h);
void drawCloud(cairo_t* cr, double w, double h, std::uint32_t seed);
void drawSun(cairo_t* cr, double w, double h);
void drawGroundStrip(cairo_t* cr, double w, double h);
// The same soil and grass with the grass top grassTop pts above the bottom, seamless over w.
void drawGround(cairo_t* cr, double w, double h, double grassTop);
void drawLockPicture(cairo_t* cr, double w, double h, bool open); // padlock in a w x h box

} // namespace art
