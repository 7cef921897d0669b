/*
 * Takes a HeadlessApplication through saving, opening, replacing and refusing documents, and
 * through starting and stopping its extensions. The fixture builds an application with one
 * extension and one event listener, and the tests read back what those two recorded. Files go to a
 * temporary folder. The running application and the class registry are shared by the whole
 * process, so the tests shut their applications down and take their classes out again.
 */
#include "platform/framework/headless_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/persist_stream.h"
#include "platform/com/stream_io.h"
#include "platform/com/text_encoding.h"
#include "platform/com/uid.h"
#include "platform/framework/running_application.h"
#include "tests/support/temp_dir.h"

namespace framework {
namespace {

namespace fs = std::filesystem;

// The fixture adds an extension under the first id only; the second serves for a lookup that must
// find nothing.
const CLSID CLSID_NotesExtension = com::guid_literal("{13738C13-5122-461A-8709-A8DC1E673B2D}");
const CLSID CLSID_OtherExtension = com::guid_literal("{1D21F8F0-FA8C-4DC6-BFED-5C19754EA9F1}");

// An extension that keeps a text in the document and records what happens.
class NotesExtension final : public com::Object<IExtension, IExtensionConfig, IPersistStream> {
public:
    std::wstring Name() override { return L"Notes"; }
    // The startup data carries the application as an object. The application holds the extension
    // as well, so Shutdown has to drop this counted reference, or the two would keep each other
    // alive.
    void Startup(const VARIANT& data) override { application = IApplicationPtr(data.punkVal()); }
    void Shutdown() override { application = nullptr; }
    std::wstring ProductName() override { return L"Notes"; }
    std::wstring Description() override { return L""; }
    esriExtensionState State() override { return state; }
    void put_State(esriExtensionState value) override { state = value; }
    CLSID GetClassID() override { return CLSID_NotesExtension; }
    // S_OK is COM's "yes, changed since the last save"; S_FALSE would mean no.
    HRESULT IsDirty() override { return S_OK; }
    void Load(IStream* stream) override
    {
        // Fails before reading anything, so text stays as it was and the stream has not moved.
        if (fail_load)
            _com_issue_errorex(E_FAIL, L"unreadable");
        text = com::read_counted_string(*stream);
    }
    void Save(IStream* stream, bool) override { com::write_counted_string(*stream, text); }
    std::uint64_t GetSizeMax() override { return 4 + 2 * text.size(); }

    IApplicationPtr application;
    // Starts as unavailable so that finding it enabled later proves that the application set it.
    esriExtensionState state = esriESUnavailable;
    std::wstring text;
    bool fail_load = false;
};

// Writes one word per event into log, so that a test can compare a whole sequence at once, order
// included.
class EventLog final : public com::Object<IDocumentEvents> {
public:
    void ActiveViewChanged() override { log.push_back(L"view"); }
    void MapsChanged() override { log.push_back(L"maps"); }
    bool OnContextMenu(long, long) override { return false; }
    void NewDocument() override { log.push_back(L"new"); }
    void OpenDocument() override { log.push_back(L"open"); }
    bool BeforeCloseDocument() override
    {
        log.push_back(L"before close");
        // True refuses the close, and the application must then keep its current document.
        return keep_open;
    }
    void CloseDocument() override { log.push_back(L"close"); }
    void BeforeSaveDocument(const std::wstring&, bool copy) override
    {
        log.push_back(copy ? L"before copy" : L"before save");
    }
    void AfterSaveDocument(const std::wstring&, bool, bool saved) override
    {
        log.push_back(saved ? L"saved" : L"not saved");
    }

    std::vector<std::wstring> log;
    bool keep_open = false;
};

class ApplicationTest : public ::testing::Test {
protected:
    // The application comes first because the extension and the listener are attached to it.
    // Loading of registered extensions is off, which leaves the notes extension as the one under
    // test. The listener is connected once, and the tests count on that connection lasting while
    // documents are replaced.
    ApplicationTest()
    {
        ApplicationOptions options;
        options.untitled_folder = dir_ / "untitled";
        options.load_extensions = false;
        app_ = com::make<HeadlessApplication>(options);
        notes_ = com::make<NotesExtension>();
        app_->add_extension(CLSID_NotesExtension, notes_);
        events_ = com::make<EventLog>();
        IConnectionPointContainerPtr(app_->Document())
            ->FindConnectionPoint(IID_IDocumentEvents)
            ->Advise(IDocumentEventsPtr(events_));
    }
    // A test may have shut the application down already, so Shutdown has to bear a second call.
    ~ApplicationTest() override { app_->Shutdown(); }

