#pragma once
// Cell-by-cell access to a grid of heights. A cell is (x, y): x the column
// from the left, y the row from the bottom (0 = the southernmost row).

namespace velkor {

class AbstractZHolderBase {
public:
    virtual ~AbstractZHolderBase() = default;

protected:
    AbstractZHolderBase() = default;
    AbstractZHolderBase(const AbstractZHolderBase&) = default;
    AbstractZHolderBase& operator=(const AbstractZHolderBase&) = default;
};

template <class T>
class AbstractZHolder : public AbstractZHolderBase {
public:
    virtual T get(int x, int y) = 0;
    // The writable value of the cell.
    virtual T* ptr(int x, int y) = 0;
};

}  // namespace velkor
