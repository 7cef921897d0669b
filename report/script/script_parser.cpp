// Lexer and recursive-descent parser of the report script language.
#include <cwctype>
#include <set>

#include "report/script/script_error.h"
#include "report/script/script_program.h"

namespace lxscript {
namespace {

// One lexical unit. A text constant keeps its content in number, which is a general value, and
// leaves text empty. A comparison of text therefore needs a check of what as well, as is_word()
// and is_op() do.
struct token {
    enum class kind { number, text, name, op, colon, newline, end };
    kind what = kind::end;
    std::wstring text;  // names lower case; operators as written
    std::wstring original;
    value number;
    int line = 1;
};

std::wstring lower(std::wstring s)
{
    for (auto& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

[[noreturn]] void syntax(int line, std::wstring description = L"Syntax error", std::int32_t code = err_syntax)
{
    raise(code, std::move(description), true, line);
}

bool name_start(wchar_t c)
{
    return std::iswalpha(c) || c == L'_';
}
bool name_char(wchar_t c)
{
    return std::iswalnum(c) || c == L'_';
}

// Splits the whole script before any parsing starts, so a bad character on the last line is
// reported ahead of a grammar error on the first. The result closes with one end token, even for
// an empty script; peek() and take() rely on that when they subtract 1 from the size.
std::vector<token> tokenize(const std::wstring& s)
{
    std::vector<token> out;
    int line = 1;
    std::size_t i = 0;
    auto push = [&](token::kind k, std::wstring text) {
        token t;
        t.what = k;
        t.original = text;
        t.text = k == token::kind::name ? lower(text) : std::move(text);
        t.line = line;
        out.push_back(std::move(t));
    };
    while (i < s.size()) {
        const wchar_t c = s[i];
        if (c == L'\n' || c == L'\r') {
            if (c == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n')
                ++i;
            ++i;
            // The newline token is pushed before the count goes up, so it carries the number of
            // the line it closes and an error found there names that line. CR LF was folded into
            // one break just above.
            push(token::kind::newline, L"\n");
            ++line;
            continue;
        }
        if (c == L' ' || c == L'\t' || c == 0xA0) {
            ++i;
            continue;
        }
        if (c == L'\'') {  // comment to the end of the line
            while (i < s.size() && s[i] != L'\n' && s[i] != L'\r')
                ++i;
            continue;
        }
        // Names may contain "_", so "a_" at a line end is consumed by the name branch below and
        // does not continue the line; the mark has to follow a space or another non-name
        // character. If more text follows on the same line, control falls through and "_" starts a
        // name.
        if (c == L'_' && (i + 1 == s.size() || s[i + 1] == L'\n' || s[i + 1] == L'\r' || s[i + 1] == L' ')) {
            // line continuation: "_" at the end of a line
            std::size_t j = i + 1;
            while (j < s.size() && (s[j] == L' ' || s[j] == L'\t'))
                ++j;
            if (j == s.size() || s[j] == L'\n' || s[j] == L'\r') {
                if (j < s.size() && s[j] == L'\r' && j + 1 < s.size() && s[j + 1] == L'\n')
                    ++j;
                // No newline token is pushed, so the statement carries on, but the line still
                // counts for error positions. At the end of the text i becomes size + 1, which
                // also ends the outer loop.
                i = j + 1;
                ++line;
                continue;
            }
        }
        if (c == L'"') {
            std::wstring text;
            ++i;
            for (;;) {
                if (i >= s.size() || s[i] == L'\n' || s[i] == L'\r')
                    syntax(line, L"Unterminated string constant", static_cast<std::int32_t>(0x800A0409));
                if (s[i] == L'"') {
                    // A doubled quote stands for one quote inside the constant: "a""b" yields a"b.
                    // This must be tested before the closing quote, or the constant would end
                    // after the a.
                    if (i + 1 < s.size() && s[i + 1] == L'"') {
                        text.push_back(L'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text.push_back(s[i++]);
            }
            token t;
            t.what = token::kind::text;
            t.number = value(text);
            t.line = line;
            out.push_back(std::move(t));
            continue;
        }
        // A dot begins a number only when a digit follows, as in .5; otherwise it reaches the
        // operator list and serves as the member dot.
        if (std::iswdigit(c) || (c == L'.' && i + 1 < s.size() && std::iswdigit(s[i + 1]))) {
            std::size_t j = i;
            bool real = false;
            while (j < s.size() && std::iswdigit(s[j]))
                ++j;
            if (j < s.size() && s[j] == L'.') {
                real = true;
                ++j;
                while (j < s.size() && std::iswdigit(s[j]))
                    ++j;
            }
            // The exponent is taken only if a digit follows the letter and its optional sign. In
            // "1E+5" j moves past the 5; in "1E" it stays on the E, and the name_char() check
            // below then raises.
            if (j < s.size() && (s[j] == L'e' || s[j] == L'E')) {
                std::size_t k = j + 1;
                if (k < s.size() && (s[k] == L'+' || s[k] == L'-'))
                    ++k;
                if (k < s.size() && std::iswdigit(s[k])) {
                    real = true;
                    j = k;
                    while (j < s.size() && std::iswdigit(s[j]))
                        ++j;
                }
            }
            const std::wstring text = s.substr(i, j - i);
            double d = 0;
            parse_number(text, d);
            token t;
            t.what = token::kind::number;
            // Whole numbers that fit 32 bits become integers and everything else a double:
            // 2147483647 stays an integer, while 2147483648, 1.0 and 1E2 are doubles. The sign is
            // not part of the literal; parse_unary() and parse_power() handle it.
            if (!real && d <= 2147483647.0)
                t.number = value(static_cast<std::int32_t>(d));
            else
                t.number = value(d);
            t.line = line;
            out.push_back(std::move(t));
            i = j;
            if (i < s.size() && name_char(s[i]))
                syntax(line, L"Expected end of statement", static_cast<std::int32_t>(0x800A0401));
            continue;
        }
        if (name_start(c)) {
            std::size_t j = i;
            while (j < s.size() && name_char(s[j]))
                ++j;
            std::wstring word = s.substr(i, j - i);
            i = j;
            // The whole word is compared, so "remark" is still a name. The skip stops in front of
            // the line break, which leaves the newline token to end the statement.
            if (lower(word) == L"rem") {
                while (i < s.size() && s[i] != L'\n' && s[i] != L'\r')
                    ++i;
                continue;
            }
            push(token::kind::name, word);
            continue;
        }
        if (c == L':') {
            ++i;
            push(token::kind::colon, L":");
            continue;
        }
        // Two-character operators go first, or "<=" would be split into "<" and "=". With one
        // character left, compare() sees a shorter string and does not match.
        static const std::wstring two[] = {L"<>", L"<=", L">="};
        bool matched = false;
        for (const auto& op : two)
            if (s.compare(i, 2, op) == 0) {
                push(token::kind::op, op);
                i += 2;
                matched = true;
                break;
            }
        if (matched)
            continue;
        if (std::wstring(L"&+-*/\\^=<>(),.").find(c) != std::wstring::npos) {
            push(token::kind::op, std::wstring(1, c));
            ++i;
            continue;
        }
        syntax(line, L"Invalid character", static_cast<std::int32_t>(0x800A0408));
    }
    token end;
    end.what = token::kind::end;
    end.line = line;
    out.push_back(std::move(end));
    return out;
}

// Words that take_name() refuses as identifiers, in lower case because name tokens are lowered.
// Some, such as "select" and "redim", have no branch in parse_statement(); listing them makes such
// a statement an error instead of a call to a procedure of that name. Words like "error", "resume"
// and "explicit" are absent and stay usable as names.
const std::set<std::wstring> reserved = {
    L"and",   L"call",   L"const",   L"dim",      L"do",    L"each",   L"else", L"elseif",  L"end",    L"eqv",
    L"exit",  L"false",  L"for",     L"function", L"if",    L"imp",    L"in",   L"is",      L"loop",   L"mod",
    L"next",  L"not",    L"nothing", L"null",     L"on",    L"option", L"or",   L"private", L"public", L"redim",
    L"rem",   L"select", L"set",     L"step",     L"sub",   L"then",   L"to",   L"true",    L"until",  L"wend",
    L"while", L"with",   L"xor",     L"empty",    L"class", L"let"};

class parser {
public:
    explicit parser(std::vector<token> tokens) : t_(std::move(tokens)) {}

    // Parses the top-level block, which has no stop words and so returns only at the end token.
    // program_ points at the local result during this call so that parse_procedure() can add to
    // it.
    program run()
    {
        program p;
        program_ = &p;
        p.statements = parse_block({});
        if (peek().what != token::kind::end)
            unexpected();
        return p;
    }

private:
    // Counts active recursive calls, not brackets in the source, and raises once the count passes
    // max_nesting. A parenthesis costs four levels: expression, not, unary and postfix. In a
    // top-level "x = ((1))" the block and statement use 2 and each of the three expressions 4,
    // which makes 14; 48 parentheses reach 198 and a 49th raises. A new recursive path needs a
    // guard of its own.
    struct depth_guard {
        explicit depth_guard(parser& p) : p_(p)
        {
            if (++p_.depth_ > max_nesting)
                syntax(p_.peek().line, L"Out of stack space", err_out_of_stack);
        }
        ~depth_guard() { --p_.depth_; }
        parser& p_;
    };

    // Positions beyond the list are clamped to the end token, so looking ahead needs no bounds
    // check by the caller.
    const token& peek(std::size_t ahead = 0) const
    {
        const std::size_t at = std::min(pos_ + ahead, t_.size() - 1);
        return t_[at];
    }
    // Returns a copy and stops advancing at the end token. A loop that waits for a closing token
    // must therefore raise on the end token itself, or it would spin there.
    token take()
    {
        const token& t = peek();
        if (pos_ < t_.size() - 1)
            ++pos_;
        return t;
    }
    bool is_word(const wchar_t* w, std::size_t ahead = 0) const
    {
        return peek(ahead).what == token::kind::name && peek(ahead).text == w;
    }
    bool is_op(const wchar_t* o) const { return peek().what == token::kind::op && peek().text == o; }
    // "Else" counts as an end so that "If c Then a Else b" can close the statement a. Where no If
    // is waiting for it, the word is left over and parse_statement() rejects it as reserved.
    bool end_of_statement() const
    {
        const auto k = peek().what;
        return k == token::kind::newline || k == token::kind::colon || k == token::kind::end || is_word(L"else");
    }
    [[noreturn]] void unexpected() const
    {
        if (peek().what == token::kind::end)
            syntax(peek().line, L"Expected statement");
        syntax(peek().line, L"Syntax error");
    }
    void expect_word(const wchar_t* w, const wchar_t* description)
    {
        if (!is_word(w))
            syntax(peek().line, description, static_cast<std::int32_t>(0x800A03F4));
        take();
    }
    void expect_op(const wchar_t* o, const wchar_t* description)
    {
        if (!is_op(o)) {
            const std::wstring op = o;
            syntax(peek().line, description,
                   op == L")" ? static_cast<std::int32_t>(0x800A03EE)
                              : (op == L"=" ? static_cast<std::int32_t>(0x800A03F3) : err_syntax));
        }
        take();
    }
    // Yields the lower-case spelling, which makes names compare without regard to case across the
    // tree.
    std::wstring take_name()
    {
        if (peek().what != token::kind::name || reserved.count(peek().text))
            syntax(peek().line, L"Expected identifier", static_cast<std::int32_t>(0x800A03F2));
        return take().text;
    }
    void skip_separators()
    {
        while (peek().what == token::kind::newline || peek().what == token::kind::colon)
            take();
    }
    // Checks without consuming. The separators are left for the calling loop, because
    // parse_line_statements() has to see the newline that ends a one-line If.
    void end_statement()
    {
        if (!end_of_statement())
            syntax(peek().line, L"Expected end of statement", static_cast<std::int32_t>(0x800A0401));
    }

    // Statements until one of the stop words (or the end of the text).
    block parse_block(const std::vector<const wchar_t*>& stops)
    {
        depth_guard guard(*this);
        block out;
        for (;;) {
            skip_separators();
            if (peek().what == token::kind::end)
                return out;
            for (const wchar_t* stop : stops)
                if (is_word(stop))
                    return out;
            if (is_word(L"sub") || is_word(L"function") ||
                ((is_word(L"public") || is_word(L"private")) && (is_word(L"sub", 1) || is_word(L"function", 1)))) {
                // The guard above makes depth_ 1 for the block opened by run() and at least 2 for
                // a block inside a statement or procedure, so declarations are accepted at the top
                // level only.
                if (depth_ > 1)
                    syntax(peek().line);
                parse_procedure();
                continue;
            }
            if (auto s = parse_statement())
                out.push_back(std::move(s));
            end_statement();
        }
    }

    // Stores the procedure in the program instead of returning a statement, so a declaration
    // leaves nothing in the block around it. A leading Public or Private is consumed and not
    // recorded.
    void parse_procedure()
    {
        if (is_word(L"public") || is_word(L"private"))
            take();
        procedure proc;
        proc.is_function = take().text == L"function";
        // Kept now because peek() has moved past the body by the time a duplicate name is found;
        // the error should point at the name.
        const int line = peek().line;
        proc.name = take_name();
        if (is_op(L"(")) {
            take();
            // At the end of the text this loop is left through take_name(), which raises on the
            // end token.
            while (!is_op(L")")) {
                if (is_word(L"byval") || is_word(L"byref"))
                    take();
                proc.params.push_back(take_name());
                if (is_op(L","))
                    take();
                else if (!is_op(L")"))
                    syntax(peek().line, L"Expected ')'", static_cast<std::int32_t>(0x800A03EE));
            }
            take();
        }
        const wchar_t* kind = proc.is_function ? L"function" : L"sub";
        // The body stops at any "End" that starts a statement, which works because a nested block
        // If consumes its own "End If" first. The two checks that follow demand the matching word,
        // so a Sub closed by "End Function" raises.
        proc.body = parse_block({L"end"});
        expect_word(L"end", proc.is_function ? L"Expected 'End Function'" : L"Expected 'End Sub'");
        expect_word(kind, proc.is_function ? L"Expected 'Function'" : L"Expected 'Sub'");
        if (program_->procedures.count(proc.name))
            syntax(line, L"Name redefined", err_name_redefined);
        program_->procedures.emplace(proc.name, std::move(proc));
    }

    // Takes the line from the current token, so it is called before the keyword is consumed where
    // the statement's first line matters.
    std::unique_ptr<stmt> make(stmt::kind k)
    {
        auto s = std::make_unique<stmt>();
        s->what = k;
        s->line = peek().line;
        return s;
    }

    // Chooses the statement by its first word and leaves the terminator for the caller to check. A
    // word with no branch that is not reserved falls through to an assignment or a call.
    std::unique_ptr<stmt> parse_statement()
    {
        depth_guard guard(*this);
        const token& t = peek();
        if (t.what != token::kind::name)
            unexpected();
        // This reference outlives calls to take() because the token list is not changed after
        // construction; only pos_ moves.
        const std::wstring& w = t.text;
        if (w == L"dim" || w == L"public" || w == L"private") {
            auto s = make(stmt::kind::dim);
            take();
            do {
                s->names.push_back(take_name());
                // Without this check "Dim a(5)" would end in a vaguer complaint about the end of
                // the statement.
                if (is_op(L"("))
                    syntax(peek().line, L"Arrays are not supported");
            } while (is_op(L",") && (take(), true));
            return s;
        }
        if (w == L"const") {
            auto s = make(stmt::kind::constant);
            take();
            s->names.push_back(take_name());
            expect_op(L"=", L"Expected '='");
            s->value = parse_expression();
            return s;
        }
        if (w == L"option") {
            take();
            expect_word(L"explicit", L"Expected 'Explicit'");
            return make(stmt::kind::option_explicit);
        }
        if (w == L"on") {
            auto s = make(stmt::kind::on_error);
            take();
            expect_word(L"error", L"Expected 'Error'");
            if (is_word(L"resume")) {
                take();
                expect_word(L"next", L"Expected 'Next'");
                s->resume_next = true;
            } else {
                expect_word(L"goto", L"Expected 'Resume' or 'GoTo'");
                // The literal 0 is the one accepted target. resume_next keeps its default of
                // false, which is how the tree tells this form from Resume Next.
                if (!(peek().what == token::kind::number && peek().number == value(std::int32_t{0})))
                    syntax(peek().line);
                take();
            }
            return s;
        }
        if (w == L"if")
            return parse_if();
        if (w == L"for")
            return parse_for();
        if (w == L"do")
            return parse_do();
        if (w == L"while") {
            // While...Wend becomes the same node as Do While...Loop: until and test_at_end stay
            // false, so the condition is tested before the body.
            auto s = make(stmt::kind::do_loop);
            take();
            s->value = parse_expression();
            s->body = parse_block({L"wend"});
            expect_word(L"wend", L"Expected 'Wend'");
            return s;
        }
        if (w == L"exit") {
            auto s = make(stmt::kind::exit_);
            take();
            if (!(is_word(L"for") || is_word(L"do") || is_word(L"sub") || is_word(L"function")))
                syntax(peek().line);
            s->exit_what = take().text;
            return s;
        }
        if (w == L"call") {
            auto s = make(stmt::kind::call);
            take();
            // "Call f(a, b)" comes back as a call expression and is unwrapped into target f with
            // two arguments, the same shape parse_assign_or_call() builds for "f a, b". "Call f"
            // has no parentheses and yields a bare target.
            auto target = parse_postfix();
            if (target->what == expr::kind::call) {
                s->args = std::move(target->args);
                s->target = std::move(target->base);
            } else {
                s->target = std::move(target);
            }
            return s;
        }
        // Both words are dropped, so "Set x = 1" and "Let x = 1" give the same node as "x = 1".
        if (w == L"set" || w == L"let")
            take();
        if (reserved.count(peek().text))
            unexpected();
        return parse_assign_or_call();
    }

    // Reads the target by hand, since parse_expression() would take "=" as a comparison and
    // parse_postfix() would consume "(" as an argument list. After the target, "=" means
    // assignment, and in "a = b = c" only the first one does: the second is a comparison inside
    // the value. Anything else makes a call.
    std::unique_ptr<stmt> parse_assign_or_call()
    {
        auto s = make(stmt::kind::call);
        // The target: a name with optional ".member" parts, no arguments yet.
        auto target = std::make_unique<expr>();
        target->what = expr::kind::name;
        target->line = peek().line;
        target->name = take_name();
        while (is_op(L".")) {
            take();
            auto member = std::make_unique<expr>();
            member->what = expr::kind::member;
            member->line = peek().line;
            // After a dot any word will do, reserved or not, so take_name() is not used here:
            // "x.next" is a valid member.
            if (peek().what != token::kind::name)
                syntax(peek().line, L"Expected identifier", static_cast<std::int32_t>(0x800A03F2));
            member->name = take().text;
            member->base = std::move(target);
            target = std::move(member);
        }
        if (is_op(L"=")) {
            take();
            if (target->what != expr::kind::name)
                syntax(s->line, L"Illegal assignment");
            s->what = stmt::kind::assign;
            s->names.push_back(target->name);
            s->value = parse_expression();
            return s;
        }
        s->target = std::move(target);
        if (end_of_statement())
            return s;
        // "Name(a, b)" on its own: the parentheses hold the argument list.
        if (is_op(L"(")) {
            // First try to read the parentheses as the argument list, which holds only if the
            // statement ends right after them. In "Show (a + b) * 2" a "*" follows, so the
            // position is reset and (a + b) * 2 is read as one argument. Rewinding pos_ is enough,
            // as parsing an expression changes no other lasting state. A syntax error inside the
            // parentheses raises at once and is not retried.
            const std::size_t mark = pos_;
            take();
            std::vector<expr_ptr> args;
            bool ok = true;
            if (!is_op(L")")) {
                for (;;) {
                    args.push_back(parse_expression());
                    if (is_op(L",")) {
                        take();
                        continue;
                    }
                    break;
                }
            }
            if (is_op(L")")) {
                take();
                ok = end_of_statement();
            } else {
                ok = false;
            }
            if (ok) {
                s->args = std::move(args);
                return s;
            }
            pos_ = mark;
        }
        // Arguments without enclosing parentheses. A sign starts an argument here, so "Show -1"
        // passes -1 and does not subtract.
        for (;;) {
            s->args.push_back(parse_expression());
            if (!is_op(L","))
                break;
            take();
        }
        return s;
    }

    // Builds a list of condition and body pairs in source order, with Else last.
    std::unique_ptr<stmt> parse_if()
    {
        auto s = make(stmt::kind::if_);
        take();
        auto condition = parse_expression();
        expect_word(L"then", L"Expected 'Then'");
        // Whatever follows Then on its line selects the one-line form, even a lone colon. A
        // comment produces no token, so "If c Then ' note" still opens a block.
        if (peek().what != token::kind::newline && peek().what != token::kind::end) {
            // One-line form: If c Then a : b Else c : d
            block then_part = parse_line_statements();
            s->branches.emplace_back(std::move(condition), std::move(then_part));
            // With nested one-line forms the inner If has already taken its Else, so in "If a Then
            // If b Then c Else d" the Else belongs to b.
            if (is_word(L"else")) {
                take();
                s->branches.emplace_back(nullptr, parse_line_statements());
            }
            if (is_word(L"end") && is_word(L"if", 1)) {
                take();
                take();
            }
            return s;
        }
        s->branches.emplace_back(std::move(condition), parse_block({L"elseif", L"else", L"end"}));
        for (;;) {
            if (is_word(L"elseif")) {
                take();
                auto c = parse_expression();
                expect_word(L"then", L"Expected 'Then'");
                s->branches.emplace_back(std::move(c), parse_block({L"elseif", L"else", L"end"}));
                continue;
            }
            if (is_word(L"else")) {
                take();
                // Only "End" stops this body, so an ElseIf or second Else after Else reaches
                // parse_statement() and is rejected as a reserved word.
                s->branches.emplace_back(nullptr, parse_block({L"end"}));
            }
            break;
        }
        expect_word(L"end", L"Expected 'End'");
        expect_word(L"if", L"Expected 'If'");
        return s;
    }

    // Reads colon-separated statements and stops before the newline, which must stay unread to end
    // the If itself. The result may be empty, as in "If c Then Else b".
    block parse_line_statements()
    {
        depth_guard guard(*this);
        block out;
        for (;;) {
            while (peek().what == token::kind::colon)
                take();
            // Checked only where a statement could start, so an "End If" on the same line is
            // recognised after a colon: "If c Then a : End If".
            if (peek().what == token::kind::newline || peek().what == token::kind::end || is_word(L"else") ||
                (is_word(L"end") && is_word(L"if", 1)))
                return out;
            out.push_back(parse_statement());
            end_statement();
        }
    }

    std::unique_ptr<stmt> parse_for()
    {
        auto s = make(stmt::kind::for_);
        take();
        if (is_word(L"each"))
            syntax(peek().line, L"For Each is not supported");
        s->names.push_back(take_name());
        expect_op(L"=", L"Expected '='");
        s->value = parse_expression();
        expect_word(L"to", L"Expected 'To'");
        s->to = parse_expression();
        if (is_word(L"step")) {
            take();
            s->step = parse_expression();
        }
        s->body = parse_block({L"next"});
        expect_word(L"next", L"Expected 'Next'");
        // The variable after Next is optional but must match the loop's own. In a loop over i,
        // "Next j" leaves j unread and the caller's end_statement() raises.
        if (peek().what == token::kind::name && !end_of_statement() && peek().text == s->names[0])
            take();
        return s;
    }

    // Covers the condition before the body, after it, or absent. With no condition value stays
    // null.
    std::unique_ptr<stmt> parse_do()
    {
        auto s = make(stmt::kind::do_loop);
        take();
        if (is_word(L"while") || is_word(L"until")) {
            s->until = take().text == L"until";
            s->value = parse_expression();
        }
        s->body = parse_block({L"loop"});
        expect_word(L"loop", L"Expected 'Loop'");
        // A second condition is not read when Do already had one, so "Do While a ... Loop Until b"
        // fails in end_statement() at the leftover word.
        if (!s->value && (is_word(L"while") || is_word(L"until"))) {
            s->until = take().text == L"until";
            s->value = parse_expression();
            s->test_at_end = true;
        }
        return s;
    }

    // Expressions, loosest first: Imp, Eqv, Xor, Or, And, Not, comparison,
    // &, + -, Mod, \, * /, unary -, ^.
    expr_ptr binary(expr_ptr left, std::wstring op, expr_ptr right, int line)
    {
        auto e = std::make_unique<expr>();
        e->what = expr::kind::binary;
        e->line = line;
        e->op = std::move(op);
        e->left = std::move(left);
        e->right = std::move(right);
        return e;
    }

    // Entry point for complete expressions, also used for arguments and parentheses; the guard
    // bounds that recursion.
    expr_ptr parse_expression()
    {
        depth_guard guard(*this);
        return parse_logic(0);
    }

    // Handles the five word operators by index into ops, loosest first; level 5 is one past the
    // table and goes on to Not. Each right operand is read one level tighter and the loop folds to
    // the left, so "a Or b And c" becomes a Or (b And c), while "a Or b Or c" becomes (a Or b) Or
    // c.
    expr_ptr parse_logic(int level)
    {
        static const wchar_t* ops[] = {L"imp", L"eqv", L"xor", L"or", L"and"};
        if (level == 5)
            return parse_not();
        auto left = parse_logic(level + 1);
        while (is_word(ops[level])) {
            const int line = peek().line;
            take();
            left = binary(std::move(left), ops[level], parse_logic(level + 1), line);
        }
        return left;
    }

    // The operand is a whole comparison, so "Not a = b" means Not (a = b). Repeated Not recurses,
    // one guarded level for each.
    expr_ptr parse_not()
    {
        depth_guard guard(*this);
        if (is_word(L"not")) {
            const int line = take().line;
            auto e = std::make_unique<expr>();
            e->what = expr::kind::unary;
            e->line = line;
            e->op = L"not";
            e->left = parse_not();
            return e;
        }
        return parse_comparison();
    }

    // Comparisons chain from the left: "1 < 2 = True" compares the result of 1 < 2 with True.
    expr_ptr parse_comparison()
    {
        auto left = parse_concat();
        while (peek().what == token::kind::op &&
               (is_op(L"=") || is_op(L"<>") || is_op(L"<") || is_op(L">") || is_op(L"<=") || is_op(L">="))) {
            const token op = take();
            left = binary(std::move(left), op.text, parse_concat(), op.line);
        }
        return left;
    }

    // Looser than addition: "a" & 1 + 2 joins "a" with the sum 3.
    expr_ptr parse_concat()
    {
        auto left = parse_additive();
        while (is_op(L"&")) {
            const int line = take().line;
            left = binary(std::move(left), L"&", parse_additive(), line);
        }
        return left;
    }

    expr_ptr parse_additive()
    {
        auto left = parse_mod();
        while (is_op(L"+") || is_op(L"-")) {
            const token op = take();
            left = binary(std::move(left), op.text, parse_mod(), op.line);
        }
        return left;
    }

    expr_ptr parse_mod()
    {
        auto left = parse_intdiv();
        while (is_word(L"mod")) {
            const int line = take().line;
            left = binary(std::move(left), L"mod", parse_intdiv(), line);
        }
        return left;
    }

    expr_ptr parse_intdiv()
    {
        auto left = parse_multiplicative();
        while (is_op(L"\\")) {
            const int line = take().line;
            left = binary(std::move(left), L"\\", parse_multiplicative(), line);
        }
        return left;
    }

    // Equal rank from the left: "12 / 2 * 3" is 6 * 3, or 18.
    expr_ptr parse_multiplicative()
    {
        auto left = parse_unary();
        while (is_op(L"*") || is_op(L"/")) {
            const token op = take();
            left = binary(std::move(left), op.text, parse_unary(), op.line);
        }
        return left;
    }

    // A sign applies to the whole power behind it, so "-2 ^ 2" is -(2 ^ 2), or -4.
    expr_ptr parse_unary()
    {
        depth_guard guard(*this);
        if (is_op(L"-") || is_op(L"+")) {
            const token op = take();
            auto e = std::make_unique<expr>();
            e->what = expr::kind::unary;
            e->line = op.line;
            e->op = op.text;
            e->left = parse_unary();
            return e;
        }
        return parse_power();
    }

    // Folding to the left makes "2 ^ 3 ^ 2" equal 8 ^ 2, or 64.
    expr_ptr parse_power()
    {
        auto left = parse_postfix();
        while (is_op(L"^")) {
            const int line = take().line;
            // the language evaluates ^ left to right; a sign binds looser
            expr_ptr right;
            // Exponents do not pass through parse_unary(), so one sign is accepted here and covers
            // just the next operand: "2 ^ -1 ^ 2" is (2 ^ -1) ^ 2.
            if (is_op(L"-") || is_op(L"+")) {
                const token op = take();
                right = std::make_unique<expr>();
                right->what = expr::kind::unary;
                right->line = op.line;
                right->op = op.text;
                right->left = parse_postfix();
            } else {
                right = parse_postfix();
            }
            left = binary(std::move(left), L"^", std::move(right), line);
        }
        return left;
    }

    // Extends a primary with members and at most one argument list. Once the node is a call
    // neither test matches, so "f(1).x" and "f(1)(2)" stop after the first closing parenthesis and
    // the rest is left to the caller.
    expr_ptr parse_postfix()
    {
        depth_guard guard(*this);
        auto e = parse_primary();
        for (;;) {
            if (is_op(L".") && (e->what == expr::kind::name || e->what == expr::kind::member)) {
                take();
                auto member = std::make_unique<expr>();
                member->what = expr::kind::member;
                member->line = peek().line;
                if (peek().what != token::kind::name)
                    syntax(peek().line, L"Expected identifier", static_cast<std::int32_t>(0x800A03F2));
                member->name = take().text;
                member->base = std::move(e);
                e = std::move(member);
                continue;
            }
            if (is_op(L"(") && (e->what == expr::kind::name || e->what == expr::kind::member)) {
                const int line = take().line;
                auto call = std::make_unique<expr>();
                call->what = expr::kind::call;
                call->line = line;
                if (!is_op(L")")) {
                    for (;;) {
                        call->args.push_back(parse_expression());
                        if (is_op(L",")) {
                            take();
                            continue;
                        }
                        break;
                    }
                }
                expect_op(L")", L"Expected ')'");
                call->base = std::move(e);
                e = std::move(call);
                continue;
            }
            return e;
        }
    }

    // Reads one operand. The new node starts as a literal, so the constant branches only fill in
    // its value.
    expr_ptr parse_primary()
    {
        const token& t = peek();
        auto e = std::make_unique<expr>();
        e->line = t.line;
        if (t.what == token::kind::number || t.what == token::kind::text) {
            e->literal = take().number;
            return e;
        }
        if (is_op(L"(")) {
            take();
            auto inner = parse_expression();
            expect_op(L")", L"Expected ')'");
            // Parentheses leave no node of their own; the grouping survives only in the shape of
            // the tree.
            return inner;
        }
        if (t.what == token::kind::name) {
            if (t.text == L"true" || t.text == L"false") {
                e->literal = value(take().text == L"true");
                return e;
            }
            // The word Empty needs no assignment because the node's default-constructed literal
            // already represents it.
            if (t.text == L"empty") {
                take();
                return e;
            }
            if (t.text == L"null") {
                take();
                e->literal = value::null();
                return e;
            }
            // Reached when Not follows a tighter operator. It still takes a full comparison: "1 +
            // Not a = b" is 1 + (Not (a = b)).
            if (t.text == L"not")
                return parse_not();
            if (t.text == L"nothing")
                syntax(t.line, L"Objects are not supported");
            e->what = expr::kind::name;
            e->name = take_name();
            return e;
        }
        syntax(t.line, L"Expected expression", static_cast<std::int32_t>(0x800A03EA));
    }

    std::vector<token> t_;
    // Index of the next unread token; it stays within t_ because take() does not pass the end
    // token.
    std::size_t pos_ = 0;
    // Number of live depth_guard objects; parse_block() also uses it to recognise the top level.
    int depth_ = 0;
    // Set by run() before parsing starts, and not owned.
    program* program_ = nullptr;
};

}  // namespace

// Each call builds its own parser, so no position or depth carries over between scripts.
program parse(const std::wstring& text)
{
    return parser(tokenize(text)).run();
}

}  // namespace lxscript
