/*
 * Checks that leaving vertices out of long lines and rings does not visibly change the picture.
 * The first tests call the helpers that find visible runs, thin points and pick sharp turns, with
 * small inputs and exact results. The later ones paint whole shapes through ShapePainter and
 * compare pixels, either with Qt drawing the full point list or with another ShapePainter picture.
 * They also cover cancelling, pausing and resuming, and vertices that are not finite. Coordinates
 * are in device pixels of a 200 x 100 picture, with y growing downwards.
 */
#include "platform/carto/draw/device_thinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "platform/carto/draw/shape_painter.h"
#include "tests/platform/carto/shapes.h"

namespace carto::test {
namespace {

TEST(DeviceThinningTest, LinesAreCutWhereBothEndsOfASegmentLieBeyondOneSide)
{
    // Left twice, across, up through the top, along above it, back down.
    const std::vector<QPointF> line{{-50, 50}, {-40, 50}, {10, 50}, {20, 50}, {20, -50}, {30, -60}, {40, 50}};
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    visible_runs(line, QRectF(0, 0, 100, 100), runs);
    // Each pair holds the first and last vertex of a run, both included. Segment 0-1 lies left of
    // the view and segment 4-5 above it, so both are cut. Segment 3-4 stays because it starts
    // inside.
    const std::vector<std::pair<std::size_t, std::size_t>> expected{{1, 4}, {5, 6}};
    EXPECT_EQ(runs, expected);
}

// One call of thin_device_points(): the tolerance is a distance in device pixels, and ring tells a
// closed outline from an open line.
struct ThinningCase {
    const char* name;
    std::vector<QPointF> points;
    double tolerance;
    bool ring;
    std::vector<QPointF> expected;
};

TEST(DeviceThinningTest, KeepsEndsClosuresAndCornersLeavesOutTheRest)
{
    const QRectF visible(0, 0, 100, 100);
    // In the first case 10.2 and 10.4 lie within 0.5 of 10 and go, while 10.6 is 0.6 away and
    // stays; 10.7 stays as the end. In the corner case (-20, 200) is beyond both the left and the
    // bottom. Without it, the line from (-10, 50) to (40, 200) would enter the view at (0, 80) and
    // draw across its corner.
    const std::vector<ThinningCase> cases{
        {"vertices within the tolerance of the last kept go, the last stays",
         {{10, 10}, {10.2, 10}, {10.4, 10}, {10.6, 10}, {10.7, 10}}, 0.5, false, {{10, 10}, {10.6, 10}, {10.7, 10}}},
        {"no tolerance keeps repeated vertices inside", {{10, 10}, {10, 10}, {20, 10}}, 0, false,
         {{10, 10}, {10, 10}, {20, 10}}},
        {"a run beyond the left side shrinks to its ends; the ring stays closed",
         {{50, 50}, {-10, 50}, {-20, 40}, {-30, 60}, {-10, 70}, {50, 50}}, 0, true,
         {{50, 50}, {-10, 50}, {-10, 70}, {50, 50}}},
        {"from beyond the left to beyond the bottom the corner vertex stays",
         {{50, 50}, {-10, 50}, {-20, 60}, {-20, 200}, {30, 210}, {40, 200}, {50, 50}}, 0, true,
         {{50, 50}, {-10, 50}, {-20, 200}, {40, 200}, {50, 50}}},
        {"a ring inside one pixel is drawn as it was",
         {{10, 10}, {10.1, 10}, {10.1, 10.1}, {10, 10.1}, {10, 10}}, 0.5, true,
         {{10, 10}, {10.1, 10}, {10.1, 10.1}, {10, 10.1}, {10, 10}}},
        {"a line inside one pixel is drawn as it was", {{10, 10}, {10.3, 10}, {10, 10.1}}, 0.5, false,
         {{10, 10}, {10.3, 10}, {10, 10.1}}},
    };
    for (const auto& c : cases) {
        std::vector<QPointF> kept;
        thin_device_points(c.points, visible, c.tolerance, c.ring, kept);
        EXPECT_EQ(kept, c.expected) << c.name;
    }
}

// A bevel falls short of a round join by half the pen width times 1 - cos(turn / 2). For a turn of
// 0.35 radians that is about 0.015 pixels with a pen of 2 and 0.15 with a pen of 20, so the same
// turn is listed for the wide pen only. In the last case the segment of 0.8 is shorter than half
// the pen, 1, and the answer is false.
TEST(DeviceThinningTest, OnlyTurnsABevelCannotStandForAreCut)
{
    const struct {
        const char* name;
        std::vector<QPointF> points;
        double pen_width;
        bool cut;
        std::vector<std::size_t> turns;
    } cases[] = {
        {"a right angle", {{0, 0}, {10, 0}, {10, 10}}, 2, true, {1}},
        {"a turn of 20 degrees", {{0, 0}, {10, 0}, {10 + 10 * std::cos(0.35), 10 * std::sin(0.35)}}, 2, true, {}},
        {"the same turn with a pen ten times wider", {{0, 0}, {30, 0}, {30 + 30 * std::cos(0.35), 30 * std::sin(0.35)}},
         20, true, {1}},
        {"turning back", {{0, 0}, {10, 0}, {0, 0.5}}, 2, true, {1}},
        {"a sharp turn beside a segment shorter than half the pen", {{0, 0}, {10, 0}, {10, 0.8}}, 2, false, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::size_t> turns;
        EXPECT_EQ(sharp_turns(c.points, c.pen_width, turns), c.cut) << c.name;
        // The list of turns has a meaning only when the answer is true.
        if (c.cut) {
            EXPECT_EQ(turns, c.turns) << c.name;
        }
    }
}

// The shape drawn by our painter, and every one of its device points drawn
// by Qt with the same pen: the reference.
struct Drawn {
    QImage thinned;
    QImage reference;
};

// Takes parts in device coordinates and paints them twice on white, with the same antialiasing.
// The map and device rectangles have equal sizes, so one map unit is one pixel and the painter
// gets back the points the reference draws, up to rounding.
Drawn draw_both(const std::vector<std::vector<QPointF>>& parts, bool area, const SymbolStyle& style)
{
    const ViewTransform view(MapRect{0, 0, 200, 100}, DeviceRect{0, 0, 200, 100});
    IGeometryPtr shape = create_geometry(area ? esriGeometryPolygon : esriGeometryPolyline);
    com::ptr<IGeometryCollection> collection(shape);
    for (const auto& part : parts) {
        IGeometryPtr path = create_geometry(area ? esriGeometryRing : esriGeometryPath);
        com::ptr<IPointCollection> points(path);
        // Map y grows upwards: y of the device is 100 - y of the map.
        for (const QPointF& p : part)
            points->AddPoint(point(p.x(), 100 - p.y()));
        collection->AddGeometry(path);
    }
    Drawn drawn{QImage(200, 100, QImage::Format_ARGB32_Premultiplied),
                QImage(200, 100, QImage::Format_ARGB32_Premultiplied)};
    for (QImage* image : {&drawn.thinned, &drawn.reference}) {
        // A new QImage has undefined pixels, so both pictures need the fill before anything is
        // compared.
        image->fill(Qt::white);
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        if (image == &drawn.thinned) {
            ShapePainter(painter, view).paint(shape, style);
            continue;
        }
        painter.setPen(style.pen);
        painter.setBrush(area ? style.brush : QBrush(Qt::NoBrush));
        if (!area) {
            for (const auto& part : parts)
                painter.drawPolyline(part.data(), static_cast<int>(part.size()));
        } else {
            // The rings go into one path, so that the odd-even rule leaves a ring inside another
            // unpainted as a hole. Drawn one by one, the inner ring would be filled as well.
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            for (const auto& part : parts)
                path.addPolygon(QPolygonF(QList<QPointF>(part.begin(), part.end())));
            painter.drawPath(path);
        }
    }
    return drawn;
}

// Pixel counts from compare(). A pixel is inked as soon as it is not pure white, so faint
// antialiased edges count too.
struct Difference {
    int inked_thinned = 0;
    int inked_reference = 0;
    int apart = 0;  // pixels differing by more than a quarter in a channel
    int lost = 0;  // pixels more than half inked in one picture, near white in the other
};

// How far the strongest channel is from white, 0 to 255. The line colour (200, 30, 30) gives 225,
// the fill (90, 160, 220) gives 165 and its outline 145, so a fully covered pixel of any of them
// passes the 128 that compare() asks for.
int ink(QRgb p)
{
    return std::max({255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p)});
}

// Both pictures must have the same size, as the loops run over that of a. Comparing a picture with
// itself is a way to count its inked pixels.
Difference compare(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            d.inked_thinned += p != qRgb(255, 255, 255);
            d.inked_reference += q != qRgb(255, 255, 255);
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 ||
                std::abs(qBlue(p) - qBlue(q)) > 64)
                ++d.apart;
            // The larger and smaller ink are taken without regard to the picture they come from,
            // so a stroke missing from the thinned picture and one added to it both count.
            if (std::max(ink(p), ink(q)) > 128 && std::min(ink(p), ink(q)) < 32)
                ++d.lost;
        }
    }
    return d;
}

