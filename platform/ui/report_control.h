#pragma once
// A report control: rows of records under columns, records holding child
// records (tree rows), and items of several kinds in the cells: text, check
// box, a choice from a list, and a font with a colour. Items may show an
// icon from the control's image list. Changes made in the cells reach the
// owner as notifications with the record and the column.
#include <QFont>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/window_messages.h"

namespace ui {

struct report_item {
    enum class kind { text, check, choice, font };
    kind what = kind::text;
    std::wstring text;
    bool editable = false;
    int icon = -1;  // into the image list; −1 for none
    bool centred = false;
    bool checked = false;
    // choice: the offered (caption, value) pairs and the chosen value; a
    // value missing from the list shows `missing_caption`.
    std::vector<std::pair<std::wstring, long>> choices;
    long value = 0;
    std::wstring missing_caption;
    // font: the font, its colour (0x00BBGGRR) and its shown caption.
    QFont font;
    std::uint32_t color = 0;
};

class report_record {
public:
    explicit report_record(std::vector<report_item> items = {}) : items(std::move(items)) {}
    virtual ~report_record() = default;

    std::vector<report_item> items;
    std::uintptr_t data = 0;
    // Children shown under the record's row.
    std::vector<std::unique_ptr<report_record>> children;
    bool expanded = true;

    report_record* add_child(std::unique_ptr<report_record> child);
};

class report_control : public QTreeWidget {
public:
    using notify_handler = std::function<void(int code, report_record* record, int column)>;
    // Opens a font chooser on the item's font and colour; false when cancelled.
    using font_chooser = std::function<bool(QFont& font, std::uint32_t& color)>;

    report_control(QWidget* parent, int ctrl_id);
    ~report_control() override;

    void AddColumn(const std::wstring& caption, int width, bool centred = false);
    void SetImageList(const std::vector<QIcon>& images) { images_ = images; }
    // Takes the record (with its children) and adds it last at the top.
    report_record* AddRecord(std::unique_ptr<report_record> record);
    void RemoveAll();
    // Shows the records: builds the rows from the records.
    void Populate();
    // Rebuilds one row's cells after its record changed.
    void UpdateRecord(report_record* record);
    // Sorts the top-level records (and each record's children) by `less`,
    // then shows them again.
    void SortRecords(const std::function<bool(const report_record&, const report_record&)>& less);
    const std::vector<std::unique_ptr<report_record>>& records() const { return records_; }

    report_record* GetFocusedRecord() const;
    void SetFocusedRecord(report_record* record);
    std::vector<report_record*> GetSelectedRecords() const;
    // The row index of a record among the shown rows (depth first); −1 when hidden.
    int RowOf(const report_record* record) const;

    // What a click on a cell does: toggles a check item, opens the font
    // chooser of a font item. Choice items edit through their drop-down.
    void ClickCell(report_record* record, int column);
    // Chooses a value of a choice item, as its drop-down does.
    void ChooseValue(report_record* record, int column, long value);

    void SetNotify(notify_handler handler) { notify_ = std::move(handler); }
    void SetFontChooser(font_chooser chooser) { font_chooser_ = std::move(chooser); }

    // "Face,12pt" with ",Italic" and ",Bold" as they apply.
    static std::wstring font_caption(const QFont& font);

private:
    QTreeWidgetItem* row_of(const report_record* record) const;
    report_record* record_of(const QTreeWidgetItem* row) const;
    void build_row(QTreeWidgetItem* row, report_record& record);
    void add_rows(QTreeWidgetItem* parent, report_record& record);
    void notify(int code, report_record* record, int column);
    void cell_clicked(QTreeWidgetItem* row, int column);

    std::vector<std::unique_ptr<report_record>> records_;
    std::vector<bool> centred_columns_;
    std::vector<QIcon> images_;
    notify_handler notify_;
    font_chooser font_chooser_;
    bool building_ = false;
};

// Makes the control available to dialog templates as the window class
// "XTPReport". Without a handler of its own, its notifications reach the
// template dialog as notifications of its id with the record as parameter.
void register_report_control_class();

}  // namespace ui
