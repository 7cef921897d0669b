#include "core/map_access.h"

#include <QDockWidget>

#include "core/resource_text.h"
#include "platform/com/com_error.h"
#include "platform/framework/attribute_window.h"
#include "platform/framework/iapplication.h"
#include "platform/framework/main_window.h"

namespace utils {

namespace {

constexpr unsigned no_table_windows_text = 16430;

void check(IApplication* application, IAttributeTable* layer_or_table)
{
    if (!application)
        _com_issue_errorex(E_POINTER, L"No application.");
    if (!layer_or_table)
        _com_issue_errorex(E_POINTER, L"No layer or table.");
}

}  // namespace

void open_table_window(IApplication* application, IAttributeTable* layer_or_table)
{
    check(application, layer_or_table);
    if (auto* window = dynamic_cast<framework::MainWindow*>(application->hWnd())) {
        window->open_attribute_table(layer_or_table);
        return;
    }
    if (IStatusBarPtr status_bar = application->StatusBar())
        status_bar->put_Message(0, velkor::load_string(no_table_windows_text));
}

void refresh_table_window(IApplication* application, IAttributeTable* layer_or_table)
{
    check(application, layer_or_table);
    // The windows have no meta-object of their own: found as dock widgets.
    if (QWidget* window = application->hWnd())
        for (auto* dock : window->findChildren<QDockWidget*>())
            if (auto* table = dynamic_cast<framework::AttributeWindow*>(dock); table && table->shows(layer_or_table))
                table->refresh();
}

}  // namespace utils
