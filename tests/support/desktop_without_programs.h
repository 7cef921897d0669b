#pragma once
// A desktop on which no program opens anything: stand-ins for xdg-mime (it
// names no program) and xdg-open (it fails) first on $PATH for one scope,
// and the real windows that then open, answered as a user answers them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {

class DesktopWithoutPrograms {
public:
    DesktopWithoutPrograms() : path_("PATH", path_first(bin_.path()))
    {
        stand_in("xdg-mime", 0);
        stand_in("xdg-open", 3);
    }
    DesktopWithoutPrograms(const DesktopWithoutPrograms&) = delete;
    DesktopWithoutPrograms& operator=(const DesktopWithoutPrograms&) = delete;

    // Whether xdg-open was started.
    bool opener_ran() const { return std::filesystem::exists(bin_ / "xdg-open.ran"); }

private:
    static std::string path_first(const std::filesystem::path& folder)
    {
        const char* old = std::getenv("PATH");
        return folder.string() + ":" + (old ? old : "/usr/bin:/bin");
    }
    void stand_in(const std::string& name, int status)
    {
        const std::filesystem::path script = bin_ / name;
        std::ofstream(script) << "#!/bin/sh\ntouch '" << (bin_ / (name + ".ran")).string() << "'\nexit " << status
                              << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    TempDir bin_;
    ScopedEnv path_;
};

// Runs `action` while the modal windows it opens are handed to `answer` as
// they come (a user's turn: read, click, close); a window still open after
// `answer` is closed. A window left open past two minutes is closed too.
inline void answer_modal_windows(const std::function<void()>& action, const std::function<void(QWidget&)>& answer)
{
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    QWidget* last = nullptr;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal == last) {
            if (waited.elapsed() > 120000) {
                ADD_FAILURE() << "a window stayed open";
                modal->close();
            }
            return;
        }
        last = modal;
        answer(*modal);
    });
    poll.start(20);
    action();
    poll.stop();
}

// The text of the message box `action` shows (answered with its default
// button); a picture of it to `picture` when given. "" when none showed.
inline std::wstring message_box_text(const std::function<void()>& action, const std::filesystem::path& picture = {})
{
    std::wstring text;
    answer_modal_windows(action, [&](QWidget& window) {
        auto* box = qobject_cast<QMessageBox*>(&window);
        if (!box)
            return;
        text = box->text().toStdWString();
        if (!picture.empty()) {
            std::filesystem::create_directories(picture.parent_path());
            box->grab().save(QString::fromStdString(picture.string()));
        }
        box->accept();
    });
    return text;
}

}  // namespace velkor::test
