#pragma once
// Rows that a file geodatabase's driver held only in its file buffers when
// a write failed (a full disk): the driver still lists them in the class's
// offsets at close, past the end of the table as its header records it, and
// readers then fail on them. Taking them back leaves the class as it was
// before them.
#include <filesystem>
#include <string>

namespace gdb {

// Clears the offsets of the rows that lie past the table's recorded end, as
// a deleted row's are (their ids are not handed out again), and cuts the
// table back to that end. Only for files no driver holds open. "" when done
// or when nothing was listed past the end; otherwise why the files were
// left as they are: the repair is made only where the rows before the end
// are exactly the ones the header counts.
std::wstring take_back_unrecorded_rows(const std::filesystem::path& gdbtable);

}  // namespace gdb
