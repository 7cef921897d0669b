/*
 * Turns the words of the command line into an Options value, or stops at the first mistake with a
 * message in error. One pass over the arguments fills the fields, and words that do not begin with
 * two dashes are gathered as files in the order given. Rules that tie several options together are
 * tested only after that pass, so the options may come in any order.
 */
#include "host/velkormap_options.h"

#include <cwchar>

namespace velkormap {

std::optional<Options> parse_options(const std::vector<std::wstring>& arguments, std::wstring& error)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        // Moves i past the value it hands out, so the loop does not read that value again as an
        // option or a file. When nothing follows, error is already set and the caller only has to
        // return.
        auto value = [&]() -> std::optional<std::wstring> {
            if (i + 1 >= arguments.size()) {
                error = argument + L" needs a value.";
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (argument == L"--screenshot") {
            auto v = value();
            if (!v)
                return std::nullopt;
            options.screenshot = *v;
        } else if (argument == L"--size") {
            auto v = value();
            if (!v)
                return std::nullopt;
            int w = 0, h = 0;
            wchar_t rest = 0;
            // The trailing %lc catches anything after the height: 800x600 converts two items and
            // passes, 800x600px converts three and is refused, and 800 alone converts one.
            if (std::swscanf(v->c_str(), L"%dx%d%lc", &w, &h, &rest) != 2 || w < 100 || h < 100 || w > 10000 ||
                h > 10000) {
                error = L"--size takes WIDTHxHEIGHT in pixels, from 100x100 to 10000x10000.";
                return std::nullopt;
            }
            options.width = w;
            options.height = h;
        } else if (argument == L"--new-document") {
            auto v = value();
            if (!v)
                return std::nullopt;
            options.new_document = *v;
        } else if (argument == L"--unique-values") {
            auto v = value();
            if (!v)
                return std::nullopt;
            // The last colon divides the two parts, so a layer name may hold colons itself:
            // a:b:NAME gives layer a:b and field NAME.
            const auto colon = v->rfind(L':');
            if (colon == std::wstring::npos || colon == 0 || colon + 1 == v->size()) {
                error = L"--unique-values takes LAYER:FIELD.";
                return std::nullopt;
            }
            options.unique_layer = v->substr(0, colon);
            options.unique_field = v->substr(colon + 1);
        } else if (argument == L"--overwrite") {
            options.overwrite = true;
        } else if (argument.starts_with(L"--")) {
            error = L"Unknown option " + argument + L".";
            return std::nullopt;
        } else {
            options.files.push_back(argument);
        }
    }
    if (!options.new_document.empty() && options.files.empty()) {
        error = L"--new-document needs the data to put in the document.";
        return std::nullopt;
    }
    if (!options.screenshot.empty() && !options.new_document.empty()) {
        error = L"--screenshot and --new-document are separate runs: write the document, then draw it.";
        return std::nullopt;
    }
    if (!options.screenshot.empty() && options.files.empty()) {
        error = L"--screenshot needs a document or data to draw.";
        return std::nullopt;
    }
    return options;
}

}  // namespace velkormap
