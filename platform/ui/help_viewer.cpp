#include "platform/ui/help_viewer.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "platform/ui/gui_available.h"
#include "platform/ui/scripted_answers.h"

extern "C" void velkor_ui_show_help(const std::wstring& help_page, unsigned topic, bool popup)
{
    if (ui::script_active()) {
        ui::record_modal({popup ? "help popup" : "help", L"", help_page, 0, static_cast<int>(topic)});
        return;
    }
    if (!ui::gui_available() || QGuiApplication::platformName() == QStringLiteral("offscreen"))
        return;
    QUrl url = QUrl::fromLocalFile(QString::fromStdWString(help_page));
    url.setFragment(QString::number(topic));
    QDesktopServices::openUrl(url);
}
