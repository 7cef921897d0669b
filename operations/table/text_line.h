#pragma once
// Lines of the comma-separated UTF-16 text export.
#include <string>
#include <vector>

// The text as one field of a line: nothing for an empty text; double quotes
// doubled; enclosed in double quotes when it held a double quote, or holds a
// comma, a line feed or a carriage return, or begins or ends with a blank.
std::wstring quote_text_field(const std::wstring& text);

// The fields quoted, joined by commas and ended by CR LF, as UTF-16
// little-endian bytes.
std::string encode_text_line(const std::vector<std::wstring>& texts);

// The byte-order mark that starts the file: FF FE.
inline constexpr char text_file_bom[] = "\xFF\xFE";
