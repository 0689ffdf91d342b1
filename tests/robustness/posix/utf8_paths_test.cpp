// Where file names are UTF-8: a path's room of 254 bytes counts the bytes
// of its UTF-8 form, and a surrogate pair converts to one character.
#include <gtest/gtest.h>

#include "kalvo.h"
#include "robustness/path_cases.hpp"

using namespace kalvo_test;

TEST(Utf8Paths, TheFileNameRoomCountsUtf8Bytes) {
  TempDir dir;
  const WString eAcute{0x00E9};                // two bytes
  const WString grinningFace{0xD83D, 0xDE00};  // four bytes
  struct Case {
    const char* name;
    WString path;
    std::int32_t status;
  };
  const Case cases[] = {
      {"253 units, 254 bytes", PathOfLength(dir, 253, eAcute), 1},
      {"254 units, 255 bytes", PathOfLength(dir, 254, eAcute), 0},
      {"a pair in 252 units, 254 bytes", PathOfLength(dir, 252, grinningFace), 1},
      {"a pair in 253 units, 255 bytes", PathOfLength(dir, 253, grinningFace), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const List list = NewList();
    EXPECT_EQ(KalvoReadElements(list.get(), c.path.c_str()), c.status);
    EXPECT_EQ(NamesAndMasses(list.get()), c.status == 1 ? kThreeRecordsRead : std::vector<NameAndMass>{});
  }
}
