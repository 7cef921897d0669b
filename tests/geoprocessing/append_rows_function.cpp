#include "tests/geoprocessing/append_rows_function.h"

#include <chrono>
#include <thread>

#include "core/exception.h"
#include "geoprocessing/gp_function.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"

namespace {

class TestFunctionFactory final : public com::Object<IGPFunctionFactory> {
public:
    IUIDPtr CLSID() override { return nullptr; }
    std::wstring Name() override { return L"Test Tools"; }
    std::wstring Alias() override { return Name(); }
    IGPFunctionPtr GetFunction(const std::wstring& name) override
    {
        if (name != L"VelkorTest_AppendRows")
            _com_issue_errorex(E_FAIL, L"No tool " + name + L".");
        return create_gp_tool<AppendRowsFunction>(this);
    }
    IGPNamePtr GetFunctionName(const std::wstring& name) override
    {
        GetFunction(name);
        IGPFunctionNamePtr function_name = gp::new_function_name();
        function_name->put_Name(name);
        function_name->put_DisplayName(L"Append Rows");
        function_name->put_Category(L"Tests");
        return function_name;
    }
    IEnumGPNamePtr GetFunctionNames() override
    {
        IArrayPtr names = gp::new_array();
        names->Add(GetFunctionName(L"VelkorTest_AppendRows"));
        return gp::new_enum_gp_name(names);
    }
    IUnknownPtr GetFunctionEnvironments() override { return nullptr; }
};

}  // namespace

AppendRowsFunction::AppendRowsFunction()
    : in_table_(L"in_table", L"Input Table", esriGPParameterTypeRequired),
      row_count_(L"row_count", L"Row Count", esriGPParameterTypeRequired),
      delay_ms_(L"delay_ms", L"Delay", esriGPParameterTypeOptional)
{
    row_count_.set_default(10);
    add_parameter(in_table_);
    add_parameter(row_count_);
    add_parameter(delay_ms_);
}

void AppendRowsFunction::execute(vp_type& vp, velkor::ProgressTracker& tracker)
{
    ITablePtr table = in_table_.get_table(vp);
    if (!table)
        throw velkor::exception(L"Invalid input table");
    const long count = row_count_.get_long(vp);
    const auto delay = std::chrono::milliseconds(delay_ms_.get_long(vp));
    IWorkspaceEditPtr edit = IDatasetPtr(table)->Workspace();
    edit->StartEditing(false);
    edit->StartEditOperation();
    try {
        auto progressor = tracker.create_progressor();
        progressor->message(L"Appending rows");
        progressor->range(0, static_cast<int>(count));
        ICursorPtr cursor = table->Insert(true);
        IRowBufferPtr buffer = table->CreateRowBuffer();
        for (long i = 0; i < count; ++i) {
            if (progressor->cancelled())
                throw velkor::OperationCancelledException();
            cursor->InsertRow(buffer);
            progressor->position(static_cast<int>(i + 1));
            if ((i + 1) % 10 == 0)
                tracker.report_text(L"Rows appended: " + std::to_wstring(i + 1));
            std::this_thread::sleep_for(delay);
        }
        cursor->Flush();
        edit->StopEditOperation();
        edit->StopEditing(true);
    } catch (...) {
        edit->AbortEditOperation();
        edit->StopEditing(false);
        throw;
    }
}

void register_test_function_factory()
{
    static const IGPFunctionFactoryPtr factory = com::make<TestFunctionFactory>();
    com::class_registry().add(com::ClassInfo{CLSID_TestFunctionFactory,
                                             L"VelkorTest.TestFunctionFactory",
                                             {},
                                             L"TestFunctionFactory Class",
                                             {CATID_GPFunctionFactories},
                                             false,
                                             [](IUnknown*) { return IUnknownPtr(factory); }});
}
