#include "platform/geodatabase/safety/replacement_tables.h"

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/existing_dataset.h"
#include "platform/geodatabase/safety/file_gdb_edit_record.h"
#include "platform/geodatabase/safety/file_gdb_table_check.h"
#include "platform/geodatabase/safety/replacement_notes.h"
#include "platform/geodatabase/geopackage/sqlite_statement.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/win/file_identity.h"

namespace gdb {
namespace {

using Stage = ReplacementState::Stage;

std::optional<std::int64_t> root_page(WorkspaceCore& core, const std::wstring& name)
{
    sqlite3* db = core.sqlite_connection();
    if (!db)
        return std::nullopt;
    SqliteStatement statement(db, "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?1");
    statement.bind_text(1, com::utf8_from_wide(name));
    if (!statement.step() || statement.is_null(0))
        return std::nullopt;
    return statement.int64_column(0);
}

// A table whose content the record noted holds it still, in its own file
// or in the copy a rollback put back; an old table of no noted content is
// its file unchanged; a new one, whose rows change after it is recorded,
// is its file.
bool same_table(const RecordedTable& recorded, const RecordedTable& now)
{
    bool same_file = false;
    if (recorded.content != 0)
        same_file = recorded.content == now.content && recorded.file.size == now.file.size;
    else if (recorded.rows >= 0)
        same_file = win::same_unchanged_file(recorded.file, now.file);
    else
        same_file = win::same_file(recorded.file, now.file);
    return recorded.page == now.page && same_file && (recorded.rows < 0 || recorded.rows == now.rows);
}

// Deletes, renames and checks tables, telling what failed; tables that are
// not the run's are named once at the end.
class TableRepair {
public:
    TableRepair(IFeatureWorkspace* workspace, const ReplacementState& pending, std::vector<std::wstring>& notes,
                const RecordRewrite& rewrite)
        : workspace_(workspace), pending_(pending), notes_(notes), rewrite_(rewrite),
          where_(com::path_text(pending.workspace))
    {
    }

    bool exists(const std::wstring& name) const { return !name.empty() && existing_dataset(workspace_, name); }

    // The run's new table under `name`: any table under the unfinished
    // name, which carries the record's run id (a kill may come before the
    // run recorded it); under the dataset's own name only a geodatabase's
    // class whose table file is the one recorded. A GeoPackage table's root
    // page alone tells nothing: another table may have it now.
    bool made(const std::wstring& name) const
    {
        if (name.empty())
            return false;
        if (name == pending_.unfinished)
            return exists(name);
        return pending_.kind == WorkspaceKind::FileGdb && is(name, pending_.made_table, false);
    }
    // The old one, unchanged, under `name`.
    bool old(const std::wstring& name) const { return is(name, pending_.old_table, true); }
    // The run's new class under `name`, its table file, with content other
    // than the run noted as it took the name: someone changed it since.
    bool made_changed(const std::wstring& name) const
    {
        if (!pending_.made_final || !pending_.made_table || !exists(name))
            return false;
        const auto now = table_identity(workspace_, name, true);
        return now && win::same_file(pending_.made_table->file, now->file) && !same_table(*pending_.made_table, *now);
    }

    // Deletes the run's new table `name`. In a geodatabase the record first
    // notes the table's content: a kill before the delete commits leaves a
    // rollback that puts back a copy, another file to the record's identity.
    bool remove_made(const std::wstring& name)
    {
        if (pending_.kind == WorkspaceKind::FileGdb && rewrite_) {
            if (auto now = table_identity(workspace_, name, true); now && now->content != 0) {
                now->rows = -1;
                ReplacementState noted = pending_;
                noted.made_table = *now;
                rewrite_(noted);
            }
        }
        return remove(name);
    }

    bool remove(const std::wstring& name)
    {
        try {
            if (IDatasetPtr dataset = existing_dataset(workspace_, name))
                dataset->Delete();
            return true;
        } catch (const _com_error& error) {
            fail(L"'" + name + L"' in '" + where_ + L"', left by a run that did not finish, cannot be deleted: " +
                 error.Description());
            return false;
        }
    }

    bool rename(const std::wstring& from, const std::wstring& to)
    {
        try {
            IDatasetPtr(existing_dataset(workspace_, from))->Rename(to);
            return true;
        } catch (const _com_error& error) {
            fail(L"'" + to + L"' in '" + where_ + L"' cannot be put back from '" + from +
                 L"', where a run that did not finish left it: " + error.Description());
            return false;
        }
    }

    void fail(std::wstring note)
    {
        notes_.push_back(std::move(note));
        done_ = false;
    }

    void leave(const std::wstring& name) { left_ += (left_.empty() ? L"'" : L", '") + name + L"'"; }

    // The run's set-aside table is no longer as it recorded it (another
    // program changed it since): it stays whole where it is, with the record.
    void differs(const std::wstring& aside)
    {
        notes_.push_back(differs_text(pending_, L"'" + aside + L"'"));
        keep();
    }

    // What the record names stays as it is for a later look: the record too.
    void keep() { done_ = false; }

