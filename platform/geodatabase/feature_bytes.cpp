/*
 * Packs an OGRFeature into a flat run of bytes and builds it again. The bytes hold no field types
 * and name spatial references just by index, so they can be read back only by the FeatureBytes
 * that wrote them, with its definition unchanged. Call supports() first: write and read throw on
 * other field types. The order is FID, fields, shapes, then style and native data, and read must
 * follow write step by step.
 */
#include "platform/geodatabase/feature_bytes.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <ogr_api.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>

namespace gdb {
namespace {

// Unset and null are told apart because OGR does so: unset means no value was given, null that it
// was given as null.
enum : unsigned char { field_unset = 0, field_null = 1, field_set = 2 };
enum : unsigned char { has_style = 1, has_native_data = 2, has_native_media_type = 4 };

// Copies the value's memory as it lies, in the machine's byte order, so T must be a plain type
// without pointers and the bytes are for use within this process.
template <class T>
void put(std::vector<unsigned char>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// A 32-bit count goes before the data: the text "ab" with its NUL takes 4 + 3 = 7 bytes.
void put_bytes(std::vector<unsigned char>& out, const void* data, std::size_t size)
{
    put(out, static_cast<std::uint32_t>(size));
    const auto* bytes = static_cast<const unsigned char*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Text with its terminating NUL, so that it is read back in place.
void put_text(std::vector<unsigned char>& out, const char* text)
{
    put_bytes(out, text, std::strlen(text) + 1);
}

// Walks the bytes once from front to back. Each read passes through span, which checks the length,
// so a cut-off run throws instead of reading past its end.
class Reader {
public:
    Reader(const unsigned char* bytes, std::size_t size) : at_(bytes), end_(bytes + size) {}

    template <class T>
    T take()
    {
        T value;
        // Values lie one after another without padding, so they may be misaligned for T; memcpy
        // copes with that, a cast pointer would not.
        std::memcpy(&value, span(sizeof(T)), sizeof(T));
        return value;
    }
    // The next counted bytes, in place.
    const unsigned char* take_bytes(std::uint32_t& size)
    {
        size = take<std::uint32_t>();
        return span(size);
    }
    char* take_text()
    {
        std::uint32_t size = 0;
        const unsigned char* text = take_bytes(size);
        // Callers treat the result as a C string, so the last counted byte must be the NUL. A
        // count of 0 is tested first, or size - 1 would wrap round.
        if (size == 0 || text[size - 1] != 0)
            damaged();
        // OGRField wants a plain char*, but the text still lies in the caller's buffer and must
        // not be written to.
        return const_cast<char*>(reinterpret_cast<const char*>(text));
    }
    bool at_end() const { return at_ == end_; }

private:
    const unsigned char* span(std::size_t size)
    {
        // Compares with the bytes left instead of computing at_ + size, which a wrong count could
        // carry beyond the buffer.
        if (static_cast<std::size_t>(end_ - at_) < size)
            damaged();
        const unsigned char* start = at_;
        at_ += size;
        return start;
    }
    [[noreturn]] static void damaged() { throw std::runtime_error("damaged feature bytes"); }

    const unsigned char* at_;
    const unsigned char* end_;
};

template <class T>
void put_list(std::vector<unsigned char>& out, int count, const T* values)
{
    put_bytes(out, values, static_cast<std::size_t>(count) * sizeof(T));
}

// Points values into the buffer and works out the count from the byte length: 12 bytes of 4-byte
// integers make 3 elements.
template <class T>
int take_list(Reader& reader, T*& values)
{
    std::uint32_t size = 0;
    const unsigned char* bytes = reader.take_bytes(size);
    values = const_cast<T*>(reinterpret_cast<const T*>(bytes));
    return static_cast<int>(size / sizeof(T));
}

}  // namespace

FeatureBytes::FeatureBytes(OGRFeatureDefn* definition) : definition_(definition)
{
    // The definition is counted by reference; this share keeps it alive for later reads and is
    // given back in the destructor.
    definition_->Reference();
}

FeatureBytes::~FeatureBytes()
{
    for (OGRSpatialReference* reference : references_)
        if (reference)
            reference->Release();
    definition_->Release();
}

// Must list the same types as the switches in write and read; one accepted here but absent there
// would throw at the first value.
bool FeatureBytes::supports(const OGRFeatureDefn& definition)
{
    for (int i = 0; i < definition.GetFieldCount(); ++i) {
        switch (definition.GetFieldDefn(i)->GetType()) {
        case OFTInteger:
        case OFTInteger64:
        case OFTReal:
        case OFTString:
        case OFTBinary:
        case OFTDate:
        case OFTTime:
        case OFTDateTime:
        case OFTIntegerList:
        case OFTInteger64List:
        case OFTRealList:
        case OFTStringList: break;
        default: return false;
        }
    }
    return true;
}

// Finds references by address, not by content, so two equal ones in separate objects get two
// entries. Entries are never removed, which keeps the indexes in bytes already written valid.
std::uint16_t FeatureBytes::reference_index(const OGRSpatialReference* reference)
{
    for (std::size_t i = 0; i < references_.size(); ++i)
        if (references_[i] == reference)
            return static_cast<std::uint16_t>(i);
    // Indexes are stored in 16 bits. The table stops at 65535 entries, so the highest index is
    // 65534.
    if (references_.size() == 0xFFFF)
        throw std::runtime_error("too many spatial references");
    references_.push_back(const_cast<OGRSpatialReference*>(reference));
    // Holding a share also keeps the address from being reused by another reference, which the
    // search by address would mistake for this one.
    references_.back()->Reference();
    return static_cast<std::uint16_t>(references_.size() - 1);
}

// Appends to out without clearing it. With one integer field and an empty shape, a feature takes 8
// bytes of FID, 1 + 4 for the field, 1 for the shape and 1 for the marks, 15 in all. Not const,
// since a new spatial reference is added to references_.
void FeatureBytes::write(const OGRFeature& feature, std::vector<unsigned char>& out)
{
    put(out, static_cast<std::int64_t>(feature.GetFID()));
    const int field_count = definition_->GetFieldCount();
    for (int i = 0; i < field_count; ++i) {
        const OGRField* field = feature.GetRawFieldRef(i);
        if (OGR_RawField_IsUnset(field)) {
            out.push_back(field_unset);
            continue;
        }
        if (OGR_RawField_IsNull(field)) {
            out.push_back(field_null);
            continue;
        }
        out.push_back(field_set);
        switch (definition_->GetFieldDefn(i)->GetType()) {
        case OFTInteger: put(out, field->Integer); break;
        case OFTInteger64: put(out, field->Integer64); break;
        case OFTReal: put(out, field->Real); break;
        case OFTDate:
        case OFTTime:
        case OFTDateTime: put(out, field->Date); break;
        case OFTString: put_text(out, field->String); break;
        case OFTBinary: put_bytes(out, field->Binary.paData, static_cast<std::size_t>(field->Binary.nCount)); break;
        case OFTIntegerList: put_list(out, field->IntegerList.nCount, field->IntegerList.paList); break;
        case OFTInteger64List: put_list(out, field->Integer64List.nCount, field->Integer64List.paList); break;
        case OFTRealList: put_list(out, field->RealList.nCount, field->RealList.paList); break;
        case OFTStringList:
            // Here the count is of strings, not bytes; each string then carries its own byte
            // count.
            put(out, static_cast<std::uint32_t>(field->StringList.nCount));
            for (int k = 0; k < field->StringList.nCount; ++k)
                put_text(out, field->StringList.paList[k]);
            break;
        default: throw std::runtime_error("field type not kept as bytes");
        }
    }
    for (int i = 0; i < definition_->GetGeomFieldCount(); ++i) {
        const OGRGeometry* shape = feature.GetGeomFieldRef(i);
        if (!shape) {
            out.push_back(0);
            continue;
        }
        out.push_back(1);
        put(out, reference_index(shape->getSpatialReference()));
        const std::size_t size = shape->WkbSize();
        put(out, static_cast<std::uint32_t>(size));
        // Kept as an offset because resize may move the buffer. The size written just before lets
        // read fetch the shape with take_bytes.
        const std::size_t at = out.size();
        out.resize(at + size);
        // The ISO variant keeps Z and M in the geometry type; read must ask for the same variant.
        if (shape->exportToWkb(wkbNDR, out.data() + at, wkbVariantIso) != OGRERR_NONE)
            throw std::runtime_error("shape not kept as bytes");
    }
    const char* style = feature.GetStyleString();
    const char* native_data = feature.GetNativeData();
    const char* native_media_type = feature.GetNativeMediaType();
    // One bit for each text present: style and media type without native data give 1 + 4 = 5. The
    // texts follow in the order of the bits.
    out.push_back(static_cast<unsigned char>((style ? has_style : 0) | (native_data ? has_native_data : 0) |
                                             (native_media_type ? has_native_media_type : 0)));
    for (const char* text : {style, native_data, native_media_type})
        if (text)
            put_text(out, text);
}

// Works without a definition because write puts the FID first; just these 8 bytes are looked at.
GIntBig FeatureBytes::fid(const unsigned char* bytes, std::size_t size)
{
    return Reader(bytes, size).take<std::int64_t>();
}

// Expects the bytes of exactly one feature. The result owns all its data, so the bytes may go once
// this returns.
std::unique_ptr<OGRFeature> FeatureBytes::read(const unsigned char* bytes, std::size_t size) const
{
    Reader reader(bytes, size);
    auto feature = std::make_unique<OGRFeature>(definition_);
    feature->SetFID(reader.take<std::int64_t>());
    const int field_count = definition_->GetFieldCount();
    // Holds the pointers of a string list until SetField has copied them; declared outside the
    // loop so that its memory is used again.
    std::vector<char*> texts;
    for (int i = 0; i < field_count; ++i) {
        // A new OGRFeature starts with its fields unset, so that state needs no call.
        const auto state = reader.take<unsigned char>();
        if (state == field_unset)
            continue;
        if (state == field_null) {
            feature->SetFieldNull(i);
            continue;
        }
        OGRField field;
        switch (definition_->GetFieldDefn(i)->GetType()) {
        case OFTInteger: field.Integer = reader.take<int>(); break;
        case OFTInteger64: field.Integer64 = reader.take<GIntBig>(); break;
        case OFTReal: field.Real = reader.take<double>(); break;
        case OFTDate:
        case OFTTime:
        case OFTDateTime: field.Date = reader.take<decltype(field.Date)>(); break;
        case OFTString: field.String = reader.take_text(); break;
        case OFTBinary: {
            std::uint32_t count = 0;
            field.Binary.paData = const_cast<GByte*>(reader.take_bytes(count));
            field.Binary.nCount = static_cast<int>(count);
            break;
        }
        case OFTIntegerList: field.IntegerList.nCount = take_list(reader, field.IntegerList.paList); break;
        case OFTInteger64List: field.Integer64List.nCount = take_list(reader, field.Integer64List.paList); break;
        case OFTRealList: field.RealList.nCount = take_list(reader, field.RealList.paList); break;
        case OFTStringList: {
            const auto count = reader.take<std::uint32_t>();
            texts.clear();
            for (std::uint32_t k = 0; k < count; ++k)
                texts.push_back(reader.take_text());
            // SetField copies a string list up to its null entry, so the list must end with one;
            // nCount does not include it.
            texts.push_back(nullptr);
            field.StringList.nCount = static_cast<int>(count);
            field.StringList.paList = texts.data();
            break;
        }
        default: throw std::runtime_error("field type not kept as bytes");
        }
        // SetField makes its own copies of text, binary data and lists, which is what lets field
        // point into the buffer.
        feature->SetField(i, &field);
    }
    for (int i = 0; i < definition_->GetGeomFieldCount(); ++i) {
        if (reader.take<unsigned char>() == 0)
            continue;
        const auto reference = reader.take<std::uint16_t>();
        std::uint32_t wkb_size = 0;
        const unsigned char* wkb = reader.take_bytes(wkb_size);
        if (reference >= references_.size())
            throw std::runtime_error("damaged feature bytes");
        OGRGeometry* shape = nullptr;
        if (OGRGeometryFactory::createFromWkb(wkb, references_[reference], &shape, wkb_size, wkbVariantIso) !=
            OGRERR_NONE)
            throw std::runtime_error("damaged feature bytes");
        // The feature takes over the shape, so it is not deleted here.
        feature->SetGeomFieldDirectly(i, shape);
    }
    const auto marks = reader.take<unsigned char>();
    if (marks & has_style)
        feature->SetStyleString(reader.take_text());
    if (marks & has_native_data)
        feature->SetNativeData(reader.take_text());
    if (marks & has_native_media_type)
        feature->SetNativeMediaType(reader.take_text());
    // Bytes left over mean that write and read disagree on the layout, for instance after a change
    // to the definition.
    if (!reader.at_end())
        throw std::runtime_error("damaged feature bytes");
    return feature;
}

}  // namespace gdb
