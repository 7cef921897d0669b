#pragma once
// Progressors that keep their positions themselves, for trackers that show
// them nowhere. A new progressor reads minimum 0, maximum 100, position 0.
#include <algorithm>

#include "core/progressor.h"

namespace velkor {

// One bar's numbers: a range whose maximum never falls below its minimum,
// and a position clamped into it.
class ProgressRange {
public:
    void set_range(int minimum, int maximum)
    {
        minimum_ = minimum;
        maximum_ = std::max(minimum, maximum);
        position_ = minimum;
    }
    void set_position(int position) { position_ = std::clamp(position, minimum_, maximum_); }

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }

private:
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
};

// Base is Progressor or MultiProgressor; cancelled, message and
// animation_type are left to the derived class.
template <class Base>
class ProgressorSimpleImpl : public Base {
public:
    void range(int minimum, int maximum) override { bar_.set_range(minimum, maximum); }
    void position(int position) override { bar_.set_position(position); }
    int position() const override { return bar_.position(); }
    int min_position() const override { return bar_.minimum(); }
    int max_position() const override { return bar_.maximum(); }

private:
    ProgressRange bar_;
};

// total_message is left to the derived class.
template <class Base>
class MultiProgressorSimpleImpl : public ProgressorSimpleImpl<Base> {
public:
    void total_range(int minimum, int maximum) override { total_.set_range(minimum, maximum); }
    void total_position(int position) override { total_.set_position(position); }
    int total_position() const override { return total_.position(); }
    int total_min_position() const override { return total_.minimum(); }
    int total_max_position() const override { return total_.maximum(); }

private:
    ProgressRange total_;
};

}  // namespace velkor