SymbolStyle line_style()
{
    SymbolStyle style;
    style.kind = SymbolStyle::Kind::line;
    style.pen = QPen(QColor(200, 30, 30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return style;
}

SymbolStyle fill_style()
{
    SymbolStyle style;
    style.kind = SymbolStyle::Kind::fill;
    style.pen = QPen(QColor(110, 110, 110), 1);
    style.brush = QBrush(QColor(90, 160, 220));
    return style;
}

// A pen as dashed line symbols make it: the dashes run on along the whole path.
SymbolStyle dashed(SymbolStyle style)
{
    style.pen.setStyle(Qt::DashLine);
    // Qt measures dashes in pen widths, so this also sets their length in pixels. It widens the
    // one-pixel outline of fill_style() to 2.
    style.pen.setWidthF(2);
    style.pen.setCapStyle(Qt::RoundCap);
    style.pen.setJoinStyle(Qt::RoundJoin);
    return style;
}

// Samples a curve at i = 0 to count - 1. The end of a full circle is therefore not included, and
// rings append their first point themselves.
std::vector<QPointF> traced(int count, const std::function<QPointF(int)>& at)
{
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i)
        points.push_back(at(i));
    return points;
}

TEST(DeviceThinningTest, ThinnedShapesDrawTheSamePixelsAsEveryVertex)
{
    struct Case {
        const char* name;
        std::vector<std::vector<QPointF>> parts;
        bool area;
        SymbolStyle style;
    };
    // Ten vertices a pixel along a wave.
    const auto dense = traced(1900, [](int i) { return QPointF(5 + i * 0.1, 50 + 30 * std::sin(i * 0.01)); });
    // The same zigzagging across it.
    const auto zigzag = traced(1900, [](int i) {
        return QPointF(5 + i * 0.1, 50 + 30 * std::sin(i * 0.01) + ((i % 2) ? 0.3 : -0.3));
    });
    // Segments of 2.5 pixels turning by up to 50 degrees, each way.
    std::vector<QPointF> winding{{20, 20}};
    for (int i = 1; i < 600; ++i) {
        // The sine makes the sharp turns to either side. The drift of 0.031 adds up to about 18.6
        // radians over the 600 steps, nearly three full turns, so the line curls round and does
        // not run straight off.
        const double heading = 0.87 * std::sin(i * 1.7) + i * 0.031;
        winding.push_back(winding.back() + QPointF(2.5 * std::cos(heading), 2.5 * std::sin(heading)));
    }
    // A zoomed-in line: a wave far wider and taller than the view, in and out of it.
    const auto wide = traced(4000, [](int i) { return QPointF(-3000 + i * 2.0, 50 + 400 * std::sin(i * 0.05)); });
    // A ring of a dense wavy edge that reaches beyond every side.
    auto ring = traced(4000, [](int i) {
        const double a = i * 2 * M_PI / 4000;
        // The radius swings between 90 and 210. To the left and right the edge thus passes in and
        // out of the view, whose half width is 100; at the top and bottom the factor 0.6 leaves at
        // least 54, just beyond the half height of 50.
        const double r = 150 + 60 * std::sin(a * 7);
        return QPointF(100 + r * std::cos(a), 50 + r * std::sin(a) * 0.6);
    });
    ring.push_back(ring.front());
    // A wave leaving the view through its top and bottom and coming back, and a
    // ring two of whose bumps leave it.
    const auto waving = traced(800, [](int i) { return QPointF(-50 + i * 0.4, 50 + 90 * std::sin(i * 0.02)); });
    auto bumpy = traced(2000, [](int i) {
        const double a = i * 2 * M_PI / 2000;
        return QPointF(100 + 85 * std::cos(a), 50 + (40 + 35 * std::sin(a * 5)) * std::sin(a));
    });
    bumpy.push_back(bumpy.front());
    // A thousand vertices a pixel column zigzagging across the view's height.
    const auto long_zigzag = traced(200000, [](int i) {
        return QPointF(5 + i * 0.00095, 10 + ((static_cast<long long>(i) * 7919) % 1000) * 0.08);
    });
    const std::vector<Case> cases{
        {"a long zigzag of many vertices a pixel column", {long_zigzag}, false, line_style()},
        {"a dense line", {dense}, false, line_style()},
        {"a dense zigzag", {zigzag}, false, line_style()},
        {"a line of sharp and gentle turns", {winding}, false, line_style()},
        {"a zoomed-in line leaving and entering the view", {wide}, false, line_style()},
        {"a dense ring in and beyond the view, with a hole",
         {ring, {{60, 30}, {140, 30}, {140, 70}, {60, 70}, {60, 30}}},
         true,
         fill_style()},
        {"a dashed line leaving and entering the view", {waving}, false, dashed(line_style())},
        {"a dashed ring leaving and entering the view", {bumpy}, true, dashed(fill_style())},
    };
    for (const auto& c : cases) {
        const Drawn drawn = draw_both(c.parts, c.area, c.style);
        const Difference d = compare(drawn.thinned, drawn.reference);
        // Guards against two blank pictures passing as equal. It also makes the one percent
        // allowed below at least 6 pixels, as the division is an integer one.
        EXPECT_GT(d.inked_reference, 600) << c.name;
        // No tolerance here: soft edges may differ a little, but no stroke may vanish or appear.
        EXPECT_EQ(d.lost, 0) << c.name;
        EXPECT_LE(std::abs(d.inked_thinned - d.inked_reference), d.inked_reference / 100) << c.name;
        EXPECT_LE(d.apart, d.inked_reference / 100) << c.name;
    }
}

TEST(DeviceThinningTest, ACancelStopsALongLineInsideItselfAndTheShapesAfterIt)
{
    const ViewTransform view(MapRect{0, 0, 200, 100}, DeviceRect{0, 0, 200, 100});
    IGeometryPtr line = create_geometry(esriGeometryPolyline);
    IGeometryPtr path = create_geometry(esriGeometryPath);
    com::ptr<IPointCollection> points(path);
    // One path of 140,000 vertices, so that the painter has reason to ask about stopping while it
    // is still inside the line.
    for (int i = 0; i < 140000; ++i)
        points->AddPoint(point(5 + i * 0.0013, 10 + (i * 7919) % 1000 * 0.08));
    com::ptr<IGeometryCollection>(line)->AddGeometry(path);
    for (const bool cancel : {false, true}) {
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        ShapePainter shapes(painter, view);
        int asked = 0;
        // Says stop at the second question and not again. The second paint() therefore stays blank
        // only if the painter remembers that it was stopped. With cancel false the questions are
        // the same but the answer is no, and the lines must appear.
        shapes.stop_when([&] { return ++asked == 2 && cancel; });
        shapes.paint(line, line_style());
        shapes.paint(line, line_style());
        painter.end();
        EXPECT_EQ(shapes.stopped(), cancel);
        // A cancelled line leaves no ink at all, so the stop must come before any part of it is
        // drawn.
        EXPECT_EQ(compare(image, image).inked_thinned > 0, !cancel);
    }
}

// A line or a ring of `count` vertices over the 200 x 100 picture, with the
// vertex at `damaged` (none when beyond the end) set to `bad` in x or y, or
// left out.
enum class Damage { none, x, y, dropped };

IGeometryPtr wave(bool area, int count, int damaged, Damage damage, double bad)
{
    IGeometryPtr shape = create_geometry(area ? esriGeometryPolygon : esriGeometryPolyline);
    IGeometryPtr path = create_geometry(area ? esriGeometryRing : esriGeometryPath);
    com::ptr<IPointCollection> points(path);
    for (int i = 0; i < count; ++i) {
        // t stays below 1, so a ring does not repeat its first vertex at the end.
        const double t = double(i) / count;
        double x = area ? 100 + 80 * std::cos(2 * M_PI * t) : 5 + 190 * t;
        double y = area ? 50 + 40 * std::sin(2 * M_PI * t) : 50 + 40 * std::sin(i * 0.01);
        if (i == damaged) {
            // Skips the vertex altogether, which gives the shape to compare with: count - 1
            // vertices, the others at unchanged places.
            if (damage == Damage::dropped)
                continue;
            (damage == Damage::x ? x : y) = bad;
        }
        // The flip to map coordinates keeps a bad value bad: 100 minus NaN is NaN, and 100 minus
        // negative infinity is positive infinity.
        points->AddPoint(point(x, 100 - y));
    }
    com::ptr<IGeometryCollection>(shape)->AddGeometry(path);
    return shape;
}

// A white picture of the size that the views in these tests map to.
QImage blank()
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// A damaged record's NaN or infinity put in one vertex: the shape paints as
// it does without that vertex, and the vertex is counted.
TEST(DeviceThinningTest, VerticesThatAreNotFiniteNumbersAreLeftOutOfWhatIsPainted)
{
    const ViewTransform view(MapRect{0, 0, 200, 100}, DeviceRect{0, 0, 200, 100});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        Damage damage;
        double bad;
    } cases[] = {{Damage::x, nan}, {Damage::y, nan}, {Damage::x, inf}, {Damage::y, -inf}};
    for (const SymbolStyle& style : {line_style(), fill_style()}) {
        const bool area = style.kind == SymbolStyle::Kind::fill;
        // The expected picture, painted from the shape with vertex 700 dropped. It is made once
        // per style and serves the four kinds of damage. The block ends the painter before the
        // picture is read.
        QImage without = blank();
        {
            QPainter painter(&without);
            painter.setRenderHint(QPainter::Antialiasing, true);
            ShapePainter(painter, view).paint(wave(area, 2000, 700, Damage::dropped, 0), style);
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (area ? "area " : "line ") << int(c.damage) << " " << c.bad);
            QImage damaged = blank(), other = blank();
            QPainter painter(&damaged);
            painter.setRenderHint(QPainter::Antialiasing, true);
            ShapePainter shapes(painter, view);
            shapes.paint(wave(area, 2000, 700, c.damage, c.bad), style);
            EXPECT_EQ(shapes.vertices_left_out(), 1u);
            // Ends painting before the pixels are compared, and frees the painter for the second
            // picture.
            painter.end();
            EXPECT_EQ(compare(damaged, without).apart, 0);
            // The same ShapePainter goes on with another picture, to show that its count starts
            // again. begin() resets the painter's settings, antialiasing included, so this picture
            // is not compared.
            painter.begin(&other);
            shapes.paint(wave(area, 2000, 700, Damage::none, 0), style);
            EXPECT_EQ(shapes.vertices_left_out(), 0u) << "counted per shape";
        }
        // Makes sure the pictures compared above were not simply empty.
        EXPECT_GT(compare(without, without).inked_thinned, 1000);
    }
}

