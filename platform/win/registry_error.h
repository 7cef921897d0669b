#pragma once
// A failed registry call, with the status code it returned.
#include <stdexcept>
#include <string>

#include "platform/win/win_types.h"

namespace win {

class registry_error : public std::runtime_error {
public:
    registry_error(LSTATUS status, const std::string& message) : std::runtime_error(message), status_(status) {}
    LSTATUS status() const { return status_; }

private:
    LSTATUS status_;
};

// A short English reading of a registry status code.
std::string registry_status_text(LSTATUS status);

}  // namespace win
