/*
 * Forwards the field interface to one list, so that renderers of several fields share the same
 * index checks, alias rule and removal by name. A deriving renderer inherits the interface and the
 * list together.
 */
#pragma once
// IRendererFields over a RendererFieldList, for the renderers that draw
// several fields together (charts, dot density).
#include <string>

#include "platform/carto/ifeature_renderer.h"
#include "platform/carto/renderer_field_list.h"

namespace carto {

class RendererFieldsObject : public IRendererFields {
public:
    long FieldCount() override { return fields_.count(); }
    std::wstring Field(long index) override { return fields_.field(index); }
    void put_Field(long index, const std::wstring& name) override { fields_.put_field(index, name); }
    std::wstring FieldAlias(long index) override { return fields_.alias(index); }
    void put_FieldAlias(long index, const std::wstring& alias) override { fields_.put_alias(index, alias); }
    void AddField(const std::wstring& name, const std::wstring& alias) override { fields_.add(name, alias); }
    void DeleteField(const std::wstring& name) override { fields_.remove(name); }
    void ClearFields() override { fields_.clear(); }
    ISymbolPtr FieldSymbol(long index) override { return fields_.symbol(index); }
    void put_FieldSymbol(long index, ISymbol* symbol) override { fields_.put_symbol(index, symbol); }

protected:
    // Protected so that the deriving renderer can reach what the interface does not offer: names()
    // for its filter, entries() for its legend, and save() and load() for its record.
    RendererFieldList fields_;
};

}  // namespace carto
