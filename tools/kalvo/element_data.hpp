// An element list read from an elements file, owned for the life of the
// object, and the checks that give a missing or unusable file a message of
// its own before the library is asked.
#pragma once

#include <memory>
#include <string>

#include "kalvo.h"
#include "wide_text_conversion.hpp"

namespace kalvo::tool {

struct ListDeleter {
  void operator()(KalvoList* list) const { KalvoDeleteList(list); }
};
using ListHandle = std::unique_ptr<KalvoList, ListDeleter>;

// The library's form of a path: UTF-16 of at most 255 units.  Throws a data
// error naming the file (`what`, such as "elements file") when the path is
// not UTF-8 or too long.
WideText LibraryPath(const std::string& path, const std::string& what);

// Throws a data error when the file does not open for reading.
void RequireReadableFile(const std::string& path, const std::string& what);

// Reads the elements file into a new list.  The settings source must be
// installed before: the list takes the location of its interference file
// from the settings as it reads.
ListHandle ReadElementList(const std::string& path);

}  // namespace kalvo::tool
