#pragma once
// Where the user-interface texts come from: the resource library
// libVelkorProRes.so beside the core library when it is there, else the
// table built into the core library.
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

struct velkor_string_table;
struct velkor_dialog_table;
struct velkor_picture_table;
struct velkor_cursor_table;

namespace win {
class shared_library;
}

namespace velkor {

// A tool's cursor: its 32 x 32 SVG picture and the pixel that points.
struct cursor_picture {
    std::string_view svg;
    int hot_x = 0;
    int hot_y = 0;
};

class resource_source {
public:
    static constexpr const char* library_file_name = "libVelkorProRes.so";

    // The source of this process, chosen on first use from the core
    // library's folder (module_directory).
    static const resource_source& current();
    // The resource library in `folder` when it is a file that loads and
    // exports a string table; else the built-in table. Nothing is reported.
    static resource_source in_folder(const std::filesystem::path& folder);
    static resource_source built_in();

    // The text with that id, or nothing when the table has no such entry.
    std::optional<std::wstring_view> find_string(unsigned id) const;
    // The resource-script text of the dialog template with that id, or nothing.
    std::optional<std::string_view> find_dialog(unsigned id) const;
    // The SVG document of the picture with that bitmap id, or nothing.
    std::optional<std::string_view> find_picture(unsigned id) const;
    // The cursor with that id, or nothing.
    std::optional<cursor_picture> find_cursor(unsigned id) const;

    bool is_resource_library() const { return library_ != nullptr; }
    // The loaded resource library; empty for the built-in table.
    const std::filesystem::path& library_path() const { return library_path_; }
    const velkor_string_table& string_table() const { return *strings_; }
    // The dlopen handle of the resource library; null for the built-in table.
    void* native_handle() const;

private:
    resource_source() = default;

    // Kept loaded while any copy lives; the library is opened so that the
    // loader never unmaps it, so texts stay valid for the process's life.
    std::shared_ptr<win::shared_library> library_;
    std::filesystem::path library_path_;
    const velkor_string_table* strings_ = nullptr;
    const velkor_dialog_table* dialogs_ = nullptr;
    const velkor_picture_table* pictures_ = nullptr;
    const velkor_cursor_table* cursors_ = nullptr;
};

}  // namespace velkor
