#pragma once
// Cell-by-cell access to a surface held as a grid of heights. A cell is
// addressed by its column from the left and its row from the bottom (row 0
// is the southernmost). A cell without data reads as NaN.

namespace velkor {

class AbstractZHolderBase {
public:
    virtual ~AbstractZHolderBase() = default;
};

template <class T>
class AbstractZHolder : public AbstractZHolderBase {
public:
    virtual T get(int x, int y) = 0;
    virtual T* ptr(int x, int y) = 0;
    // `count` cells of row y from column x on; holders that keep rows
    // together copy them at once.
    virtual void get_row(int x, int y, int count, T* values)
    {
        for (int i = 0; i < count; ++i)
            values[i] = get(x + i, y);
    }
};

}  // namespace velkor
