#pragma once
// velkormap's application object. An exception that a handler (a command,
// a tool, a drawing step, an extension's timer) lets reach the event loop
// would end the program; here it becomes a message naming what failed, and
// the program goes on.
#include <functional>
#include <string>

#include <QApplication>

namespace velkormap {

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    // Where the messages go: standard error until set.
    std::function<void(const std::wstring& text)> report;

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace velkormap
