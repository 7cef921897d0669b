/*
 * Keeps class descriptions in one vector, in the order of entry, and creates objects from them.
 * Changes take the mutex exclusively and lookups take it shared; lookups hand out copies, so no
 * lock is held while an object is being created and its constructor may use the registry. Creation
 * by ProgID first resolves the name to a class id, then finds the ClassInfo, wraps it in a
 * ClassFactory and calls the stored create function.
 */
#include "platform/com/class_registry.h"

#include <algorithm>
#include <mutex>

#include "platform/com/com_error.h"
#include "platform/com/unknown.h"

namespace com {
namespace {

// Only A to Z are folded, so the result does not depend on the locale. Names of different length
// are unequal.
bool same_prog_id(std::wstring_view a, std::wstring_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
        return lower(x) == lower(y);
    });
}

// Empty names are skipped; otherwise an empty search text would match a class that has no ProgID.
bool names(const ClassInfo& info, std::wstring_view prog_id)
{
    return (!info.prog_id.empty() && same_prog_id(info.prog_id, prog_id)) ||
        (!info.versioned_prog_id.empty() && same_prog_id(info.versioned_prog_id, prog_id));
}

class ClassFactory final : public Object<IClassFactory> {
public:
    explicit ClassFactory(ClassInfo info) : info_(std::move(info)) {}

    IUnknownPtr CreateInstance(IUnknown* outer) override
    {
        // Checked before create runs, so a refused aggregation builds nothing.
        if (outer && !info_.aggregatable)
            _com_issue_errorex(CLASS_E_NOAGGREGATION, info_.description + L" cannot be aggregated.");
        IUnknownPtr object = info_.create(outer);
        if (!object)
            _com_issue_errorex(E_OUTOFMEMORY, L"Cannot create an object of " + info_.description + L".");
        return object;
    }

private:
    ClassInfo info_;
};

}  // namespace

bool ClassRegistry::add(ClassInfo info)
{
    // Derived before the clash test, so that "VelkorPro.X.1" is tested as well as "VelkorPro.X".
    if (info.versioned_prog_id.empty() && !info.prog_id.empty())
        info.versioned_prog_id = info.prog_id + L".1";
    std::unique_lock lock(mutex_);
    // Each new name is compared with both names of every entry: a plain ProgID "VelkorPro.X.1"
    // clashes with the versioned name of "VelkorPro.X".
    const bool taken = std::any_of(classes_.begin(), classes_.end(), [&](const ClassInfo& other) {
        return other.clsid == info.clsid || (!info.prog_id.empty() && names(other, info.prog_id)) ||
            (!info.versioned_prog_id.empty() && names(other, info.versioned_prog_id));
    });
    // An entry without a create function is refused too, because ClassFactory calls it unchecked.
    if (taken || !info.create)
        return false;
    classes_.push_back(std::move(info));
    return true;
}

void ClassRegistry::remove(const CLSID& clsid)
{
    std::unique_lock lock(mutex_);
    std::erase_if(classes_, [&](const ClassInfo& info) { return info.clsid == clsid; });
}

std::optional<ClassInfo> ClassRegistry::find(const CLSID& clsid) const
{
    std::shared_lock lock(mutex_);
    for (const auto& info : classes_)
        if (info.clsid == clsid)
            return info;
    return std::nullopt;
}

std::optional<CLSID> ClassRegistry::clsid_from_prog_id(std::wstring_view prog_id) const
{
    std::shared_lock lock(mutex_);
    for (const auto& info : classes_)
        if (names(info, prog_id))
            return info.clsid;
    return std::nullopt;
}

std::vector<ClassInfo> ClassRegistry::classes() const
{
    std::shared_lock lock(mutex_);
    return classes_;
}

std::vector<CLSID> ClassRegistry::classes_in_category(const CATID& category) const
{
    std::shared_lock lock(mutex_);
    std::vector<CLSID> result;
    for (const auto& info : classes_)
        if (std::find(info.categories.begin(), info.categories.end(), category) != info.categories.end())
            result.push_back(info.clsid);
    return result;
}

IClassFactoryPtr ClassRegistry::class_object(const CLSID& clsid) const
{
    auto info = find(clsid);
    if (!info)
        _com_issue_errorex(CLASS_E_CLASSNOTAVAILABLE, L"No class " + to_wstring(clsid) + L" in this module.");
    return make<ClassFactory>(std::move(*info));
}

ClassRegistry& class_registry()
{
    // Built on first use, so registrars running during static initialization find it ready
    // whatever the order of the source files.
    static ClassRegistry registry;
    return registry;
}

ClassRegistrar::ClassRegistrar(ClassInfo info)
{
    class_registry().add(std::move(info));
}

IUnknownPtr create_instance(const CLSID& clsid, IUnknown* outer)
{
    auto info = class_registry().find(clsid);
    if (!info)
        _com_issue_errorex(REGDB_E_CLASSNOTREG, L"Class not registered: " + to_wstring(clsid) + L".");
    return make<ClassFactory>(std::move(*info))->CreateInstance(outer);
}

IUnknownPtr create_instance(std::wstring_view prog_id, IUnknown* outer)
{
    // Text starting with a brace is only ever read as a class id, never looked up as a ProgID.
    // Empty text goes to the lookup, matches nothing and raises CO_E_CLASSSTRING.
    if (!prog_id.empty() && prog_id.front() == L'{') {
        const auto clsid = parse_guid(prog_id);
        if (!clsid)
            _com_issue_errorex(CO_E_CLASSSTRING, L"Invalid class string: " + std::wstring(prog_id) + L".");
        return create_instance(*clsid, outer);
    }
    const auto clsid = class_registry().clsid_from_prog_id(prog_id);
    if (!clsid)
        _com_issue_errorex(CO_E_CLASSSTRING, L"Invalid class string: " + std::wstring(prog_id) + L".");
    return create_instance(*clsid, outer);
}

}  // namespace com
