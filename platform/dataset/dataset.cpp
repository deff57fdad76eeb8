/*
 * Stores records in the order of their creation and browses them through groups of record indexes,
 * one group for each link value. A dataset without a master or link field keeps everything under
 * the empty text. Posting puts a record into its group, and moving picks the current one from the
 * group that the master's field selects. Posts reach the details before the dataset itself, while
 * moves pass from it down to them.
 */
#include "platform/dataset/dataset.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/text/text.h"

namespace platform {

// Cuts the link on both sides, so master and detail can be destroyed in either order.
Dataset::~Dataset() {
  if (master_) std::erase(master_->details_, this);
  for (Dataset* detail : details_) {
    detail->master_ = nullptr;
    detail->master_field_ = nullptr;
  }
}

Field& Dataset::AddField(std::unique_ptr<Field> field) {
  // Append() sizes each record by the number of fields, so a column added later would be missing
  // from existing records.
  if (state_ != DatasetState::kInactive) throw DatasetError(fmt::format("O DataSet \"{}\" já está aberto.", name_));
  if (FindField(field->Name())) {
    throw DatasetError(fmt::format(R"(O campo "{}" já existe no DataSet "{}".)", field->Name(), name_));
  }
  field->dataset_ = this;
  field->column_ = fields_.size();
  return *fields_.emplace_back(std::move(field));
}

Field& Dataset::AddField(const std::string& name, FieldType type, size_t size) {
  return AddField(std::make_unique<Field>(name, type, size));
}

Field* Dataset::FindField(std::string_view name) const {
  for (const auto& field : fields_) {
    if (EqualsIgnoreCase(field->Name(), name)) return field.get();
  }
  return nullptr;
}

Field& Dataset::FieldByName(std::string_view name) const {
  if (Field* field = FindField(name)) return *field;
  throw DatasetError(fmt::format(R"(Campo "{}" não encontrado no DataSet "{}".)", name, name_));
}

void Dataset::SetMaster(Dataset& master, std::string_view master_field, std::string_view link_field) {
  master_field_ = &master.FieldByName(master_field);
  link_field_ = &FieldByName(link_field);
  if (master_) std::erase(master_->details_, this);
  master_ = &master;
  master.details_.push_back(this);
}

void Dataset::Open() {
  if (state_ == DatasetState::kInactive) state_ = DatasetState::kBrowse;
}

void Dataset::Append() {
  if (state_ == DatasetState::kInactive) throw DatasetError(fmt::format("O DataSet \"{}\" não está aberto.", name_));
  Post();
  BeforeInsert();
  current_ = records_.size();
  records_.emplace_back(fields_.size());
  state_ = DatasetState::kInsert;
  eof_ = false;
  // Comes after the change of state, because Write() refuses a dataset that is not being edited.
  if (master_) link_field_->SetAsString(master_field_->AsString());
  OnNewRecord();
  RewindDetails();
}

void Dataset::Edit() {
  if (IsEditing()) return;
  // A closed dataset has no current record either, so its error comes from Append().
  if (!current_) return Append();
  link_before_edit_ = LinkValue();
  state_ = DatasetState::kEdit;
}

void Dataset::Post() {
  // Details are posted even when nothing is pending here.
  for (Dataset* detail : details_) detail->Post();
  if (!IsEditing() || !current_) return;
  const bool edited = std::exchange(state_, DatasetState::kBrowse) == DatasetState::kEdit;
  const std::string link = LinkValue();
  if (edited && link == link_before_edit_) return;

  const size_t record = *current_;
  if (edited) std::erase(groups_[link_before_edit_], record);
  std::vector<size_t>& group = groups_[link];
  // Keeps the group in ascending order, which is the order of creation: record 2 joining {0, 1, 4}
  // lands at position 2.
  const auto place = group.insert(std::ranges::lower_bound(group, record), record);
  position_ = static_cast<size_t>(place - group.begin());
  // The new link value took the record out of the group on show, so the first record still there
  // becomes current.
  if (&group != &Shown()) MoveTo(0);
}

void Dataset::First() {
  Post();
  MoveTo(0);
}

void Dataset::Next() {
  Post();
  // Adding on the left avoids RecordCount() - 1, which would wrap around when there are no
  // records.
  if (position_ + 1 < RecordCount()) {
    MoveTo(position_ + 1);
  } else {
    eof_ = true;
  }
}

const std::string* Dataset::Read(size_t column) const {
  if (!current_) return nullptr;
  const std::optional<std::string>& value = records_[*current_][column];
  return value ? &*value : nullptr;
}

void Dataset::Write(const Field& field, std::optional<std::string> value) {
  if (!IsEditing() || !current_) {
    throw DatasetError(fmt::format(
        R"(O campo "{}" não pode ser gravado: o DataSet "{}" não está em inclusão ou edição.)", field.Name(), name_));
  }
  records_[*current_][field.column_] = std::move(value);
  // A new key changes what the details show at once, before this record is posted. First() posts
  // their pending record under its own link value before moving.
  for (Dataset* detail : details_) {
    if (detail->master_field_ == &field) detail->First();
  }
}

const std::vector<size_t>& Dataset::Shown() const {
  static const std::vector<size_t> kNone;
  const auto group = groups_.find(master_ ? master_field_->AsString() : "");
  return group == groups_.end() ? kNone : group->second;
}

// Posts nothing itself, so callers post first. A position past the end, such as 0 in an empty
// group, leaves no current record.
void Dataset::MoveTo(size_t position) {
  const std::vector<size_t>& shown = Shown();
  position_ = position;
  eof_ = position >= shown.size();
  current_ = eof_ ? std::nullopt : std::optional(shown[position]);
  RewindDetails();
}

void Dataset::RewindDetails() {
  for (Dataset* detail : details_) detail->MoveTo(0);
}

}  // namespace platform
