#pragma once
// The symbols a renderer draws with, each with its legend label: the
// renderer and the legend objects it hands out share the entries, so a
// change made through the legend is the renderer's change.
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/ifeature_renderer.h"
#include "platform/carto/ipersist_properties.h"

namespace carto {

struct LegendEntry {
    ISymbolPtr symbol;
    std::wstring label;
    std::wstring description;

    PersistNode save(PersistContext& context) const;
    static std::shared_ptr<LegendEntry> load(const PersistReader& record, PersistContext& context);
};
using LegendEntryPtr = std::shared_ptr<LegendEntry>;

// A legend group over shared entries.
ILegendGroupPtr make_legend_group(std::wstring heading, std::vector<LegendEntryPtr> entries);

// The symbol of member `key` (null when absent).
ISymbolPtr load_symbol_member(const PersistReader& parent, std::string_view key, PersistContext& context);

}  // namespace carto
