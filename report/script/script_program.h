#pragma once
// The parsed form of a report script: statements, expressions and the
// procedures it declares. Made by parse(); run by the interpreter.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "report/script/script_value.h"

namespace lxscript {

struct expr;
using expr_ptr = std::unique_ptr<expr>;

struct expr {
    enum class kind { literal, name, member, call, unary, binary };
    kind what = kind::literal;
    int line = 0;
    value literal;
    std::wstring name;  // name, member or called name (lower case)
    expr_ptr base;  // member: the object; call: the callee
    std::vector<expr_ptr> args;  // call arguments
    std::wstring op;  // unary or binary operator (lower case)
    expr_ptr left, right;
};

struct stmt;
using block = std::vector<std::unique_ptr<stmt>>;

struct stmt {
    enum class kind { dim, constant, assign, call, if_, for_, do_loop, exit_, option_explicit, on_error };
    kind what = kind::call;
    int line = 0;
    std::vector<std::wstring> names;  // dim: the names; assign, const, for: [0] the variable
    expr_ptr target;  // call: the called expression
    expr_ptr value;  // assign, const: the value; if, do: the condition
    expr_ptr to, step;  // for
    std::vector<expr_ptr> args;  // call arguments
    std::vector<std::pair<expr_ptr, block>> branches;  // if: condition and body; a null condition is Else
    block body;  // for, do
    bool test_at_end = false;  // do: Loop While/Until
    bool until = false;  // do: Until instead of While
    std::wstring exit_what;  // exit: "for", "do", "sub", "function"
    bool resume_next = false;  // on error
};

struct procedure {
    std::wstring name;  // lower case
    bool is_function = false;
    std::vector<std::wstring> params;  // lower case
    block body;
};

struct program {
    block statements;
    std::map<std::wstring, procedure> procedures;
};

// Parses a script; raises a compile script_error on bad input. Bounded:
// nesting deeper than the limit is a compile error, never a stack overflow.
program parse(const std::wstring& text);

inline constexpr int max_nesting = 200;

}  // namespace lxscript
