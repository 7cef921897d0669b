/*
 * Checks how KMZ archives are packed and unpacked: which member is the main document, how links
 * between members resolve, and which archives are refused. An UnpackedKmz opens an archive into a
 * scratch folder, hands out paths inside it and removes the folder when it is destroyed. The
 * fixture sends scratch folders to a place of its own, so each test can see whether something
 * stayed behind. Refusals are expected as exceptions from unpacking, while a failed pack is
 * reported by its return value.
 */
#include "exchange/kmz_archive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "core/exception.h"
#include "tests/exchange/kml_file.h"
#include "tests/exchange/zip_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using velkor::kml::KmzLimits;
using velkor::kml::UnpackedKmz;

// Binary, so that document bytes compare exactly. A missing file reads as an empty string.
std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Scratch folders go to a folder of the test's own, so what is left behind shows.
class KmzArchive : public ::testing::Test {
protected:
    // Both temporary folders already exist when this runs, so only folders made later land in
    // scratch_. The variable belongs to the whole process, so these tests must not share it with
    // others running at the same time.
    KmzArchive() { ::setenv("TMPDIR", scratch_.path().c_str(), 1); }
    ~KmzArchive() override { ::unsetenv("TMPDIR"); }

    bool scratch_is_empty() const { return std::filesystem::is_empty(scratch_.path()); }

    velkor::test::TempDir dir_;
    velkor::test::TempDir scratch_;
};

TEST_F(KmzArchive, PackedDocumentUnpacksAsTheFirstMemberAndTheFolderGoesWithIt)
{
    const std::string kml = velkor::test::kml_document("<Placemark><name>\xc3\xa9</name></Placemark>");
    const auto archive = dir_ / "out.kmz";
    ASSERT_TRUE(velkor::kml::pack_kmz(velkor::test::write_text_file(dir_ / "doc.kml", kml), archive));
    {
        // The path from kml_path is good only while this object lives; leaving the block must
        // remove the folder.
        UnpackedKmz unpacked(archive);
        EXPECT_EQ(read_file(unpacked.kml_path()), kml);
        EXPECT_FALSE(scratch_is_empty());
    }
    EXPECT_TRUE(scratch_is_empty());
}

TEST_F(KmzArchive, TheMainDocumentIsDocKmlElseTheFirstKmlMember)
{
    // A doc.kml at the top level wins in any letter case, even after another KML member. In a
    // subfolder the name has no special rank: x/doc.kml is chosen only as the first KML member.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> members;
        const char* main;
    } cases[] = {
        {"first_of_two", {{"first.kml", "F"}, {"files/icon.png", "png"}}, "first.kml"},
        {"picture_first", {{"files/icon.png", "\x89PNG"}, {"doc.kml", "D"}}, "doc.kml"},
        {"doc_after_another", {{"layers/a.kml", "A"}, {"DOC.KML", "D"}}, "DOC.KML"},
        {"nested_doc_is_only_the_first_kml", {{"x/doc.kml", "X"}, {"overlay.jpg", "jpg"}}, "x/doc.kml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        velkor::test::write_zip(dir_ / "in.kmz", c.members);
        UnpackedKmz unpacked(dir_ / "in.kmz");
        EXPECT_EQ(unpacked.main_member(), c.main);
        std::string expected;
        for (const auto& [name, bytes] : c.members)
            if (name == c.main)
                expected = bytes;
        EXPECT_EQ(read_file(unpacked.kml_path()), expected);
    }
}

TEST_F(KmzArchive, MembersUnpackOnDemandWithinOneLimitForTheWholeArchive)
{
    velkor::test::write_zip(dir_ / "in.kmz",
                            {{"doc.kml", std::string(600, 'd')},
                             {"layers/a.kml", std::string(300, 'a')},
                             {"layers/b.kml", std::string(200, 'b')}});
    KmzLimits limits;
    limits.max_unpacked_bytes = 1000;
    UnpackedKmz unpacked(dir_ / "in.kmz", limits);
    // The main document has already used 600 of the 1000 bytes, so these 300 still fit, for a
    // total of 900.
    const auto a = unpacked.unpack_member("layers/a.kml");
    ASSERT_TRUE(a);
    EXPECT_EQ(read_file(*a), std::string(300, 'a'));
    // The member goes into the same folder as the main document, although the archive keeps it
    // under layers/.
    EXPECT_EQ(a->parent_path(), unpacked.kml_path().parent_path());
    // A member that is not in the archive gives an empty result, not an exception.
    EXPECT_FALSE(unpacked.unpack_member("layers/missing.kml"));
    // 600 + 300 unpacked: 200 more pass the limit.
    EXPECT_THROW(unpacked.unpack_member("layers/b.kml"), velkor::exception);
}

