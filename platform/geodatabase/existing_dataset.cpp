/*
 * Tests for a name by opening it, so a hit returns the dataset already open; a null workspace or
 * empty name is never tried.
 */
#include "platform/geodatabase/existing_dataset.h"

#include "platform/com/com_error.h"

namespace gdb {

IDatasetPtr existing_dataset(IFeatureWorkspace* workspace, const std::wstring& name)
{
    if (!workspace || name.empty())
        return nullptr;
    try {
        return IDatasetPtr(workspace->OpenTable(name));
    } catch (const _com_error&) {
        // None of that name.
        return nullptr;
    }
}

}  // namespace gdb
