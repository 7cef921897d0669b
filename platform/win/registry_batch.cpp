/*
 * Holds one root's hive file in a batch from construction until commit() or the destructor ends
 * it, whichever comes first.
 */
#include "platform/win/registry_batch.h"

#include <exception>
#include <iostream>

#include "platform/win/hive_file.h"
#include "platform/win/registry_store.h"

namespace win {
namespace {

hive_file& hive_of(HKEY root)
{
    auto& store = registry_store::instance();
    auto lock = store.lock();
    return store.hive(root);
}

}  // namespace

registry_batch::registry_batch(HKEY root) : root_(root)
{
    hive_of(root_).begin_batch();
}

registry_batch::~registry_batch()
{
    if (!open_)
        return;
    try {
        commit();
    } catch (const std::exception& error) {
        std::cerr << "The registry could not be written: " << error.what() << std::endl;
    }
}

void registry_batch::commit()
{
    if (!open_)
        return;
    // Cleared before end_batch, so a commit that throws is not tried again by the destructor.
    open_ = false;
    hive_of(root_).end_batch();
}

}  // namespace win
