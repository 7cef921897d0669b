/*
 * Reads the contents view's selection and puts tool results on the map. The selection functions
 * for layers and tables share one template, which asks the selected object for the wanted
 * interface and, failing that, treats it as a set. A result is first wrapped as a layer or table,
 * because its path is taken from the wrapper; a search of the whole document for that path then
 * decides between refreshing what is shown and adding the wrapper to the focus map.
 */
#include "core/map_access.h"

#include "core/dataset_utils.h"
#include "core/layer_utils.h"
#include "core/map_access_path.h"
#include "platform/com/com_error.h"
#include "platform/framework/iapplication.h"
#include "platform/geodatabase/table.h"

namespace utils {

namespace {

IUnknownPtr selected_object(IContentsView* view)
{
    if (!view)
        return nullptr;
    const VARIANT item = view->SelectedItem();
    // An empty selection or a plain value holds no object, so it counts as nothing selected.
    if (item.vt() != VT_UNKNOWN && item.vt() != VT_DISPATCH)
        return nullptr;
    return item.punkVal();
}

// The item itself, or (unless only a single item counts) the first item of
// a selected set, that is an I and that the filter accepts.
template <class I>
com::ptr<I> first_selected(IContentsView* view, const filter_pred<com::ptr<I>>* filter, several_selected several)
{
    IUnknownPtr item = selected_object(view);
    if (!item)
        return nullptr;
    if (com::ptr<I> single{item})
        return filter_accepts(filter, single) ? single : nullptr;
    // With several_selected::none a set is ignored even if it holds just one item.
    if (ISetPtr set{item}; set && several == several_selected::first_accepted) {
        // The set keeps its own read position, so it is rewound before the walk.
        set->Reset();
        for (long i = 0, count = set->Count(); i < count; ++i) {
            com::ptr<I> candidate{set->Next()};
            if (candidate && filter_accepts(filter, candidate))
                return candidate;
        }
    }
    return nullptr;
}

IMxDocumentPtr required_document_of(IApplication* application)
{
    if (!application)
        _com_issue_errorex(E_POINTER, L"No application.");
    IMxDocumentPtr document = document_of(application);
    if (!document)
        _com_issue_errorex(E_POINTER, L"The application has no map document.");
    return document;
}

}  // namespace

ILayerPtr selected_layer(IContentsView* view, const layer_filter* filter, several_selected several)
{
    return first_selected<ILayer>(view, filter, several);
}

ILayerPtr selected_layer(IMxDocument* document, const layer_filter* filter, several_selected several)
{
    return document ? selected_layer(IContentsViewPtr(document->CurrentContentsView()), filter, several) : nullptr;
}

IStandaloneTablePtr selected_table(IContentsView* view, const standalone_table_filter* filter, several_selected several)
{
    return first_selected<IStandaloneTable>(view, filter, several);
}

IMxDocumentPtr document_of(IApplication* application)
{
    return IMxDocumentPtr(application ? application->Document() : nullptr);
}

IStandaloneTablePtr selected_table(IMxDocument* document, const standalone_table_filter* filter,
                                   several_selected several)
{
    return document ? selected_table(IContentsViewPtr(document->CurrentContentsView()), filter, several) : nullptr;
}

IAttributeTablePtr add_result_to_map(IApplication* application, ITable* output, bool add_to_map)
{
    IMxDocumentPtr document = required_document_of(application);
    IUnknownPtr wrapped = make_layer_or_table(output);
    // This runs whatever add_to_map says, so a source already shown is refreshed even when nothing
    // may be added. The new wrapper is then dropped.
    if (IAttributeTablePtr shown = find_layer_or_table_by_path(get_dataset_path(wrapped, false), document)) {
        document->ActiveView()->ContentsChanged();
        refresh_table_window(application, shown);
        return shown;
    }
    if (!add_to_map)
        return nullptr;
    IMapPtr map = document->FocusMap();
    // A wrapper that is no layer is taken to be a stand-alone table.
    if (ILayerPtr layer{wrapped})
        map->AddLayer(layer);
    else
        IStandaloneTableCollectionPtr(map)->AddStandaloneTable(IStandaloneTablePtr(wrapped));
    if (IContentsViewPtr view = document->CurrentContentsView())
        view->Refresh(VARIANT(std::int32_t{0}));
    document->ActiveView()->ContentsChanged();
    return IAttributeTablePtr(wrapped);
}

IAttributeTablePtr find_layer_or_table_by_path(const std::wstring& path, IMxDocument* document)
{
    if (!document)
        _com_issue_errorex(E_POINTER, L"No map document.");
    // The wanted path is made canonical once here; each candidate's path is made canonical when it
    // is tested.
    const detail::data_source_at at_path(path);
    IMapsPtr maps = document->Maps();
    for (long m = 0; m < maps->Count(); ++m) {
        IMapPtr map = maps->Item(m);
        IEnumLayerPtr layers = map->Layers(nullptr, true);
        while (ILayerPtr layer = layers->Next()) {
            // Layers without an attribute table are passed over before their path is asked for.
            IAttributeTablePtr shown{layer};
            if (shown && at_path(shown))
                return shown;
        }
        if (IStandaloneTableCollectionPtr tables{map}) {
            for (long t = 0; t < tables->StandaloneTableCount(); ++t) {
                IStandaloneTablePtr table = tables->StandaloneTable(t);
                if (at_path(table))
                    return IAttributeTablePtr(table);
            }
        }
    }
    return nullptr;
}

}  // namespace utils
