#pragma once
#include "platform/carto/persistent_object.h"
#include "platform/carto/itable_layer.h"

inline const CLSID CLSID_FieldInfo = com::guid_literal("{B203E0BB-310A-4BE9-9E10-D412FAAA946D}");

namespace carto {

// How a layer shows one field: alias, visibility and, for numbers, the
// number format.
class FieldInfo final : public PersistentObject<FieldInfo, IFieldInfo> {
public:
    std::wstring Alias() override { return alias_; }
    void put_Alias(const std::wstring& alias) override { alias_ = alias; }
    bool Visible() override { return visible_; }
    void put_Visible(bool visible) override { visible_ = visible; }
    INumberFormatPtr NumberFormat() override { return format_; }
    void put_NumberFormat(INumberFormat* format) override { format_ = format; }
    std::wstring AsString(const VARIANT& value) override;

    CLSID GetClassID() override { return CLSID_FieldInfo; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    std::wstring alias_;
    bool visible_ = true;
    INumberFormatPtr format_;
};

// The field infos a table's fields get by default: the field's alias,
// visible, and a number format for numeric fields.
com::ptr<FieldInfo> default_field_info(IField* field);

}  // namespace carto
