/*
 * Builds the context menu commands for the object at the catalog's location. context_commands
 * takes a snapshot of that object's entry and binds it, with counted references to catalog and
 * application, into each command, so a command acts on the object the menu was made for even if
 * the selection has moved. Commands that change something on disk follow one order: do the work,
 * detach the map layers that use the object, announce the change, then move the selection. A
 * _com_error from the work ends in a message box.
 */
#include "platform/catalog/gx_commands.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/carto/imx_document.h"
#include "platform/catalog/catalog_listing.h"
#include "platform/catalog/gx_layer_detach.h"
#include "platform/catalog/gx_object_actions.h"
#include "platform/catalog/modal_run.h"
#include "platform/com/com_error.h"
#include "platform/framework/iapplication.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_box_style.h"

namespace catalog {

namespace {

void tell_failure(IApplication* application, const std::wstring& text)
{
    ui::message_box(application ? application->hWnd() : nullptr, text, L"Velkor Pro", MB_ICONERROR);
}

std::wstring reason(const _com_error& error)
{
    // The error's own description is preferred; the general reason for its code stands in when
    // that is empty.
    return error.Description().empty() ? com::reason_of(error) : error.Description();
}

void add_to_map(IApplication* application, const gx_entry& entry)
{
    // Does nothing without an application, a document or a focus map. The tests matter because the
    // command is enabled when the menu is built, and the document may have changed by the time it
    // runs.
    IMxDocumentPtr document{application ? application->Document() : nullptr};
    IMapPtr map = document ? document->FocusMap() : nullptr;
    if (!map)
        return;
    const map_content content = map_content_of(entry);
    for (const ILayerPtr& layer : content.layers)
        map->AddLayer(layer.get());
    // Tables and refreshing belong to other interfaces of the map; a map that lacks one still gets
    // its layers.
    if (IStandaloneTableCollectionPtr tables{map})
        for (const IStandaloneTablePtr& table : content.tables)
            tables->AddStandaloneTable(table.get());
    if (IActiveViewPtr view{map})
        view->Refresh();
}

std::wstring parent_name(const gx_entry& entry)
{
    const auto parent = parent_of(entry);
    return parent ? parent->full_name : std::wstring();
}

// Renames after the user confirmed a name; the tree and the selection follow.
void rename_to(IApplication* application, IGxCatalog* catalog, const gx_entry& entry, const std::wstring& typed)
{
    // Outer blanks do not count, so "Roads " typed for "Roads" is no change and ends here without
    // touching the disk.
    const std::wstring name = QString::fromStdWString(typed).trimmed().toStdWString();
    if (name == editable_name(entry))
        return;
    try {
        // The rename comes first because it can throw; the layers, the views and the selection are
        // then left as they were. Layers are looked up by the old full name, which is the one they
        // were opened with.
        const gx_entry renamed = rename_object(entry, name);
        detach_layers_of(application, entry.full_name);
        catalog->ObjectChanged(parent_name(entry));
        // Selects an object made from the renamed entry, since the one selected so far still
        // carries the old name.
        catalog->put_Location(new_gx_object(renamed));
    } catch (const _com_error& error) {
        tell_failure(application, reason(error));
    }
}

}  // namespace

// Changes name only after OK. Blank input gives false even then, with name left empty, so callers
// must go by the result.
bool ask_new_name(const std::wstring& caption, const std::wstring& prompt, std::wstring& name)
{
    // Starts with the current name because textChanged fires only on an edit: OK without typing
    // returns that name, trimmed. It is declared outside the callback since the window's slot
    // writes to it by reference.
    QString typed = QString::fromStdWString(name);
    const int answer = run_modal(
        "rename", caption,
        [&] {
            auto window = std::make_unique<QDialog>();
            window->setWindowTitle(QString::fromStdWString(caption));
            auto* layout = new QVBoxLayout(window.get());
            layout->addWidget(new QLabel(QString::fromStdWString(prompt), window.get()));
            auto* edit = new QLineEdit(typed, window.get());
            edit->setProperty("ctrlId", rename_edit_id);
            edit->selectAll();
            layout->addWidget(edit);
            auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, window.get());
            buttons->button(QDialogButtonBox::Ok)->setProperty("ctrlId", IDOK);
            buttons->button(QDialogButtonBox::Cancel)->setProperty("ctrlId", IDCANCEL);
            layout->addWidget(buttons);
            QObject::connect(buttons, &QDialogButtonBox::accepted, window.get(), &QDialog::accept);
            QObject::connect(buttons, &QDialogButtonBox::rejected, window.get(), &QDialog::reject);
            QObject::connect(edit, &QLineEdit::textChanged, window.get(),
                             [&typed](const QString& text) { typed = text; });
            return window;
        },
        [] { return true; });
    if (answer != IDOK)
        return false;
    name = typed.trimmed().toStdWString();
    return !name.empty();
}

