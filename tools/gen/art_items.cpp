// Acorns, keys, locks, hit effects, the aim rings and arrow, shields and the hint hand.
#include "tools/gen/ArtDraw.h"

#include <cmath>

namespace art {

namespace {

// A lightning-edged ring: a soft glow, a bright band and a zigzag around it.
void electricRing(cairo_t* cr, double w, double h, Rgb c, std::uint32_t seed)
{
    // For the 96-point shield rings r is 44, so the 7-wide glow reaches 47.5 and stays half a
    // point inside the picture. A wider glow or a smaller margin than 4 would be cut off at the
    // edges.
    const double cx = w / 2, cy = h / 2, r = w / 2 - 4;
    cairo_set_line_width(cr, 7);
    circle(cr, cx, cy, r);
    setColor(cr, withAlpha(c, 0.25));
    cairo_stroke(cr);
    // The circle is built again because cairo_stroke empties the path once it has drawn it.
    circle(cr, cx, cy, r);
    stroke(cr, withAlpha(c, 0.9), 2.4);
    Rng rng(seed);
    // Odd points lie 1.5 to 3 outside r and even ones 1.5 to 3 inside. An even n starts and ends
    // the zigzag on the inner side; with r = 44 the radii run from 41 to 47.
    const int n = 36;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double rr = r + ((i % 2) ? 3.0 : -3.0) * rng.uniform(0.5, 1.0);
        const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    // The zigzag is stroked once after the loop, as a single joined line laid over the band.
    stroke(cr, lighter(c, 0.7), 1.2);
}

// The ring takes its size and centre from w alone, so h affects only the pointer's tip. At 80 x
// 110 the centre is (40, 40) and r is 36.5.
void drawTargetRing(cairo_t* cr, double w, double h, Rgb c)
{
    // Ring in the top square, pointer below it pointing down.
    const double cx = w / 2, cy = w / 2, r = w / 2 - 3.5;
    circle(cr, cx, cy, r);
    // The dark band goes down first and is wider than the coloured one: 6.5 against 3.6 leaves a
    // dark rim of 1.45 on both sides. It reaches 36.5 + 3.25 = 39.75, just short of the edge at
    // 40.
    stroke(cr, withAlpha(darker(c, 0.4), 0.85), 6.5);
    circle(cr, cx, cy, r);
    stroke(cr, withAlpha(c, 0.95), 3.6);
    for (int i = 0; i < 4; ++i) {
        // The four ticks sit on the diagonals, at 45, 135, 225 and 315 degrees, and point inwards
        // from the ring. For r = 36.5 they run from radius 27.5 to 33.5.
        const double a = M_PI / 4 + i * M_PI / 2;
        cairo_move_to(cr, cx + (r - 9) * std::cos(a), cy + (r - 9) * std::sin(a));
        cairo_line_to(cr, cx + (r - 3) * std::cos(a), cy + (r - 3) * std::sin(a));
        stroke(cr, withAlpha(c, 0.9), 2.4);
    }
    // The pointer's base is at y = w - 2, which is 78 in an 80-wide picture, so it overlaps the
    // ring's lower edge at 79.75 and leaves no gap. Its tip ends at h - 1.5.
    polygon(cr, {cx - 9, w - 2, cx + 9, w - 2, cx, h - 1.5});
    paint(cr, c, 1.6);
}

// Draws a star stretched to fill w x h. Cairo transforms points as they enter the path, so the
// star is built in a box of -1 to 1 and the scale is undone before painting. Painting inside the
// scale would make the outline thicker along the longer side.
void burst(cairo_t* cr, double w, double h, int points, Rgb c, double outline)
{
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2, h / 2);
    starPath(cr, 0, 0, 0.97, 0.7, points, 8);
    cairo_restore(cr);
    paint(cr, c, outline);
}

// Lays a smaller orange star over a yellow one with the same 11 points, then puts the word on top.
// Text size and edge follow the height: at h = 34 they are about 12.2 and 3.1.
void drawWordBurst(cairo_t* cr, double w, double h, const char* word)
{
    burst(cr, w, h, 11, rgb(255, 214, 60), 1.4);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2, h / 2);
    starPath(cr, 0, 0, 0.72, 0.5, 11, 20);
    cairo_restore(cr);
    fill(cr, rgb(255, 140, 40));
    text(cr, word, w / 2, h / 2, h * 0.36, rgb(255, 250, 235), rgb(150, 30, 20), h * 0.09);
}

