/*
 * Removes an unfinished dataset at scope exit, unless disarm() has cleared the pointer tested
 * here.
 */
#include "operations/surface/dataset_delete_guard.h"

#include <QString>
#include <QtGlobal>

#include "platform/com/com_error.h"

namespace velkor {

DatasetDeleteGuard::~DatasetDeleteGuard()
{
    if (!dataset_)
        return;
    // Destructors are noexcept by default: a _com_error leaving this one would terminate the
    // program.
    try {
        dataset_->Delete();
    } catch (const _com_error& error) {
        qWarning("%s", QString::fromStdWString(L"The unfinished dataset could not be deleted: " + error.Description())
                           .toUtf8()
                           .constData());
    }
}

}  // namespace velkor
