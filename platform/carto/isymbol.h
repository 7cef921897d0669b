/*
 * Declares the abstract interfaces through which the map's symbols are styled; the drawing itself
 * has no method here. ISymbol holds only the raster operation, and the marker, line, fill and text
 * families derive from it and add their own colour and measures. Narrower interfaces add a style,
 * a font character or arrow dimensions. The families meet where a fill hands out and takes a line
 * symbol as its outline. Inheritance is virtual throughout, so an object that implements several
 * of these interfaces still has one ISymbol part and one raster operation.
 */
#pragma once
// Symbols: how markers, lines, fills and texts look. Sizes and widths are in
// points (1/72 inch), angles in degrees counter-clockwise. Colour properties
// hand out and take copies: changing a colour object after put leaves the
// symbol as it was.
#include <string>

#include "platform/carto/icolor.h"

VK_INTERFACE(ISymbol);
VK_INTERFACE(IMarkerSymbol);
VK_INTERFACE(ISimpleMarkerSymbol);
VK_INTERFACE(IArrowMarkerSymbol);
VK_INTERFACE(ICharacterMarkerSymbol);
VK_INTERFACE(ILineSymbol);
VK_INTERFACE(ISimpleLineSymbol);
VK_INTERFACE(IFillSymbol);
VK_INTERFACE(ISimpleFillSymbol);
VK_INTERFACE(ITextSymbol);

// How a drawing combines with what is below it; rubber bands use NotXOrPen
// so that drawing twice restores the picture.
enum esriRasterOpCode {
    // The numbers equal the R2_ codes of Windows GDI, so they must not be renumbered. Each code
    // less one is a truth table: esriROPCopyPen is 13, and 12 is binary 1100, which is set exactly
    // where the pen bit is 1.
    esriROPBlack = 1,
    esriROPNotMergePen = 2,
    esriROPMaskNotPen = 3,
    esriROPNotCopyPen = 4,
    esriROPMaskPenNot = 5,
    esriROPNot = 6,
    esriROPXOrPen = 7,
    esriROPNotMaskPen = 8,
    esriROPMaskPen = 9,
    // Worked on one bit: a pen bit of 0 over a screen bit of 1 gives 0, and a second pass gives 1
    // again. A pen bit of 1 leaves the screen bit as it was.
    esriROPNotXOrPen = 10,
    esriROPNOP = 11,
    esriROPMergeNotPen = 12,
    esriROPCopyPen = 13,
    esriROPMergePenNot = 14,
    esriROPMergePen = 15,
    esriROPWhite = 16,
};

// The fixed underlying type lets other headers declare this enum without its values. The other
// enums here have none, so a number from outside must be range-checked before it is cast to them.
enum esriSimpleMarkerStyle : int {
    esriSMSCircle = 0,
    esriSMSSquare = 1,
    esriSMSCross = 2,
    esriSMSX = 3,
    esriSMSDiamond = 4,
};

enum esriArrowMarkerStyle {
    esriAMSPlain = 0,
};

enum esriSimpleLineStyle {
    esriSLSSolid = 0,
    esriSLSDash = 1,
    esriSLSDot = 2,
    esriSLSDashDot = 3,
    esriSLSDashDotDot = 4,
    esriSLSNull = 5,
    esriSLSInsideFrame = 6,
};

enum esriSimpleFillStyle {
    esriSFSSolid = 0,
    esriSFSNull = 1,
    // Same value as esriSFSNull: the two cannot be told apart once stored, and a switch that lists
    // both does not compile.
    esriSFSHollow = 1,
    esriSFSHorizontal = 2,
    esriSFSVertical = 3,
    esriSFSForwardDiagonal = 4,
    esriSFSBackwardDiagonal = 5,
    esriSFSCross = 6,
    esriSFSDiagonalCross = 7,
};

enum esriTextHorizontalAlignment {
    esriTHALeft = 0,
    esriTHACenter = 1,
    esriTHARight = 2,
    esriTHAFull = 3,
};

enum esriTextVerticalAlignment {
    esriTVATop = 0,
    esriTVACenter = 1,
    esriTVABaseline = 2,
    esriTVABottom = 3,
};

// Colour is not offered at this level, since each family declares its own. Code that holds only an
// ISymbol has to ask for the family's interface first.
class ISymbol : public virtual IUnknown {
public:
    virtual esriRasterOpCode ROP2() = 0;
    virtual void put_ROP2(esriRasterOpCode code) = 0;
};

