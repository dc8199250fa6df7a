// Heads-up display, buttons, menu boards, level acorns, medals and the loading picture.
#include "tools/gen/ArtDraw.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

const Rgb kCream = rgb(255, 250, 232);
const Rgb kButton = rgb(98, 172, 64);
const Rgb kDisabled = rgb(168, 168, 168);
const Rgb kSilver = rgb(200, 206, 216);
const Rgb kBronze = rgb(206, 128, 56);
// Base tone for boards, planks and cut-out frames, which derive their darker shades from it;
// changing it recolours them together.
const Rgb kWood = rgb(192, 136, 80);
const Rgb kRed = rgb(222, 50, 40);
const Rgb kLeaf = rgb(88, 160, 60);

// The radius keeps room for both the outline and the shadow. At 36 x 36 it is 16.7: the outline
// reaches 17.5 from the centre, and the shadow, 0.7 lower, ends at y = 35.4.
void roundButton(cairo_t* cr, double w, double h, Rgb c)
{
    const double r = std::min(w, h) / 2 - 1.3;
    circle(cr, w / 2, h / 2 + 0.7, r);
    fill(cr, withAlpha(darker(c, 0.35), 0.45));
    circle(cr, w / 2, h / 2, r);
    paint(cr, c, 1.6);
    ellipse(cr, w / 2, h / 2 - r * 0.48, r * 0.62, r * 0.3);
    fill(cr, withAlpha(kWhite, 0.28));
}

// Fills the current path in the icon colour with a dark outline.
void icon(cairo_t* cr, Rgb button, Rgb c = kCream)
{
    // The path is kept after the fill so the edge follows the same shape. Deriving the edge from
    // the button's colour lets one icon suit green, grey or other buttons.
    setColor(cr, c);
    cairo_fill_preserve(cr);
    stroke(cr, darker(button, 0.4), 1.1);
}

// A thick cream line with a dark edge.
void iconLine(cairo_t* cr, Rgb button, double width)
{
    // The edge line is 2 wider than the cream one, so 1 unit of dark shows on both sides.
    edgedLine(cr, darker(button, 0.4), width + 2.0, kCream, width);
}

using Icon = void (*)(cairo_t*, Rgb);

// Both bars go into one path and are coloured by one call. They span x 11 to 16 and 20 to 25,
// evenly about the box's centre at 18.
void iconPause(cairo_t* cr, Rgb b)
{
    roundRect(cr, 11, 10, 5, 16, 1.2);
    roundRect(cr, 20, 10, 5, 16, 1.2);
    icon(cr, b);
}

void iconPlay(cairo_t* cr, Rgb b)
{
    // The corners average to about x = 18.2, so the triangle balances on the button's centre
    // although its box is shifted to the right.
    polygon(cr, {13.5, 9.5, 27.5, 18, 13.5, 26.5});
    icon(cr, b);
}

void iconMap(cairo_t* cr, Rgb b)
{
    polygon(cr, {8, 11, 14.5, 8.5, 21.5, 11, 28, 8.5, 28, 25, 21.5, 27.5, 14.5, 25, 8, 27.5});
    icon(cr, b);
    // The fold lines join the corners of the zigzag outline, at x = 14.5 and 21.5, so they must
    // move along with those points.
    cairo_move_to(cr, 14.5, 8.5);
    cairo_line_to(cr, 14.5, 25);
    cairo_move_to(cr, 21.5, 11);
    cairo_line_to(cr, 21.5, 27.5);
    stroke(cr, darker(b, 0.4), 0.9);
    const double dash[2] = {1.6, 1.6};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, 10, 24);
    cairo_curve_to(cr, 14, 18, 19, 22, 24, 15);
    stroke(cr, kRed, 1.1);
    // The dash pattern belongs to the drawing state and would break up later strokes, so it is
    // switched off straight after the route.
    cairo_set_dash(cr, nullptr, 0, 0);
    circle(cr, 24.5, 14.5, 1.8);
    fill(cr, kRed);
}

void iconMenu(cairo_t* cr, Rgb b)
{
    // The rows are 6.5 apart, which puts the dots at y = 11.5, 18 and 24.5, with the middle one on
    // the box's centre.
    for (int i = 0; i < 3; ++i) {
        circle(cr, 10.5, 11.5 + i * 6.5, 1.9);
        roundRect(cr, 14, 10 + i * 6.5, 14, 3.2, 1.2);
    }
    icon(cr, b);
}

void iconReload(cairo_t* cr, Rgb b)
{
    // Clears the path first, since cairo_arc would otherwise draw a line from a leftover point to
    // its start.
    cairo_new_path(cr);
    // The angles run from -36 to 261 degrees, clockwise on screen, which leaves a gap of 63
    // degrees at the top.
    cairo_arc(cr, 18, 18.5, 8, -M_PI * 0.2, M_PI * 1.45);
    iconLine(cr, b, 3.2);
    // This is the arc's starting point, about (24.5, 13.8), worked out from the same centre,
    // radius and angle. If the arc changes, these numbers must follow or the arrowhead will come
    // loose.
    const double a = -M_PI * 0.2, x = 18 + 8 * std::cos(a), y = 18.5 + 8 * std::sin(a);
    polygon(cr, {x - 5, y - 1, x + 3.8, y - 3.8, x + 1.8, y + 5});
    icon(cr, b);
}

