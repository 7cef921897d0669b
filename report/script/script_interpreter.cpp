/*
 * Walks the parsed tree of a report script and carries out its statements directly. run hands the
 * top-level statements to exec_block, which passes them one at a time to exec; exec uses eval for
 * expressions, and call_procedure returns to exec_block with a new frame. Variables are sought in
 * the innermost frame and then in the globals, before procedures, built-ins and the item's
 * members. Errors travel as script_error exceptions to exec_block, where On Error Resume Next
 * takes effect, while Exit statements travel as flow values.
 */
#include "report/script/script_interpreter.h"

#include <cmath>
#include <cwctype>
#include <limits>

#include "report/script/script_error.h"

namespace lxscript {
namespace {

// Booleans and Empty count as integers here, so eval_binary can give a sum or product of them as a
// long.
bool is_integral(const value& v)
{
    return v.is_long() || v.is_bool() || v.is_empty();
}

// Goes back to a long when the double is whole and fits 32 bits, else keeps the double. Loop
// counters and negation use it too, so a counter that starts at 1.0 is stored as the long 1.
value number_result(double d)
{
    if (std::nearbyint(d) == d && d >= std::numeric_limits<std::int32_t>::min() &&
        d <= std::numeric_limits<std::int32_t>::max())
        return value(static_cast<std::int32_t>(d));
    return value(d);
}

// A text operand of arithmetic takes its numeric form; other text mismatches.
double arithmetic_operand(const value& v)
{
    return v.to_double();
}

// Returns -1, 0 or 1. Neither side may be Null: the mixed branch takes it that one side is text,
// and eval_binary answers Null before it gets here.
int compare(const value& a, const value& b)
{
    auto numeric = [](const value& v) { return v.is_long() || v.is_double() || v.is_bool(); };
    if (a.is_text() && b.is_text()) {
        const auto& x = std::get<std::wstring>(a.raw());
        const auto& y = std::get<std::wstring>(b.raw());
        // Two texts compare character by character, with case, even when both look like numbers:
        // "10" sorts before "9", while "10" against the number 9 is compared as 10 and 9.
        return x < y ? -1 : (x == y ? 0 : 1);
    }
    double x = 0, y = 0;
    if ((numeric(a) || a.is_empty()) && (numeric(b) || b.is_empty())) {
        x = a.to_double();
        y = b.to_double();
    } else {
        // a number against a text: numerically when the text is a number, else as texts
        const value& text = a.is_text() ? a : b;
        double parsed = 0;
        if (!parse_number(std::get<std::wstring>(text.raw()), parsed)) {
            const auto xa = a.to_text(), yb = b.to_text();
            return xa < yb ? -1 : (xa == yb ? 0 : 1);
        }
        x = a.is_text() ? parsed : a.to_double();
        y = b.is_text() ? parsed : b.to_double();
    }
    return x < y ? -1 : (x == y ? 0 : 1);
}

bool logical(const value& v)
{
    return v.is_bool();
}

value concatenate(const std::wstring& a, const std::wstring& b, int line)
{
    // Checked before the sum is built, so a script that keeps doubling a text is stopped without
    // the allocation.
    check_text_length(a.size() + b.size(), line);
    return value(a + b);
}

}  // namespace

// Keeps plain pointers to the item and the shared budget and frees neither, so both must outlive
// the runs. The name is lowered once here and later compared with ==, which relies on names in the
// parsed program being lower case.
interpreter::interpreter(std::wstring item_name, named_item* item, run_limits limits, step_budget* shared)
    : item_name_(std::move(item_name)), item_(item), limits_(limits), shared_(shared)
{
    for (auto& c : item_name_)
        c = static_cast<wchar_t>(std::towlower(c));
}

void interpreter::run(const std::wstring& text)
{
    const program p = parse(text);
    // Points at a local of this function, so it has to be cleared on both ways out. Parsing comes
    // first: a compile error leaves the state of the previous run as it was.
    program_ = &p;
    globals_.clear();
    constants_.clear();
    frames_.clear();
    steps_ = 0;
    explicit_ = false;
    resume_next_ = false;
    try {
        exec_block(p.statements);
    } catch (...) {
        program_ = nullptr;
        throw;
    }
    program_ = nullptr;
}

// Called for each statement, each expression node and each pass of a loop, so even a loop with an
// empty body uses up its allowance.
void interpreter::step(int line)
{
    if (++steps_ > limits_.max_steps)
        raise(err_step_limit, L"Script stopped: it ran more than " + std::to_wstring(limits_.max_steps) + L" steps",
              false, line);
    if (shared_ && --shared_->left < 0) {
        // Put back to 0 so that the budget stays used up without sinking further; the next run
        // that shares it fails at its first step.
        shared_->left = 0;
        raise(err_step_limit,
              L"Script stopped: the report's scripts ran more than " + std::to_wstring(limits_.max_report_steps) +
                  L" steps",
              false, line);
    }
}

interpreter::flow interpreter::exec_block(const block& b)
{
    for (const auto& s : b) {
        flow f = flow::normal;
        try {
            f = exec(*s);
        } catch (script_error& e) {
            // Built-ins raise without a line, so the statement's line is filled in here. The
            // innermost block does it first, and outer blocks keep that line.
            if (e.line == 0)
                e.line = s->line;
            // The step limit and stack exhaustion are never resumed, or a script could go on past
            // its bounds. An error in an If condition surfaces in the block around the If, so
            // resuming skips the whole If.
            if (resume_next_ && e.code != err_step_limit && e.code != err_out_of_stack)
                continue;
            throw;
        }
        // An Exit stops the remaining statements and is handed up until the matching loop or
        // call_procedure takes it.
        if (f != flow::normal)
            return f;
    }
    return flow::normal;
}

// Looks only at the innermost frame and the globals; a procedure does not see its caller's locals.
// Returns nullptr when the name is no variable.
value* interpreter::find_variable(const std::wstring& name)
{
    if (!frames_.empty()) {
        auto& locals = frames_.back().locals;
        if (auto it = locals.find(name); it != locals.end())
            return &it->second;
    }
    if (auto it = globals_.find(name); it != globals_.end())
        return &it->second;
    return nullptr;
}

void interpreter::assign(const std::wstring& name, value v, int line)
{
    if (constants_.count(name))
        raise(static_cast<std::int32_t>(0x800A01F5), L"Illegal assignment: '" + name + L"'", false, line);
    // Comes before the reserved-name test below, which lets a function assign its own name:
    // call_procedure has already made that name a local. A declared variable may likewise share a
    // name with a member of the item.
    if (value* slot = find_variable(name)) {
        *slot = std::move(v);
        return;
    }
    if (name == item_name_ || (program_ && program_->procedures.count(name)) ||
        (item_ && item_->dispatch_id(name) >= 0))
        raise(static_cast<std::int32_t>(0x800A01F5), L"Illegal assignment: '" + name + L"'", false, line);
    if (explicit_)
        raise(err_undefined_variable, L"Variable is undefined: '" + name + L"'", false, line);
    // Without Option Explicit the first assignment creates the variable in the current scope, so
    // inside a procedure it is local.
    if (!frames_.empty())
        frames_.back().locals[name] = std::move(v);
    else
        globals_[name] = std::move(v);
}

interpreter::flow interpreter::exec(const stmt& s)
{
    step(s.line);
    switch (s.what) {
    case stmt::kind::option_explicit: explicit_ = true; return flow::normal;
    case stmt::kind::on_error: resume_next_ = s.resume_next; return flow::normal;
    case stmt::kind::dim:
        for (const auto& n : s.names) {
            auto& scope = frames_.empty() ? globals_ : frames_.back().locals;
            // try_emplace leaves an existing variable alone, so a Dim inside a loop does not reset
            // it on later passes.
            scope.try_emplace(n);
        }
        return flow::normal;
    case stmt::kind::constant: {
        value v = eval(*s.value);
        auto& scope = frames_.empty() ? globals_ : frames_.back().locals;
        // Written straight into the scope, because assign refuses a name once it is marked
        // constant and a Const in a loop would fail on its second pass.
        scope[s.names[0]] = std::move(v);
        constants_[s.names[0]] = true;
        return flow::normal;
    }
    case stmt::kind::assign: assign(s.names[0], eval(*s.value), s.line); return flow::normal;
    case stmt::kind::call: {
        std::vector<const expr*> args;
        for (const auto& a : s.args)
            args.push_back(a.get());
        if (s.target->what == expr::kind::member)
            call_member(*s.target, args, s.line);
        else
            call_name(s.target->name, args, s.line, true);
        return flow::normal;
    }
    case stmt::kind::if_:
        for (const auto& [condition, body] : s.branches) {
            if (condition) {
                const value c = eval(*condition);
                // A Null condition counts as false, and the next branch is tried. The branch with
                // no condition is the Else.
                if (c.is_null() || !c.to_bool())
                    continue;
            }
            return exec_block(body);
        }
        return flow::normal;
    case stmt::kind::for_: {
        // Start, end and step are evaluated once, before the counter is assigned, so changing them
        // in the body does not move the bounds.
        const double start = eval(*s.value).to_double();
        const double end = eval(*s.to).to_double();
        const value step_value = s.step ? eval(*s.step) : value(std::int32_t{1});
        const double increment = step_value.to_double();
        const std::wstring& var = s.names[0];
        assign(var, number_result(start), s.line);
        for (;;) {
            // The counter is read back from the variable on each pass, so the body can change it.
            // For i = 1 To 10 Step 4 runs with 1, 5 and 9 and leaves i at 13. A step of 0 counts
            // as upward and does not end by itself while the counter is within the end value.
            const value* counter = find_variable(var);
            const double v = counter ? counter->to_double() : 0;
            if (increment >= 0 ? v > end : v < end)
                break;
            step(s.line);
            const flow f = exec_block(s.body);
            if (f == flow::exit_for)
                break;
            if (f != flow::normal)
                return f;
            const value* after = find_variable(var);
            assign(var, number_result((after ? after->to_double() : 0) + increment), s.line);
        }
        return flow::normal;
    }
    case stmt::kind::do_loop: {
        // Says whether to go on. A loop without a condition goes on until an Exit or an error; a
        // Null condition counts as false, which ends a While but keeps an Until running.
        auto holds = [&] {
            if (!s.value)
                return true;
            const value c = eval(*s.value);
            const bool b = !c.is_null() && c.to_bool();
            return s.until ? !b : b;
        };
        for (;;) {
            if (!s.test_at_end && !holds())
                break;
            step(s.line);
            const flow f = exec_block(s.body);
            if (f == flow::exit_do)
                break;
            if (f != flow::normal)
                return f;
            if (s.test_at_end && !holds())
                break;
        }
        return flow::normal;
    }
    case stmt::kind::exit_:
        if (s.exit_what == L"for")
            return flow::exit_for;
        if (s.exit_what == L"do")
            return flow::exit_do;
        if (frames_.empty())
            raise(err_syntax, L"Invalid 'exit' statement", false, s.line);
        return flow::exit_procedure;
    }
    return flow::normal;
}

// Arguments are copied into the new frame, so changes to a parameter do not reach the caller. The
// depth test comes before the push: with a limit of 64, the 65th nested call raises.
value interpreter::call_procedure(const procedure& proc, const std::vector<value>& args, int line)
{
    if (static_cast<int>(frames_.size()) >= limits_.max_call_depth)
        raise(err_out_of_stack, L"Out of stack space", false, line);
    if (args.size() != proc.params.size())
        raise(err_wrong_arguments, L"Wrong number of arguments or invalid property assignment: '" + proc.name + L"'",
              false, line);
    frame f;
    f.proc = &proc;
    for (std::size_t i = 0; i < args.size(); ++i)
        f.locals[proc.params[i]] = args[i];
    // Gives the function's name a local slot; assigning to it sets the result, and the default
    // value is returned if the body never does.
    if (proc.is_function)
        f.locals.try_emplace(proc.name);
    frames_.push_back(std::move(f));
    const bool saved_resume = resume_next_;
    try {
        exec_block(proc.body);
    } catch (...) {
        // The frame must go even on an error, since the caller may resume and would otherwise work
        // on the callee's locals. Restoring resume_next_ keeps an On Error in the callee from
        // leaking out.
        frames_.pop_back();
        resume_next_ = saved_resume;
        throw;
    }
    // Copied before the pop, which destroys the locals.
    value result = proc.is_function ? frames_.back().locals[proc.name] : value();
    frames_.pop_back();
    resume_next_ = saved_resume;
    return result;
}

// Tries the script's procedures first, then built-ins, then the item's members, so a script can
// replace a built-in by defining its name. Arguments are evaluated before any lookup, and their
// errors come ahead of one about the name.
value interpreter::call_name(const std::wstring& name, const std::vector<const expr*>& arg_exprs, int line,
                             bool as_statement)
{
    std::vector<value> args;
    for (const expr* a : arg_exprs)
        args.push_back(eval(*a));
    if (program_) {
        if (auto it = program_->procedures.find(name); it != program_->procedures.end())
            return call_procedure(it->second, args, line);
    }
    if (name == L"createobject" || name == L"getobject")
        raise(err_cannot_create_object,
              L"ActiveX component can't create object: '" + (args.empty() ? std::wstring() : args[0].to_text()) + L"'",
              false, line);
    bool found = false;
    value result = call_builtin(name, args, found);
    if (found)
        return result;
    if (item_) {
        const int id = item_->dispatch_id(name);
        if (id >= 0)
            return item_->invoke(id, args);
    }
    // Reached for a bare name in an expression that nothing knows: an unset variable, read as the
    // default value unless Option Explicit is on. As a statement, or with arguments, it is a type
    // mismatch.
    if (!as_statement && args.empty() && arg_exprs.empty()) {
        if (name == item_name_)
            raise(err_object_required, L"Object doesn't support this property or method", false, line);
        if (explicit_)
            raise(err_undefined_variable, L"Variable is undefined: '" + name + L"'", false, line);
        return value();
    }
    raise(err_type_mismatch, L"Type mismatch: '" + name + L"'", false, line);
}

value interpreter::call_member(const expr& member, const std::vector<const expr*>& arg_exprs, int line)
{
    if (member.base->what != expr::kind::name || member.base->name != item_name_)
        raise(err_object_required, L"Object required: '" + (member.base->name) + L"'", false, line);
    // The member is resolved before the arguments are evaluated, so an unknown member raises
    // without running their side effects.
    const int id = item_ ? item_->dispatch_id(member.name) : -1;
    if (id < 0)
        raise(static_cast<std::int32_t>(0x800A01B6),
              L"Object doesn't support this property or method: '" + member.base->name + L"." + member.name + L"'",
              false, line);
    std::vector<value> args;
    for (const expr* a : arg_exprs)
        args.push_back(eval(*a));
    return item_->invoke(id, args);
}

value interpreter::eval(const expr& e)
{
    step(e.line);
    switch (e.what) {
    case expr::kind::literal: return e.literal;
    case expr::kind::name: {
        // Variables hide procedures and built-ins of the same name. Inside a function its bare
        // name therefore reads the result so far instead of calling it again.
        if (value* v = find_variable(e.name))
            return *v;
        return call_name(e.name, {}, e.line, false);
    }
    case expr::kind::member: return call_member(e, {}, e.line);
    case expr::kind::call: {
        std::vector<const expr*> args;
        for (const auto& a : e.args)
            args.push_back(a.get());
        if (e.base->what == expr::kind::member)
            return call_member(*e.base, args, e.line);
        // A procedure wins over a variable here, so a function can recurse with f(n - 1) although
        // its name is also a local. Any other variable followed by arguments is a type mismatch.
        const bool is_procedure = program_ && program_->procedures.count(e.base->name);
        if (!is_procedure && find_variable(e.base->name))
            raise(err_type_mismatch, L"Type mismatch: '" + e.base->name + L"'", false, e.line);
        return call_name(e.base->name, args, e.line, false);
    }
    case expr::kind::unary: {
        const value v = eval(*e.left);
        if (v.is_null())
            return v;
        // A boolean is negated as a boolean, anything else bit by bit: Not 1 is -2.
        if (e.op == L"not")
            return logical(v) ? value(!v.to_bool()) : value(static_cast<std::int32_t>(~v.to_long()));
        if (e.op == L"+")
            return v.is_text() ? value(v.to_double()) : v;
        // Negating the lowest 32-bit integer would overflow, so it goes through double and stays
        // one, 2147483648.
        if (v.is_long() && std::get<std::int32_t>(v.raw()) != std::numeric_limits<std::int32_t>::min())
            return value(static_cast<std::int32_t>(-std::get<std::int32_t>(v.raw())));
        return number_result(-v.to_double());
    }
    case expr::kind::binary: return eval_binary(e);
    }
    return value();
}

value interpreter::eval_binary(const expr& e)
{
    const value a = eval(*e.left);
    // Both sides are evaluated, with no short circuit: in x <> 0 And 10 / x > 1 the division still
    // runs when x is 0.
    const value b = eval(*e.right);
    const std::wstring& op = e.op;
    // Handled ahead of the Null test, because & treats Null as empty text while the operators
    // below return Null.
    if (op == L"&")
        return concatenate(a.is_null() ? std::wstring() : a.to_text(), b.is_null() ? std::wstring() : b.to_text(),
                           e.line);
    if (a.is_null() || b.is_null())
        return value::null();
    if (op == L"=" || op == L"<>" || op == L"<" || op == L">" || op == L"<=" || op == L">=") {
        const int c = compare(a, b);
        if (op == L"=")
            return value(c == 0);
        if (op == L"<>")
            return value(c != 0);
        if (op == L"<")
            return value(c < 0);
        if (op == L">")
            return value(c > 0);
        if (op == L"<=")
            return value(c <= 0);
        return value(c >= 0);
    }
    if (op == L"and" || op == L"or" || op == L"xor" || op == L"eqv" || op == L"imp") {
        // Two booleans give a boolean. Any other pair is combined bit by bit as longs: 6 And 3 is
        // 2, and 6 Eqv 3 is ~5, that is -6.
        if (logical(a) && logical(b)) {
            const bool x = a.to_bool(), y = b.to_bool();
            if (op == L"and")
                return value(x && y);
            if (op == L"or")
                return value(x || y);
            if (op == L"xor")
                return value(x != y);
            if (op == L"eqv")
                return value(x == y);
            return value(!x || y);
        }
        const std::int32_t x = a.to_long(), y = b.to_long();
        if (op == L"and")
            return value(static_cast<std::int32_t>(x & y));
        if (op == L"or")
            return value(static_cast<std::int32_t>(x | y));
        if (op == L"xor")
            return value(static_cast<std::int32_t>(x ^ y));
        if (op == L"eqv")
            return value(static_cast<std::int32_t>(~(x ^ y)));
        return value(static_cast<std::int32_t>(~x | y));
    }
    if (op == L"+" && a.is_text() && b.is_text())
        return concatenate(std::get<std::wstring>(a.raw()), std::get<std::wstring>(b.raw()), e.line);
    // Text plus Empty returns the text unchanged; without this case it would go on to arithmetic
    // and need to be a number.
    if (op == L"+" && ((a.is_text() && b.is_empty()) || (a.is_empty() && b.is_text())))
        return a.is_text() ? a : b;
    if (op == L"/") {
        const double y = arithmetic_operand(b);
        if (y == 0)
            raise(err_division_by_zero, L"Division by zero", false, e.line);
        return value(arithmetic_operand(a) / y);
    }
    if (op == L"\\" || op == L"mod") {
        const std::int32_t y = a.is_null() ? 0 : b.to_long();
        const std::int32_t x = a.to_long();
        if (y == 0)
            raise(err_division_by_zero, L"Division by zero", false, e.line);
        // This quotient, 2147483648, does not fit 32 bits, and both / and % are undefined for it
        // in C++. It is returned as a double, with remainder 0.
        if (x == std::numeric_limits<std::int32_t>::min() && y == -1)
            return op == L"mod" ? value(std::int32_t{0}) : value(-static_cast<double>(x));
        return value(static_cast<std::int32_t>(op == L"mod" ? x % y : x / y));
    }
    if (op == L"^")
        return value(std::pow(arithmetic_operand(a), arithmetic_operand(b)));
    const double x = arithmetic_operand(a), y = arithmetic_operand(b);
    double r = 0;
    if (op == L"+")
        r = x + y;
    else if (op == L"-")
        r = x - y;
    else
        r = x * y;
    // Computing in double keeps integer overflow out: 2147483647 + 1 becomes the double
    // 2147483648. With a text or double operand the result stays a double, so "2" + 3 gives 5 as a
    // double.
    if (is_integral(a) && is_integral(b))
        return number_result(r);
    return value(r);
}

}  // namespace lxscript
