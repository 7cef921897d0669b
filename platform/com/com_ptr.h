#pragma once
// Owning smart pointer for interfaces: AddRef on copy, Release on scope exit.
// Constructing one from a pointer of another interface asks the object for
// the interface and gives null when the object lacks it.
#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/com/unknown.h"

namespace com {

template <class I>
class ptr {
public:
    using interface_type = I;

    ptr() noexcept = default;
    ptr(std::nullptr_t) noexcept {}
    ptr(const ptr& other) noexcept : p_(other.p_) { add_ref(); }
    ptr(ptr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}

    // Adopts a new reference on p (AddRef).
    template <class U>
    ptr(U* p) noexcept : p_(cast(p))
    {
        add_ref();
    }
    template <class U>
    ptr(const ptr<U>& other) noexcept : p_(cast(other.get()))
    {
        add_ref();
    }

    ~ptr() { release(); }

    ptr& operator=(ptr other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }
    ptr& operator=(std::nullptr_t) noexcept
    {
        release();
        return *this;
    }

    // Takes over a reference the caller already owns (no AddRef).
    static ptr attach(I* p) noexcept
    {
        ptr result;
        result.p_ = p;
        return result;
    }
    I* detach() noexcept { return std::exchange(p_, nullptr); }

    I* get() const noexcept { return p_; }
    I* operator->() const noexcept { return p_; }
    I& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    operator I*() const noexcept { return p_; }

    void release() noexcept
    {
        if (p_)
            std::exchange(p_, nullptr)->Release();
    }

    // Same object identity, whatever interfaces the two pointers are of.
    template <class U>
    bool same_object(const ptr<U>& other) const noexcept
    {
        return identity(p_) == identity(other.get());
    }

private:
    template <class U>
    static I* cast(U* p) noexcept
    {
        if constexpr (std::is_convertible_v<U*, I*>)
            return p;
        else
            return query<I>(p);
    }
    template <class U>
    static const void* identity(U* p) noexcept
    {
        return p ? dynamic_cast<const void*>(static_cast<IUnknown*>(p)) : nullptr;
    }
    void add_ref() noexcept
    {
        if (p_)
            p_->AddRef();
    }

    I* p_ = nullptr;
};

template <class A, class B>
bool operator==(const ptr<A>& a, const ptr<B>& b) noexcept
{
    return a.same_object(b);
}
template <class A>
bool operator==(const ptr<A>& a, std::nullptr_t) noexcept
{
    return !a;
}

// Creates a new object and hands out the first reference.
template <class T, class... Args>
ptr<T> make(Args&&... args)
{
    return ptr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace com

// Declares `IFooPtr` for an interface, as the platform's headers name them.
#define VK_SMARTPTR(I) using I##Ptr = ::com::ptr<I>
#define VK_INTERFACE(I)                                                                                                \
    class I;                                                                                                           \
    VK_SMARTPTR(I)

VK_SMARTPTR(IUnknown);
