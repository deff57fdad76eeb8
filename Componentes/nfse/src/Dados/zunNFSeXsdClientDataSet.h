// The dataset of one repeating XML element, the list that owns such datasets, and the handlers through which commands
// work on one of them.
//
//   TZunXSDClientDataSet& itens = lista.Add("Itens");
//   itens.NewField<TZunHandleField>("Handle", itens);
//   itens.NewField<TZunHandleField>("Handle_Nota", nota);
//   itens.SetMaster(nota, "Handle", "Handle_Nota");
//   itens.NewField<TzunXSDStringField>("Descricao", 255);
//   itens.Open();
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Dados/zunNFSeXsdFields.h"
#include "platform/dataset/dataset.h"

namespace nfse {

using TzunDataSet = platform::Dataset;

// A new record takes the next number (1, 2, 3...) in its field "Handle" and, in its other handle fields, the current
// handles of the datasets that they refer to. Appending to a detail of an empty master gives the master a record first.
class TZunXSDClientDataSet : public TzunDataSet {
 public:
  using TzunDataSet::TzunDataSet;

  template <class FieldClass, class... Arguments>
  FieldClass& NewField(Arguments&&... arguments) {
    auto owner = std::make_unique<FieldClass>(std::forward<Arguments>(arguments)...);
    FieldClass& field = *owner;
    TzunDataSet::AddField(std::move(owner));
    xsd_fields_.push_back(&field);
    return field;
  }
  // Adds a field of the XSD class for the type.
  IzunXSDField& AddField(const std::string& name, platform::FieldType type, size_t size) override;

  // The fields in order, as what they are.
  const std::vector<IzunXSDField*>& XsdFields() const { return xsd_fields_; }
  // The first field that has this path, ignoring case; null when none.
  IzunXSDField* FieldByXPath(std::string_view xpath) const;

  int LastHandle() const { return last_handle_; }

  // The path of the records' element; empty for the root dataset and for associations.
  std::string XPath;
  std::string TypeName;
  std::string MasterName;
  // Two elements that hold each other are joined by an association dataset, whose records pair their handles.
  std::string AssociationName;
  bool Associativo = false;
  bool Abstrato = false;

 protected:
  void BeforeInsert() override;
  void OnNewRecord() override;

 private:
  std::vector<IzunXSDField*> xsd_fields_;
  int last_handle_ = 0;
};

// Owns datasets in insertion order.
class TzunXsdDatasetList {
 public:
  TZunXSDClientDataSet& Add(std::string name);
  TZunXSDClientDataSet& Items(size_t index) const { return *datasets_.at(index); }
  size_t Count() const { return datasets_.size(); }
  void Clear() { datasets_.clear(); }

  // The first match ignoring case; null when none.
  TZunXSDClientDataSet* FindByName(std::string_view name) const;
  TZunXSDClientDataSet* FindByXPath(std::string_view xpath) const;

  auto begin() const { return datasets_.begin(); }
  auto end() const { return datasets_.end(); }

 private:
  std::vector<std::unique_ptr<TZunXSDClientDataSet>> datasets_;
};

// What a command may do with a dataset that it does not own.
class TzunXsdClientDatasetHandler {
 public:
  explicit TzunXsdClientDatasetHandler(TZunXSDClientDataSet& dataset) : dataset_(&dataset) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Throws platform::DatasetError for an unknown name.
  platform::Field& FieldByName(std::string_view name) const { return dataset_->FieldByName(name); }
  // The first field, the handle, does not count.
  bool FieldExists(std::string_view name) const;
  // All names in field order, separated by ";".
  std::string FieldNames() const;

  size_t RecordCount() const { return dataset_->RecordCount(); }
  bool Eof() const { return dataset_->Eof(); }
  void First() const { dataset_->First(); }
  void Next() const { dataset_->Next(); }
  void Edit() const { dataset_->Edit(); }
  void Post() const { dataset_->Post(); }

 private:
  friend class TzunXsdClientDatasetHandlerList;

  TZunXSDClientDataSet* dataset_;
  std::string name_;
};

class TzunXsdClientDatasetHandlerList {
 public:
  // The dataset's one handler, named "hndl" and the dataset's name.
  TzunXsdClientDatasetHandler& HandlerFor(TZunXSDClientDataSet& dataset);
  // Exact match; null when none.
  TzunXsdClientDatasetHandler* FindByName(std::string_view name) const;
  void Clear() { handlers_.clear(); }

 private:
  std::vector<std::unique_ptr<TzunXsdClientDatasetHandler>> handlers_;
};

}  // namespace nfse