    // True when every delete and rename went through.
    bool end()
    {
        if (!left_.empty())
            notes_.push_back(left_alone_text(pending_, left_));
        return done_;
    }

private:
    bool is(const std::wstring& name, const std::optional<RecordedTable>& recorded, bool count_rows) const
    {
        if (!recorded || name.empty())
            return false;
        // A noted content is read again: the table may be a rollback's copy.
        const auto now = table_identity(workspace_, name, count_rows || recorded->content != 0);
        return now && same_table(*recorded, *now);
    }

    IFeatureWorkspace* workspace_;
    const ReplacementState& pending_;
    std::vector<std::wstring>& notes_;
    const RecordRewrite& rewrite_;
    std::wstring where_;
    std::wstring left_;
    bool done_ = true;
};

}  // namespace

std::optional<RecordedTable> table_identity(IFeatureWorkspace* workspace, const std::wstring& name, bool count_rows)
{
    WorkspaceCore* core = workspace_core_of(workspace);
    IDatasetPtr dataset = existing_dataset(workspace, name);
    if (!core || !dataset)
        return std::nullopt;
    RecordedTable table;
    if (core->kind() == WorkspaceKind::GeoPackage) {
        const auto page = root_page(*core, name);
        if (!page)
            return std::nullopt;
        table.page = *page;
    } else {
        // The run's own handle keeps the catalog as it first read it: read
        // afresh, as a start reads it.
        const std::filesystem::path path = fresh_file_gdb_table_file(core->path(), com::utf8_from_wide(name));
        const auto file = win::regular_file_identity(path);
        if (!file)
            return std::nullopt;
        table.file = *file;
        if (count_rows)
            if (const auto mark = file_mark(path))
                table.content = mark->checksum;
    }
    if (count_rows) {
        ITablePtr rows(dataset);
        if (!rows)
            return std::nullopt;
        // A table whose rows cannot be read proves nothing: it is left.
        try {
            table.rows = rows->RowCount(nullptr);
        } catch (const _com_error&) {
            return std::nullopt;
        }
    }
    return table;
}

// Opening a geodatabase takes back the transaction a killed run left open,
// so the names are as they were before it or after its last commit.
bool finish_in_geodatabase(const ReplacementState& pending, std::vector<std::wstring>& notes,
                           const RecordRewrite& rewrite)
{
    const std::wstring where = com::path_text(pending.workspace);
    IFeatureWorkspacePtr workspace;
    try {
        workspace = open_workspace_at(pending.kind, where);
    } catch (const _com_error& error) {
        notes.push_back(L"What a run that did not finish left in '" + where + L"' cannot be looked at: " +
                        error.Description());
        return false;
    }
    if (!workspace)
        return false;
    TableRepair repair(workspace, pending, notes, rewrite);
    bool new_deleted = false, old_deleted = false, put_back = false;
    switch (pending.stage) {
    case Stage::writing:
        if (repair.made(pending.unfinished))
            new_deleted = repair.remove_made(pending.unfinished);
        else if (repair.exists(pending.unfinished))
            repair.leave(pending.unfinished);
        break;
    case Stage::swapping:
        // The new class was changed after the kill (under its name, or back
        // under the unfinished one where the edit was rolled back): it is
        // someone's data now, and nothing of the run's is touched.
        if (const std::wstring* changed = repair.made_changed(pending.name)         ? &pending.name
                                          : repair.made_changed(pending.unfinished) ? &pending.unfinished
                                                                                    : nullptr) {
            notes.push_back(class_changed_since_text(pending, *changed, repair.exists(pending.aside)));
            break;
        }
        // Dropped in the transaction that gave the new table its name, the
        // old one is gone only once that committed: the replacement stood.
        if (!repair.exists(pending.aside) && !repair.exists(pending.unfinished) && repair.made(pending.name))
            break;
        // The new table goes under whichever name it has; the old one, set
        // aside, takes the name back once it is free.
        for (const auto* name : {&pending.unfinished, &pending.name})
            if (repair.made(*name))
                new_deleted |= repair.remove_made(*name);
        if (repair.exists(pending.aside)) {
            if (!repair.old(pending.aside)) {
                repair.differs(pending.aside);
            } else if (repair.exists(pending.name)) {
                // What has the name now is nothing the run proves its own:
                // the old one stays whole where it is, with the record.
                notes.push_back(differs_text(pending, L"'" + pending.name + L"'"));
                repair.keep();
            } else {
                put_back = repair.rename(pending.aside, pending.name);
            }
        } else if (repair.exists(pending.unfinished) && !repair.made(pending.unfinished)) {
            repair.leave(pending.unfinished);
        }
        break;
    case Stage::standing:
        if (repair.old(pending.aside))
            old_deleted = repair.remove(pending.aside);
        else if (repair.exists(pending.aside))
            repair.differs(pending.aside);
        break;
    case Stage::finished: break;
    }
    const bool done = repair.end();
    if (put_back)
        notes.push_back(put_back_text(pending));
    else if (new_deleted && pending.stage == Stage::swapping)
        // Only the old table itself, found under the name, is as it was.
        notes.push_back(repair.old(pending.name) ? as_it_was_text(pending)
                                                 : new_deleted_text(pending, pending.unfinished));
    else if (new_deleted)
        notes.push_back(unfinished_deleted_text(pending));
    if (old_deleted)
        notes.push_back(aside_deleted_text(pending));
    return done;
}

}  // namespace gdb
