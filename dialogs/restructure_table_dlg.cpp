/*
 * Holds the state the wizard's pages share, builds the pages for the chosen mode, writes the
 * summary and creates the output on Finish. Path and storage live in four pairs of slots picked by
 * append and output_kind, so those two must be right before current_path or current_storage is
 * called. choose_output fills a slot and then lets the source page that has a window refresh
 * itself. on_finish reads the slot and output_fields and leaves the new dataset in staged_output
 * and output_dataset for the code that copies the rows.
 */
#include "core_ui/output_questions.h"
#include "dialogs/restructure_table_dlg.h"

#include <sstream>

#include "core/exception.h"
#include "core/map_access.h"
#include "core/output_dataset.h"
#include "core/output_place.h"
#include "core/resource_text.h"
#include "core/value_text.h"
#include "dialogs/field_definition_rules.h"
#include "res/dialog_ids.h"
#include "res/help_ids.h"
#include "dialogs/handler_failure.h"
#include "dialogs/restructure_source_pages.h"
#include "dialogs/table_structure_page.h"
#include "platform/carto/ilayer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/spatial_reference.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

const wchar_t* const indent = L"       ";

std::wstring text(unsigned id)
{
    return velkor::load_string(id);
}

// The rules of the summary page's help topics, by mode.
class rt_summary_page final : public velkor::summary_page_img {
public:
    explicit rt_summary_page(bool create_mode)
        : summary_page_img(res::restructure_wizard::IDD, res::restructure_wizard::summary_text,
                           res::restructure_wizard::picture, res::bmp::restructure_summary_side),
          create_mode_(create_mode)
    {
    }
    // Create mode has a help topic of its own, while restructure mode uses the page's dialog id as
    // the topic number.
    unsigned help_topic() const override { return create_mode_ ? res::help::create_table : res::restructure_wizard::IDD; }

private:
    bool create_mode_;
};

}  // namespace

CRestructureTableDlg::CRestructureTableDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                           bool create_mode_, bool show_summary_page)
    : esri_wizard_base(resource_id, parent, document_), source_kind(create_mode_ ? 0 : 1),
      output_fields(gdb::new_fields()), create_mode(create_mode_)
{
    // Exactly one source page is built and the other pointer stays null, which is why
    // choose_output tests both. The pages get a reference to this half-built wizard, so their
    // constructors must not depend on what the lines below set up.
    if (create_mode) {
        create_source_page_ = std::make_unique<CCTW_DataSourcePage>(*this);
        add_page(*create_source_page_);
    } else {
        restructure_source_page_ = std::make_unique<CRTW_DataSourcePage>(*this);
        add_page(*restructure_source_page_);
    }
    structure_page_ = std::make_unique<CRTW_TableStructurePage>(*this);
    add_page(*structure_page_);
    if (show_summary_page) {
        summary_page_ = std::make_unique<rt_summary_page>(create_mode);
        add_page(*summary_page_);
    }
}

// Defined here because the header only forward-declares the page classes, and unique_ptr needs the
// complete types to delete them.
CRestructureTableDlg::~CRestructureTableDlg() = default;

bool CRestructureTableDlg::OnInitDialog()
{
    // The caption is read before the base class runs, so the title is the mode's text followed by
    // the caption as it stood until then. Without a window it is just the mode's text.
    const std::wstring before = window() ? window()->caption() : std::wstring();
    esri_wizard_base::OnInitDialog();
    SetWindowText(text(create_mode ? res::str::create_caption : res::str::restructure_caption) + before);
    return true;
}

// Yields the attribute table of the member that source_kind points to, even if the other one still
// holds an earlier choice. The result is null for kind 0, so callers test it.
IAttributeTablePtr CRestructureTableDlg::source_table() const
{
    if (source_kind == 1)
        return IAttributeTablePtr(feature_layer);
    if (source_kind == 2)
        return IAttributeTablePtr(standalone_table);
    return nullptr;
}

// Returns the slot itself, so assigning to the result stores the path. With append set and
// output_kind 2 it is append_table_path. Each combination remembers its own path, and switching
// back brings the earlier one up again.
std::wstring& CRestructureTableDlg::current_path()
{
    if (append)
        return output_kind == 1 ? append_feature_class_path : append_table_path;
    return output_kind == 1 ? new_feature_class_path : new_table_path;
}

const std::wstring& CRestructureTableDlg::current_path() const
{
    // The cast lets both overloads share one choice of slot; the non-const one picks a member and
    // changes nothing.
    return const_cast<CRestructureTableDlg*>(this)->current_path();
}

int& CRestructureTableDlg::current_storage()
{
    if (append)
        return output_kind == 1 ? append_feature_class_storage : append_table_storage;
    return output_kind == 1 ? new_feature_class_storage : new_table_storage;
}

int CRestructureTableDlg::current_storage() const
{
    return const_cast<CRestructureTableDlg*>(this)->current_storage();
}

