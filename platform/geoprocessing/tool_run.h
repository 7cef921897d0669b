#pragma once
// One run of one tool as the command line drives it: the tool's parameters
// filled from texts, the updating validation, then the execution, which
// validates finally itself.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/geodatabase/workspace.h"
#include "platform/geoprocessing/gp_function.h"
#include "platform/geoprocessing/gp_parameter.h"

namespace gp {

// The command line names no such keyword, gives a value twice or a value
// its parameter cannot hold, or leaves out a required value.
class usage_error {
public:
    explicit usage_error(std::wstring message) : message_(std::move(message)) {}
    const std::wstring& message() const noexcept { return message_; }

private:
    std::wstring message_;
};

// One value of the command line: "keyword=text", or positional (no keyword).
struct ParameterText {
    std::wstring keyword;
    std::wstring text;
};

class ToolRun {
public:
    // Takes the tool's parameters (ParameterInfo) with their defaults.
    explicit ToolRun(IGPFunction* function);

    IGPFunction* function() const { return function_; }
    IArray* parameters() const { return parameters_; }
    std::vector<IGPParameterPtr> parameter_list() const;

    // Sets values: keywords name their parameter; positional texts fill the
    // parameters that are not derived, in order. "" empties a value. The
    // texts given together count as validated together, so that a field
    // list chosen with its table is kept. Throws usage_error.
    void set_values(const std::vector<ParameterText>& texts);

    // The updating validation: its messages, one per parameter.
    IGPMessagesPtr validate(IGPEnvironmentManager* environment);
    // Required parameters that are still empty.
    std::vector<IGPParameterPtr> missing_required() const;

    // Runs the tool; the messages collect its messages, in order. The run
    // succeeded when the result is S_OK and no message is an error.
    HRESULT execute(ITrackCancel* track_cancel, IGPEnvironmentManager* environment, IGPMessages* messages);

private:
    void set_value_text(IGPParameter* parameter, const std::wstring& text);
    void match_fields();
    void keep_workspaces_open();

    IGPFunctionPtr function_;
    IArrayPtr parameters_;
    // The workspaces of the datasets the values name, open until the run
    // ends: the validations and the run ask for them again and again, and
    // every open of a geodatabase reads its catalog anew.
    std::vector<IWorkspacePtr> workspaces_;
};

// Whether a run with this result and these messages succeeded.
bool run_succeeded(HRESULT result, IGPMessages* messages);

}  // namespace gp
