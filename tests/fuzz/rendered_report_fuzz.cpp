// Rendered reports handed to the document publisher: whatever such a
// document holds, the publisher reads it into pages or refuses it with its
// error, and writes a document of every page it read. Pictures a document
// names by file are only read, and only from regular files.
#include <QGuiApplication>

#include <cstdlib>

#include "platform/com/com_error.h"
#include "platform/xml/document.h"
#include "tests/fuzz/fuzz_input.h"
#include "wordpublish/docx_writer.h"
#include "wordpublish/rendered_report_reader.h"

namespace {

// Pictures are decoded through Qt's image readers.
void start_gui_once()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz_rendered_report";
    static char* argv[] = {name, nullptr};
    static QGuiApplication gui(argc, argv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536)
        return 0;
    start_gui_once();
    xml::Document document;
    if (!document.load_text(velkor::fuzz::bytes_of(data, size)))
        return 0;
    quillfen::WordLayout layout;
    try {
        layout = quillfen::read_rendered_report(document);
    } catch (const _com_error&) {
        return 0;  // a length that is no number: refused as a whole
    }
    if (layout.pages.empty())
        std::abort();  // every document has a page to publish
    quillfen::write_docx(layout, velkor::fuzz::private_folder() / "published.docx");
    return 0;
}
