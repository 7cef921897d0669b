/*
 * Tests saving objects to a stream and loading them back. OleSaveToStream writes the class id and
 * then lets the object write its data; OleLoadFromStream reads the id, creates the object through
 * the class registry and lets it read the rest. Counter is a small persistent class registered for
 * this purpose, and PropertySet stores named variants, which may themselves hold such objects.
 * Loading starts at the stream's current position, so the tests seek back to the start after
 * saving.
 */
#include <gtest/gtest.h>

#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/memory_stream.h"
#include "platform/com/ole_stream.h"
#include "platform/com/property_set.h"
#include "platform/com/stream_io.h"
#include "platform/com/variant_stream.h"

namespace {

const CLSID CLSID_Counter = com::guid_literal("{0E5B7F10-1C2D-4E3F-9A8B-7C6D5E4F3A21}");
const CLSID CLSID_Unregistered = com::guid_literal("{0E5B7F10-1C2D-4E3F-9A8B-7C6D5E4F3A22}");

// A persisted object of its own: one 32-bit number.
class Counter final : public com::Object<IPersistStream> {
public:
    std::int32_t value = 0;
    CLSID GetClassID() override { return CLSID_Counter; }
    // S_FALSE means unchanged since the last save; S_OK would mean that there is something to
    // save.
    HRESULT IsDirty() override { return S_FALSE; }
    void Load(IStream* stream) override { value = com::read_value<std::int32_t>(*stream); }
    void Save(IStream* stream, bool) override { com::write_value(*stream, value); }
    // Must match what Save writes, one 32-bit number, without the class id.
    std::uint64_t GetSizeMax() override { return 4; }
};

// Built at namespace scope so that the class is registered before the tests run; without it,
// loading a Counter would fail as an unknown class.
const com::ClassRegistrar counter_registrar(com::ClassInfo{
    CLSID_Counter, L"VelkorProTest.Counter", {}, L"Counter Class", {}, false, com::creator<Counter>()});

TEST(OleStream, SavesClassIdAndDataAndLoadsThroughTheRegistry)
{
    auto counter = com::make<Counter>();
    counter->value = 42;
    auto stream = com::make<com::MemoryStream>();
    OleSaveToStream(counter, stream);
    // A null object is stored as a null class id with no data after it.
    OleSaveToStream(nullptr, stream);
    // 16 bytes of class id and 4 of value for the counter, then 16 for the null id.
    ASSERT_EQ(stream->bytes().size(), 16u + 4 + 16);

    stream->Seek(0, STREAM_SEEK_SET);
    com::ptr<Counter> loaded(OleLoadFromStream(stream));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded == counter);
    EXPECT_EQ(loaded->value, 42);
    // Goes on where the first load stopped, which works only because Counter read exactly its own
    // 4 bytes.
    EXPECT_FALSE(OleLoadFromStream(stream));  // the null class id
}

TEST(OleStream, LoadFailuresAreComErrors)
{
    auto unknown_class = com::make<com::MemoryStream>();
    com::write_guid(*unknown_class, CLSID_Unregistered);
    unknown_class->Seek(0, STREAM_SEEK_SET);
    try {
        OleLoadFromStream(unknown_class);
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), REGDB_E_CLASSNOTREG);
    }

    // Ten bytes cannot hold the 16 of a class id, so reading fails before any class is looked up.
    auto truncated = com::make<com::MemoryStream>(std::vector<std::uint8_t>(10, 1));
    try {
        OleLoadFromStream(truncated);
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), STG_E_READFAULT);
    }
}

TEST(PropertySet, KeepsValuesInOrderAndReportsMissingNames)
{
    IPropertySetPtr set = com::make<com::PropertySet>();
    set->SetProperty(L"Ver_", VARIANT(1));
    set->SetProperty(L"text_", VARIANT(L"<b>x</b>"));
    // Setting an existing name replaces the value but keeps its place, so Ver_ stays first.
    set->SetProperty(L"Ver_", VARIANT(2));
    EXPECT_EQ(set->GetProperty(L"Ver_"), VARIANT(2));
    const auto all = set->GetAllProperties();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].first, L"Ver_");
    EXPECT_EQ(all[1].first, L"text_");
    try {
        // Names are matched with their letter case: ver_ is not Ver_.
        set->GetProperty(L"ver_");
        FAIL() << "a missing name gave a value";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), TYPE_E_ELEMENTNOTFOUND);
        EXPECT_EQ(e.Description(), L"The property set has no property 'ver_'.");
    }
}

