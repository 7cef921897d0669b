#pragma once
// The base of every converter: a run reads the input rows through a cursor
// and hands each to a per-run operator, inside one edit operation on the
// output's workspace, with progress and cooperative cancellation.
#include <memory>
#include <string>

#include "operations/converter_input.h"
#include "platform/geodatabase/dataset.h"

namespace velkor {
class ProgressTracker;
class Progressor;
}  // namespace velkor

class TableConverter {
public:
    // The per-run worker; `run` makes one and destroys it at the end.
    class Operator {
    public:
        virtual ~Operator() = default;
        virtual void process(IRow* row) = 0;
        // Processes every row of the cursor's search itself, without the
        // cursor, where it can; false, having written nothing, leaves the
        // rows to process. The progressor (may be null) shows the rows read.
        virtual bool process_all(velkor::Progressor* progressor);
        // Called once after the last row.
        virtual void finish(velkor::ProgressTracker& tracker);
        // Called after finish: what the operator wrote reaches the disk, or this raises.
        virtual void flush() {}
        // The message shown while the rows are processed.
        virtual std::wstring progress_text(long row_count) const;

    protected:
        Operator() = default;
        Operator(const Operator&) = delete;
        Operator& operator=(const Operator&) = delete;
    };

    explicit TableConverter(ConverterInput input);
    virtual ~TableConverter();
    TableConverter(const TableConverter&) = delete;
    TableConverter& operator=(const TableConverter&) = delete;

    // Converts every input row. A progressor given is the caller's and gets
    // the run's message and range; without one the run makes its own
    // through the tracker. Everything is written in one edit operation,
    // kept on success and discarded when anything throws (a cancel raises
    // OperationCancelledException). Shapefile outputs have no edit
    // operations: there the rows written before a failure stay.
    void run(velkor::ProgressTracker& tracker, velkor::Progressor* progressor = nullptr);

    // The object taken as a table; no table (E_NOINTERFACE) leaves none.
    void set_output(IUnknown* object);
    void set_output_table(ITable* table);
    const ITablePtr& output_table() const noexcept { return output_; }

    const ConverterInput& input() const noexcept { return input_; }
    // The table whose rows are read.
    ITablePtr input_table() const { return input_.table(); }

protected:
    // Called once before anything else.
    virtual void prepare(velkor::ProgressTracker& tracker);
    // The dataset whose workspace the run edits; null edits nothing.
    virtual IDatasetPtr edited_table() = 0;
    // A null cursor means that there are no rows.
    virtual void open_input_cursor(ICursorPtr& cursor, velkor::ProgressTracker& tracker, long& row_count) = 0;
    // The cursor is passed so that an operator may read its fields.
    virtual std::unique_ptr<Operator> create_operator(const ICursorPtr& cursor) = 0;
    // After a run that succeeded: tells the tracker what the run had to
    // change to write its rows (shapes emptied, values replaced).
    virtual void report(velkor::ProgressTracker& tracker);

private:
    ConverterInput input_;
    ITablePtr output_;
};
