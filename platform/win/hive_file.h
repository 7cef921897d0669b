#pragma once
// One hive kept in a REGEDIT4 text file. Reads see the file as it is now;
// a change takes an exclusive lock (flock on "<file>.lock"), re-reads the
// file, applies only itself and replaces the file atomically (temporary file
// plus rename), so processes writing at once never lose each other's values.
// A damaged file is reported and never written over.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/win/win_types.h"

namespace win {

class hive_damaged;
class hive_key;

class hive_file {
public:
    hive_file(std::filesystem::path path, std::wstring root_name);
    hive_file(const hive_file&) = delete;
    hive_file& operator=(const hive_file&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The hive as the file holds it now; a missing file is an empty hive.
    // Throws hive_damaged naming the file, or std::system_error when the file
    // cannot be read.
    std::shared_ptr<const hive_key> load();

    // Applies `change` to the hive as the file holds it under the lock, and
    // writes the result when `change` returns ERROR_SUCCESS and the hive
    // changed. Returns what `change` returned. Throws as load does, and
    // std::system_error when the file cannot be written.
    LSTATUS modify(const std::function<LSTATUS(hive_key& root)>& change);

    // Between these (they nest), the file's lock is held and changes build
    // up in memory; loads see them. The last end writes the file once.
    // A change that fails inside a batch may have applied part of itself.
    void begin_batch();
    void end_batch();

private:
    // What identifies one version of the file without reading it.
    struct file_stamp {
        bool known = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modified_ns = 0, changed_ns = 0;
        bool operator==(const file_stamp&) const = default;
    };
    // The file's stamp, unknown when the file could still change within the
    // same time stamp (written less than two seconds ago) or cannot be read.
    file_stamp settled_stamp() const;
    std::string read_bytes() const;
    std::unique_ptr<hive_key> parse(const std::string& bytes) const;
    // The damage of a path that is a folder, FIFO or device.
    hive_damaged not_a_file() const;
    // The damage of a file far larger than any settings we write.
    hive_damaged too_large() const;
    void replace_file(const std::string& text) const;

    std::filesystem::path path_;
    std::wstring root_name_;
    std::mutex mutex_;
    std::string cached_bytes_;
    // The stamp of the file cached_root_ was last read from.
    file_stamp cached_stamp_;
    std::shared_ptr<const hive_key> cached_root_;
    int batch_depth_ = 0;
    int batch_lock_ = -1;
    std::string batch_bytes_;
    std::shared_ptr<hive_key> batch_root_;
};

}  // namespace win
