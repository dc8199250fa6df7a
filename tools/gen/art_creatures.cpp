// Creatures: the squirrel skins, the four birds, spiders, bees, hives, nests and eggs,
// with their eye overlays and sprite sheets.
#include "tools/gen/ArtDraw.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Indexed by skin, counted from 0. Entry 0 is also the lid colour in squirrelOverlay, so changing
// it changes the blink overlays too.
const Rgb kFur[4] = {rgb(206, 116, 52), rgb(142, 142, 154), rgb(104, 68, 44), rgb(228, 180, 92)};
const Rgb kCream = rgb(250, 232, 200);
const Rgb kLid = rgb(234, 234, 234);
const Rgb kLidLine = rgb(178, 178, 178);

// The order ties colour to kind: drawBird tests the same numbers for tail, crest and beak, and
// addSheets lists its names and letters in this order. Moving one entry breaks that match.
const Rgb kBirdColour[4] = {kBlueBird, rgb(222, 64, 52), rgb(246, 202, 44), rgb(146, 86, 196)};

// Eye centres and radii shared by frames and overlays.
constexpr double kSqEyeX[2] = {4.6, 12.2}, kSqEyeY = 18, kSqEyeRx = 3.5, kSqEyeRy = 4.2;
// Subtracting this origin turns a frame position into an overlay position: the eye at (4.6, 18)
// lands at (4.6, 5). The 17 x 10 size is written again in addCreaturePictures, so change both
// together.
constexpr double kSqOverlayX = 0, kSqOverlayY = 13; // overlay 17 x 10 at (0, 13) of the frame (y down)
constexpr double kBirdEyeX[2] = {40.5, 51.5}, kBirdEyeY = 13, kBirdEyeRx = 5, kBirdEyeRy = 5.5;
constexpr double kBirdOverlayX = 35, kBirdOverlayY = 7; // overlay 22 x 12 at (35, 7) of the frame

// Adds a closed egg outline to the path and paints nothing; the caller fills, strokes or clips it.
// The widest level, mid, lies 62% down: an egg 11 high starting at 0.5 is widest at 7.32. The left
// half mirrors the right, so change the curves in pairs.
void eggPath(cairo_t* cr, double cx, double top, double w, double h)
{
    // Narrower at the top, round at the bottom.
    const double bottom = top + h, mid = top + h * 0.62;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, top);
    cairo_curve_to(cr, cx + w * 0.36, top, cx + w * 0.5, mid - h * 0.2, cx + w * 0.5, mid);
    cairo_curve_to(cr, cx + w * 0.5, bottom - h * 0.05, cx + w * 0.25, bottom, cx, bottom);
    cairo_curve_to(cr, cx - w * 0.25, bottom, cx - w * 0.5, bottom - h * 0.05, cx - w * 0.5, mid);
    cairo_curve_to(cr, cx - w * 0.5, mid - h * 0.2, cx - w * 0.36, top, cx, top);
    cairo_close_path(cr);
}

// Scatters n spots with centres 20 to 80% across the box and 25 to 85% down it. Nothing is clipped
// here, so a caller that wants the spots inside a shape sets the clip first. The generator is
// local: each call starts anew from its seed, and a larger n adds spots without moving the earlier
// ones.
void speckles(cairo_t* cr, double x, double y, double w, double h, Rgb c, int n, std::uint32_t seed, double r)
{
    Rng rng(seed);
    for (int i = 0; i < n; ++i) {
        circle(cr, x + rng.uniform(0.2, 0.8) * w, y + rng.uniform(0.25, 0.85) * h, r * rng.uniform(0.6, 1.2));
        fill(cr, c);
    }
}

// Fills a w x h box at the origin, so callers translate first to place the egg. The shell and
// outline go down first, then spots and a highlight inside a clip.
void drawEgg(cairo_t* cr, double w, double h, Rgb shell, Rgb spots, std::uint32_t seed)
{
    // The outline grows with the egg but stops shrinking at 0.6: a width of 22 gives 1.0, while 10
    // would give 0.45 and so gets 0.6.
    const double lw = std::max(0.6, w / 22);
    // The stroke straddles the path, so the egg is inset by half the outline plus 0.2. At 10 x 12
    // the path runs from 0.5 to 9.5 across and the outline from 0.2 to 9.8, inside the box.
    eggPath(cr, w / 2, lw / 2 + 0.2, w - lw - 0.4, h - lw - 0.4);
    paint(cr, shell, lw);
    cairo_save(cr);
    // paint has used up the path, so the egg is built again, slightly smaller, as a clip that
    // stops spots from spilling past the shell.
    eggPath(cr, w / 2, lw, w - 2 * lw, h - 2 * lw);
    cairo_clip(cr);
    speckles(cr, 0, 0, w, h, spots, 7, seed, w * 0.07);
    ellipse(cr, w * 0.36, h * 0.3, w * 0.12, h * 0.09);
    fill(cr, withAlpha(kWhite, 0.6));
    cairo_restore(cr);
}

