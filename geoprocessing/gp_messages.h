#pragma once
// Helpers over the messages of a validation pass.
#include <string>

#include "platform/geoprocessing/gp_message.h"

class _com_error;

namespace gputils {

// True when any message is an error; false for no list.
bool has_error_messages(IGPMessages* messages);

// Copies type, description and code from `source` when its type is higher.
void merge_message(IGPMessage* target, IGPMessage* source);
// As merge_message, but also on an equal type, and with a non-empty
// description prefixed by "display name: ".
void merge_field_message(IGPMessage* target, IGPMessage* source, const std::wstring& display_name);

void write_message(IGPMessage* message, esriGPMessageType type, HRESULT code, const std::wstring& text);

// The text of a COM failure as messages give it.
std::wstring com_error_text(const _com_error& error);

}  // namespace gputils
