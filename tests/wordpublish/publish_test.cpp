// Publishing through the library's exports, as the report engine does: the
// document is written to the documents folder and handed to the desktop;
// failures come back to the caller with the texts its "COM ERROR" box
// shows, and leave no files.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/scripted_answers.h"
#include "platform/win/registry_key.h"
#include "report/lx_error_box.h"
#include "tests/support/unprivileged_rerun.h"
#include "tests/wordpublish/docx_reading.h"
#include "tests/wordpublish/publisher_fixture.h"
#include "wordpublish/quillfen_exports.h"

namespace {

using namespace quillfen_test;

// A whole rendered report of one page: a label, then the breakpage that closes the page. It names
// no picture, so a test that uses it starts with an empty temporary folder, and whatever is found
// there afterwards came from publishing.
const char* const one_page =
    R"(<lx_report pagewidth="595" pageheight="841"><lx_label text="Parcel North" left="40" top="8" width="300" height="20"/><breakpage/></lx_report>)";

// The report with a map frame whose picture is `picture`.
std::string with_map(const std::filesystem::path& picture)
{
    // The path goes into the attribute unescaped, so it must hold no quote, ampersand or angle
    // bracket. Tests edit this text by searching for exact pieces such as <breakpage/> and
    // left="40", so a change of spelling or attribute order here changes what they hit.
    return R"(<lx_report pagewidth="595" pageheight="841"><lx_label text="Map" left="40" top="8" width="300" height="20"/>)"
           R"(<lx_map left="40" top="40" width="300" height="200" href=")" +
        picture.string() + R"("/><breakpage/></lx_report>)";
}

// The "COM ERROR" box the report engine shows for a failed publish.
ui::modal_record box_for(HRESULT result)
{
    // The scripted answer has to be in place before the box is shown, since it stands in for the
    // user's click. The description does not travel in the HRESULT but through GetErrorInfo, so
    // call this before another COM call can replace the error left by the failed publish.
    ui::scripted_answers answers;
    answers.push(IDOK);
    lx::show_com_error(_com_error(result, GetErrorInfo()));
    const auto shown = answers.shown();
    // With no box shown, front() on the empty list would be undefined; an empty record makes the
    // caller's caption check fail instead.
    return shown.empty() ? ui::modal_record{} : shown.front();
}

using PublishTest = PublisherFixture;

