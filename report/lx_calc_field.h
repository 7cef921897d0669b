#pragma once
// A label whose text a script computes: a one-line expression (attribute
// "script") or a full script (child "lx_script" elements) that calls SetVal.
#include "report/lx_items.h"

class CLxCalcField : public CLxLabel {
public:
    std::wstring Tag() const override { return L"lx_script"; }
    void AddDefaultProperties() override;
    VARIANT PlacedValue() override;
    void ShowValue(const VARIANT& value) override;
    bool UsesScript() const override { return true; }

    const std::wstring& ScriptText() const { return script_; }
    bool IsExpression() const { return expression_; }
    void SetScriptText(std::wstring text) { script_ = std::move(text); }
    // The code the host runs for this field.
    std::wstring Code() const;

protected:
    void LoadAttributes(const xml::Element& element) override;
    void SaveAttributes(xml::Element& element) const override;

private:
    std::wstring script_;
    bool expression_ = true;
};
