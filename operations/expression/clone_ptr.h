#pragma once
// An owning pointer to a polymorphic object with a clone() operation
// returning std::unique_ptr: copying it stores a clone, null stays null.
#include <memory>
#include <utility>

namespace utils {

template <class T>
class clone_ptr {
public:
    clone_ptr() noexcept = default;
    clone_ptr(std::nullptr_t) noexcept {}
    clone_ptr(std::unique_ptr<T> object) noexcept : object_(std::move(object)) {}
    clone_ptr(const clone_ptr& other) : object_(other.object_ ? other.object_->clone() : nullptr) {}
    clone_ptr(clone_ptr&&) noexcept = default;

    clone_ptr& operator=(const clone_ptr& other)
    {
        if (this != &other)
            object_ = other.object_ ? other.object_->clone() : nullptr;
        return *this;
    }
    clone_ptr& operator=(clone_ptr&&) noexcept = default;

    T* get() const noexcept { return object_.get(); }
    T* operator->() const noexcept { return object_.get(); }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return static_cast<bool>(object_); }

    void reset(std::unique_ptr<T> object = nullptr) noexcept { object_ = std::move(object); }
    std::unique_ptr<T> release() noexcept { return std::move(object_); }

private:
    std::unique_ptr<T> object_;
};

}  // namespace utils
