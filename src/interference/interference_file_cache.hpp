// The entries of interference files, read once for each version of a
// file: small queries would otherwise spend most of their time reading the
// same file again.
#pragma once

#include <memory>

#include "common/wide_text.hpp"
#include "interference/interference_file.hpp"

namespace kalvo {

// The entries of the file at `path` from which a search in [low, high] with
// `minAbundance` takes its file entries (IntfEntries::AppendWithin): the
// whole file, read once for each path, size and modification time, where
// the platform can tell a later change of the file by these; otherwise
// the file read now for this window.  Null when the file does not open.
// Safe to call from several threads at once.
std::shared_ptr<const IntfEntries> IntfEntriesFor(WStringView path, double low, double high, double minAbundance);

}  // namespace kalvo
