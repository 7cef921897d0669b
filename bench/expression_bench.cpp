// Per-row cost of evaluating parsed calculated-field expressions, with the
// heap allocations per row counted through a replaced global operator new
// (the "allocs/row" counter; numeric expressions must show 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "operations/expression/expression_fields.h"
#include "operations/expression/expression_row.h"
#include "operations/expression/parse_expression.h"

namespace {

std::atomic<long> allocations{0};

// Two numeric fields, an integer and a text, over generated rows.
class Rows final : public velkor::ExpressionFields, public velkor::ExpressionRow {
public:
    long FindField(const std::wstring& name) const override
    {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name)
                return static_cast<long>(i);
        return -1;
    }
    int FieldType(long index) const override { return types_[index]; }
    VARIANT Value(long index) const override { return values_[index]; }

    void move_to(int row)
    {
        values_[0] = VARIANT(row * 0.25);
        values_[1] = VARIANT(1000.0 - row);
        values_[2] = VARIANT(row % 97);
    }

private:
    std::vector<std::wstring> names_ = {L"A", L"B", L"N", L"Name"};
    std::vector<int> types_ = {3, 3, 1, 4};
    std::vector<VARIANT> values_ = {VARIANT(0.0), VARIANT(0.0), VARIANT(0), VARIANT(L"Feature name of some length")};
};

void evaluate_rows(benchmark::State& state, const wchar_t* text)
{
    Rows rows;
    const auto tree = parse_expression(text, &rows);
    int row = 0;
    long allocated = 0;
    for (auto _ : state) {
        rows.move_to(row++ & 0xFFFF);
        const long before = allocations.load(std::memory_order_relaxed);
        VARIANT value = tree->evaluate(&rows);
        allocated += allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(value);
    }
    state.counters["allocs/row"] = benchmark::Counter(static_cast<double>(allocated) / static_cast<double>(row));
}

// Five nodes: two fields, a constant, two operators.
void FiveNodeArithmetic(benchmark::State& state)
{
    evaluate_rows(state, L"[A] * 2 + [B]");
}
void IntegerFieldAndFunctions(benchmark::State& state)
{
    evaluate_rows(state, L"Sqrt([A] * [A] + [B] * [B]) / Abs([N] + 1)");
}
// Text building allocates by nature; shown for comparison.
void TextConcatenation(benchmark::State& state)
{
    evaluate_rows(state, L"Left([Name], 7) & \" #\" & [N]");
}
void Parse(benchmark::State& state)
{
    Rows rows;
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_expression(L"Sqrt([A] * [A] + [B] * [B]) / Abs([N] + 1)", &rows));
}

BENCHMARK(FiveNodeArithmetic);
BENCHMARK(IntegerFieldAndFunctions);
BENCHMARK(TextConcatenation);
BENCHMARK(Parse);

}  // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The replaced operator new allocates with malloc, so free is its match; GCC
// cannot see that once the calls are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

BENCHMARK_MAIN();