void iconArrow(cairo_t* cr, Rgb b, bool left, Rgb c)
{
    // A list of x, y pairs for the left-pointing arrow; the right-pointing one is derived from it.
    std::vector<double> pts = {8, 18, 17.5, 9, 17.5, 14, 28, 14, 28, 22, 17.5, 22, 17.5, 27};
    // Mirrors the arrow about the centre of the 36-wide box by changing the x values at even
    // indexes: the tip at 8 moves to 28 and the tail at 28 to 8.
    if (!left)
        for (size_t i = 0; i < pts.size(); i += 2)
            pts[i] = 36 - pts[i];
    polygon(cr, pts);
    icon(cr, b, c);
}

void iconInfo(cairo_t* cr, Rgb b)
{
    circle(cr, 18, 10.5, 2.6);
    roundRect(cr, 15.6, 15, 4.8, 12.5, 1.2);
    icon(cr, b);
}

void iconMail(cairo_t* cr, Rgb b)
{
    roundRect(cr, 8, 11, 20, 14, 1.5);
    icon(cr, b);
    // The flap needs its own path and stroke, because it is an open line over the finished
    // envelope and must not be filled.
    cairo_move_to(cr, 8.6, 11.8);
    cairo_line_to(cr, 18, 19);
    cairo_line_to(cr, 27.4, 11.8);
    stroke(cr, darker(b, 0.4), 1.1);
}

void iconShare(cairo_t* cr, Rgb b)
{
    // The links are drawn before the discs so that the discs cover the line ends.
    cairo_move_to(cr, 12, 18);
    cairo_line_to(cr, 24.5, 11);
    cairo_move_to(cr, 12, 18);
    cairo_line_to(cr, 24.5, 25);
    iconLine(cr, b, 2.0);
    circle(cr, 12, 18, 3.6);
    circle(cr, 24.5, 11, 3.6);
    circle(cr, 24.5, 25, 3.6);
    icon(cr, b);
}

