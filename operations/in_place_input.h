#pragma once
// The input of a run that fills a field of its own rows. A shapefile has no
// transaction: its files are copied under the run's unfinished name, the
// run writes the copy, and the copy takes the shapefile's place only once
// the run succeeded, the way an output written over an older one does (its
// record lets the next start finish or take back a swap a kill cut short).
// A geodatabase's input is written in place, inside the run's edit. A
// layer's copy is read with its selection and definition query, and once
// kept the layer shows the new files.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/output_dataset_staged.h"
#include "operations/converter_input.h"
#include "platform/geodatabase/disk_stamp.h"
#include "platform/geodatabase/safety/file_lock.h"
#include "platform/geodatabase/shapefile/dbf_added_fields.h"

class InPlaceInput {
public:
    // Copies a shapefile, given as a table or shown by a layer, outside an
    // edit session, once our other runs of it are done; any other input is
    // used as it is. Raises when the copy cannot be made, or an edit session
    // has edits of the shapefile, the shapefile untouched.
    explicit InPlaceInput(const ConverterInput& input);

    // The rows to write: the copy's, or the input's own.
    const ConverterInput& input() const noexcept { return input_; }

    // The run succeeded: the copy, once it reads back with the shapefile's
    // rows and the shapefile is still as the copy was made from it, takes
    // its name and the old files go. Raises velkor::exception, the
    // shapefile as it was, when it does not, when another program changed
    // the shapefile meanwhile, or when the swap fails. Without
    // keep() the copy is deleted. A layer given moves onto the new files.
    void keep();

    // Whether add_number_fields can write number fields into the copy: a
    // copied shapefile whose table has a plain dBASE header.
    bool takes_number_fields() const;
    // The copy's table is written once more by keep(), whole: the
    // shapefile's records with these fields after their own, as the driver
    // leaves them added and filled. keep() then checks the copy by its
    // header, record count and file sizes instead of reading every row back.
    void add_number_fields(std::vector<gdb::AddedNumberField> fields);

    // The table of the new files the layer given shows once kept; null
    // before, and for an input that was not copied or not given by a layer.
    ITablePtr changed_table() const { return changed_; }

private:
    // Raises, naming the change, when another program changed the files
    // the copy was made from.
    void refuse_if_changed(const std::filesystem::path& folder) const;
    // The shapefile's table beside the copy's, for the fields added.
    std::optional<std::filesystem::path> own_table() const;
    // Writes the added fields into the copy `copy` of `folder` and reads
    // it back by its headers and sizes: "" or what is wrong.
    std::wstring write_added_fields(const std::filesystem::path& folder, const std::wstring& copy) const;

    // Held from before the copy until the swap: our other runs of the
    // shapefile wait.
    std::unique_ptr<gdb::FileLock> lock_;
    ConverterInput input_;
    std::wstring name_;
    // The files the copy was made from, as they were.
    std::vector<std::filesystem::path> read_files_;
    gdb::DiskStamp read_;
    utils::staged_output copy_;
    IUnknownPtr layer_;
    IFeatureWorkspacePtr workspace_;
    ITablePtr changed_;
    std::vector<gdb::AddedNumberField> added_;
    // The size of each of read_files_ as copied.
    std::vector<std::uintmax_t> copied_sizes_;
};
