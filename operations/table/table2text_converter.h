#pragma once
// Writes chosen fields of a table's rows into a comma-separated text file:
// UTF-16 little-endian with a byte-order mark, CR LF line ends, a header
// line of field names, then one line per row.
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "core/exception.h"
#include "operations/select_converter.h"

class Table2TextConverter : public SelectConverter<SelectionInputCursorCreator> {
public:
    // A write the stream did not take.
    class write_error : public velkor::exception {
    public:
        write_error() : velkor::exception(L"write error") {}
    };

    // The stream is the caller's, opened for binary writing; the run writes
    // no output table and opens no edit session.
    Table2TextConverter(const ConverterInput& input, std::ostream& output, bool selected_only,
                        IQueryFilterPtr query_filter = nullptr);

    // Input fields, in column order.
    std::vector<std::int32_t> field_indexes;

    // Writes one line of texts; throws write_error when the stream fails.
    void write_line(const std::vector<std::wstring>& texts);

protected:
    // The byte-order mark and the header line of field names.
    void prepare(velkor::ProgressTracker& tracker) override;
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;

private:
    std::ostream& output_;
};