void CRestructureTableDlg::choose_output(const std::wstring& path, int storage)
{
    current_path() = path;
    // Storage 0 stands for no answer and keeps the slot's present storage, while the path is
    // replaced either way.
    if (storage != 0)
        current_storage() = storage;
    // A page can only redraw once it has a window; before that, raising the flag is enough. The
    // restructure page may throw here if an append target does not open, and the slots are already
    // set by then.
    if (restructure_source_page_ && restructure_source_page_->has_window())
        restructure_source_page_->output_changed();
    else if (create_source_page_ && create_source_page_->has_window())
        create_source_page_->output_changed();
    else
        output_changed = true;
}

// Builds the text from the wizard's current members at each call, so it reflects later changes on
// the earlier pages. Create mode leaves out the source section.
std::wstring CRestructureTableDlg::summary()
{
    std::wostringstream out;
    const std::wstring things = text(output_kind == 1 ? res::str::features : res::str::records);
    if (!create_mode) {
        out << L"* " << text(res::str::restructure_table_data_source) << L"\n";
        if (source_kind == 1)
            out << indent << text(res::str::restructure_table_feature_layer) << L" "
                << (feature_layer ? ILayerPtr(feature_layer)->Name() : L"") << L"\n";
        else if (source_kind == 2)
            out << indent << text(res::str::restructure_table_standalone_table) << L" "
                << (standalone_table ? standalone_table->Name() : L"") << L"\n";
        else
            out << indent << L"None\n";
        if (source_kind != 0) {
            if (use_selected) {
                out << indent << text(res::str::operating_on_selected) << L" " << things << L" ("
                    << text(res::str::total_selected) << L" " << selected_count << L").\n";
            } else {
                // A null source or table leaves the total at 0. The null filter makes RowCount
                // count the whole table, which can take time on a large one.
                long total = 0;
                if (IAttributeTablePtr source = source_table())
                    if (ITablePtr table = source->AttributeTable())
                        total = table->RowCount(nullptr);
                out << indent << text(res::str::restructure_table_operating_on_all) << L" " << things << L" ("
                    << text(res::str::restructure_table_total) << L" " << total << L").\n";
            }
        }
    }
    out << L"* " << text(res::str::table_structure) << L"\n";
    // Fields are numbered from 0, so three entries show as 0, 1 and 2. An entry without a field
    // still gets its lines, with empty name and type.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IFieldPtr& field = entries[i].field;
        out << indent << L"* " << text(res::str::restructure_table_field) << L" " << i << L" -\n";
        out << indent << indent << text(res::str::restructure_table_name) << L" " << (field ? field->Name() : L"")
            << L"\n";
        out << indent << indent << text(res::str::restructure_table_type) << L" "
            << (field ? velkor::field_rules::type_name(field->Type()) : L"") << L"\n";
    }
    out << L"* " << text(res::str::restructure_table_output) << L"\n";
    out << indent << text(output_kind == 1 ? res::str::restructure_table_feature_class : res::str::standalone_table)
        << L". " << text(res::str::restructure_table_file) << L" " << current_path() << L"\n";
    out << indent << text(res::str::restructure_table_add_to_current_map) << L" = "
        << text(add_to_map ? res::str::restructure_table_true_text : res::str::restructure_table_false_text) << L"\n";
    out << indent << text(res::str::restructure_table_create_spatial_index) << L" = "
        << text(create_spatial_index ? res::str::restructure_table_true_text : res::str::restructure_table_false_text)
        << L"\n";
    return out.str();
}

bool CRestructureTableDlg::on_finish()
{
    // Nothing is created for an append: the source page has already opened the target into
    // output_dataset.
    if (append)
        return true;
    try {
        const std::wstring& path = current_path();
        // Both calls come before anything is removed or created. Their results are not looked at,
        // so they stop the finish by throwing, and the map and the old dataset are then still
        // untouched.
        utils::refuse_geopackage_being_edited(path);
        velkor::confirm_replacing(path);
        if (output_kind == 1) {
            // Layers showing the dataset that is about to be replaced leave the map first, since
            // they would go on using the old data under the same path.
            utils::remove_layers_with_path(path, document);
            staged_output = utils::create_feature_class_at_path(path, output_fields.get(), true);
            if (!staged_output)
                throw velkor::exception(text(res::str::cannot_create_shapefile));
            output_dataset = staged_output.table();
        } else {
            utils::remove_tables_with_path(path, document);
            staged_output = utils::create_table_at_path(path, output_fields.get(), true);
            // staged_output owns the new dataset and output_dataset is only a view of its table,
            // so the first must stay alive while the rows are copied.
            output_dataset = staged_output.table();
            if (!output_dataset)
                throw velkor::exception(text(res::str::cannot_create_dbf));
        }
        return true;
    } catch (...) {
        // Takes no argument, so it has to be called inside the catch block, where the exception is
        // still current.
        velkor::show_finish_failure();
    }
    return false;
}
