/*
 * Looks through the focus map for something a command can work on. Both public tests get the map
 * from focus_map_of and pass it to has_layer, which treats a null map as one without layers.
 */
#include "commands/layer_search.h"

#include <algorithm>
#include <functional>

#include "dialogs/enum_iterator.h"
#include "platform/carto/imap.h"
#include "platform/carto/itable_layer.h"
#include "platform/framework/iapplication.h"

namespace velkor {
namespace {

IMapPtr focus_map_of(IApplication* application)
{
    if (!application)
        return nullptr;
    IMxDocumentPtr document{application->Document()};
    return document ? document->FocusMap() : nullptr;
}

bool has_layer(IMap* map, const utils::filter_pred<ILayerPtr>& filter)
{
    if (!map || map->LayerCount() <= 0)
        return false;
    // The null identifier asks for layers of every type, and true descends into group layers.
    IEnumLayerPtr layers = map->Layers(nullptr, true);
    using layer_iterator = utils::enum_iterator<IEnumLayer, ILayerPtr>;
    // find_if copies its predicate, so the filter goes in by reference to keep its derived type.
    return std::find_if(layer_iterator(layers.get()), layer_iterator(), std::cref(filter)) != layer_iterator();
}

}  // namespace

bool focus_map_has_layer(IApplication* application, const utils::filter_pred<ILayerPtr>& filter)
{
    IMapPtr map = focus_map_of(application);
    return has_layer(map.get(), filter);
}

bool focus_map_has_layer_or_table(IApplication* application, const utils::filter_pred<ILayerPtr>& filter)
{
    IMapPtr map = focus_map_of(application);
    if (has_layer(map.get(), filter))
        return true;
    // A null map yields a null collection and so false.
    IStandaloneTableCollectionPtr tables{map};
    return tables && tables->StandaloneTableCount() > 0;
}

}  // namespace velkor
