// Picture files: a shipped one decodes to tight rows; every kind of broken or hostile file is
// refused naming the file and the fault, before anything large is allocated for it.
#include "picture_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace desktop {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const fs::path kShipped = fs::path(CAMPAIGN_CONTENT_DIR) / "resources/ui/lock.png";

TEST(PictureFile, AShippedPictureDecodesToTightRows) {
  std::string error;
  const auto p = decodePicture(kShipped, error);
  ASSERT_TRUE(p) << error;
  EXPECT_GT(p->width, 0);
  EXPECT_EQ(p->rgba.size(), static_cast<std::size_t>(p->width) * p->height * 4);
}

// A real picture with its header's size replaced (big-endian, as the format has it).
std::string sized(std::uint32_t w, std::uint32_t h) {
  std::string b = bytesOf(kShipped);
  for (int i = 0; i < 4; ++i) {
    b[static_cast<std::size_t>(16 + i)] = static_cast<char>(w >> (24 - 8 * i));
    b[static_cast<std::size_t>(20 + i)] = static_cast<char>(h >> (24 - 8 * i));
  }
  return b;
}

TEST(PictureFile, ABrokenPictureIsRefusedSayingWhichAndWhy) {
  const std::string good = bytesOf(kShipped);
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty.png", "", "empty"},
      {"garbage.png", "this is not a picture at all, only words", "not a PNG"},
      {"truncated.png", good.substr(0, good.size() / 2), "not a picture"},
      {"zero.png", sized(0, 0), "0 x 0 pixels"},
      // width × height × 4 is past what an int holds
      {"huge.png", sized(40000, 40000), "40000 x 40000 pixels"},
      {"wide.png", sized(0xffffffffu, 1), "outside 1 to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = fs::path(testing::TempDir()) / c.name;
    std::ofstream(file, std::ios::binary) << c.bytes;
    std::string error;
    EXPECT_FALSE(decodePicture(file, error));
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  const fs::path folder = fs::path(testing::TempDir()) / "folder.png";
  fs::create_directories(folder);
  std::string error;
  EXPECT_FALSE(decodePicture(folder, error));
  EXPECT_NE(error.find("folder.png: is a folder"), std::string::npos) << error;
}

TEST(PictureFile, TheCheckerIsPlainlyNotAPicture) {
  const Picture p = checkerPicture();
  ASSERT_EQ(p.rgba.size(), static_cast<std::size_t>(p.width * p.height * 4));
  // Both magenta and black cells, fully opaque.
  bool magenta = false, black = false;
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
    magenta |= p.rgba[i] == 255 && p.rgba[i + 1] == 0 && p.rgba[i + 2] == 255;
    black |= p.rgba[i] == 0 && p.rgba[i + 1] == 0 && p.rgba[i + 2] == 0;
    EXPECT_EQ(p.rgba[i + 3], 255);
  }
  EXPECT_TRUE(magenta && black);
}

}  // namespace
}  // namespace desktop