// A shape of many vertices (one of them NaN) painted in steps, as a window
// draws: the painting pauses between pieces of a bounded number of
// vertices, goes on where it paused, and ends with the picture it paints in
// one go. A stop asked at a pause ends it there.
TEST(DeviceThinningTest, ALongShapePausesBetweenPiecesAndGoesOnWhereItPaused)
{
    const ViewTransform view(MapRect{0, 0, 200, 100}, DeviceRect{0, 0, 200, 100});
    // 1 << 19 is 524,288 vertices, or eight pieces of 65,536, so at least seven pauses are
    // expected below.
    constexpr int vertices = 1 << 19;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const SymbolStyle& style : {line_style(), fill_style()}) {
        const bool area = style.kind == SymbolStyle::Kind::fill;
        SCOPED_TRACE(area ? "area" : "line");
        // The NaN sits in the middle vertex, well inside the shape, so leaving it out must also
        // work when the painting is split.
        const IGeometryPtr shape = wave(area, vertices, vertices / 2, Damage::x, nan);
        QImage whole = blank();
        {
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing, true);
            ShapePainter shapes(painter, view);
            // Without a pause condition paint() runs to the end in one call and returns true.
            EXPECT_TRUE(shapes.paint(shape, style));
            EXPECT_FALSE(shapes.paused());
        }
        QImage stepped = blank();
        int pauses = 0;
        {
            QPainter painter(&stepped);
            painter.setRenderHint(QPainter::Antialiasing, true);
            ShapePainter shapes(painter, view);
            // Asks for a pause at each chance. paint() and resume() then return false while there
            // is more to draw, and the caller goes on with resume() until one returns true.
            shapes.pause_when([] { return true; });
            bool done = shapes.paint(shape, style);
            // The bound on pauses ends the loop if resume() should never finish, so the test fails
            // instead of hanging.
            while (!done && pauses <= vertices) {
                ++pauses;
                EXPECT_TRUE(shapes.paused());
                done = shapes.resume();
            }
            EXPECT_TRUE(done);
            EXPECT_FALSE(shapes.paused());
            // The count covers the whole shape: resuming neither resets it nor counts the vertex
            // twice.
            EXPECT_EQ(shapes.vertices_left_out(), 1u);
        }
        // At least one pause between every two pieces of 65,536 vertices.
        EXPECT_GE(pauses, vertices / (1 << 16) - 1);
        // A gap or a doubled stroke where two pieces meet would show up here.
        EXPECT_EQ(compare(stepped, whole).apart, 0);
        EXPECT_GT(compare(whole, whole).inked_thinned, 1000);

        QImage stopped = blank();
        QPainter painter(&stopped);
        ShapePainter shapes(painter, view);
        bool stop = false;
        shapes.pause_when([] { return true; });
        // The condition reads stop by reference, so setting it after the first pause takes effect
        // at the next question.
        shapes.stop_when([&] { return stop; });
        EXPECT_FALSE(shapes.paint(shape, style));
        stop = true;
        // True means that nothing is left to resume, not that the shape was drawn; stopped() tells
        // the two apart.
        EXPECT_TRUE(shapes.resume());
        EXPECT_TRUE(shapes.stopped());
        EXPECT_FALSE(shapes.paused());
    }
}

TEST(DeviceThinningTest, ManyVerticesInsideOnePixelStillDrawThatPixel)
{
    // The points lie on a circle of radius 0.3, at most 0.6 apart, so thinning by distance could
    // leave almost nothing to draw.
    const auto huddle = traced(1000, [](int i) { return QPointF(100.2 + 0.3 * std::sin(i), 50.2 + 0.3 * std::cos(i)); });
    for (const SymbolStyle& style : {line_style(), fill_style()}) {
        const bool area = style.kind == SymbolStyle::Kind::fill;
        const Drawn drawn = draw_both({huddle}, area, style);
        // Looks at the pixel holding the circle's centre, (100.2, 50.2), which must carry ink for
        // the line and the area alike.
        EXPECT_NE(drawn.thinned.pixel(100, 50), qRgb(255, 255, 255));
        const Difference d = compare(drawn.thinned, drawn.reference);
        EXPECT_EQ(d.lost, 0);
    }
}

}  // namespace
}  // namespace carto::test
