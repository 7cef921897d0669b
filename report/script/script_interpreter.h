#pragma once
// Runs parsed report scripts. A script reaches nothing but its own variables,
// the built-in functions and the members of one named item; every run is
// bounded in steps and in call depth.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "report/script/script_program.h"
#include "report/script/script_value.h"

namespace lxscript {

// The object a script reaches by name (and whose members it may call bare).
class named_item {
public:
    virtual ~named_item() = default;
    // The dispatch id of a member, -1 when it has none.
    virtual int dispatch_id(const std::wstring& lower_case_member) const = 0;
    // Reads a property (no arguments) or calls a method; raises script_error.
    virtual value invoke(int dispatch_id, const std::vector<value>& args) = 0;
};

struct run_limits {
    std::int64_t max_steps = 1'000'000;
    int max_call_depth = 64;
    // All runs for one report together; counted by the caller's step budget.
    std::int64_t max_report_steps = 20'000'000;
};

// Steps left to the runs that share it; one per report.
struct step_budget {
    std::int64_t left = 0;
};

class interpreter {
public:
    // `item_name` is compared without regard to case. A run also spends
    // `shared`, when given, and stops once it is used up.
    interpreter(std::wstring item_name, named_item* item, run_limits limits = {}, step_budget* shared = nullptr);

    // Parses and runs; raises script_error (compile errors before anything runs).
    void run(const std::wstring& text);

private:
    enum class flow { normal, exit_for, exit_do, exit_procedure };
    struct frame {
        std::map<std::wstring, value> locals;
        const procedure* proc = nullptr;
    };

    flow exec_block(const block& b);
    flow exec(const stmt& s);
    value eval(const expr& e);
    value eval_binary(const expr& e);
    value call_name(const std::wstring& name, const std::vector<const expr*>& args, int line, bool as_statement);
    value call_member(const expr& member, const std::vector<const expr*>& args, int line);
    value call_procedure(const procedure& proc, const std::vector<value>& args, int line);
    value* find_variable(const std::wstring& name);
    void assign(const std::wstring& name, value v, int line);
    void step(int line);

    std::wstring item_name_;
    named_item* item_;
    run_limits limits_;
    step_budget* shared_;
    const program* program_ = nullptr;
    std::map<std::wstring, value> globals_;
    std::map<std::wstring, bool> constants_;
    std::vector<frame> frames_;
    std::int64_t steps_ = 0;
    bool explicit_ = false;
    bool resume_next_ = false;
};

// The built-in functions; `found` is false for a name that is none of them.
value call_builtin(const std::wstring& lower_case_name, const std::vector<value>& args, bool& found);

}  // namespace lxscript
