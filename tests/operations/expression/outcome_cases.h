#pragma once
// Tests written as tables: expression text in, the described outcome out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/operations/expression/expression_fixture.h"

namespace velkor::test {

struct OutcomeCase {
    std::wstring text;
    std::wstring expected;
};

// Checks each case's outcome on the standard table.
inline void expect_outcomes(const std::vector<OutcomeCase>& cases)
{
    for (const OutcomeCase& c : cases)
        EXPECT_EQ(outcome(c.text), c.expected) << "expression: " << testing::PrintToString(c.text);
}

}  // namespace velkor::test
