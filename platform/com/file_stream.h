#pragma once
// A stream over a file: create a FileStream (com::make<com::FileStream>())
// and open it through IFileStream.
#include <string>

#include "platform/com/stream.h"
#include "platform/com/unknown.h"

enum esriFilePermission {
    esriReadOnly = 1,  // an existing file, for reading
    esriReadWrite = 2,  // the file is created when missing; written and read through the same stream
};

class IFileStream : public virtual IUnknown {
public:
    // Raises _com_error: STG_E_FILENOTFOUND, STG_E_ACCESSDENIED, or E_FAIL
    // with the system's reason.
    virtual void Open(const std::wstring& path, esriFilePermission permission) = 0;
};
VK_SMARTPTR(IFileStream);

namespace com {

class FileStream final : public Object<IStream, IFileStream> {
public:
    FileStream() = default;
    ~FileStream() override;

    void Open(const std::wstring& path, esriFilePermission permission) override;

    std::size_t Read(void* buffer, std::size_t size) override;
    void Write(const void* data, std::size_t size) override;
    std::uint64_t Seek(std::int64_t offset, STREAM_SEEK origin) override;
    void SetSize(std::uint64_t size) override;
    STATSTG Stat() override;
    void Commit() override;

private:
    int open_descriptor() const;

    int fd_ = -1;
    std::wstring path_;
};

}  // namespace com
