#pragma once
// What velkorgp writes: UTF-8 lines on standard output and standard error,
// and the messages of a run.
#include <string>

#include "platform/geoprocessing/gp_message.h"

namespace velkorgp {

// Exit codes.
inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 1;
inline constexpr int exit_usage = 2;

void print(const std::wstring& line);
void print_error(const std::wstring& line);

// "ERROR: ...", "WARNING: ..." or the text alone; messages without text are
// left out.
std::wstring message_line(IGPMessage* message);
void print_messages(IGPMessages* messages, long first = 0);

}  // namespace velkorgp
