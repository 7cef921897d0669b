#pragma once
// Symbol, Label and Description over a shared legend entry, for the
// interfaces that offer them (legend classes, simple renderers).
#include <string>

#include "platform/carto/legend_entry.h"

namespace carto {

template <class Interface>
class LegendEntryProperties : public Interface {
public:
    ISymbolPtr Symbol() override { return entry_->symbol; }
    void put_Symbol(ISymbol* symbol) override { entry_->symbol = symbol; }
    std::wstring Label() override { return entry_->label; }
    void put_Label(const std::wstring& label) override { entry_->label = label; }
    std::wstring Description() override { return entry_->description; }
    void put_Description(const std::wstring& description) override { entry_->description = description; }

protected:
    LegendEntryPtr entry_;  // set by the derived class's constructor
};

}  // namespace carto
