/*
 * Builds and links the records behind repeating XML elements. Each new record is numbered from a
 * counter in its dataset and copies the current handles of the datasets its other handle fields
 * refer to, so parent and child are joined by number. Appending to a child may first create the
 * parent's record, which is what makes that copied handle exist. The lists own their items and
 * search them through one shared helper, and handlers point at datasets without owning them.
 */
#include "Dados/zunNFSeXsdClientDataSet.h"

#include <algorithm>

#include "platform/text/text.h"

namespace nfse {
namespace {

using platform::EqualsIgnoreCase;

template <class Item, class Predicate>
Item* FirstOwned(const std::vector<std::unique_ptr<Item>>& items, Predicate matches) {
  const auto found = std::ranges::find_if(items, [&](const auto& item) { return matches(*item); });
  return found == items.end() ? nullptr : found->get();
}

}  // namespace

IzunXSDField& TZunXSDClientDataSet::AddField(const std::string& name, platform::FieldType type, size_t size) {
  switch (type) {
    case platform::FieldType::kInteger:
      return NewField<TZunXSDIntegerField>(name);
    case platform::FieldType::kCurrency:
      return NewField<TZunXSDCurrencyField>(name);
    case platform::FieldType::kDateTime:
      return NewField<TZunXSDDateTimeField>(name);
    default:
      // Types without a case of their own become strings. A memo passes size 0, which lifts the
      // length limit.
      return NewField<TzunXSDStringField>(name, type == platform::FieldType::kMemo ? 0 : size);
  }
}

IzunXSDField* TZunXSDClientDataSet::FieldByXPath(std::string_view xpath) const {
  for (IzunXSDField* field : xsd_fields_) {
    for (const std::string& path : field->XPath) {
      if (EqualsIgnoreCase(path, xpath)) return field;
    }
  }
  return nullptr;
}

void TZunXSDClientDataSet::BeforeInsert() {
  TzunDataSet* master = Master();
  // Only an idle, empty master gets a record. If it is already inserting, its pending record
  // serves as the parent and a second one must not be started.
  if (master && master->RecordCount() == 0 && master->State() == platform::DatasetState::kBrowse) {
    master->Append();
    master->Post();
  }
}

void TZunXSDClientDataSet::OnNewRecord() {
  // The counter only grows, so a number is not given twice within one dataset.
  ++last_handle_;
  if (platform::Field* handle = FindField("Handle")) handle->SetAsInteger(last_handle_);
  for (IzunXSDField* field : xsd_fields_) {
    auto* handle = field->HoldsValue() ? nullptr : dynamic_cast<TZunHandleField*>(field);
    // Value fields and links end here, and so does the dataset's own handle, which was numbered
    // above.
    if (!handle || &handle->ReferencedDataset() == this) continue;
    const int64_t other = handle->ReferencedDataset().FieldByName("Handle").AsInteger();
    // With the master on record 3, its handle field here becomes 3. Zero or less means there is no
    // parent record to point to, so the field stays unset.
    if (other > 0) handle->SetAsInteger(other);
  }
}

TZunXSDClientDataSet& TzunXsdDatasetList::Add(std::string name) {
  return *datasets_.emplace_back(std::make_unique<TZunXSDClientDataSet>(std::move(name)));
}

TZunXSDClientDataSet* TzunXsdDatasetList::FindByName(std::string_view name) const {
  return FirstOwned(datasets_, [name](const auto& dataset) { return EqualsIgnoreCase(dataset.Name(), name); });
}

TZunXSDClientDataSet* TzunXsdDatasetList::FindByXPath(std::string_view xpath) const {
  return FirstOwned(datasets_, [xpath](const auto& dataset) { return EqualsIgnoreCase(dataset.XPath, xpath); });
}

bool TzunXsdClientDatasetHandler::FieldExists(std::string_view name) const {
  const platform::Field* field = dataset_->FindField(name);
  // Compares addresses, not names: whichever field was added first is hidden. The front is read
  // only after a match, so an empty field list is not touched.
  return field && field != dataset_->Fields().front().get();
}

std::string TzunXsdClientDatasetHandler::FieldNames() const {
  std::vector<std::string> names;
  for (const auto& field : dataset_->Fields()) names.push_back(field->Name());
  return platform::Join(names, ";");
}

TzunXsdClientDatasetHandler& TzunXsdClientDatasetHandlerList::HandlerFor(TZunXSDClientDataSet& dataset) {
  // Handlers are matched by dataset address, so this list must be cleared before the datasets are
  // destroyed.
  if (auto* known = FirstOwned(handlers_, [&](const auto& handler) { return handler.dataset_ == &dataset; })) {
    return *known;
  }
  auto& handler = *handlers_.emplace_back(std::make_unique<TzunXsdClientDatasetHandler>(dataset));
  handler.SetName("hndl" + dataset.Name());
  return handler;
}

TzunXsdClientDatasetHandler* TzunXsdClientDatasetHandlerList::FindByName(std::string_view name) const {
  return FirstOwned(handlers_, [name](const auto& handler) { return handler.Name() == name; });
}

}  // namespace nfse
