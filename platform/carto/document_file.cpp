/*
 * Writes and reads map documents and layer files as a tree of records under a root that names its
 * format and version. Writing builds the whole tree with save_object and then hands its text to
 * write_text_file in one call. Reading goes through read_file, which parses the text, sets up the
 * context and passes both to a callback that checks the format before it loads any object. The
 * context carries the file's folder to the objects and brings their notes back.
 */
#include "platform/carto/document_file.h"

#include "platform/com/path_text.h"
#include "platform/carto/base64.h"
#include "platform/carto/persist_object.h"
#include "platform/carto/text_file.h"

namespace carto {

namespace {

// These texts are stored in the files and compared exactly on reading, so changing one makes
// existing files unreadable.
constexpr const wchar_t* document_format = L"velkor map document";
constexpr const wchar_t* layer_format = L"velkor layer file";

std::filesystem::path folder_of(const std::filesystem::path& path)
{
    // Made absolute first, because a bare file name such as "city.mxd" has an empty parent path.
    return std::filesystem::absolute(path).lexically_normal().parent_path();
}

std::wstring quoted(const std::filesystem::path& path)
{
    return L"\"" + com::path_text(path) + L"\"";
}

// Checks the format name and version of a file's root record.
void check_format(const PersistReader& root, const wchar_t* format, int supported, const std::wstring& what)
{
    // The kind is tested first, so "format" is looked up only in a record.
    if (root.node().kind() != PersistNode::Kind::record || root.text_or("format", L"") != format)
        root.fail(L"it is not a " + what);
    // The wide range lets a newer version through to the next test, which has a clearer message:
    // with 1 supported, version 2 is reported as written by a newer program.
    const long long version = root.integer("version", 1, 1000000);
    if (version > supported) {
        throw PersistFormatError(L"It was written in format version " + std::to_wstring(version) +
                                 L" by a newer version of the program; this version reads format version " +
                                 std::to_wstring(supported) + L" and older.");
    }
}

// The text, tree and context end with this call, so whatever the callback returns must own its
// data.
template <class Read>
auto read_file(const std::filesystem::path& path, const std::wstring& what, Read read)
{
    // Outside the try block, so an error in reading the file reaches the caller unchanged.
    const auto text = read_text_file(path, what);
    try {
        const auto root = read_persist_text(text);
        PersistReader reader(root);
        PersistContext context;
        // Must be set before the callback runs, as data sources resolve their paths against it
        // while objects load.
        context.base_folder = folder_of(path);
        return read(reader, context);
    } catch (const PersistFormatError& error) {
        // Format errors from the parser, check_format or the callback become one COM error that
        // names the file.
        _com_issue_errorex(E_FAIL, L"The " + what + L" " + quoted(path) + L" cannot be opened: " + error.message());
    }
}

}  // namespace

void write_map_document(const std::filesystem::path& path, const DocumentContents& contents)
{
    PersistContext context;
    // Set before any map is saved, since data source paths are stored relative to this folder.
    context.base_folder = folder_of(path);
    auto root = PersistNode::record();
    root.set("format", document_format);
    root.set("version", map_document_format_version);
    root.set("focus_map", contents.focus_map);
    root.set("search_tolerance_pixels", contents.search_tolerance_pixels);
    auto maps = PersistNode::list();
    for (const auto& map : contents.maps)
        maps.append(save_object(map, context));
    root.set("maps", std::move(maps));
    auto extensions = PersistNode::list();
    for (const auto& extension : contents.extension_streams) {
        auto record = PersistNode::record();
        record.set("class", com::to_wstring(extension.clsid));
        record.set("stream", to_base64(extension.bytes));
        extensions.append(std::move(record));
    }
    root.set("extensions", std::move(extensions));
    auto windows = PersistNode::list();
    for (const auto& window : contents.dockable_windows) {
        auto record = PersistNode::record();
        record.set("uid", window.uid);
        record.set("visible", window.visible);
        record.set("dock", window.dock);
        windows.append(std::move(record));
    }
    root.set("dockable_windows", std::move(windows));
    // Reached only when the whole tree is built, so a map that fails to save leaves an existing
    // file untouched.
    write_text_file(path, write_persist_text(root), L"map document");
}

DocumentContents read_map_document(const std::filesystem::path& path)
{
    return read_file(path, L"map document", [&](const PersistReader& root, PersistContext& context) {
        check_format(root, document_format, map_document_format_version, L"map document");
        DocumentContents contents;
        for (const auto& item : root.list("maps")) {
            IMapPtr map(load_object(item, context));
            // Catches an object of some other class, which loads but does not offer IMap.
            if (!map)
                item.fail(L"is not a map");
            contents.maps.push_back(map);
        }
        // Has to come before the focus map is read, because the highest index allowed there is the
        // map count less one: three maps allow 0 to 2.
        if (contents.maps.empty())
            root.fail(L"\"maps\" must hold one map or more");
        contents.focus_map =
            static_cast<long>(root.integer_or("focus_map", 0, 0, static_cast<long long>(contents.maps.size()) - 1));
        // The fallback of 3 matches the default in DocumentContents.
        contents.search_tolerance_pixels = static_cast<long>(root.integer_or("search_tolerance_pixels", 3, 0, 1000000));
        for (const auto& item : root.list("extensions")) {
            auto bytes = from_base64(item.text("stream"));
            if (!bytes)
                item.fail(L"\"stream\" must be base64 text");
            contents.extension_streams.push_back({item.guid("class"), std::move(*bytes)});
        }
        for (const auto& item : root.list("dockable_windows")) {
            // Only "uid" has no fallback; a window without the other two is visible and docked
            // right, as in a new DockableWindowState.
            DockableWindowState window{item.text("uid"), item.flag_or("visible", true), item.text_or("dock", L"right")};
            if (window.dock != L"left" && window.dock != L"right" && window.dock != L"top" &&
                window.dock != L"bottom" && window.dock != L"floating")
                item.fail(L"\"dock\" must be \"left\", \"right\", \"top\", \"bottom\" or \"floating\"");
            contents.dockable_windows.push_back(std::move(window));
        }
        // Taken last, when all maps have loaded and added their notes.
        contents.notes = std::move(context.notes);
        return contents;
    });
}

void write_layer_file(const std::filesystem::path& path, ILayer* layer)
{
    // Checked before anything is built, so a null layer does not touch the file.
    if (!layer)
        _com_issue_errorex(E_POINTER, L"No layer to save.");
    PersistContext context;
    context.base_folder = folder_of(path);
    auto root = PersistNode::record();
    root.set("format", layer_format);
    root.set("version", layer_file_format_version);
    root.set("layer", save_object(layer, context));
    write_text_file(path, write_persist_text(root), L"layer file");
}

ILayerPtr read_layer_file(const std::filesystem::path& path, std::vector<std::wstring>* notes)
{
    return read_file(path, L"layer file", [&](const PersistReader& root, PersistContext& context) {
        check_format(root, layer_format, layer_file_format_version, L"layer file");
        ILayerPtr layer(load_object(root.child("layer"), context));
        if (!layer)
            root.fail(L"\"layer\" is not a layer");
        // The caller's list is replaced, not added to, and only after the layer has loaded;
        // without a list the notes are dropped.
        if (notes)
            *notes = std::move(context.notes);
        return layer;
    });
}

}  // namespace carto
