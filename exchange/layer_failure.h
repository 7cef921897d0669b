#pragma once
// The text a failed layer step is reported with in Extract Map's questions.
#include <functional>
#include <string>

class _com_error;

namespace velkor {

// Runs the step; "" when it succeeded, else the failure's cause in plain
// words: the message of velkor::exception, the what() of a standard
// exception, the description of a COM error, or "Unknown exception".
// OperationCancelledException passes through.
std::wstring layer_failure_text(const std::function<void()>& step);

// A COM error's cause as a user reads it: its description, else the
// system's text for its code; never "Unspecified error".
std::wstring plain_failure_cause(const _com_error& error);

}  // namespace velkor
