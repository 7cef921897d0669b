/*
 * Follows the owner lookup through its possible answers: null while no window is visible, then the
 * shown main window, and an application-modal dialog ahead of it for as long as that dialog is
 * visible.
 */
#include "platform/ui/safe_owner_window.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMainWindow>

#include "tests/platform/ui/application_fixture.h"

namespace {

TEST(SafeOwnerWindowWithoutGui, IsNone)
{
    EXPECT_EQ(ui::safe_owner_window(), nullptr);
}

using SafeOwnerWindow = velkor::test::ApplicationFixture;

TEST_F(SafeOwnerWindow, IsTheModalWindowElseTheMainWindowElseNone)
{
    EXPECT_EQ(ui::safe_owner_window(), nullptr);

    // Constructed but not shown, so it must not count as an owner; it stays alive through the
    // later checks too.
    QMainWindow hidden_main;
    EXPECT_EQ(ui::safe_owner_window(), nullptr);

    QMainWindow main;
    main.show();
    EXPECT_EQ(ui::safe_owner_window(), &main);

    QDialog dialog(&main);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    EXPECT_EQ(ui::safe_owner_window(), &dialog);

    dialog.hide();
    EXPECT_EQ(ui::safe_owner_window(), &main);
}

}  // namespace
