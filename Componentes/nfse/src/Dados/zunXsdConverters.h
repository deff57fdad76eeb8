// The converters, which fill generated datasets from a TX2 text, an XML document or another dataset.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Dados/zunNFSeXsdCustomDataset.h"

namespace nfse {

enum class TzunFileType { ftTx2, ftRec, ftXml, ftDatabase };

// Why the field's value cannot be written as XML: it holds a character that XML does not admit. Empty when it can.
std::string CharacterRefusal(std::string_view field, std::string_view value);

class TzunConvertFactory {
 public:
  explicit TzunConvertFactory(const TzunCustomXsdDataset& xsd) : xsd_(xsd) {}
  virtual ~TzunConvertFactory() = default;

  // Throws EzunXSDException for ftRec, which has no converter.
  static std::unique_ptr<TzunConvertFactory> CreateConverter(TzunFileType type, const TzunCustomXsdDataset& xsd);

  // Appends the text's records. Throws EzunXSDException, and keeps what was stored until then.
  virtual void ReadData(std::string_view text) = 0;
  // All records as one document, after the XMLHeader. Throws EzunXSDException.
  std::string GetXml() const;

 protected:
  // Throws EzunXSDException unless the datasets have been generated.
  void CheckDatasets() const;

  const TzunCustomXsdDataset& xsd_;
};

// docs/tx2.md describes the format.
class TZunConvertTx2ToDataSet : public TzunConvertFactory {
 public:
  using TzunConvertFactory::TzunConvertFactory;
  void ReadData(std::string_view text) override;
};

// Matches elements by local name, and passes over those that have no field.
class TZunConvertXMLToDataSet : public TzunConvertFactory {
 public:
  using TzunConvertFactory::TzunConvertFactory;
  void ReadData(std::string_view text) override;
};

class TzunConvertDatasetToXSDDataSet : public TzunConvertFactory {
 public:
  using TzunConvertFactory::TzunConvertFactory;
  // Always fails: the source is a dataset, not a text.
  void ReadData(std::string_view text) override;
  // Appends the records to the generated dataset of the same name, if any, matching fields by name.
  void CopyDataset(TzunDataSet& source) const;
};

}  // namespace nfse