// Gets the broken shell by clipping: a jagged region becomes the clip, then the same egg as in
// drawEgg is painted whole and only the part under the zigzag shows.
void drawHatched(cairo_t* cr, double w, double h, Rgb shell, Rgb spots, std::uint32_t seed)
{
    const double lw = std::max(0.6, w / 22);
    // Lower half of the shell with a jagged rim, dark inside.
    const double rim = h * 0.48;
    cairo_save(cr);
    std::vector<double> zig;
    const int teeth = 6;
    // The region starts at the bottom left, climbs to the zigzag, crosses it and comes down to the
    // bottom right; polygon closes it along the bottom.
    zig.push_back(0);
    zig.push_back(h);
    for (int i = 0; i <= teeth * 2; ++i) {
        // Thirteen points make six teeth. With h at 26 the rim is 12.48; odd points rise to 10.14
        // and even ones drop to 14.04, so the rim starts and ends on a low point.
        zig.push_back(w * i / (teeth * 2));
        zig.push_back(rim + ((i % 2) ? -h * 0.09 : h * 0.06));
    }
    zig.push_back(w);
    zig.push_back(h);
    polygon(cr, zig);
    cairo_clip(cr);
    eggPath(cr, w / 2, lw / 2 + 0.2, w - lw - 0.4, h - lw - 0.4);
    paint(cr, shell, lw);
    // The spot box begins at the rim, so the four centres fall below the teeth, on shell that is
    // still there.
    speckles(cr, 0, rim, w, h - rim, spots, 4, seed, w * 0.07);
    cairo_restore(cr);
    // Drawn once the clip is gone; otherwise the zigzag would cut into the upper edge of the dark
    // opening.
    ellipse(cr, w / 2, rim + h * 0.04, w * 0.36, h * 0.07);
    fill(cr, withAlpha(rgb(70, 50, 40), 0.75));
    // Two shell pieces lying beside it.
    polygon(cr, {w * 0.03, h * 0.97, w * 0.1, h * 0.8, w * 0.22, h * 0.97});
    paint(cr, shell, lw * 0.8);
    polygon(cr, {w * 0.8, h * 0.97, w * 0.9, h * 0.82, w * 0.98, h * 0.96});
    paint(cr, shell, lw * 0.8);
}

void drawSquirrelEyesOpen(cairo_t* cr)
{
    for (double ex : kSqEyeX) {
        ellipse(cr, ex, kSqEyeY, kSqEyeRx, kSqEyeRy);
        flatOutlined(cr, kWhite, rgb(120, 110, 110), 0.8);
        // Pupils and glints sit left of the eye's centre because the squirrel faces left.
        circle(cr, ex - 1.1, kSqEyeY + 0.6, 1.9);
        fill(cr, kInk);
        circle(cr, ex - 1.7, kSqEyeY - 0.2, 0.7);
        fill(cr, kWhite);
    }
}

// Swings the tail about its root at (32, 30). A positive angle turns it clockwise, away from the
// head, as with the leap's 22; the landing's -10 tips it forward.
void tail(cairo_t* cr, Rgb fur, double angleDeg)
{
    cairo_save(cr);
    cairo_translate(cr, 32, 30);
    cairo_rotate(cr, angleDeg * M_PI / 180);
    cairo_move_to(cr, -2, 0);
    cairo_curve_to(cr, 12, -2, 14, -22, 8, -28);
    cairo_curve_to(cr, 4, -31, -5, -31, -6, -25);
    cairo_curve_to(cr, -2, -26, 2, -24, 1, -18);
    cairo_curve_to(cr, 0, -10, -6, -6, -2, 0);
    cairo_close_path(cr);
    // The transform is undone before painting. Cairo keeps a finished path where it was drawn, so
    // the tail stays turned while paint's shading still runs straight down the frame. The leg,
    // body and paw below rely on the same order.
    cairo_restore(cr);
    paint(cr, lighter(fur, 0.12), 1.0);
    cairo_save(cr);
    // The restore dropped the root and the angle, so the highlight sets them again; both must
    // match the tail above.
    cairo_translate(cr, 32, 30);
    cairo_rotate(cr, angleDeg * M_PI / 180);
    cairo_move_to(cr, 2, -4);
    cairo_curve_to(cr, 8, -8, 8, -18, 5, -24);
    cairo_restore(cr);
    stroke(cr, withAlpha(lighter(fur, 0.45), 0.8), 1.2);
}

// Rows in kPoses fill this by position, 18 numbers each, so adding or moving a field means editing
// every row.
struct Pose {
    // In degrees, unlike the Rot fields, which go straight to cairo_rotate as radians: the leap's
    // body tilt of -0.2 is about -11 degrees.
    double tailAngle;
    double bodyX, bodyY, bodyRx, bodyRy, bodyRot;
    double hindX, hindY, hindRx, hindRy, hindRot;
    double hindFootX, hindFootY;
    double frontX, frontY, frontRot;
    double frontFootX, frontFootY;
};

// stand, crouch, leap, stride, landing; the head never moves, so the eye overlays fit every frame.
// Standing feet end 2 pts above the frame's bottom (the body box sits on them).
const Pose kPoses[5] = {
    {0, 24, 28, 12, 8.5, 0, 30, 32, 6.5, 5.5, 0, 27, 36, 14, 32, 0, 12, 36.2},
    {12, 25, 30, 13, 7.5, 0, 31, 33, 7, 4.5, 0, 28, 36, 14.5, 33, 0.3, 12, 36.2},
    {22, 25, 26, 12.5, 8, -0.2, 35, 31, 7, 3.6, 0.5, 40, 34.5, 9, 29, -0.9, 5.5, 30},
    {4, 24, 28, 12, 8.5, 0, 32, 32, 6.5, 5, 0.35, 34, 36, 12, 32, -0.35, 8, 36.2},
    {-10, 24, 29, 12.5, 8, 0, 27, 32.5, 6.5, 5, -0.2, 22, 36, 13, 32, 0.4, 8.5, 35.8},
};

} // namespace

