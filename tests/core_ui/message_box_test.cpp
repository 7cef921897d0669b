/*
 * Exercises the message box from both ends: as a real Qt box in an offscreen application, and
 * through the fallback taken when the GUI library cannot be loaded. The first test clicks a button
 * from a scripted callback and compares the code that comes back; the second captures standard
 * error, since no box can appear there. Both walk a table of styles and expected answers.
 */
#include "core_ui/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include <string>

#include "core_ui/gui_message_box.h"
#include "platform/ui/scripted_answers.h"
#include "tests/platform/ui/application_fixture.h"

namespace {

// The box the user meets, offscreen: the answer is the button clicked on it.
using MessageBoxShown = velkor::test::ApplicationFixture;

TEST_F(MessageBoxShown, IsCaptionedWithTheProductNameAndAnswersTheButtonClicked)
{
    const struct {
        const wchar_t* text;
        unsigned style;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton clicked;
        int answer;
    } cases[] = {
        {L"Enable?", MB_YESNO | MB_ICONINFORMATION, QMessageBox::Information, QMessageBox::Yes, IDYES},
        {L"Enable?", MB_YESNO | MB_ICONINFORMATION, QMessageBox::Information, QMessageBox::No, IDNO},
        {L"Operation was cancelled by the user", MB_ICONEXCLAMATION, QMessageBox::Warning, QMessageBox::Ok, IDOK},
        {L"", MB_ICONHAND, QMessageBox::Critical, QMessageBox::Ok, IDOK},
        {L"Replace it?", MB_OKCANCEL | MB_ICONQUESTION, QMessageBox::Question, QMessageBox::Ok, IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ui::scripted_answers script;
        bool shown = false;
        // Queued before message_box is called: the call gives back the clicked button, so the
        // click has to happen in here.
        script.push_live([&](QWidget& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            // A failed ASSERT leaves only this lambda, so shown stays false and the check after
            // the call fails as well.
            ASSERT_NE(box, nullptr);
            shown = true;
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Velkor Pro"));
            EXPECT_EQ(box->text().toStdWString(), c.text);
            EXPECT_EQ(box->icon(), c.icon);
            box->button(c.clicked)->click();
        });
        EXPECT_EQ(velkor::message_box(c.text, c.style), c.answer);
        EXPECT_TRUE(shown) << "the box was never shown";
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].caption, L"Velkor Pro");
        EXPECT_EQ(script.shown()[0].style, c.style);
    }
}

TEST(MessageBox, WithoutTheGuiLibraryWritesToStandardErrorAndChangesNothing)
{
    // With nobody to ask, the answer is the declining one: IDNO for Yes/No, IDCANCEL for
    // OK/Cancel. MB_ICONHAND alone means a lone OK button, hence IDOK.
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
        // U+00E9 must arrive as the two UTF-8 bytes C3 A9; find allows other text around the
        // message.
        EXPECT_NE(written.find("Velkor Pro: Replace the r\xC3\xA9sum\xC3\xA9?"), std::string::npos) << written;
    }
}

}  // namespace
