/*
 * Loads, edits and saves one tinyxml2 tree that the Document owns. A file is read whole and handed
 * to the text loader, so both ways in meet the same size, syntax, single-root and DOCTYPE checks,
 * and a refusal leaves the tree empty. Element handles only point into this tree, so loading again
 * or destroying the document makes them invalid. Saving prints to a neighbouring temporary file
 * and renames it over the target.
 */
#include "platform/xml/document.h"

#include <tinyxml2.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/xml/node_path.h"
#include "platform/xml/text_codec.h"

namespace xml {

namespace {

std::unique_ptr<tinyxml2::XMLDocument> new_native()
{
    // Entities: only the predefined ones and character references are
    // replaced; the parser never reads a DTD, so nothing can expand or load.
    return std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
}

bool has_doctype(const tinyxml2::XMLDocument& document)
{
    // tinyxml2 keeps a DOCTYPE as an unknown node whose value starts after "<!". Walking the top
    // level is enough, since a DOCTYPE belongs before the root.
    for (auto* node = document.FirstChild(); node; node = node->NextSibling())
        if (node->ToUnknown() && std::string_view(node->Value()).substr(0, 7) == "DOCTYPE")
            return true;
    return false;
}

// TinyXML-2 keeps text and further elements beside the document element;
// XML allows neither, and such a document would not load again once saved.
// Text before the element is let through after a DOCTYPE, whose internal
// subset the parser splits into pieces.
bool is_single_rooted(const tinyxml2::XMLDocument& document)
{
    // `<a/><b/>` counts two elements and a lone comment counts none, so both are refused; `<a/>x`
    // already fails at the text.
    int elements = 0;
    bool doctype = false;
    for (auto* node = document.FirstChild(); node; node = node->NextSibling()) {
        if (node->ToElement()) {
            ++elements;
        } else if (node->ToUnknown()) {
            doctype = doctype || std::string_view(node->Value()).substr(0, 7) == "DOCTYPE";
        } else if (const auto* text = node->ToText()) {
            // CDATA is never blank here, even when it holds only spaces.
            const bool blank = !text->CData() &&
                std::string_view(text->Value()).find_first_not_of(" \t\r\n") == std::string_view::npos;
            if (!blank && (elements > 0 || !doctype))
                return false;
        }
    }
    return elements == 1;
}

}  // namespace

Document::Document() : document_(new_native()) {}
// Defined here because the header only declares XMLDocument, and unique_ptr needs the whole type
// to delete it.
Document::~Document() = default;
// The moved-from object holds no tree, so it may only be destroyed or assigned to.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

bool Document::load_file(const std::filesystem::path& path, const Limits& limits)
{
    // Cleared before the first check, so that each early return leaves an empty document.
    document_->Clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    // The size is compared before the buffer is made, so an oversized file costs no memory.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > limits.max_bytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after it was measured is refused; the buffer would otherwise end in zero
    // bytes.
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        return false;
    return load_text(bytes, limits);
}

bool Document::load_text(std::string_view utf8, const Limits& limits)
{
    document_->Clear();
    if (utf8.size() > limits.max_bytes)
        return false;
    // The length is passed along, so the text needs no terminating null.
    if (document_->Parse(utf8.data(), utf8.size()) != tinyxml2::XML_SUCCESS || !is_single_rooted(*document_) ||
        (!limits.allow_doctype && has_doctype(*document_))) {
        // Text can parse well and still fail the root or DOCTYPE check, and its nodes must not
        // stay behind.
        document_->Clear();
        return false;
    }
    return true;
}

Element Document::create_element(std::wstring_view tag)
{
    // The document owns the element even while it is unlinked; the handle only points at it.
    return Element(document_->NewElement(detail::utf8_of(tag).c_str()));
}

Element Document::document_element() const
{
    return Element(document_->RootElement());
}

void Document::set_document_element(Element root)
{
    if (!root)
        throw std::invalid_argument("null XML document element");
    // Deleting the old element frees its subtree, so handles into it are invalid afterwards.
    // Passing the current root again skips this and keeps it.
    if (auto* old = document_->RootElement(); old && old != root.native())
        document_->DeleteNode(old);
    // tinyxml2 returns null for a node made by another document.
    if (!document_->InsertEndChild(root.native()))
        throw std::invalid_argument("the document element must belong to the document");
}

std::vector<Element> Document::select(std::wstring_view path) const
{
    return detail::select_path(document_.get(), path);
}

Element Document::select_single(std::wstring_view path) const
{
    auto found = select(path);
    return found.empty() ? Element() : found.front();
}

std::string Document::to_text() const
{
    tinyxml2::XMLPrinter printer;
    // Added to the output alone; the tree is not changed.
    if (!document_->FirstChild() || !document_->FirstChild()->ToDeclaration())
        printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
    document_->Print(&printer);
    // CStrSize counts the terminating null, which does not belong in the string.
    return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
}

bool Document::save_file(const std::filesystem::path& path) const
{
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    // For "report.xml" the pattern is ".report.xml.XXXXXX". Staying in the target's folder keeps
    // both names on one file system, which rename needs.
    std::string name = ".";
    name += path.filename().string();
    name += ".XXXXXX";
    std::string pattern = (folder / name).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    const std::filesystem::path temp = pattern;
    // Printed straight into the file: a large document is never copied whole.
    std::FILE* file = ::fdopen(fd, "wb");
    // Once fdopen succeeds, fclose closes the descriptor as well; only when it fails must the
    // descriptor be closed by hand.
    bool written = file != nullptr;
    if (written) {
        tinyxml2::XMLPrinter printer(file);
        if (!document_->FirstChild() || !document_->FirstChild()->ToDeclaration())
            printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
        document_->Print(&printer);
        written = std::ferror(file) == 0;
        // fclose writes out the last buffered bytes, so a full disk may show only here. It stands
        // before the && so that the file is closed even after an earlier error.
        written = std::fclose(file) == 0 && written;
    } else {
        ::close(fd);
    }
    std::error_code error;
    if (written) {
        // mkstemp makes 0600; a saved document gets the usual file mode.
        std::filesystem::permissions(temp,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                     error);
        std::filesystem::rename(temp, path, error);
        written = !error;
    }
    if (!written)
        std::filesystem::remove(temp, error);
    return written;
}

}  // namespace xml
