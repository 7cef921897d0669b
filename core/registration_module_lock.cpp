/*
 * Counts living ModuleLock objects in one atomic: each construction, copying included, adds one
 * and each destruction subtracts one; assignment changes nothing.
 */
#include <atomic>

#include "core/registration.h"

namespace velkor {
namespace {

std::atomic<long>& lock_count()
{
    static std::atomic<long> count{0};
    return count;
}

}  // namespace

ModuleLock::ModuleLock()
{
    ++lock_count();
}

ModuleLock::ModuleLock(const ModuleLock&)
{
    ++lock_count();
}

ModuleLock::~ModuleLock()
{
    --lock_count();
}

long module_lock_count()
{
    return lock_count().load();
}

}  // namespace velkor