    // Declared first and so destroyed last: the folder is still there while the application is
    // released.
    velkor::test::TempDir dir_;
    com::ptr<HeadlessApplication> app_;
    com::ptr<NotesExtension> notes_;
    com::ptr<EventLog> events_;
};

TEST_F(ApplicationTest, StartsItsExtensionsAndFindsThemByClassAndName)
{
    EXPECT_EQ(notes_->application, IApplicationPtr(app_));
    EXPECT_EQ(notes_->state, esriESEnabled);
    IUIDPtr uid = com::make<com::UID>();
    uid->put_Value(VARIANT(com::to_wstring(CLSID_NotesExtension)));
    EXPECT_EQ(app_->FindExtensionByCLSID(uid), IExtensionPtr(notes_));
    uid->put_Value(VARIANT(com::to_wstring(CLSID_OtherExtension)));
    EXPECT_EQ(app_->FindExtensionByCLSID(uid), nullptr);
    EXPECT_EQ(app_->FindExtensionByName(L"Notes"), IExtensionPtr(notes_));

    // The running application answers through the application reference.
    EXPECT_EQ(running_application(), IApplicationPtr(app_));
    // Creating an object of this class yields the running application itself, and null once that
    // has shut down.
    EXPECT_EQ(IApplicationPtr(com::create_instance(CLSID_AppRef)), IApplicationPtr(app_));
    app_->Shutdown();
    EXPECT_EQ(notes_->application, nullptr);
    EXPECT_EQ(IApplicationPtr(com::create_instance(CLSID_AppRef)), nullptr);
}

TEST_F(ApplicationTest, ExtensionDataTravelsWithTheDocument)
{
    const auto file = (dir_ / "a.mxd").wstring();
    notes_->text = L"remember \u00e9";
    app_->SaveAsDocument(file, false);
    // Cleared so that the text found after opening can only have come from the file.
    notes_->text.clear();
    ASSERT_TRUE(app_->OpenDocument(file));
    EXPECT_EQ(notes_->text, L"remember \u00e9");

    // An application without the extension keeps its data and writes it back.
    ApplicationOptions options;
    options.untitled_folder = dir_ / "untitled";
    options.load_extensions = false;
    // This second application runs beside the fixture's and has no notes extension, so it must
    // carry the stored bytes from a.mxd to b.mxd without understanding them.
    auto bare = com::make<HeadlessApplication>(options);
    ASSERT_TRUE(bare->OpenDocument(file));
    bare->SaveAsDocument((dir_ / "b.mxd").wstring(), false);
    bare->Shutdown();
    notes_->text.clear();
    ASSERT_TRUE(app_->OpenDocument((dir_ / "b.mxd").wstring()));
    EXPECT_EQ(notes_->text, L"remember \u00e9");

    // Data an extension cannot read is noted; the document still opens.
    notes_->fail_load = true;
    ASSERT_TRUE(app_->OpenDocument(file));
    ASSERT_EQ(app_->open_notes().size(), 1u);
    EXPECT_NE(app_->open_notes()[0].find(L"Notes"), std::wstring::npos);
}

TEST_F(ApplicationTest, DocumentEventsComeInOrderAndCloseCanBeRefused)
{
    const auto file = (dir_ / "a.mxd").wstring();
    app_->SaveAsDocument((dir_ / "copy.mxd").wstring(), true);
    app_->SaveAsDocument(file, false);
    ASSERT_TRUE(app_->NewDocument(false, L""));
    ASSERT_TRUE(app_->OpenDocument(file));
    // In order: the copy gives "before copy" and "saved", the real save "before save" and "saved".
    // The new document then closes the old one before "new", and opening the file closes that one
    // before "open".
    EXPECT_EQ(events_->log,
              (std::vector<std::wstring>{L"before copy", L"saved", L"before save", L"saved", L"before close", L"close",
                                         L"new", L"before close", L"close", L"open"}));
    // The name marks the current document, so that the refused NewDocument can be shown to have
    // left it in place.
    IMxDocumentPtr(app_->Document())->FocusMap()->put_Name(L"kept");
    events_->keep_open = true;
    events_->log.clear();
    EXPECT_FALSE(app_->NewDocument(false, L""));
    EXPECT_EQ(IMxDocumentPtr(app_->Document())->FocusMap()->Name(), L"kept");
    EXPECT_EQ(events_->log, std::vector<std::wstring>{L"before close"});

    // A save that fails says so and leaves the document's file as it was.
    events_->log.clear();
    // The folder "missing" does not exist, so the file cannot be written. The exception must still
    // be preceded by the "not saved" event.
    EXPECT_THROW(app_->SaveAsDocument((dir_ / "missing" / "x.mxd").wstring(), false), _com_error);
    EXPECT_EQ(events_->log, (std::vector<std::wstring>{L"before save", L"not saved"}));
    EXPECT_EQ(fs::path(app_->Templates()->Item(1)), dir_ / "a.mxd");
}

TEST_F(ApplicationTest, TemplatesStatusBarAndTool)
{
    // A document never saved is known by a private name in the untitled folder.
    auto templates = app_->Templates();
    // The entry at index 1 is the document's own file, which the checks below follow as the
    // document changes.
    ASSERT_EQ(templates->Count(), 2);
    EXPECT_EQ(fs::path(templates->Item(1)).parent_path(), dir_ / "untitled");
    EXPECT_TRUE(fs::is_directory(dir_ / "untitled"));
    // With no file of its own yet, the document has nowhere to be saved without a name.
    EXPECT_THROW(app_->SaveDocument(), _com_error);

    // A new document from a template takes its maps but not its file.
    IMxDocumentPtr(app_->Document())->FocusMap()->put_Name(L"From template");
    const auto template_file = dir_ / "t.mxd";
    // After this the document's file is t.mxd itself, so a return to the untitled folder below
    // shows that the new document did not inherit it.
    app_->SaveAsDocument(template_file.wstring(), false);
    ASSERT_TRUE(app_->NewDocument(false, template_file.wstring()));
    EXPECT_EQ(IMxDocumentPtr(app_->Document())->FocusMap()->Name(), L"From template");
    EXPECT_EQ(fs::path(app_->Templates()->Item(1)).parent_path(), dir_ / "untitled");
    EXPECT_THROW(app_->NewDocument(false, (dir_ / "none.mxd").wstring()), _com_error);

    app_->StatusBar()->put_Message(0, L"Drawing Nodes. Please wait.");
    EXPECT_EQ(app_->StatusBar()->Message(0), L"Drawing Nodes. Please wait.");
    EXPECT_EQ(app_->StatusBar()->Message(1), L"");
    EXPECT_EQ(app_->CurrentTool(), nullptr);
    EXPECT_EQ(IMxDocumentPtr(app_->Document()) != nullptr, true);
    EXPECT_EQ(IApplicationPtr(app_->Document()->Parent()), IApplicationPtr(app_));
}

}  // namespace
}  // namespace framework

