/*
 * Holds no values: reads and writes go to the dataset's current record, so a field must have been
 * added to a dataset first. Writing runs the validator, then the length and type checks, then
 * stores.
 */
#include "platform/dataset/field.h"

#include <fmt/core.h>

#include "platform/dataset/dataset.h"
#include "platform/text/date_time.h"
#include "platform/text/text.h"

namespace platform {
namespace {

// Whatever follows the tenth character is not checked. "2024-1-05 10:00" fails, as its second
// hyphen is not at index 7.
bool BeginsWithDate(std::string_view text) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
  const auto part = [text](size_t at, size_t size) {
    return static_cast<int>(ParseInt(text.substr(at, size)).value_or(0));
  };
  return DateTime{part(0, 4), part(5, 2), part(8, 2)}.IsValid();
}

bool IsOfType(std::string_view value, FieldType type) {
  if (type == FieldType::kInteger) return ParseInt(value).has_value();
  if (type == FieldType::kCurrency) return ParseDouble(value).has_value();
  return type != FieldType::kDateTime || BeginsWithDate(value);
}

}  // namespace

bool Field::IsNull() const { return !dataset_->Read(column_); }

const std::string& Field::AsString() const {
  static const std::string kEmpty;
  const std::string* value = dataset_->Read(column_);
  return value ? *value : kEmpty;
}

int64_t Field::AsInteger() const { return ParseInt(AsString()).value_or(0); }

void Field::SetAsString(std::string_view value) {
  if (on_validate_) on_validate_(*this, value);
  // Characters are counted only when the bytes exceed the limit: "ação" has 6 bytes but fits a
  // limit of 5 with its 4 characters.
  if (type_ == FieldType::kString && size_ > 0 && value.size() > size_ && Length(value) > size_) {
    throw DatasetError(
        fmt::format("O valor do campo \"{}\" tem {} caracteres, e o limite é {}.", name_, Length(value), size_));
  }
  // Empty text suits every type and is stored as such, so IsNull() is then false; Clear() stores
  // null.
  if (!value.empty() && !IsOfType(value, type_)) {
    throw DatasetError(fmt::format(R"("{}" não é um valor válido para o campo "{}".)", value, name_));
  }
  dataset_->Write(*this, std::string(value));
}

void Field::Clear() { dataset_->Write(*this, std::nullopt); }

}  // namespace platform