// skin and pose count from 0, wrap at 4 and 5 and must not be negative. Parts are painted from
// back to front, so the body hides where the tail and the hind leg join it.
void drawSquirrel(cairo_t* cr, int skin, int pose)
{
    const Rgb fur = kFur[skin % 4];
    const Pose& p = kPoses[pose % 5];
    const double lw = 1.0;
    tail(cr, fur, p.tailAngle);
    // Hind leg and foot.
    cairo_save(cr);
    cairo_translate(cr, p.hindX, p.hindY);
    cairo_rotate(cr, p.hindRot);
    ellipse(cr, 0, 0, p.hindRx, p.hindRy);
    cairo_restore(cr);
    paint(cr, darker(fur, 0.9), lw);
    // In the standing pose the foot is centred at 36 and ends at 36 + 1.5 + 0.5 for half the
    // outline, which is 38 of the frame's 40.
    ellipse(cr, p.hindFootX, p.hindFootY, 4.6, 1.5);
    paint(cr, darker(fur, 0.85), lw);
    // Body and belly.
    cairo_save(cr);
    cairo_translate(cr, p.bodyX, p.bodyY);
    cairo_rotate(cr, p.bodyRot);
    ellipse(cr, 0, 0, p.bodyRx, p.bodyRy);
    cairo_restore(cr);
    paint(cr, fur, lw);
    cairo_save(cr);
    // The belly patch follows the body's centre and tilt, moved 4 towards the head and 2 down.
    cairo_translate(cr, p.bodyX - 4, p.bodyY + 2);
    cairo_rotate(cr, p.bodyRot);
    ellipse(cr, 0, 0, 6.5, 5);
    cairo_restore(cr);
    // An outline of 0 makes paint fill only; it still clears the path for the next part.
    paint(cr, kCream, 0);
    // Front paw.
    cairo_save(cr);
    cairo_translate(cr, p.frontX, p.frontY);
    cairo_rotate(cr, p.frontRot);
    ellipse(cr, 0, 0, 2.6, 3.8);
    cairo_restore(cr);
    paint(cr, darker(fur, 0.92), lw);
    ellipse(cr, p.frontFootX, p.frontFootY, 3.0, 1.3);
    paint(cr, darker(fur, 0.85), lw);
    // Head, ear, face (fixed in every pose).
    ellipse(cr, 15.5, 8.5, 3.0, 5.0);
    // The ear comes before the head, which then covers its lower end.
    paint(cr, fur, lw);
    ellipse(cr, 15.5, 9.5, 1.5, 3.0);
    fill(cr, rgb(240, 170, 160));
    ellipse(cr, 10, 18, 10, 8.6);
    // The last two numbers are the head's own top and bottom, 18 - 8.6 and 18 + 8.6. They set
    // where the shading starts and ends, so move them with the ellipse.
    paint(cr, fur, lw, 9.4, 26.6);
    ellipse(cr, 6, 23.5, 5.5, 3.2);
    fill(cr, kCream);
    // The eyes reach down to 22.2 and the cream muzzle up to 20.3, so the eyes must come after it
    // to stay whole.
    drawSquirrelEyesOpen(cr);
    ellipse(cr, 1.6, 23.2, 1.6, 1.2);
    fill(cr, kInk);
    cairo_move_to(cr, 2.2, 24.6);
    cairo_curve_to(cr, 3.2, 26.2, 5.0, 26.2, 5.8, 25.0);
    stroke(cr, kInk, 0.6);
    circle(cr, 10.5, 23.8, 1.4);
    fill(cr, withAlpha(rgb(240, 130, 120), 0.6));
}