void iconGear(cairo_t* cr, Rgb b)
{
    cairo_new_sub_path(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = 2 * M_PI * i / (teeth * 4);
        // A tooth takes four points: two at radius 10.5 for its top, then two at 7.8 for the gap.
        // Eight teeth give 32 points, 11.25 degrees apart.
        const double r = (i % 4 < 2) ? 10.5 : 7.8;
        const double x = 18 + r * std::cos(a), y = 18 + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    circle(cr, 18, 18, 3.4);
    // Turns the inner circle into a hole that shows the button behind it. The winding rule is put
    // back after the fill.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    icon(cr, b);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void iconTrophy(cairo_t* cr, Rgb b)
{
    cairo_new_path(cr);
    cairo_arc(cr, 11, 13.5, 3.5, M_PI * 0.5, M_PI * 1.5);
    // Without a new sub-path the second arc would be joined to the first by a line across the cup.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 25, 13.5, 3.5, -M_PI * 0.5, M_PI * 0.5);
    iconLine(cr, b, 1.8);
    // The cup is painted over the handles and hides their ends at x = 11 and 25. Cup, stem and
    // foot then share one path and are coloured gold instead of the usual cream.
    cairo_move_to(cr, 11, 9);
    cairo_line_to(cr, 25, 9);
    cairo_curve_to(cr, 25, 17, 22, 21, 18, 21);
    cairo_curve_to(cr, 14, 21, 11, 17, 11, 9);
    cairo_close_path(cr);
    roundRect(cr, 16.5, 20.5, 3, 4.5, 0.5);
    roundRect(cr, 12.5, 24.5, 11, 3.5, 1);
    icon(cr, b, kGold);
}

// Ignores the button colour because the lock brings its own. The size is the lock's 20 x 24 box
// times 0.9, set so that it is centred across the button.
void iconUnlock(cairo_t* cr, Rgb)
{
    cairo_save(cr);
    cairo_translate(cr, 9, 7);
    drawLockPicture(cr, 18, 21.6, true);
    cairo_restore(cr);
}

void iconNote(cairo_t* cr, Rgb b)
{
    cairo_save(cr);
    cairo_translate(cr, 13.5, 24.5);
    cairo_rotate(cr, -0.35);
    ellipse(cr, 0, 0, 3.8, 2.8);
    // The turn is undone before the stem is added, so the note head is tilted while the stem stays
    // upright. Points already in the path keep their tilt.
    cairo_restore(cr);
    cairo_rectangle(cr, 15.8, 9, 2, 15);
    icon(cr, b);
    // The flag is an open line, so it is stroked separately once the head and stem have been
    // filled.
    cairo_move_to(cr, 17.5, 9.5);
    cairo_curve_to(cr, 20, 11, 24, 12, 23, 17);
    iconLine(cr, b, 1.8);
}

void iconSpeaker(cairo_t* cr, Rgb b)
{
    polygon(cr, {8, 14.5, 12.5, 14.5, 18, 9.5, 18, 26.5, 12.5, 21.5, 8, 21.5});
    icon(cr, b);
}

// Two arcs of about 46 degrees to either side of the horizontal, centred on the speaker's right
// edge at x = 18. They are meant to follow iconSpeaker, whose shape ends there.
void waves(cairo_t* cr, Rgb b)
{
    cairo_new_path(cr);
    cairo_arc(cr, 18, 18, 5, -0.8, 0.8);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 18, 18, 9, -0.8, 0.8);
    iconLine(cr, b, 1.6);
}

// Crosses out whatever icon was drawn before it, so it has to be called last. The wider white line
// leaves 0.9 of white on both sides of the red one, and the path is built twice because stroking
// empties it.
void strike(cairo_t* cr)
{
    cairo_move_to(cr, 9, 27);
    cairo_line_to(cr, 27, 9);
    stroke(cr, kWhite, 4.6);
    cairo_move_to(cr, 9, 27);
    cairo_line_to(cr, 27, 9);
    stroke(cr, kRed, 2.8);
}

// A round green button with an icon; the icons are designed in a 36 x 36 box.
Picture button(const std::string& name, double size, std::function<void(cairo_t*, Rgb)> ic, Rgb c = kButton)
{
    // The icon function and colour are copied into the lambda, which is kept in the picture and
    // called after this function has returned.
    return {name, size, size, [ic, c](cairo_t* cr, double w, double h) {
                roundButton(cr, w, h, c);
                cairo_save(cr);
                // The scale applies to the icon but not to the round button, which works from the
                // real size. A 32-point button shrinks its icon to 8/9. The save and restore
                // around it also stop an icon's state, such as a fill rule, from leaking out.
                cairo_scale(cr, w / 36, h / 36);
                ic(cr, c);
                cairo_restore(cr);
            }};
}

// Paints a dark rounded panel as the frame, then planks, grain and nails on top of it. The seed
// picks the grain, so boards given different seeds get different lines.
void drawBoard(cairo_t* cr, double w, double h, int planks, std::uint32_t seed)
{
    // The frame grows with the height but is at least 4 wide. At h = 165 it is about 7.4; below a
    // height of about 89 the minimum applies.
    const double border = std::max(4.0, h * 0.045);
    roundRect(cr, 0.8, 0.8, w - 1.6, h - 1.6, border * 1.6);
    paint(cr, darker(kWood, 0.62), 1.6);
    const double ix = border + 0.8, iy = border + 0.8, iw = w - 2 * ix, ih = h - 2 * iy;
    Rng rng(seed);
    // Planks a shade darker than the wood of buttons and posts: pale yellow labels stand on them.
    const Rgb plank = darker(kWood, 0.82);
    for (int i = 0; i < planks; ++i) {
        // The inner height is shared evenly. With three planks on the 250 x 165 board, ih is about
        // 148.6 and a plank about 49.5 high.
        const double y0 = iy + ih * i / planks, ph = ih / planks;
        cairo_rectangle(cr, ix, y0, iw, ph);
        paint(cr, (i % 2) ? plank : lighter(plank, 0.06), 0.9, y0, y0 + ph);
        for (int g = 0; g < 3; ++g) {
            // Grain starts within the left 60% of the inner width and runs at most 40% further, so
            // it ends inside the frame. The two limits have to add up to no more than 1.
            const double gy = y0 + ph * rng.uniform(0.2, 0.8), gx = ix + rng.uniform(0, iw * 0.6);
            cairo_move_to(cr, gx, gy);
            cairo_curve_to(cr, gx + iw * 0.1, gy - 1.5, gx + iw * 0.2, gy + 1.5, gx + iw * rng.uniform(0.25, 0.4), gy);
            stroke(cr, withAlpha(darker(kWood, 0.7), 0.6), 0.9);
        }
    }
    const double nail = std::max(1.6, border * 0.45);
    // The nails sit two radii in from the inner corners, which leaves one radius of wood between a
    // nail and the frame.
    for (double nx : {ix + nail * 2, w - ix - nail * 2})
        for (double ny : {iy + nail * 2, h - iy - nail * 2}) {
            circle(cr, nx, ny, nail);
            paint(cr, rgb(150, 150, 160), 0.6);
        }
}

// The large board: title sign, results and settings board, achievement rows. Its top stays
// 14 pts below the picture's top, so a title centred 8 pts above the picture clears the
// frame; its bottom rim stands low enough that the settings' lowest labels ("Kiip Off",
// "Change Squirrel", their shadows 2 pts lower) stay on the planks above it. The board is
// whole: a cut-out for the title's sun or squirrel would be an empty hole on every other
// screen. A bramble runs along the bottom rim.
void drawSignBoard(cairo_t* cr, double w, double h)
{
    const double top = kSignBoardTop, bottom = h - kSignBoardFoot;
    cairo_save(cr);
    cairo_translate(cr, 0, top);
    drawBoard(cr, w, bottom - top, 4, 0x5167u);
    cairo_restore(cr);
    // Bramble: a thorny cane on the bottom rim, its leaves and berries hanging over the rim's
    // lower edge, below every text the board carries.
    Rng rng(0xB3A3u);
    const double y = bottom - 4;
    cairo_move_to(cr, 24, y);
    for (int i = 1; i <= 10; ++i)
        cairo_line_to(cr, 24 + (w - 48) * i / 10, y + ((i % 2) ? 1.5 : -0.5));
    edgedLine(cr, rgb(60, 30, 40), 3.0, rgb(128, 54, 74), 1.6);
    for (int i = 0; i < 11; ++i) {
        const double x = 28 + (w - 56) * i / 10 + rng.uniform(-5, 5);
        const double tilt = rng.uniform(-0.5, 0.5);
        cairo_save(cr);
        cairo_translate(cr, x, y + 3);
        cairo_rotate(cr, tilt);
        ellipse(cr, 0, 0, 3, 4.6);
        paint(cr, kLeaf, 0.8);
        cairo_move_to(cr, 0, -4);
        cairo_line_to(cr, 0, 4);
        stroke(cr, darker(kLeaf, 0.6), 0.5);
        cairo_restore(cr);
        if (i % 2 == 1) {
            const double bx = x + 6, by = y + 3;
            const double dots[4][2] = {{0, 0}, {2.8, 0.3}, {1.3, 2.4}, {1.5, -2.3}};
            for (const auto& d : dots) {
                circle(cr, bx + d[0], by + d[1], 1.8);
                paint(cr, rgb(88, 36, 110), 0.5);
            }
        }
    }
}

void drawPlank(cairo_t* cr, double w, double h)
{
    roundRect(cr, 0.6, 0.6, w - 1.2, h - 1.2, 2.5);
    paint(cr, kWood, 1.2);
    Rng rng(0x91A4u);
    for (int g = 0; g < 5; ++g) {
        // The grain stays in the middle half of the height, between 5 and 15 on the 20-high plank,
        // clear of the outline.
        const double gy = h * rng.uniform(0.25, 0.75), gx = rng.uniform(4, w * 0.7);
        cairo_move_to(cr, gx, gy);
        cairo_curve_to(cr, gx + 15, gy - 1.5, gx + 30, gy + 1.5, gx + rng.uniform(40, 70), gy);
        stroke(cr, withAlpha(darker(kWood, 0.7), 0.6), 0.9);
    }
}

// Level-button acorn: a squat acorn with a small cap, so the level number drawn at the
// centre sits on the nut. Designed in a 50 x 50 box.
void bigAcorn(cairo_t* cr, double w, double h, Rgb nut, Rgb cap, bool halo)
{
    // The halo comes first so that it lies behind the acorn, and before the scaling because it
    // uses the picture's real size.
    if (halo)
        glow(cr, w / 2, h / 2, w / 2, rgb(255, 255, 210), 1.0);
    cairo_save(cr);
    cairo_scale(cr, w / 50, h / 50);
    cairo_move_to(cr, 25, 5);
    cairo_curve_to(cr, 25, 2.5, 26.5, 1.2, 29, 1);
    stroke(cr, darker(cap, 0.6), 2.4);
    cairo_move_to(cr, 7, 14);
    cairo_curve_to(cr, 6, 33, 16, 44, 25, 48.6);
    cairo_curve_to(cr, 34, 44, 44, 33, 43, 14);
    cairo_close_path(cr);
    paint(cr, nut, 1.5);
    ellipse(cr, 14, 29, 3, 7.5);
    fill(cr, withAlpha(kWhite, 0.3));
    // The cap's ends at y = 16 cover the nut's top at 14, and its rim dips to about 18.1. That
    // leaves the centre at 25 on bare nut.
    cairo_move_to(cr, 3.5, 16);
    cairo_curve_to(cr, 3.5, 8, 13, 4, 25, 4);
    cairo_curve_to(cr, 37, 4, 46.5, 8, 46.5, 16);
    cairo_curve_to(cr, 38, 18.8, 12, 18.8, 3.5, 16);
    cairo_close_path(cr);
    paintAndClip(cr, cap, 1.5);
    capHatch(cr, 0, 50, 2, 20, 5, cap, 0.9);
    // The first restore ends the clip that paintAndClip leaves in place for the hatching, the
    // second undoes the scaling.
    cairo_restore(cr);
    cairo_restore(cr);
}

// Weighs the channels by how bright they look to the eye. The weights add up to 1, so white stays
// white and black stays black; the alpha is carried over unchanged.
Rgb grey(Rgb c)
{
    const double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return Rgb{l, l, l, c.a};
}

// Positions are offsets from the centre in points, chosen for 94 x 94; they do not scale. The
// ring's outline reaches 46.3 of the available 47.
void medalFrame(cairo_t* cr, double w, double h, Rgb metal)
{
    const double cx = w / 2, cy = h / 2;
    // Ribbon tails behind the ring.
    polygon(cr, {cx - 20, cy + 30, cx - 28, h - 0.8, cx - 18, h - 6, cx - 10, h - 0.8, cx - 8, cy + 34});
    paint(cr, rgb(60, 110, 200), 1.0);
    polygon(cr, {cx + 20, cy + 30, cx + 28, h - 0.8, cx + 18, h - 6, cx + 10, h - 0.8, cx + 8, cy + 34});
    paint(cr, rgb(60, 110, 200), 1.0);
    circle(cr, cx, cy, 45.5);
    circle(cr, cx, cy, 33.5);
    // Leaves the middle of the ring open. The hole of radius 33.5 is a little larger than the
    // 64-point badges, whose circle has a radius of 31.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    paint(cr, metal, 1.6);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * M_PI * i / 24;
        // The studs sit at 39.5, midway between the ring's edges at 33.5 and 45.5, one every 15
        // degrees.
        circle(cr, cx + 39.5 * std::cos(a), cy + 39.5 * std::sin(a), 1.6);
        fill(cr, withAlpha(lighter(metal, 0.6), 0.9));
    }
}

