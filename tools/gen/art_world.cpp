// World and sky pictures: ground, hills, trunk, branches, sun, clouds, stars, moon,
// and the root pictures opened by bare name.
#include "tools/gen/ArtDraw.h"

#include <cmath>

namespace art {

namespace {

const Rgb kGrass = rgb(96, 170, 62);
const Rgb kSoil = rgb(150, 102, 60);
const Rgb kBark = rgb(128, 88, 54);
const Rgb kLeaf = rgb(88, 160, 60);

// Draws a shape at x, and again one period left and right, so it wraps seamlessly.
template <typename F>
void wrapX(double x, double period, F&& f)
{
    f(x - period);
    f(x);
    f(x + period);
}

} // namespace

void drawGroundStrip(cairo_t* cr, double w, double h)
{
    drawGround(cr, w, h, 44); // the floor edge: grass top 44 pts above the bottom
}

void drawGround(cairo_t* cr, double w, double h, double grassTop)
{
    const double top = h - grassTop;
    Rng rng(0x6A0D11u);
    // Soil, opaque from the grass top down, darkening with depth.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, h);
    Rgb s0 = lighter(kSoil, 0.1), s1 = darker(kSoil, 0.7);
    cairo_pattern_add_color_stop_rgb(p, 0, s0.r, s0.g, s0.b);
    cairo_pattern_add_color_stop_rgb(p, 1, s1.r, s1.g, s1.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, top, w, h - top);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Pebbles and roots, wrapped sideways.
    for (int i = 0; i < 22; ++i) {
        const double x = rng.uniform(0, w), y = rng.uniform(top + 14, h - 3);
        const double rx = rng.uniform(1.5, 4.0), ry = rx * rng.uniform(0.55, 0.8);
        const Rgb c = (i % 3 == 0) ? rgb(170, 160, 150) : darker(kSoil, 0.78);
        wrapX(x, w, [&](double xx) {
            ellipse(cr, xx, y, rx, ry);
            paint(cr, c, 0.6);
        });
    }
    // Grass band with a wavy underside; whole sine periods keep it seamless.
    const double band = 9;
    const int steps = 64;
    cairo_move_to(cr, 0, top);
    cairo_line_to(cr, w, top);
    for (int i = steps; i >= 0; --i) {
        const double x = w * i / steps;
        const double y = top + band + 2.0 * std::sin(2 * M_PI * 5 * x / w) + 1.2 * std::sin(2 * M_PI * 13 * x / w);
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    paint(cr, kGrass, 0, top, top + band + 3);
    cairo_move_to(cr, 0, top + band + 2.0 * std::sin(0.0));
    for (int i = 1; i <= steps; ++i) {
        const double x = w * i / steps;
        const double y = top + band + 2.0 * std::sin(2 * M_PI * 5 * x / w) + 1.2 * std::sin(2 * M_PI * 13 * x / w);
        cairo_line_to(cr, x, y);
    }
    stroke(cr, darker(kGrass, 0.55), 0.9);
    // Grass tips above the floor edge.
    const int blades = static_cast<int>(w / 5);
    for (int i = 0; i < blades; ++i) {
        const double x = (i + rng.uniform(-0.3, 0.3)) * w / blades;
        const double bh = rng.uniform(2.0, 5.0), lean = rng.uniform(-1.5, 1.5);
        wrapX(x, w, [&](double xx) {
            polygon(cr, {xx - 1.6, top + 0.8, xx + lean, top - bh, xx + 1.6, top + 0.8});
            fill(cr, (i % 2) ? lighter(kGrass, 0.15) : kGrass);
        });
    }
}

void drawHill(cairo_t* cr, double w, double h, Rgb c, std::uint32_t seed, double plinth)
{
    Rng rng(seed);
    const double peakX = w * rng.uniform(0.35, 0.65);
    const double peakY = h * rng.uniform(0.04, 0.12);
    // Both ends flat at the same height above the bottom for longer than any overlap, so
    // hills laid side by side join into one ridge line whatever their order.
    const double foot = h - plinth;
    const double flat = kHillFlatEnd;
    auto ridge = [&] {
        cairo_line_to(cr, flat, foot);
        cairo_curve_to(cr, peakX - w * 0.14, foot, peakX - w * 0.2, peakY, peakX, peakY);
        cairo_curve_to(cr, peakX + w * 0.2, peakY, w - flat - w * 0.14 * (1 - peakX / w), foot, w - flat, foot);
        cairo_line_to(cr, w, foot);
    };
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, foot);
    ridge();
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    // Shaded by height above the bottom on one common scale: two hills show the same colour
    // where they meet.
    paint(cr, c, 0, h - kHillShadeHeight, h);
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, foot);
    ridge();
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // A few bushes and a light rim, kept inside the hill and away from its ends.
    const int bushes = rng.range(3, 6);
    for (int i = 0; i < bushes; ++i) {
        const double x = rng.uniform(0.25, 0.7) * w;
        const double y = rng.uniform(0.35, 0.85) * h;
        const double r = rng.uniform(6, 12);
        ellipse(cr, x, y, r, r * 0.7);
        ellipse(cr, x + r * 0.8, y + r * 0.15, r * 0.7, r * 0.5);
        paint(cr, darker(c, 0.82), 0.8);
    }
    ellipse(cr, peakX - w * 0.08, peakY + h * 0.16, w * 0.16, h * 0.05);
    fill(cr, withAlpha(lighter(c, 0.4), 0.45));
    cairo_restore(cr);
    // Outline on the ridge only: the sides stay clean under the neighbours.
    cairo_move_to(cr, 0, foot);
    ridge();
    stroke(cr, darker(c, 0.5), 1.5);
}

