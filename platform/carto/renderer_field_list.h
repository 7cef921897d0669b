/*
 * Stores field names and their legend entries side by side in drawing-list order. Callers address
 * a field by its index from 0 to count() - 1, or by name when removing it. Removing a field shifts
 * the later ones down, so an index held across remove() may mean another field.
 */
#pragma once
// The fields a chart or dot density renderer draws, each with an alias and
// a symbol, behind IRendererFields.
#include <string>
#include <vector>

#include "platform/carto/legend_entry.h"

namespace carto {

class RendererFieldList {
public:
    long count() const { return static_cast<long>(fields_.size()); }
    std::wstring field(long index) const;
    void put_field(long index, const std::wstring& name);
    std::wstring alias(long index) const;
    void put_alias(long index, const std::wstring& alias);
    void add(const std::wstring& name, const std::wstring& alias);
    void remove(const std::wstring& name);
    void clear() { fields_.clear(); }
    ISymbolPtr symbol(long index) const;
    void put_symbol(long index, ISymbol* symbol);

    std::vector<std::wstring> names() const;
    std::vector<LegendEntryPtr> entries() const;

    PersistNode save(PersistContext& context) const;
    void load(const PersistReader& parent, std::string_view key, PersistContext& context);

private:
    struct Field {
        std::wstring name;
        // Dereferenced without a null test, so a new Field must come with an entry.
        LegendEntryPtr entry;
    };
    std::vector<Field> fields_;
};

}  // namespace carto
