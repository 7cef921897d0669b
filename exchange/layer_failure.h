#pragma once
// The text a failed layer step is reported with in Extract Map's questions.
#include <functional>
#include <string>

namespace velkor {

// Runs the step; "" when it succeeded, else the failure's text: the
// message of velkor::exception, the what() of a standard exception, "COM
// Error:" and the description of a COM error, or "Unknown exception".
// OperationCancelledException passes through.
std::wstring layer_failure_text(const std::function<void()>& step);

}  // namespace velkor
