#pragma once
// A property holding a value of type T together with its text form, which is
// what the registry stores. Value and text always agree: every change goes
// through set_value or one of the parsers, which refresh the text.
#include <string>
#include <utility>

#include "config/property_base.h"
#include "config/stored_value.h"

namespace velkor::config {

template <class T>
class TypifiedProperty : public PropertyBase {
public:
    const T& value() const { return value_; }
    const std::wstring& text() const { return text_; }

    void set_value(T value)
    {
        value_ = std::move(value);
        update_text(value_);
    }

    DWORD value_type() const override { return REG_SZ; }
    std::vector<BYTE> value_bytes() const override { return stored_text_bytes(text_); }

    void load(HKEY key) override
    {
        if (auto stored = read_stored_text(key, name()))
            set_from_stored_text(*stored);
    }

    // Parses text typed in an editor.
    virtual void set_from_text(const std::wstring& text) = 0;
    // Parses text read from the registry.
    virtual void set_from_stored_text(const std::wstring& text) { set_from_text(text); }

    // Takes the text of an edit item: parses it when it differs from the
    // current text and returns whether it did (the configuration is then
    // modified, even when the parser refused the text).
    bool read_edited_text(const std::wstring& edited)
    {
        if (edited == text_)
            return false;
        set_from_text(edited);
        return true;
    }

protected:
    // Derived constructors call update_text(value()) once they are complete.
    TypifiedProperty(std::wstring name, std::wstring label, std::wstring description, T default_value)
        : PropertyBase(std::move(name), std::move(label), std::move(description)), value_(std::move(default_value))
    {
    }

    virtual void update_text(const T& value) = 0;

    T value_;
    std::wstring text_;
};

}  // namespace velkor::config
