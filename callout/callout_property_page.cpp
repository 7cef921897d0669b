/*
 * Registers the property page class with COM and makes its window through a function looked up by
 * name in a separate shared library. The registrar is built during static initialisation, while
 * the library is asked for at the first create_page call, which returns a new page or raises a COM
 * error.
 */
#include "callout/callout_property_page.h"

#include <stdexcept>

#include "platform/carto/ifeature_layer.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/framework/iproperty_page.h"
#include "platform/win/module.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

const GUID property_pages = com::guid_literal("{750D818E-E0B5-11D2-99BF-0000F80372B4}");

const com::ClassRegistrar registrar(com::ClassInfo{CLSID_CalloutCOMPropertyPage,
                                                   L"VelkorPro.CalloutCOMPropertyPage",
                                                   {},
                                                   L"CalloutCOMPropertyPage Class",
                                                   {CATID_LayerPropertyPages, property_pages},
                                                   true,
                                                   com::creator<CCalloutCOMPropertyPage>()});

constexpr const char* page_library = "libvelkor_callout_page.so";

using new_page_entry = decltype(&velkor_new_callout_page);

new_page_entry page_entry()
{
    // Initialised once, failure included: after a failed load, later calls get the same null entry
    // without a new attempt.
    static new_page_entry entry = [] {
        try {
            // The name must match the extern "C" declaration in the header, whose type the cast
            // gives back to the looked-up address.
            return reinterpret_cast<new_page_entry>(win::our_library_entry(page_library, "velkor_new_callout_page"));
        } catch (const std::runtime_error&) {
            // create_page says the page cannot be had.
            return new_page_entry{};
        }
    }();
    return entry;
}

}  // namespace

unsigned CCalloutCOMPropertyPage::title_id() const
{
    return res::str::callout_page_title;
}

bool CCalloutCOMPropertyPage::Applies(const std::vector<IUnknownPtr>& objects)
{
    // One feature layer among several objects is enough; an empty list gives false.
    for (const IUnknownPtr& object : objects)
        if (IFeatureLayerPtr{object})
            return true;
    return false;
}

std::unique_ptr<CComPropertyPageBase> CCalloutCOMPropertyPage::create_page()
{
    const new_page_entry entry = page_entry();
    if (!entry)
        _com_issue_errorex(E_FAIL, L"The callout page's library cannot be loaded.");
    // The entry returns a raw pointer, which the unique_ptr owns from here on.
    return std::unique_ptr<CComPropertyPageBase>(entry());
}

}  // namespace velkor
