#pragma once
// A text setting, stored as it is (any Unicode text survives the registry).
#include "config/typified_property.h"

namespace velkor::config {

class StringProperty : public TypifiedProperty<std::wstring> {
public:
    StringProperty(std::wstring name, std::wstring label, std::wstring description, std::wstring default_value);

    void set_from_text(const std::wstring& text) override;
    // Editors show the text read-only while this is set.
    void set_read_only(bool read_only) override { read_only_ = read_only; }
    bool read_only() const { return read_only_; }

    void accept(property_visitor& visitor) override;

protected:
    void update_text(const std::wstring& value) override;

private:
    bool read_only_ = false;
};

}  // namespace velkor::config
