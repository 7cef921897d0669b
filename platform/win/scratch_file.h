#pragma once
// Anonymous scratch files for data that outgrows memory: made in the
// temporary folder the user chose ($TMPDIR), which is where room for large
// scratch data is meant to be, and gone once closed.
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

namespace win {

struct file_close {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

using scratch_file = std::unique_ptr<std::FILE, file_close>;

// A new empty file open for reading and writing (binary, mode 0600) in
// std::filesystem::temp_directory_path(), with no name left in the folder.
// Throws std::system_error naming the folder and the reason.
scratch_file open_scratch_file();

// What open_scratch_file's error says, as text for a message to the user.
std::wstring scratch_file_failure_text(const std::system_error& error);

// Why a write to a scratch file failed (its errno), with the folder the file
// lies in, as text for a message to the user: a full disk is the usual case.
std::wstring scratch_write_failure_text(int error);

}  // namespace win
