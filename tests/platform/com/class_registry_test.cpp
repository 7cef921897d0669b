/*
 * Tests the process-wide class registry and the two ways into it, by class id and by ProgID. Two
 * sample classes are entered once for the suite: Greeter, which refuses aggregation, and Inner,
 * which accepts an outer object. The tests then look them up, create them, list them by category
 * and provoke the failure codes. The last test shows UID resolving a ProgID through the same
 * registry. Since the registry is shared, what one test enters would be visible to the others.
 */
#include <gtest/gtest.h>

#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/uid.h"

namespace {

class IGreeter : public virtual IUnknown {
public:
    virtual std::wstring Greet() = 0;
};
VK_SMARTPTR(IGreeter);

class Greeter final : public com::Object<IGreeter> {
public:
    std::wstring Greet() override { return L"hello"; }
};

// An aggregatable object hands requests it cannot answer to its outer object.
class Inner final : public com::Object<IGreeter> {
public:
    explicit Inner(IUnknown* outer) : outer_(outer) {}
    std::wstring Greet() override { return L"inner"; }
    IUnknown* QueryDelegate() noexcept override { return outer_; }

private:
    // Held without a reference, so the outer object must outlive this one. A counted pointer would
    // make a cycle as soon as the outer object held its inner one.
    IUnknown* outer_;
};

const CATID CATID_Commands = com::guid_literal("{B56A7C42-83D4-11D2-A2E9-080009B6F22B}");
const CATID CATID_Extensions = com::guid_literal("{B56A7C45-83D4-11D2-A2E9-080009B6F22B}");
const CLSID CLSID_Greeter = com::guid_literal("{11111111-2222-3333-4444-555555555501}");
const CLSID CLSID_Inner = com::guid_literal("{11111111-2222-3333-4444-555555555502}");
const CLSID CLSID_Missing = com::guid_literal("{11111111-2222-3333-4444-555555555503}");

// Ids are read by the compiler, so the many in headers cost nothing when a
// library loads; the strict form still holds there.
constexpr CLSID CLSID_Constant = com::guid_literal("{B56A7C42-83D4-11D2-A2E9-080009B6F22B}");
// Data4[7] is the last pair of digits in the text, 2B, so this checks the parse through to its
// end.
static_assert(CLSID_Constant.Data1 == 0xB56A7C42 && CLSID_Constant.Data3 == 0x11D2 && CLSID_Constant.Data4[7] == 0x2B);
// Refused because the braces are missing.
static_assert(!com::parse_guid(std::string_view("B56A7C42-83D4-11D2-A2E9-080009B6F22B")));
// Refused because the hyphen before the last twelve digits is missing.
static_assert(!com::parse_guid(std::string_view("{B56A7C42-83D4-11D2-A2E9080009B6F22B}")));

com::ClassInfo greeter_info()
{
    // The versioned ProgID is left empty, and the registry then forms it by adding ".1", giving
    // VelkorPro.Greeter.1. The false refuses aggregation.
    return {CLSID_Greeter, L"VelkorPro.Greeter",   {}, L"Greeter Class", {CATID_Commands},
            false,         com::creator<Greeter>()};
}

com::ClassInfo inner_info()
{
    // Here the versioned ProgID is given and is not the plain one plus ".1", so the registry must
    // keep it as written. The true lets callers pass an outer object, which the creator hands to
    // Inner.
    return {CLSID_Inner,
            L"VelkorPro.CatalogDockableWindow",
            L"VelkorPro.CatalogDockableWindo.1",
            L"Inner Class",
            {CATID_Commands, CATID_Extensions},
            true,
            [](IUnknown* outer) { return IUnknownPtr(com::make<Inner>(outer)); }};
}

// The process registry is shared; the tests enter their classes once.
class ClassRegistryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The results are ignored: when the suite is repeated in one process, add returns false
        // and the first entries stay in use.
        com::class_registry().add(greeter_info());
        com::class_registry().add(inner_info());
    }
};

