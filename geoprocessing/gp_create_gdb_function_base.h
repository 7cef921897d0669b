#pragma once
// The create-geodatabase tools: a new empty geodatabase named in a folder.
// An existing geodatabase of that name is replaced only once the new one
// exists.
#include "geoprocessing/gp_custom_parameter_def.h"
#include "geoprocessing/gp_file.h"
#include "geoprocessing/gp_function_base.h"
#include "geoprocessing/gp_string.h"
#include "platform/geodatabase/workspace.h"

class GpCreateGDBFunctionBase : public GpFunctionBase {
public:
    // The name must make one new file or folder in the location; the
    // geodatabase must not exist unless outputs may be overwritten.
    void validate_values(vp_type& vp) override;
    // The derived output names the new geodatabase.
    void update_values(vp_type& vp) override;
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

protected:
    // extension: ".gdb", or ".gpkg" for the personal geodatabase.
    GpCreateGDBFunctionBase(std::wstring extension, unsigned name_caption_id, unsigned output_caption_id);
    virtual IWorkspaceFactoryPtr create_workspace_factory() = 0;

    gputils::GpFolder out_folder_path_;
    gputils::GpString out_name_;
    gputils::GpCustomParameterDef out_gdb_;

private:
    std::wstring full_path(vp_type& vp);

    std::wstring extension_;
};

// The location, a separator unless it ends in one, then the name and the
// extension; blanks, line feeds and tabs around both are dropped.
std::wstring gdb_full_path(const std::wstring& location, const std::wstring& name, const std::wstring& extension);

// Whether a name (blanks around it dropped) makes exactly one new entry in
// its folder: not empty, no "/" or "\", no "..", no control character.
bool is_acceptable_gdb_name(const std::wstring& name);
