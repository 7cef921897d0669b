/*
 * Turns the raw change signals of a QFileSystemWatcher into one call per burst and folder. The
 * first signal for a folder creates its burst, later ones restart the quiet timer, and either that
 * timer or the longest wait ends the burst and calls changed_. Unwatching a folder also drops its
 * burst, so a change still pending is not told afterwards.
 */
#include "platform/catalog/folder_watch.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QTimer>

namespace catalog {

struct folder_watch::Burst {
    // Deleted later: a burst may end inside its own timer's signal.
    struct later {
        void operator()(QTimer* timer) const
        {
            timer->stop();
            timer->deleteLater();
        }
    };
    std::unique_ptr<QTimer, later> quiet{new QTimer};
    QElapsedTimer since_first;
};

folder_watch::folder_watch(QObject* owner, std::function<void(const QString&)> changed)
    : owner_(owner), changed_(std::move(changed)), watcher_(new QFileSystemWatcher(owner))
{
    QObject::connect(watcher_, &QFileSystemWatcher::directoryChanged, owner_,
                     [this](const QString& folder) { arrived(folder); });
}

folder_watch::~folder_watch()
{
    // Nothing is told once the owner is going.
    delete watcher_;
}

bool folder_watch::watch(const QString& folder)
{
    // addPath answers false for a path it already watches, so that case is tested first and counts
    // as success.
    return watcher_->directories().contains(folder) || watcher_->addPath(folder);
}

void folder_watch::unwatch_tree(const QString& folder)
{
    unwatch_below(folder);
    if (watcher_->directories().contains(folder))
        watcher_->removePath(folder);
    forget(folder);
}

void folder_watch::unwatch_below(const QString& folder)
{
    // The closing slash keeps siblings out: "/data/a" becomes "/data/a/", which matches
    // "/data/a/x" but not "/data/ab".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QStringList below;
    for (const QString& watched : watcher_->directories())
        if (watched.startsWith(prefix))
            below.push_back(watched);
    if (!below.isEmpty())
        watcher_->removePaths(below);
    for (const QString& gone : below)
        forget(gone);
}

void folder_watch::clear()
{
    const QStringList all = watcher_->directories();
    if (!all.isEmpty())
        watcher_->removePaths(all);
    bursts_.clear();
}

QStringList folder_watch::watched() const
{
    return watcher_->directories();
}

void folder_watch::arrived(const QString& folder)
{
    auto& burst = bursts_[folder];
    if (!burst) {
        burst = std::make_unique<Burst>();
        burst->quiet->setSingleShot(true);
        QObject::connect(burst->quiet.get(), &QTimer::timeout, owner_, [this, folder] { tell(folder); });
        burst->since_first.start();
    }
    // Tested only when a change arrives. Changes at 0, 100 and 200 ms are told at 450 ms; changes
    // every 200 ms keep restarting the timer until the one at 3000 ms is told at once.
    if (burst->since_first.elapsed() >= longest_wait.count()) {
        tell(folder);
        return;
    }
    burst->quiet->start(quiet_time);
}

void folder_watch::tell(const QString& folder)
{
    // Forgotten first, so that a change arriving while changed_ runs starts a new burst. The timer
    // is only deleted later, which keeps the folder captured by its slot valid for the next line.
    forget(folder);
    changed_(folder);
}

void folder_watch::forget(const QString& folder)
{
    bursts_.erase(folder);
}

}  // namespace catalog