void drawHand(cairo_t* cr, double w, double h)
{
    (void)w;
    (void)h;
    const Rgb skin = rgb(255, 220, 182);
    // Drawn along the index finger, from the centre of its round tip toward the wrist; the tip
    // sits against the top-left corner (the touch point) and the cuff ends inside the picture.
    const double tipR = 4;
    cairo_save(cr);
    cairo_translate(cr, tipR + 0.8, tipR + 0.8);
    cairo_rotate(cr, std::atan2(20.0, 17.0));
    roundRect(cr, 33, -8.5, 8, 19, 2);
    paint(cr, rgb(90, 150, 220), 1.0);
    roundRect(cr, -tipR, -tipR, 28, 2 * tipR, tipR);
    paint(cr, skin, 1.0);
    // Fist behind the finger, curled fingers along its lower side, the thumb across it.
    roundRect(cr, 12, -8, 22, 19, 8);
    paint(cr, skin, 1.0);
    for (int i = 0; i < 3; ++i) {
        roundRect(cr, 14.5 + i * 5.6, 7.4, 6.2, 5, 2.5);
        paint(cr, darker(skin, 0.96), 0.8);
    }
    cairo_save(cr);
    cairo_translate(cr, 23, 0.5);
    cairo_rotate(cr, -0.9);
    roundRect(cr, -7, -2.8, 14, 5.6, 2.8);
    cairo_restore(cr);
    paint(cr, skin, 0.9);
    ellipse(cr, -0.6, -1.6, 1.6, 1.1);
    fill(cr, withAlpha(kWhite, 0.7));
    cairo_restore(cr);
}

// Draws in a 20 x 24 box scaled to w x h, so line widths scale too. The shackle comes before the
// body because its legs reach y = 11 while the body starts at 10 and must cover their ends.
void drawLock(cairo_t* cr, double w, double h, bool open)
{
    cairo_save(cr);
    cairo_scale(cr, w / 20, h / 24);
    // The shackle: swung up to the right when open.
    if (open) {
        // With no current point the arc starts a path of its own, so the left leg ends loose at
        // (9.2, 7). A path left over from earlier drawing would be joined to it by a line.
        cairo_arc(cr, 14, 7, 4.8, M_PI, 2 * M_PI);
        cairo_line_to(cr, 18.8, 11);
    } else {
        cairo_move_to(cr, 5.2, 11);
        // The arc runs from (5.2, 7) over the top to (14.8, 7). Cairo joins the current point to
        // its start, which draws the left leg from y = 11.
        cairo_arc(cr, 10, 7, 4.8, M_PI, 2 * M_PI);
        cairo_line_to(cr, 14.8, 11);
    }
    edgedLine(cr, rgb(90, 90, 100), 3.4, rgb(200, 200, 210), 1.8);
    roundRect(cr, 1.5, 10, 17, 13, 2.5);
    paint(cr, kGold, 1.2);
    circle(cr, 10, 15.2, 2);
    fill(cr, kInk);
    polygon(cr, {9.1, 15.5, 10.9, 15.5, 11.4, 20, 8.6, 20});
    fill(cr, kInk);
    cairo_restore(cr);
}

} // namespace

// Paints from back to front: nut, highlight, stem, cap. The cap's rim hides the nut's flat top at
// y = 6.5, and its crown at 2.2 hides the foot of the stem at y = 3.
void drawAcorn(cairo_t* cr, double w, double h, Rgb nut, Rgb cap)
{
    // Designed in a 14 x 17 box.
    cairo_save(cr);
    cairo_scale(cr, w / 14, h / 17);
    const double lw = 0.8;
    // Nut.
    cairo_move_to(cr, 1.6, 6.5);
    cairo_curve_to(cr, 1.2, 11.5, 4.5, 15.2, 7, 16.5);
    cairo_curve_to(cr, 9.5, 15.2, 12.8, 11.5, 12.4, 6.5);
    cairo_close_path(cr);
    paint(cr, nut, lw);
    ellipse(cr, 4.6, 10, 1.2, 2.6);
    fill(cr, withAlpha(kWhite, 0.35));
    // Stem and cap.
    cairo_move_to(cr, 7, 3);
    cairo_curve_to(cr, 7, 1.5, 7.8, 0.8, 8.8, 0.6);
    stroke(cr, darker(cap, 0.6), 1.3);
    cairo_move_to(cr, 0.5, 7.2);
    cairo_curve_to(cr, 0.5, 3.6, 3.5, 2.2, 7, 2.2);
    cairo_curve_to(cr, 10.5, 2.2, 13.5, 3.6, 13.5, 7.2);
    cairo_curve_to(cr, 10, 8.2, 4, 8.2, 0.5, 7.2);
    cairo_close_path(cr);
    // The cap stays set as the clip so that the hatching below cannot spill over its edge.
    paintAndClip(cr, cap, lw);
    capHatch(cr, 0, 14, 1.5, 8.5, 2.2, cap, 0.45);
    // Two restores are needed: the first ends the clip state that paintAndClip leaves open, the
    // second matches the save at the top. Dropping one would leak the clip or the scale into the
    // caller's drawing.
    cairo_restore(cr);
    cairo_restore(cr);
}

