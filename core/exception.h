#pragma once
// The system's own failures. They carry one user-visible wide message and
// deliberately do not derive from std::exception: front ends catch them apart
// from runtime errors.
#include <string>
#include <utility>

namespace velkor {

class exception {
public:
    exception() = default;
    explicit exception(std::wstring message) : message_(std::move(message)) {}
    virtual ~exception() = default;

    const std::wstring& message() const noexcept { return message_; }

private:
    std::wstring message_;
};

// The user cancelled a long operation.
class OperationCancelledException : public exception {
public:
    using exception::exception;
};

// Ends an action without any message.
class SilentException : public exception {
public:
    using exception::exception;
};

}  // namespace velkor
