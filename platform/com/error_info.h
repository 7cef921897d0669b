#pragma once
// The per-thread error information slot: a failing call may leave a
// description, source and interface id here for the caller's _com_error.
#include <memory>
#include <string>
#include <vector>

#include "platform/com/guid.h"

struct ErrorInfo {
    std::wstring description;
    std::wstring source;
    GUID interface_id{};
    unsigned long help_context = 0;
    // Further descriptions of a failure that collected several.
    std::vector<std::wstring> collection;
};

// Replaces the thread's error information (null clears it).
void SetErrorInfo(std::shared_ptr<const ErrorInfo> info);
// Takes the thread's error information and clears the slot.
std::shared_ptr<const ErrorInfo> GetErrorInfo();
