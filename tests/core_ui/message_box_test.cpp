#include "core_ui/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "core_ui/gui_message_box.h"
#include "platform/ui/scripted_answers.h"

namespace {

TEST(MessageBox, IsCaptionedWithTheProductNameAndReturnsTheAnswer)
{
    ui::scripted_answers script;
    script.push(IDYES);
    script.push(IDOK);
    script.push(IDOK);

    EXPECT_EQ(velkor::message_box(L"Enable?", MB_YESNO | MB_ICONINFORMATION), IDYES);
    EXPECT_EQ(velkor::message_box(L"Operation was cancelled by the user", MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(velkor::message_box(L"", MB_ICONHAND), IDOK);

    const auto shown = script.shown();
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& box : shown)
        EXPECT_EQ(box.caption, L"Velkor Pro");
    EXPECT_EQ(shown[0].text, L"Enable?");
    EXPECT_EQ(shown[0].style, 0x44u);
    EXPECT_EQ(shown[1].style, 0x30u);
    EXPECT_EQ(shown[2].text, L"");
    EXPECT_EQ(shown[2].style, 0x10u);
}

TEST(MessageBox, WithoutTheGuiLibraryWritesToStandardErrorAndChangesNothing)
{
    const struct {
        unsigned style;
        int answer;
    } cases[] = {{MB_YESNO, IDNO}, {MB_OKCANCEL, IDCANCEL}, {MB_ICONHAND, IDOK}};
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        int answer = 0;
        EXPECT_NO_THROW(answer = velkor::gui_message_box_from(
                            "/nonexistent/libnothing.so", L"Replace the r\u00E9sum\u00E9?", L"Velkor Pro", c.style));
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer);
        EXPECT_NE(written.find("Velkor Pro: Replace the r\xC3\xA9sum\xC3\xA9?"), std::string::npos) << written;
    }
}

}  // namespace
