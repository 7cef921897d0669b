/*
 * Reads dialog templates from line-based script text and writes them back. Each line is split into
 * words, and its first word decides whether it opens a dialog, adds to the open one or closes it.
 * Control lines are parsed separately, and ids and names are compared across the whole dialog only
 * when its "end" arrives. Helpers throw errors without a position; the line loop catches them and
 * puts the source name and line number in front. Writing uses the same escapes as reading, so a
 * written dialog can be parsed again.
 */
#include "platform/ui/dialog_script.h"

#include "platform/com/text_encoding.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <set>

namespace ui {
namespace {

const std::vector<std::string_view> common_words = {"disabled", "hidden",  "tabstop", "group",
                                                    "border",   "vscroll", "hscroll", "notab"};

// Keys match case-sensitively. A class with an empty list, such as SysLink, still refuses
// everything but the common words, whereas a class missing from this table accepts any word.
const std::map<std::string_view, std::vector<std::string_view>, std::less<>> class_words = {
    {"Button",
     {"pushbutton", "defpushbutton", "checkbox", "autocheckbox", "3state", "auto3state", "radiobutton",
      "autoradiobutton", "groupbox", "icon", "bitmap", "split", "multiline", "left", "right", "lefttext", "flat",
      "ownerdraw"}},
    {"Edit",
     {"readonly", "multiline", "number", "password", "autohscroll", "autovscroll", "wantreturn", "center", "right",
      "uppercase", "filename"}},
    {"Static",
     {"left", "center", "right", "frame", "etchedhorz", "etchedvert", "sunken", "bitmap", "icon", "notify", "noprefix",
      "wordellipsis", "pathellipsis", "colour", "hyperlink", "recordcount", "centerimage"}},
    {"ComboBox", {"dropdown", "dropdownlist", "simple", "sort", "editable"}},
    {"ComboBoxEx32", {"dropdown", "dropdownlist", "simple", "sort"}},
    {"ListBox", {"sort", "extendedsel", "multiplesel", "notify", "nointegralheight", "usetabstops", "multicolumn"}},
    {"SysListView32",
     {"report", "list", "icon", "smallicon", "singlesel", "showselalways", "sortascending", "nocolumnheader",
      "checkboxes", "editlabels", "fullrowselect", "mover", "gridlines"}},
    {"SysTreeView32",
     {"hasbuttons", "haslines", "linesatroot", "showselalways", "checkboxes", "editlabels", "trackselect",
      "fullrowselect"}},
    {"msctls_progress32", {"smooth", "vertical", "marquee"}},
    {"msctls_updown32",
     {"alignright", "alignleft", "setbuddyint", "arrowkeys", "nothousands", "horz", "wrap", "autobuddy"}},
    {"msctls_trackbar32", {"autoticks", "vert", "horz", "noticks", "both"}},
    {"SysTabControl32", {"buttons", "multiline"}},
    {"RichEdit20W", {"readonly", "multiline", "autohscroll", "autovscroll", "wantreturn", "expression", "rtf"}},
    {"SysAnimate32", {"center", "transparent", "autoplay"}},
    {"SysLink", {}},
    {"SysDateTimePick32", {"shortdate", "longdate", "time", "updown", "shownone"}},
};

const std::set<std::string_view, std::less<>> dialog_words = {
    "child",       "control", "popup",       "modal",        "modalframe", "resizable", "contexthelp",
    "sysmenu",     "caption", "minimizebox", "maximizebox",  "disabled",   "visible",   "setfont",
    "centermouse", "center",  "toolwindow",  "clipchildren", "border"};

// Converts script bytes to wide text and refuses malformed UTF-8 instead of storing a damaged
// caption or label.
std::wstring decode_utf8(std::string_view bytes)
{
    auto text = com::wide_from_utf8(bytes);
    if (!text)
        throw dialog_script_error("the text is not valid UTF-8");
    return std::move(*text);
}

// Splits a line into words; a double-quoted word keeps its spaces and is
// unescaped. Quoted words are marked so that "" differs from nothing.
struct token {
    std::string text;
    bool quoted = false;
};

// Spaces and tabs separate words, and an empty or comment-only line gives no tokens. Quotes and #
// are special only where a word begins: a#b is one word, while a # inside quotes is plain text.
// For example, font 8 "MS Shell Dlg" gives three tokens, the last one marked as quoted and stored
// without its quotes.
std::vector<token> tokenize(std::string_view line)
{
    std::vector<token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        if (line[i] == '#')
            break;
        token t;
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    t.text += c;
                    continue;
                }
                // A backslash as the last character has nothing to escape; leaving the loop here
                // with closed still false reports the text as unclosed.
                if (i == line.size())
                    break;
                switch (const char e = line[i++]) {
                case 'n': t.text += '\n'; break;
                case 't': t.text += '\t'; break;
                case '"': t.text += '"'; break;
                case '\\': t.text += '\\'; break;
                default: throw dialog_script_error(std::string("unknown escape \\") + e);
                }
            }
            if (!closed)
                throw dialog_script_error("a quoted text is not closed");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                t.text += line[i++];
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// The whole word must be a decimal number within the inclusive range. With 12x, from_chars stops
// at the x, so ptr differs from end and the word is refused; overflow is reported through error. A
// quoted number is refused too, which keeps a misplaced text from passing as a coordinate.
int parse_int(const token& t, const char* what, int lowest, int highest)
{
    int value = 0;
    const char* end = t.text.data() + t.text.size();
    const auto [ptr, error] = std::from_chars(t.text.data(), end, value);
    if (t.quoted || error != std::errc() || ptr != end || value < lowest || value > highest)
        throw dialog_script_error(std::string("expected ") + what + " (" + std::to_string(lowest) + " to " +
                                  std::to_string(highest) + "), found \"" + t.text + "\"");
    return value;
}

// Checks the index itself, so callers may ask for a word that may be absent. The result refers
// into the caller's vector and lasts only as long as that does.
const token& quoted(const std::vector<token>& tokens, std::size_t index, const char* what)
{
    if (index >= tokens.size() || !tokens[index].quoted)
        throw dialog_script_error(std::string("expected ") + what + " in double quotes");
    return tokens[index];
}

bool word_in(std::string_view word, const std::vector<std::string_view>& words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Takes the name before an id off a keyword's words; a word that no id
// follows is left to be refused as the id.
std::string take_name(std::vector<token>& tokens)
{
    // A leading digit is enough here. A word like 12x therefore counts as the id, and parse_int
    // then refuses it with a message about the id rather than the name.
    const auto id_like = [](const token& t) {
        return !t.quoted && !t.text.empty() && (t.text == "-1" || std::isdigit(static_cast<unsigned char>(t.text[0])));
    };
    if (tokens.size() < 3 || tokens[1].quoted || !is_resource_name(tokens[1].text) || !id_like(tokens[2]))
        return {};
    std::string name = std::move(tokens[1].text);
    // Removing the name leaves the id at index 1 whether or not a name was given, so callers use
    // fixed positions. From "control input_layer 13201 ComboBoxEx32" the name input_layer is taken
    // and 13201 moves from index 2 to 1.
    tokens.erase(tokens.begin() + 1);
    return name;
}

// Takes its own copy of the tokens because take_name removes one of them. The positions after that
// are keyword, id, class, text, x, y, width and height at 0 to 7, with style words from 8 on.
control_template parse_control(std::vector<token> tokens)
{
    control_template control;
    control.name = take_name(tokens);
    if (tokens.size() < 8)
        throw dialog_script_error("a control needs an id, a class, a text and x y width height");
    // -1 is let through before the range check, since parse_int starts at 1 here; 0 and other
    // negative ids are refused.
    control.id = tokens[1].text == "-1" ? -1 : parse_int(tokens[1], "a control id", 1, 65535);
    if (tokens[2].quoted || tokens[2].text.empty())
        throw dialog_script_error("expected a window class name");
    control.window_class = tokens[2].text;
    control.text = decode_utf8(quoted(tokens, 3, "the control's text").text);
    control.x = parse_int(tokens[4], "x", 0, 4000);
    control.y = parse_int(tokens[5], "y", 0, 4000);
    control.cx = parse_int(tokens[6], "a width", 0, 4000);
    control.cy = parse_int(tokens[7], "a height", 0, 4000);
    // Null for a class without a word list, in which case the loop below skips the check and keeps
    // the words as written.
    const auto* words = style_words_of(control.window_class);
    for (std::size_t i = 8; i < tokens.size(); ++i) {
        const std::string& word = tokens[i].text;
        if (tokens[i].quoted)
            throw dialog_script_error("a style word is not quoted");
        if (words && !word_in(word, *words) && !word_in(word, common_words))
            throw dialog_script_error("the style \"" + word + "\" does not fit a " + control.window_class);
        control.styles.push_back(word);
    }
    return control;
}

// Runs once the dialog is complete, since duplicates can only be judged against its other
// controls. Ids of -1 may repeat but cannot carry a name. IDD counts as a name already taken, so a
// control may not use it even once.
void check_ids(const dialog_template& dialog)
{
    std::set<int> seen;
    std::set<std::string> names;
    for (const control_template& control : dialog.controls) {
        if (control.id != -1 && !seen.insert(control.id).second)
            throw dialog_script_error("the control id " + std::to_string(control.id) + " is used twice in dialog " +
                                      std::to_string(dialog.id));
        if (!control.name.empty() && control.id == -1)
            throw dialog_script_error("the control " + control.name + " has a name but no id");
        if (!control.name.empty() && (control.name == "IDD" || !names.insert(control.name).second))
            throw dialog_script_error("the name " + control.name + " is used twice in dialog " +
                                      std::to_string(dialog.id));
    }
}

}  // namespace

bool control_template::has_style(std::string_view word) const
{
    return std::find(styles.begin(), styles.end(), word) != styles.end();
}

bool dialog_template::has_style(std::string_view word) const
{
    return std::find(styles.begin(), styles.end(), word) != styles.end();
}

// Returns the first match, so searching for -1 gives the first control without an id of its own.
// The pointer goes into the controls vector and is invalid once that vector grows or the template
// is destroyed.
const control_template* dialog_template::find(int control_id) const
{
    for (const control_template& control : controls) {
        if (control.id == control_id)
            return &control;
    }
    return nullptr;
}

// Null means the class is unknown, which differs from a pointer to an empty list: the first
// accepts any style word, the second only the common ones.
const std::vector<std::string_view>* style_words_of(std::string_view window_class)
{
    const auto found = class_words.find(window_class);
    return found == class_words.end() ? nullptr : &found->second;
}

// Stops at the first error, so a caller gets either all dialogs of the script or an exception,
// never a partial list. Text without any dialog gives an empty list.
std::vector<dialog_template> parse_dialog_script(std::string_view text, const std::string& source)
{
    std::vector<dialog_template> dialogs;
    std::set<int> ids;
    // Points at the last element of dialogs while a block is open, and is null between blocks. A
    // push_back may move the elements, but it only happens while this is null, and the pointer is
    // set again right after.
    dialog_template* open = nullptr;
    int number = 0;
    std::size_t start = 0;
    // The last line needs no newline: find then returns npos, min turns that into the text's size,
    // and start ends up one past it, which stops the loop. A text ending in a newline gets one
    // more, empty line, which is skipped.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // Drops the carriage return of a CRLF line ending, which would otherwise become part of
        // the last unquoted word.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        try {
            std::vector<token> tokens = tokenize(line);
            if (tokens.empty())
                continue;
            // This reference stays valid when take_name erases a token, because the erasure begins
            // at index 1, after the keyword.
            const std::string& keyword = tokens[0].text;
            if (keyword == "dialog") {
                if (open)
                    throw dialog_script_error("\"dialog\" inside dialog " + std::to_string(open->id) +
                                              " (missing \"end\")");
                dialog_template dialog;
                dialog.name = take_name(tokens);
                if (tokens.size() != 4)
                    throw dialog_script_error("expected: dialog [NAME] ID WIDTH HEIGHT");
                dialog.id = parse_int(tokens[1], "a dialog id", 1, 65535);
                dialog.cx = parse_int(tokens[2], "a width", 1, 4000);
                dialog.cy = parse_int(tokens[3], "a height", 1, 4000);
                // Dialog ids must be unique across the whole script, while control ids are
                // compared only within their own dialog.
                if (!ids.insert(dialog.id).second)
                    throw dialog_script_error("the dialog id " + std::to_string(dialog.id) + " is used twice");
                dialogs.push_back(std::move(dialog));
                open = &dialogs.back();
                continue;
            }
            if (!open)
                throw dialog_script_error("\"" + keyword + "\" outside a dialog");
            if (keyword == "end") {
                if (tokens.size() != 1)
                    throw dialog_script_error("\"end\" stands alone");
                // Checked while the block is still open, so a duplicate id is reported at the line
                // of "end" rather than at the control that repeats it.
                check_ids(*open);
                open = nullptr;
            } else if (keyword == "caption") {
                if (tokens.size() != 2)
                    throw dialog_script_error("expected: caption \"TEXT\"");
                // A second caption line replaces the first, and font lines behave the same way,
                // whereas style lines add their words to those already there.
                open->caption = decode_utf8(quoted(tokens, 1, "the caption").text);
            } else if (keyword == "font") {
                if (tokens.size() != 3)
                    throw dialog_script_error("expected: font POINTS \"FACE\"");
                open->font_points = parse_int(tokens[1], "a point size", 4, 72);
                open->font_face = decode_utf8(quoted(tokens, 2, "the font face").text);
            } else if (keyword == "style") {
                for (std::size_t i = 1; i < tokens.size(); ++i) {
                    if (!dialog_words.count(tokens[i].text))
                        throw dialog_script_error("the style \"" + tokens[i].text + "\" does not fit a dialog");
                    open->styles.push_back(tokens[i].text);
                }
            } else if (keyword == "control") {
                open->controls.push_back(parse_control(tokens));
            } else {
                throw dialog_script_error("unknown keyword \"" + keyword + "\"");
            }
        } catch (const dialog_script_error& error) {
            // Adds the position to the helper's message, for example "dialog script:3: unknown
            // keyword ...". Lines count from 1 and include blank and comment lines, so the number
            // matches an editor's.
            throw dialog_script_error(source + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    // The text has run out with a block still open; the message names the dialog instead of a
    // line.
    if (open)
        throw dialog_script_error(source + ": dialog " + std::to_string(open->id) + " has no \"end\"");
    return dialogs;
}

namespace {

// The counterpart of tokenize's escapes. Newlines must be written as \n because the parser splits
// the text into lines before it looks at quotes, so a raw one would cut the quoted text in two.
std::string quote(const std::wstring& text)
{
    std::string out = "\"";
    for (const wchar_t c : text) {
        if (c == L'"' || c == L'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == L'\n') {
            out += "\\n";
        } else if (c == L'\t') {
            out += "\\t";
        } else {
            com::append_utf8(out, static_cast<char32_t>(c));
        }
    }
    return out + "\"";
}

}  // namespace

// Emits the lines in the form parse_dialog_script expects, without checking ids, ranges or style
// words itself. Caption and font are written even when they hold their defaults; the style line is
// left out when there are no words. A label comes out as: control -1 Static "Name" 5 2 211 12,
// followed by its style words.
std::string write_dialog(const dialog_template& dialog)
{
    std::string out = "dialog " + std::to_string(dialog.id) + " " + std::to_string(dialog.cx) + " " +
        std::to_string(dialog.cy) + "\n";
    out += "caption " + quote(dialog.caption) + "\n";
    out += "font " + std::to_string(dialog.font_points) + " " + quote(dialog.font_face) + "\n";
    if (!dialog.styles.empty()) {
        out += "style";
        for (const std::string& word : dialog.styles)
            out += " " + word;
        out += "\n";
    }
    for (const control_template& c : dialog.controls) {
        out += "control " + std::to_string(c.id) + " " + c.window_class + " " + quote(c.text) + " " +
            std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.cx) + " " + std::to_string(c.cy);
        for (const std::string& word : c.styles)
            out += " " + word;
        out += "\n";
    }
    return out + "end\n";
}

dialog_template parse_dialog(std::string_view text)
{
    auto dialogs = parse_dialog_script(text, "dialog resource");
    // Empty text parses without error but yields no dialog, so the count is checked before front()
    // is used; two or more dialogs are refused as well.
    if (dialogs.size() != 1)
        throw dialog_script_error("a dialog resource holds " + std::to_string(dialogs.size()) +
                                  " dialogs instead of one");
    return std::move(dialogs.front());
}

}  // namespace ui
