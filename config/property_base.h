#pragma once
// One setting of a configuration: a named registry value with a label, a
// description and a text or number form. The editors of an option tree find
// the concrete kind through accept() and edit it through its own operations.
#include <string>
#include <vector>

#include "platform/win/registry_api.h"

namespace velkor::config {

class property_visitor;

class PropertyBase {
public:
    virtual ~PropertyBase() = default;
    PropertyBase(const PropertyBase&) = delete;
    PropertyBase& operator=(const PropertyBase&) = delete;

    // Registry type and bytes of the stored value.
    virtual DWORD value_type() const = 0;
    virtual std::vector<BYTE> value_bytes() const = 0;

    // Writes the value into the open key; true on success.
    virtual bool save(HKEY key) const;
    // Takes the value from the open key; a missing or unusable value leaves
    // the property unchanged.
    virtual void load(HKEY key) = 0;
    // Why the value cannot be stored; "" when it can.
    virtual std::wstring validation_message() const { return {}; }
    virtual void set_read_only(bool) {}
    virtual void accept(property_visitor& visitor) = 0;

    // The registry value name.
    const std::wstring& name() const { return name_; }
    const std::wstring& label() const { return label_; }
    const std::wstring& description() const { return description_; }

    // The id of the option item that shows the property; 0 until one does.
    int control_id() const { return control_id_; }
    void set_control_id(int id) { control_id_ = id; }

protected:
    PropertyBase(std::wstring name, std::wstring label, std::wstring description);

private:
    std::wstring name_;
    std::wstring label_;
    std::wstring description_;
    int control_id_ = 0;
};

}  // namespace velkor::config
