#pragma once
// Pictures of the complex controls for review, under build/screenshots/.
#include <QImage>
#include <QWidget>

#include <filesystem>
#include <string>

namespace velkor::test {

inline bool save_widget_picture(QWidget& widget, const std::string& name)
{
    std::filesystem::create_directories(VELKOR_SCREENSHOT_DIR);
    return widget.grab().toImage().save(
        QString::fromStdString(std::string(VELKOR_SCREENSHOT_DIR) + "/" + name + ".png"));
}

}  // namespace velkor::test
