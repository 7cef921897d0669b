#pragma once
// The long loops of the hull builders ask whether the run was cancelled (the
// thread's cancel scope) once every so many steps: a hull of millions of
// points takes seconds to sort and trace.
#include <cstddef>

namespace velkor {

class cancel_steps {
public:
    static constexpr std::size_t per_question = 65536;

    // Raises E_ABORT at a question when the run was cancelled.
    void step()
    {
        if (++steps_ % per_question == 0)
            ask();
    }

    // A comparison for a sort that takes a step at each call.
    template <class Less>
    auto counting(Less less)
    {
        return [this, less](const auto& a, const auto& b) {
            step();
            return less(a, b);
        };
    }

    // Raises E_ABORT when the run was cancelled (asked at the scope's pace).
    static void ask();

private:
    std::size_t steps_ = 0;
};

}  // namespace velkor
