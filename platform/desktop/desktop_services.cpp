/*
 * Does the desktop library's work with Qt Core behind a constant table of function pointers. An
 * entry turns standard strings into Qt's types, makes its Qt calls and turns the result back, so
 * that no Qt type crosses the table and a caller needs none of Qt's headers. The exported function
 * at the end hands out the table's address. Timers live on between calls: start_timer gives the
 * caller a handle, which stays valid until stop_timer.
 */
#include "platform/desktop/desktop_entries.h"

#include <memory>
#include <utility>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QMimeDatabase>
#include <QMimeType>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QUrl>

struct velkor_desktop_timer {
    QTimer timer;
};

namespace {

QString qt_text(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QStringList qt_list(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts)
        list.push_back(qt_text(text));
    return list;
}

// The class is asked for by name through Qt's meta-object data, so Qt Widgets need not be linked
// here.
bool widgets_application_running()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->inherits("QApplication");
}

// Qt's queued call holds the function until it is delivered, or until the
// application drops its pending events.
bool post_to_application(std::function<void()> call)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->thread() != QThread::currentThread())
        return false;
    // Queued although the thread is the same, where the default connection would run the call at
    // once, inside the caller.
    return QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
}

std::string mime_type_by_name(const std::string& path)
{
    return QMimeDatabase().mimeTypeForFile(qt_text(path), QMimeDatabase::MatchExtension).name().toStdString();
}

std::string mime_type_of_data(const std::string& head)
{
    return QMimeDatabase()
        .mimeTypeForData(QByteArray(head.data(), static_cast<qsizetype>(head.size())))
        .name()
        .toStdString();
}

bool mime_type_inherits(const std::string& type, const std::string& ancestor)
{
    const QMimeDatabase types;
    const QMimeType known = types.mimeTypeForName(qt_text(type));
    // A type matches itself even when the MIME database does not know it.
    return type == ancestor || (known.isValid() && known.inherits(qt_text(ancestor)));
}

velkor_desktop_url parse_url(const std::wstring& text)
{
    const QUrl parsed(QString::fromStdWString(text));
    velkor_desktop_url url;
    // Text without a scheme, such as maps/roads.txt, parses but is relative, so valid is false
    // while the other fields are still filled.
    url.valid = parsed.isValid() && !parsed.isRelative();
    url.scheme = parsed.scheme().toLower().toStdString();
    url.host = parsed.host().toStdWString();
    url.local_file = parsed.isLocalFile();
    if (url.local_file)
        url.local_path = parsed.toLocalFile().toStdWString();
    url.encoded = parsed.toString(QUrl::FullyEncoded).toStdString();
    return url;
}

std::string file_url(const std::string& path, const std::wstring& fragment, bool fully_encoded)
{
    QUrl address = QUrl::fromLocalFile(qt_text(path));
    if (!fragment.empty())
        address.setFragment(QString::fromStdWString(fragment));
    return (fully_encoded ? address.toString(QUrl::FullyEncoded) : address.toString()).toStdString();
}

bool start_detached(const std::string& program, const std::vector<std::string>& arguments)
{
    return QProcess::startDetached(qt_text(program), qt_list(arguments));
}

std::optional<std::string> program_output(const std::string& program, const std::vector<std::string>& arguments,
                                          int timeout_ms)
{
    QProcess run;
    run.start(qt_text(program), qt_list(arguments));
    if (!run.waitForFinished(timeout_ms)) {
        // Reached after the timeout and also when the program could not be started. The second
        // wait lets the killed process end before its QProcess is destroyed.
        run.kill();
        run.waitForFinished(1000);
        return std::nullopt;
    }
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return std::nullopt;
    // Output of nothing but blanks gives an empty string, which differs from the nullopt of a
    // failure.
    return run.readAllStandardOutput().trimmed().toStdString();
}

std::wstring documents_folder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    return folder.toStdWString();
}

velkor_desktop_timer* start_timer(int interval_ms, std::function<void()> tick)
{
    auto timer = std::make_unique<velkor_desktop_timer>();
    timer->timer.setInterval(interval_ms);
    QObject::connect(&timer->timer, &QTimer::timeout, std::move(tick));
    timer->timer.start();
    return timer.release();
}

void restart_timer(velkor_desktop_timer* timer)
{
    // Starting a running timer begins its interval anew, so the next tick is a full interval away.
    timer->timer.start();
}

void stop_timer(velkor_desktop_timer* timer)
{
    delete timer;
}

// The entries are matched to the struct by position. Two with the same signature, such as
// restart_timer and stop_timer, could be swapped without a compile error.
constexpr velkor_desktop_entries entries = {
    widgets_application_running,
    post_to_application,
    mime_type_by_name,
    mime_type_of_data,
    mime_type_inherits,
    parse_url,
    file_url,
    start_detached,
    program_output,
    documents_folder,
    start_timer,
    restart_timer,
    stop_timer,
};

}  // namespace

extern "C" const velkor_desktop_entries* velkor_desktop_entries_table()
{
    return &entries;
}