TEST_F(PublishTest, ExportsServeTheOneClass)
{
    ILxExportPtr publisher = make_publisher();
    ASSERT_TRUE(publisher);
    std::wstring caption, tooltip;
    EXPECT_EQ(publisher->get_Caption(&caption), S_OK);
    EXPECT_EQ(publisher->get_Tooltip(&tooltip), S_OK);
    EXPECT_EQ(caption, L"Publish to Word Document");
    EXPECT_EQ(tooltip, L"Publish to Word Document");
    // Starts at 7 so that the 0 read back proves that the getter wrote it.
    OLE_HANDLE bitmap = 7;
    EXPECT_EQ(publisher->get_Bitmap(&bitmap), S_OK);
    EXPECT_EQ(bitmap, 0u);
    EXPECT_EQ(publisher->get_Caption(nullptr), E_POINTER);
    EXPECT_EQ(publisher->get_Tooltip(nullptr), E_POINTER);
    EXPECT_EQ(publisher->get_Bitmap(nullptr), E_POINTER);
    EXPECT_TRUE(ILxToWordPtr(publisher));

    // make_publisher never closes its own handle, so this dlopen returns the library already
    // loaded, with the same object counts, and the dlclose at the end only balances this call.
    void* library = ::dlopen(QUILLFEN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    auto can_unload = reinterpret_cast<HRESULT (*)()>(::dlsym(library, "DllCanUnloadNow"));
    auto get_class_object =
        reinterpret_cast<HRESULT (*)(const CLSID&, const IID&, void**)>(::dlsym(library, "DllGetClassObject"));
    ASSERT_TRUE(can_unload && get_class_object);
    // The live publisher alone holds the library here: the class factory was released when
    // make_publisher returned. Dropping the publisher must therefore turn the answer to S_OK, and
    // a leaked reference would keep it at S_FALSE.
    EXPECT_EQ(can_unload(), S_FALSE);
    publisher = nullptr;
    EXPECT_EQ(can_unload(), S_OK);
    // A pointer that is not null, so that the check for nullptr shows that a refused request
    // clears the caller's variable.
    void* object = reinterpret_cast<void*>(1);
    // An interface id passed as the class id is a well-formed GUID that names no class of the
    // library. The next two calls name the right class and vary the other arguments: an interface
    // the factory lacks, then no place for the result.
    EXPECT_EQ(get_class_object(quillfen::IID_ILxExport, iid_class_factory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(get_class_object(quillfen::CLSID_LxToWord, quillfen::IID_ILxExport, &object), E_NOINTERFACE);
    EXPECT_EQ(get_class_object(quillfen::CLSID_LxToWord, iid_class_factory, nullptr), E_POINTER);
    ::dlclose(library);
}

TEST_F(PublishTest, RegistrationEntersAndRemovesTheClass)
{
    const std::wstring clsid = L"CLSID\\{9CD1D9DF-C120-46CD-AC3F-22E52CBCD204}";
    ASSERT_EQ(DllRegisterServer(), S_OK);
    auto server = win::registry_key::open_existing(HKEY_CLASSES_ROOT, clsid + L"\\InprocServer32");
    ASSERT_TRUE(server);
    // Both sides are resolved to canonical form, so that links or relative parts in either
    // spelling of the path do not matter.
    EXPECT_EQ(std::filesystem::canonical(com::to_path(server->string_value(L"").value_or(L""))),
              std::filesystem::canonical(QUILLFEN_LIBRARY));
    EXPECT_EQ(server->string_value(L"ThreadingModel"), std::optional<std::wstring>(L"Apartment"));
    const struct {
        std::wstring key, value;
    } keys[] = {
        {clsid, L"LxToWord Class"},
        {clsid + L"\\ProgID", L"Quillfen.LxToWord.1"},
        {clsid + L"\\VersionIndependentProgID", L"Quillfen.LxToWord"},
        {clsid + L"\\TypeLib", L"{F910B383-558D-45F4-8065-1BA81B58E1A9}"},
        {L"Quillfen.LxToWord\\CurVer", L"Quillfen.LxToWord.1"},
        {L"Quillfen.LxToWord.1\\CLSID", L"{9CD1D9DF-C120-46CD-AC3F-22E52CBCD204}"},
        {L"AppID\\{5CE762AF-B60E-46A6-87ED-BC68F65062F8}", L"Quillfen"},
    };
    // Each key is asserted before it is read, because the optional is dereferenced on the next
    // line; the key's name in the message tells which row failed.
    for (const auto& k : keys) {
        auto key = win::registry_key::open_existing(HKEY_CLASSES_ROOT, k.key);
        ASSERT_TRUE(key) << com::utf8_from_wide(k.key);
        EXPECT_EQ(key->string_value(L""), std::optional<std::wstring>(k.value)) << com::utf8_from_wide(k.key);
    }
    EXPECT_TRUE(win::registry_key::open_existing(
        HKEY_CLASSES_ROOT, clsid + L"\\Implemented Categories\\{A1523ADD-FB92-11D4-80FC-00C04FA0ADF8}"));
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    // A subkey cannot outlive its parent, so this one check also covers InprocServer32, ProgID and
    // the other entries below the class.
    EXPECT_FALSE(win::registry_key::open_existing(HKEY_CLASSES_ROOT, clsid));
    EXPECT_FALSE(win::registry_key::open_existing(HKEY_CLASSES_ROOT, L"Quillfen.LxToWord"));
    EXPECT_FALSE(win::registry_key::open_existing(HKEY_CLASSES_ROOT, L"Quillfen.LxToWord.1"));
}

TEST_F(PublishTest, PublishWritesTheDocumentAndOpensIt)
{
    helper("xdg-open", 0);
    // This picture lies in $TMPDIR and the next one outside it, both with the same style of name.
    // The pair shows that the name alone does not get a file deleted.
    const auto picture = map_picture(temp_);
    // a picture the engine did not make is used but never deleted
    const auto foreign = map_picture(work_.path(), "vlk1A2C.tmp");
    std::string text = with_map(picture);
    // Inserted before the breakpage, so that both maps are on the one page and the package holds
    // two pictures, image1 and image2.
    text.insert(text.find("<breakpage/>"),
                R"(<lx_map left="0" top="300" width="50" height="50" href=")" + foreign.string() + R"("/>)");
    ILxExportPtr publisher = make_publisher();
    ASSERT_TRUE(publisher);
    ASSERT_EQ(publisher->Publish(dom(text), VARIANT_FALSE), S_OK);

    const auto opened = helper_arguments("xdg-open");
    ASSERT_EQ(opened.size(), 1u);
    const std::filesystem::path document = opened[0];
    // The fixture only names the documents folder in user-dirs.dirs and does not create it, so
    // Publish has to make it.
    EXPECT_EQ(document.parent_path(), documents_);
    EXPECT_EQ(document.extension(), ".docx");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(document.filename().string().rfind("Report-", 0), 0u);
    const auto members = docx_members(document);
    EXPECT_TRUE(members.count("word/document.xml"));
    EXPECT_TRUE(members.count("word/media/image1.png"));
    EXPECT_TRUE(members.count("word/media/image2.png"));
    // only the document is left: the map picture and every scratch file are gone
    EXPECT_EQ(names_in(documents_), std::vector<std::string>{document.filename().string()});
    // names_in walks the folder recursively and lists folders too, so an empty scratch folder left
    // behind would also fail this.
    EXPECT_TRUE(names_in(temp_).empty());
    EXPECT_TRUE(std::filesystem::exists(foreign));
}

TEST_F(PublishTest, SendAttachesTheDocumentToANewMail)
{
    helper("xdg-email", 0);
    ILxExportPtr publisher = make_publisher();
    ASSERT_TRUE(publisher);
    ASSERT_EQ(publisher->Publish(dom(one_page), VARIANT_TRUE), S_OK);
    const auto arguments = helper_arguments("xdg-email");
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[0], "--attach");
    const std::filesystem::path attached = arguments[1];
    // kept for the mail program, in a folder of the process's own
    EXPECT_TRUE(std::filesystem::is_regular_file(attached));
    // The file lies two levels down: $TMPDIR, then a folder whose name starts with "quillfen-",
    // then the document. Unlike a published document it must outlast the call, because a mail
    // program may read it later.
    EXPECT_EQ(attached.parent_path().parent_path(), temp_);
    EXPECT_EQ(attached.parent_path().filename().string().rfind("quillfen-", 0), 0u);
    EXPECT_EQ(names_in(attached.parent_path()), std::vector<std::string>{attached.filename().string()});
    EXPECT_TRUE(helper_arguments("xdg-open").empty());
}

TEST_F(PublishTest, AFailedMailHandOffIsReportedAndLeavesNothing)
{
    // The fixture's xdg-mime names a program for every type, so the mail hand-off is attempted and
    // fails only through this exit status.
    helper("xdg-email", 3);
    const auto picture = map_picture(temp_);
    ILxExportPtr publisher = make_publisher();
    ASSERT_TRUE(publisher);
    const HRESULT result = publisher->Publish(dom(with_map(picture)), VARIANT_TRUE);
    EXPECT_TRUE(FAILED(result));
    // Two recorded arguments prove that the helper really ran; without them, the missing
    // attachment below could just mean that it was never written.
    ASSERT_EQ(helper_arguments("xdg-email").size(), 2u);
    const std::filesystem::path attached = helper_arguments("xdg-email")[1];
    EXPECT_FALSE(std::filesystem::exists(attached));
    EXPECT_FALSE(std::filesystem::exists(picture));
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(names_in(temp_).empty()) << names_in(temp_).front() << " is left";

    const ui::modal_record box = box_for(result);
    EXPECT_EQ(box.caption, L"COM ERROR");
    // The leading newline ties the match to the start of a line in the box.
    EXPECT_NE(box.text.find(L"\nError Description = Can't send a report"), std::wstring::npos)
        << com::utf8_from_wide(box.text);
    EXPECT_NE(box.text.find(L"\nSource = Quillfen.LxToWord.1"), std::wstring::npos);
}

// Send without a mail program: the document is kept in the documents
// folder, as Publish keeps it, the user is told why it was not sent, and no
// folder for attachments is left behind.
TEST_F(PublishTest, SendWithoutAMailProgramKeepsTheDocumentAndSaysWhy)
{
    // Replaces the fixture's xdg-mime with one that succeeds but prints no program name, which is
    // how "none set up" looks to the publisher.
    helper("xdg-mime", 0);
    helper("xdg-email", 3);
    ILxExportPtr publisher = make_publisher();
    ASSERT_TRUE(publisher);
    ui::scripted_answers answers;
    answers.push(IDOK);
    // S_OK although nothing was sent: the document is saved, so the caller has no error to show,
    // and the publisher's own box tells the user. The answer above must be queued first, as that
    // box appears during this call.
    EXPECT_EQ(publisher->Publish(dom(one_page), VARIANT_TRUE), S_OK);
    EXPECT_TRUE(helper_arguments("xdg-email").empty());
    const std::vector<std::string> left = names_in(documents_);
    ASSERT_EQ(left.size(), 1u);
    const std::filesystem::path document = documents_ / left[0];
    EXPECT_TRUE(docx_members(document).count("word/document.xml")) << "the document is not whole";
    EXPECT_TRUE(names_in(temp_).empty()) << names_in(temp_).front() << " is left";
    const auto shown = answers.shown();
    ASSERT_EQ(shown.size(), 1u) << "the user was not told";
    EXPECT_EQ(shown[0].caption, L"Publish to Word Document");
    EXPECT_EQ(shown[0].text, L"The document was saved as:\n" + com::path_text(document) +
                                 L"\n\nIt was not sent: no mail program is set up.");
    EXPECT_EQ(shown[0].style, unsigned(MB_OK | MB_ICONINFORMATION));
}

// The desktop's handler fails, or no program is set up for documents (the
// handler is then not asked: it would "succeed" and show nothing): the
// document stays whole in the documents folder, and the user is told in
// plain words that it was made and where it is.
TEST_F(PublishTest, ADocumentNoProgramOpensIsKeptAndItsPlaceIsTold)
{
    // open_status is what xdg-open exits with if it is asked, knows_a_program is whether xdg-mime
    // prints a name, and handed_on is whether xdg-open is expected to run at all.
    struct Case {
        const char* desktop;
        int open_status;
        bool knows_a_program;
        bool handed_on;
    };
    // The second row gives xdg-open status 0 on purpose: if it were asked it would succeed, so the
    // box can only come from the empty answer of xdg-mime.
    const Case cases[] = {
        {"the handler fails", 4, true, true},
        {"no program for documents", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        // Both cases share one fixture. Without this cleanup the second would find two documents,
        // and the first one's recorded arguments would look like a hand-off. Removing what does
        // not exist yet is no error.
        std::filesystem::remove_all(documents_);
        std::filesystem::remove(work_ / "xdg-open.args");
        helper("xdg-open", c.open_status);
        // Rewriting the script keeps the execute permission the fixture gave it, so none is set
        // here.
        if (c.knows_a_program)
            std::ofstream(bin_ / "xdg-mime") << "#!/bin/sh\necho office.desktop\n";
        else
            helper("xdg-mime", 0);
        ILxExportPtr publisher = make_publisher();
        ASSERT_TRUE(publisher);
        ui::scripted_answers answers;
        answers.push(IDOK);
        EXPECT_EQ(publisher->Publish(dom(one_page), VARIANT_FALSE), S_OK);
        EXPECT_EQ(helper_arguments("xdg-open").empty(), !c.handed_on);
        const std::vector<std::string> left = names_in(documents_);
        ASSERT_EQ(left.size(), 1u);
        const std::filesystem::path document = documents_ / left[0];
        EXPECT_EQ(document.extension(), ".docx");
        EXPECT_TRUE(docx_members(document).count("word/document.xml")) << "the document is not whole";
        EXPECT_TRUE(names_in(temp_).empty());
        const auto shown = answers.shown();
        ASSERT_EQ(shown.size(), 1u) << "the user was not told";
        EXPECT_EQ(shown[0].caption, L"Publish to Word Document");
        // Both cases expect the same sentence, whether the handler failed or was not asked.
        EXPECT_EQ(shown[0].text, L"The document was saved as:\n" + com::path_text(document) +
                                     L"\n\nNo program for documents of its type is set up to open it.");
        EXPECT_EQ(shown[0].style, unsigned(MB_OK | MB_ICONINFORMATION));
    }
}

// Root writes anywhere: there the test runs again as an unprivileged user,
// before its folders and $TMPDIR are set.
TEST(UnwritableFolderTest, IsReportedAndLeavesNothing)
{
    if (velkor::test::rerun_unprivileged_when_root())
        return;
    // A local object and not a fixture base, since a fixture would be built before the test body
    // and so before the rerun above.
    publisher_environment environment;
    environment.helper("xdg-open", 0);
    environment.helper("xdg-email", 0);
    const auto& temp = environment.temp_;
    const auto& documents = environment.documents_;
    // Publish would otherwise create this folder itself; it has to exist first to be made
    // read-only. Mode 0555 still lets it be listed, which the emptiness checks need.
    std::filesystem::create_directories(documents);
    ::chmod(temp.c_str(), 0555);
    ::chmod(documents.c_str(), 0555);
    ILxExportPtr publisher = publisher_environment::make_publisher();
    ASSERT_TRUE(publisher);
    // Publishing writes to the documents folder and sending to $TMPDIR, so the two rounds meet a
    // different read-only folder each.
    for (VARIANT_BOOL send : {VARIANT_FALSE, VARIANT_TRUE}) {
        const std::filesystem::path& folder = send ? temp : documents;
        const HRESULT result = publisher->Publish(publisher_environment::dom(one_page), send);
        EXPECT_EQ(result, E_ACCESSDENIED) << send;
        const ui::modal_record box = box_for(result);
        EXPECT_EQ(box.caption, L"COM ERROR");
        // The message names the folder, not a file in it, followed by the system's own reason.
        EXPECT_NE(box.text.find(L"Error Description = Can't write the document " + com::path_text(folder) +
                                L": Permission denied"),
                  std::wstring::npos)
            << com::utf8_from_wide(box.text);
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << send;
    }
    EXPECT_TRUE(environment.helper_arguments("xdg-open").empty());
    EXPECT_TRUE(environment.helper_arguments("xdg-email").empty());
    ::chmod(temp.c_str(), 0755);
    ::chmod(documents.c_str(), 0755);
}

TEST_F(PublishTest, WhatIsNoRenderedReportFailsAndLeavesNothing)
{
    helper("xdg-open", 0);
    ILxExportPtr publisher = make_publisher();
    ASSERT_TRUE(publisher);
    EXPECT_EQ(publisher->Publish(nullptr, VARIANT_FALSE), E_POINTER);
    // A valid COM object that offers IDispatch but is no XML document, which sets a wrong object
    // (E_INVALIDARG) apart from none at all (E_POINTER).
    class NotADocument final : public com::Object<IDispatch> {};
    // The temporary lives until the end of the full expression, so the raw pointer stays valid
    // throughout the call.
    EXPECT_EQ(publisher->Publish(com::make<NotADocument>().get(), VARIANT_FALSE), E_INVALIDARG);

    // a length that is no number: the map picture is still removed
    const auto picture = map_picture(temp_);
    std::string text = with_map(picture);
    // left="40" is 9 characters long, and find returns its first occurrence, which is the label's.
    // The map frame after it stays well-formed, so its picture has to be removed although the
    // error lies in another element.
    text.replace(text.find(R"(left="40")"), 9, R"(left="forty")");
    const HRESULT result = publisher->Publish(dom(text), VARIANT_FALSE);
    EXPECT_TRUE(FAILED(result));
    EXPECT_EQ(box_for(result).caption, L"COM ERROR");
    EXPECT_TRUE(std::filesystem::is_empty(temp_));
    EXPECT_TRUE(helper_arguments("xdg-open").empty());
}

}  // namespace
