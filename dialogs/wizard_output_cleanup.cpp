#include "dialogs/wizard_output_cleanup.h"

#include "platform/geodatabase/dataset.h"

namespace velkor {

created_output_guard::~created_output_guard()
{
    if (!created_)
        return;
    try {
        if (IDatasetPtr dataset = created_; dataset && dataset->CanDelete())
            dataset->Delete();
    } catch (...) {
        // The run's own failure is what the user must see.
    }
}

}  // namespace velkor
