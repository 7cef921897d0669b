/*
 * Holds the descriptions of tools and hands them out one after another. A name object is a plain
 * record that starts empty and is filled through its put methods, with a reference to the factory
 * it belongs to. The enumeration walks an array of such names with a position of its own, so
 * several enumerations can run over the same array independently.
 */
#include "platform/geoprocessing/gp_function.h"

namespace gp {
namespace {

class GPFunctionName final : public com::Object<IGPFunctionName> {
public:
    IGPFunctionFactoryPtr Factory() const override { return factory_; }
    // Holds a counted reference, so the factory stays alive at least as long as this name refers
    // to it.
    void putref_Factory(IGPFunctionFactory* factory) override { factory_ = factory; }
    std::wstring Name() const override { return name_; }
    void put_Name(const std::wstring& name) override { name_ = name; }
    std::wstring DisplayName() const override { return display_name_; }
    void put_DisplayName(const std::wstring& name) override { display_name_ = name; }
    std::wstring Category() const override { return category_; }
    void put_Category(const std::wstring& category) override { category_ = category; }
    std::wstring Description() const override { return description_; }
    void put_Description(const std::wstring& description) override { description_ = description; }

    long MinimumProduct() const override { return minimum_product_; }
    void put_MinimumProduct(long product) override { minimum_product_ = product; }
    long HelpContext() const override { return help_context_; }
    void put_HelpContext(long context) override { help_context_ = context; }
    std::wstring HelpFile() const override { return help_file_; }
    void put_HelpFile(const std::wstring& file) override { help_file_ = file; }

private:
    IGPFunctionFactoryPtr factory_;
    std::wstring name_;
    std::wstring display_name_;
    std::wstring category_;
    std::wstring description_;
    long minimum_product_ = 0;
    long help_context_ = 0;
    std::wstring help_file_;
};

// Refers to the caller's array and does not copy it, so later changes to the array show up in the
// enumeration.
class EnumGPName final : public com::Object<IEnumGPName> {
public:
    explicit EnumGPName(IArray* names) : names_(names) {}

    IGPNamePtr Next() override
    {
        // The count is read on each call. At the end the position does not move, so further calls
        // keep returning null until Reset; a null array acts like an empty one.
        if (!names_ || next_ >= names_->Count())
            return nullptr;
        return IGPNamePtr(names_->Element(next_++));
    }
    void Reset() override { next_ = 0; }

private:
    IArrayPtr names_;
    long next_ = 0;
};

}  // namespace

IGPFunctionNamePtr new_function_name()
{
    return com::make<GPFunctionName>();
}

IEnumGPNamePtr new_enum_gp_name(IArray* names)
{
    return com::make<EnumGPName>(names);
}

}  // namespace gp
