/*
 * Turns a UID into a predicate to run on layers. The UID's value is read and parsed once, when the
 * predicate is made; after that a test is a single interface query on the layer, and the UID is no
 * longer needed.
 */
#include "platform/carto/layer_filter.h"

#include <utility>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/igraphics_layer.h"
#include "platform/carto/iraster_layer.h"
#include "platform/com/uid.h"

namespace carto {

namespace {

template <class I>
std::function<bool(ILayer*)> offering()
{
    return [](ILayer* layer) { return com::query<I>(layer) != nullptr; };
}

}  // namespace

std::function<bool(ILayer*)> layer_filter_for(IUID* filter)
{
    if (!filter)
        return [](ILayer*) { return true; };
    const VARIANT value = filter->Value();
    if (value.vt() != VT_BSTR)
        return [](ILayer*) { return true; };
    const auto iid = com::parse_guid(value.bstrVal());
    // An interface must be listed here to be filtered by: the query needs its type at compile
    // time, while the UID gives only an id at run time.
    const std::pair<const IID*, std::function<bool(ILayer*)>> known[] = {
        {&IID_ILayer, offering<ILayer>()},
        {&IID_IFeatureLayer, offering<IFeatureLayer>()},
        {&IID_IGeoFeatureLayer, offering<IGeoFeatureLayer>()},
        {&IID_IRasterLayer, offering<IRasterLayer>()},
        {&IID_IGroupLayer, offering<IGroupLayer>()},
        {&IID_ICompositeLayer, offering<ICompositeLayer>()},
        {&IID_IDataLayer, offering<IDataLayer>()},
        {&IID_IDataLayer2, offering<IDataLayer2>()},
        {&IID_IGraphicsLayer, offering<IGraphicsLayer>()},
        {&IID_IGraphicsContainer, offering<IGraphicsContainer>()},
        {&IID_ICompositeGraphicsLayer, offering<ICompositeGraphicsLayer>()},
        {&IID_IDisplayTable, offering<IDisplayTable>()},
        {&IID_ILayerFields, offering<ILayerFields>()},
        {&IID_ITableFields, offering<ITableFields>()},
        {&IID_IHotlinkContainer, offering<IHotlinkContainer>()},
    };
    for (const auto& [known_iid, test] : known) {
        // Text that is no GUID leaves iid empty, which matches no entry and ends at the filter
        // that refuses every layer.
        if (iid && *iid == *known_iid)
            return test;
    }
    return [](ILayer*) { return false; };
}

}  // namespace carto
