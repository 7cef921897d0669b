/*
 * Tests the smart pointer's interface queries and the error type thrown for failed calls.
 * Converting between pointer types queries the object: Square answers two interfaces itself, while
 * Shim passes what it cannot answer to its delegate. The live_objects counter shows when the last
 * reference is gone.
 */
#include <gtest/gtest.h>

#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"

namespace {

class IShape : public virtual IUnknown {
public:
    virtual int Sides() const = 0;
};
class IColored : public virtual IUnknown {
public:
    virtual int Color() const = 0;
};
class IMissing : public virtual IUnknown {};
VK_SMARTPTR(IShape);
VK_SMARTPTR(IColored);
VK_SMARTPTR(IMissing);

int live_objects = 0;

class Square final : public com::Object<IShape, IColored> {
public:
    Square() { ++live_objects; }
    ~Square() override { --live_objects; }
    int Sides() const override { return 4; }
    int Color() const override { return 7; }
};

class Shim final : public com::Object<IShape> {
public:
    explicit Shim(IColoredPtr target) : target_(std::move(target)) {}
    int Sides() const override { return 0; }
    // IColored is not among Shim's own interfaces, so a query for it ends here and is answered by
    // the target.
    IUnknown* QueryDelegate() noexcept override { return target_.get(); }

private:
    IColoredPtr target_;
};

TEST(ComPtr, QueryGivesOtherInterfaceOrNullAndReleasesOnScopeExit)
{
    {
        IShapePtr shape = com::make<Square>();
        IColoredPtr colored = shape;
        ASSERT_TRUE(colored);
        EXPECT_EQ(colored->Color(), 7);
        // The two pointers have different interface types, yet they compare equal because they
        // lead to the same object.
        EXPECT_TRUE(colored == shape);
        IMissingPtr missing = shape;
        EXPECT_FALSE(missing);
        EXPECT_EQ(live_objects, 1);
    }
    EXPECT_EQ(live_objects, 0);
}

TEST(ComPtr, UnansweredRequestsGoToTheDelegate)
{
    IColoredPtr target = com::make<Square>();
    IShapePtr shim = com::make<Shim>(target);
    IColoredPtr colored = shim;
    ASSERT_TRUE(colored);
    EXPECT_TRUE(colored == target);
}

TEST(ComError, CarriesCodeDescriptionAndInterfaceCode)
{
    try {
        com::check(0x80040201);
        FAIL();
    } catch (const _com_error& e) {
        // WCode is the distance from 0x80040200, the start of the interface-specific range:
        // 0x80040201 gives 1. Codes below it, such as E_FAIL, give 0.
        EXPECT_EQ(e.WCode(), 1);
        EXPECT_EQ(e.ErrorMessage(), L"Unknown error 0x80040201");
    }
    EXPECT_EQ(_com_error(E_FAIL).WCode(), 0);
    EXPECT_EQ(_com_error(E_FAIL).ErrorMessage(), L"Unspecified error");
    // S_FALSE is a success code, so check returns it instead of throwing.
    EXPECT_EQ(com::check(S_FALSE), S_FALSE);
}

}  // namespace
