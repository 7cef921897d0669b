// The core library loads the GUI library on its first message box only.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "platform/ui/message_box_style.h"

namespace {

bool loaded(const char* library)
{
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(GuiMessageBox, TheGuiLibrariesComeWithTheFirstBox)
{
    EXPECT_FALSE(loaded("libvelkor_platform_ui.so"));
    EXPECT_FALSE(loaded("libQt6Widgets.so.6"));
    // No GUI in a test: the box answers unattended with the answer that
    // changes nothing.
    EXPECT_EQ(velkor::message_box(L"Replace the output?", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(velkor::message_box(L"Done.", MB_ICONINFORMATION), IDOK);
    EXPECT_TRUE(loaded("libvelkor_platform_ui.so"));
}

}  // namespace
