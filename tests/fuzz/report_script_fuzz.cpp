// Report scripts from someone else's template: a wrong one is refused with
// the language's error, a runaway one stops at its step limit, and nothing
// outside the script's own item is reached.
#include "report/script/script_error.h"
#include "report/script/script_interpreter.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The one object a script may name, with a property and a method.
class fuzz_item final : public lxscript::named_item {
public:
    int dispatch_id(const std::wstring& member) const override
    {
        if (member == L"value")
            return 1;
        if (member == L"text")
            return 2;
        return -1;
    }
    lxscript::value invoke(int id, const std::vector<lxscript::value>& args) override
    {
        if (id == 1 && args.empty())
            return lxscript::value(42.0);
        if (id == 2)
            return lxscript::value(std::wstring(L"text"));
        throw lxscript::script_error{lxscript::err_wrong_arguments, L"Wrong number of arguments", false, 0};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_item item;
    lxscript::interpreter interpreter(L"LXScript", &item, lxscript::run_limits{20'000, 32});
    try {
        interpreter.run(velkor::fuzz::wide_text(velkor::fuzz::bytes_of(data, size)));
    } catch (const lxscript::script_error&) {
    }
    return 0;
}
