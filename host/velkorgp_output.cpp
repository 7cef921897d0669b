/*
 * Turns wide text into UTF-8 lines on the two standard streams, and a run's messages into such
 * lines with a prefix for their severity.
 */
#include "host/velkorgp_output.h"

#include <cstdio>

#include "platform/com/text_encoding.h"

namespace velkorgp {
namespace {

void write_line(std::FILE* stream, const std::wstring& line)
{
    const std::string text = com::utf8_from_wide(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stream);
    // Flushed line by line, so a pipe or file receives each line as it is printed.
    std::fflush(stream);
}

}  // namespace

void print(const std::wstring& line)
{
    write_line(stdout, line);
}

void print_error(const std::wstring& line)
{
    write_line(stderr, line);
}

std::wstring message_line(IGPMessage* message)
{
    const std::wstring text = message->Description();
    if (text.empty())
        return {};
    if (message->IsError())
        return L"ERROR: " + text;
    if (message->IsWarning())
        return L"WARNING: " + text;
    return text;
}

void print_messages(IGPMessages* messages, long first)
{
    // A null list prints nothing; with first = 2 and five messages, indexes 2, 3 and 4 are
    // printed.
    for (long i = first; messages && i < messages->Count(); ++i)
        if (const std::wstring line = message_line(messages->GetMessage(i)); !line.empty())
            print(line);
}

}  // namespace velkorgp
