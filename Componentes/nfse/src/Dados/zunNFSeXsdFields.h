// The fields of a dataset that stands for XML: each remembers where its value lies in the document.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/dataset/field.h"

namespace nfse {

// What all these fields share.
class IzunXSDField : public platform::Field {
 public:
  using Field::Field;

  // False for handles and links, which only hold the datasets together.
  virtual bool HoldsValue() const { return true; }
  // The paths separated by commas, without double quotes.
  std::string XPathText() const;
  // Empty when there is none.
  const std::string& FirstXPath() const;

  // Usually one path, from the root dataset's element down: "ListaRps/Rps/InfRps/@Id".
  std::vector<std::string> XPath;
  std::string XsdType;
  // Whether the current record's value is written; decided again for every record.
  bool GenerateFieldInXML = true;
  // The element is written even when empty.
  bool Obrigatorio = false;
  // For the caller's own use; the binding ignores it.
  bool GeraTagVazia = false;
};

class TZunXSDCustomStringField : public IzunXSDField {
 public:
  // Size 0 sets no limit.
  explicit TZunXSDCustomStringField(std::string name, size_t size = 255)
      : IzunXSDField(std::move(name), platform::FieldType::kString, size) {}
};

using TzunXSDStringField = TZunXSDCustomStringField;

template <platform::FieldType kType>
class TzunXSDTypedField : public IzunXSDField {
 public:
  explicit TzunXSDTypedField(std::string name) : IzunXSDField(std::move(name), kType) {}
};

using TzunXSDBlobField = TzunXSDTypedField<platform::FieldType::kMemo>;
using TZunXSDIntegerField = TzunXSDTypedField<platform::FieldType::kInteger>;
using TZunXSDCurrencyField = TzunXSDTypedField<platform::FieldType::kCurrency>;
using TZunXSDDateTimeField = TzunXSDTypedField<platform::FieldType::kDateTime>;

// Marks where a child dataset stands inside a record. Its last path is the child's XPath.
class TZunFieldLink : public TzunXSDStringField {
 public:
  explicit TZunFieldLink(std::string name) : TzunXSDStringField(std::move(name)) { GenerateFieldInXML = false; }
  bool HoldsValue() const override { return false; }

  bool Bidirecional = false;
};

// Holds the number of a record of `dataset`: its own dataset or the master.
class TZunHandleField : public TZunXSDIntegerField {
 public:
  TZunHandleField(std::string name, const platform::Dataset& dataset)
      : TZunXSDIntegerField(std::move(name)), dataset_(&dataset) {
    GenerateFieldInXML = false;
  }
  bool HoldsValue() const override { return false; }

  const platform::Dataset& ReferencedDataset() const { return *dataset_; }

 private:
  const platform::Dataset* dataset_;
};

}  // namespace nfse
