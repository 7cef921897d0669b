/*
 * Turns stored bytes into wide text, trying the cheapest way first: plain ASCII is widened as it
 * is, and only other texts have their layer's encoding looked up. Text taken as UTF-8 is converted
 * whole, and piece by piece only if that fails. Problems met on the way go to the innermost
 * StrayTextScope of the thread; the scopes form a stack, and each passes its findings to the one
 * around it when it ends.
 */
#include "platform/geodatabase/text_decoding.h"

#include <ogrsf_frmts.h>

#include <algorithm>

#include "platform/com/text_encoding.h"

namespace gdb {
namespace {

// Null while no scope lives on this thread; texts then decode just the same, but nothing is
// reported.
thread_local StrayTextScope* innermost_scope = nullptr;

// Code page 1252's characters for bytes 0x80 to 0x9F; the five bytes it
// leaves undefined keep their ISO-8859-1 meaning.
constexpr wchar_t windows_1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

wchar_t windows_1252_char(unsigned code)
{
    // Byte 0x80 takes entry 0 of the table, 0x20AC; 0xE9 lies outside the range and stays 0xE9.
    return code >= 0x80 && code <= 0x9F ? windows_1252_high[code - 0x80] : static_cast<wchar_t>(code);
}

std::wstring from_windows_1252(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    // The cast to unsigned char matters: where char is signed, a byte from 0x80 up would otherwise
    // turn into a huge code.
    for (char c : bytes)
        text.push_back(windows_1252_char(static_cast<unsigned char>(c)));
    return text;
}

// The length of the sequence a UTF-8 lead byte starts; 0 for no lead byte.
std::size_t sequence_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms; likewise, leads
    // above 0xF4 would pass the last Unicode character.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Well-formed sequences as their characters; every other byte as its
// code page 1252 character.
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
        // A stray uses up one byte only, so what follows is tried afresh. In 61 E9 62, E9 claims
        // three bytes, but 1 + 3 exceeds the size of 3; it is kept as 0xE9 and the loop goes on at
        // 62.
        text.push_back(windows_1252_char(lead));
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
    if (!source || !*source)
        return TextEncoding::Windows1252;
    // A .cpg is taken at its word; only the language byte is reinterpreted.
    const char* cpg = layer.GetMetadataItem("CPG_VALUE", "SHAPEFILE");
    const char* ldid = layer.GetMetadataItem("LDID_VALUE", "SHAPEFILE");
    // The metadata gives the language byte in decimal: 87 is 0x57. With a .cpg present this test
    // fails and the text counts as plain UTF-8.
    if ((!cpg || !*cpg) && ldid && std::string_view(ldid) == "87")
        return TextEncoding::Utf8FromLatin1For1252;
    return TextEncoding::Utf8;
}

std::wstring decode_text(std::string_view bytes, const TextSource& source)
{
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    // Bytes below 0x80 mean the same in each of these encodings. An empty text also ends here.
    if (ascii)
        return std::wstring(bytes.begin(), bytes.end());
    const TextEncoding encoding =
        source.layer ? text_encoding_of(*source.layer, source.shapefile) : TextEncoding::Utf8;
    // This value comes only from text_encoding_of, so source.layer is not null in this branch.
    if (encoding == TextEncoding::Windows1252) {
        if (innermost_scope)
            if (const char* cpg = source.layer->GetMetadataItem("CPG_VALUE", "SHAPEFILE"); cpg && *cpg)
                innermost_scope->add_unknown_code_page(L"'" + from_windows_1252(source.layer->GetName()) +
                                                       L".cpg' names '" + from_windows_1252(cpg) + L"'");
        return from_windows_1252(bytes);
    }
    if (auto text = com::wide_from_utf8(bytes)) {
        // The driver turned byte 0x80 into character 0x0080, which becomes 0x20AC here; characters
        // outside 0x80 to 0x9F pass unchanged.
        if (encoding == TextEncoding::Utf8FromLatin1For1252)
            for (wchar_t& c : *text)
                c = windows_1252_char(static_cast<unsigned>(c));
        return std::move(*text);
    }
    // Counts the text once, however many stray bytes it holds.
    if (innermost_scope)
        innermost_scope->add();
    return from_utf8_keeping_strays(bytes);
}

// Scopes must end in the reverse order of their making, on the thread that made them, since each
// restores the one it found.
StrayTextScope::StrayTextScope() : outer_(innermost_scope) { innermost_scope = this; }

StrayTextScope::~StrayTextScope()
{
    innermost_scope = outer_;
    if (outer_) {
        // An inner scope's texts reach the outer one only now: an outer count of 2 and an inner
        // count of 3 make 5.
        outer_->add_all(count_);
        for (const auto& note : unknown_code_pages_)
            outer_->add_unknown_code_page(note);
    }
}

void StrayTextScope::add_unknown_code_page(const std::wstring& note)
{
    // The same .cpg is reported for each non-ASCII text of its table, so repeats are dropped; the
    // notes keep the order in which they were first met.
    if (std::find(unknown_code_pages_.begin(), unknown_code_pages_.end(), note) == unknown_code_pages_.end())
        unknown_code_pages_.push_back(note);
}

}  // namespace gdb
