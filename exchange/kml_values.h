#pragma once
// Reading and writing the simple values of KML elements. The readers work on
// the child element the reader stands on: they look at its first child node
// only and leave the reader on the element again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/ixml_reader.h"
#include "exchange/ixml_writer.h"

struct KMLCoordinate;

namespace velkor::kml {

// Text or CDATA of the first child node; "" otherwise.
std::wstring read_text(IXMLReader& reader);
// Plain text (not CDATA) of the first child node; "" otherwise.
std::wstring read_plain_text(IXMLReader& reader);
// Each leaves `value` unchanged when the element has no text.
void read_bool(IXMLReader& reader, bool& value);
void read_int(IXMLReader& reader, std::int32_t& value);
void read_double(IXMLReader& reader, double& value);
void read_color(IXMLReader& reader, std::uint32_t& value);

// Leading blanks skipped, then the longest numeric prefix, read whole; 0
// when there is none or it does not fit a double.
double number_prefix(std::wstring_view text);
// The same for a coordinate, which must be finite: "nan", "inf" and numbers
// that do not fit a double throw velkor::exception naming the text.
double coordinate_value(std::wstring_view text);
long integer_prefix(std::wstring_view text);
// "1"/"true" and "0"/"false"; any other text by its integer value.
bool bool_value(std::wstring_view text);
// Eight hexadecimal digits, aabbggrr; missing pairs give 0xFF.
std::uint32_t color_value(std::wstring_view text);

// The "longitude,latitude[,height]" tuples of a coordinates element, blanks
// between tuples and around commas. Throws velkor::exception with the
// reason ("the coordinate ... is not a finite number", "it has no
// coordinates") for text that is no list of whole tuples of finite numbers,
// or a longitude beyond +-180 or a latitude beyond +-90.
std::vector<KMLCoordinate> parse_coordinates(std::wstring_view text);

// "%f" of the value, without the locale.
std::wstring fixed_text(double value);
std::string fixed_bytes(double value);
// Eight lower-case hexadecimal digits.
std::wstring color_text(std::uint32_t color);
std::wstring coordinate_text(const KMLCoordinate& point);

// The text with every character that XML 1.0 does not allow (most control
// characters, unpaired surrogates, U+FFFE and U+FFFF) replaced by U+FFFD;
// adds the number replaced to `replaced`.
std::wstring xml_text(std::wstring_view text, std::size_t& replaced);

// A child element with the text, only when the text is not empty.
void write_text_element(IXMLWriter& writer, IXMLWriterNode& parent, const std::wstring& tag, const std::wstring& text);

}  // namespace velkor::kml
