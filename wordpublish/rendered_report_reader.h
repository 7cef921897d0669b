#pragma once
// Reads a rendered report document (or any template-vocabulary document)
// into the pages and shapes of a published document. Nothing is read from
// disk: a map frame's picture is named by its file.
#include "platform/xml/document.h"
#include "wordpublish/word_layout.h"

namespace quillfen {

// True for the items a rendered report carries as a picture file ("href"):
// the map frame and its surrounds (north arrow, legend, scale bar, scale text).
bool is_drawn_as_picture_file(const std::wstring& tag);

// Raises _com_error (DISP_E_TYPEMISMATCH) for a length that is no number.
WordLayout read_rendered_report(const xml::Document& document);

}  // namespace quillfen
