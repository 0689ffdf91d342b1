// Paths that KalvoReadElements must not open: beyond their room of 255
// units, beyond the 254 bytes of their file-name form, not zero-terminated
// within their room, or not convertible without loss.  A path that names no
// file gives 0 and leaves the list as it was, even where a file exists
// under the name that a cut or a lossy conversion would have made of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kalvo.h"
#include "robustness/path_cases.hpp"

using namespace kalvo_test;

namespace {

constexpr std::size_t kPathRoom = 255;      // units
constexpr std::size_t kFileNameRoom = 254;  // bytes of the converted form

}  // namespace

TEST(BadPaths, PathsBeyondTheirRoomOrNotConvertibleNameNoFile) {
  TempDir dir;
  for (const char* name : {"elements.els", "elements?.els", "elements.els?", "elements.els_", "elements"}) {
    dir.Write(name, kThreeRecords);
  }
  std::filesystem::create_directory(dir.path() / "sub");
  dir.Write("sub/elements.els", kThreeRecords);
  const WString folder = FolderText(dir);

  struct Case {
    const char* name;
    WString path;
    std::int32_t status;
  };
  const Case cases[] = {
      {"a plain path", folder + W("elements.els"), 1},
      {"backslashes as separators", folder + W("sub\\elements.els"), 1},
      {"a folder", folder + W("sub"), 0},
      {"254 units", PathOfLength(dir, kFileNameRoom), 1},
      {"255 units", PathOfLength(dir, kPathRoom), 0},
      {"256 units", PathOfLength(dir, kPathRoom + 1), 0},
      {"an unpaired high surrogate", folder + W("elements") + WString{0xD800} + W(".els"), 0},
      {"a high surrogate at the end", folder + W("elements.els") + WString{0xD83D}, 0},
      {"an unpaired low surrogate", folder + W("elements.els") + WString{0xDC00}, 0},
      {"a reversed pair", folder + W("elements.els") + WString{0xDE00, 0xD83D}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const List list = NewList();
    EXPECT_EQ(KalvoReadElements(list.get(), c.path.c_str()), c.status);
    EXPECT_EQ(NamesAndMasses(list.get()), c.status == 1 ? kThreeRecordsRead : std::vector<NameAndMass>{});
  }

  // A path that fills its buffer with no terminator in it: the reader looks
  // at no unit beyond the room (the sanitizers and valgrind see to that).
  const std::vector<KalvoWideChar> unterminated(kPathRoom + 1, 'e');
  const List list = NewList();
  EXPECT_EQ(KalvoReadElements(list.get(), unterminated.data()), 0);
  ExpectStillUsable(dir, list.get());
}