namespace {

enum class Lids { Half, Full, Dead };

// Filled by position. closedLine matters only for Full lids and deadBase only for Dead ones.
struct LidStyle {
    Rgb lid, line, closedLine, deadBase;
    double rx, ry; // the open eye's radii
};

// Half lids, closed lids or X eyes over a pair of eyes, in overlay coordinates.
void drawLids(cairo_t* cr, Lids lids, const double (&eyeX)[2], double eyeY, const LidStyle& s)
{
    for (double ex : eyeX) {
        if (lids == Lids::Half) {
            cairo_save(cr);
            // The clip ends at eyeY + 0.3, so the lid covers just the upper part of the eye. For a
            // bird's eye at 6 with a radius of 5.5 it runs from -1 to 6.3.
            cairo_rectangle(cr, ex - s.rx - 1.5, eyeY - s.ry - 1.5, 2 * s.rx + 3, s.ry + 1.8);
            cairo_clip(cr);
            // Larger than the open eye so that the eye's own outline vanishes under the lid: half
            // of a bird eye's 0.9 outline is 0.45, the extra height given here.
            ellipse(cr, ex, eyeY, s.rx + 0.5, s.ry + 0.45);
            flatOutlined(cr, s.lid, s.line, 0.8);
            cairo_restore(cr);
            // The lid's lower edge is drawn with the clip off, since the clip ends at this same
            // height and would cut away half the line's thickness.
            cairo_move_to(cr, ex - s.rx, eyeY + 0.3);
            cairo_line_to(cr, ex + s.rx, eyeY + 0.3);
            stroke(cr, s.line, 0.9);
        } else if (lids == Lids::Full) {
            ellipse(cr, ex, eyeY, s.rx + 0.5, s.ry + 0.45);
            flatOutlined(cr, s.lid, s.line, 0.8);
            cairo_move_to(cr, ex - s.rx + 0.7, eyeY + 0.5);
            // Both control points lie lower than the ends, so the line of the closed lid sags in
            // the middle.
            cairo_curve_to(cr, ex - s.rx * 0.4, eyeY + s.ry * 0.5, ex + s.rx * 0.4, eyeY + s.ry * 0.5,
                           ex + s.rx - 0.7, eyeY + 0.5);
            stroke(cr, s.closedLine, 0.9);
        } else {
            ellipse(cr, ex, eyeY, s.rx + 0.45, s.ry + 0.4);
            flatOutlined(cr, s.deadBase, s.line, 0.8);
            // The arms reach 0.55 of the horizontal radius in both directions, 2.75 for a bird,
            // which keeps the cross inside the eye.
            const double d = s.rx * 0.55;
            cairo_move_to(cr, ex - d, eyeY - d);
            cairo_line_to(cr, ex + d, eyeY + d);
            cairo_move_to(cr, ex + d, eyeY - d);
            cairo_line_to(cr, ex - d, eyeY + d);
            stroke(cr, kInk, s.rx * 0.3);
        }
    }
}

// Skin 1's overlays, in its fur colour.
void squirrelOverlay(cairo_t* cr, Lids lids)
{
    const Rgb fur = kFur[0];
    const double xs[2] = {kSqEyeX[0] - kSqOverlayX, kSqEyeX[1] - kSqOverlayX};
    // Fur is passed as the dead base too, so a dead squirrel's eyes become a cross on fur, while
    // birdOverlay passes white and keeps an eyeball.
    drawLids(cr, lids, xs, kSqEyeY - kSqOverlayY, {fur, darker(fur, 0.5), kInk, fur, kSqEyeRx, kSqEyeRy});
}

// Bird lids are light grey so the game can tint them per kind; dead eyes keep their colours.
void birdOverlay(cairo_t* cr, Lids lids)
{
    // The eyes land at 5.5 and 16.5. Each lid reaches 5.5 to either side, so the two meet at 11
    // and span the 22 of the overlay exactly.
    const double xs[2] = {kBirdEyeX[0] - kBirdOverlayX, kBirdEyeX[1] - kBirdOverlayX};
    drawLids(cr, lids, xs, kBirdEyeY - kBirdOverlayY,
             {kLid, kLidLine, rgb(150, 150, 150), kWhite, kBirdEyeRx, kBirdEyeRy});
}

// Has the same parameters as the lambdas in addCreaturePictures, so it can be handed to a Picture
// directly; h is there only for that.
void madEyes(cairo_t* cr, double w, double h)
{
    // Angry brows across the eye tops and small red pupils; 22 x 12 over the eyes' place (one pt lower).
    const double dy = -1;
    for (int i = 0; i < 2; ++i) {
        // The eyes land at height 5, one higher than in birdOverlay, which makes up for the
        // picture being placed one pt lower.
        const double ex = kBirdEyeX[i] - kBirdOverlayX, ey = kBirdEyeY - kBirdOverlayY + dy;
        circle(cr, ex + 1.2, ey + 1.2, 2.2);
        fill(cr, rgb(200, 30, 30));
        circle(cr, ex + 1.2, ey + 1.2, 1.0);
        fill(cr, kInk);
    }
    polygon(cr, {0.5, 0.8, 10.5, 4.6, 10.0, 6.2, 0.2, 3.0});
    paint(cr, kInk, 0);
    // The first brow mirrored by measuring from w. Both slope down towards the middle, their top
    // edges going from 0.8 to 4.6.
    polygon(cr, {w - 0.5, 0.8, w - 10.5, 4.6, w - 10.0, 6.2, w - 0.2, 3.0});
    paint(cr, kInk, 0);
    (void)h;
}

} // namespace