std::vector<gx_command> context_commands(IGxCatalog* catalog, IApplication* application,
                                         const std::vector<std::wstring>& captions)
{
    // Without a catalog or a selected object there is no menu, and the list is empty.
    IGxObjectPtr object = catalog ? catalog->Location() : nullptr;
    if (!object)
        return {};
    const gx_entry entry = object->Entry();
    // Copied: the commands run after the caller's list is gone.
    const auto caption = [texts = captions](std::size_t i) { return i < texts.size() ? texts[i] : std::wstring(); };
    IGxCatalogPtr held(catalog);
    IApplicationPtr hook(application);
    IGxObjectEditPtr edit{object};

    std::vector<gx_command> commands;
    commands.push_back({CLSID_GxAddToMapCommand, caption(0), can_add_to_map(entry) && application, [hook, entry] {
                            try {
                                add_to_map(hook.get(), entry);
                            } catch (const _com_error& error) {
                                tell_failure(hook.get(), reason(error));
                            }
                        }});
    // Enabled only if the object has the edit interface and says it can be deleted. The run
    // function relies on that and does not test the interface again, so callers must respect
    // enabled.
    commands.push_back({CLSID_GxDeleteCommand, caption(1), edit && edit->CanDelete(), [hook, held, object, entry] {
                            try {
                                IGxObjectEditPtr(object)->Delete();
                            } catch (const _com_error& error) {
                                tell_failure(hook.get(), reason(error));
                                // A failed delete stops here, so layers and selection still point
                                // at an object that is there.
                                return;
                            }
                            detach_layers_of(hook.get(), entry.full_name);
                            // Worked out from the entry copied when the menu was built, so it does
                            // not depend on the object just deleted.
                            const std::wstring parent = parent_name(entry);
                            held->ObjectChanged(entry.full_name);
                            held->ObjectChanged(parent);
                            long count = 0;
                            IEnumGxObjectPtr found = held->GetObjectFromFullName(parent, &count);
                            // Selects the parent in place of the deleted object, or nothing if the
                            // parent cannot be found. The temporary returned by Next() lives until
                            // put_Location has returned, so the raw pointer stays valid during the
                            // call.
                            held->put_Location(found && count > 0 ? found->Next().get() : nullptr);
                        }});
    commands.push_back({CLSID_GxRenameCommand, caption(2), can_rename(entry), [hook, held, entry, caption] {
                            // An in-place editor may call commit long after this command has
                            // returned, so it holds its own references and its own copy of the
                            // entry.
                            const auto commit = [hook, held, entry](const std::wstring& typed) {
                                rename_to(hook.get(), held.get(), entry, typed);
                            };
                            // In place in the tree that shows it; a window where no tree does.
                            if (held->EditLabel(entry.full_name, commit))
                                return;
                            std::wstring name = editable_name(entry);
                            if (ask_new_name(caption(2), caption(5), name))
                                commit(name);
                        }});
    // Only containers can be refreshed. Nothing is read here: the listeners are told the full name
    // and do the reading.
    commands.push_back({CLSID_GxRefreshCommand, caption(3), is_container(entry.kind),
                        [held, entry] { held->ObjectChanged(entry.full_name); }});
    // Enabled for every object. describe_object runs inside the try, so an object that cannot be
    // read gives an error box in place of its properties.
    commands.push_back({CLSID_GxPropertiesCommand, caption(4), true, [hook, entry, caption] {
                            try {
                                ui::message_box(hook ? hook->hWnd() : nullptr, describe_object(entry), caption(4),
                                                MB_ICONINFORMATION);
                            } catch (const _com_error& error) {
                                tell_failure(hook.get(), reason(error));
                            }
                        }});
    return commands;
}

}  // namespace catalog
