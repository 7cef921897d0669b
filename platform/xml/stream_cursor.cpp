#include "platform/xml/stream_cursor.h"

#include <libxml/xmlreader.h>

#include "platform/com/text_encoding.h"
#include "platform/xml/lenient_input.h"

#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace xml {

namespace {

enum class Kind { none, element, text, cdata, other };

enum class Token { start, end, text, cdata, other, end_of_document };

struct Attribute {
    std::string name;  // as written, prefix included
    std::string value;
};

struct Node {
    Kind kind = Kind::none;
    // Tag of an element, content of a text node; UTF-8.
    std::string value;
    std::vector<Attribute> attributes;
    int line = 0;
};

[[noreturn]] void refuse()
{
    throw std::runtime_error(corrupted_message);
}

std::string utf8_of(const xmlChar* text)
{
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

struct ReaderDeleter {
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};

int read_input(void* context, char* buffer, int length)
{
    const long n = static_cast<detail::LenientInput*>(context)->read(buffer, static_cast<std::size_t>(length));
    return static_cast<int>(n);
}

// Faults are reported by the refusal; the parser's own words stay quiet.
void ignore_error(void*, xmlErrorPtr) {}

}  // namespace

struct StreamCursor::State {
    // Declared before the reader, which reads from it until freed.
    std::unique_ptr<detail::LenientInput> input;
    std::unique_ptr<xmlTextReader, ReaderDeleter> reader;
    // Elements whose start was read and whose end was not, outermost first.
    std::vector<Node> open;
    // How many open elements enclose the nodes `next` walks.
    std::size_t walked_depth = 0;
    Node current;
    // The element whose end was read last.
    Node closed;
    // The current node stands in `open` (an element not yet closed).
    bool current_is_open = false;
    // `enter` on a node without children left to read: `next` only climbs back.
    bool entered_empty = false;
    // An empty element was read: its end comes next, without reading.
    bool pending_end = false;
    bool at_end = false;
    // Content and line of the last text, CDATA or other node read.
    std::string content;
    int content_line = 0;

    int node_line() const
    {
        const xmlNodePtr node = xmlTextReaderCurrentNode(reader.get());
        const long line = node ? xmlGetLineNo(node) : -1;
        return line > 0 ? static_cast<int>(line) : xmlTextReaderGetParserLineNumber(reader.get());
    }

    Node read_element()
    {
        Node node{Kind::element, utf8_of(xmlTextReaderConstName(reader.get())), {}, node_line()};
        // Namespace declarations come as attributes, as the caller resolves prefixes.
        while (xmlTextReaderMoveToNextAttribute(reader.get()) == 1)
            node.attributes.push_back(
                {utf8_of(xmlTextReaderConstName(reader.get())), utf8_of(xmlTextReaderConstValue(reader.get()))});
        xmlTextReaderMoveToElement(reader.get());
        return node;
    }

    // The next token that makes a node; end_of_document at the end.
    Token read_token()
    {
        if (pending_end) {
            pending_end = false;
            closed = std::move(open.back());
            open.pop_back();
            return Token::end;
        }
        if (at_end)
            return Token::end_of_document;
        for (;;) {
            const int status = xmlTextReaderRead(reader.get());
            if (status == 0) {
                at_end = true;
                return Token::end_of_document;
            }
            if (status != 1)
                refuse();
            switch (xmlTextReaderNodeType(reader.get())) {
            case XML_READER_TYPE_ELEMENT:
                if (open.size() >= static_cast<std::size_t>(max_depth))
                    refuse();
                open.push_back(read_element());
                pending_end = xmlTextReaderIsEmptyElement(reader.get()) == 1;
                return Token::start;
            case XML_READER_TYPE_END_ELEMENT:
                if (open.empty())
                    refuse();
                closed = std::move(open.back());
                open.pop_back();
                return Token::end;
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_CDATA:
                content = utf8_of(xmlTextReaderConstValue(reader.get()));
                content_line = node_line();
                return xmlTextReaderNodeType(reader.get()) == XML_READER_TYPE_CDATA ? Token::cdata : Token::text;
            case XML_READER_TYPE_COMMENT:
            case XML_READER_TYPE_PROCESSING_INSTRUCTION:
                content.clear();
                content_line = node_line();
                return Token::other;
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
                // Blanks between elements make no node, as in a parsed document.
                continue;
            case XML_READER_TYPE_DOCUMENT_TYPE:
            case XML_READER_TYPE_ENTITY_REFERENCE:
            case XML_READER_TYPE_ENTITY:
                refuse();
            default:
                continue;
            }
        }
    }
};

StreamCursor::StreamCursor() : state_(std::make_unique<State>()) {}
StreamCursor::~StreamCursor() = default;

void StreamCursor::open(const std::filesystem::path& path, const Limits& limits)
{
    state_ = std::make_unique<State>();
    auto& s = *state_;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        refuse();
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > limits.max_bytes)
        refuse();
    // Read as a parsed document reads it: lenient about stray ampersands and
    // bytes that are not UTF-8.
    s.input = std::make_unique<detail::LenientInput>(path);
    if (!s.input->is_open())
        refuse();
    // Never from the network, never a DTD loaded, never an entity expanded.
    int options = XML_PARSE_NONET | XML_PARSE_BIG_LINES;
    // A text node may be as long as the file allows only where no declaration
    // reaches the parser, so nothing can expand without bound.
    if (s.input->screens_declarations())
        options |= XML_PARSE_HUGE;
    s.reader.reset(xmlReaderForIO(read_input, nullptr, s.input.get(), nullptr, nullptr, options));
    if (!s.reader)
        refuse();
    xmlTextReaderSetStructuredErrorHandler(s.reader.get(), ignore_error, nullptr);
    for (;;) {
        const auto token = s.read_token();
        if (token == Token::start)
            break;
        if (token == Token::end_of_document || token == Token::text || token == Token::cdata)
            refuse();  // no element, or text before it
    }
    s.current = s.open.back();
    s.current_is_open = true;
    s.walked_depth = 0;
}

