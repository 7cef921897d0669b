#pragma once
// Geoprocessing messages: one text with a type and an error code, and the
// ordered list a validation or a run fills. The list may be read from
// another thread while a run adds to it (a progress display).
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/hresult.h"

enum esriGPMessageType {
    esriGPMessageTypeEmpty = -1,
    esriGPMessageTypeInformative = 0,
    esriGPMessageTypeWarning = 50,
    esriGPMessageTypeError = 100,
    esriGPMessageTypeAbort = 200,
};

enum esriGPMessageSeverity {
    esriGPMessageSeverityInformative = 0,
    esriGPMessageSeverityWarning = 1,
    esriGPMessageSeverityError = 2,
};

VK_INTERFACE(IGPMessage);
VK_INTERFACE(IGPMessages);

class IGPMessage : public virtual IUnknown {
public:
    virtual esriGPMessageType Type() const = 0;
    virtual void put_Type(esriGPMessageType type) = 0;
    virtual HRESULT ErrorCode() const = 0;
    virtual void put_ErrorCode(HRESULT code) = 0;
    virtual std::wstring Description() const = 0;
    virtual void put_Description(const std::wstring& text) = 0;

    // An abort counts as an error.
    bool IsError() const { return Type() >= esriGPMessageTypeError; }
    bool IsWarning() const { return Type() == esriGPMessageTypeWarning; }
    bool IsAbort() const { return Type() == esriGPMessageTypeAbort; }
    bool IsInformational() const { return Type() == esriGPMessageTypeInformative; }
};

class IGPMessages : public virtual IUnknown {
public:
    virtual long Count() const = 0;
    // The message at index itself (checks edit it in place); E_INVALIDARG
    // outside the list.
    virtual IGPMessagePtr GetMessage(long index) const = 0;
    virtual void Replace(long index, IGPMessage* message) = 0;
    virtual void Add(IGPMessage* message) = 0;
    virtual void AddError(HRESULT code, const std::wstring& text) = 0;
    virtual void AddWarning(const std::wstring& text) = 0;
    virtual void AddMessage(const std::wstring& text) = 0;
    virtual void AddAbort(const std::wstring& text) = 0;
    virtual void Clear() = 0;
    // Error (2) when any message is an error or an abort, warning (1) when
    // any is a warning, else informative (0).
    virtual esriGPMessageSeverity MaxSeverity() const = 0;
};

namespace gp {

IGPMessagePtr new_message(esriGPMessageType type = esriGPMessageTypeInformative, HRESULT code = 0,
                          const std::wstring& text = {});
IGPMessagesPtr new_messages();

// The informative message without text that means "no problem".
inline IGPMessagePtr no_problem()
{
    return new_message();
}

}  // namespace gp
