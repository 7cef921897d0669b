/*
 * Runs ui::message_box without a GUI, with queued answers, and as a real Qt box, and checks the
 * answer each way. Without a GUI or a script, the style alone decides the answer and the text goes
 * to stderr. A scripted_answers object is picked up by the boxes opened while it lives: it hands
 * out its entries in order, records each box, and fails the test at its end if entries are left
 * over. With a GUI, a queued live step receives the open box, inspects it and may click a button,
 * and message_box then returns the matching answer.
 */
#include "platform/ui/message_box.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/scripted_answers.h"
#include "tests/platform/ui/application_fixture.h"

namespace {

struct unattended_case {
    unsigned style;
    int answer;
};

// The unattended answer is the one that declines: Cancel where the box has it, otherwise No or
// Abort, and OK only when it is the sole button. MB_YESNOCANCEL therefore gives IDCANCEL and not
// IDNO. The icon bits do not change the answer.
const unattended_case unattended_cases[] = {
    {MB_OK, IDOK},
    {MB_OK | MB_ICONHAND, IDOK},
    {MB_OKCANCEL, IDCANCEL},
    {MB_ABORTRETRYIGNORE, IDABORT},
    {MB_YESNOCANCEL | MB_DEFBUTTON1, IDCANCEL},
    {MB_YESNO | MB_ICONINFORMATION, IDNO},
    {MB_RETRYCANCEL, IDCANCEL},
};

TEST(MessageBoxWithoutGui, ReturnsTheUnattendedAnswerAndReportsTheText)
{
    // The test is about running without an application object, so it stops here if one exists.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    for (const auto& c : unattended_cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ui::message_box(nullptr, L"Overwrite \u00e9t\u00e9?", L"Velkor Pro", c.style), c.answer) << c.style;
        // Reading the captured text also ends the capture, so each round starts its own before the
        // call. The report is caption, colon and text on one line.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Velkor Pro: Overwrite \u00e9t\u00e9?\n");
        EXPECT_EQ(ui::unattended_answer(c.style), c.answer);
    }
}

TEST(MessageBoxScripted, TakesAnswersInOrderAndRecordsEachBox)
{
    // The script is never passed to message_box; it takes effect by existing, so it has to be made
    // before the first box opens.
    ui::scripted_answers script;
    script.push(IDYES);
    script.push(IDRETRY);

    EXPECT_EQ(ui::message_box(nullptr, L"first", L"Velkor Pro", MB_YESNO | MB_ICONINFORMATION), IDYES);
    EXPECT_EQ(ui::message_box(nullptr, L"second", L"COM ERROR", MB_RETRYCANCEL), IDRETRY);
    // Nothing left: the box is not shown and changes nothing.
    EXPECT_EQ(ui::message_box(nullptr, L"third", L"", MB_YESNOCANCEL), IDCANCEL);

    EXPECT_EQ(script.pending(), 0u);
    const auto shown = script.shown();
    // Boxes are recorded whether or not an answer was queued for them, hence three records for two
    // answers.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].window, "message_box");
    EXPECT_EQ(shown[0].caption, L"Velkor Pro");
    EXPECT_EQ(shown[0].text, L"first");
    // MB_YESNO is 0x04 and MB_ICONINFORMATION is 0x40; the style is recorded whole, icon bits
    // included.
    EXPECT_EQ(shown[0].style, 0x44u);
    EXPECT_EQ(shown[0].answer, IDYES);
    EXPECT_EQ(shown[1].caption, L"COM ERROR");
    EXPECT_EQ(shown[1].answer, IDRETRY);
    EXPECT_EQ(shown[2].text, L"third");
    EXPECT_EQ(shown[2].answer, IDCANCEL);

    // Only one script may be alive at a time, and the first one still is.
    EXPECT_THROW(ui::scripted_answers second_script, std::logic_error);
}

// Answers and steps meant for windows that never opened fail the test that
// queued them: a check inside a step that never ran cannot pass silently.
TEST(MessageBoxScripted, AnswersNoWindowTookFailTheTest)
{
    // The script is declared inside the block so that its destructor, which reports the leftovers,
    // runs while the macro is watching. A plain answer and a live step count alike, which makes
    // two.
    EXPECT_NONFATAL_FAILURE(
        {
            ui::scripted_answers script;
            script.push(IDYES);
            script.push_live([](QWidget&) {});
        },
        "2 scripted answer(s) were never taken");
    // The single box takes IDYES, so one of the two answers remains.
    EXPECT_NONFATAL_FAILURE(
        {
            ui::scripted_answers script;
            script.push(IDYES);
            script.push(IDNO);
            ui::message_box(nullptr, L"only one", L"Velkor Pro", MB_YESNO);
        },
        "1 scripted answer(s) were never taken");
}

