#pragma once
// The folders a catalog view lists, watched so that what other programs make
// or remove in them shows without Refresh. A burst of changes (a tool writing
// a thousand files) is told once, after the folder has been quiet for a
// moment; a folder keeps being told at least every few seconds while its
// changes go on.
#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include <QString>
#include <QStringList>

class QFileSystemWatcher;
class QObject;
class QTimer;

namespace catalog {

class folder_watch {
public:
    // `changed` is called on the owner's thread with the folder's path.
    folder_watch(QObject* owner, std::function<void(const QString&)> changed);
    ~folder_watch();
    folder_watch(const folder_watch&) = delete;
    folder_watch& operator=(const folder_watch&) = delete;

    // False when the system can watch no more folders (its budget is spent)
    // or not this one: its changes then show only after Refresh.
    bool watch(const QString& folder);
    // The folder and every folder below it.
    void unwatch_tree(const QString& folder);
    // Only the folders below it.
    void unwatch_below(const QString& folder);
    void clear();
    QStringList watched() const;

    // Changes closer together than this are one change.
    static constexpr std::chrono::milliseconds quiet_time{250};
    // A folder changing without pause is still told this often.
    static constexpr std::chrono::milliseconds longest_wait{3000};

private:
    struct Burst;
    void arrived(const QString& folder);
    void tell(const QString& folder);
    void forget(const QString& folder);

    QObject* owner_;
    std::function<void(const QString&)> changed_;
    QFileSystemWatcher* watcher_;
    std::map<QString, std::unique_ptr<Burst>> bursts_;
};

}  // namespace catalog