// Achievement art: a round badge with a picture, 64 x 64.
void badge(cairo_t* cr, double w, double h, Rgb bg, const std::function<void(cairo_t*)>& inside)
{
    circle(cr, w / 2, h / 2, w / 2 - 1);
    paint(cr, bg, 1.4);
    cairo_save(cr);
    // The clip is 1 smaller than the painted disc. On a 64-point badge it ends at 30, while the
    // 1.4-wide outline starts at 30.3, so the picture cannot cover the rim.
    circle(cr, w / 2, h / 2, w / 2 - 2);
    cairo_clip(cr);
    inside(cr);
    cairo_restore(cr);
}

// Measures are fractions of w and h, so the same shield serves at 32 x 32 on the power-up and 64 x
// 64 on the awards. The right and left halves mirror each other about w / 2 and must be changed
// together.
void shieldEmblem(cairo_t* cr, double w, double h, Rgb metal)
{
    cairo_move_to(cr, w / 2, h * 0.14);
    cairo_curve_to(cr, w * 0.62, h * 0.2, w * 0.72, h * 0.22, w * 0.78, h * 0.22);
    cairo_curve_to(cr, w * 0.8, h * 0.55, w * 0.7, h * 0.76, w / 2, h * 0.88);
    cairo_curve_to(cr, w * 0.3, h * 0.76, w * 0.2, h * 0.55, w * 0.22, h * 0.22);
    cairo_curve_to(cr, w * 0.28, h * 0.22, w * 0.38, h * 0.2, w / 2, h * 0.14);
    cairo_close_path(cr);
    paint(cr, metal, 1.4);
    cairo_save(cr);
    cairo_translate(cr, w * 0.36, h * 0.3);
    drawAcorn(cr, w * 0.28, h * 0.34, kNut, kCap);
    cairo_restore(cr);
}

