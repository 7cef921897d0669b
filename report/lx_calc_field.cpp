/*
 * Loads, saves and runs a label's script, which is held in one of two forms. LoadAttributes picks
 * the form from the XML and at once evaluates it through PlacedValue and ShowValue, while Code
 * turns either form into what the host runs. expression_ must agree with script_, because Code and
 * SaveAttributes both choose by it.
 */
#include "report/lx_calc_field.h"

#include "report/lx_script_host.h"
#include "report/lx_xml_attributes.h"

void CLxCalcField::AddDefaultProperties()
{
    AddProperty(L"lxp_general");
    AddProperty(L"lxp_brush");
    AddProperty(L"lxp_pen");
    AddProperty(L"lxp_font");
}

void CLxCalcField::LoadAttributes(const xml::Element& element)
{
    CLxLabel::LoadAttributes(element);
    const auto blocks = element.descendants(L"lx_script");
    if (!blocks.empty()) {
        expression_ = false;
        // The blocks are joined with nothing between them, so each has to bring its own line
        // break.
        script_.clear();
        for (const auto& block : blocks)
            script_ += block.text();
    } else {
        script_.clear();
        utils::xml_get_attribute_string(element, L"script", script_);
        expression_ = true;
    }
    // The label's text is the script's first result.
    ShowValue(PlacedValue());
}

void CLxCalcField::SaveAttributes(xml::Element& element) const
{
    CLxLabel::SaveAttributes(element);
    if (expression_) {
        utils::xml_set_attribute_string(element, L"script", script_);
        return;
    }
    // A full script stays a full script: as an attribute it would run as an expression.
    auto code = utils::append_new_child(element, L"lx_script");
    code.set_text(script_);
}

std::wstring CLxCalcField::Code() const
{
    if (!expression_)
        return script_;
    // SetVal needs an argument, so an empty expression yields a single blank; the script x becomes
    // "SetVal x".
    if (script_.empty())
        return L"SetVal \" \"";
    return L"SetVal " + script_;
}

VARIANT CLxCalcField::PlacedValue()
{
    // A missing host and a failed evaluation both end in an empty variant, which ShowValue turns
    // into "N/A".
    CLxScriptHost* host = CLxScriptHost::InstanceFor(*this);
    if (!host)
        return VARIANT();
    std::wstring text;
    if (!host->EvaluateText(Code(), text))
        return VARIANT();
    return VARIANT(BSTR{text});
}

void CLxCalcField::ShowValue(const VARIANT& value)
{
    if (value.vt() == VT_EMPTY) {
        SetText(L"N/A");
        return;
    }
    try {
        VARIANT text;
        text.ChangeType(VT_BSTR, &value);
        SetText(text.bstrVal());
    } catch (...) {
        SetText(L"N/A");
    }
}