// kind picks the colour, tail, crest, beak and cheek; frame turns only the wing, so one set of lid
// overlays fits all five frames. The colour index wraps at 4 but the shape tests use kind itself,
// so pass 0 to 3.
void drawBird(cairo_t* cr, int kind, int frame)
{
    const Rgb c = kBirdColour[kind % 4];
    const double lw = 1.2;
    // Tail feathers (left: the bird faces right).
    if (kind == 2) {
        polygon(cr, {12, 22, 0, 17, 1, 21, 0, 26, 1, 30, 12, 27});
    } else {
        polygon(cr, {11, 21, 0.6, 15, 3, 22, 0.6, 30, 11, 28});
    }
    // The tail's root reaches 11 or 12, past the body's left edge at 7, so the body painted later
    // hides the join.
    paint(cr, darker(c, 0.8), lw);
    // Crest or plume per kind.
    if (kind == 1) {
        // Crests are drawn before the head, whose top is at 3.6: the tips stand clear above it and
        // the base at 6 to 7 disappears under it.
        polygon(cr, {40, 6, 39, 0.8, 43, 4, 45, 0.6, 47, 4.5, 51, 1.5, 50, 7});
        paint(cr, c, lw * 0.8);
    } else if (kind == 3) {
        cairo_move_to(cr, 42, 5);
        cairo_curve_to(cr, 38, 0, 32, 0, 28, 3);
        cairo_curve_to(cr, 33, 2, 37, 3, 40, 7);
        cairo_close_path(cr);
        paint(cr, lighter(c, 0.2), lw * 0.8);
    } else if (kind == 0) {
        cairo_move_to(cr, 44, 4.5);
        cairo_curve_to(cr, 43, 0.5, 47, 0.2, 48, 2.5);
        stroke(cr, darker(c, 0.5), 1.4);
    }
    // Body, belly, head.
    ellipse(cr, 27, 26, 20, 15);
    paint(cr, c, lw);
    ellipse(cr, 30, 32.5, 13, 7.5);
    fill(cr, withAlpha(lighter(c, 0.55), 0.9));
    circle(cr, 45, 16, 12.4);
    paint(cr, c, lw);
    // Beak.
    if (kind == 2)
        polygon(cr, {52.5, 18.5, 59, 22.5, 52.5, 25.5});
    else
        polygon(cr, {53, 19, 58.5, 22, 53, 25});
    paint(cr, kBeak, 0.9);
    // Eyes (the lid overlays sit exactly here).
    for (double ex : kBirdEyeX) {
        ellipse(cr, ex, kBirdEyeY, kBirdEyeRx, kBirdEyeRy);
        flatOutlined(cr, kWhite, rgb(110, 110, 120), 0.9);
        circle(cr, ex + 1.4, kBirdEyeY + 0.6, 2.2);
        fill(cr, kInk);
        circle(cr, ex + 0.8, kBirdEyeY - 0.4, 0.8);
        fill(cr, kWhite);
    }
    if (kind == 2) {
        // A cheek spot for kind 2 alone. It ends at 52.1, just short of the beak at 52.5.
        circle(cr, 49.5, 22.5, 2.6);
        fill(cr, withAlpha(rgb(255, 120, 60), 0.55));
    }
    // Feet.
    cairo_move_to(cr, 25, 40.5);
    cairo_line_to(cr, 23, 43.2);
    cairo_move_to(cr, 31, 40.5);
    cairo_line_to(cr, 30, 43.2);
    stroke(cr, darker(kBeak, 0.8), 1.2);
    // Wing, the only part that moves between frames.
    const double angles[5] = {38, 14, -12, -32, 8};
    cairo_save(cr);
    cairo_translate(cr, 27, 23);
    // The wing points left from its pivot at (27, 23), so a positive angle lifts the tip: 38
    // degrees puts it near y 10 and -32 near y 31. The frames go from raised to lowered, and the
    // fifth, at 8, is on the way back up.
    cairo_rotate(cr, angles[frame % 5] * M_PI / 180);
    cairo_move_to(cr, 3, 0);
    cairo_curve_to(cr, 0, -7, -14, -8, -18, -2);
    cairo_curve_to(cr, -14, 1, -12, 3, -15, 4);
    cairo_curve_to(cr, -8, 7, 0, 5, 3, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
    paint(cr, darker(c, 0.82), lw);
}

// pose moves only the legs. They are drawn first, so the two body ellipses cover the hips.
void drawSpider(cairo_t* cr, Rgb body, int pose)
{
    const Rgb legC = darker(body, 0.5);
    // Eight legs (hip, knee, foot); the outer ones arch beside the body, the inner ones stand
    // under it. The second pose swaps the feet forward and back.
    const double legs[8][6] = {{7, 10, 1.8, 4.6, 0.9, 19.3},   {9, 11, 4.6, 2.6, 4.2, 19.3},
                               {11, 12, 9, 14.5, 8.2, 19.3},   {13, 12, 12.2, 15, 12.4, 19.3},
                               {16, 12, 16.6, 15, 17.2, 19.3}, {18, 12, 19.6, 14.5, 21, 19.3},
                               {19, 11, 24.8, 2.4, 24.6, 19.3}, {21, 10, 28.2, 4.8, 29.1, 19.3}};
    for (int i = 0; i < 8; ++i) {
        // Neighbouring legs move in opposite directions, and changing the pose by one reverses
        // them all: leg 0 goes forward in pose 0 and back in pose 1.
        const double shift = ((i + pose) % 2 == 0) ? 1.2 : -1.2;
        const double* l = legs[i];
        cairo_move_to(cr, l[0], l[1]);
        // The knee follows the foot by 0.4 of the shift, and a leg that goes back also has its
        // knee 0.8 lower.
        cairo_line_to(cr, l[2] + shift * 0.4, l[3] + ((i + pose) % 2) * 0.8);
        // The limits keep the foot's round line end, 0.75 in radius, between the sides of the
        // 30-wide frame. Leg 0 in pose 1 would stand at -0.3 and is held at 0.8.
        cairo_line_to(cr, std::min(29.2, std::max(0.8, l[4] + shift)), l[5]);
        stroke(cr, legC, 1.5);
    }
    ellipse(cr, 11, 8.6, 7.4, 5.8);
    paint(cr, body, 1.0);
    ellipse(cr, 9.5, 6.2, 3.2, 1.9);
    fill(cr, withAlpha(lighter(body, 0.4), 0.6));
    ellipse(cr, 20.6, 10.2, 5.0, 4.3);
    paint(cr, body, 1.0);
    // Eyes look right.
    for (double ex : {20.8, 24.0}) {
        circle(cr, ex, 9.2, 1.7);
        paint(cr, kWhite, 0.5);
        circle(cr, ex + 0.6, 9.5, 0.85);
        fill(cr, kInk);
    }
    cairo_move_to(cr, 23.2, 13.6);
    cairo_line_to(cr, 24, 15.6);
    cairo_move_to(cr, 25, 13.2);
    cairo_line_to(cr, 26.2, 15);
    stroke(cr, rgb(235, 235, 235), 0.9);
}

void drawBee(cairo_t* cr, double w, double h, bool bumble)
{
    // Designed in a 12 x 10 box (16 x 13 for the bumble bee); faces left.
    const double dw = bumble ? 16 : 12, dh = bumble ? 13 : 10;
    cairo_save(cr);
    // From here on, all numbers are in the design box, and line widths scale along with the
    // shapes. At 12 x 10, or 16 x 13 for the bumble bee, the scale is 1.
    cairo_scale(cr, w / dw, h / dh);
    const Rgb yellow = bumble ? rgb(250, 176, 40) : rgb(252, 214, 50);
    const double bx = bumble ? 9 : 6.8, by = bumble ? 8 : 6.2, rx = bumble ? 6.2 : 4.6, ry = bumble ? 4.4 : 3.3;
    // Wings.
    ellipse(cr, bx, by - ry - 0.2, bumble ? 2.6 : 2.2, bumble ? 2.6 : 2.0);
    paint(cr, rgb(235, 245, 255, 0.85), 0.6);
    if (bumble) {
        ellipse(cr, bx + 3, by - ry + 0.4, 2.2, 2.1);
        paint(cr, rgb(235, 245, 255, 0.85), 0.6);
    }
    // Stinger on the right.
    polygon(cr, {bx + rx - 0.5, by - 0.8, dw - 0.2, by, bx + rx - 0.5, by + 0.8});
    fill(cr, kInk);
    // The body goes over the wings' lower edges and the stinger's base, which starts 0.5 inside
    // it.
    ellipse(cr, bx, by, rx, ry);
    paint(cr, yellow, 0.7);
    // The stripes are plain rectangles as high as the body; this clip gives them their rounded
    // ends. paint used up the path, so the ellipse is built again.
    cairo_save(cr);
    ellipse(cr, bx, by, rx, ry);
    cairo_clip(cr);
    const double stripe = bumble ? 1.8 : 1.3;
    for (int i = 0; i < 2; ++i) {
        cairo_rectangle(cr, bx - rx * 0.1 + i * stripe * 2.1, by - ry, stripe, ry * 2);
        fill(cr, rgb(50, 36, 24));
    }
    cairo_restore(cr);
    const double hx = bumble ? 2.9 : 2.2, hr = bumble ? 2.6 : 2.0;
    // The head is centred about on the body's left end and painted over it.
    circle(cr, hx, by - 0.3, hr);
    paint(cr, rgb(60, 44, 30), 0.5);
    circle(cr, hx - hr * 0.35, by - 0.7, hr * 0.35);
    fill(cr, kWhite);
    cairo_restore(cr);
}

// Drawn in a 40 x 50 box and scaled to w x h. bumble changes the colour and the surface pattern;
// the outline and the entrance stay the same.
void drawHive(cairo_t* cr, double w, double h, bool bumble)
{
    cairo_save(cr);
    cairo_scale(cr, w / 40, h / 50);
    const Rgb c = bumble ? rgb(196, 150, 104) : rgb(236, 176, 62);
    cairo_rectangle(cr, 18.5, 0, 3, 6);
    paint(cr, rgb(120, 84, 50), 0.6);
    // The skep: stacked coils, wide in the middle.
    cairo_move_to(cr, 20, 4);
    cairo_curve_to(cr, 34, 4, 40, 22, 38.5, 34);
    cairo_curve_to(cr, 37, 46, 28, 49.2, 20, 49.2);
    cairo_curve_to(cr, 12, 49.2, 3, 46, 1.5, 34);
    cairo_curve_to(cr, 0, 22, 6, 4, 20, 4);
    cairo_close_path(cr);
    // paintAndClip leaves a saved state open, so the coils or swirls below may run past the hive's
    // edge and are trimmed to it.
    paintAndClip(cr, c, 1.2);
    if (bumble) {
        // Papery swirls.
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(cr, 2, 12 + i * 8);
            cairo_curve_to(cr, 12, 8 + i * 8, 28, 16 + i * 8, 38, 10 + i * 8);
            stroke(cr, withAlpha(darker(c, 0.7), 0.8), 1.1);
        }
    } else {
        for (int i = 0; i < 6; ++i) {
            const double y = 11 + i * 6.5;
            cairo_move_to(cr, 0, y);
            cairo_curve_to(cr, 12, y + 3, 28, y + 3, 40, y);
            stroke(cr, darker(c, 0.68), 1.2);
        }
    }
    // Ends the clip from paintAndClip; the restore at the end of the function undoes the scale.
    // Both are needed to leave cr as it came.
    cairo_restore(cr);
    // The entrance comes after the surface pattern so that no coil runs across it.
    ellipse(cr, 20, 37, 4.2, 3.4);
    paint(cr, rgb(60, 36, 20), 0.8);
    ellipse(cr, 13, 16, 4, 2.5);
    fill(cr, withAlpha(kWhite, 0.35));
    cairo_restore(cr);
}