TEST(KmzLinks, LinksResolveInsideTheArchiveOnly)
{
    // A link starts from the folder of the member that holds it: from layers/a.kml, ../doc.kml
    // steps out of layers and gives doc.kml. Backslashes count as slashes, and empty or single-dot
    // parts are dropped. Links that climb above the top, are absolute or carry a scheme or drive
    // give nothing, and so does layers/.., which ends on the top folder and names no member.
    const struct {
        const char* from;
        const char* href;
        std::optional<std::string> member;
    } cases[] = {
        {"doc.kml", "layers/a.kml", "layers/a.kml"},
        {"layers/a.kml", "b.kml", "layers/b.kml"},
        {"layers/a.kml", "../doc.kml", "doc.kml"},
        {"layers/a.kml", "./sub//c.kml", "layers/sub/c.kml"},
        {"doc.kml", "layers\\a.kml", "layers/a.kml"},
        {"doc.kml", "../outside.kml", std::nullopt},
        {"layers/a.kml", "../../outside.kml", std::nullopt},
        {"doc.kml", "/etc/passwd", std::nullopt},
        {"doc.kml", "http://example.com/a.kml", std::nullopt},
        {"doc.kml", "file:///tmp/a.kml", std::nullopt},
        {"doc.kml", "C:\\a.kml", std::nullopt},
        {"doc.kml", "", std::nullopt},
        {"doc.kml", "layers/..", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velkor::kml::linked_member(c.from, c.href), c.member) << c.from << " -> " << c.href;
}

TEST_F(KmzArchive, FailedPackLeavesAnEarlierFileAlone)
{
    velkor::test::write_text_file(dir_ / "keep.kmz", "old");
    const auto kml = velkor::test::write_text_file(dir_ / "doc.kml", "<kml/>");
    // First the target folder is missing, then the source document. Both must return false, the
    // second without touching the existing archive.
    EXPECT_FALSE(velkor::kml::pack_kmz(kml, dir_ / "missing" / "out.kmz"));
    EXPECT_FALSE(velkor::kml::pack_kmz(dir_ / "missing.kml", dir_ / "keep.kmz"));
    EXPECT_EQ(read_file(dir_ / "keep.kmz"), "old");
    // The two entries are doc.kml and keep.kmz, so no partial archive was left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2);
}

struct HostileCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> members;  // none: the file is not a zip
    KmzLimits limits;
};

// Takes the scratch folder from the fixture and adds the parameter, so each case is also checked
// for leftovers.
class KmzHostile : public KmzArchive, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(KmzHostile, IsRefusedWithAMessageAndLeavesNothingBehind)
{
    const auto archive = dir_ / "in.kmz";
    if (GetParam().members.empty())
        velkor::test::write_text_file(archive, "PK\x03\x04 not really a zip");
    else
        velkor::test::write_zip(archive, GetParam().members);
    // A try block instead of EXPECT_THROW, because the message is checked too. When a constructor
    // throws, its object's destructor does not run, so the constructor has to see to the removal
    // of the scratch folder itself.
    try {
        UnpackedKmz unpacked(archive, GetParam().limits);
        FAIL() << "unpacked";
    } catch (const velkor::exception& error) {
        EXPECT_NE(error.message().find(L"cannot be read"), std::wstring::npos);
    }
    EXPECT_TRUE(scratch_is_empty());
    // From a folder directly inside scratch_, ../../x.kml would land in the parent of scratch_, so
    // that is where to look.
    EXPECT_FALSE(std::filesystem::exists(scratch_.path().parent_path() / "x.kml"));
    EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path() / "x.kml"));
}

KmzLimits small_limits(std::uintmax_t bytes, std::uint64_t members)
{
    KmzLimits limits;
    limits.max_unpacked_bytes = bytes;
    limits.max_members = members;
    return limits;
}

// Empty braces leave the default limits. In later_member_leaves the main document is fine, yet one
// bad name elsewhere refuses the whole archive. The bomb unpacks to 1 MiB against a cap of 64 KiB,
// and too_many_members has four members where three are allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, KmzHostile,
    ::testing::Values(HostileCase{"not_a_zip", {}, {}}, HostileCase{"parent_path", {{"../../x.kml", "<kml/>"}}, {}},
                      HostileCase{"later_member_leaves", {{"doc.kml", "<kml/>"}, {"a/../../x.kml", "x"}}, {}},
                      HostileCase{"absolute_path", {{"/tmp/x.kml", "<kml/>"}}, {}},
                      HostileCase{"no_kml_member", {{"files/a.png", "png"}, {"readme.txt", "t"}}, {}},
                      HostileCase{"backslash_parent", {{"..\\x.kml", "<kml/>"}}, {}},
                      // About 1 KB of deflated zeros that unpack past the cap.
                      HostileCase{"bomb", {{"doc.kml", std::string(1u << 20, '\0')}}, small_limits(64u << 10, 10)},
                      HostileCase{"too_many_members",
                                  {{"doc.kml", "<kml/>"}, {"a", "a"}, {"b", "b"}, {"c", "c"}},
                                  small_limits(1u << 20, 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KmzArchive, ADocumentLongerThanItsHeaderSaysIsRefused)
{
    // A member whose stored sizes claim 16 bytes while its data inflates to 64 KiB.
    const auto archive = dir_ / "lying.kmz";
    velkor::test::write_zip(archive, {{"doc.kml", std::string(65536, ' ')}});
    // Only the recorded size changes; the data still inflates to 65536 bytes, so the mismatch
    // shows up only while unpacking.
    velkor::test::patch_unpacked_size(archive, 16);
    EXPECT_THROW(UnpackedKmz unpacked(archive), velkor::exception);
    EXPECT_TRUE(scratch_is_empty());
}

TEST(KmzMemberNames, OnlyNamesInsideTheFolderAreSafe)
{
    // Two dots count only as a whole path part: files/a..b.png is accepted, a/../../b is not.
    // Backslashes separate parts as well, and an empty name is refused.
    const struct {
        const char* name;
        bool safe;
    } cases[] = {{"doc.kml", true},      {"files/a..b.png", true}, {"..", false},           {"a/../../b", false},
                 {"/etc/passwd", false}, {"C:\\x.kml", false},     {"a\\..\\..\\b", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(velkor::kml::member_name_is_safe(c.name), c.safe) << c.name;
}

}  // namespace
