/*
 * Tests how extra error information travels with a failed call. SetErrorInfo leaves it in a slot
 * of the current thread, and com::check moves it from there into the _com_error it throws.
 * _com_issue_errorex builds the information from its arguments instead.
 */
#include <gtest/gtest.h>

#include "platform/com/com_error.h"
#include "platform/com/error_info.h"

namespace {

TEST(ErrorInfo, AFailedCallCarriesTheThreadsErrorInformation)
{
    auto info = std::make_shared<ErrorInfo>();
    info->description = L"Invalid number of parameters. Should be 3 not 2";
    info->source = L"ESRI GeoProcessor";
    info->interface_id = com::guid_literal("{371DD95A-3B31-4BCB-8429-51C0B7D404EE}");
    info->help_context = 77;
    info->collection = {L"first", L"second"};
    // Must come before the check, which looks in the slot at the moment it fails.
    SetErrorInfo(info);
    try {
        com::check(E_FAIL);
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_FAIL);
        EXPECT_EQ(e.Description(), info->description);
        EXPECT_EQ(e.Source(), L"ESRI GeoProcessor");
        EXPECT_EQ(e.GUID_(), info->interface_id);
        EXPECT_EQ(e.HelpContext(), 77u);
        ASSERT_TRUE(e.ErrorInfo());
        EXPECT_EQ(e.ErrorInfo()->collection.size(), 2u);
    }
    EXPECT_FALSE(GetErrorInfo()) << "the thread's slot is cleared by the failure that took it";

    // With the slot empty, the same failure carries just its code, so old details cannot stick to
    // a later, unrelated error.
    try {
        com::check(E_FAIL);
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_FALSE(e.ErrorInfo());
        EXPECT_TRUE(e.Description().empty());
    }
}

TEST(ErrorInfo, IssueErrorExBuildsErrorInformation)
{
    try {
        _com_issue_errorex(E_INVALIDARG, L"bad value", L"source",
                           com::guid_literal("{11111111-2222-3333-4444-555555555555}"));
    } catch (const _com_error& e) {
        ASSERT_TRUE(e.ErrorInfo());
        EXPECT_EQ(e.ErrorInfo()->description, L"bad value");
        EXPECT_EQ(e.Source(), L"source");
        // The call takes a description, a source and an interface id but no list, so the
        // collection stays empty.
        EXPECT_TRUE(e.ErrorInfo()->collection.empty());
    }
}

}  // namespace