// Layers a nest in a 56 x 28 box: back rim, dark hollow, eggs if wanted, then the front of the
// bowl. The front must come last, as it overlaps the lower ends of the side eggs and makes them
// sit inside.
void drawNest(cairo_t* cr, double w, double h, bool eggs)
{
    cairo_save(cr);
    cairo_scale(cr, w / 56, h / 28);
    const Rgb straw = rgb(170, 122, 66);
    // Back rim and hollow.
    ellipse(cr, 28, 11, 26.5, 7);
    paint(cr, straw, 1.1);
    ellipse(cr, 28, 11.5, 21, 4.8);
    fill(cr, rgb(92, 62, 34));
    if (eggs) {
        const double xs[3] = {19, 28, 37};
        for (int i = 0; i < 3; ++i) {
            cairo_save(cr);
            // Takes off half the egg's width of 10, so the eggs are centred on 19, 28 and 37. The
            // middle one stands 2 higher.
            cairo_translate(cr, xs[i] - 5, i == 1 ? 1.5 : 3.5);
            // Each egg gets its own seed, so the three are spotted differently.
            drawEgg(cr, 10, 12, kBirdEgg, kBirdEggSpots, 0xE66u + i);
            cairo_restore(cr);
        }
    }
    // Front of the bowl with woven straw.
    cairo_move_to(cr, 1.5, 11);
    cairo_curve_to(cr, 10, 16.5, 46, 16.5, 54.5, 11);
    cairo_curve_to(cr, 54, 22, 42, 27.4, 28, 27.4);
    cairo_curve_to(cr, 14, 27.4, 2, 22, 1.5, 11);
    cairo_close_path(cr);
    paintAndClip(cr, straw, 1.1);
    // A generator of its own with a fixed seed: the eggs don't draw from it, so the nests with and
    // without eggs get the same straw.
    Rng rng(0x4E57u);
    for (int i = 0; i < 14; ++i) {
        const double x = rng.uniform(2, 50), y = rng.uniform(13, 25);
        cairo_move_to(cr, x, y);
        // A strand starting near the right side can end past the bowl; the clip from paintAndClip
        // trims it.
        cairo_curve_to(cr, x + 3, y - 2, x + 6, y + 2, x + rng.uniform(7, 11), y + rng.uniform(-2, 2));
        stroke(cr, (i % 2) ? darker(straw, 0.7) : lighter(straw, 0.3), 0.9);
    }
    // Two restores: the first ends the bowl's clip, the second the scale.
    cairo_restore(cr);
    cairo_restore(cr);
}

