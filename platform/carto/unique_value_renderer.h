/*
 * Declares a renderer whose symbols are kept per text value, with one separate default entry
 * outside the list. Field names and a delimiter are held beside the values, and values are
 * addressed by index or by their own text. The default symbol and label live inside a legend entry
 * rather than in members of their own. The object is persisted as a record under its class
 * identifier.
 */
#pragma once
#include "platform/carto/renderer_object.h"

inline const CLSID CLSID_UniqueValueRenderer = com::guid_literal("{C3346D29-B2BC-11D1-8817-080009EC732A}");

namespace carto {

class UniqueValueRenderer final
    : public RendererObject<UniqueValueRenderer, IUniqueValueRenderer, IRotationRenderer, ITransparencyRenderer> {
public:
    UniqueValueRenderer();

    ISymbolPtr SymbolByFeature(IFeature* feature) override;

    long FieldCount() override { return static_cast<long>(fields_.size()); }
    void put_FieldCount(long count) override;
    std::wstring Field(long index) override;
    void put_Field(long index, const std::wstring& name) override;
    std::wstring FieldDelimiter() override { return delimiter_; }
    void put_FieldDelimiter(const std::wstring& delimiter) override { delimiter_ = delimiter; }
    long ValueCount() override { return static_cast<long>(values_.size()); }
    std::wstring Value(long index) override;
    void AddValue(const std::wstring& value, const std::wstring& heading, ISymbol* symbol) override;
    void RemoveValue(const std::wstring& value) override;
    ISymbolPtr Symbol(const std::wstring& value) override;
    void put_Symbol(const std::wstring& value, ISymbol* symbol) override;
    std::wstring Label(const std::wstring& value) override;
    void put_Label(const std::wstring& value, const std::wstring& label) override;
    // The four accessors for the default symbol and label go straight through default_ without
    // testing it, so it must point to an entry before any of them is called.
    ISymbolPtr DefaultSymbol() override { return default_->symbol; }
    void put_DefaultSymbol(ISymbol* symbol) override { default_->symbol = symbol; }
    std::wstring DefaultLabel() override { return default_->label; }
    void put_DefaultLabel(const std::wstring& label) override { default_->label = label; }
    bool UseDefaultSymbol() override { return use_default_; }
    void put_UseDefaultSymbol(bool use) override { use_default_ = use; }

    std::wstring RotationField() override { return rotation_field_; }
    void put_RotationField(const std::wstring& name) override { rotation_field_ = name; }
    std::wstring TransparencyField() override { return transparency_field_; }
    void put_TransparencyField(const std::wstring& name) override { transparency_field_ = name; }

    std::vector<std::wstring> referenced_fields() const;
    std::vector<LegendEntryPtr> legend_entries() const;

    CLSID GetClassID() override { return CLSID_UniqueValueRenderer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    // The heading is kept outside the legend entry, which has the same type as default_.
    struct ValueEntry {
        std::wstring value;
        std::wstring heading;
        LegendEntryPtr entry;
    };
    // Don't keep the reference across AddValue or RemoveValue: values_ is a vector, and growing or
    // erasing it moves its elements.
    ValueEntry& find_value(const std::wstring& value);

    std::vector<std::wstring> fields_;
    // Setting another delimiter replaces this text alone; values already in values_ keep their
    // spelling.
    std::wstring delimiter_ = L", ";
    std::vector<ValueEntry> values_;
    LegendEntryPtr default_;
    bool use_default_ = false;
    // The setters store this name and the next as given, without checking that such a field
    // exists; both start empty.
    std::wstring rotation_field_;
    std::wstring transparency_field_;
};

}  // namespace carto
