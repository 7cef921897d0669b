#pragma once
// A line of many vertices per pixel column drawn from a few: of each run of
// consecutive vertices inside one column, a raster shows only what the
// first and last vertices and the lowest and highest ones span. Points are
// taken one at a time as they are projected, so a long line never needs
// all its device points at once.
#include <cstddef>
#include <vector>

#include <QPointF>

namespace carto {

class ColumnDecimation {
public:
    // Writes into `kept`, which it clears. Columns are `column_width` wide
    // (a device pixel in the points' coordinates) from x = `origin`.
    ColumnDecimation(std::vector<QPointF>& kept, double origin, double column_width);

    void add(const QPointF& point);
    // Writes the last run; call once after the last point.
    void finish();

private:
    void flush();

    std::vector<QPointF>& kept_;
    double origin_;
    double column_width_;
    // The run of points in one column: how many, its column, and the
    // first, lowest, highest and last with their places in the run.
    std::size_t count_ = 0;
    double column_ = 0;
    QPointF first_, low_, high_, last_;
    std::size_t low_at_ = 0, high_at_ = 0;
};

}  // namespace carto