void StreamCursor::enter()
{
    auto& s = *state_;
    if (s.current.kind == Kind::element && s.current_is_open) {
        s.walked_depth = s.open.size();
        s.current = Node{};
        s.current_is_open = false;
    } else {
        s.entered_empty = true;
    }
}

bool StreamCursor::next()
{
    auto& s = *state_;
    if (s.entered_empty) {
        s.entered_empty = false;
        return false;
    }
    // The unread rest of the node before.
    while (s.open.size() > s.walked_depth)
        if (s.read_token() == Token::end_of_document)
            refuse();
    const Token token = s.read_token();
    switch (token) {
    case Token::start:
        s.current = s.open.back();
        s.current_is_open = true;
        return true;
    case Token::text:
    case Token::cdata:
    case Token::other:
        s.current = Node{token == Token::text ? Kind::text : token == Token::cdata ? Kind::cdata : Kind::other,
                         std::move(s.content), {}, s.content_line};
        s.current_is_open = false;
        return true;
    case Token::end:
        // Back on the parent, which is closed now.
        s.current = s.closed;
        s.current_is_open = false;
        s.walked_depth = s.open.size();
        return false;
    case Token::end_of_document:
        break;
    }
    s.current = Node{};
    s.current_is_open = false;
    return false;
}

void StreamCursor::finish()
{
    auto& s = *state_;
    while (s.read_token() != Token::end_of_document) {}
}

bool StreamCursor::is_element() const
{
    return state_->current.kind == Kind::element;
}

bool StreamCursor::is_text() const
{
    return state_->current.kind == Kind::text;
}

bool StreamCursor::is_cdata() const
{
    return state_->current.kind == Kind::cdata;
}

std::wstring StreamCursor::name() const
{
    return state_->current.kind == Kind::other ? std::wstring() : com::wide_from_utf8_replacing(state_->current.value);
}

std::wstring StreamCursor::attribute(std::wstring_view attribute_name) const
{
    if (!is_element())
        return {};
    const std::string name = com::utf8_from_wide(attribute_name);
    for (const auto& attribute : state_->current.attributes)
        if (attribute.name == name)
            return com::wide_from_utf8_replacing(attribute.value);
    return {};
}

const char* StreamCursor::raw_text() const
{
    return is_text() ? state_->current.value.c_str() : nullptr;
}

std::wstring StreamCursor::text() const
{
    return is_text() ? com::wide_from_utf8_replacing(state_->current.value) : std::wstring();
}

std::wstring StreamCursor::cdata() const
{
    return is_cdata() ? com::wide_from_utf8_replacing(state_->current.value) : std::wstring();
}

int StreamCursor::line() const
{
    return state_->current.line;
}

std::optional<std::wstring> StreamCursor::bound_namespace(std::wstring_view prefix) const
{
    const auto& s = *state_;
    // Prefixes are resolved here, so declarations are read as attributes.
    const std::string declaration = prefix.empty() ? "xmlns" : "xmlns:" + com::utf8_from_wide(prefix);
    auto find_in = [&](const Node& node) -> std::optional<std::wstring> {
        for (const auto& attribute : node.attributes)
            if (attribute.name == declaration)
                return com::wide_from_utf8_replacing(attribute.value);
        return std::nullopt;
    };
    // A closed current element is no longer in `open`; its own declarations first.
    if (!s.current_is_open && s.current.kind == Kind::element)
        if (auto uri = find_in(s.current))
            return uri;
    for (auto it = s.open.rbegin(); it != s.open.rend(); ++it)
        if (auto uri = find_in(*it))
            return uri;
    return std::nullopt;
}

}  // namespace xml
