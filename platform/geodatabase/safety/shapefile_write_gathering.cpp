#include "platform/geodatabase/safety/shapefile_write_gathering.h"

#ifdef VELKOR_HAVE_GDAL_GATHERING_HANDLER
#include <cpl_error.h>
#include <cpl_vsi_virtual.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#endif

namespace gdb {
#ifdef VELKOR_HAVE_GDAL_GATHERING_HANDLER
namespace {

// A run of bytes waiting to be written where they go; the file is written
// only when a byte lands outside the run, the run is full, or something has
// to see the file (a read, a flush, a size, the close).
class GatheredWritesFile final : public VSIVirtualHandle {
public:
    // Gathers while `gathering` holds.
    GatheredWritesFile(std::unique_ptr<VSIVirtualHandle> file, std::string name,
                       std::shared_ptr<const std::atomic<bool>> gathering)
        : file_(std::move(file)), name_(std::move(name)), gathering_(std::move(gathering))
    {
    }
    ~GatheredWritesFile() override
    {
        if (file_)
            Close();
    }
    GatheredWritesFile(const GatheredWritesFile&) = delete;
    GatheredWritesFile& operator=(const GatheredWritesFile&) = delete;

    int Seek(vsi_l_offset offset, int whence) override
    {
        at_end_ = false;
        switch (whence) {
        case SEEK_SET: position_ = offset; return 0;
        case SEEK_CUR: position_ += offset; return 0;
        case SEEK_END:
            if (!write_gathered() || file_->Seek(offset, SEEK_END) != 0)
                return -1;
            position_ = file_->Tell();
            return 0;
        default: errno = EINVAL; return -1;
        }
    }

    vsi_l_offset Tell() override { return position_; }

    size_t Read(void* buffer, size_t size, size_t count) override
    {
        if (!write_gathered() || file_->Seek(position_, SEEK_SET) != 0)
            return 0;
        const size_t read = file_->Read(buffer, size, count);
        position_ = file_->Tell();
        at_end_ = file_->Eof() != 0;
        return read;
    }

    size_t Write(const void* data, size_t size, size_t count) override
    {
        at_end_ = false;
        const size_t bytes = size * count;
        if (bytes == 0)
            return 0;
        if (!gathering_->load(std::memory_order_relaxed))
            return write_gathered() ? write_through(data, size, count) : 0;
        if (!joins_gathered(bytes) && !write_gathered())
            return 0;
        if (gathered_.empty()) {
            if (bytes >= capacity)
                return write_through(data, size, count);
            if (gathered_.capacity() < capacity)
                gathered_.reserve(capacity);
            start_ = position_;
        }
        // Over what was gathered, then past its end.
        const char* from = static_cast<const char*>(data);
        const std::size_t at = position_ - start_;
        const std::size_t over = std::min(bytes, gathered_.size() - at);
        std::memcpy(gathered_.data() + at, from, over);
        gathered_.insert(gathered_.end(), from + over, from + bytes);
        position_ += bytes;
        return count;
    }

    int Eof() override { return at_end_ ? 1 : 0; }

    // The stream below may still hold the last bytes: its failure to write
    // them is a failed write too.
    int Flush() override
    {
        if (!write_gathered())
            return -1;
        errno = 0;
        if (file_->Flush() == 0)
            return 0;
        failed();
        return -1;
    }

    int Close() override
    {
        bool written = write_gathered();
        errno = 0;
        if (file_->Close() != 0 && written) {
            failed();
            written = false;
        }
        file_.reset();
        return written ? 0 : -1;
    }

    int Truncate(vsi_l_offset size) override { return write_gathered() ? file_->Truncate(size) : -1; }

    void* GetNativeFileDescriptor() override
    {
        // Whoever uses the descriptor sees the file as written so far.
        return write_gathered() ? file_->GetNativeFileDescriptor() : nullptr;
    }

    VSIRangeStatus GetRangeStatus(vsi_l_offset offset, vsi_l_offset length) override
    {
        return file_->GetRangeStatus(offset, length);
    }

private:
    // Large enough that a row costs a small share of a system call, small
    // enough that many open shapefiles cost little.
    static constexpr std::size_t capacity = 256 * 1024;

