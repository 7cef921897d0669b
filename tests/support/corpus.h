#pragma once
// The real-data corpus that scripts/corpus keeps outside the work tree:
// public boundaries (US counties, states and outline in Albers, the world's
// countries in WGS 84 and Mollweide) in every store. A test that needs it
// starts with VELKOR_REQUIRE_CORPUS(), which skips it, saying why, when the
// corpus could not be fetched.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace velkor::test {

enum class CorpusStore { shapefile, geopackage, file_gdb };

// Every store, for tables of cases.
const std::vector<CorpusStore>& corpus_stores();
// "shapefile", "geopackage", "file_gdb": for test names.
std::string corpus_store_name(CorpusStore store);
// The same, for a test's parameters.
void PrintTo(CorpusStore store, std::ostream* out);

// The corpus folder, whether or not it is there.
std::filesystem::path corpus_dir();
// Whether the corpus is whole (its counts file written last).
bool corpus_ready();
std::string corpus_missing_message();

// A layer's path as the tools take it: folder/NAME.shp, corpus.gpkg/NAME or
// corpus.gdb/NAME.
std::string corpus_layer(CorpusStore store, const std::string& name);
// Its number of rows, as ogrinfo counted them when the corpus was made.
long long corpus_count(CorpusStore store, const std::string& name);

// A copy of a store for a tool that changes its input: the shapefile
// folder, the GeoPackage file or the file geodatabase folder, copied into
// `into`. Returns the layer's path in the copy.
std::string copy_corpus_layer(CorpusStore store, const std::string& name, const std::filesystem::path& into);

}  // namespace velkor::test

#define VELKOR_REQUIRE_CORPUS()                                                                                        \
    do {                                                                                                               \
        if (!::velkor::test::corpus_ready())                                                                           \
            GTEST_SKIP() << ::velkor::test::corpus_missing_message();                                                  \
    } while (false)
