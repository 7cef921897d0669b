#pragma once
// Runs a tool dialog onto an output that exists already: No keeps the
// dialog open, Yes closes it to run; one question each time. Either way the
// old data stays whole under its name until a run keeps its replacement.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/output_dataset.h"
#include "core/text_conversions.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {

// `run` runs the dialog onto the output at `path` (through run_to_ok) and
// gives its result.
using dialog_run = std::function<int(const std::wstring& path, ui::dialog_driver& driver, int answer)>;

// One run of a dialog: `fill` makes its entries, then OK (and Cancel when it
// stays open); `answer` answers the question OK asks.
template <class Dialog>
int run_to_ok(Dialog& dialog, ui::dialog_driver& driver, int answer, const std::function<void(ui::window_probe&)>& fill)
{
    driver.on_next_window([&](ui::window_probe& w) {
        fill(w);
        w.press(IDOK);
        if (w.is_open())
            w.press(IDCANCEL);
    });
    driver.answer_next_message_box(answer);
    return dialog.DoModal();
}

// The dataset at `path` exists and has the field OLD.
inline void expect_one_replace_question(const std::wstring& path, const std::wstring& name, const dialog_run& run)
{
    const std::wstring question = L"The output " + path + L" already exists.\nReplace it?";
    for (const int answer : {IDNO, IDYES}) {
        ui::dialog_driver driver;
        EXPECT_EQ(run(path, driver, answer), answer == IDYES ? IDOK : IDCANCEL) << utils::to_utf8(name);
        EXPECT_EQ(driver.messages(), std::vector<std::wstring>{question}) << utils::to_utf8(name);
        EXPECT_GE(utils::open_table(path)->FindField(L"OLD"), 0) << utils::to_utf8(name);
    }
}

}  // namespace velkor::test
