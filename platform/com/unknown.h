#pragma once
// Reference-counted objects and their interfaces.
//
// An interface is an abstract class deriving virtually from IUnknown; an
// object implements several of them through ComObject<...>. Asking an object
// for an interface it lacks gives null (see com_ptr), never an error.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>

class IUnknown {
public:
    virtual unsigned long AddRef() noexcept = 0;
    virtual unsigned long Release() noexcept = 0;

    // An object that forwards the interface requests it cannot answer (a shim
    // over another object) returns that object; it is asked after the object
    // itself. The returned pointer is borrowed.
    virtual IUnknown* QueryDelegate() noexcept { return nullptr; }

protected:
    virtual ~IUnknown() = default;
};

namespace com {

// The reference count and the final overriders of IUnknown for a concrete
// class: `class Point final : public com::Object<IPoint, IClone> { ... };`
template <class... Interfaces>
class Object : public Interfaces... {
public:
    unsigned long AddRef() noexcept override { return ++refs_; }
    unsigned long Release() noexcept override
    {
        const unsigned long left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    // A reference taken only while one is still held: for a registry that
    // lists objects without holding them, and may meet one on its way out.
    bool add_ref_unless_released() noexcept
    {
        unsigned long count = refs_.load();
        while (count != 0)
            if (refs_.compare_exchange_weak(count, count + 1))
                return true;
        return false;
    }

    Object() = default;
    Object(const Object&) : Interfaces()..., refs_(0) {}
    Object& operator=(const Object&) { return *this; }
    ~Object() override = default;

private:
    std::atomic<unsigned long> refs_{0};
};

namespace detail {

// Where interface I sits inside objects of one concrete class. A cross-cast
// through virtual bases walks the whole class hierarchy; the offset it finds
// is the same for every object of that class, so it is remembered.
struct interface_offset {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool present = false;
};

// The offsets found, per thread. Each library keeps its own copy (hidden): a
// copy elsewhere only misses, since entries are keyed by the type's address,
// and a hidden one costs no symbol lookup when the library is loaded.
template <class I>
[[gnu::visibility("hidden")]] thread_local interface_offset offset_cache[8];

template <class I>
I* implemented_interface(IUnknown* object) noexcept
{
    const std::type_info& type = typeid(*object);
    interface_offset& entry = offset_cache<I>[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % 8];
    char* const top = static_cast<char*>(dynamic_cast<void*>(object));
    if (entry.type != &type) {
        I* const found = dynamic_cast<I*>(object);
        entry = {&type, found ? reinterpret_cast<char*>(found) - top : 0, found != nullptr};
    }
    return entry.present ? reinterpret_cast<I*>(top + entry.offset) : nullptr;
}

}  // namespace detail

// Asks `object` for interface I: the object itself first, then its delegate.
// Returns a borrowed pointer or null.
template <class I>
I* query(IUnknown* object) noexcept
{
    if (!object)
        return nullptr;
    if (I* direct = detail::implemented_interface<I>(object))
        return direct;
    if (IUnknown* delegate = object->QueryDelegate(); delegate && delegate != object)
        return query<I>(delegate);
    return nullptr;
}

}  // namespace com