class IMarkerSymbol : public virtual ISymbol {
public:
    virtual double Size() = 0;
    virtual void put_Size(double points) = 0;
    virtual IColorPtr Color() = 0;
    virtual void put_Color(IColor* color) = 0;
    virtual double Angle() = 0;
    // Degrees, whereas ITransform2D::Rotate takes radians: a quarter turn is 90 here and about
    // 1.5708 there.
    virtual void put_Angle(double degrees) = 0;
    virtual double XOffset() = 0;
    virtual void put_XOffset(double points) = 0;
    virtual double YOffset() = 0;
    virtual void put_YOffset(double points) = 0;
};

class ISimpleMarkerSymbol : public virtual IMarkerSymbol {
public:
    virtual esriSimpleMarkerStyle Style() = 0;
    virtual void put_Style(esriSimpleMarkerStyle style) = 0;
    // Only a switch, unlike IFillSymbol::Outline, which is a whole line symbol; colour and width
    // are separate properties below.
    virtual bool Outline() = 0;
    virtual void put_Outline(bool outline) = 0;
    virtual IColorPtr OutlineColor() = 0;
    virtual void put_OutlineColor(IColor* color) = 0;
    virtual double OutlineSize() = 0;
    virtual void put_OutlineSize(double points) = 0;
};

class IArrowMarkerSymbol : public virtual IMarkerSymbol {
public:
    virtual esriArrowMarkerStyle Style() = 0;
    virtual void put_Style(esriArrowMarkerStyle style) = 0;
    virtual double Length() = 0;
    virtual void put_Length(double points) = 0;
    virtual double Width() = 0;
    virtual void put_Width(double points) = 0;
};

// One character of a font, such as a north arrow.
class ICharacterMarkerSymbol : public virtual IMarkerSymbol {
public:
    // Picks a picture only together with FontName: the same index in another font can show
    // something else.
    virtual long CharacterIndex() = 0;
    virtual void put_CharacterIndex(long index) = 0;
    virtual std::wstring FontName() = 0;
    virtual void put_FontName(const std::wstring& name) = 0;
};

class ILineSymbol : public virtual ISymbol {
public:
    virtual IColorPtr Color() = 0;
    virtual void put_Color(IColor* color) = 0;
    virtual double Width() = 0;
    virtual void put_Width(double points) = 0;
};

class ISimpleLineSymbol : public virtual ILineSymbol {
public:
    virtual esriSimpleLineStyle Style() = 0;
    virtual void put_Style(esriSimpleLineStyle style) = 0;
};

class IFillSymbol : public virtual ISymbol {
public:
    virtual IColorPtr Color() = 0;
    virtual void put_Color(IColor* color) = 0;
    // A copy of the outline symbol; null when the fill has none.
    virtual ILineSymbolPtr Outline() = 0;
    // Outline() gives a copy, so widening an outline takes three steps: get it, change its width,
    // and put it back here.
    virtual void put_Outline(ILineSymbol* outline) = 0;
};

class ISimpleFillSymbol : public virtual IFillSymbol {
public:
    virtual esriSimpleFillStyle Style() = 0;
    virtual void put_Style(esriSimpleFillStyle style) = 0;
};

class ITextSymbol : public virtual ISymbol {
public:
    virtual IColorPtr Color() = 0;
    virtual void put_Color(IColor* color) = 0;
    virtual double Size() = 0;
    virtual void put_Size(double points) = 0;
    virtual double Angle() = 0;
    virtual void put_Angle(double degrees) = 0;
    virtual std::wstring FontName() = 0;
    virtual void put_FontName(const std::wstring& name) = 0;
    virtual bool Bold() = 0;
    virtual void put_Bold(bool bold) = 0;
    virtual bool Italic() = 0;
    virtual void put_Italic(bool italic) = 0;
    virtual bool Underline() = 0;
    virtual void put_Underline(bool underline) = 0;
    virtual esriTextHorizontalAlignment HorizontalAlignment() = 0;
    virtual void put_HorizontalAlignment(esriTextHorizontalAlignment alignment) = 0;
    virtual esriTextVerticalAlignment VerticalAlignment() = 0;
    virtual void put_VerticalAlignment(esriTextVerticalAlignment alignment) = 0;
    // The text drawn when the symbol is drawn on its own (a text element
    // draws its own text).
    virtual std::wstring Text() = 0;
    virtual void put_Text(const std::wstring& text) = 0;
};
