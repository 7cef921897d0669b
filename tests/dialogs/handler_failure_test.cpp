// The box a dialog handler shows for the failure that ended it: every kind
// of exception with its own text, whatever it derives from.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/exception.h"
#include "dialogs/handler_failure.h"
#include "operations/expression/tr_expression_exceptions.h"
#include "platform/com/com_error.h"
#include "tests/support/dialog_driver.h"

namespace {

// Throws one failure per table row inside guarded_handler and compares the boxes the dialog driver
// collected with those the row expects. The handler has to swallow the failure and turn it into
// text, so the call itself must not throw.
TEST(HandlerFailure, EachFailureShowsItsOwnText)
{
    const struct {
        const char* what;
        std::function<void()> body;
        // The boxes in the order shown. An empty list means that no box may appear, as for a
        // cancellation.
        std::vector<std::wstring> boxes;
    } cases[] = {
        {"the expression language's",
         [] { throw velkor::TrExpression::UnknownFieldException(L"price"); },
         {L"Unknown field price"}},
        {"the system's", [] { throw velkor::exception(L"The output is locked."); }, {L"The output is locked."}},
        {"a standard one", [] { throw std::runtime_error("disk full"); }, {L"disk full"}},
        {"a COM error", [] { _com_issue_errorex(E_FAIL, L"Bad call"); }, {L"COM Error:\nUnspecified error\nDescription: Bad call\n"}},
        {"anything else", [] { throw 7; }, {L"Unknown exception"}},
        {"a cancellation", [] { throw velkor::OperationCancelledException(); }, {}},
    };
    for (const auto& c : cases) {
        // A new driver for each row, so that messages() holds the boxes of that row alone.
        ui::dialog_driver driver;
        EXPECT_NO_THROW(velkor::guarded_handler(c.body)()) << c.what;
        EXPECT_EQ(driver.messages(), c.boxes) << c.what;
    }
}

}  // namespace
