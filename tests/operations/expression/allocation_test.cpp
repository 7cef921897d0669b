// Numeric evaluation must not touch the heap: this executable counts every
// allocation through a replaced global operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "operations/expression/parse_expression.h"
#include "tests/operations/expression/expression_fixture.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
// The nothrow forms as well: a sanitizer's runtime brings its own, whose
// memory the operator delete above would otherwise free with free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace {

TEST(ExpressionAllocation, NumericRowsAllocateNothing)
{
    velkor::test::TestTable table = velkor::test::standard_table();
    for (const wchar_t* text : {L"[Num] * 2 + [Int]", L"-Sqrt([Num] * [Num] + 1) / Abs([Neg])", L"[Missing] + [Num]",
                                L"Day([When]) + Year([When])"}) {
        const auto tree = parse_expression(text, &table);
        double sum = 0;
        const long before = allocations.load();
        for (int row = 0; row < 1000; ++row) {
            table.set_value(0, VARIANT(row * 0.5));
            const VARIANT value = tree->evaluate(&table);
            if (value.vt() == VT_R8)
                sum += value.dblVal();
        }
        EXPECT_EQ(allocations.load() - before, 0) << testing::PrintToString(std::wstring(text));
        EXPECT_TRUE(sum == sum);
    }
}

TEST(ExpressionAllocation, TheCounterSeesTextBuilding)
{
    const velkor::test::TestTable table = velkor::test::standard_table();
    const auto tree = parse_expression(L"[Name] & \"text too long for any small-string buffer\"", &table);
    const long before = allocations.load();
    EXPECT_EQ(tree->evaluate(&table).vt(), VT_BSTR);
    EXPECT_GT(allocations.load() - before, 0);
}

}  // namespace
