// XML from someone else (KML, templates, feeds): the cursor walks every node
// of what loads, and a loaded document is written and loads again.
#include <cstdlib>
#include <stdexcept>

#include "platform/xml/cursor.h"
#include "platform/xml/document.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void walk(xml::Cursor& cursor)
{
    cursor.enter();
    while (cursor.next()) {
        (void)cursor.name();
        (void)cursor.attribute(L"id");
        (void)cursor.text();
        (void)cursor.cdata();
        if (cursor.is_element())
            walk(cursor);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = velkor::fuzz::bytes_of(data, size);
    try {
        xml::Cursor cursor;
        cursor.open_text(text);
        walk(cursor);
    } catch (const std::runtime_error&) {
    }
    xml::Document document;
    if (document.load_text(text)) {
        (void)document.select(L"rss/channel/item");
        xml::Document again;
        if (!again.load_text(document.to_text()))
            std::abort();
    }
    return 0;
}
