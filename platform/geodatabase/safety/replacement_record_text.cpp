/*
 * Turns a ReplacementState into the record's text and back. record_text writes one line per value,
 * with the stage and the closing "end" last; parse_record takes the lines in whatever order they
 * come, hands file and table values to parse_file and parse_table, and gives a state only when the
 * whole text holds up. The last check, names_own_datasets, compares names with each other and with
 * the run id, so it needs all lines read first.
 */
#include "platform/geodatabase/safety/replacement_record_text.h"

#include <charconv>
#include <cstdint>

#include "platform/com/text_encoding.h"
#include "platform/geodatabase/safety/record_lines.h"
#include "platform/geodatabase/safety/run_id.h"

namespace gdb {
namespace {

using Stage = ReplacementState::Stage;

// Indexed by the number of a Stage, both when writing and when parsing: the order must stay that
// of the enum, and a new stage needs its word here and a higher bound in parse_record's loop.
const char* const stage_names[] = {"writing", "swapping", "standing", "finished"};

// The extension comes first and ends at the first space, which is where parse_file cuts it off.
std::string file_text(const RecordedFile& file)
{
    return com::utf8_from_wide(file.extension) + ' ' + identity_text(file.identity);
}

// The checksum is written only when it is not 0, so a table of page 12 and 3231 rows with no file
// and no checksum ends after the identity's zeros; parse_table takes the missing number as "not
// recorded".
std::string table_text(const RecordedTable& table)
{
    return std::to_string(table.page) + ' ' + std::to_string(table.rows) + ' ' + identity_text(table.file) +
        (table.content != 0 ? ' ' + std::to_string(table.content) : std::string());
}

// ".shp 2049 131 1700000000000000000 100 1700000000000000000"
std::optional<RecordedFile> parse_file(std::string_view text)
{
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    const auto extension = com::wide_from_utf8(text.substr(0, space));
    // An extension is a dot and at least one more character, without a slash, so that joined to a
    // base name it cannot lead into another folder.
    if (!extension || extension->size() < 2 || !extension->starts_with(L'.') ||
        extension->find(L'/') != std::wstring::npos)
        return std::nullopt;
    text.remove_prefix(space + 1);
    RecordedFile file{*extension, {}};
    // Text left over after the identity makes the whole value malformed.
    if (!next_identity(text, file.identity) || !text.empty())
        return std::nullopt;
    return file;
}

// "12 3231 0 0 0 0 0": page, rows and table file, and the table file's
// checksum where it was recorded.
std::optional<RecordedTable> parse_table(std::string_view text)
{
    RecordedTable table;
    if (!next_number(text, table.page) || !next_number(text, table.rows) || !next_identity(text, table.file))
        return std::nullopt;
    // What follows the identity must be exactly one number other than 0: table_text never writes a
    // 0 checksum, so one found here is not its work.
    if (!text.empty() && (!next_number(text, table.content) || table.content == 0 || !text.empty()))
        return std::nullopt;
    return table;
}

// Whether `derived` is empty or `name` and `role` with the record's run id.
bool owned_name(const std::wstring& derived, const ReplacementState& pending, std::wstring_view role)
{
    // For the name "roads", the role "old" and the run 3f9a0c21d4e7b805, only
    // "roads_old_3f9a0c21d4e7b805" passes; empty stands for a dataset the run did not have.
    return derived.empty() || derived == run_owned_name(pending.name, role, pending.run);
}

// A record names no dataset but the one replaced and the ones that carry
// its run id: whatever else its text says, a start touches nothing else of
// the user's.
bool names_own_datasets(const ReplacementState& pending)
{
    // The name becomes part of a path in the workspace: a slash or a dot name would point out of
    // it.
    if (pending.name.find(L'/') != std::wstring::npos || pending.name == L"." || pending.name == L"..")
        return false;
    return is_run_id(pending.run) && owned_name(pending.unfinished, pending, L"unfinished") &&
        owned_name(pending.aside, pending, L"old") && pending.workspace.is_absolute();
}

}  // namespace

// Text values are escaped; numbers, the run id and the stage's word go in as they are. Optional
// tables and made_final get a line only when set, and parse_record leaves their defaults where the
// line is missing.
std::string record_text(const ReplacementState& pending)
{
    std::string text = "kind=" + std::to_string(static_cast<int>(pending.kind)) +
        "\nworkspace=" + escaped(pending.workspace.native()) + "\nhost=" + escaped(pending.host) +
        "\nprocess=" + std::to_string(pending.process) + "\nrun=" + pending.run + "\nname=" + escaped(com::utf8_from_wide(pending.name)) +
        "\nunfinished=" + escaped(com::utf8_from_wide(pending.unfinished)) +
        "\naside=" + escaped(com::utf8_from_wide(pending.aside)) + '\n';
    for (const auto& file : pending.made)
        text += "made=" + escaped(file_text(file)) + '\n';
    for (const auto& file : pending.old)
        text += "old=" + escaped(file_text(file)) + '\n';
    if (pending.made_table)
        text += "made_table=" + table_text(*pending.made_table) + '\n';
    if (pending.old_table)
        text += "old_table=" + table_text(*pending.old_table) + '\n';
    if (pending.made_final)
        text += "made_final=1\n";
    return text + "stage=" + stage_names[static_cast<int>(pending.stage)] + "\nend\n";
}

// Unknown keys are passed over. A repeated key overwrites the earlier value, except "made" and
// "old", which add a file each time.
std::optional<ReplacementState> parse_record(std::string_view text)
{
    const auto lines = record_lines(text);
    if (!lines)
        return std::nullopt;
    ReplacementState pending;
    bool has_kind = false, has_workspace = false, has_host = false, has_name = false, has_stage = false;
    for (const auto& [key, value] : *lines) {
        if (key == "kind") {
            // Starts outside the valid range; the number is checked against the last WorkspaceKind
            // before the cast, so RasterFolder must stay the highest enumerator.
            int kind = -1;
            std::string_view rest = value;
            if (!next_number(rest, kind) || kind < 0 || kind > static_cast<int>(WorkspaceKind::RasterFolder))
                return std::nullopt;
            pending.kind = static_cast<WorkspaceKind>(kind);
            has_kind = true;
        } else if (key == "workspace") {
            pending.workspace = value;
            has_workspace = !value.empty();
        } else if (key == "host") {
            pending.host = value;
            has_host = !value.empty();
        } else if (key == "process") {
            std::string_view rest = value;
            if (!next_number(rest, pending.process))
                return std::nullopt;
        } else if (key == "name") {
            pending.name = com::wide_from_utf8_replacing(value);
            has_name = !pending.name.empty();
        } else if (key == "unfinished") {
            pending.unfinished = com::wide_from_utf8_replacing(value);
        } else if (key == "aside") {
            pending.aside = com::wide_from_utf8_replacing(value);
        } else if (key == "made" || key == "old") {
            auto file = parse_file(value);
            if (!file)
                return std::nullopt;
            (key == "made" ? pending.made : pending.old).push_back(std::move(*file));
        } else if (key == "made_table" || key == "old_table") {
            auto table = parse_table(value);
            if (!table)
                return std::nullopt;
            (key == "made_table" ? pending.made_table : pending.old_table) = *table;
        } else if (key == "run") {
            pending.run = value;
        } else if (key == "made_final") {
            pending.made_final = value == "1";
        } else if (key == "stage") {
            // A word that matches no stage leaves has_stage as it was, so a record with only an
            // unknown stage is refused below instead of being taken for the default, writing.
            for (int stage = 0; stage < 4; ++stage)
                if (value == stage_names[stage]) {
                    pending.stage = static_cast<Stage>(stage);
                    has_stage = true;
                }
        }
    }
    // A missing process or dataset list is accepted. The run id has no flag of its own: left out,
    // it is empty and fails is_run_id.
    if (!has_kind || !has_workspace || !has_host || !has_name || !has_stage || !names_own_datasets(pending))
        return std::nullopt;
    return pending;
}

}  // namespace gdb
