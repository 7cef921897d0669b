#pragma once
// One run of a velkorgp tool on the corpus layers of one store: what a check
// of its output needs.
#include <filesystem>
#include <map>
#include <string>

#include "tests/host/process.h"
#include "tests/support/corpus.h"

namespace corpus_tools::test {

struct ToolRun {
    // The case of the table that ran.
    std::string name;
    velkor::test::CorpusStore store = velkor::test::CorpusStore::shapefile;
    // The run's own folder; the output goes into it.
    std::filesystem::path folder;
    // The output layer in the run's store: folder/out.shp, folder/x.gpkg/out
    // or folder/x.gdb/out.
    std::string output;
    // The copies of corpus layers that the tool changed in place, by name.
    std::map<std::string, std::string> copies;
    velkorgp::test::Output result;

    // A corpus layer of the run's store, as the tool read it.
    std::string input(const std::string& name) const { return velkor::test::corpus_layer(store, name); }
    const std::string& copy(const std::string& name) const { return copies.at(name); }
};

}  // namespace corpus_tools::test