    // Whether `bytes` at the position go into the gathered run: inside it
    // or right after it, and room left.
    bool joins_gathered(std::size_t bytes) const
    {
        return !gathered_.empty() && position_ >= start_ && position_ - start_ <= gathered_.size() &&
               position_ - start_ + bytes <= capacity;
    }

    bool write_gathered()
    {
        if (gathered_.empty())
            return true;
        errno = 0;
        if (file_->Seek(start_, SEEK_SET) != 0 ||
            file_->Write(gathered_.data(), 1, gathered_.size()) != gathered_.size())
            return failed();
        gathered_.clear();
        return true;
    }

    size_t write_through(const void* data, size_t size, size_t count)
    {
        errno = 0;
        if (file_->Seek(position_, SEEK_SET) != 0) {
            failed();
            return 0;
        }
        const size_t written = file_->Write(data, size, count);
        position_ = file_->Tell();
        if (written != count)
            failed();
        return written;
    }

    // What was gathered stays for the next try: a row the driver was told
    // is written is never dropped without a word.
    bool failed()
    {
        const int error = errno != 0 ? errno : EIO;
        CPLError(CE_Failure, CPLE_FileIO, "Cannot write to %s: %s", name_.c_str(), VSIStrerror(error));
        errno = error;
        return false;
    }

    std::unique_ptr<VSIVirtualHandle> file_;
    const std::string name_;
    const std::shared_ptr<const std::atomic<bool>> gathering_;
    std::vector<char> gathered_;
    vsi_l_offset start_ = 0;     // where the gathered bytes go
    vsi_l_offset position_ = 0;  // the caller's position
    bool at_end_ = false;
};

bool opened_for_writing(const char* access)
{
    const std::string_view mode = access ? access : "";
    // A file opened to append writes at its end wherever it was sought to.
    return mode.find('a') == std::string_view::npos &&
           (mode.find('w') != std::string_view::npos || mode.find('+') != std::string_view::npos);
}

bool is_shapefile_part(const char* name)
{
    const std::string_view path = name ? name : "";
    if (path.size() < 4 || path[path.size() - 4] != '.')
        return false;
    std::string extension(path.substr(path.size() - 3));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "shp" || extension == "shx" || extension == "dbf";
}

// Whether an open with `access` makes the file anew ("w"); the driver then
// opens it again for update ("r+") to fill it.
bool creates(const char* access)
{
    return std::string_view(access ? access : "").find('w') != std::string_view::npos;
}

// GDAL's local file system, with the writes of the shapefiles this process
// makes gathered. Only while a shapefile is being made, until it is renamed
// or deleted: an append into an existing one relies on its headers
// reaching the file after every row of all its files (what the next start
// puts back after a killed append), and a gathering flushed at the driver's
// sync writes one file's header before the next file's rows.
class GatheringHandler final : public VSIFilesystemHandler {
public:
    explicit GatheringHandler(VSIFilesystemHandler* local) : local_(local) {}

    VSIVirtualHandle* Open(const char* name, const char* access, bool set_error, CSLConstList options) override
    {
        VSIVirtualHandle* file = local_->Open(name, access, set_error, options);
        if (!file || !opened_for_writing(access) || !is_shapefile_part(name))
            return file;
        if (auto gathering = being_made(name, creates(access)))
            return new GatheredWritesFile(std::unique_ptr<VSIVirtualHandle>(file), name, std::move(gathering));
        return file;
    }

