#pragma once
// What a long operation sees of its progress display: a cancel flag, a bar
// with a range and a position, a message line, and for two-level displays a
// second bar for the total. Whether a window, the geoprocessor or nothing at
// all stands behind it is the tracker's business (progress_tracker.h).
#include <string>

namespace velkor {

class CancelChecker {
public:
    virtual ~CancelChecker() = default;
    // True once the user asked to cancel; the operation then ends itself,
    // normally by throwing OperationCancelledException.
    virtual bool cancelled() const = 0;
};

class Progressor : public CancelChecker {
public:
    virtual void range(int minimum, int maximum) = 0;
    virtual void position(int position) = 0;
    virtual int position() const = 0;
    virtual int min_position() const = 0;
    virtual int max_position() const = 0;
    virtual void message(const std::wstring& text) = 0;
    // 0 to 4; other values select the default animation.
    virtual void animation_type(unsigned int type) = 0;
};

class MultiProgressor : public Progressor {
public:
    virtual void total_range(int minimum, int maximum) = 0;
    virtual void total_position(int position) = 0;
    virtual int total_position() const = 0;
    virtual int total_min_position() const = 0;
    virtual int total_max_position() const = 0;
    virtual void total_message(const std::wstring& text) = 0;
};

}  // namespace velkor
