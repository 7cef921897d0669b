/*
 * Keeps an ordered list of shared message pointers under one mutex. The helpers that take a text
 * build a message and pass it to Add, so the null check and the locking sit there. The lock covers
 * the list and not the messages: an edit made through a pointer from GetMessage runs outside it.
 */
#include <mutex>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geoprocessing/gp_message.h"

namespace gp {
namespace {

class GPMessages final : public com::Object<IGPMessages> {
public:
    long Count() const override
    {
        std::lock_guard lock(mutex_);
        return static_cast<long>(messages_.size());
    }
    // The range check and the read share one lock, but a Count taken earlier may be out of date by
    // now: after a Clear between the two calls this raises E_INVALIDARG.
    IGPMessagePtr GetMessage(long index) const override
    {
        std::lock_guard lock(mutex_);
        return messages_[checked(index)];
    }
    void Replace(long index, IGPMessage* message) override
    {
        std::lock_guard lock(mutex_);
        messages_[checked(index)] = message;
    }
    void Add(IGPMessage* message) override
    {
        if (!message)
            _com_issue_errorex(E_POINTER, L"No message to add.");
        std::lock_guard lock(mutex_);
        messages_.emplace_back(message);
    }
    // Takes no lock itself, as Add locks mutex_ and a std::mutex must not be locked twice by one
    // thread.
    void AddError(HRESULT code, const std::wstring& text) override
    {
        Add(new_message(esriGPMessageTypeError, code, text));
    }
    void AddWarning(const std::wstring& text) override { Add(new_message(esriGPMessageTypeWarning, 0, text)); }
    void AddMessage(const std::wstring& text) override { Add(new_message(esriGPMessageTypeInformative, 0, text)); }
    void AddAbort(const std::wstring& text) override { Add(new_message(esriGPMessageTypeAbort, E_ABORT, text)); }
    void Clear() override
    {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }
    // An error ends the scan because nothing ranks higher, while a warning only raises the result,
    // as an error may still follow. An empty list gives informative.
    esriGPMessageSeverity MaxSeverity() const override
    {
        std::lock_guard lock(mutex_);
        esriGPMessageSeverity severity = esriGPMessageSeverityInformative;
        for (const auto& message : messages_) {
            if (message->IsError())
                return esriGPMessageSeverityError;
            if (message->IsWarning())
                severity = esriGPMessageSeverityWarning;
        }
        return severity;
    }

private:
    // Call with mutex_ held, so that the size tested is still the size when the index is used.
    // With three messages 0 to 2 pass; -1 and 3 raise.
    std::size_t checked(long index) const
    {
        if (index < 0 || index >= static_cast<long>(messages_.size()))
            _com_issue_errorex(E_INVALIDARG, L"Message index " + std::to_wstring(index) + L" is out of range.");
        return static_cast<std::size_t>(index);
    }

    mutable std::mutex mutex_;
    std::vector<IGPMessagePtr> messages_;
};

}  // namespace

IGPMessagesPtr new_messages()
{
    return com::make<GPMessages>();
}

}  // namespace gp
