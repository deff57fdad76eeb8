// What invoices need beyond the generic binding: room for long descriptions, elements that are written even when
// empty, and "NULL" for an element that is to be left out.
#pragma once

#include "Dados/zunNFSeXsdCustomDataset.h"

namespace nfse {

class TzunNFSeUtil {
 public:
  // For OnBeforeCreateNewDataSet: widens the providers' description fields, which it knows by name.
  static void DefinirTamanhosCamposTexto(TZunXSDClientDataSet& dataset);

  // Sets every field's Obrigatorio from the mapping file's section OBRIGATORIEDADE, which lists fields by name or by
  // path. Throws EzunNFSeDatasetException for a value other than true, false, 1 and 0.
  static void AplicarObrigatoriedade(const TzunCustomXsdDataset& xsd);

  // For OnBeforeReadRecord: a field is written when it has a value or is Obrigatorio. One that holds "NULL" is emptied
  // and left out.
  static void PrepararRegistroXml(TZunXSDClientDataSet& dataset);
};

}  // namespace nfse
