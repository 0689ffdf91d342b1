// A small writer of JSON text: the documents the analysis layer hands out.
// Members and elements are separated and indented as they are added, texts
// are escaped (bytes that are not UTF-8 become U+FFFD, so a document is
// always valid), and numbers are written in their shortest round-trip form.
// A number that is not finite has no JSON form: the document is refused
// then, so no answer carries a null where its reader expects a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/documents/text_sink.hpp"
#include "common/outcome.hpp"

namespace kalvo::analysis {

class JsonWriter {
 public:
  // A container begun on one line keeps everything in it on that line: a
  // row of a long list reads as one line.
  enum class Layout { kIndented, kOneLine };

  JsonWriter& BeginObject(Layout layout = Layout::kIndented);
  JsonWriter& EndObject();
  JsonWriter& BeginArray(Layout layout = Layout::kIndented);
  JsonWriter& EndArray();
  // The name of the next member of the object being written: plain ASCII
  // (no quote, backslash or control character), written as it stands.
  JsonWriter& Key(std::string_view name);

  JsonWriter& String(std::string_view text);
  // Not finite: the document fails (see Finish).
  JsonWriter& Number(double value);
  JsonWriter& Integer(std::int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  // Null when empty.
  JsonWriter& OptionalNumber(const std::optional<double>& value);
  JsonWriter& OptionalString(const std::optional<std::string>& value);

  // A writer of the next element of the container open here, made apart
  // (on another thread) and handed on by its own writer: it starts with
  // the separator and indentation the element takes, after `before`
  // elements more than this writer has written into the container.
  // `ElementsWrittenApart` tells this writer that such elements were put
  // in place, so that it closes the container as it would have.
  JsonWriter ElementWriter(std::size_t before) const;
  void ElementsWrittenApart() {
    if (!Open_.empty()) Open_.back().HasMember = true;
  }

  // Room for a document of about `bytes`, so that a long one is not copied
  // as it grows.
  void Reserve(std::size_t bytes) { Text_.reserve(bytes); }

  // The document, with a line end after it; an error naming the first
  // member whose number was not finite (an overflow of the arguments).
  Outcome<std::string> Finish();
  // What has been written since the last call, for a document handed on
  // piece by piece as it is written; the writer goes on where it was.
  std::string Take();
  // The same handed to `sink` and forgotten, the writer keeping its room
  // for the next piece; false when the sink stopped taking text.
  bool HandOn(const TextSink& sink);
  // The error Finish would give, for a document handed on in pieces.
  std::optional<Error> Problem() const;

 private:
  void BeforeValue();
  JsonWriter& Close(char bracket);
  void NewLine();

  std::string Text_;
  struct Open {
    bool HasMember = false;
    bool OneLine = false;
  };
  void Begin(char bracket, Layout layout);

  std::vector<Open> Open_;
  bool AfterKey_ = false;
  // The last member's name: where it stands in Text_, read only for an
  // error, and copied out only when Text_ is handed on.
  std::string_view LastKey() const;
  void HoldLastKey();
  std::size_t KeyAt_ = 0;
  std::size_t KeySize_ = 0;
  bool KeyHeld_ = true;
  std::string LastKey_;
  std::optional<std::string> NotFinite_;  // the member of the first number that was not
};

}  // namespace kalvo::analysis
