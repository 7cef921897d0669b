/*
 * Reduces a stream of points to at most four for each run of neighbours in one column. Adding a
 * point either extends the current run or writes it out and starts another, so finish must be
 * called to write the last run.
 */
#include "platform/carto/draw/column_decimation.h"

#include <cmath>

namespace carto {

ColumnDecimation::ColumnDecimation(std::vector<QPointF>& kept, double origin, double column_width)
    : kept_(kept), origin_(origin), column_width_(column_width)
{
    kept_.clear();
}

void ColumnDecimation::add(const QPointF& point)
{
    // Rounding down, not towards zero, keeps the columns left of the origin apart: an offset of
    // -0.5 columns gives -1, not 0.
    const double column = std::floor((point.x() - origin_) / column_width_);
    // A point off every column (not finite) is a run of its own.
    if (count_ > 0 && column == column_ && std::isfinite(point.y())) {
        if (point.y() < low_.y()) {
            low_ = point;
            low_at_ = count_;
        }
        if (point.y() > high_.y()) {
            high_ = point;
            high_at_ = count_;
        }
        last_ = point;
        ++count_;
        return;
    }
    flush();
    first_ = low_ = high_ = last_ = point;
    low_at_ = high_at_ = 0;
    column_ = column;
    count_ = 1;
}

void ColumnDecimation::finish()
{
    flush();
}

void ColumnDecimation::flush()
{
    if (count_ == 0)
        return;
    kept_.push_back(first_);
    const std::size_t end = count_ - 1;
    // The lowest and highest in the order the line visits them.
    const bool low_first = low_at_ <= high_at_;
    const QPointF& a = low_first ? low_ : high_;
    const QPointF& b = low_first ? high_ : low_;
    const std::size_t a_at = low_first ? low_at_ : high_at_;
    const std::size_t b_at = low_first ? high_at_ : low_at_;
    // Extremes that are also the first or last point are written once. Heights 5, 1, 9, 4 keep all
    // four; 1, 5, 9 keeps 1 and 9.
    if (a_at != 0 && a_at != end)
        kept_.push_back(a);
    if (b_at != 0 && b_at != end && b_at != a_at)
        kept_.push_back(b);
    if (end > 0)
        kept_.push_back(last_);
    count_ = 0;
}

}  // namespace carto
