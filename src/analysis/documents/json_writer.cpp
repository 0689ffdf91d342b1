#include "analysis/documents/json_writer.hpp"

#include <cmath>

#include "analysis/figures/figures.hpp"
#include "common/utf8_encoding.hpp"

namespace kalvo::analysis {
namespace {

constexpr std::size_t kIndent = 2;

bool IsPlain(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

void AppendEscaped(std::string& out, std::string_view text) {
  out.push_back('"');
  if (IsPlain(text)) {
    out.append(text);
    out.push_back('"');
    return;
  }
  // A round trip through UTF-16 replaces every malformed sequence.
  const std::string valid = EncodeUtf8(DecodeUtf8(text));
  for (const char c : valid) {
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out.append("\\u00");
          out.push_back(kHex[(static_cast<unsigned char>(c) >> 4) & 0xF]);
          out.push_back(kHex[static_cast<unsigned char>(c) & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

}  // namespace

void JsonWriter::NewLine() {
  if (!Open_.empty() && Open_.back().OneLine) return;
  Text_.push_back('\n');
  Text_.append(Open_.size() * kIndent, ' ');
}

void JsonWriter::BeforeValue() {
  if (AfterKey_) {
    AfterKey_ = false;
    return;
  }
  if (Open_.empty()) return;
  Open& open = Open_.back();
  if (open.OneLine) {
    // The members of a one-line object, a row of a long list: the most
    // written, so without a call.
    if (open.HasMember) Text_.append(", ");
    open.HasMember = true;
    return;
  }
  if (open.HasMember) Text_.push_back(',');
  open.HasMember = true;
  NewLine();
}

void JsonWriter::Begin(char bracket, Layout layout) {
  BeforeValue();
  Text_.push_back(bracket);
  const bool oneLine = layout == Layout::kOneLine || (!Open_.empty() && Open_.back().OneLine);
  Open_.push_back({false, oneLine});
}

JsonWriter& JsonWriter::BeginObject(Layout layout) {
  Begin('{', layout);
  return *this;
}

JsonWriter& JsonWriter::Close(char bracket) {
  const bool any = Open_.back().HasMember;
  const bool oneLine = Open_.back().OneLine;
  Open_.pop_back();
  if (any && !oneLine) NewLine();
  Text_.push_back(bracket);
  return *this;
}

JsonWriter& JsonWriter::EndObject() { return Close('}'); }

JsonWriter& JsonWriter::BeginArray(Layout layout) {
  Begin('[', layout);
  return *this;
}

JsonWriter& JsonWriter::EndArray() { return Close(']'); }

JsonWriter& JsonWriter::Key(std::string_view name) {
  BeforeValue();
  // Member names are the layer's own words, plain ASCII.
  KeyAt_ = Text_.size() + 1;
  KeySize_ = name.size();
  KeyHeld_ = false;
  Text_.push_back('"');
  Text_.append(name);
  Text_.append("\": ");
  AfterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendEscaped(Text_, text);
  return *this;
}

JsonWriter& JsonWriter::Number(double value) {
  if (!std::isfinite(value)) {
    if (!NotFinite_) NotFinite_ = std::string(LastKey());
    return Null();
  }
  BeforeValue();
  char text[kShortestRoom];
  Text_.append(text, WriteShortest(text, value));
  return *this;
}

JsonWriter& JsonWriter::Integer(std::int64_t value) {
  BeforeValue();
  AppendInteger(Text_, value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  Text_.append(value ? "true" : "false");
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  Text_.append("null");
  return *this;
}

JsonWriter& JsonWriter::OptionalNumber(const std::optional<double>& value) { return value ? Number(*value) : Null(); }

JsonWriter& JsonWriter::OptionalString(const std::optional<std::string>& value) {
  return value ? String(*value) : Null();
}

std::optional<Error> JsonWriter::Problem() const {
  if (!NotFinite_) return std::nullopt;
  return BadArgument("the answer's " + (NotFinite_->empty() ? std::string("number") : *NotFinite_) +
                     " is beyond the range of numbers: an argument or a figure of the data is too large for it");
}

Outcome<std::string> JsonWriter::Finish() {
  if (std::optional<Error> problem = Problem()) return std::move(*problem);
  Text_.push_back('\n');
  return std::move(Text_);
}

std::string_view JsonWriter::LastKey() const {
  if (KeyHeld_ || KeyAt_ + KeySize_ > Text_.size()) return LastKey_;
  return std::string_view(Text_.data() + KeyAt_, KeySize_);
}

void JsonWriter::HoldLastKey() {
  if (KeyHeld_) return;
  LastKey_.assign(LastKey());
  KeyHeld_ = true;
}

JsonWriter JsonWriter::ElementWriter(std::size_t before) const {
  JsonWriter element;
  element.Open_ = Open_;
  if (!element.Open_.empty() && before > 0) element.Open_.back().HasMember = true;
  return element;
}

bool JsonWriter::HandOn(const TextSink& sink) {
  HoldLastKey();
  const bool taken = sink(Text_);
  Text_.clear();
  return taken;
}

std::string JsonWriter::Take() {
  HoldLastKey();
  std::string taken;
  taken.swap(Text_);
  return taken;
}

}  // namespace kalvo::analysis