TEST_F(ClassRegistryTest, FindsClassesByClassIdAndBothProgIds)
{
    auto& registry = com::class_registry();
    EXPECT_EQ(registry.clsid_from_prog_id(L"VelkorPro.Greeter"), CLSID_Greeter);
    EXPECT_EQ(registry.clsid_from_prog_id(L"VelkorPro.Greeter.1"), CLSID_Greeter);
    // ProgIDs are matched without regard to letter case.
    EXPECT_EQ(registry.clsid_from_prog_id(L"velkorpro.greeter"), CLSID_Greeter);
    EXPECT_EQ(registry.clsid_from_prog_id(L"VelkorPro.CatalogDockableWindo.1"), CLSID_Inner);
    // A ProgID that was given explicitly gets no derived ".1" form beside it.
    EXPECT_FALSE(registry.clsid_from_prog_id(L"VelkorPro.CatalogDockableWindow.1"));
    EXPECT_FALSE(registry.clsid_from_prog_id(L"VelkorPro.Greeter.2"));
    ASSERT_TRUE(registry.find(CLSID_Greeter));
    EXPECT_EQ(registry.find(CLSID_Greeter)->versioned_prog_id, L"VelkorPro.Greeter.1");

    IGreeterPtr by_id(com::create_instance(CLSID_Greeter));
    IGreeterPtr by_prog_id(com::create_instance(L"VelkorPro.Greeter"));
    IGreeterPtr by_text(com::create_instance(L"{11111111-2222-3333-4444-555555555501}"));
    ASSERT_TRUE(by_id && by_prog_id && by_text);
    EXPECT_EQ(by_id->Greet(), L"hello");
    // Each creation makes a new object; the registry hands out no shared instance.
    EXPECT_FALSE(by_id == by_prog_id);
}

TEST_F(ClassRegistryTest, FirstRegistrationStays)
{
    auto duplicate = greeter_info();
    duplicate.clsid = CLSID_Missing;  // a new class id under a taken ProgID
    EXPECT_FALSE(com::class_registry().add(duplicate));
    // A refused entry is dropped whole, so its unused class id does not become known either.
    EXPECT_FALSE(com::class_registry().find(CLSID_Missing));
    EXPECT_FALSE(com::class_registry().add(greeter_info()));
}

TEST_F(ClassRegistryTest, ListsTheClassesOfACategoryInRegistrationOrder)
{
    const auto commands = com::class_registry().classes_in_category(CATID_Commands);
    // The exact count holds only while no other class in this process is registered under
    // CATID_Commands.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], CLSID_Greeter);
    EXPECT_EQ(commands[1], CLSID_Inner);
    EXPECT_EQ(com::class_registry().classes_in_category(CATID_Extensions), std::vector<CLSID>{CLSID_Inner});
}

TEST_F(ClassRegistryTest, CreationFailuresHaveThePlatformCodes)
{
    // Runs the call and compares the code of the _com_error it throws; returning normally counts
    // as a failure.
    auto expect_failure = [](auto&& call, HRESULT expected) {
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), expected);
        }
    };
    IUnknownPtr outer = com::make<Greeter>();
    expect_failure([] { com::create_instance(CLSID_Missing); }, REGDB_E_CLASSNOTREG);
    expect_failure([] { com::create_instance(L"VelkorPro.Nothing"); }, CO_E_CLASSSTRING);
    expect_failure([&] { com::create_instance(CLSID_Greeter, outer); }, CLASS_E_NOAGGREGATION);
    // Asking for the class object of an unknown class fails with a different code from creating an
    // instance of it.
    expect_failure([] { com::class_registry().class_object(CLSID_Missing); }, CLASS_E_CLASSNOTAVAILABLE);

    IUnknownPtr aggregated = com::class_registry().class_object(CLSID_Inner)->CreateInstance(outer);
    IGreeterPtr greeter(aggregated);
    ASSERT_TRUE(greeter);
    // The outer Greeter also implements IGreeter and would say "hello", so the text shows that the
    // inner object answered for itself.
    EXPECT_EQ(greeter->Greet(), L"inner");
}

TEST_F(ClassRegistryTest, UidTakesClassIdTextOrProgId)
{
    IUIDPtr by_prog_id = com::make<com::UID>();
    EXPECT_EQ(by_prog_id->Value().vt(), VT_EMPTY);
    by_prog_id->put_Value(VARIANT(L"VelkorPro.Greeter"));
    // A ProgID is resolved when it is put, and the value reads back as class id text.
    EXPECT_EQ(by_prog_id->Value(), VARIANT(L"{11111111-2222-3333-4444-555555555501}"));

    IUIDPtr by_text = com::make<com::UID>();
    by_text->put_Value(VARIANT(L"{11111111-2222-3333-4444-555555555501}"));
    EXPECT_TRUE(by_text->Compare(by_prog_id));
    // Compare takes the subtype into account, so the same class with another subtype is a
    // different UID.
    by_text->put_SubType(2);
    EXPECT_FALSE(by_text->Compare(by_prog_id));

    // Three kinds of refusal: a ProgID that is not registered, a malformed class id, and a value
    // that is not text.
    EXPECT_THROW(by_text->put_Value(VARIANT(L"VelkorPro.Nothing")), _com_error);
    EXPECT_THROW(by_text->put_Value(VARIANT(L"{1111}")), _com_error);
    EXPECT_THROW(by_text->put_Value(VARIANT(5)), _com_error);
}

}  // namespace
