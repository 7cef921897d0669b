/*
 * Scans, merges and writes validation messages, and turns a COM failure into message text. Both
 * merge functions compare the numeric values of the message types as severity and write through
 * write_message, so a target's type, text and code change together.
 */
#include "geoprocessing/gp_messages.h"

#include "core/text_conversions.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"

namespace gputils {

bool has_error_messages(IGPMessages* messages)
{
    if (!messages)
        return false;
    for (long i = 0; i < messages->Count(); ++i)
        if (messages->GetMessage(i)->IsError())
            return true;
    return false;
}

void write_message(IGPMessage* message, esriGPMessageType type, HRESULT code, const std::wstring& text)
{
    message->put_Type(type);
    message->put_Description(text);
    message->put_ErrorCode(code);
}

void merge_message(IGPMessage* target, IGPMessage* source)
{
    // An equal type leaves the target alone, so the first of several equally severe messages
    // stays.
    if (source && source->Type() > target->Type())
        write_message(target, source->Type(), source->ErrorCode(), source->Description());
}

void merge_field_message(IGPMessage* target, IGPMessage* source, const std::wstring& display_name)
{
    // Only a lower type is turned away here, so the last of several equals wins.
    if (!source || source->Type() < target->Type())
        return;
    const std::wstring text = source->Description();
    // An empty text stays empty and does not become a bare display name with a colon.
    write_message(target, source->Type(), source->ErrorCode(), text.empty() ? text : display_name + L": " + text);
}

std::wstring com_error_text(const _com_error& error)
{
    // A failure that describes itself needs no "Unspecified error" before
    // it; one that collected several descriptions gives them all.
    const auto& info = error.ErrorInfo();
    if (!error.Description().empty() && (!info || info->collection.empty()))
        return error.Description();
    std::wstring text = utils::from_utf8(utils::com_error_description(error));
    // Each pass drops one line break, from the end first; breaks inside the text stay.
    while (!text.empty() && (text.back() == L'\n' || text.front() == L'\n'))
        text.erase(text.back() == L'\n' ? text.size() - 1 : 0, 1);
    return text;
}

}  // namespace gputils
