// badge_painters: the 28 achievement badges, each a small scene of shapes in painting order.
#include <cmath>
#include <tuple>

#include "profile/badge_canvas.h"

namespace bm {

namespace {

// Short name for the automatic shade. A shape given A leaves its tones to the conversion, while a
// number from 0 to 3 fixes the tone here, as slits, seams and glints need.
constexpr uint8_t A = badge_auto;

// Lines through a chain of points.
void polyline(BadgeCanvas& c, uint8_t ramp, uint8_t shade, std::initializer_list<BadgePoint> points, float r) {
    // A chain of n points gives n - 1 segments, each starting where the one before ended. The loop
    // starts at 1, so a list of no points or one point draws nothing. One radius serves the whole
    // chain; painters that need it to change call badge_line for each piece.
    const BadgePoint* p = points.begin();
    for (size_t i = 1; i < points.size(); ++i)
        badge_line(c, ramp, shade, p[i - 1].first, p[i - 1].second, p[i].first, p[i].second, r);
}

// Painting order is depth: a later shape overwrites both ramp and shade of the cells it covers.
// The disc and the rectangle share ramp 1, so they merge into one body, and the band and the
// upright line must follow them.
void paint_badge_heroes(BadgeCanvas& c) {
    badge_polygon(c, 5, A, {{21, 4}, {19, 7}, {16, 6}, {16, 1.5f}});
    badge_disc(c, 1, A, 16, 13, 8.5f);
    badge_rect(c, 1, A, 8, 13, 24, 25);
    badge_rect(c, 12, 0, 9, 14, 23, 15);
    badge_line(c, 1, 0, 16, 6, 16, 25, 0.5f);
    // Only the first pair names its type and the braces after it take that type. This list is
    // therefore of ints, as badge_cell wants, while lists that begin with BadgePoint hold floats.
    for (auto [x, y] : {std::pair{11, 19}, {12, 21}, {19, 21}, {21, 19}, {22, 22}}) badge_cell(c, 12, 1, x, y);
    // Ramp 0 is empty, so this polygon erases. It has to follow the body it bites into and come
    // before the crack below, which starts at its inner corner (21, 9). With shade A the erased
    // cells hold the same values as cells that were never painted.
    badge_polygon(c, 0, A, {{19, 3}, {26, 3}, {26, 12}, {21, 9}});
    polyline(c, 12, 0, {{21, 9}, {18, 13}, {20, 17}, {17.5f, 22}}, 0.5f);
    badge_polygon(c, 1, A, {{23, 26}, {28, 24}, {29.5f, 29.5f}, {24, 29.5f}});
    badge_line(c, 1, 3, 24, 26.5f, 28, 25, 0.4f);
    badge_cell(c, 1, 2, 27, 7);
    badge_cell(c, 1, 1, 29, 11);
    badge_sparkle(c, 28, 18);
}

void paint_badge_bosses(BadgeCanvas& c) {
    badge_disc(c, 10, A, 16, 19, 9);
    badge_rect(c, 10, A, 11, 24, 21, 29);
    // These two discs go on before the single cells at (12, 19) and (20, 19), which mark their
    // middles and would be lost under them.
    badge_disc(c, 12, 0, 12, 19, 2.6f);
    badge_disc(c, 12, 0, 20, 19, 2.6f);
    badge_cell(c, 5, 3, 12, 19);
    badge_cell(c, 5, 3, 20, 19);
    badge_polygon(c, 12, 0, {{16, 21.5f}, {17.5f, 24.5f}, {14.5f, 24.5f}});
    // Columns 12, 14, 16, 18 and 20 get a fixed shade. The columns between them keep the automatic
    // shade of the block from 11 to 21, which gives the row of separate teeth.
    for (int x = 12; x <= 20; x += 2) badge_rect(c, 10, 0, x, 26, x, 28);
    // The first disc reaches up to y = 10 and this polygon comes down to y = 13, so it has to be
    // painted later to sit over the top of the disc.
    badge_polygon(c, 2, A, {{6, 13}, {6, 3}, {10.5f, 8}, {16, 1}, {21.5f, 8}, {26, 3}, {26, 13}});
    badge_rect(c, 2, 0, 6, 11, 25, 13);
    badge_disc(c, 5, A, 16, 8.5f, 1.8f);
    badge_disc(c, 8, 2, 9, 10, 1.2f);
    badge_disc(c, 8, 2, 23, 10, 1.2f);
    // A second use of ramp 0: the chain cuts a thin empty crack through the polygon and the band.
    // It is the last step, since any shape painted over it would close the gap again.
    polyline(c, 0, A, {{13.5f, 3}, {12.5f, 8}, {14, 13.5f}}, 0.6f);
}

// The mound and its cracks come first, then the loose cells on it, then the long line that runs
// down into it at (13, 23). Painted earlier, the end of that line would vanish under the mound.
void paint_badge_dug(BadgeCanvas& c) {
    badge_polygon(c, 4, A, {{2, 30}, {4, 21}, {10, 16}, {18, 17}, {25, 20}, {30, 30}});
    polyline(c, 4, 0, {{10, 22}, {13, 26}, {12, 29}}, 0.5f);
    badge_line(c, 4, 0, 20, 22, 22, 26, 0.5f);
    badge_cell(c, 2, 2, 7, 27);
    badge_cell(c, 2, 1, 8, 27);
    badge_cell(c, 2, 3, 17, 28);
    badge_cell(c, 2, 2, 23, 27);
    badge_cell(c, 2, 1, 15, 25);
    badge_line(c, 3, A, 25, 5, 13, 23, 1.3f);
    // The head is a chain from (10, 7) over (16, 3), (23, 4) and (28, 9) to (29, 15). It is drawn
    // piece by piece because the radius drops from 1.6 to 1.5 on the way, and polyline takes a
    // single radius.
    badge_line(c, 1, A, 10, 7, 16, 3, 1.6f);
    badge_line(c, 1, A, 16, 3, 23, 4, 1.6f);
    badge_line(c, 1, A, 23, 4, 28, 9, 1.5f);
    badge_line(c, 1, A, 28, 9, 29, 15, 1.5f);
    badge_line(c, 1, A, 9, 7.5f, 10, 7, 0.8f);
    // This disc covers the joint where the long line, ending at (25, 5), meets the curved chain,
    // so it must follow both.
    badge_disc(c, 12, A, 24, 5.5f, 2.4f);
    badge_cell(c, 4, 2, 4, 10);
    badge_cell(c, 4, 1, 7, 12);
    badge_cell(c, 4, 2, 3, 13);
    badge_cell(c, 4, 1, 5, 15);
    badge_cell(c, 4, 2, 8, 9);
}

void paint_badge_gold(BadgeCanvas& c) {
    badge_polygon(c, 2, A, {{3, 29}, {7, 21}, {13, 17}, {20, 17}, {26, 21}, {29, 29}});
    // Each coin is two ellipses of one ramp. For (8.5, 25) the lower one spans y 23.8 to 26.2 in
    // shade 0, and the smaller one, half a cell higher, spans 23.7 to 25.3 in shade 2. What stays
    // visible of the first is a rim, thickest at the bottom.
    for (auto [x, y] : {BadgePoint{8.5f, 25}, {14.5f, 22}, {20.5f, 25}, {24.5f, 23}, {11.5f, 27}, {17.5f, 27}}) {
        badge_ellipse(c, 2, 0, x, y, 2.6f, 1.2f, 0);
        badge_ellipse(c, 2, 2, x, y - 0.5f, 2, 0.8f, 0);
    }
    badge_disc(c, 2, A, 12, 13, 7);
    // The ring keeps the ramp of the disc and changes only the shade, so it looks engraved. Its
    // outer radius of 5.6 inside a disc of 7 leaves a plain edge 1.4 cells wide.
    badge_ring(c, 2, 0, 12, 13, 4.6f, 5.6f);
    badge_rect(c, 2, 0, 11, 11, 12, 15);
    badge_rect(c, 2, 0, 10, 10, 13, 10);
    badge_rect(c, 2, 0, 10, 16, 13, 16);
    badge_ellipse(c, 2, A, 24, 9, 4, 4, 0);
    badge_ring(c, 2, 0, 24, 9, 2, 2.9f);
    badge_sparkle(c, 27, 16);
    badge_sparkle(c, 5, 7);
}

void paint_badge_wood(BadgeCanvas& c) {
    badge_rect(c, 3, A, 3, 18, 23, 27);
    badge_line(c, 3, 0, 4, 20.5f, 12, 20.5f, 0.4f);
    badge_line(c, 3, 0, 8, 23.5f, 19, 23.5f, 0.4f);
    badge_line(c, 3, 0, 5, 25.5f, 14, 25.5f, 0.4f);
    // The ellipse caps the right end of the block, which stops at column 23. The two rings, 1.5 to
    // 2.3 and 3.2 to 3.9, both fit inside its smaller half axis of 4.6 and leave bands of the
    // ellipse between them.
    badge_ellipse(c, 10, 1, 24.5f, 22.5f, 4.6f, 5.4f, 0);
    badge_ring(c, 3, 2, 24.5f, 22.5f, 1.5f, 2.3f);
    badge_ring(c, 3, 2, 24.5f, 22.5f, 3.2f, 3.9f);
    // The shaft ends at (15, 17), inside the polygon painted next, so that polygon hides its lower
    // end.
    badge_line(c, 15, A, 5, 3, 15, 17, 1.3f);
    badge_polygon(c, 1, A, {{10, 12.5f}, {14.5f, 11}, {17, 12.5f}, {20, 18.6f}, {11.5f, 18.6f}});
    badge_line(c, 1, 3, 12, 18.6f, 20, 17.6f, 0.5f);
    badge_cell(c, 3, 2, 23, 10);
    badge_cell(c, 3, 2, 24, 9);
    badge_cell(c, 3, 2, 26, 13);
    badge_cell(c, 3, 2, 25, 14);
}

void paint_badge_walls(BadgeCanvas& c) {
    // The wall starts as solid mortar and the stone is laid on top, so the seams are simply what
    // the stone leaves uncovered. Painting the stone first would bury it.
    badge_rect(c, 12, 1, 3, 9, 28, 28);
    for (int x : {3, 13, 23}) badge_rect(c, 12, 1, x, 3, x + 5, 8);
    // Each merlon is inset by one cell on all sides: the first has mortar on columns 3 to 8 and
    // rows 3 to 8, and stone on columns 4 to 7 and rows 4 to 7.
    for (int x : {4, 14, 24}) badge_rect(c, 13, A, x, 4, x + 3, 7);
    // First and last row of each course. Between them rows 9, 13, 18, 23 and 28 stay mortar, so a
    // change of one course must keep a free row on both sides.
    const int courses[4][2] = {{10, 12}, {14, 17}, {19, 22}, {24, 27}};
    const int joints[2][3] = {{10, 18, 26}, {6, 14, 22}};  // first and third course, second and fourth
    for (int k = 0; k < 4; ++k) {
        badge_rect(c, 13, A, 4, courses[k][0], 27, courses[k][1]);
        // k % 2 switches between the two joint sets. They are 4 columns apart, half the spacing of
        // 8, so a joint falls over the middle of the stones in the next course.
        for (int x : joints[k % 2]) badge_rect(c, 12, 1, x, courses[k][0], x, courses[k][1]);
    }
    // The crack takes one cell in each row from 14 to 20 and shifts by at most one column. It
    // comes after the courses because it also crosses the mortar row 18.
    for (auto [x, y] : {std::pair{17, 14}, {17, 15}, {18, 16}, {18, 17}, {17, 18}, {17, 19}, {18, 20}})
        badge_cell(c, 12, 0, x, y);
}

// The opening is built from the outside in: arch, dark gap, door. Each step is a disc for the
// round top and a rectangle for the straight sides, and each is narrower than the one before,
// which leaves a rim of the earlier ramp.
void paint_badge_rooms(BadgeCanvas& c) {
    badge_disc(c, 4, A, 16, 15, 13);
    badge_rect(c, 4, A, 3, 15, 28, 29);
    badge_disc(c, 12, 0, 16, 15, 8.5f);
    badge_rect(c, 12, 0, 8, 15, 23, 29);
    // Seven seams fan over the upper half from 180 to 360 degrees in steps of 30. As y grows
    // downward, a negative sine points up: k = 3 gives 270 degrees and a line from about (16, 6.5)
    // to (16, 2). The radii 8.5 and 13 are those of the two discs, so the seams cross just the
    // arch.
    for (int k = 0; k <= 6; ++k) {
        const float angle = (180.0f + 30.0f * static_cast<float>(k)) * 3.14159265f / 180.0f;
        const float ca = badge_cos(angle), sa = badge_sin(angle);
        badge_line(c, 4, 0, 16 + 8.5f * ca, 15 + 8.5f * sa, 16 + 13 * ca, 15 + 13 * sa, 0.45f);
    }
    badge_disc(c, 3, A, 16, 15.5f, 7.5f);
    badge_rect(c, 3, A, 9, 15, 22, 29);
    for (float x : {12.5f, 16.5f, 19.5f}) badge_line(c, 3, 0, x, 9, x, 29, 0.4f);
    badge_rect(c, 12, A, 9, 13, 22, 14);
    badge_rect(c, 12, A, 9, 23, 22, 24);
    badge_ring(c, 2, A, 20, 19, 1.2f, 2.2f);
    badge_rect(c, 4, A, 2, 29, 29, 30);
}

void paint_badge_spells(BadgeCanvas& c) {
    badge_polygon(c, 11, A, {{2, 15}, {16, 19}, {30, 15}, {30, 28}, {16, 31}, {2, 28}});
    badge_polygon(c, 10, A, {{3.5f, 13}, {15.5f, 17}, {15.5f, 28.5f}, {3.5f, 25.5f}});
    badge_polygon(c, 10, A, {{28.5f, 13}, {16.5f, 17}, {16.5f, 28.5f}, {28.5f, 25.5f}});
    // The lines on the right page mirror those on the left about x = 16: 5.5 pairs with 26.5 and
    // 13.5 with 18.5. Both sides drop by 2.4 toward the middle, close to the slope of the page
    // edges.
    for (float y : {18.0f, 21.0f, 24.0f}) {
        badge_line(c, 10, 0, 5.5f, y, 13.5f, y + 2.4f, 0.4f);
        badge_line(c, 10, 0, 18.5f, y + 2.4f, 26.5f, y, 0.4f);
    }
    badge_cell(c, 5, 2, 5, 16);
    badge_cell(c, 5, 2, 6, 16);
    float px = 16, py = 15;
    // A widening spiral in 21 segments. t runs to 1, rho grows from 1 to 7.5, the centre climbs
    // from y = 14 to y = 6 and the angle reaches 9 radians, nearly one and a half turns. Halving
    // rho for y flattens the loops. The last point is about (9.2, 7.5).
    for (int m = 1; m <= 21; ++m) {
        const float t = static_cast<float>(m) / 21.0f;
        const float rho = 6.5f * t + 1;
        const float x = 16 + rho * badge_cos(9 * t);
        const float y = 14 - 8 * t + 0.5f * rho * badge_sin(9 * t);
        // Segments 1 to 12 use shade 2 and the rest shade 1, since 12 / 21 is 0.57 and 13 / 21 is
        // 0.62. The radius grows with t from just over 0.5 to 1.1.
        badge_line(c, 17, t <= 0.6f ? 2 : 1, px, py, x, y, (1.2f * t + 1) * 0.5f);
        px = x;
        py = y;
    }
    badge_disc(c, 17, 3, 16, 9, 1.4f);
    badge_sparkle(c, 5, 4);
    badge_sparkle(c, 27, 5);
    badge_sparkle(c, 26, 10);
}

void paint_badge_slaps(BadgeCanvas& c) {
    // Cosine and sine of 0.25 radians, written as constants so that no library call is needed.
    // turn rotates a point by this angle about (19, 19), and the hand is laid out upright and then
    // tilted through it.
    constexpr float ca = 0.9689124f, sa = 0.24740396f;
    auto turn = [](float x, float y) {
        return BadgePoint{19 + (x - 19) * ca - (y - 19) * sa, 19 + (x - 19) * sa + (y - 19) * ca};
    };
    for (auto [x, y] : {BadgePoint{13.5f, 6.5f}, {17, 4.5f}, {20.5f, 5}, {24, 8}}) {
        const BadgePoint base = turn(x, 18), tip = turn(x, y);
        badge_line(c, 14, A, base.first, base.second, tip.first, tip.second, 1.6f);
        // The cell sits at the top of the rounded finger end, 1.6 above the tip, which is the
        // line's radius. For the first finger the tip turns to about (16.8, 5.5), which gives cell
        // (16, 3).
        badge_cell(c, 10, 2, static_cast<int>(std::trunc(tip.first - 0.5f)), static_cast<int>(std::trunc(tip.second - 1.6f)));
    }
    // The decimals here and in the two lines of radius 1.6 and 3 below are points already turned:
    // this centre is turn(19, 20), and the thumb runs from turn(13.5, 21) to turn(8.5, 15). A new
    // angle means working them out again, not just changing ca and sa.
    badge_ellipse_cs(c, 14, A, 18.752596f, 19.968912f, 6.5f, 7, ca, sa);
    badge_line(c, 14, A, 13.176174f, 19.577103f, 9.816035f, 12.526609f, 1.6f);
    badge_cell(c, 10, 2, 8, 11);
    badge_line(c, 14, A, 15.330348f, 25.287579f, 14.093328f, 30.132141f, 3);
    badge_line(c, 11, A, 12.330348f, 27.787579f, 18.830349f, 26.287579f, 0.8f);
    badge_line(c, 14, 0, 15.5f, 15, 19.5f, 22, 0.4f);
    badge_rect(c, 20, 1, 1, 9, 6, 9);
    badge_rect(c, 20, 1, 2, 14, 7, 14);
    badge_rect(c, 20, 1, 1, 19, 5, 19);
}

void paint_badge_traps(BadgeCanvas& c) {
    badge_rect(c, 4, A, 2, 23, 29, 29);
    badge_rect(c, 4, 0, 2, 26, 29, 26);
    // Row 26 splits the floor in two. Joints 9 and 20 belong to the upper half and 14 and 25 to
    // the lower, so they do not line up.
    for (auto [x, y0, y1] : {std::tuple{9, 23, 25}, {20, 23, 25}, {14, 27, 29}, {25, 27, 29}}) badge_rect(c, 4, 0, x, y0, x, y1);
    // Five spikes stand 5 columns apart and rise toward the middle one, with its tip at y = 3.
    // Each is 5.2 wide at the foot, so neighbours just touch. The socket is painted before its
    // spike, which then stands in it.
    for (auto [x, y] : {std::pair{6, 11}, {11, 7}, {16, 3}, {21, 7}, {26, 11}}) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        badge_rect(c, 12, 1, x - 3, 22, x + 2, 23);
        badge_polygon(c, 1, A, {{fx - 2.6f, 23}, {fx, fy}, {fx + 2.6f, 23}});
        badge_line(c, 1, 3, fx - 0.6f, fy + 3, fx - 1.6f, 22, 0.4f);
    }
    badge_line(c, 5, A, 16, 5.5f, 15.5f, 12.5f, 0.55f);
    badge_cell(c, 5, 1, 15, 13);
}

void paint_badge_towers(BadgeCanvas& c) {
    badge_polygon(c, 12, A, {{11.5f, 12}, {20.5f, 12}, {23, 30}, {9, 30}});
    for (float h : {16.5f, 21.5f, 26.5f}) {
        // Half the widening of the tower at height h. Its sides move out by 2.5 between y = 12 and
        // y = 30, so h = 21.5 gives 1.32 and a seam from 10.68 to 21.32, half a cell inside either
        // edge. The numbers must follow the polygon above.
        const float spread = 2.5f * (h - 12) / 18;
        badge_line(c, 12, 0, 11.5f - spread + 0.5f, h, 20.5f + spread - 0.5f, h, 0.4f);
    }
    badge_rect(c, 11, A, 8, 9, 23, 12);
    for (int x : {8, 13, 18, 22}) badge_rect(c, 11, A, x, 7, x + 1, 8);
    badge_polygon(c, 12, A, {{9, 8}, {16, 0.5f}, {23, 8}});
    polyline(c, 10, A, {{8.5f, 10}, {5, 7}, {4, 2}}, 0.8f);
    polyline(c, 10, A, {{23.5f, 10}, {27, 7}, {28, 2}}, 0.8f);
    badge_disc(c, 6, 1, 16, 18, 2.2f);
    badge_rect(c, 6, 1, 14, 18, 17, 22);
    badge_rect(c, 6, 2, 15, 17, 16, 21);
    badge_cell(c, 6, 3, 15, 18);
    badge_cell(c, 6, 3, 16, 19);
    badge_disc(c, 12, 0, 16, 27, 2.4f);
    badge_rect(c, 4, A, 3, 30, 28, 30);
}

void paint_badge_drowned(BadgeCanvas& c) {
    badge_polygon(c, 5, A, {{22, 4}, {20, 6.5f}, {16.5f, 6}, {17, 2}});
    badge_disc(c, 1, A, 15.5f, 14, 8);
    badge_rect(c, 12, 0, 9, 12, 21, 13);
    badge_line(c, 1, 0, 15.5f, 6, 15.5f, 20, 0.5f);
    // The water surface swings 1.6 around y = 18, so between 16.4 and 19.6. Painted after the
    // disc, which reaches y = 22, it hides the lower part of it. The glints and rings have to come
    // later still.
    badge_wave_fill(c, 7, A, 1, 31, 31, 18, 1.6f, 0.55f, 0);
    for (auto [x, y] : {BadgePoint{4, 23}, {14, 25}, {22, 22}, {9, 28}, {20, 28.5f}}) badge_line(c, 7, 3, x, y, x + 3.5f, y, 0.5f);
    badge_ring(c, 16, 3, 25, 12, 1, 2);
    badge_ring(c, 16, 3, 27, 6, 0.6f, 1.5f);
    badge_cell(c, 16, 3, 23, 2);
}

void paint_badge_burnt(BadgeCanvas& c) {
    badge_polygon(c, 3, A, {{28, 16.5f}, {30, 22}, {4, 28.5f}, {2, 23}});
    badge_line(c, 3, 0, 5, 25.5f, 28, 19.5f, 0.4f);
    // This repeats the right end of the long beam: it shares the corners (28, 16.5) and (30, 22),
    // and its other two lie on the long edges. If the beam moves, this piece must move with it.
    badge_polygon(c, 12, A, {{28, 16.5f}, {30, 22}, {21, 24.3f}, {19, 18.8f}});
    for (auto [x, y] : {std::pair{7, 23}, {9, 22}, {11, 24}, {13, 21}, {14, 23}}) badge_cell(c, 12, 2, x, y);
    for (auto [x, y] : {std::pair{21, 20}, {23, 19}, {24, 20}, {25, 21}, {27, 20}}) badge_cell(c, 6, 1, x, y);
    // The flame is layered from the outside in, with shades 0, 1 and 2 and then a single cell of
    // 3. Each layer is smaller than the last, so the order cannot be turned round without losing
    // the inner ones.
    badge_polygon(c, 6, 0,
                  {{17, 13}, {20, 4}, {22, 11}, {24.5f, 8}, {25.5f, 14}, {28, 17}, {14, 21}, {13, 14}, {16, 9}});
    badge_polygon(c, 6, 1,
                  {{19, 15}, {20.5f, 9}, {22, 14}, {24, 12}, {24.5f, 16}, {26, 18}, {16, 20}, {16, 15}, {18, 12.5f}});
    badge_polygon(c, 6, 2, {{20.5f, 13.8f}, {22.8f, 18.5f}, {19, 18.5f}});
    badge_cell(c, 6, 3, 21, 17);
    for (auto [x, y] : {std::pair{14, 3}, {26, 4}, {11, 6}, {29, 10}, {8, 12}}) badge_cell(c, 21, 1, x, y);
}

void paint_badge_siege(BadgeCanvas& c) {
    badge_line(c, 15, A, 13, 24, 17, 13, 1);
    badge_line(c, 15, A, 21, 24, 17, 13, 1);
    badge_line(c, 3, A, 6, 22, 24, 7, 1.1f);
    // Cosine and sine of -0.7 radians. With y growing downward the negative angle tilts the
    // ellipse up to the right, nearly along the arm from (6, 22) to (24, 7).
    badge_ellipse_cs(c, 15, A, 24.5f, 6.5f, 3.2f, 2, 0.7648422f, -0.64421767f);
    badge_disc(c, 4, A, 25, 3.5f, 2.8f);
    badge_rect(c, 3, A, 3, 22, 28, 24);
    badge_disc(c, 12, A, 17, 13, 1.4f);
    badge_line(c, 12, 1, 6, 22, 10, 22, 0.5f);
    // The wheel parts have radii that do not meet: the ring covers 2.6 to 3.3 and the hub ends at
    // 1.2, so the disc of radius 4 shows between them and as a tyre outside.
    for (float x : {8.0f, 23.0f}) {
        badge_disc(c, 15, A, x, 25.5f, 4);
        badge_ring(c, 15, 0, x, 25.5f, 2.6f, 3.3f);
        badge_disc(c, 1, A, x, 25.5f, 1.2f);
    }
    badge_rect(c, 4, A, 1, 30, 30, 30);
}

void paint_badge_captured(BadgeCanvas& c) {
    badge_ring(c, 1, A, 9, 20, 3.5f, 6.5f);
    badge_ring(c, 1, A, 23, 20, 3.5f, 6.5f);
    badge_rect(c, 12, A, 7, 13, 11, 15);
    badge_rect(c, 12, A, 21, 13, 25, 15);
    badge_disc(c, 12, 0, 9, 24.5f, 1.2f);
    badge_disc(c, 12, 0, 23, 24.5f, 1.2f);
    // With angle 0 the first half axis lies along x, so this link is tall and flat below is wide.
    // The two dark cells form the hole and must follow the ellipse.
    auto upright = [&](int x, int y) {
        badge_ellipse(c, 1, A, static_cast<float>(x), static_cast<float>(y), 1.6f, 2.6f, 0);
        badge_cell(c, 12, 0, x, y - 1);
        badge_cell(c, 12, 0, x, y);
    };
    auto flat = [&](float x, float y) {
        badge_ellipse(c, 12, A, x, y, 2.6f, 1.6f, 0);
        // Cells need whole coordinates, so the centre is cut to its cell: flat(12, 7.5) darkens
        // (11, 7) and (12, 7).
        const int ix = static_cast<int>(std::trunc(x)), iy = static_cast<int>(std::trunc(y));
        badge_cell(c, 12, 0, ix - 1, iy);
        badge_cell(c, 12, 0, ix, iy);
    };
    // Links are laid from left to right and each overlaps the one before, which makes them look
    // joined. The outer two reach down to y = 13.6, onto the blocks that start at row 13, and so
    // are painted after those.
    upright(9, 11);
    flat(12, 7.5f);
    upright(16, 6);
    flat(20, 7.5f);
    upright(23, 11);
}

void paint_badge_drawbridge(BadgeCanvas& c) {
    badge_rect(c, 4, A, 14, 4, 29, 29);
    for (int x : {14, 19, 24}) badge_rect(c, 4, A, x, 1, x + 2, 3);
    for (int y : {9, 15, 21}) badge_rect(c, 4, 0, 14, y, 29, y);
    badge_disc(c, 12, 0, 22, 16, 4.5f);
    badge_rect(c, 12, 0, 18, 16, 26, 28);
    // Bars on odd columns 19 to 25 inside an opening from 18 to 26 leave a dark column between
    // neighbours and at both sides.
    for (int x : {19, 21, 23, 25}) badge_rect(c, 12, 2, x, 13, x, 22);
    badge_wave_fill(c, 7, A, 1, 18, 31, 26.5f, 0.8f, 1.1f, 0);
    badge_line(c, 3, A, 18, 27, 4, 17, 2);
    // Plank seams at a quarter, half and three quarters of the bridge; t = 0.25 gives (14.5,
    // 24.5). The offset (0.87, -1.22) is at right angles to the bridge and about 1.5 long, so a
    // seam stays within the line's radius of 2.
    for (float t : {0.25f, 0.5f, 0.75f}) {
        const float x = 18 - 14 * t, y = 27 - 10 * t;
        badge_line(c, 3, 0, x - 0.87f, y + 1.22f, x + 0.87f, y - 1.22f, 0.4f);
    }
    badge_disc(c, 12, A, 18, 27, 1.3f);
    // The chain runs from (4.5, 15) to (14, 8) with alternating ramps. The steps are about 2.36
    // long and the discs 1.8 wide, which leaves small gaps between links.
    for (int d = 0; d <= 5; ++d)
        badge_disc(c, d % 2 == 0 ? 1 : 12, A, 4.5f + 1.9f * static_cast<float>(d), 15 - 1.4f * static_cast<float>(d), 0.9f);
}

void paint_badge_wins(BadgeCanvas& c) {
    badge_disc(c, 5, A, 10.5f, 20, 6);
    badge_disc(c, 5, A, 21.5f, 20, 6);
    // The top corners lie close to the sides of the two discs at y = 22, so the three shapes of
    // one ramp close into a single outline.
    badge_polygon(c, 5, A, {{4.7f, 22}, {27.3f, 22}, {16, 31.2f}});
    badge_rect(c, 5, 3, 8, 17, 10, 17);
    badge_rect(c, 5, 3, 7, 18, 8, 18);
    badge_cell(c, 5, 3, 7, 19);
    badge_line(c, 15, A, 12, 2, 12, 21, 0.9f);
    badge_disc(c, 2, A, 12, 2, 1.3f);
    badge_polygon(c, 2, A, {{13, 4}, {26.5f, 4}, {23, 8}, {26.5f, 12}, {13, 12}});
    badge_line(c, 2, 0, 14.5f, 6, 21.5f, 6.5f, 0.4f);
    badge_line(c, 2, 0, 14.5f, 9.5f, 21.5f, 9.5f, 0.4f);
}

void paint_badge_missions(BadgeCanvas& c) {
    badge_polygon(c, 4, A, {{5, 30}, {8, 25}, {14, 24}, {22, 25}, {27, 30}});
    // The full outline is filled first in shade 1. The next two polygons reuse its corners to lay
    // a strip of shade 2 on the left and one of shade 0 on the right, so the strips end exactly at
    // the outline.
    badge_polygon(c, 8, 1, {{16, 1.5f}, {22, 9}, {19.5f, 27}, {12.5f, 27}, {10, 9}});
    badge_polygon(c, 8, 2, {{16, 1.5f}, {14, 9}, {14.5f, 27}, {12.5f, 27}, {10, 9}});
    badge_polygon(c, 8, 0, {{16, 1.5f}, {22, 9}, {19.5f, 27}, {18.5f, 27}, {18.5f, 9}});
    badge_line(c, 8, 3, 12.5f, 7.5f, 12.5f, 16.5f, 0.4f);
    badge_polygon(c, 8, 1, {{6, 14}, {9.5f, 18}, {10.5f, 27}, {6.5f, 27}, {4.5f, 19}});
    badge_polygon(c, 8, 2, {{6, 14}, {4.5f, 19}, {6.5f, 27}, {7.5f, 27}, {6.5f, 18}});
    badge_polygon(c, 8, 0, {{26, 16}, {28, 21}, {26.5f, 27}, {22, 27}, {23, 20}});
    badge_sparkle(c, 24, 5);
    badge_sparkle(c, 4, 8);
}

void paint_badge_coop(BadgeCanvas& c) {
    badge_line(c, 14, A, 0, 25, 11, 19.5f, 3);
    badge_line(c, 5, A, 32, 25, 21, 19.5f, 3);
    badge_line(c, 11, A, 3, 21, 6, 27.5f, 1);
    badge_line(c, 12, A, 29, 21, 26, 27.5f, 1);
    badge_ellipse(c, 5, A, 19.5f, 18.5f, 5.5f, 4.5f, 0);
    badge_ellipse(c, 14, A, 12.5f, 18.5f, 5, 4.8f, 0);
    // Four bent fingers at q = 15, 17.4, 19.8 and 22.2. Each is two lines that share the knuckle
    // at (q + 1, 17.5). They are 2 wide at a spacing of 2.4, so a little of the other hand can
    // show between them.
    for (int n = 0; n <= 3; ++n) {
        const float q = 15 + 2.4f * static_cast<float>(n);
        badge_line(c, 14, A, q - 0.5f, 15, q + 1, 17.5f, 1);
        badge_line(c, 14, A, q + 1, 17.5f, q + 0.6f, 21, 1);
        badge_cell(c, 10, 3, static_cast<int>(std::trunc(q + 0.6f)), 22);
    }
    // The thumb of ramp 5 goes over the ramp 14 hand, whose fingers went over the ramp 5 hand.
    // This back and forth order is what makes the two look clasped.
    badge_line(c, 5, A, 19, 14.5f, 12, 14, 1.1f);
    badge_cell(c, 10, 3, 11, 14);
    badge_sparkle(c, 16, 6);
    badge_sparkle(c, 8, 9);
    badge_sparkle(c, 25, 10);
}

void paint_badge_minutes(BadgeCanvas& c) {
    // Centre 13 and half width 8 put the hourglass between x = 5 and x = 21, clear of the candle
    // that starts at column 22.
    paint_badge_shape(c, 3, 3, 13, 8);
    badge_rect(c, 10, A, 23, 15, 27, 28);
    badge_rect(c, 12, A, 22, 28, 28, 29);
    badge_cell(c, 12, 0, 25, 14);
    badge_polygon(c, 6, 1, {{23.5f, 13}, {25, 7}, {26.6f, 13}});
    badge_polygon(c, 6, 3, {{24.4f, 13}, {25, 9.5f}, {25.8f, 13}});
}

void paint_badge_flawless(BadgeCanvas& c) {
    badge_polygon(c, 2, A, {{5, 3}, {27, 3}, {27, 15}, {24, 22}, {16, 30}, {8, 22}, {5, 15}});
    // The same outline drawn in by about 2.5 cells, for example 5 to 7.5 and 30 to 27 at the
    // bottom point. The first polygon remains visible as a border around it.
    badge_polygon(c, 19, A, {{7.5f, 5.5f}, {24.5f, 5.5f}, {24.5f, 15}, {22, 21}, {16, 27}, {10, 21}, {7.5f, 15}});
    badge_polygon(c, 19, 2, {{7.5f, 5.5f}, {16, 5.5f}, {16, 27}, {10, 21}, {7.5f, 15}});
    badge_rect(c, 2, A, 15, 7, 16, 23);
    badge_rect(c, 2, A, 10, 12, 21, 13);
    badge_disc(c, 8, A, 16, 12.5f, 2);
    badge_sparkle(c, 26, 4);
    badge_sparkle(c, 4, 20);
    badge_cell(c, 20, 2, 28, 9);
}

void paint_badge_speedrun(BadgeCanvas& c) {
    // a mirrors the wing about x = 16: 16 + 6 * a is 10 on the left and 22 on the right. Those
    // inner edges match the half width of 6 of the hourglass, which is painted afterwards and
    // meets them.
    for (float a : {-1.0f, 1.0f}) {
        badge_polygon(c, 10, A,
                      {{16 + 6 * a, 19}, {16 + 13 * a, 17}, {16 + 15 * a, 13}, {16 + 14.5f * a, 10},
                       {16 + 15.5f * a, 6}, {16 + 13 * a, 4}, {16 + 6 * a, 10}});
        badge_line(c, 10, 0, 16 + 6.5f * a, 10.5f, 16 + 14 * a, 9, 0.4f);
        badge_line(c, 10, 0, 16 + 6.5f * a, 13.5f, 16 + 15 * a, 12, 0.4f);
        badge_line(c, 10, 0, 16 + 6.5f * a, 16.5f, 16 + 13.5f * a, 15, 0.4f);
    }
    paint_badge_shape(c, 4, 2, 16, 6);
    // The second bolt is the first one moved 21 cells to the left, not mirrored: x from 25 to 28
    // becomes 4 to 7.
    for (float dx : {0.0f, -21.0f})
        polyline(c, 18, 2, {{27 + dx, 20}, {25 + dx, 24}, {28 + dx, 24}, {25.5f + dx, 29.5f}}, 0.6f);
}

void paint_badge_campaign(BadgeCanvas& c) {
    badge_polygon(c, 2, A, {{4, 22}, {3, 8}, {10, 15}, {16, 5}, {22, 15}, {29, 8}, {28, 22}});
    badge_rect(c, 2, A, 4, 21, 27, 27);
    // Only the shade changes here. Rows 21 and 27 of the band keep the automatic shade and stay as
    // its edges.
    badge_rect(c, 2, 0, 4, 22, 27, 26);
    badge_disc(c, 2, A, 3, 7, 1.8f);
    badge_disc(c, 2, A, 16, 3.5f, 1.8f);
    badge_disc(c, 2, A, 29, 7, 1.8f);
    badge_disc(c, 5, A, 8.5f, 24, 1.3f);
    badge_disc(c, 5, A, 23.5f, 24, 1.3f);
    badge_polygon(c, 8, 1, {{11.5f, 17.5f}, {16, 11}, {20.5f, 17.5f}, {16, 26}});
    badge_polygon(c, 8, 2, {{15, 17.5f}, {16, 11}, {11.5f, 17.5f}, {16, 26}});
    badge_cell(c, 8, 3, 14, 15);
    badge_cell(c, 8, 3, 14, 16);
    badge_sparkle(c, 7, 13);
    badge_sparkle(c, 26, 14);
    badge_sparkle(c, 16, 0);
}

void paint_badge_surface(BadgeCanvas& c) {
    // Eight rays, 45 degrees apart, from radius 9 to 13. With their rounded ends they begin at
    // radius 8, one cell outside the disc of 7. The wave painted later hides the ray that points
    // straight down.
    for (int k = 0; k < 8; ++k) {
        const float theta = static_cast<float>(k) * 0.7853982f;
        const float ca = badge_cos(theta), sa = badge_sin(theta);
        badge_line(c, 18, 1, 16 + 9 * ca, 14 + 9 * sa, 16 + 13 * ca, 14 + 13 * sa, 1);
    }
    badge_disc(c, 18, 2, 16, 14, 7);
    badge_disc(c, 18, 3, 14.5f, 12.5f, 4);
    badge_wave_fill(c, 9, A, 1, 31, 31, 21, 2.5f, 0.22f, 0.4f);
    for (int x : {3, 7, 12, 19, 24, 28}) {
        const float fx = static_cast<float>(x);
        // The same curve as the wave fill above: base 21, height 2.5, factor 0.22 and phase 0.4,
        // taken at the cell centre. For x = 3 it gives about 23.3. Change both together, or the
        // blades float above the ground or sink into it.
        const float h = 21 + 2.5f * badge_sin(0.22f * (fx + 0.5f) + 0.4f);
        badge_line(c, 9, 2, fx + 0.5f, h, fx - 0.5f, h - 3, 0.5f);
    }
    badge_cell(c, 5, 2, 10, 26);
    badge_cell(c, 18, 2, 22, 27);
    badge_cell(c, 20, 1, 16, 28);
}

void paint_badge_defeat(BadgeCanvas& c) {
    badge_ellipse(c, 10, A, 16, 27, 14, 2.8f, 0);
    badge_ellipse(c, 10, 0, 16, 26.5f, 9, 1.5f, 0);
    // The handle is a full ring, and the pot painted next covers its left part.
    badge_ring(c, 10, A, 24.5f, 18.5f, 2, 4);
    badge_polygon(c, 10, A, {{7, 20}, {6, 13}, {26, 13}, {25, 20}, {21, 26}, {11, 26}});
    badge_rect(c, 19, A, 7, 16, 25, 17);
    for (int x : {9, 13, 17, 21}) badge_cell(c, 19, 2, x, 16);
    badge_ellipse(c, 22, 1, 16, 13.5f, 9.5f, 1.8f, 0);
    badge_ellipse(c, 22, 3, 14, 13, 3, 0.6f, 0);
    // Three wisps of five segments, each starting afresh at y = 10 and climbing 1.5 a step to 2.5.
    // The sine sways x by up to 1.3: the first wisp goes from (11, 10) to about (12.3, 8.5).
    for (float x0 : {11.0f, 16.0f, 21.0f}) {
        float px = x0, py = 10;
        for (int k = 1; k <= 5; ++k) {
            const float x = x0 + 1.3f * badge_sin(1.4f * static_cast<float>(k));
            const float y = 10 - 1.5f * static_cast<float>(k);
            badge_line(c, 21, 3, px, py, x, y, 0.45f);
            px = x;
            py = y;
        }
    }
}

void paint_badge_legend(BadgeCanvas& c) {
    for (float s : {-1.0f, 1.0f}) {
        float px = 16 + 3 * s, py = 29;
        for (int i = 0; i <= 6; ++i) {
            // Half a pi points straight down here, and s opens the angle to one side or the other.
            // For s = 1 and i = 0 the point is about (11.9, 27.3), while the stem began at (19,
            // 29), so the two branches cross at the bottom. At i = 6 it ends near (7.3, 7.7).
            const float theta = (0.33f * static_cast<float>(i) + 0.35f) * s + 1.5707964f;
            const float ct = badge_cos(theta), st = badge_sin(theta);
            const float x = 16 + 12 * ct, y = 16 + 12 * st;
            badge_line(c, 9, 0, px, py, x, y, 0.5f);
            badge_ellipse(c, 9, A, 16 + 14.2f * ct, 16 + 14.2f * st, 2.2f, 1.1f, theta + 0.6f * s);
            // Leaves sit outside the stem at radius 14.2 and inside at 10, tilted 0.6 radians in
            // opposite directions. The last step has no inner leaf, so a branch ends with an outer
            // one.
            if (i < 6) badge_ellipse(c, 9, A, 16 + 10 * ct, 16 + 10 * st, 2, 1, theta - 0.6f * s);
            px = x;
            py = y;
        }
    }
    badge_line(c, 5, A, 13, 29, 19, 29, 0.7f);
    paint_badge_star(c, A, 4.2f, 10);
    // Both stars share one centre, so the smaller one lands as a bright core on the larger and has
    // to come second.
    paint_badge_star(c, 3, 1.8f, 4);
}

void paint_badge_wyrm(BadgeCanvas& c) {
    // Both horns start inside the head polygon painted below, which covers their roots.
    polyline(c, 10, A, {{10, 9}, {6, 5}, {2, 4}}, 1.1f);
    polyline(c, 10, A, {{13, 8}, {11, 3}, {7, 0.5f}}, 1);
    badge_polygon(c, 5, A, {{2, 31}, {4, 18}, {9, 10}, {14, 22}, {12, 31}});
    for (auto [x, y] : {BadgePoint{3, 22}, {3.5f, 27}, {5.5f, 16}})
        badge_polygon(c, 6, A, {{x, y}, {x - 3, y + 0.5f}, {x + 0.5f, y + 3}});
    badge_polygon(c, 5, A, {{6, 12}, {12, 7}, {21, 9}, {29, 12}, {29.5f, 15}, {19, 16.5f}, {12, 20}});
    badge_polygon(c, 5, A, {{10, 22}, {12, 19}, {19, 18}, {27, 21}, {26, 23.5f}, {16, 24}});
    // The mouth is painted after both jaws and shares the corner (19, 18) with the lower one, so
    // it cuts a clean dark wedge. The cells of ramp 10 are set on it afterwards.
    badge_polygon(c, 12, 0, {{29, 15}, {27, 20.5f}, {19, 18}, {19, 16.4f}});
    for (auto [x, y] : {std::pair{20, 16}, {22, 17}, {24, 17}, {26, 18}, {21, 19}, {25, 19}}) badge_cell(c, 10, 3, x, y);
    // Cosine and sine of 0.2 radians, a slight tilt along the brow. The pupil and the brow line
    // follow because they lie on top of this ellipse.
    badge_ellipse_cs(c, 18, 2, 16, 11.5f, 2.4f, 1.4f, 0.9800666f, 0.19866933f);
    badge_rect(c, 12, 0, 16, 11, 16, 12);
    badge_line(c, 5, 0, 13, 9.6f, 19, 10, 0.45f);
    badge_cell(c, 12, 0, 27, 11);
    badge_line(c, 5, 3, 16, 22, 25, 21.5f, 0.4f);
    for (auto [x, y] : {std::pair{30, 18}, {29, 22}, {28, 25}, {24, 27}, {30, 27}}) badge_cell(c, 21, 1, x, y);
}

void paint_badge_fullhand(BadgeCanvas& c) {
    badge_polygon(c, 10, A, {{11, 7.5f}, {14.5f, 7.5f}, {12, 2.5f}});
    badge_polygon(c, 10, A, {{17.5f, 7.5f}, {21, 7.5f}, {20, 2.5f}});
    badge_polygon(c, 9, A, {{8, 11}, {8, 14}, {3.5f, 10}});
    badge_polygon(c, 11, A, {{24, 11}, {24, 14}, {28.5f, 10}});
    // The list runs from back to front. The heads at (16, 10) and (16, 16) are only 6 apart while
    // each is 8.6 wide, so the later one covers part of the earlier. Reordering the list changes
    // who stands in front.
    const std::tuple<float, float, uint8_t> heads[] = {{16, 10, 5},    {9, 16.5f, 9}, {23, 16.5f, 11},
                                                       {16, 16, 10},   {10.5f, 22, 1}, {21.5f, 22, 13}};
    for (auto [x, y, ramp] : heads) {
        // The wider disc leaves a dark rim of 0.7 around the head, which keeps overlapping heads
        // apart.
        badge_disc(c, 12, 0, x, y, 4.3f);
        badge_disc(c, ramp, A, x, y, 3.6f);
        const int ix = static_cast<int>(std::trunc(x)), iy = static_cast<int>(std::trunc(y));
        badge_cell(c, 18, 2, ix - 2, iy);
        badge_cell(c, 18, 2, ix + 1, iy);
        badge_cell(c, 12, 0, ix - 1, iy + 2);
        badge_cell(c, 12, 0, ix, iy + 2);
    }
    // The palm comes after the heads and hides the lower part of the front pair, which reaches
    // down to y = 26.3, so they seem to be held in it.
    badge_polygon(c, 14, A,
                  {{2, 20}, {5, 23.5f}, {27, 23.5f}, {30, 20}, {30.5f, 24}, {26, 29.8f}, {6, 29.8f}, {1.5f, 24}});
    badge_line(c, 14, A, 30, 21, 29, 15, 1.5f);
    badge_line(c, 14, A, 2, 22, 3, 17, 1.5f);
    badge_cell(c, 10, 3, 28, 13);
    badge_cell(c, 10, 3, 3, 15);
    badge_line(c, 14, 0, 8, 27.5f, 24, 27.5f, 0.4f);
}

}  // namespace

// The position in this list is the slot and so the place in the atlas: paint_badge_slaps is number
// 8 and lands at (0, 32), paint_badge_fullhand is 27 and lands at (96, 96). Inserting a painter in
// the middle moves all later badges. A list that is too short still compiles and leaves null
// pointers at its end.
const std::array<BadgePainter, badge_count> badge_painters = {
    paint_badge_heroes,    paint_badge_bosses,   paint_badge_dug,     paint_badge_gold,     paint_badge_wood,
    paint_badge_walls,     paint_badge_rooms,    paint_badge_spells,  paint_badge_slaps,    paint_badge_traps,
    paint_badge_towers,    paint_badge_drowned,  paint_badge_burnt,   paint_badge_siege,    paint_badge_captured,
    paint_badge_drawbridge, paint_badge_wins,    paint_badge_missions, paint_badge_coop,    paint_badge_minutes,
    paint_badge_flawless,  paint_badge_speedrun, paint_badge_campaign, paint_badge_surface, paint_badge_defeat,
    paint_badge_legend,    paint_badge_wyrm,     paint_badge_fullhand,
};

}  // namespace bm
