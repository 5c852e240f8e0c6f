#include "text/fallback_face.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
constexpr std::uint64_t kLimit = 50'331'648;

FaceRecord face(std::string family, const char* file, std::uint16_t weight = 400,
                FaceStyle style = FaceStyle::normal) {
  FaceRecord r;
  r.families = {std::move(family)};
  r.weight = weight;
  r.style = style;
  r.source = {FaceSource::Kind::file, nullptr, file};
  return r;
}

FontCatalogue catalogue_of(std::vector<FaceRecord> faces) {
  FontIndex index;
  for (FaceRecord& f : faces)
    index.push_face(std::move(f));
  return font_catalogue_build(std::move(index));
}

bool dejavu_installed() {
  return fs::exists(kSans) && fs::exists(kMono) && fs::exists(kSerif);
}

TEST(FallbackFace, PreferredFamiliesComeFirstInAnyCase) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "noto.fonts");
  const std::vector<std::string> preferred = {"missing family", "noto sans hebrew"};
  const auto found = find_fallback_face(catalogue, U'\u05D0', preferred, kLimit);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->family, "Noto Sans Hebrew");
  EXPECT_EQ(found->data.size(),
            fs::file_size("/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf"));
  EXPECT_EQ(found->face_index, 0u);
  // Without preferences the sorted scan finds the Arabic face for Arabic.
  EXPECT_EQ(find_fallback_face(catalogue, U'\u0645', {}, kLimit)->family, "Noto Sans Arabic");
  EXPECT_FALSE(find_fallback_face(catalogue, U'\u4E00', preferred, kLimit));
}

TEST(FallbackFace, PreferredFaceIsTheOneNearestRegular) {
  if (!dejavu_installed()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const std::vector<std::string> preferred = {"Fam"};
  const auto three =
      catalogue_of({face("Fam", kMono, 300), face("Fam", kSans, 400), face("Fam", kSerif, 500)});
  EXPECT_EQ(find_fallback_face(three, U'A', preferred, kLimit)->data.size(), fs::file_size(kSans));
  const auto two = catalogue_of({face("Fam", kSerif, 500), face("Fam", kMono, 300)});
  EXPECT_EQ(find_fallback_face(two, U'A', preferred, kLimit)->data.size(), fs::file_size(kSerif));
}

TEST(FallbackFace, OnlyUprightRegularLikeFacesAreTried) {
  if (!dejavu_installed()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const std::vector<std::string> preferred = {"Fam"};
  const auto skipped = catalogue_of(
      {face("Fam", kSans, 700), face("Fam", kSans, 100), face("Fam", kSans, 400, FaceStyle::italic),
       face("Fam", kSans, 400, FaceStyle::oblique), face(".Hidden", kSans)});
  EXPECT_FALSE(find_fallback_face(skipped, U'A', preferred, kLimit));
  EXPECT_EQ(font_catalogue_stats(skipped).files_mapped, 0u);
}

TEST(FallbackFace, CandidatesAreTriedInByteOrder) {
  if (!dejavu_installed()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const auto catalogue =
      catalogue_of({face("Zapf", kSerif), face("arial", kMono), face("Arial", kSans)});
  EXPECT_EQ(find_fallback_face(catalogue, U'A', {}, kLimit)->family, "Arial");
}

TEST(FallbackFace, FilesOverTheLimitArePassedOver) {
  if (!dejavu_installed()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const auto catalogue = catalogue_of({face("Big", kSans)});
  EXPECT_FALSE(find_fallback_face(catalogue, U'A', {}, fs::file_size(kSans) - 1));
  EXPECT_TRUE(find_fallback_face(catalogue, U'A', {}, fs::file_size(kSans)));
}

TEST(FallbackFace, SearchStopsAfterItsBudget) {
  if (!dejavu_installed()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  std::vector<FaceRecord> faces;
  for (int i = 0; i < 4100; ++i)
    faces.push_back(face("Fam " + std::to_string(i), kSans));
  const auto catalogue = catalogue_of(std::move(faces));
  EXPECT_FALSE(find_fallback_face(catalogue, U'\u4E00', {}, kLimit));
  EXPECT_EQ(font_catalogue_stats(catalogue).files_mapped, kFallbackFinderBudget);
}

}  // namespace
}  // namespace kestrova
