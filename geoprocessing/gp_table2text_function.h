#pragma once
// Export Table to Text: chosen fields of a table as a delimited text file.
#include <fstream>
#include <vector>

#include "geoprocessing/gp_fields.h"
#include "geoprocessing/gp_file.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_input_table.h"
#include "operations/converter_input.h"

class GpTable2TextFunction : public GpFunction<GpTable2TextFunction, GpFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpTable2TextFunction();
    // The fields in the order they are listed; a name the table lacks is
    // skipped with a warning.
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

private:
    // Empties the field list when the table changed since the last pass.
    void clear_fields_of_changed_table(vp_type& vp);
    void write_text(velkor::ProgressTracker& tracker, const ConverterInput& input, std::ofstream& stream,
                    const std::vector<long>& fields);

    gputils::GpInputTable in_table_;
    gputils::GpFields exp_field_;
    gputils::GpFile out_file_;
};
