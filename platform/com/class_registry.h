#pragma once
// The classes this process can create, by class id and ProgID, with the
// component categories each implements. Libraries enter their classes when
// they load (a static ClassRegistrar per class); the registration step that
// writes them into the registry hive enumerates classes() in the same order.
#include <functional>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/class_factory.h"
#include "platform/com/guid.h"

using CATID = GUID;

namespace com {

struct ClassInfo {
    CLSID clsid;
    // "VelkorPro.X"; its versioned form is "VelkorPro.X.1" unless given.
    std::wstring prog_id;
    std::wstring versioned_prog_id;
    // "X Class".
    std::wstring description;
    // Component categories the class implements.
    std::vector<CATID> categories;
    // Whether an outer object may aggregate the new object.
    bool aggregatable = false;
    // Makes a new object; receives the outer object when aggregated.
    std::function<IUnknownPtr(IUnknown* outer)> create;
};

// The creator of a class whose objects are made by com::make<T>().
template <class T>
std::function<IUnknownPtr(IUnknown*)> creator()
{
    return [](IUnknown*) { return IUnknownPtr(make<T>()); };
}

class ClassRegistry {
public:
    // Enters a class. False (and nothing changes) when its class id or one
    // of its ProgIDs is taken already: the first registration stays.
    bool add(ClassInfo info);
    void remove(const CLSID& clsid);

    std::optional<ClassInfo> find(const CLSID& clsid) const;
    // The class id of a ProgID, versioned or not (ASCII case ignored).
    std::optional<CLSID> clsid_from_prog_id(std::wstring_view prog_id) const;
    // All classes, in the order they were entered.
    std::vector<ClassInfo> classes() const;
    // The classes that implement the category, in the order entered.
    std::vector<CLSID> classes_in_category(const CATID& category) const;

    // The factory of a class; CLASS_E_CLASSNOTAVAILABLE for an unknown one.
    IClassFactoryPtr class_object(const CLSID& clsid) const;

private:
    mutable std::shared_mutex mutex_;
    std::vector<ClassInfo> classes_;
};

// The registry of this process.
ClassRegistry& class_registry();

// Enters a class into the process registry while a library loads.
struct ClassRegistrar {
    explicit ClassRegistrar(ClassInfo info);
};

// A new object of a class of the process registry: REGDB_E_CLASSNOTREG for
// an unknown class, CLASS_E_NOAGGREGATION when outer is given and the class
// refuses aggregation.
IUnknownPtr create_instance(const CLSID& clsid, IUnknown* outer = nullptr);
// By ProgID, or by a class id in braces; CO_E_CLASSSTRING for an unknown
// ProgID.
IUnknownPtr create_instance(std::wstring_view prog_id, IUnknown* outer = nullptr);

}  // namespace com
