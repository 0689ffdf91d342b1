// The reading rows of the benchmark: an elements file of 32767 isotopes of
// one element against one of as many isotopes spread over every element,
// with the same masses in the same order.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kalvo_bench {

class ReadingRows {
 public:
  // Writes both files into a folder of their own under `scratch`, with the
  // element symbols taken in turn from `symbols`.
  ReadingRows(const std::filesystem::path& scratch, const std::vector<std::string>& symbols);
  ~ReadingRows();
  ReadingRows(const ReadingRows&) = delete;
  ReadingRows& operator=(const ReadingRows&) = delete;

  // Registers one benchmark per file, each reading it into a new list.
  void Register();
  // Prints the median read of each file and their ratio.
  void PrintTable() const;

 private:
  struct Row {
    std::string Name;
    std::filesystem::path File;
    std::vector<double> Seconds;
  };

  std::filesystem::path Folder_;
  std::vector<Row> Rows_;
};

}  // namespace kalvo_bench
