// Calculated-field expressions typed by users: parsed and evaluated against a
// row of every field type; failures are the parser's and evaluator's own.
#include "tests/fuzz/fuzz_input.h"
#include "tests/operations/expression/expression_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    static const auto table = velkor::test::standard_table();
    velkor::test::outcome(velkor::fuzz::wide_text(velkor::fuzz::bytes_of(data, size)), table);
    return 0;
}
