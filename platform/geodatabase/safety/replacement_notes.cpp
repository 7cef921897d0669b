/*
 * Puts into words, for the user, what a later start did with a replacement that a run left
 * unfinished, or why it left things alone. Each function builds its sentence from the record and
 * the names passed in, and changes neither. None checks that its claim is true, so the caller
 * picks the text that fits the outcome, after any delete or rename it reports.
 */
#include "platform/geodatabase/safety/replacement_notes.h"

#include "platform/com/path_text.h"

namespace gdb {
namespace {

std::wstring where(const ReplacementState& pending)
{
    return com::path_text(pending.workspace);
}

}  // namespace

// `shown` comes from the caller because the new dataset may stand under the unfinished name or
// already under the final one.
std::wstring new_deleted_text(const ReplacementState& pending, const std::wstring& shown)
{
    return L"The unfinished '" + shown + L"' of a run that did not finish in '" + where(pending) + L"' was deleted.";
}

// Needs a record with an unfinished name: it is empty when the new dataset was written under the
// name itself.
std::wstring unfinished_deleted_text(const ReplacementState& pending)
{
    return L"The unfinished '" + pending.unfinished + L"' of a run that did not finish in '" + where(pending) +
        L"' was deleted; '" + pending.name + L"' is as it was.";
}

std::wstring aside_deleted_text(const ReplacementState& pending)
{
    return L"The replaced '" + pending.aside + L"' in '" + where(pending) +
        L"', which a run that did not finish had left, was deleted.";
}

std::wstring put_back_text(const ReplacementState& pending)
{
    return L"'" + pending.name + L"' in '" + where(pending) + L"' was put back from '" + pending.aside +
        L"', where a run that did not finish had left it.";
}

std::wstring as_it_was_text(const ReplacementState& pending)
{
    return L"'" + pending.name + L"' in '" + where(pending) + L"' is as it was before a run that did not finish.";
}

std::wstring new_kept_text(const ReplacementState& pending)
{
    return L"'" + pending.name + L"' in '" + where(pending) + L"' holds what a run that did not finish wrote: the data it "
        L"replaced, set aside as '" + pending.aside + L"', is no longer whole.";
}

std::wstring neither_whole_text(const ReplacementState& pending)
{
    return L"In '" + where(pending) + L"', neither '" + pending.name + L"' as it was before a run that did not finish "
        L"nor what the run wrote is whole; nothing was touched.";
}

// `names` goes in without quotes, so the caller quotes and joins them. The ending depends on
// `pending.old`, which set_aside() fills only for a folder of shapefiles.
std::wstring changed_since_text(const ReplacementState& pending, const std::wstring& names)
{
    return L"In '" + where(pending) + L"', " + names + L" of '" + pending.name +
        L"' changed after a run that did not finish wrote them; they were left as they are" +
        (pending.old.empty() ? std::wstring(L".")
                             : L", and so was '" + pending.aside + L"', the data the run replaced.");
}

// Geodatabase records keep the old class in `old_table`, not `old`, so the caller says through
// `aside_left` whether it remains.
std::wstring class_changed_since_text(const ReplacementState& pending, const std::wstring& shown, bool aside_left)
{
    // For the name 'roads', a class found under 'roads_1' adds ", under 'roads_1',"; one found
    // under 'roads' adds nothing.
    const std::wstring under = shown == pending.name ? std::wstring() : L", under '" + shown + L"',";
    return L"In '" + where(pending) + L"', the new '" + pending.name + L"' that a run that did not finish wrote" +
        under + L" changed after the run; it was left as it is" +
        (aside_left ? L", and so was '" + pending.aside + L"', the data the run replaced." : std::wstring(L"."));
}

std::wstring differs_text(const ReplacementState& pending, const std::wstring& names)
{
    return L"In '" + where(pending) + L"', nothing of '" + pending.aside + L"', which a run that did not finish set aside, "
        L"was touched: " + names + L" differ from what the run recorded.";
}

std::wstring left_alone_text(const ReplacementState& pending, const std::wstring& names)
{
    return L"In '" + where(pending) + L"', " + names +
        L" were left as they are: a run that did not finish there neither made nor set them aside.";
}

}  // namespace gdb