void drawTrunkPiece(cairo_t* cr, double w, double h)
{
    const double x0 = w * 0.09, x1 = w * 0.91;
    // Round bark: lighter left of centre, darker to both edges.
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    Rgb e = darker(kBark, 0.62), l = lighter(kBark, 0.18);
    cairo_pattern_add_color_stop_rgb(p, 0.0, e.r, e.g, e.b);
    cairo_pattern_add_color_stop_rgb(p, 0.35, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(p, 0.7, kBark.r, kBark.g, kBark.b);
    cairo_pattern_add_color_stop_rgb(p, 1.0, e.r, e.g, e.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x0, 0, x1 - x0, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Grain: wavy lines with whole periods over the height, so the piece stacks seamlessly.
    Rng rng(0x7A11Eu);
    for (int i = 0; i < 7; ++i) {
        const double bx = x0 + (x1 - x0) * (i + 0.5) / 7;
        const int k = rng.range(2, 4);
        const double amp = rng.uniform(1.0, 2.5), ph = rng.uniform(0, 2 * M_PI);
        for (int s = 0; s <= 80; ++s) {
            const double y = h * s / 80;
            const double x = bx + amp * std::sin(2 * M_PI * k * y / h + ph);
            if (s == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        stroke(cr, withAlpha(darker(kBark, 0.6), 0.7), 1.1);
    }
    // Knots, wrapped top to bottom.
    for (int i = 0; i < 3; ++i) {
        const double y = rng.uniform(0, h), x = rng.uniform(x0 + 10, x1 - 10);
        for (double yy : {y - h, y, y + h}) {
            ellipse(cr, x, yy, 4.5, 7);
            paint(cr, darker(kBark, 0.75), 1.0);
            ellipse(cr, x, yy, 1.8, 3.5);
            fill(cr, darker(kBark, 0.45));
        }
    }
    cairo_move_to(cr, x0 + 0.6, 0);
    cairo_line_to(cr, x0 + 0.6, h);
    cairo_move_to(cr, x1 - 0.6, 0);
    cairo_line_to(cr, x1 - 0.6, h);
    stroke(cr, darker(kBark, 0.45), 1.2);
}

namespace {

void drawBranch(cairo_t* cr, double w, double h, std::uint32_t seed)
{
    Rng rng(seed);
    const double line = 6; // the walking line, 6 pts below the top
    const double base = 15, tip = 4.5;
    // Leaf clusters hang below the walking line only.
    const int clusters = static_cast<int>(w / 55) + 1;
    for (int i = 0; i < clusters; ++i) {
        const double x = w * (0.2 + 0.7 * (i + rng.uniform(0.0, 0.6)) / clusters);
        const double thick = base + (tip - base) * x / w;
        const double y = line + thick + rng.uniform(1, 4);
        cairo_move_to(cr, x, line + thick - 1);
        cairo_line_to(cr, x + rng.uniform(-4, 4), std::min(h - 8, y + 2));
        stroke(cr, darker(kBark, 0.8), 1.2);
        for (int j = 0; j < 3; ++j) {
            const double lx = x + (j - 1) * 6 + rng.uniform(-1, 1);
            const double ly = std::min(h - 5.5, y + rng.uniform(1, 5) + (j == 1 ? 3 : 0));
            cairo_save(cr);
            cairo_translate(cr, lx, ly);
            cairo_rotate(cr, (j - 1) * 0.6);
            ellipse(cr, 0, 0, 3.4, 5.2);
            cairo_restore(cr);
            paint(cr, (j == 1) ? kLeaf : darker(kLeaf, 0.85), 0.9);
        }
    }
    // The limb: flat top on the walking line, tapering from the base (left) to the tip (right).
    cairo_move_to(cr, 0, line);
    cairo_line_to(cr, w - tip, line);
    cairo_arc(cr, w - tip, line + tip, tip, -M_PI / 2, M_PI / 2);
    cairo_curve_to(cr, w * 0.6, line + tip * 2.2, w * 0.3, line + base * 0.9, 0, line + base);
    cairo_close_path(cr);
    paint(cr, kBark, 1.2, line, line + base);
    // Bark streaks along the limb.
    for (int i = 0; i < 4; ++i) {
        const double x = rng.uniform(0.05, 0.7) * w, len = rng.uniform(15, 35);
        const double thick = base + (tip - base) * x / w;
        const double y = line + thick * rng.uniform(0.35, 0.7);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, std::min(w - 10, x + len), y + rng.uniform(-1, 1) * 0.5);
        stroke(cr, withAlpha(darker(kBark, 0.6), 0.8), 0.8);
    }
}

void drawSunImpl(cairo_t* cr, double w, double h)
{
    const double cx = w / 2, cy = h / 2, r = w * 0.28;
    const Rgb yellow = rgb(255, 206, 60);
    starPath(cr, cx, cy, w * 0.48, r * 1.08, 12, 0);
    fill(cr, withAlpha(rgb(255, 180, 40), 0.85));
    circle(cr, cx, cy, r);
    paint(cr, yellow, 1.6);
    ellipse(cr, cx - r * 0.35, cy - r * 0.35, r * 0.35, r * 0.22);
    fill(cr, withAlpha(rgb(255, 255, 230), 0.7));
}

void drawStar(cairo_t* cr, double w, double h)
{
    starPath(cr, w / 2, h / 2 + 0.6, w * 0.48, w * 0.2, 5, 0);
    fill(cr, rgb(255, 255, 255));
    starPath(cr, w / 2, h / 2 + 0.6, w * 0.48, w * 0.2, 5, 0);
    stroke(cr, rgb(225, 225, 225), 0.8);
}

void drawMoon(cairo_t* cr, double w, double h)
{
    const Rgb pale = rgb(250, 240, 190);
    glow(cr, w / 2, h / 2, w / 2, rgb(255, 250, 220), 0.5);
    circle(cr, w / 2, h / 2, w * 0.4);
    paint(cr, pale, 1.2);
    const double craters[][3] = {{0.4, 0.4, 0.08}, {0.6, 0.58, 0.1}, {0.36, 0.66, 0.05}, {0.62, 0.32, 0.05}};
    for (const auto& c : craters) {
        circle(cr, w * c[0], h * c[1], w * c[2]);
        paint(cr, darker(pale, 0.88), 0.6);
    }
}

void drawRays(cairo_t* cr, double w, double h)
{
    const double cx = w / 2, cy = h / 2, r = w * 0.75;
    const int rays = 18;
    for (int i = 0; i < rays; ++i) {
        const double a0 = 2 * M_PI * i / rays, a1 = a0 + M_PI / rays;
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.97, 0.82, 0.95);
        cairo_pattern_add_color_stop_rgba(p, 1, 1.0, 0.92, 0.65, 0.55);
        cairo_set_source(cr, p);
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

void drawRaindrop(cairo_t* cr, double w, double h)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 0, h - 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.6);
    cairo_set_source(cr, p);
    roundRect(cr, w / 2 - 1.5, 2, 3, h - 4, 1.5);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void drawSmoke(cairo_t* cr, double w, double h)
{
    const double puffs[][3] = {{0.5, 0.5, 0.34}, {0.35, 0.42, 0.22}, {0.64, 0.4, 0.22}, {0.42, 0.64, 0.22},
                               {0.62, 0.63, 0.2}};
    for (const auto& q : puffs)
        glow(cr, w * q[0], h * q[1], w * q[2], rgb(235, 235, 238), 0.75);
}

} // namespace

void drawSun(cairo_t* cr, double w, double h)
{
    drawSunImpl(cr, w, h);
}

void drawCloud(cairo_t* cr, double w, double h, std::uint32_t seed)
{
    Rng rng(seed);
    const Rgb white = rgb(252, 253, 255);
    const int n = rng.range(4, 6);
    // Puffs along a flat bottom.
    cairo_new_path(cr);
    const double bottom = h * 0.86;
    for (int i = 0; i < n; ++i) {
        const double t = (i + 0.5) / n;
        const double r = h * (0.22 + 0.18 * std::sin(M_PI * t)) * rng.uniform(0.85, 1.1);
        const double x = w * (0.14 + 0.72 * t);
        circle(cr, x, bottom - r * 0.9, r);
    }
    roundRect(cr, w * 0.08, bottom - h * 0.3, w * 0.84, h * 0.3, h * 0.15);
    cairo_path_t* shape = cairo_copy_path(cr);
    cairo_set_line_width(cr, 1.6);
    setColor(cr, rgb(190, 210, 230));
    cairo_stroke(cr);
    cairo_append_path(cr, shape);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0.3, white.r, white.g, white.b);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0.86, 0.91, 0.96);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_path_destroy(shape);
}

void addWorldPictures(std::vector<Picture>& out)
{
    Picture ground{"ground.png", 256, 64, drawGroundStrip};
    // Powers of two in every band (REPEAT wrap): 256 x 64, 512 x 128, 1024 x 256 px.
    ground.fixedPx[0][0] = 256, ground.fixedPx[0][1] = 64;
    ground.fixedPx[1][0] = 512, ground.fixedPx[1][1] = 128;
    ground.fixedPx[2][0] = 1024, ground.fixedPx[2][1] = 256;
    out.push_back(ground);

    // Hill groups of six: near rows greener and darker, far rows paler.
    const Rgb groups[9] = {rgb(112, 150, 48),  rgb(196, 204, 140), rgb(92, 150, 86),
                           rgb(62, 138, 58),   rgb(172, 212, 160), rgb(112, 136, 54),
                           rgb(206, 196, 156), rgb(164, 206, 172), rgb(150, 212, 182)};
    for (int k = 1; k <= 54; ++k) {
        const double w = 240 + (k * 37) % 81;
        const double h = 90 + (k * 53) % 71;
        const Rgb c = groups[(k - 1) / 6];
        const double plinth = hillPlinth(k);
        out.push_back({"hill" + std::to_string(k) + ".png", w, h, [c, k, plinth](cairo_t* cr, double ww, double hh) {
                           drawHill(cr, ww, hh, c, 0x4111u + k * 7919u, plinth);
                       }});
    }
    out.push_back({"trunk.png", 64, 400, drawTrunkPiece});
    const int branchWidths[10] = {120, 150, 260, 180, 200, 220, 240, 280, 300, 160};
    for (int k = 1; k <= 10; ++k)
        out.push_back({"branch" + std::to_string(k) + ".png", static_cast<double>(branchWidths[k - 1]), 36,
                       [k](cairo_t* cr, double w, double h) { drawBranch(cr, w, h, 0xB2A4u + k * 104729u); }});
    out.push_back({"sun.png", 72, 72, drawSunImpl});
    for (int k = 1; k <= 4; ++k)
        out.push_back({"Cloud" + std::to_string(k) + ".png", 120, 60,
                       [k](cairo_t* cr, double w, double h) { drawCloud(cr, w, h, 0xC10Du + k * 31337u); }});
    out.push_back({"star.png", 16, 16, drawStar});
    out.push_back({"moon.png", 44, 44, drawMoon});
}

void addRootPictures(std::vector<RootPicture>& out)
{
    out.push_back({"rotateBK.png", 700, 700, drawRays});
    out.push_back({"Raindrop.png", 32, 32, drawRaindrop});
    out.push_back({"smoke.png", 64, 64, drawSmoke});
    // Invisible: only its size matters (blocks cut 8 x 42 pts from it at up to 4 px per pt).
    out.push_back({"8x42-pipe.png", 64, 256, [](cairo_t*, double, double) {}});
}

} // namespace art
