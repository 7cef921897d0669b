// The attribute record of an identified feature: what the grid shows, which
// typed values it takes, and saving them inside the user's edit session.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

#include "identify/feature_info.h"
#include "platform/carto/numeric_format.h"
#include "platform/geodatabase/workspace.h"
#include "tests/identify/identify_data.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/temp_dir.h"

namespace {

using velkor::FeatureInfo;

// These tests edit the attribute record of one parcel and check the outcome in three places: the
// record itself, the messages caught by driver_, and the file as GDAL reads it. record_of() builds
// a record from the layer's row, set_field_text() changes it in memory, and save_edits() or
// delete_row() passes the change on to the workspace. That last step works only between
// StartEditing and StopEditing, and the tests read the file once the session has ended. Every test
// has its own directory and data set.
class FeatureInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_ = std::make_unique<velkor::test::IdentifyData>(dir_.path());
        IFeatureLayerPtr(data_->parcels)->put_DisplayField(L"NAME");
        // Areas show with two decimals, as a user would set them.
        ILayerFieldsPtr fields(data_->parcels);
        // With two decimals and zero padding, 12.5 shows as 12.50 and 3.14159 as 3.14. The
        // expected texts in the tests depend on this format.
        auto format = com::make<carto::NumericFormat>();
        format->put_RoundingValue(2);
        format->put_ZeroPad(true);
        fields->FieldInfo(fields->FindField(L"AREA_HA"))->put_NumberFormat(INumberFormatPtr(format));
    }

    // Fetches the row anew on each call, so a record made here carries no unsaved edits of an
    // earlier one.
    FeatureInfo record_of(long long oid)
    {
        FeatureInfo record;
        const IFeatureClassPtr parcels = IFeatureLayerPtr(data_->parcels)->FeatureClass();
        record.assign({data_->parcels, IRowPtr(parcels->GetFeature(oid)), L"parcels"});
        return record;
    }

    static std::size_t index_of(const FeatureInfo& record, const std::wstring& name)
    {
        for (std::size_t i = 0; i < record.fields().size(); ++i)
            if (record.fields()[i].name() == name)
                return i;
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // recorded, and index 0 lets the caller carry on in a test that has already failed.
        ADD_FAILURE() << "no field " << std::string(name.begin(), name.end());
        return 0;
    }

    static std::wstring shown(const FeatureInfo& record, const std::wstring& name)
    {
        return record.fields()[index_of(record, name)].display_text();
    }

    // The parcel as GDAL reads it from the file.
    std::pair<std::string, double> stored(long long oid) const
    {
        // A separate dataset is opened for each call and closed on return, so the values come from
        // the file itself and not from the layer or from edits pending in a record.
        std::unique_ptr<GDALDataset> file(
            static_cast<GDALDataset*>(GDALOpenEx(data_->gpkg.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
        // Declared after the dataset and therefore destroyed before it, as a feature must not
        // outlive the layer definition it refers to.
        std::unique_ptr<OGRFeature> feature(file->GetLayerByName("parcels")->GetFeature(oid));
        // This is the stored code, such as "R", where the record shows the domain's name for it,
        // "Residential".
        return {feature->GetFieldAsString("LANDUSE"), feature->GetFieldAsDouble("AREA_HA")};
    }

    // Members are destroyed in reverse order, so the layers in data_ are released while their
    // directory still exists.
    velkor::test::TempDir dir_;
    std::unique_ptr<velkor::test::IdentifyData> data_;
    ui::dialog_driver driver_;
};

TEST_F(FeatureInfoTest, ShowsValuesAsTheLayerDoes)
{
    const FeatureInfo record = record_of(1);
    EXPECT_EQ(record.name(), L"Parcel West");
    EXPECT_EQ(record.column_titles(), (std::vector<std::wstring>{L"Field", L"Value", L"Type"}));
    EXPECT_TRUE(record.has_oid());
    EXPECT_FALSE(record.modified());
    const struct {
        const wchar_t* field;
        const wchar_t* text;
        bool coded;
        bool read_only;
    } cases[] = {
        {L"NAME", L"Parcel West", false, false},
        {L"LANDUSE", L"Residential", true, false},  // the code's name, not "R"
        {L"AREA_HA", L"12.50", false, false},
        {L"geom", L"Polygon", false, true},  // the GeoPackage's shape column
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field, c.field + wcslen(c.field)));
        const auto& value = record.fields()[index_of(record, c.field)];
        EXPECT_EQ(value.display_text(), c.text);
        EXPECT_EQ(value.coded, c.coded);
        EXPECT_EQ(value.is_read_only(), c.read_only);
    }
    // The three codes are R, C and F, shown as Residential, Commercial and Forest.
    EXPECT_EQ(record.fields()[index_of(record, L"LANDUSE")].domain_codes.size(), 3u);
}

