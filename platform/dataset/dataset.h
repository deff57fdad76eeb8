// A table in memory with a current record, which may be the detail of another.
//
// A dataset receives its fields, is opened, and is then filled and browsed. A detail shows only the records of its
// master's current record, and goes to the first of them whenever the master moves. Moving, appending and posting first
// post whatever is pending in the dataset and its details. Misuse throws DatasetError.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dataset/field.h"

namespace platform {

enum class DatasetState { kInactive, kBrowse, kEdit, kInsert };

class Dataset {
 public:
  explicit Dataset(std::string name) : name_(std::move(name)) {}
  virtual ~Dataset();
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  const std::string& Name() const { return name_; }

  // Before Open(). Field names ignore case and are unique.
  Field& AddField(std::unique_ptr<Field> field);
  virtual Field& AddField(const std::string& name, FieldType type, size_t size);
  const std::vector<std::unique_ptr<Field>>& Fields() const { return fields_; }
  Field* FindField(std::string_view name) const;
  Field& FieldByName(std::string_view name) const;

  // Before Open(): a record belongs to the master's record whose `master_field` equals its own `link_field`.
  void SetMaster(Dataset& master, std::string_view master_field, std::string_view link_field);
  Dataset* Master() const { return master_; }

  void Open();
  DatasetState State() const { return state_; }
  bool IsEditing() const { return state_ == DatasetState::kEdit || state_ == DatasetState::kInsert; }

  // A new last record, linked to the master's current one.
  void Append();
  // Appends when there is no record; does nothing while editing.
  void Edit();
  // Does nothing when nothing is pending.
  void Post();

  // Posted records only.
  size_t RecordCount() const { return Shown().size(); }
  void First();
  // From the last record, stays there and makes Eof() true.
  void Next();
  bool Eof() const { return eof_; }

 protected:
  virtual void BeforeInsert() {}
  virtual void OnNewRecord() {}

 private:
  friend class Field;
  using Record = std::vector<std::optional<std::string>>;

  const std::string* Read(size_t column) const;
  void Write(const Field& field, std::optional<std::string> value);
  const std::vector<size_t>& Shown() const;
  std::string LinkValue() const { return link_field_ ? link_field_->AsString() : ""; }
  void MoveTo(size_t position);
  void RewindDetails();

  std::string name_;
  std::vector<std::unique_ptr<Field>> fields_;
  DatasetState state_ = DatasetState::kInactive;

  std::vector<Record> records_;
  // The indexes of the posted records, by the value of their link field.
  std::unordered_map<std::string, std::vector<size_t>> groups_;
  std::optional<size_t> current_;
  size_t position_ = 0;  // Of the current record among those shown.
  bool eof_ = true;
  std::string link_before_edit_;

  Dataset* master_ = nullptr;
  Field* master_field_ = nullptr;
  Field* link_field_ = nullptr;
  std::vector<Dataset*> details_;
};

}  // namespace platform