void lightning(cairo_t* cr, double x, double y, double s, Rgb c)
{
    polygon(cr, {x + 2 * s, y, x - 3 * s, y + 9 * s, x + 0.5 * s, y + 9 * s, x - 2 * s, y + 17 * s, x + 5 * s,
                 y + 6.5 * s, x + 1.2 * s, y + 6.5 * s, x + 4 * s, y});
    paint(cr, c, 0.9);
}

// The loading picture: a 480 x 320 scene centred in a picture 40 pts taller, so a 4:3 window
// shows sky above and soil below it instead of the white behind the picture.
void drawLoading(cairo_t* cr, double w, double h)
{
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 30 / 255.0, 156 / 255.0, 215 / 255.0);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 150 / 255.0, 200 / 255.0, 230 / 255.0);
    cairo_pattern_add_color_stop_rgb(sky, 1, 244 / 255.0, 250 / 255.0, 253 / 255.0);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    const double top = (h - 320) / 2, grass = top + 320 - 44;
    cairo_save(cr);
    cairo_translate(cr, 28, top + 20);
    drawSun(cr, 72, 72);
    cairo_restore(cr);
    for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        cairo_translate(cr, i ? 300 : 140, top + (i ? 40 : 70));
        drawCloud(cr, 120, 60, 0xC10Du + (i ? 4 : 2) * 31337u);
        cairo_restore(cr);
    }
    // Hills without a plinth, their feet a little under the grass band.
    const Rgb hills[3] = {rgb(164, 206, 172), rgb(62, 138, 58), rgb(92, 150, 86)};
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, -40 + i * 190, grass + 4 - 130 + (i == 1 ? 20 : 0));
        drawHill(cr, 280, 130, hills[i], 0xDEF0u + i, 0);
        cairo_restore(cr);
    }
    // Tree on the right, from above the picture's top into the ground.
    cairo_save(cr);
    cairo_translate(cr, 380, grass - 400 + 30);
    drawTrunkPiece(cr, 64, 400);
    cairo_restore(cr);
    // One strip over the whole width: tiles would leave a seam where their edges meet.
    cairo_save(cr);
    cairo_translate(cr, 0, grass - 20);
    drawGround(cr, w, h - grass + 20, h - grass);
    cairo_restore(cr);
    // The squirrel on the floor edge, feet 2 pts above its frame's bottom.
    cairo_save(cr);
    cairo_translate(cr, 150, grass - 38 * 2.2);
    cairo_scale(cr, 2.2, 2.2);
    drawSquirrel(cr, 0, 0);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 300, grass - 17 * 1.6);
    cairo_scale(cr, 1.6, 1.6);
    drawAcorn(cr, 14, 17, rgb(250, 200, 50), rgb(200, 150, 30));
    cairo_restore(cr);
    text(cr, "Brambleshot", w / 2, top + 320 * 0.3, 52, rgb(255, 235, 145), rgb(70, 40, 10), 6);
    text(cr, "Loading...", w / 2, top + 320 * 0.3 + 42, 18, kWhite, rgb(70, 40, 10), 3);
}

} // namespace