void addCreaturePictures(std::vector<Picture>& out)
{
    out.push_back({"eyes_half_blink.png", 17, 10, [](cairo_t* cr, double, double) { squirrelOverlay(cr, Lids::Half); }});
    out.push_back({"eyes_full_blink.png", 17, 10, [](cairo_t* cr, double, double) { squirrelOverlay(cr, Lids::Full); }});
    out.push_back({"eyes_dead.png", 17, 10, [](cairo_t* cr, double, double) { squirrelOverlay(cr, Lids::Dead); }});
    out.push_back({"mad_eyes.png", 22, 12, madEyes});
    out.push_back({"bird_half_blink.png", 22, 12, [](cairo_t* cr, double, double) { birdOverlay(cr, Lids::Half); }});
    out.push_back({"bird_full_blink.png", 22, 12, [](cairo_t* cr, double, double) { birdOverlay(cr, Lids::Full); }});
    out.push_back({"bird_dead_eyes.png", 22, 12, [](cairo_t* cr, double, double) { birdOverlay(cr, Lids::Dead); }});
    // The off-screen enemy marker: three arrowheads pointing up, 4 pts high to fit the band at
    // the window's edge (the game stretches it to 6 and turns it upside down for an enemy below).
    out.push_back({"enemy_meter.png", 40, 4, [](cairo_t* cr, double w, double h) {
                       const double head = 12, gap = (w - 3 * head) / 2;
                       for (int i = 0; i < 3; ++i) {
                           const double x = i * (head + gap);
                           polygon(cr, {x + 0.4, h - 0.3, x + head / 2, 0.3, x + head - 0.4, h - 0.3,
                                        x + head / 2, h - 1.3});
                           flatOutlined(cr, kWhite, rgb(200, 200, 200), 0.5);
                       }
                   }});
    out.push_back({"bird_egg.png", 10, 12, [](cairo_t* cr, double w, double h) {
                       drawEgg(cr, w, h, kBirdEgg, kBirdEggSpots, 0xB1u);
                   }});
    out.push_back({"small_spider_egg.png", 8, 9, [](cairo_t* cr, double w, double h) {
                       drawEgg(cr, w, h, rgb(240, 240, 232), rgb(90, 90, 100), 0x5Eu);
                   }});
    struct EggKind {
        const char* prefix;
        Rgb shell, spots;
    };
    const EggKind kinds[4] = {{"", rgb(228, 228, 234), rgb(40, 40, 48)},
                              {"red_", rgb(248, 214, 204), rgb(200, 44, 40)},
                              {"green_", rgb(220, 242, 208), rgb(70, 160, 56)},
                              {"tan_", rgb(242, 226, 196), rgb(168, 120, 70)}};
    for (int i = 0; i < 4; ++i) {
        const EggKind k = kinds[i];
        out.push_back({std::string(k.prefix) + "spider_egg.png", 22, 26, [k, i](cairo_t* cr, double w, double h) {
                           drawEgg(cr, w, h, k.shell, k.spots, 0x5E6u + i);
                       }});
        out.push_back({std::string(k.prefix) + "spider_egg_hatched.png", 22, 26,
                       [k, i](cairo_t* cr, double w, double h) { drawHatched(cr, w, h, k.shell, k.spots, 0x5E6u + i); }});
    }
    out.push_back({"Birdnest.png", 56, 28, [](cairo_t* cr, double w, double h) { drawNest(cr, w, h, true); }});
    out.push_back({"Birdnest2.png", 56, 28, [](cairo_t* cr, double w, double h) { drawNest(cr, w, h, false); }});
    out.push_back({"beehive.png", 40, 50, [](cairo_t* cr, double w, double h) { drawHive(cr, w, h, false); }});
    out.push_back({"bumble_beehive.png", 40, 50, [](cairo_t* cr, double w, double h) { drawHive(cr, w, h, true); }});
    out.push_back({"beehive_glow.png", 56, 68, [](cairo_t* cr, double w, double h) {
                       cairo_scale(cr, 1, h / w);
                       glow(cr, w / 2, w / 2, w / 2, rgb(255, 236, 120), 0.9);
                   }});
    out.push_back({"bumble_beehive_glow.png", 56, 68, [](cairo_t* cr, double w, double h) {
                       cairo_scale(cr, 1, h / w);
                       glow(cr, w / 2, w / 2, w / 2, rgb(255, 170, 70), 0.9);
                   }});
    out.push_back({"bee.png", 12, 10, [](cairo_t* cr, double w, double h) { drawBee(cr, w, h, false); }});
    out.push_back({"bumble_bee.png", 16, 13, [](cairo_t* cr, double w, double h) { drawBee(cr, w, h, true); }});
}

