#pragma once
// The progress window of long platform calls, made by a factory for a cancel
// tracker. The window gives itself out as the step progressor of its bar and
// stays bound to the tracker as the tracker's progressor.
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/step_progressor.h"
#include "platform/com/track_cancel.h"

class QWidget;

VK_INTERFACE(IProgressDialog2);
VK_INTERFACE(IProgressDialogFactory);

class IProgressDialog2 : public virtual IUnknown {
public:
    virtual bool CancelEnabled() const = 0;
    virtual void put_CancelEnabled(bool enabled) = 0;
    virtual std::wstring Description() const = 0;
    virtual void put_Description(const std::wstring& description) = 0;
    virtual std::wstring Title() const = 0;
    virtual void put_Title(const std::wstring& title) = 0;
    // 0 to 4; 0 is the window's default animation.
    virtual long Animation() const = 0;
    virtual void put_Animation(long animation) = 0;
};

class IProgressDialogFactory : public virtual IUnknown {
public:
    // A new window owned by `owner` (may be null), bound to `track_cancel`.
    virtual IStepProgressorPtr Create(ITrackCancel* track_cancel, QWidget* owner) = 0;
};
