#pragma once
// Where the auto-save worker of the commands joins the extension: the
// extension owns one while it is enabled and deletes it when disabled or
// shut down.
#include <memory>

#include "platform/framework/iapplication.h"

namespace velkor {

class auto_save_worker_base {
public:
    virtual ~auto_save_worker_base() = default;
};

// The auto-save worker for the application; null without an application
// or when its document cannot be watched.
std::unique_ptr<auto_save_worker_base> create_auto_save_worker(IApplication* application);

}  // namespace velkor