void addUiPictures(std::vector<Picture>& out)
{
    // Heads-up display.
    out.push_back(button("pausebutton.png", 32, iconPause));
    out.push_back(button("map.png", 32, iconMap));
    out.push_back(button("resume.png", 32, iconPlay));
    for (int k = 1; k <= 3; ++k)
        out.push_back({"weapon_button" + std::to_string(k) + ".png", 36, 36, [k](cairo_t* cr, double w, double h) {
                           circle(cr, w / 2, h / 2, w / 2 - 1.2);
                           paint(cr, rgb(168, 216, 244, 0.92), 1.4);
                           ellipse(cr, w / 2, h * 0.26, w * 0.26, h * 0.1);
                           fill(cr, withAlpha(kWhite, 0.5));
                           const Rgb nut = kNut, cap = kCap;
                           cairo_save(cr);
                           if (k == 1) {
                               cairo_translate(cr, w / 2 - 7, h / 2 - 8.5);
                               drawAcorn(cr, 14, 17, nut, cap);
                           } else if (k == 2) {
                               cairo_translate(cr, w / 2 - 12, h / 2 - 8);
                               drawAcorn(cr, 12, 14.6, nut, cap);
                               cairo_translate(cr, 11, 2);
                               drawAcorn(cr, 12, 14.6, nut, cap);
                           } else {
                               circle(cr, w / 2 - 1, h / 2 + 2, 8);
                               paint(cr, rgb(50, 50, 60), 1.0);
                               ellipse(cr, w / 2 - 4, h / 2 - 1, 2.4, 1.6);
                               fill(cr, withAlpha(kWhite, 0.5));
                               cairo_move_to(cr, w / 2 + 4, h / 2 - 4);
                               cairo_curve_to(cr, w / 2 + 6, h / 2 - 8, w / 2 + 9, h / 2 - 8, w / 2 + 10, h / 2 - 10);
                               stroke(cr, rgb(120, 90, 60), 1.4);
                               starPath(cr, w / 2 + 10.5, h / 2 - 10.5, 3.2, 1.3, 6, 0);
                               fill(cr, rgb(255, 190, 40));
                           }
                           cairo_restore(cr);
                       }});
    out.push_back({"shield_count.png", 20, 20, [](cairo_t* cr, double w, double h) {
                       circle(cr, w / 2, h / 2, w / 2 - 1);
                       fill(cr, rgb(20, 20, 24));
                       circle(cr, w / 2, h / 2, w / 2 - 1);
                       stroke(cr, rgb(226, 226, 230), 1.5);
                   }});
    out.push_back({"acorn_shield_powerup.png", 40, 40, [](cairo_t* cr, double w, double h) {
                       roundButton(cr, w, h, rgb(226, 168, 60));
                       cairo_save(cr);
                       cairo_translate(cr, 4, 4);
                       shieldEmblem(cr, w - 8, h - 8, rgb(244, 220, 150));
                       cairo_restore(cr);
                   }});
    out.push_back({"electric_powerup.png", 40, 40, [](cairo_t* cr, double w, double h) {
                       roundButton(cr, w, h, rgb(60, 140, 230));
                       lightning(cr, w / 2 - 1, h * 0.18, 1.5, rgb(255, 230, 70));
                   }});
    out.push_back({"super_electric_powerup.png", 40, 40, [](cairo_t* cr, double w, double h) {
                       roundButton(cr, w, h, rgb(150, 80, 210));
                       lightning(cr, w / 2 - 6, h * 0.2, 1.3, rgb(255, 230, 70));
                       lightning(cr, w / 2 + 5, h * 0.2, 1.3, rgb(255, 230, 70));
                   }});
    const Rgb glows[3] = {rgb(255, 214, 90), rgb(120, 220, 255), rgb(210, 130, 255)};
    const char* glowNames[3] = {"acorn_shield_powerup_glow.png", "electric_powerup_glow.png",
                                "super_electric_powerup_glow.png"};
    for (int i = 0; i < 3; ++i) {
        const Rgb c = glows[i];
        out.push_back({glowNames[i], 50, 50, [c](cairo_t* cr, double w, double h) {
                           glow(cr, w / 2, h / 2, w / 2, c, 1.0);
                       }});
    }
    out.push_back({"heart.png", 20, 18, [](cairo_t* cr, double w, double h) {
                       cairo_move_to(cr, w / 2, h - 1.2);
                       cairo_curve_to(cr, 1, h * 0.6, 0.6, h * 0.2, w * 0.27, h * 0.08);
                       cairo_curve_to(cr, w * 0.4, h * 0.02, w * 0.48, h * 0.14, w / 2, h * 0.26);
                       cairo_curve_to(cr, w * 0.52, h * 0.14, w * 0.6, h * 0.02, w * 0.73, h * 0.08);
                       cairo_curve_to(cr, w - 0.6, h * 0.2, w - 1, h * 0.6, w / 2, h - 1.2);
                       cairo_close_path(cr);
                       paint(cr, kRed, 1.2);
                       ellipse(cr, w * 0.3, h * 0.3, 2.4, 1.6);
                       fill(cr, withAlpha(kWhite, 0.55));
                   }});
    out.push_back({"enemyCnt.png", 20, 20, [](cairo_t* cr, double w, double h) {
                       circle(cr, w * 0.45, h * 0.52, 8.2);
                       paint(cr, kBlueBird, 1.1);
                       polygon(cr, {w * 0.8, h * 0.48, w - 0.5, h * 0.6, w * 0.8, h * 0.7});
                       paint(cr, kBeak, 0.7);
                       circle(cr, w * 0.55, h * 0.42, 2.6);
                       paint(cr, kWhite, 0.6);
                       circle(cr, w * 0.6, h * 0.43, 1.2);
                       fill(cr, kInk);
                       polygon(cr, {w * 0.3, h * 0.12, w * 0.42, h * 0.2, w * 0.36, h * 0.26});
                       fill(cr, darker(kBlueBird, 0.6));
                   }});
    out.push_back(button("menu.png", 36, iconMenu));
    out.push_back(button("reload.png", 36, iconReload));
    out.push_back({"slider.png", 160, 10, [](cairo_t* cr, double w, double h) {
                       // White and light grey only: the game tints it.
                       roundRect(cr, 0.6, 1, w - 1.2, h - 2, (h - 2) / 2);
                       setColor(cr, rgb(250, 250, 250));
                       cairo_fill_preserve(cr);
                       stroke(cr, rgb(196, 196, 196), 1.0);
                       roundRect(cr, 3, h / 2 - 0.6, w - 6, 1.4, 0.7);
                       fill(cr, rgb(222, 222, 222));
                   }});
    out.push_back({"eOrbCenter.png", 18, 18, [](cairo_t* cr, double w, double h) {
                       circle(cr, w / 2, h / 2, w / 2 - 1);
                       paint(cr, rgb(250, 190, 60), 1.2);
                       ellipse(cr, w * 0.42, h * 0.34, w * 0.2, h * 0.12);
                       fill(cr, withAlpha(kWhite, 0.7));
                   }});

    // Menus and side screens.
    out.push_back({"Default.png", 480, 360, drawLoading});
    out.push_back({"world_bg.png", 250, 165, [](cairo_t* cr, double w, double h) { drawBoard(cr, w, h, 3, 0xB0A4Du); }});
    out.push_back({"rewardSign.png", 400, 220, drawSignBoard});
    out.push_back({"wood plank.png", 220, 20, drawPlank});
    struct LevelAcorn {
        const char* name;
        Rgb nut, cap;
        bool halo;
    };
    const Rgb nut = kNut, cap = kCap;
    const LevelAcorn acorns[6] = {{"acorn_icon.png", nut, cap, false},
                                  {"acorn_gold.png", kGold, rgb(204, 152, 30), false},
                                  {"acorn_silver.png", kSilver, rgb(150, 156, 170), false},
                                  {"acorn_bronze.png", kBronze, rgb(150, 88, 36), false},
                                  {"acorn_selected_icon.png", lighter(nut, 0.25), lighter(cap, 0.2), true},
                                  {"acorn_icon_grey.png", grey(nut), grey(cap), false}};
    for (const auto& a : acorns) {
        const LevelAcorn k = a;
        out.push_back({k.name, 50, 50, [k](cairo_t* cr, double w, double h) { bigAcorn(cr, w, h, k.nut, k.cap, k.halo); }});
    }
    out.push_back(button("backArrow.png", 36, [](cairo_t* cr, Rgb b) { iconArrow(cr, b, true, kCream); }));
    out.push_back(button("backArrowDisabled.png", 36, [](cairo_t* cr, Rgb b) { iconArrow(cr, b, true, rgb(225, 225, 225)); },
                         kDisabled));
    out.push_back(button("nextArrow.png", 36, [](cairo_t* cr, Rgb b) { iconArrow(cr, b, false, kCream); }));
    out.push_back(button("nextArrowDisabled.png", 36,
                         [](cairo_t* cr, Rgb b) { iconArrow(cr, b, false, rgb(225, 225, 225)); }, kDisabled));
    out.push_back(button("info.png", 36, iconInfo));
    out.push_back(button("mail.png", 36, iconMail));
    out.push_back(button("facebook.png", 36, iconShare));
    out.push_back(button("settings.png", 36, iconGear));
    out.push_back(button("achievements.png", 36, iconTrophy));
    out.push_back(button("unlock.png", 36, iconUnlock));
    out.push_back({"unselected_page.png", 10, 10, [](cairo_t* cr, double w, double h) {
                       circle(cr, w / 2, h / 2, w / 2 - 1);
                       setColor(cr, rgb(255, 255, 255, 0.55));
                       cairo_fill_preserve(cr);
                       stroke(cr, rgb(110, 110, 110, 0.8), 1.0);
                   }});
    out.push_back({"selected_page.png", 10, 10, [](cairo_t* cr, double w, double h) {
                       circle(cr, w / 2, h / 2, w / 2 - 1);
                       paint(cr, kGold, 1.0);
                   }});
    out.push_back(button("music_on.png", 32, iconNote));
    out.push_back(button("music_off.png", 32, [](cairo_t* cr, Rgb b) {
        iconNote(cr, b);
        strike(cr);
    }));
    out.push_back(button("sound_on.png", 32, [](cairo_t* cr, Rgb b) {
        iconSpeaker(cr, b);
        waves(cr, b);
    }));
    out.push_back(button("sound_off.png", 32, [](cairo_t* cr, Rgb b) {
        iconSpeaker(cr, b);
        strike(cr);
    }));

    // Medal frames and achievement art.
    out.push_back({"Awards/Bronze.png", 94, 94, [](cairo_t* cr, double w, double h) { medalFrame(cr, w, h, kBronze); }});
    out.push_back({"Awards/Silver.png", 94, 94, [](cairo_t* cr, double w, double h) { medalFrame(cr, w, h, kSilver); }});
    out.push_back({"Awards/Gold.png", 94, 94, [](cairo_t* cr, double w, double h) { medalFrame(cr, w, h, kGold); }});
    const Rgb sky = rgb(150, 204, 236);
    auto award = [&out, sky](const std::string& name, std::function<void(cairo_t*)> inside) {
        out.push_back({"Awards/" + name, 64, 64,
                       [sky, inside](cairo_t* cr, double w, double h) { badge(cr, w, h, sky, inside); }});
    };
    award("WinterPlanner.png", [nut, cap](cairo_t* cr) {
        const double xs[3][2] = {{12, 24}, {34, 24}, {23, 10}};
        for (const auto& p : xs) {
            cairo_save(cr);
            cairo_translate(cr, p[0], p[1]);
            drawAcorn(cr, 18, 22, nut, cap);
            cairo_restore(cr);
        }
    });
    award("LockPicker.png", [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, 8, 21);
        drawKey(cr, 48, 28);
        cairo_restore(cr);
    });
    award("NestNabber.png", [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, 6, 20);
        drawNest(cr, 52, 26, true);
        cairo_restore(cr);
    });
    award("BirdBasher.png", [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, 4, 10);
        drawBird(cr, 1, 0);
        cairo_restore(cr);
    });
    award("SpiderSmasher.png", [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, 5, 14);
        cairo_scale(cr, 1.8, 1.8);
        drawSpider(cr, kBlackSpider, 0);
        cairo_restore(cr);
    });
    award("BeeBuster.png", [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, 14, 8);
        drawHive(cr, 32, 40, false);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 38, 36);
        drawBee(cr, 18, 15, false);
        cairo_restore(cr);
    });
    award("EnemyEliminator.png", [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, 12, 4);
        cairo_scale(cr, 0.7, 0.7);
        drawBird(cr, 0, 1);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 8, 36);
        drawSpider(cr, kBlackSpider, 1);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 40, 38);
        drawBee(cr, 16, 13, true);
        cairo_restore(cr);
    });
    const struct {
        const char* name;
        Rgb metal;
    } defence[3] = {{"DamagingDefenseBronze.png", kBronze}, {"DamagingDefenseSilver.png", kSilver},
                    {"DamagingDefenseGold.png", kGold}};
    for (const auto& d : defence) {
        const Rgb metal = d.metal;
        award(d.name, [metal](cairo_t* cr) { shieldEmblem(cr, 64, 64, metal); });
    }
}

} // namespace art
