#include "platform/desktop/desktop_entries.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// The windows library links Qt Core: the name the desktop asks the loader
// about must be the one this Qt answers to.
TEST(QtInProcess, NamesTheQtCoreThisBuildLinks)
{
    EXPECT_NE(QCoreApplication::applicationPid(), 0);
    EXPECT_TRUE(desktop::qt_in_process());
}

}  // namespace
