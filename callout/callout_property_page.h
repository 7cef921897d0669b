#pragma once
// The "XCallout" page of a feature layer's properties, as the host creates
// it from the layer property pages category. Its window class lives in a
// library of its own (callout/page_ui), loaded when a page is first shown,
// so that programs without windows never load the GUI libraries.
#include <memory>

#include "callout/property_page_impl.h"
#include "platform/com/unknown.h"

namespace velkor {

inline const CLSID CLSID_CalloutCOMPropertyPage = com::guid_literal("{E94EB168-1B74-432A-957D-F55CF272194D}");

class CCalloutCOMPropertyPage final : public com::Object<PropertyPageImpl> {
public:
    // True when any object is a feature layer.
    bool Applies(const std::vector<IUnknownPtr>& objects) override;

protected:
    unsigned title_id() const override;
    std::wstring help_file() const override { return L"velkorpro.hlp"; }
    std::unique_ptr<CComPropertyPageBase> create_page() override;
};

}  // namespace velkor

// The entry of the page's window library: a new page on template 16600.
extern "C" velkor::CComPropertyPageBase* velkor_new_callout_page();