TEST(PropertySet, PersistsEveryStoredTypeIncludingObjects)
{
    auto counter = com::make<Counter>();
    counter->value = 7;
    auto set = com::make<com::PropertySet>();
    set->SetProperty(L"i4", VARIANT(-3));
    set->SetProperty(L"r8", VARIANT(2.25));
    // Letters outside ASCII and an emoji check that the text encoding survives the round trip.
    set->SetProperty(L"text", VARIANT(L"Grüße \U0001F600"));
    set->SetProperty(L"bytes", VARIANT(std::vector<std::uint8_t>{0, 255, 7}));
    set->SetProperty(L"date", VARIANT::make_date(36526.5));
    set->SetProperty(L"null", VARIANT::make_null());
    set->SetProperty(L"object", VARIANT(IUnknownPtr(counter)));
    EXPECT_EQ(set->IsDirty(), S_OK);

    auto stream = com::make<com::MemoryStream>();
    OleSaveToStream(set, stream);
    // A save through OleSaveToStream clears the changed state.
    EXPECT_EQ(set->IsDirty(), S_FALSE);
    // GetSizeMax counts the set's own data; the other 16 bytes are the class id that
    // OleSaveToStream puts in front.
    EXPECT_EQ(set->GetSizeMax() + 16, stream->bytes().size());

    stream->Seek(0, STREAM_SEEK_SET);
    IPropertySetPtr loaded(OleLoadFromStream(stream));
    ASSERT_TRUE(loaded);
    const auto original = set->GetAllProperties();
    const auto copy = loaded->GetAllProperties();
    ASSERT_EQ(copy.size(), original.size());
    // Stops before the last entry, the object: it loads as a new instance, so it is compared below
    // by its content.
    for (std::size_t i = 0; i + 1 < copy.size(); ++i) {
        EXPECT_EQ(copy[i].first, original[i].first);
        EXPECT_EQ(copy[i].second, original[i].second) << i;
    }
    com::ptr<Counter> object(loaded->GetProperty(L"object").punkVal());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->value, 7);
}

TEST(PropertySet, TruncatedStreamLeavesTheSetAsItWas)
{
    auto source = com::make<com::PropertySet>();
    source->SetProperty(L"a", VARIANT(1));
    source->SetProperty(L"b", VARIANT(L"long enough text"));
    auto stream = com::make<com::MemoryStream>();
    // Save called directly writes no class id, which is why the bytes are given to Load below and
    // not to OleLoadFromStream.
    source->Save(stream, true);
    std::vector<std::uint8_t> bytes = stream->bytes();
    // Cuts into the end of the data, so the first property can still be read before the failure.
    bytes.resize(bytes.size() - 3);

    auto target = com::make<com::PropertySet>();
    target->SetProperty(L"kept", VARIANT(5));
    // Load may replace the properties only once the whole stream has been read; otherwise the set
    // would be left half loaded.
    EXPECT_THROW(target->Load(com::make<com::MemoryStream>(bytes)), _com_error);
    EXPECT_EQ(target->GetProperty(L"kept"), VARIANT(5));
    EXPECT_THROW(target->Load(nullptr), _com_error);
}

TEST(VariantStream, RefusesObjectsThatCannotSaveThemselves)
{
    // Implements IUnknown alone, so the query for a persistence interface finds nothing.
    class Plain final : public com::Object<IUnknown> {};
    auto stream = com::make<com::MemoryStream>();
    try {
        com::write_variant(*stream, VARIANT(IUnknownPtr(com::make<Plain>())));
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_NOINTERFACE);
    }
}

}  // namespace
