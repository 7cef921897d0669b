#pragma once
// Colours of symbols: RGB with red in the low byte (0x00BBGGRR), plus a
// transparency byte where 255 is opaque and 0 invisible.
#include "platform/com/com_ptr.h"

VK_INTERFACE(IColor);
VK_INTERFACE(IRgbColor);

class IColor : public virtual IUnknown {
public:
    virtual long RGB() = 0;
    virtual void put_RGB(long rgb) = 0;
    virtual unsigned char Transparency() = 0;
    virtual void put_Transparency(unsigned char transparency) = 0;
    // A null colour draws nothing (a hollow fill, no outline).
    virtual bool NullColor() = 0;
    virtual void put_NullColor(bool null_color) = 0;
};

// Components 0-255; other values raise E_INVALIDARG.
class IRgbColor : public virtual IColor {
public:
    virtual long Red() = 0;
    virtual void put_Red(long red) = 0;
    virtual long Green() = 0;
    virtual void put_Green(long green) = 0;
    virtual long Blue() = 0;
    virtual void put_Blue(long blue) = 0;
};