    int Stat(const char* name, VSIStatBufL* info, int flags) override { return local_->Stat(name, info, flags); }
    int Unlink(const char* name) override
    {
        made_no_more(name);
        return local_->Unlink(name);
    }
    int* UnlinkBatch(CSLConstList files) override
    {
        for (CSLConstList file = files; file && *file; ++file)
            made_no_more(*file);
        return local_->UnlinkBatch(files);
    }
    int Mkdir(const char* name, long mode) override { return local_->Mkdir(name, mode); }
    int Rmdir(const char* name) override { return local_->Rmdir(name); }
    int RmdirRecursive(const char* name) override { return local_->RmdirRecursive(name); }
    char** ReadDir(const char* name) override { return local_->ReadDir(name); }
    char** ReadDirEx(const char* name, int most) override { return local_->ReadDirEx(name, most); }
    char** SiblingFiles(const char* name) override { return local_->SiblingFiles(name); }
    int Rename(const char* from, const char* to) override
    {
        made_no_more(from);
        made_no_more(to);
        return local_->Rename(from, to);
    }
    int IsCaseSensitive(const char* name) override { return local_->IsCaseSensitive(name); }
    GIntBig GetDiskFreeSpace(const char* name) override { return local_->GetDiskFreeSpace(name); }
    int SupportsSparseFiles(const char* name) override { return local_->SupportsSparseFiles(name); }
    int HasOptimizedReadMultiRange(const char* name) override { return local_->HasOptimizedReadMultiRange(name); }
    const char* GetActualURL(const char* name) override { return local_->GetActualURL(name); }
    const char* GetOptions() override { return local_->GetOptions(); }
    char* GetSignedURL(const char* name, CSLConstList options) override { return local_->GetSignedURL(name, options); }
    bool Sync(const char* source, const char* target, const char* const* options, GDALProgressFunc progress,
              void* progress_data, char*** outputs) override
    {
        return local_->Sync(source, target, options, progress, progress_data, outputs);
    }
    VSIDIR* OpenDir(const char* name, int depth, const char* const* options) override
    {
        return local_->OpenDir(name, depth, options);
    }
    char** GetFileMetadata(const char* name, const char* domain, CSLConstList options) override
    {
        return local_->GetFileMetadata(name, domain, options);
    }
    bool SetFileMetadata(const char* name, CSLConstList metadata, const char* domain, CSLConstList options) override
    {
        return local_->SetFileMetadata(name, metadata, domain, options);
    }
    bool AbortPendingUploads(const char* name) override { return local_->AbortPendingUploads(name); }
    std::string GetStreamingFilename(const std::string& name) const override
    {
        return local_->GetStreamingFilename(name);
    }
    bool IsLocal(const char* name) override { return local_->IsLocal(name); }
    bool SupportsSequentialWrite(const char* name, bool local_temporary) override
    {
        return local_->SupportsSequentialWrite(name, local_temporary);
    }
    bool SupportsRandomWrite(const char* name, bool local_temporary) override
    {
        return local_->SupportsRandomWrite(name, local_temporary);
    }
    bool SupportsRead(const char* name) override { return local_->SupportsRead(name); }

    // The files of the shapefile `shp` are made, by whatever name they were opened.
    void shapefile_made(const std::filesystem::path& shp)
    {
        const std::filesystem::path stem = std::filesystem::absolute(shp).lexically_normal().replace_extension();
        const std::lock_guard lock(mutex_);
        for (auto it = made_.begin(); it != made_.end();) {
            if (std::filesystem::absolute(it->first).lexically_normal().replace_extension() == stem) {
                it->second->store(false);
                it = made_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    // The flag of `name` while it is a file being made here; `created` makes
    // it one.
    std::shared_ptr<const std::atomic<bool>> being_made(const std::string& name, bool created)
    {
        const std::lock_guard lock(mutex_);
        if (created) {
            if (auto& flag = made_[name]; !flag)
                flag = std::make_shared<std::atomic<bool>>(true);
        }
        const auto found = made_.find(name);
        return found == made_.end() ? nullptr : found->second;
    }

    void made_no_more(const char* name)
    {
        if (!name || !is_shapefile_part(name))
            return;
        const std::lock_guard lock(mutex_);
        if (const auto found = made_.find(name); found != made_.end()) {
            found->second->store(false);
            made_.erase(found);
        }
    }

    // GDAL's own handler, which the file manager no longer holds.
    std::unique_ptr<VSIFilesystemHandler> local_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<std::atomic<bool>>> made_;
};

}  // namespace

void gather_shapefile_writes()
{
    static std::once_flag installed;
    // The file manager owns its default handler until GDAL is cleaned up.
    std::call_once(installed, [] {
        VSIFileManager::InstallHandler("", new GatheringHandler(VSIFileManager::GetHandler("/")));
    });
}
void stop_gathering_writes(const std::filesystem::path& shp)
{
    // The handler installed above, if any: GDAL's file manager holds it.
    if (auto* gathering = dynamic_cast<GatheringHandler*>(VSIFileManager::GetHandler(shp.c_str())))
        gathering->shapefile_made(shp);
}
#else
void gather_shapefile_writes() {}
void stop_gathering_writes(const std::filesystem::path&) {}
#endif

}  // namespace gdb