// Adds two crossing sets of slanted lines to one path and strokes them together, so the
// translucent colour does not darken where lines cross. The lines overrun the x0 to x1 range, so
// callers clip to the cap first. The step must be above zero or the loop would not end.
void capHatch(cairo_t* cr, double x0, double x1, double y0, double y1, double step, Rgb cap, double width)
{
    const double lean = (y1 - y0) * 0.7;
    // Starts one lean to the left so that slanted lines also cover the left edge. For the small
    // acorn the lean is 7 * 0.7 = 4.9, so x runs from -4.9 in steps of 2.2.
    for (double x = x0 - lean; x <= x1; x += step) {
        cairo_move_to(cr, x, y1);
        cairo_line_to(cr, x + lean, y0);
        cairo_move_to(cr, x + lean, y1);
        cairo_line_to(cr, x, y0);
    }
    stroke(cr, withAlpha(darker(cap, 0.65), 0.7), width);
}

void drawKey(cairo_t* cr, double w, double h)
{
    cairo_save(cr);
    cairo_scale(cr, w / 24, h / 14);
    // Bit, shaft and bow in one outline.
    cairo_new_path(cr);
    // The shaft begins at x = 9, under the bow's metal but beyond its hole, which ends at 6 + 2.3
    // = 8.3. Starting it further left would show it through the hole.
    cairo_rectangle(cr, 9, 5.5, 14.2, 3);
    cairo_rectangle(cr, 16.5, 8, 2.4, 4.5);
    cairo_rectangle(cr, 20.5, 8, 2.6, 5.5);
    paint(cr, kGold, 0.9);
    circle(cr, 6, 7, 5.4);
    circle(cr, 6, 7, 2.3);
    // With the even-odd rule the inner circle becomes a hole. The rule is part of the drawing
    // state, so it is set back afterwards for the shapes that follow.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    paint(cr, kGold, 0.9);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    ellipse(cr, 4.2, 4.2, 1.5, 0.9);
    fill(cr, withAlpha(kWhite, 0.7));
    cairo_restore(cr);
}

