/*
 * Supplies the rows that fill the detail bands of a report, as several kinds of source behind one
 * interface. A source is initialised with its section, Reset moves it to the first row, Next steps
 * on until it returns false, and Value reads a cell of the current row by column index. The
 * sources that follow a feature share their state through the data source manager of the report:
 * one advances the feature, one sets the current shape that the vertex source reads, and one sets
 * the current related row. An outer source must therefore stand on a row before an inner one is
 * Reset. The standalone table uses the manager only to find its table.
 */
#include "report/feature_data_sources.h"

#include <cwctype>

#include "platform/com/com_error.h"
#include "platform/carto/field_info.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/ilayer.h"
#include "platform/carto/itable_layer.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/relationship_class.h"
#include "platform/geodatabase/table_sort.h"
#include "platform/geodatabase/where_clause.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry_collection.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/isegment_collection.h"
#include "platform/geometry/izaware.h"
#include "platform/geometry/iz.h"
#include "platform/geometry/spatial_reference.h"
#include "report/arc_data_source_manager.h"
#include "report/lx_error_box.h"
#include "report/lx_report_section.h"
#include "report/lx_section.h"

namespace {

// The name is the key that FindColumn matches, the caption is the heading. The position in its
// array is the index that Value switches on, so the arrays below and the case labels must change
// together.
struct column {
    const wchar_t* name;
    const wchar_t* caption;
};

// Ignores case. The loop stops at the end of the shorter text, so the last test is what tells a
// prefix from a match: "X" against "XY" stops at i = 1, where b still has a character, and gives
// false.
bool same_name(const std::wstring& a, const wchar_t* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return i == a.size() && b[i] == 0;
}

// The array comes in by reference so that N is deduced from it. The first match wins, and -1
// stands for an unknown name.
template <std::size_t N>
long find_in(const column (&columns)[N], const std::wstring& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (same_name(name, columns[i].name))
            return static_cast<long>(i);
    return -1;
}

// Gives null as soon as one link from section to report to manager is missing, so callers test the
// result before using it.
CArcDataSourceManager* manager_of(CLxSection* owner)
{
    CLxReportSection* report = owner ? owner->Report() : nullptr;
    return report ? report->DataSourceManager() : nullptr;
}

// Counts by type, with the same codes as geometry_type_name. Some types have a fixed count, such
// as 4 for an envelope, the point-based ones are asked for their points, and a null shape or a
// type not listed gives 0.
long point_count(IGeometry* geometry)
{
    if (!geometry)
        return 0;
    switch (static_cast<int>(geometry->GeometryType())) {
    case 1:
    case 21: return 1;
    case 2:
    case 3:
    case 4:
    case 6:
    case 9:
    case 11:
    case 18:
    case 19: {
        // The pointer stays null if the shape offers no point collection, and the count is then 0.
        IPointCollectionPtr points(geometry);
        return points ? points->PointCount() : 0;
    }
    case 5: return 4;
    case 13:
    case 20: return 2;
    default: return 0;
    }
}

// Values common to the features and geometry sources, by column index.
VARIANT shape_value(CArcDataSourceManager& manager, IGeometry* shape, long index)
{
    // A missing shape gives an empty cell, not a zero that would read as a measured value.
    if (!shape)
        return VARIANT();
    // Indexes 0 to 7 mean the same in feature_columns and geometry_columns, which lets both
    // sources share this switch. The feature source handles 8 and up itself.
    switch (index) {
    case 0: return VARIANT(static_cast<std::int32_t>(point_count(shape)));
    case 1: return VARIANT(BSTR{geometry_type_name(static_cast<int>(shape->GeometryType()))});
    case 2: return manager.LengthInOutputUnits(shape);
    case 3: return manager.AreaInOutputUnits(shape);
    case 4:
    case 5:
    case 6:
    case 7: {
        IEnvelopePtr envelope = shape->Envelope();
        // An empty envelope has no corners to report, so all four extent columns stay empty.
        if (!envelope || envelope->IsEmpty())
            return VARIANT();
        // The order here must follow columns 4 to 7: MAXX is column 6, and 6 - 4 = 2 picks XMax.
        const double values[] = {envelope->XMin(), envelope->YMin(), envelope->XMax(), envelope->YMax()};
        return VARIANT(values[index - 4]);
    }
    default: return VARIANT();
    }
}

// The names are lookup keys, so apart from case a report must spell them as they stand here. The
// first eight entries must keep the order of geometry_columns.
const column feature_columns[] = {{L"PTCOUNT", L"Point Count"},
                                  {L"TYPE", L"Shape type"},
                                  {L"LENGHT", L"Lenght"},
                                  {L"AREA", L"Area"},
                                  {L"MINX", L"Minimum X"},
                                  {L"MINY", L"Minimum Y"},
                                  {L"MAXX", L"Maximum X"},
                                  {L"MAXY", L"Maximum Y"},
                                  {L"PARTNUM", L"Geometry count"},
                                  {L"LAYERNAME", L"Layer name"},
                                  {L"FEATURENAME", L"Feature name"},
                                  {L"SEGCOUNT", L"Segments count"},
                                  {L"CRDSYSTEM", L"Coordinate systems"}};
const column geometry_columns[] = {{L"PTCOUNT", L"Point Count"}, {L"TYPE", L"Geometry type"}, {L"LENGHT", L"Lenght"},
                                   {L"AREA", L"Area"},           {L"MINX", L"Minimum X"},     {L"MINY", L"Minimum Y"},
                                   {L"MAXX", L"Maximum X"},      {L"MAXY", L"Maximum Y"}};
const column point_columns[] = {
    {L"N", L"Point Nunber"}, {L"X", L"X value"}, {L"Y", L"Y value"}, {L"Z", L"Z value"}, {L"M", L"M value"}};
const column field_columns[] = {{L"FIELD_NAME", L"Field Name"}, {L"FIELD_VALUE", L"Field Value"}, {L"NA", L"NA"}};
// Laid out like field_columns except for the last column, which is the one that CLxRelateDataSrc
// fills.
const column relate_columns[] = {
    {L"FIELD_NAME", L"Field Name"}, {L"FIELD_VALUE", L"Field Value"}, {L"RELATENAME", L"Relate Name"}};

// Base of the sources whose columns are known in advance. N is part of the type, so an array with
// another number of entries than the derived class declares does not compile. Derived classes add
// the row logic and Value.
template <std::size_t N>
class fixed_columns : public ILxDataSource {
public:
    explicit fixed_columns(const column (&columns)[N]) : columns_(columns) {}
    // Only remembers the section, and succeeds even for a null one. The manager is then null too,
    // and the derived classes deal with that in Reset.
    bool Initialise(CLxSection* owner) override
    {
        owner_ = owner;
        return true;
    }
    long ColumnCount() const override { return static_cast<long>(N); }
    std::wstring ColumnName(long i) const override
    {
        // An index out of range answers "NA" and never reaches the array.
        return i >= 0 && i < static_cast<long>(N) ? columns_[i].name : L"NA";
    }
    std::wstring ColumnCaption(long i) const override
    {
        return i >= 0 && i < static_cast<long>(N) ? columns_[i].caption : L"NA";
    }
    long FindColumn(const std::wstring& name) const override { return find_in(columns_, name); }

protected:
    // Looked up at every use and not kept, so it follows whatever manager the report has at that
    // moment.
    CArcDataSourceManager* manager() const { return manager_of(owner_); }
    CLxSection* owner_ = nullptr;

private:
    // A reference, not a copy: the array must outlive the source, as the file's constant arrays
    // do.
    const column (&columns_)[N];
};

// One row per reported feature. The position is kept by the manager, not here, so stepping this
// source also moves what the manager hands to others.
class CLxFeatureDataSrc : public fixed_columns<13> {
public:
    CLxFeatureDataSrc() : fixed_columns(feature_columns) {}
    bool Reset() override
    {
        // Rewinding first makes the Next below land on the first feature. Without a manager Next
        // returns false, and the band has no rows.
        if (CArcDataSourceManager* m = manager())
            m->Rewind();
        return Next();
    }
    bool Next() override
    {
        CArcDataSourceManager* m = manager();
        // Null past the last feature, which both ends the rows and makes Value answer with empty
        // cells.
        feature_ = m ? m->Next() : nullptr;
        return static_cast<bool>(feature_);
    }
    void Close() override { feature_ = nullptr; }
    VARIANT Value(long index) const override
    {
        CArcDataSourceManager* m = manager();
        if (!m || !feature_)
            return VARIANT();
        IGeometryPtr shape = feature_->Shape();
        switch (index) {
        case 8: {
            // A shape that is no collection of parts gives an empty cell, not a count of 1.
            IGeometryCollectionPtr parts(shape);
            return parts ? VARIANT(static_cast<std::int32_t>(parts->GeometryCount())) : VARIANT();
        }
        case 9: return VARIANT(BSTR{m->LayerNameValue()});
        case 10: return VARIANT(BSTR{m->CurrentName()});
        case 11: {
            ISegmentCollectionPtr segments(shape);
            return segments ? VARIANT(static_cast<std::int32_t>(segments->SegmentCount())) : VARIANT();
        }
        case 12: {
            // The shape is tested here because this case calls a method through it; the other
            // cases hand a null shape on to code that checks it.
            ISpatialReferencePtr reference = shape ? shape->SpatialReference() : nullptr;
            return reference ? VARIANT(BSTR{reference->Name()}) : VARIANT();
        }
        default: return shape_value(*m, shape, index);
        }
    }

private:
    IFeaturePtr feature_;
};

// One row per part of the current feature's shape. Each step passes its part to the manager, where
// CLxPointsDataSrc picks it up, so a nested vertex band lists the part of the row above it.
class CLxFGeometryDataSrc : public fixed_columns<8> {
public:
    CLxFGeometryDataSrc() : fixed_columns(geometry_columns) {}
    bool Reset() override
    {
        // Cleared before the early return, so that a Reset without a feature cannot leave Next
        // walking the parts of the previous one.
        part_ = nullptr;
        collection_ = nullptr;
        CArcDataSourceManager* m = manager();
        if (!m || !m->CurrentFeature())
            return false;
        shape_ = m->CurrentFeature()->Shape();
        collection_ = IGeometryCollectionPtr(shape_);
        // The whole shape serves as a starter: Next refuses to move while part_ is null. For a
        // collection the first Next replaces it with part 0.
        part_ = shape_;
        index_ = -1;
        return Next();
    }
    bool Next() override
    {
        CArcDataSourceManager* m = manager();
        if (!part_ || !m)
            return false;
        ++index_;
        // A collection of two parts gives rows at index 0 and 1, and at 2 the part becomes null. A
        // shape that is no collection keeps itself as the single row at index 0 and ends at index
        // 1.
        if (collection_) {
            part_ = index_ < collection_->GeometryCount() ? collection_->Geometry(index_) : nullptr;
        } else if (index_ > 0) {
            part_ = nullptr;
        }
        // Passed on even when null, so that after the last part the manager no longer holds a
        // shape of this feature.
        m->SetCurrentShape(part_);
        return static_cast<bool>(part_);
    }
    void Close() override
    {
        part_ = nullptr;
        collection_ = nullptr;
        shape_ = nullptr;
    }
    VARIANT Value(long index) const override
    {
        CArcDataSourceManager* m = manager();
        return m ? shape_value(*m, part_, index) : VARIANT();
    }

private:
    IGeometryPtr shape_, part_;
    IGeometryCollectionPtr collection_;
    long index_ = -1;
};

// One row per vertex of the manager's current shape. The shape is fetched in Reset only, so a
// change of the current shape shows after the next Reset.
class CLxPointsDataSrc : public fixed_columns<5> {
public:
    CLxPointsDataSrc() : fixed_columns(point_columns) {}
    bool Reset() override
    {
        CArcDataSourceManager* m = manager();
        part_ = m ? m->CurrentShape() : nullptr;
        // One before the first row, since Next increments before it reads.
        index_ = -1;
        return Next();
    }
    bool Next() override
    {
        if (!part_)
            return false;
        if (IPointCollectionPtr points(part_); points) {
            ++index_;
            if (index_ >= points->PointCount()) {
                // Dropping the point makes Value return empty cells once the vertices are used up.
                point_ = nullptr;
                return false;
            }
            point_ = points->Point(index_);
            return true;
        }
        // A part that is itself a point has one row: index_ is -1 at the first call and 0 at the
        // second, which returns false.
        if (IPointPtr point(part_); point) {
            if (index_ >= 0)
                return false;
            index_ = 0;
            point_ = point;
            return true;
        }
        return false;
    }
    void Close() override { point_ = nullptr; }
    VARIANT Value(long index) const override
    {
        if (!point_)
            return VARIANT();
        switch (index) {
        // Vertices are numbered from 1 for the reader, so index_ 0 shows as 1.
        case 0: return VARIANT(static_cast<std::int32_t>(index_ + 1));
        case 1: return VARIANT(point_->X());
        case 2: return VARIANT(point_->Y());
        case 3: {
            // A point that does not carry Z values gives an empty cell, not whatever number its Z
            // holds.
            IZAwarePtr aware(point_);
            return aware && aware->ZAware() ? VARIANT(point_->Z()) : VARIANT();
        }
        case 4: return VARIANT(point_->M());
        default: return VARIANT();
        }
    }

private:
    IGeometryPtr part_;
    IPointPtr point_;
    long index_ = -1;
};

// Two separate objects can stand for the same table, so different pointers are compared further by
// dataset name and workspace path. If either of these cannot be had, the tables count as
// different.
bool same_table(ITable* a, ITable* b)
{
    if (!a || !b)
        return false;
    if (static_cast<IUnknown*>(a) == static_cast<IUnknown*>(b))
        return true;
    IDatasetPtr da(a), db(b);
    if (!da || !db || da->Name() != db->Name())
        return false;
    IWorkspacePtr wa = da->Workspace(), wb = db->Workspace();
    return wa && wb && wa->PathName() == wb->PathName();
}

// The number format of a field as the row's own table shows it: the field
// information of the layer over that table, found by the field's name; a
// row of another table (a related row) gets the field's default format.
INumberFormatPtr number_format_of(IRow* row, IField* field, IFeatureLayer* layer)
{
    ITableFieldsPtr layer_fields(layer);
    if (layer_fields && same_table(ITablePtr(layer->FeatureClass()), row->Table())) {
        const long index = layer_fields->FindField(field->Name());
        // A field the layer does not know, or one without field information, falls through to the
        // default format below.
        if (IFieldInfoPtr info = index >= 0 ? layer_fields->FieldInfo(index) : nullptr)
            return info->NumberFormat();
    }
    return carto::default_field_info(field)->NumberFormat();
}

std::wstring fields_manager_message()
{
    return L"IDataSourceManager not defened";
}

// Turns one record on its side: each field becomes a row with its caption and its value as shown
// to the reader. The manager's FieldsRow decides which record that is, and geometry fields are
// left out.
class CLxFFieldsDataSrc : public fixed_columns<3> {
public:
    CLxFFieldsDataSrc() : fixed_columns(field_columns) {}
    bool Reset() override
    {
        CArcDataSourceManager* m = manager();
        // Unlike the feature, part and vertex sources, which just have no rows without a manager,
        // this one tells the user and throws, so a caller of Reset must expect a _com_error.
        if (!m) {
            lx::show_message(fields_manager_message(), L"LxReport");
            throw _com_error(E_FAIL);
        }
        row_ = m->FieldsRow();
        if (!row_)
            return false;
        fields_ = row_->Fields();
        index_ = -1;
        return Next();
    }
    bool Next() override
    {
        if (!row_ || !fields_)
            return false;
        // The increment comes first, so the search starts at the field after the current one. With
        // index_ at -1 and a geometry field at 0, the first row is field 1.
        for (++index_; index_ < fields_->FieldCount(); ++index_)
            if (fields_->Field(index_)->Type() != esriFieldTypeGeometry)
                return true;
        return false;
    }
    void Close() override
    {
        row_ = nullptr;
        fields_ = nullptr;
    }
    VARIANT Value(long index) const override
    {
        // After the last field index_ equals the field count, so the range test is what keeps a
        // late call off the row.
        if (!row_ || !fields_ || index_ < 0 || index_ >= fields_->FieldCount())
            return VARIANT();
        IFieldPtr field = fields_->Field(index_);
        switch (index) {
        case 0: {
            // A field without an alias is shown under its own name.
            std::wstring alias = field->AliasName();
            return VARIANT(BSTR{alias.empty() ? field->Name() : alias});
        }
        case 1: {
            VARIANT value = row_->Value(index_);
            switch (field->Type()) {
            case esriFieldTypeDate:
                // Only a value that really holds a date is converted; a null in a date field is
                // returned as it is.
                if (value.vt() == VT_DATE) {
                    VARIANT text;
                    text.ChangeType(VT_BSTR, &value);
                    std::wstring t = text.bstrVal();
                    // the date without its time
                    if (const auto space = t.find(L' '); space != std::wstring::npos)
                        t = t.substr(0, space);
                    return VARIANT(BSTR{t});
                }
                return value;
            // Binary content has no readable form, so a fixed word takes its place.
            case esriFieldTypeBlob: return VARIANT(L"Blob");
            case esriFieldTypeSmallInteger:
            case esriFieldTypeInteger:
            case esriFieldTypeSingle:
            case esriFieldTypeDouble: {
                VARIANT real;
                CArcDataSourceManager* m = manager();
                // Without a manager the layer is null, and number_format_of then answers with the
                // field's default format.
                INumberFormatPtr format = number_format_of(row_, field, m ? m->CurrentLayer() : nullptr);
                // The format works on doubles, so every number type is converted first. A value
                // that does not convert, such as a null, is returned unformatted.
                if (!format || FAILED(VariantChangeType(real, value.deref(), 0, VT_R8)))
                    return value;
                return VARIANT(BSTR{format->ValueToString(real.dblVal())});
            }
            default: return value;
            }
        }
        default: return VARIANT();
        }
    }

private:
    IRowPtr row_;
    IFieldsPtr fields_;
    long index_ = -1;
};

// One row per record related to the current feature. Reset gathers them all, and Next hands them
// one by one to the manager. Only the RELATENAME column has a value here; the other two answer
// with empty cells.
class CLxRelateDataSrc : public fixed_columns<3> {
public:
    CLxRelateDataSrc() : fixed_columns(relate_columns) {}
    bool Reset() override
    {
        CArcDataSourceManager* m = manager();
        if (!m) {
            lx::show_message(fields_manager_message(), L"LxReport");
            throw _com_error(E_FAIL);
        }
        // Emptied before the early return below, so that a Reset without a feature does not repeat
        // the rows of the one before.
        records_.clear();
        position_ = 0;
        IFeaturePtr feature = m->CurrentFeature();
        if (!feature)
            return false;
        IObjectClassPtr object_class(feature->Table());
        if (object_class) {
            // Any role means that relationships count whether the feature's class is their origin
            // or their destination.
            if (IEnumRelationshipClassPtr classes = object_class->RelationshipClasses(esriRelRoleAny); classes) {
                classes->Reset();
                while (IRelationshipClassPtr relationship = classes->Next()) {
                    // A relationship "Repairs" to a table "Visits" gives the row name "Repairs:
                    // Visits". If the table offers no dataset, the part after the colon stays
                    // empty.
                    const std::wstring prefix = relationship->Name() + L": ";
                    for (const auto& row : relationship->GetObjectsRelatedToObject(feature)) {
                        IDatasetPtr table(row->Table());
                        records_.push_back({row, prefix + (table ? table->Name() : std::wstring())});
                    }
                }
            }
        }
        return Next();
    }
    bool Next() override
    {
        CArcDataSourceManager* m = manager();
        if (!m || position_ >= records_.size())
            return false;
        // The record is passed on before position_ moves, so position_ is the record to come, not
        // the one being shown.
        m->SetCurrentRelatedRow(records_[position_].row, records_[position_].name);
        ++position_;
        return true;
    }
    void Close() override
    {
        // Takes the related row back from the manager, so that it does not outlast the band that
        // set it.
        if (CArcDataSourceManager* m = manager())
            m->SetCurrentRelatedRow(nullptr, {});
        records_.clear();
    }
    VARIANT Value(long index) const override
    {
        CArcDataSourceManager* m = manager();
        if (index == 2 && m)
            return VARIANT(BSTR{m->RelateName()});
        return VARIANT();
    }

private:
    // Holds a reference to the row, which keeps it alive between Reset and Close.
    struct record {
        IRowPtr row;
        std::wstring name;
    };
    std::vector<record> records_;
    std::size_t position_ = 0;
};

// A standalone table, filtered, grouped and sorted as the band's data-source property says.
class CLxDataSet : public ILxDataSource {
public:
    // A table that cannot be found or read is shown to the user here and
    // leaves the band without rows, yet initialising still succeeds: the
    // failure has been told, and the rest of the report is laid out.
    bool Initialise(CLxSection* owner) override
    {
        owner_ = owner;
        auto* property = owner ? dynamic_cast<CLxPropDataSource*>(owner->PropertyByTag(L"lxp_datasource")) : nullptr;
        // The one case in which initialising fails: a section without the property has nothing to
        // say which table is meant.
        if (!property)
            return false;
        try {
            if (property->dataset.empty())
                return fail(L"Table name not defened");
            CArcDataSourceManager* manager = manager_of(owner);
            if (!manager)
                return fail(L"IDatasetManager not defened");
            table_ = manager->DatasetManager().FindTable(property->dataset);
            if (!table_)
                return fail(L"Table name not defened");
            filter_ = gdb::new_query_filter();
            // All fields are fetched, since any of them can be asked for as a column.
            filter_->put_SubFields(L"*");
            if (!property->query.empty()) {
                // the user's filter is checked on its own and kept in its brackets
                gdb::check_where_clause(property->query);
                filter_->put_WhereClause(L"(" + property->query + L")");
            }
            if (!property->sort.empty() || !property->group.empty()) {
                // Group fields lead the order so that the records of a group arrive together, and
                // the sort fields then order the rows within it. A sort field that is also a group
                // field is skipped, and the group's settings hold: group A, B with sort B, C gives
                // A, B, C.
                std::vector<CLxPropDataSource::field_entry> order = property->group;
                for (const auto& s : property->sort) {
                    bool in_group = false;
                    for (const auto& g : property->group)
                        in_group = in_group || g.name == s.name;
                    if (!in_group)
                        order.push_back(s);
                }
                std::wstring list;
                for (const auto& f : order)
                    list += (list.empty() ? L"" : L",") + f.name;
                sort_ = gdb::new_table_sort();
                // The list names the fields that the direction and case settings below refer to.
                sort_->put_Fields(list);
                for (const auto& f : order) {
                    sort_->put_Ascending(f.name, f.ascending);
                    sort_->put_CaseSensitive(f.name, f.case_sensitive);
                }
            }
        } catch (const _com_error& error) {
            lx::show_com_error(error);
            // Drops the table if setting up stopped halfway, because a null table is what makes
            // Reset return false.
            table_ = nullptr;
        }
        return true;
    }
    bool Reset() override
    {
        if (!table_)
            return false;
        row_ = nullptr;
        cursor_ = nullptr;
        try {
            // With a sort order the rows come from the table sort, which needs its filter and
            // table before Sort runs; otherwise a plain search opens the cursor.
            if (sort_) {
                sort_->putref_QueryFilter(filter_);
                sort_->putref_Table(table_);
                sort_->Sort(nullptr);
                cursor_ = sort_->Rows();
            } else {
                // The second argument asks for a recycling cursor, which may refill a single row
                // object at each step. Values must be read before the next call of Next.
                cursor_ = table_->Search(filter_, true);
            }
        } catch (const _com_error& error) {
            lx::show_com_error(error);
            cursor_ = nullptr;
            return false;
        }
        return Next();
    }
    bool Next() override
    {
        if (!table_ || !cursor_)
            return false;
        try {
            row_ = cursor_->NextRow();
        } catch (const _com_error& error) {
            lx::show_com_error(error);
            // a failing cursor ends the rows instead of repeating
            row_ = nullptr;
            cursor_ = nullptr;
        }
        return static_cast<bool>(row_);
    }
    // Lets go of the table as well as the cursor, so Reset returns false until Initialise has run
    // again.
    void Close() override
    {
        table_ = nullptr;
        row_ = nullptr;
        cursor_ = nullptr;
        sort_ = nullptr;
    }
    long ColumnCount() const override
    {
        IFieldsPtr f = fields();
        return f ? f->FieldCount() : 0;
    }
    std::wstring ColumnName(long i) const override
    {
        IFieldsPtr f = fields();
        return f && i >= 0 && i < f->FieldCount() ? f->Field(i)->Name() : std::wstring();
    }
    std::wstring ColumnCaption(long i) const override
    {
        IFieldsPtr f = fields();
        return f && i >= 0 && i < f->FieldCount() ? f->Field(i)->AliasName() : std::wstring();
    }
    long FindColumn(const std::wstring& name) const override
    {
        IFieldsPtr f = fields();
        return f ? f->FindField(name) : -1;
    }
    VARIANT Value(long index) const override
    {
        if (!row_)
            return VARIANT();
        return row_->Value(index);
    }

private:
    // Shows the failure and leaves the data set empty. True all the same:
    // the user has been told, and the report goes on without these rows.
    bool fail(const wchar_t* message)
    {
        lx::show_message(message, L"LxReport");
        lx::show_unknown_error();
        table_ = nullptr;
        return true;
    }
    // Asks the current row, then the cursor, then the table, so the columns can be listed before
    // the first row is read. Null if the table was not found, which the callers turn into no
    // columns.
    IFieldsPtr fields() const
    {
        if (row_)
            return row_->Fields();
        if (cursor_)
            return cursor_->Fields();
        return table_ ? table_->Fields() : nullptr;
    }

