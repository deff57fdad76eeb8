/*
 * Drives the whole binding from one section of the mapping file: configuration, then datasets,
 * then a converter that reads input or writes XML. Loading and writing both get their converter in
 * one place, which generates the datasets on first use and keeps them afterwards, so successive
 * loads accumulate. Input comes from the named file if there is one, otherwise from the text held
 * in memory. Before each record is written, a default handler decides which fields appear.
 */
#include "Dados/zunNFSeXsdDataset.h"

#include "Base/zunNFSeException.h"
#include "platform/files/files.h"
#include "platform/text/charset.h"
#include "platform/text/text.h"

namespace nfse {

TzunXSDDataset::TzunXSDDataset() {
  // The lambda keeps this object's address, which is sound because the base class forbids copying.
  // A caller that assigns its own handler replaces this rule entirely.
  OnBeforeReadRecord = [this](const TZunXSDClientDataSet& dataset) { MarcarCamposDoRegistro(dataset); };
}

void TzunXSDDataset::SetConfigSection(std::string_view section) {
  config_section_ = section;
  LoadConfigSection();
}

void TzunXSDDataset::SetMappingFileName(std::string_view file) {
  TzunCustomXsdDataset::SetMappingFileName(file);
  LoadConfigSection();
}

void TzunXSDDataset::LoadConfigSection() {
  // By the time this throws from SetMappingFileName, the new mapping is already stored.
  if (config_section_.empty()) throw EzunXSDException("Propriedade ConfigSection não configurada.");
  const platform::IniFile& ini = Mapping().Ini();
  // Before a mapping file is loaded the INI is empty, so setting the section first ends here and
  // the later file load does the reading.
  if (!ini.HasSection(config_section_)) return;
  const auto text = [&](std::string_view key) { return ini.ReadString(config_section_, key); };
  // The schema name is taken relative to the mapping file's folder, not to the working directory.
  SetXsdFile(platform::FolderOf(MappingFileName()) + text("XsdFile"));
  IgnoredXPaths = platform::Split(text("IgnoredXPaths"), ';');
  XSDElementName = text("XSDElementName");
  XMLHeader = text("XMLHeader");
  XSDStartNode = text("XSDStartNode");
  UseNamespacePrefixes = ini.ReadBool(config_section_, "UseNamespacePrefixes", false);
  RootAttributes = platform::Split(text("RootAttributes"), ';');
  // Uses XSDElementName as its default, so that must have been read before.
  FieldNamesSection = ini.ReadString(config_section_, "FieldNamesSection", XSDElementName);
  IgnoreUnknownElements = ini.ReadBool(config_section_, "IgnoreUnknownElements", false);
}

void TzunXSDDataset::GenerateDatasets() {
  // Handlers hold plain pointers to the datasets that the next call destroys, so they must go
  // first.
  handlers_.Clear();
  CreateDatasets(XSDElementName, XSDStartNode);
}

void TzunXSDDataset::SetFileName(std::string_view file) {
  if (!file.empty() && !platform::FileExists(file)) throw EzunXSDException("Arquivo não encontrado: \"{}\"", file);
  file_name_ = platform::ResolvePath(file);
}

std::unique_ptr<TzunConvertFactory> TzunXSDDataset::GetConverter() {
  // Existing datasets are kept: a changed element name or start node takes effect only after
  // GenerateDatasets is called.
  if (!DatasetsCreated()) GenerateDatasets();
  return TzunConvertFactory::CreateConverter(FileType, *this);
}

void TzunXSDDataset::LoadData() {
  const auto converter = GetConverter();
  if (file_name_.empty()) return converter->ReadData(FileContent);
  // Checked again because the file may have vanished since its name was set.
  if (!platform::FileExists(file_name_)) throw EzunXSDException("Arquivo {} não encontrado", file_name_);
  // A batch file may have been put together from lines of different charsets.
  const auto read = [this] {
    return FileType == TzunFileType::ftTx2 ? platform::DecodeLines(platform::ReadBytes(file_name_))
                                           : platform::ReadText(file_name_);
  };
  // Only the reading of the file runs inside the wrapper; errors raised by the converter pass
  // through as they are.
  converter->ReadData(RelancarComo<EzunXSDException>(read));
}

void TzunXSDDataset::LoadFromFile(TzunFileType type, std::string_view kind, std::string_view file) {
  if (!platform::FileExists(file)) throw EzunXSDException("O arquivo {} \"{}\" não foi encontrado.", kind, file);
  FileType = type;
  SetFileName(file);
  LoadData();
}

void TzunXSDDataset::LoadFromTx2File(std::string_view file) { LoadFromFile(TzunFileType::ftTx2, "TX2", file); }

void TzunXSDDataset::LoadFromXmlFile(std::string_view file) { LoadFromFile(TzunFileType::ftXml, "XML", file); }

void TzunXSDDataset::LoadFromXml(std::string_view xml) {
  if (xml.empty()) throw EzunXSDException("XML não informado.");
  FileType = TzunFileType::ftXml;
  FileContent = xml;
  // Without this, a file name left by an earlier load would win over the text just given.
  file_name_.clear();
  LoadData();
}

std::string TzunXSDDataset::GetXml() { return GetConverter()->GetXml(); }

TzunXsdClientDatasetHandler& TzunXSDDataset::DatasetHandler(std::string_view name) {
  TZunXSDClientDataSet* dataset = DatasetByName(name);
  if (!dataset) throw EzunXSDException("DataSet {} não foi encontrado", name);
  return handlers_.HandlerFor(*dataset);
}

std::vector<std::string> TzunXSDDataset::WriteMappingTemplate() const {
  if (!DatasetsCreated()) throw EzunXSDException("Datasets não foram gerados");
  std::vector<std::string> lines;
  const auto add = [&](std::initializer_list<std::string> more) { lines.insert(lines.end(), more); };
  const auto banner = [&](const std::string& title) {
    const std::string rule = ";" + std::string(99, '*');
    add({rule, ";" + title, rule});
  };

  banner("        ARQUIVO DE MAPEAMENTO");
  add({""});
  banner("Configurações para a geração do XML");
  // The schema is written without its folder because loading puts the mapping file's folder in
  // front of it.
  add({"[XML]", "XSDElementName=" + XSDElementName, "XSDFile=" + platform::NameOf(XsdFile()),
       "XSDStartNode=" + XSDStartNode, "IgnoredXPaths=" + platform::Join(IgnoredXPaths, ";"), "UseNamespacePrefixes=0",
       "XMLHeader=", "RootAttributes=", ""});

  banner("Nomes dos comandos para os respectivos datasets (para uso nos arquivos TX2)");
  add({"[comandos]"});
  const TZunXSDClientDataSet& root = Datasets().Items(0);
  for (const auto& dataset : Datasets()) {
    // The root's commands have no suffix: a root gives INCLUIR and SALVAR, while a child named
    // Itens gives INCLUIRITENS and SALVARITENS.
    const std::string suffix = dataset.get() == &root ? "" : platform::ToUpper(dataset->Name());
    add({dataset->Name() + ".Insert=INCLUIR" + suffix, dataset->Name() + ".Post=SALVAR" + suffix});
  }
  add({""});

  banner("Nomes dos Campos do XML");
  add({"[" + root.Name() + "]"});
  for (const auto& dataset : Datasets()) {
    for (const IzunXSDField* field : dataset->XsdFields()) {
      // Handles and links are passed over, as they have no value of their own in the XML.
      if (field->HoldsValue()) add({field->Name() + "=" + field->FirstXPath()});
    }
  }
  return lines;
}

void TzunXSDDataset::MarcarCamposDoRegistro(const TZunXSDClientDataSet& dataset) const {
  for (IzunXSDField* field : dataset.XsdFields()) {
    if (!field->HoldsValue()) continue;
    // An empty field is still written when the mapping marks its first path as mandatory, compared
    // exactly, including case. The field's own Obrigatorio is not consulted here.
    field->GenerateFieldInXML = !field->AsString().empty() || Mapping().CampoObrigatorio(field->FirstXPath());
  }
}

}  // namespace nfse
