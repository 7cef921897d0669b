#include "platform/geodatabase/text_decoding.h"

#include <ogrsf_frmts.h>

#include "platform/com/text_encoding.h"

namespace gdb {
namespace {

thread_local StrayTextScope* innermost_scope = nullptr;

std::wstring from_latin1(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (char c : bytes)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return text;
}

// The length of the sequence a UTF-8 lead byte starts; 0 for no lead byte.
std::size_t sequence_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Well-formed sequences as their characters; every other byte as its
// ISO-8859-1 character.
std::wstring from_utf8_keeping_strays(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = sequence_length(lead);
        if (length > 1 && i + length <= bytes.size())
            if (const auto one = com::wide_from_utf8(bytes.substr(i, length)); one && one->size() == 1) {
                text += *one;
                i += length;
                continue;
            }
        text.push_back(static_cast<wchar_t>(lead));
        ++i;
    }
    return text;
}

}  // namespace

TextEncoding text_encoding_of(OGRLayer& layer, bool shapefile)
{
    if (!shapefile)
        return TextEncoding::Utf8;
    // The driver recodes to UTF-8 from the encoding it found; with none it
    // hands the bytes over as they are.
    const char* source = layer.GetMetadataItem("SOURCE_ENCODING", "SHAPEFILE");
    return source && *source ? TextEncoding::Utf8 : TextEncoding::Latin1;
}

std::wstring decode_text(std::string_view bytes, const TextSource& source)
{
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return std::wstring(bytes.begin(), bytes.end());
    if (source.layer && text_encoding_of(*source.layer, source.shapefile) == TextEncoding::Latin1)
        return from_latin1(bytes);
    if (auto text = com::wide_from_utf8(bytes))
        return std::move(*text);
    if (innermost_scope)
        innermost_scope->add();
    return from_utf8_keeping_strays(bytes);
}

StrayTextScope::StrayTextScope() : outer_(innermost_scope) { innermost_scope = this; }

StrayTextScope::~StrayTextScope()
{
    innermost_scope = outer_;
    if (outer_)
        outer_->add_all(count_);
}

}  // namespace gdb