TEST(MessageBoxScripted, LiveStepWithoutGuiGivesTheUnattendedAnswer)
{
    ui::scripted_answers script;
    bool stepped = false;
    // With no window to hand over, the step is used up without being run. The box is still
    // recorded, and the script ends without reporting a leftover.
    script.push_live([&](QWidget&) { stepped = true; });
    EXPECT_EQ(ui::message_box(nullptr, L"text", L"Velkor Pro", MB_OKCANCEL), IDCANCEL);
    EXPECT_FALSE(stepped);
    EXPECT_EQ(script.shown().size(), 1u);
}

struct shown_box_case {
    unsigned style;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton default_button;
    QMessageBox::StandardButton escape_button;
    QMessageBox::StandardButton clicked;
    int answer;
};

// The escape button is the one matching the unattended answer, for instance No for a Yes/No box.
// MB_DEFBUTTON2 and MB_DEFBUTTON3 count from the left, so the third of Yes, No, Cancel is Cancel.
// That row clicks No, which is neither the default nor the escape button, so IDNO can only come
// from the click.
const shown_box_case shown_box_cases[] = {
    {MB_OK | MB_ICONINFORMATION, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok,
     QMessageBox::Ok, IDOK},
    {MB_OKCANCEL | MB_ICONHAND, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Critical, QMessageBox::Ok,
     QMessageBox::Cancel, QMessageBox::Cancel, IDCANCEL},
    {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
     QMessageBox::No, QMessageBox::No, QMessageBox::Yes, IDYES},
    {MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
     QMessageBox::Warning, QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::No, IDNO},
    {MB_RETRYCANCEL, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::NoIcon, QMessageBox::Retry,
     QMessageBox::Cancel, QMessageBox::Retry, IDRETRY},
    {MB_ABORTRETRYIGNORE | MB_ICONWARNING | MB_DEFBUTTON2,
     QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Warning, QMessageBox::Retry,
     QMessageBox::Abort, QMessageBox::Ignore, IDIGNORE},
    // A default button the box lacks falls back to the first.
    {MB_OK | MB_DEFBUTTON3, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok,
     IDOK},
};

using MessageBoxShown = velkor::test::ApplicationFixture;

TEST_F(MessageBoxShown, HasTheMappedButtonsAndIconAndAnswersTheClickedButton)
{
    QWidget owner;
    for (const auto& c : shown_box_cases) {
        SCOPED_TRACE(c.style);
        // A new script for each case keeps shown() at one record. The previous one is destroyed at
        // the end of its round, as two may not exist together.
        ui::scripted_answers script;
        bool stepped = false;
        script.push_live([&](QWidget& window) {
            stepped = true;
            auto* box = qobject_cast<QMessageBox*>(&window);
            // A failed ASSERT here leaves only the step, not the test. The box then stays open,
            // and message_box closes it with the unattended answer instead of waiting.
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->parentWidget(), &owner);
            EXPECT_EQ(box->windowTitle(), QString("Velkor Pro"));
            EXPECT_EQ(box->text(), QString("<b>5</b> fields"));
            // Qt's default format would detect the tags and show a bold 5; plain text keeps them
            // as typed.
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->standardButtons(), c.buttons);
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->defaultButton(), box->button(c.default_button));
            EXPECT_EQ(box->escapeButton(), box->button(c.escape_button));
            // The click ends the box, so it comes after the checks that need it visible.
            box->button(c.clicked)->click();
        });
        EXPECT_EQ(ui::message_box(&owner, L"<b>5</b> fields", L"Velkor Pro", c.style), c.answer);
        // Without this check a step that never ran would take all its expectations with it
        // unnoticed.
        EXPECT_TRUE(stepped);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].answer, c.answer);
    }
}

TEST_F(MessageBoxShown, ABoxTheStepLeavesOpenIsClosedWithTheUnattendedAnswer)
{
    ui::scripted_answers script;
    script.push_live([](QWidget&) {});
    // The step returns without clicking, and the call still comes back, with No for a Yes/No box.
    EXPECT_EQ(ui::message_box(nullptr, L"Overwrite?", L"Velkor Pro", MB_YESNO), IDNO);
}

}  // namespace
