/*
 * Checks and stores the settings of a text symbol. Saving writes the members after the common
 * symbol part, leaving out only an empty text. Loading gives each missing member the value a new
 * symbol starts with, so a sparse record still yields a complete symbol.
 */
#include "platform/carto/text_symbol.h"

#include "platform/carto/persist_object.h"

namespace carto {

namespace {
const PersistClassRegistrar<TextSymbol> registrar(CLSID_TextSymbol, L"TextSymbol");
}

void TextSymbol::put_HorizontalAlignment(esriTextHorizontalAlignment alignment)
{
    // An enum parameter can carry a number outside its named values, so both ends are tested; 4 is
    // refused and the old alignment stays.
    if (alignment < esriTHALeft || alignment > esriTHAFull)
        _com_issue_errorex(E_INVALIDARG, L"A horizontal text alignment lies from 0 to 3.");
    horizontal_ = alignment;
}

void TextSymbol::put_VerticalAlignment(esriTextVerticalAlignment alignment)
{
    if (alignment < esriTVATop || alignment > esriTVABottom)
        _com_issue_errorex(E_INVALIDARG, L"A vertical text alignment lies from 0 to 3.");
    vertical_ = alignment;
}

void TextSymbol::SaveProperties(PersistNode& record, PersistContext&)
{
    save_symbol(record);
    record.set("color", color_.save());
    record.set("size", size_);
    record.set("angle", angle_);
    record.set("font", font_);
    record.set("bold", bold_);
    record.set("italic", italic_);
    record.set("underline", underline_);
    record.set("horizontal_alignment", static_cast<int>(horizontal_));
    record.set("vertical_alignment", static_cast<int>(vertical_));
    if (!text_.empty())
        record.set("text", text_);
}

void TextSymbol::LoadProperties(const PersistReader& record, PersistContext&)
{
    load_symbol(record);
    color_ = load_color(record, "color", {});
    size_ = record.number_or("size", 10);
    // Written as !(size_ >= 0) so that NaN is refused too, since every comparison with it is
    // false. 0 and 1e6 themselves pass.
    if (!(size_ >= 0) || size_ > 1e6)
        record.fail(L"\"size\" must be a number of points, 0 or more");
    angle_ = record.number_or("angle", 0);
    font_ = record.text_or("font", L"Sans Serif");
    bold_ = record.flag_or("bold", false);
    italic_ = record.flag_or("italic", false);
    underline_ = record.flag_or("underline", false);
    // The arguments after the name are the fallback, then the lowest and highest value allowed.
    horizontal_ = load_enum(record, "horizontal_alignment", esriTHACenter, esriTHALeft, esriTHAFull);
    vertical_ = load_enum(record, "vertical_alignment", esriTVACenter, esriTVATop, esriTVABottom);
    text_ = record.text_or("text", L"");
}

}  // namespace carto