    CLxSection* owner_ = nullptr;
    ITablePtr table_;
    ICursorPtr cursor_;
    IRowPtr row_;
    // Null when neither groups nor sort fields are set; Reset chooses its way by that.
    ITableSortPtr sort_;
    IQueryFilterPtr filter_;
};

}  // namespace

// Codes without a name, such as 8, 10 and 12, share the default answer.
std::wstring geometry_type_name(int type)
{
    switch (type) {
    case 0: return L"Null";
    case 1: return L"Point";
    case 2: return L"Multipoint";
    case 3: return L"Polyline";
    case 4: return L"Polygon";
    case 5: return L"Envelope";
    case 6: return L"Path";
    case 7: return L"Any";
    case 9: return L"MultiPatch";
    case 11: return L"Ring";
    case 13: return L"Line";
    case 14: return L"Circular Arc";
    case 15: return L"Bezier Curve";
    case 16: return L"Elliptic Arc";
    case 17: return L"Bag";
    case 18: return L"Triangle Strip";
    case 19: return L"Triangle Fan";
    case 20: return L"Ray";
    case 21: return L"Sphere";
    default: return L"NA";
    }
}

// The new source belongs to the caller and has no section yet, so Initialise must come before
// Reset. Without it the field and related-row sources throw from Reset, as they find no manager.
std::unique_ptr<ILxDataSource> make_feature_data_source(int kind)
{
    switch (kind) {
    case 1: return std::make_unique<CLxFFieldsDataSrc>();
    case 2: return std::make_unique<CLxPointsDataSrc>();
    case 3: return std::make_unique<CLxFGeometryDataSrc>();
    case 4: return std::make_unique<CLxFeatureDataSrc>();
    case 5: return std::make_unique<CLxDataSet>();
    case 6: return std::make_unique<CLxRelateDataSrc>();
    default: return nullptr;
    }
}
