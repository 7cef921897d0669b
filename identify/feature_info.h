#pragma once
// The attribute record of one identified feature or table row: its field
// values as the layer shows them, the edits typed into the grid, and saving
// them inside the layer's edit session.
#include <map>
#include <string>
#include <vector>

#include "identify/identify_result.h"
#include "platform/carto/itable_layer.h"
#include "platform/com/variant.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/table.h"

namespace velkor {

class FeatureInfo {
public:
    struct FieldValue {
        IFieldPtr field;
        IFieldInfoPtr field_info;
        std::wstring caption;
        VARIANT value;
        bool modified = false;
        bool coded = false;
        std::map<std::wstring, VARIANT> domain_codes;

        std::wstring name() const;
        std::wstring alias() const;
        std::wstring display_text() const;
        std::wstring type_text() const;
        bool is_read_only() const;
        // Parses an edited text into the value; a value the field's domain
        // refuses is reported and changes nothing.
        void set_text(const std::wstring& text);
        void clear_modified() { modified = false; }
    };

    FeatureInfo() = default;

    void assign(IdentifyResult result);
    void load_fields();
    void reload() { load_fields(); }
    // Writes the modified values as one edit operation; false (with the
    // message shown) when nothing could be stored.
    bool save_edits();
    // Deletes the row inside the user's edit session; false, with nothing
    // shown, when it could not be deleted.
    bool delete_row();
    void set_field_text(std::size_t index, const std::wstring& text);
    bool is_read_only();
    void refresh_selected();
    void set_selected(bool wanted);

    std::wstring name() const;
    std::wstring column_title(std::size_t index) const;
    const std::vector<std::wstring>& column_titles() const { return titles_; }
    ITablePtr table() const;
    IFeatureClassPtr feature_class() const;
    ITableFieldsPtr field_source() const;
    long display_field_index() const;

    const IdentifyResult& result() const { return result_; }
    const std::vector<FieldValue>& fields() const { return fields_; }
    bool modified() const { return modified_; }
    bool has_oid() const { return has_oid_; }
    long long oid() const { return oid_; }
    bool selected() const { return selected_; }
    const std::wstring& title() const { return title_; }

private:
    void clear();
    IRowPtr fetch_row() const;

    IdentifyResult result_;
    std::vector<FieldValue> fields_;
    std::vector<std::wstring> titles_;
    bool modified_ = false;
    std::wstring title_;
    bool read_only_tested_ = false;
    bool read_only_ = false;
    bool has_oid_ = false;
    long long oid_ = -1;
    bool selected_ = false;
};

}  // namespace velkor