void addItemPictures(std::vector<Picture>& out)
{
    const Rgb nut = kNut, cap = kCap;
    out.push_back({"acorn.png", 14, 17, [nut, cap](cairo_t* cr, double w, double h) { drawAcorn(cr, w, h, nut, cap); }});
    out.push_back({"key.png", 24, 14, drawKey});
    out.push_back({"gold glow.png", 64, 64, [](cairo_t* cr, double w, double) {
                       glow(cr, w / 2, w / 2, w / 2, rgb(255, 222, 90), 0.95);
                   }});
    out.push_back({"lock.png", 20, 24, [](cairo_t* cr, double w, double h) { drawLock(cr, w, h, false); }});
    out.push_back({"zap.png", 40, 40, [](cairo_t* cr, double w, double h) {
                       glow(cr, w / 2, h / 2, w / 2, rgb(140, 230, 255), 0.8);
                       Rng rng(0x2A9u);
                       cairo_new_sub_path(cr);
                       for (int i = 0; i < 20; ++i) {
                           const double a = 2 * M_PI * i / 20;
                           const double r = (i % 2) ? rng.uniform(5, 8) : rng.uniform(14, 19);
                           const double x = w / 2 + r * std::cos(a), y = h / 2 + r * std::sin(a);
                           if (i == 0)
                               cairo_move_to(cr, x, y);
                           else
                               cairo_line_to(cr, x, y);
                       }
                       cairo_close_path(cr);
                       paint(cr, rgb(190, 245, 255), 1.2);
                       circle(cr, w / 2, h / 2, 4.5);
                       fill(cr, kWhite);
                   }});
    out.push_back({"pop.png", 48, 48, [](cairo_t* cr, double w, double h) {
                       burst(cr, w, h, 14, rgb(255, 246, 200), 1.4);
                       circle(cr, w / 2, h / 2, w * 0.3);
                       fill(cr, withAlpha(kWhite, 0.85));
                   }});
    out.push_back({"bam.png", 44, 34, [](cairo_t* cr, double w, double h) { drawWordBurst(cr, w, h, "BAM"); }});
    out.push_back({"pow.png", 44, 40, [](cairo_t* cr, double w, double h) { drawWordBurst(cr, w, h, "POW"); }});
    out.push_back({"sparkle.png", 24, 24, [](cairo_t* cr, double w, double h) {
                       glow(cr, w / 2, h / 2, w * 0.35, kWhite, 0.7);
                       starPath(cr, w / 2, h / 2, w * 0.48, w * 0.1, 4, 0);
                       fill(cr, kWhite);
                       starPath(cr, w / 2, h / 2, w * 0.48, w * 0.1, 4, 0);
                       stroke(cr, rgb(232, 232, 232), 0.6);
                   }});
    out.push_back({"hand.png", 40, 48, drawHand});
    out.push_back({"splat.png", 64, 32, [](cairo_t* cr, double w, double h) {
                       const Rgb c = rgb(196, 52, 46);
                       Rng rng(0x5B1A7u);
                       cairo_new_path(cr);
                       ellipse(cr, w / 2, h * 0.6, w * 0.3, h * 0.28);
                       for (int i = 0; i < 9; ++i) {
                           const double a = M_PI * (1.05 + 0.9 * i / 8.0);
                           const double d = rng.uniform(0.3, 0.46);
                           ellipse(cr, w / 2 + w * d * std::cos(a), h * 0.62 + h * d * 1.2 * std::sin(a),
                                   rng.uniform(2.5, 4.5), rng.uniform(2, 3.5));
                       }
                       ellipse(cr, w * 0.14, h * 0.86, 4.5, 2.5);
                       ellipse(cr, w * 0.86, h * 0.84, 5, 2.8);
                       paint(cr, c, 1.0);
                       ellipse(cr, w * 0.44, h * 0.5, w * 0.1, h * 0.08);
                       fill(cr, withAlpha(lighter(c, 0.5), 0.6));
                   }});
    out.push_back({"shield_ring.png", 96, 96, [](cairo_t* cr, double w, double h) {
                       electricRing(cr, w, h, rgb(110, 210, 255), 0x51u);
                   }});
    out.push_back({"purple_shield_ring.png", 96, 96, [](cairo_t* cr, double w, double h) {
                       electricRing(cr, w, h, rgb(196, 110, 255), 0x52u);
                   }});
    out.push_back({"acorn_shield_ring.png", 96, 96, [nut, cap](cairo_t* cr, double w, double h) {
                       const double r = w / 2 - 9;
                       circle(cr, w / 2, h / 2, r);
                       stroke(cr, withAlpha(kGold, 0.7), 2.0);
                       for (int i = 0; i < 12; ++i) {
                           const double a = 2 * M_PI * i / 12;
                           cairo_save(cr);
                           cairo_translate(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a));
                           cairo_rotate(cr, a + M_PI / 2);
                           cairo_translate(cr, -6, -7.3);
                           drawAcorn(cr, 12, 14.6, nut, cap);
                           cairo_restore(cr);
                       }
                   }});
    // The ring's width sets the aim radius (half of it, three quarters right after a throw)
    // beyond which the red ring shows: 124 pts keeps that past the 60-pt throw minimum in every
    // band, where the width is rounded to whole pixels.
    out.push_back({"target_ring.png", 124, 154, [](cairo_t* cr, double w, double h) {
                       drawTargetRing(cr, w, h, rgb(255, 255, 255));
                   }});
    out.push_back({"target_ring_red.png", 124, 154, [](cairo_t* cr, double w, double h) {
                       drawTargetRing(cr, w, h, rgb(236, 56, 44));
                   }});
    out.push_back({"target_arrow.png", 12, 12, [](cairo_t* cr, double w, double h) {
                       polygon(cr, {0.8, 1.5, w / 2, 6.8, w - 0.8, 1.5, w - 0.8, 5.0, w / 2, h - 0.8, 0.8, 5.0});
                       paint(cr, kWhite, 1.0);
                   }});
}

// Gives other source files access to drawLock, which is local to this one. The unlock button uses
// it for the open lock.
void drawLockPicture(cairo_t* cr, double w, double h, bool open)
{
    drawLock(cr, w, h, open);
}

} // namespace art
