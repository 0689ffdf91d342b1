#include "analysis/json_writer.hpp"

#include <cmath>

#include "analysis/figures.hpp"
#include "common/utf8_encoding.hpp"

namespace kalvo::analysis {
namespace {

constexpr std::size_t kIndent = 2;

void AppendEscaped(std::string& out, std::string_view text) {
  // A round trip through UTF-16 replaces every malformed sequence.
  const std::string valid = EncodeUtf8(DecodeUtf8(text));
  out.push_back('"');
  for (const char c : valid) {
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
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
  Text_.push_back('\n');
  Text_.append(HasMember_.size() * kIndent, ' ');
}

void JsonWriter::BeforeValue() {
  if (AfterKey_) {
    AfterKey_ = false;
    return;
  }
  if (HasMember_.empty()) return;
  if (HasMember_.back()) Text_.push_back(',');
  HasMember_.back() = true;
  NewLine();
}

JsonWriter& JsonWriter::BeginObject() {
  BeforeValue();
  Text_.push_back('{');
  HasMember_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::Close(char bracket) {
  const bool any = HasMember_.back();
  HasMember_.pop_back();
  if (any) NewLine();
  Text_.push_back(bracket);
  return *this;
}

JsonWriter& JsonWriter::EndObject() { return Close('}'); }

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  Text_.push_back('[');
  HasMember_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::EndArray() { return Close(']'); }

JsonWriter& JsonWriter::Key(std::string_view name) {
  BeforeValue();
  AppendEscaped(Text_, name);
  Text_.append(": ");
  AfterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendEscaped(Text_, text);
  return *this;
}

JsonWriter& JsonWriter::Number(double value) {
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  Text_.append(ShortestNumber(value));
  return *this;
}

JsonWriter& JsonWriter::Integer(std::int64_t value) {
  BeforeValue();
  Text_.append(std::to_string(value));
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

JsonWriter& JsonWriter::OptionalNumber(const std::optional<double>& value) {
  return value ? Number(*value) : Null();
}

JsonWriter& JsonWriter::OptionalString(const std::optional<std::string>& value) {
  return value ? String(*value) : Null();
}

std::string JsonWriter::Finish() {
  Text_.push_back('\n');
  return std::move(Text_);
}

}  // namespace kalvo::analysis
