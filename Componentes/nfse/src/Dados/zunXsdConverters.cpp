/*
 * Creates the converter for a file type, and copies the records of another dataset into the
 * generated one of the same name. CheckDatasets is the shared guard against working on datasets
 * that do not exist yet.
 */
#include "Dados/zunXsdConverters.h"

#include "Base/zunNFSeException.h"

namespace nfse {

std::unique_ptr<TzunConvertFactory> TzunConvertFactory::CreateConverter(TzunFileType type,
                                                                        const TzunCustomXsdDataset& xsd) {
  switch (type) {
    case TzunFileType::ftTx2:
      return std::make_unique<TZunConvertTx2ToDataSet>(xsd);
    case TzunFileType::ftXml:
      return std::make_unique<TZunConvertXMLToDataSet>(xsd);
    case TzunFileType::ftDatabase:
      return std::make_unique<TzunConvertDatasetToXSDDataSet>(xsd);
    default:
      throw EzunXSDException("Não há conversor para este tipo de arquivo.");
  }
}

void TzunConvertFactory::CheckDatasets() const {
  if (!xsd_.DatasetsCreated()) throw EzunXSDException("Datasets não foram gerados.");
}

void TzunConvertDatasetToXSDDataSet::ReadData(std::string_view) {
  throw EzunXSDException("Os dados de um banco de dados são copiados de um dataset, e não lidos de um arquivo.");
}

void TzunConvertDatasetToXSDDataSet::CopyDataset(TzunDataSet& source) const {
  TZunXSDClientDataSet* target = xsd_.DatasetByName(source.Name());
  // Copying a dataset onto itself would append to the very records being walked.
  if (!target || target == &source) return;
  for (source.First(); !source.Eof(); source.Next()) {
    for (const auto& field : source.Fields()) {
      platform::Field* copy = field->IsNull() ? nullptr : target->FindField(field->Name());
      if (!copy) continue;
      // The record is opened at the first value copied, so a source record with no matching
      // non-null field opens none. Null fields are not copied.
      if (!target->IsEditing()) target->Append();
      copy->SetAsString(field->AsString());
    }
    target->Post();
  }
}

}  // namespace nfse
