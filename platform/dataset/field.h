// A column of a Dataset, through which the current record's value is read and written.
//
// Every value is kept as the text that it was given in, so an amount or a date comes back digit for digit.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class Dataset;

class DatasetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A currency has the point as its decimal separator, and a date-time begins with YYYY-MM-DD.
enum class FieldType { kString, kMemo, kInteger, kCurrency, kDateTime };

class Field {
 public:
  // `size` is the most characters that a string field takes; 0 sets no limit.
  Field(std::string name, FieldType type, size_t size = 0)
      : name_(std::move(name)), label_(name_), type_(type), size_(size) {}
  virtual ~Field() = default;
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  const std::string& Name() const { return name_; }
  FieldType Type() const { return type_; }
  size_t Size() const { return size_; }
  void SetSize(size_t size) { size_ = size; }
  const std::string& DisplayLabel() const { return label_; }
  void SetDisplayLabel(std::string label) { label_ = std::move(label); }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  // Sees each value before it is stored, and refuses it by throwing.
  void SetOnValidate(std::function<void(const Field&, std::string_view)> check) { on_validate_ = std::move(check); }

  // Without a current record the field reads as null. Null reads as the empty text and as 0.
  bool IsNull() const;
  const std::string& AsString() const;
  int64_t AsInteger() const;

  // These throw DatasetError when no record is being inserted or edited, and for a value that is too long or not of
  // the field's type: nothing is ever cut.
  void SetAsString(std::string_view value);
  void SetAsInteger(int64_t value) { SetAsString(std::to_string(value)); }
  void Clear();

 private:
  friend class Dataset;

  std::string name_;
  std::string label_;
  FieldType type_;
  size_t size_;
  bool visible_ = true;
  std::function<void(const Field&, std::string_view)> on_validate_;
  Dataset* dataset_ = nullptr;
  size_t column_ = 0;
};

}  // namespace platform
