// Reading one attribute of a wide polygon class, with SubFields naming it
// and with all fields. The input is a copy of a GeoPackage given by
// VELKOR_SUB_FIELDS_INPUT (default: the peers' medium bench.gpkg), class
// "coverage", field "class".
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/value_access.h"
#include "platform/geodatabase/workspace_factory.h"

namespace {

namespace fs = std::filesystem;

IFeatureClassPtr coverage()
{
    static IFeatureClassPtr opened = [] {
        const char* given = std::getenv("VELKOR_SUB_FIELDS_INPUT");
        const fs::path source = given ? given : "/work/peers-data/data-medium/bench.gpkg";
        const fs::path copy = fs::temp_directory_path() / "velkor_sub_fields_bench.gpkg";
        fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
        IFeatureWorkspacePtr workspace = gdb::new_access_workspace_factory()->OpenFromFile(copy.wstring());
        return workspace->OpenFeatureClass(L"coverage");
    }();
    return opened;
}

void read_class(benchmark::State& state, const wchar_t* sub_fields)
{
    IFeatureClassPtr features = coverage();
    const long index = features->FindField(L"class");
    IQueryFilterPtr filter = gdb::new_query_filter();
    filter->put_SubFields(sub_fields);
    for (auto _ : state) {
        long long sum = 0;
        IFeatureCursorPtr cursor = features->Search(filter, true);
        while (IFeaturePtr feature = cursor->NextFeature())
            sum += gdb::as_int(feature->Value(index));
        benchmark::DoNotOptimize(sum);
    }
}

void BM_OneFieldNamed(benchmark::State& state)
{
    read_class(state, L"class");
}
void BM_AllFields(benchmark::State& state)
{
    read_class(state, L"*");
}

BENCHMARK(BM_OneFieldNamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllFields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
