/*
 * Small drawing helpers over cairo: colour arithmetic, shapes, ways to colour them, text and a
 * repeatable random generator. The shape functions only add to cairo's current path; paint, fill,
 * stroke and flatOutlined then colour that path and use it up, so a shape needed twice must be
 * copied or built again. paintAndClip also leaves a clip in force that its caller has to restore.
 */
#include "tools/gen/ArtDraw.h"

#include <algorithm>
#include <cmath>

namespace art {

// Channels come in as 0 to 255 and are stored as 0 to 1; alpha is already 0 to 1.
Rgb rgb(int r, int g, int b, double a)
{
    return Rgb{r / 255.0, g / 255.0, b / 255.0, a};
}

// k is the share of brightness kept, so a smaller k is darker: 0.85 keeps 85%.
Rgb darker(Rgb c, double k)
{
    return Rgb{c.r * k, c.g * k, c.b * k, c.a};
}

Rgb lighter(Rgb c, double k)
{
    return Rgb{c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

Rgb withAlpha(Rgb c, double a)
{
    c.a = a;
    return c;
}

Rgb mix(Rgb a, Rgb b, double t)
{
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void setColor(cairo_t* cr, Rgb c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void paint(cairo_t* cr, Rgb c, double outline, double y0, double y1)
{
    // A flat or empty path has no height, so the gradient gets a height of 1.
    if (y1 <= y0)
        y1 = y0 + 1;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    Rgb top = lighter(c, 0.28);
    Rgb bottom = darker(c, 0.86);
    cairo_pattern_add_color_stop_rgba(p, 0.0, top.r, top.g, top.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 1.0, bottom.r, bottom.g, bottom.b, c.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this gives up only ours.
    cairo_pattern_destroy(p);
    if (outline > 0) {
        Rgb o = darker(c, 0.5);
        // The outline is a little more opaque than the fill: 0.85 becomes 1.0, capped.
        o.a = std::min(1.0, c.a + 0.2);
        setColor(cr, o);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

void paint(cairo_t* cr, Rgb c, double outline)
{
    double x0, y0, x1, y1;
    // Extents are in the current coordinates, so callers undo a rotation first to keep the shading
    // vertical.
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    paint(cr, c, outline, y0, y1);
}

void paintAndClip(cairo_t* cr, Rgb c, double outline)
{
    // paint uses up the path, so a copy is kept for the clip. The cairo_save below stays open:
    // each call needs a cairo_restore from the caller.
    cairo_path_t* shape = cairo_copy_path(cr);
    paint(cr, c, outline);
    cairo_save(cr);
    cairo_append_path(cr, shape);
    cairo_clip(cr);
    cairo_path_destroy(shape);
}

void edgedLine(cairo_t* cr, Rgb edge, double edgeWidth, Rgb core, double coreWidth)
{
    cairo_path_t* p = cairo_copy_path(cr);
    // The wide line goes first; half the difference in widths shows on each side of the core.
    stroke(cr, edge, edgeWidth);
    cairo_append_path(cr, p);
    stroke(cr, core, coreWidth);
    cairo_path_destroy(p);
}

void flatOutlined(cairo_t* cr, Rgb fillC, Rgb outline, double width)
{
    setColor(cr, fillC);
    cairo_fill_preserve(cr);
    setColor(cr, outline);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void fill(cairo_t* cr, Rgb c)
{
    setColor(cr, c);
    cairo_fill(cr);
}

void stroke(cairo_t* cr, Rgb c, double width)
{
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The scale is undone before anyone strokes, so outlines keep an even width. Neither radius
    // may be 0, which cairo rejects as a scale.
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Limits the radius so corners can't overlap: a 10 x 4 box with r = 3 gets 2.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rotDeg)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * points; ++i) {
        // The -90 puts the first outer point at the top when rotDeg is 0.
        double a = (rotDeg - 90) * M_PI / 180 + i * M_PI / points;
        double r = (i % 2 == 0) ? rOut : rIn;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, const std::vector<double>& xy)
{
    cairo_new_sub_path(cr);
    // A left-over single number at the end is ignored.
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        if (i == 0)
            cairo_move_to(cr, xy[i], xy[i + 1]);
        else
            cairo_line_to(cr, xy[i], xy[i + 1]);
    }
    cairo_close_path(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double innerAlpha)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0.0, c.r, c.g, c.b, innerAlpha);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, innerAlpha * 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1.0, c.r, c.g, c.b, 0.0);
    cairo_set_source(cr, p);
    circle(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

static void selectFont(cairo_t* cr, double size, bool bold)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& s, double size, bool bold)
{
    selectFont(cr, size, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e.width;
}

void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Rgb fillC, Rgb outlineC,
          double outline, bool bold)
{
    selectFont(cr, size, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_new_path(cr);
    // Centres the visible ink, so the bearings are taken off as well as half the size.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, s.c_str());
    if (outline > 0) {
        setColor(cr, outlineC);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Stroked before the fill, which covers the inner half of the outline.
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fillC);
    cairo_fill(cr);
}

std::uint32_t Rng::next()
{
    // A state of 0 would stay 0, so the generator needs a non-zero seed.
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
}

double Rng::uniform(double lo, double hi)
{
    // Dividing by 2 to the 32nd keeps the fraction below 1.
    return lo + (hi - lo) * (next() / 4294967296.0);
}

int Rng::range(int lo, int hi)
{
    // Both ends are included, and hi must not be below lo.
    return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1));
}

} // namespace art
