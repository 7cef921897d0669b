#pragma once
// What a start tells of a replacement that did not finish, in words for the
// user.
#include <string>

#include "platform/geodatabase/safety/replacement_record_text.h"

namespace gdb {

// "The unfinished 'shown' … was deleted."
std::wstring new_deleted_text(const ReplacementState& pending, const std::wstring& shown);
// The same, the old dataset still under its name.
std::wstring unfinished_deleted_text(const ReplacementState& pending);
std::wstring aside_deleted_text(const ReplacementState& pending);
std::wstring put_back_text(const ReplacementState& pending);
std::wstring as_it_was_text(const ReplacementState& pending);
// The old dataset could not come back whole, so the new one took the name.
std::wstring new_kept_text(const ReplacementState& pending);
// Neither could be made whole: nothing was touched.
std::wstring neither_whole_text(const ReplacementState& pending);
// The new dataset was changed after the run was killed: `names`, quoted and
// joined, are what changed; nothing was touched.
std::wstring changed_since_text(const ReplacementState& pending, const std::wstring& names);
// The same for the new class of a geodatabase, found under `shown`;
// `aside_left`: the old one is still set aside.
std::wstring class_changed_since_text(const ReplacementState& pending, const std::wstring& shown, bool aside_left);
// The set-aside dataset was left whole: `names`, quoted and joined, are
// what differs from the record.
std::wstring differs_text(const ReplacementState& pending, const std::wstring& names);
// Datasets or files under the run's names that it neither made nor set
// aside, named once: `names` quoted and joined.
std::wstring left_alone_text(const ReplacementState& pending, const std::wstring& names);

}  // namespace gdb
