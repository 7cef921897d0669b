#pragma once
// The settings of every component that the Customize dialog edits: one
// object each, listed by display name, and found by serial.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config_base.h"

namespace velkor::config {

class config_manager {
public:
    // The process-wide manager, made on first use.
    static config_manager& instance();

    // A manager of its own, with fresh objects at their defaults.
    config_manager();
    config_manager(const config_manager&) = delete;
    config_manager& operator=(const config_manager&) = delete;

    // Reloads every object from the registry.
    void load_all();

    // Sorted by display name, code unit by code unit; equal names keep their
    // creation order.
    const std::vector<std::unique_ptr<ConfigBase>>& components() const { return components_; }
    // Null when no managed object has that serial.
    ConfigBase* find(int serial) const;

    struct apply_failure {
        ConfigBase* config;
        std::wstring message;
    };
    // Validates and saves each modified object in creation order. Stops at the
    // first validation message: the objects before it stay saved, the failing
    // one and those after it are not written.
    std::optional<apply_failure> apply_changes();

private:
    std::vector<std::unique_ptr<ConfigBase>> components_;
    std::map<int, ConfigBase*> by_serial_;
};

}  // namespace velkor::config