namespace framework {
namespace {

// Releasing the last reference without Shutdown shuts the application down
// on its way out and leaves no running application behind.
TEST(HeadlessApplicationLifetime, ReleasedWithoutShutdownStopsRunning)
{
    velkor::test::TempDir dir;
    ApplicationOptions options;
    options.untitled_folder = dir / "untitled";
    options.load_extensions = false;
    {
        // This is the only counted reference. If being the running application held another one,
        // leaving the block would not destroy the object and the check after it would fail.
        IApplicationPtr app = com::make<HeadlessApplication>(options);
        ASSERT_TRUE(running_application() == app);
    }
    EXPECT_FALSE(running_application());
}

// Registers classes whose creation throws, then starts an application that finds them by category.
// Unlike the fixture, it leaves load_extensions at its default. Each failure must become a note,
// not stop the start.
TEST(ApplicationStart, AnExtensionThatFailsToStartIsNotedWithItsReason)
{
    // Failures with and without a description of their own.
    const struct {
        CLSID clsid;
        HRESULT hr;
        const wchar_t* description;
        const wchar_t* reason;
    } cases[] = {
        {com::guid_literal("{6A0F4B9E-2C1D-4E57-9A3B-0C5D7E8F9A01}"), E_FAIL, L"", L"Unspecified error"},
        {com::guid_literal("{6A0F4B9E-2C1D-4E57-9A3B-0C5D7E8F9A02}"), E_ACCESSDENIED, L"The licence is missing.",
         L"The licence is missing."},
    };
    for (const auto& c : cases) {
        com::ClassInfo info;
        info.clsid = c.clsid;
        info.categories = {CATID_Extensions};
        // The lambda keeps a reference to its row, so the class must leave the registry before
        // cases goes out of scope.
        info.create = [&c](IUnknown*) -> IUnknownPtr {
            // Without a description only the code is thrown, and the note must fall back on the
            // code's standard message: E_FAIL reads "Unspecified error".
            if (*c.description)
                _com_issue_errorex(c.hr, c.description);
            throw _com_error(c.hr);
        };
        ASSERT_TRUE(com::class_registry().add(std::move(info)));
    }
    velkor::test::TempDir dir;
    ApplicationOptions options;
    options.untitled_folder = dir / "untitled";
    auto app = com::make<HeadlessApplication>(options);
    for (const auto& c : cases) {
        const std::wstring note = L"The extension " + com::to_wstring(c.clsid) + L" did not start: " + c.reason;
        // Searched for, not compared with the whole list, since other registered extensions may
        // add notes of their own.
        EXPECT_NE(std::find(app->open_notes().begin(), app->open_notes().end(), note), app->open_notes().end())
            << com::utf8_from_wide(note);
        com::class_registry().remove(c.clsid);
    }
    app->Shutdown();
}

}  // namespace
}  // namespace framework
