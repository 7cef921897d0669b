#pragma once
// The common part of the symbol classes: the raster operation, and checks of
// the values symbols take.
#include "platform/carto/isymbol.h"
#include "platform/carto/persistent_object.h"
#include "platform/com/com_error.h"

namespace carto {

// Sizes, widths and offsets must be finite; sizes and widths not negative.
double checked_size(double points, const wchar_t* what);
double checked_finite(double value, const wchar_t* what);

// An enumeration member of a record within [min, max].
template <class E>
E load_enum(const PersistReader& record, std::string_view key, E fallback, int min, int max)
{
    return static_cast<E>(record.integer_or(key, static_cast<int>(fallback), min, max));
}

template <class Derived, class... Interfaces>
class SymbolObject : public PersistentObject<Derived, Interfaces...> {
public:
    esriRasterOpCode ROP2() override { return rop2_; }
    void put_ROP2(esriRasterOpCode code) override
    {
        if (code < esriROPBlack || code > esriROPWhite)
            _com_issue_errorex(E_INVALIDARG, L"A raster operation lies from 1 to 16.");
        rop2_ = code;
    }

protected:
    void save_symbol(PersistNode& record) const
    {
        if (rop2_ != esriROPCopyPen)
            record.set("rop2", static_cast<int>(rop2_));
    }
    void load_symbol(const PersistReader& record)
    {
        rop2_ = load_enum(record, "rop2", esriROPCopyPen, esriROPBlack, esriROPWhite);
    }

private:
    esriRasterOpCode rop2_ = esriROPCopyPen;
};

}  // namespace carto