// Appends one Sheet per squirrel skin, bird kind and spider colour, each with its frame names,
// frame size and a function that draws a frame by number.
void addSheets(std::vector<Sheet>& out)
{
    for (int skin = 1; skin <= 4; ++skin) {
        Sheet s{"squirrel" + std::to_string(skin), {}, 44, 40,
                [skin](cairo_t* cr, int frame) { drawSquirrel(cr, skin - 1, frame); }};
        for (int i = 1; i <= 5; ++i)
            s.frames.push_back("sqrl" + std::to_string(skin) + "_" + std::to_string(i) + ".png");
        // The sheet is copied into out, so its frame names must be filled in before this.
        out.push_back(s);
    }
    // Same order as kBirdColour: k = 2 is yellow in both, with frames flyY1.png to flyY5.png.
    const char* birdNames[4] = {"blue", "red", "yellow", "purple"};
    const char birdLetters[4] = {'B', 'R', 'Y', 'P'};
    for (int k = 0; k < 4; ++k) {
        Sheet s{std::string("bird_") + birdNames[k], {}, 59, 44, [k](cairo_t* cr, int frame) { drawBird(cr, k, frame); }};
        for (int i = 1; i <= 5; ++i)
            s.frames.push_back(std::string("fly") + birdLetters[k] + std::to_string(i) + ".png");
        out.push_back(s);
    }
    struct SpiderKind {
        const char* name;
        const char* code;
        Rgb body;
    };
    const SpiderKind spiders[5] = {{"black", "B", kBlackSpider},
                                   {"tan", "T", rgb(198, 158, 100)},
                                   {"red", "R", rgb(208, 52, 44)},
                                   {"green", "G", rgb(86, 168, 64)},
                                   {"yellow", "Y", rgb(242, 204, 50)}};
    for (const auto& k : spiders) {
        // Only the colour is captured, by value, so the stored function doesn't depend on the
        // local table.
        const Rgb body = k.body;
        Sheet s{std::string("spider_") + k.name, {}, 30, 20, [body](cairo_t* cr, int frame) { drawSpider(cr, body, frame); }};
        for (int i = 1; i <= 2; ++i)
            s.frames.push_back(std::string("spider") + k.code + std::to_string(i) + ".png");
        out.push_back(s);
    }
    const Rgb bigYellow = rgb(236, 190, 40);
    out.push_back({"spider_yellow_big", {"spiderYB1.png", "spiderYB2.png"}, 40, 26, [bigYellow](cairo_t* cr, int frame) {
                       // drawSpider works in a fixed 30 x 20 box, so the larger 40 x 26 frame is
                       // reached by scaling, about 1.33 across and 1.3 down; the lines thicken
                       // too.
                       cairo_scale(cr, 40.0 / 30, 26.0 / 20);
                       drawSpider(cr, bigYellow, frame);
                   }});
}

} // namespace art