TEST_F(FeatureInfoTest, TypedValuesAreTakenOrRefusedWithTheirMessage)
{
    const struct {
        const wchar_t* field;
        const wchar_t* typed;
        const wchar_t* shown_after;
        bool modified;
        const wchar_t* message;  // the start of the refusal, "" for none
    } cases[] = {
        {L"LANDUSE", L"Forest", L"Forest", true, L""},
        {L"LANDUSE", L"C", L"Commercial", true, L""},  // a code the domain holds
        {L"LANDUSE", L"Industrial", L"Residential", false, L"Value is not valid member of an attribute domain"},
        {L"AREA_HA", L"3.14159", L"3.14", true, L""},
        {L"AREA_HA", L"twelve", L"12.50", false, L"COM Error:\n"},
        {L"AREA_HA", L"12.5", L"12.50", false, L""},  // the same value changes nothing
        {L"NAME", L"<null>", L"<null>", true, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed, c.typed + wcslen(c.typed)));
        // A new record for each case, and none is saved, so every case starts from Residential and
        // 12.50 whatever the one before it typed.
        FeatureInfo record = record_of(1);
        // The driver keeps its messages across the cases, so a refusal is recognised by the count
        // growing by one.
        const auto before = driver_.messages().size();
        // A coded field takes the name or the code: "C" ends up as Commercial, while "Industrial"
        // is neither, so the field keeps Residential and the record stays unmodified.
        record.set_field_text(index_of(record, c.field), c.typed);
        EXPECT_EQ(shown(record, c.field), c.shown_after);
        EXPECT_EQ(record.modified(), c.modified);
        const auto messages = driver_.messages();
        if (*c.message) {
            ASSERT_EQ(messages.size(), before + 1);
            // rfind with position 0 matches only at the beginning, so the rest of the message,
            // such as the reason after "COM Error:", is left open.
            EXPECT_EQ(messages.back().rfind(c.message, 0), 0u)
                << std::string(messages.back().begin(), messages.back().end());
        } else {
            EXPECT_EQ(messages.size(), before);
        }
    }
}

// The refused land use falls back to Commercial, but the area typed before it stays at 1.00 and
// keeps the record modified. A refusal must undo its own field only.
TEST_F(FeatureInfoTest, AnEarlierEditStaysPendingWhenALaterOneIsRefused)
{
    FeatureInfo record = record_of(2);
    record.set_field_text(index_of(record, L"AREA_HA"), L"1");
    record.set_field_text(index_of(record, L"LANDUSE"), L"Industrial");
    EXPECT_TRUE(record.modified());
    EXPECT_EQ(shown(record, L"AREA_HA"), L"1.00");
    EXPECT_EQ(shown(record, L"LANDUSE"), L"Commercial");
}

TEST_F(FeatureInfoTest, OutsideAnEditSessionNothingIsStored)
{
    FeatureInfo record = record_of(1);
    record.set_field_text(index_of(record, L"LANDUSE"), L"Forest");
    // No edit session was started, so saving fails, tells the user why and drops the pending edit.
    EXPECT_FALSE(record.save_edits());
    EXPECT_EQ(driver_.last_message(),
              L"Unable to save edits. Reason:\nThe layer is not being edited. Start an edit session to change its "
              L"attributes.");
    // The record went back to what is stored.
    EXPECT_FALSE(record.modified());
    EXPECT_EQ(shown(record, L"LANDUSE"), L"Residential");
    EXPECT_EQ(stored(1), (std::pair<std::string, double>{"R", 12.5}));
}

TEST_F(FeatureInfoTest, InsideAnEditSessionTheEditsAreStoredAndReadBack)
{
    const IWorkspaceEditPtr edit(data_->workspace);
    // The argument turns undo and redo off; the session itself is what save_edits() needs.
    edit->StartEditing(false);
    FeatureInfo record = record_of(1);
    record.set_field_text(index_of(record, L"LANDUSE"), L"Forest");
    record.set_field_text(index_of(record, L"AREA_HA"), L"3.14159");
    ASSERT_TRUE(record.save_edits());
    EXPECT_TRUE(driver_.messages().empty());
    EXPECT_FALSE(record.modified());
    EXPECT_TRUE(edit->IsBeingEdited());  // the session stays the user's
    // True keeps the session's edits, and the file is read only after this call.
    edit->StopEditing(true);
    // The area is stored as 3.14 and not as the typed 3.14159, in line with the two decimals
    // shown. Forest is stored as its code F.
    EXPECT_EQ(stored(1), (std::pair<std::string, double>{"F", 3.14}));
    // The other parcel must be untouched by the save.
    EXPECT_EQ(stored(2), (std::pair<std::string, double>{"C", 7.25}));
    EXPECT_EQ(shown(record_of(1), L"LANDUSE"), L"Forest");
}

// A successful save_edits() only hands the change to the session. Ending the session with false
// throws it away, so the file keeps 7.25 and not 99.
TEST_F(FeatureInfoTest, EditsThrownAwayInTheSessionLeaveTheFileAsItWas)
{
    const IWorkspaceEditPtr edit(data_->workspace);
    edit->StartEditing(false);
    FeatureInfo record = record_of(2);
    record.set_field_text(index_of(record, L"AREA_HA"), L"99");
    ASSERT_TRUE(record.save_edits());
    edit->StopEditing(false);
    EXPECT_EQ(stored(2), (std::pair<std::string, double>{"C", 7.25}));
}

TEST_F(FeatureInfoTest, AFeatureIsDeletedInsideAnEditSessionOnly)
{
    FeatureInfo outside = record_of(2);
    // Outside a session the refusal is reported by the return value alone, and the row stays in
    // the file.
    EXPECT_FALSE(outside.delete_row());
    EXPECT_TRUE(driver_.messages().empty()) << "the window says it, once for all its rows";
    EXPECT_EQ(stored(2).first, "C");

    const IWorkspaceEditPtr edit(data_->workspace);
    edit->StartEditing(false);
    FeatureInfo inside = record_of(2);
    EXPECT_TRUE(inside.delete_row());
    edit->StopEditing(true);
    std::unique_ptr<GDALDataset> file(
        static_cast<GDALDataset*>(GDALOpenEx(data_->gpkg.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
    // Parcels 1 and 2 were there at the start, so one is left once the session with the deletion
    // has been saved.
    EXPECT_EQ(file->GetLayerByName("parcels")->GetFeatureCount(), 1);
}

}  // namespace
