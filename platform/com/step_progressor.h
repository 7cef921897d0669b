#pragma once
// The progress bar a progress window shows: a message line, and a range
// with a position that Step advances by the step value.
#include <string>

#include "platform/com/com_ptr.h"

VK_INTERFACE(IProgressor);
VK_INTERFACE(IStepProgressor);

class IProgressor : public virtual IUnknown {
public:
    virtual std::wstring Message() const = 0;
    virtual void put_Message(const std::wstring& message) = 0;
    virtual void Step() = 0;
};

class IStepProgressor : public virtual IProgressor {
public:
    virtual long MinRange() const = 0;
    virtual void put_MinRange(long minimum) = 0;
    virtual long MaxRange() const = 0;
    virtual void put_MaxRange(long maximum) = 0;
    virtual long StepValue() const = 0;
    virtual void put_StepValue(long step) = 0;
    virtual long Position() const = 0;
    virtual void put_Position(long position) = 0;
};
