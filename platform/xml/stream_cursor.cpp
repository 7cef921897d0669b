#include "platform/xml/stream_cursor.h"

#include <QFile>
#include <QXmlStreamReader>

#include "platform/xml/lenient_input.h"

#include <stdexcept>
#include <system_error>
#include <vector>

namespace xml {

namespace {

enum class Kind { none, element, text, cdata, other };

struct Node {
    Kind kind = Kind::none;
    // Tag of an element, content of a text node.
    QString value;
    QXmlStreamAttributes attributes;
    int line = 0;
};

[[noreturn]] void refuse()
{
    throw std::runtime_error(corrupted_message);
}

std::wstring wide_of(const QString& text)
{
    return text.toStdWString();
}

}  // namespace

struct StreamCursor::State {
    std::unique_ptr<detail::LenientInput> input;
    QXmlStreamReader reader;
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
    mutable std::string raw;

    // The next token that makes a node; none at the end of the document.
    QXmlStreamReader::TokenType read_token()
    {
        if (reader.tokenType() == QXmlStreamReader::EndDocument)
            return QXmlStreamReader::EndDocument;
        for (;;) {
            const auto token = reader.readNext();
            switch (token) {
            case QXmlStreamReader::Invalid:
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                refuse();
            case QXmlStreamReader::StartElement: {
                if (open.size() >= static_cast<std::size_t>(max_depth))
                    refuse();
                Node node{Kind::element, reader.qualifiedName().toString(), reader.attributes(),
                          static_cast<int>(reader.lineNumber())};
                open.push_back(std::move(node));
                return token;
            }
            case QXmlStreamReader::EndElement:
                closed = std::move(open.back());
                open.pop_back();
                return token;
            case QXmlStreamReader::Characters:
                // Blanks between elements make no node, as in a parsed document.
                if (reader.isWhitespace() && !reader.isCDATA())
                    continue;
                return token;
            case QXmlStreamReader::EndDocument:
                return token;
            default:
                return token;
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
    auto file = std::make_unique<QFile>(QString::fromStdString(path.string()));
    if (!file->open(QIODevice::ReadOnly))
        refuse();
    // Read as a parsed document reads it: lenient about stray ampersands and
    // bytes that are not UTF-8.
    s.input = std::make_unique<detail::LenientInput>(std::move(file));
    s.reader.setDevice(s.input.get());
    // Prefixes are resolved by the reader's caller, as for a parsed document:
    // one the file never binds is no fault. (Setting the device resets this.)
    s.reader.setNamespaceProcessing(false);
    for (;;) {
        const auto token = s.read_token();
        if (token == QXmlStreamReader::StartElement)
            break;
        if (token == QXmlStreamReader::EndDocument)
            refuse();
        if (token == QXmlStreamReader::Characters)
            refuse();  // text before the root element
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
        if (s.read_token() == QXmlStreamReader::EndDocument)
            refuse();
    s.raw.clear();
    for (;;) {
        switch (s.read_token()) {
        case QXmlStreamReader::StartElement:
            s.current = s.open.back();
            s.current_is_open = true;
            return true;
        case QXmlStreamReader::Characters:
            s.current = Node{s.reader.isCDATA() ? Kind::cdata : Kind::text, s.reader.text().toString(), {},
                             static_cast<int>(s.reader.lineNumber())};
            s.current_is_open = false;
            return true;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            s.current = Node{Kind::other, {}, {}, static_cast<int>(s.reader.lineNumber())};
            s.current_is_open = false;
            return true;
        case QXmlStreamReader::EndElement: {
            // Back on the parent, which is closed now.
            s.current = s.closed;
            s.current_is_open = false;
            s.walked_depth = s.open.size();
            return false;
        }
        case QXmlStreamReader::EndDocument:
            s.current = Node{};
            s.current_is_open = false;
            return false;
        default:
            continue;
        }
    }
}

void StreamCursor::finish()
{
    auto& s = *state_;
    while (s.read_token() != QXmlStreamReader::EndDocument) {}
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
    return state_->current.kind == Kind::other ? std::wstring() : wide_of(state_->current.value);
}

std::wstring StreamCursor::attribute(std::wstring_view attribute_name) const
{
    if (!is_element())
        return {};
    const QString name = QString::fromWCharArray(attribute_name.data(), static_cast<qsizetype>(attribute_name.size()));
    for (const auto& attribute : state_->current.attributes)
        if (attribute.qualifiedName() == name)
            return wide_of(attribute.value().toString());
    return {};
}

const char* StreamCursor::raw_text() const
{
    if (!is_text())
        return nullptr;
    if (state_->raw.empty())
        state_->raw = state_->current.value.toStdString();
    return state_->raw.c_str();
}

std::wstring StreamCursor::text() const
{
    return is_text() ? wide_of(state_->current.value) : std::wstring();
}

std::wstring StreamCursor::cdata() const
{
    return is_cdata() ? wide_of(state_->current.value) : std::wstring();
}

int StreamCursor::line() const
{
    return state_->current.line;
}

std::optional<std::wstring> StreamCursor::bound_namespace(std::wstring_view prefix) const
{
    const auto& s = *state_;
    // Read without namespace processing, declarations are attributes.
    const QString declaration = prefix.empty()
        ? QStringLiteral("xmlns")
        : QStringLiteral("xmlns:") + QString::fromWCharArray(prefix.data(), static_cast<qsizetype>(prefix.size()));
    auto find_in = [&](const Node& node) -> std::optional<std::wstring> {
        for (const auto& attribute : node.attributes)
            if (attribute.qualifiedName() == declaration)
                return wide_of(attribute.value().toString());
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
