// What reading an elements file found out beyond its result: where and why
// the data ended before the file did, and which records were not stored
// for their mass.  For diagnosis; reading does the same with or without it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kalvo {

enum class DataEndReason {
  UnreadableRecord,  // a symbol longer than two characters, or a field that is not a number
  NoFinalLineEnd,    // the last record runs into the end of the file, without a line end
  WordTooLong,       // a word (or an abundance) of 80 characters or more
  DashAbundance,     // an abundance written as a dash
  TooManyRecords,    // beyond 32767 records: the file is refused whole
};

struct DataEnd {
  std::size_t Line = 0;  // of the record that ends the data, counted from 1
  DataEndReason Reason = DataEndReason::UnreadableRecord;
};

// A record that reads but is not stored: its mass is above 299 u.
struct SkippedRecord {
  std::size_t Line = 0;
  std::string Symbol;
  double Mass = 0.0;
};

struct ElementsReadReport {
  bool Opened = false;         // the file opened and its records were counted
  std::optional<DataEnd> End;  // none: the data ran to the end of the file
  std::vector<SkippedRecord> AboveHighestMass;
  // The line of each stored record, in the order of insertion: the line of
  // the isotope whose sequence number is n is StoredLines[n - 1].
  std::vector<std::size_t> StoredLines;
};

}  // namespace kalvo
