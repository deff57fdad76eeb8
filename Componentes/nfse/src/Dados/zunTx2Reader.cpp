/*
 * Turns a TX2 text into records of the generated datasets. Each non-blank line is either a command
 * listed in the mapping's "comandos" section, which picks a dataset and can open or post a record
 * in it, or a name=value line that fills a field of the dataset picked last. ReadData checks the
 * preconditions and passes the split lines to Tx2Reader, which carries the current dataset from
 * line to line. A command must therefore come before the fields it governs, and a record still
 * open at the end is an error.
 */
#include <algorithm>
#include <unordered_set>

#include "Base/zunNFSeException.h"
#include "Dados/zunXsdConverters.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

using platform::EqualsIgnoreCase;

class Tx2Reader {
 public:
  explicit Tx2Reader(const TzunCustomXsdDataset& xsd) : xsd_(xsd), commands_(xsd.Mapping().LerSecao("comandos")) {
    // Datasets that cover only a part of the document, and have no section of their own, read the whole document's TX2.
    const std::vector<TzunMappingFile::Entry>& own = xsd.Mapping().LerSecao(xsd.Datasets().Items(0).Name());
    whole_document_ = own.empty();
    for (const auto& field : whole_document_ ? xsd.Mapping().LerSecao(xsd.FieldNamesSection) : own) {
      field_names_.insert(platform::ToLower(field.name));
    }
  }

  void Read(const std::vector<std::string>& lines) {
    bool started = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (platform::IsBlank(lines[i])) continue;
      if (const std::string* command = FindCommand(lines[i])) {
        ExecuteCommand(*command);
        started = true;
      } else if (started) {
        // Lines before the first command are dropped unchecked. Line numbers in messages count
        // from 1, blank lines included.
        SetFieldValue(lines[i], i + 1);
      }
    }
    if (!started) throw EzunXSDException("O arquivo Tx2 não contém nenhum comando.");
    // The file may have been cut short, and half an invoice must not be issued.
    for (const auto& dataset : xsd_.Datasets()) {
      if (!dataset->IsEditing()) continue;
      throw EzunXSDException("O arquivo Tx2 termina sem salvar o último registro do DataSet \"{}\".", dataset->Name());
    }
  }

 private:
  // The "dataset.action" that the line stands for; null when it is no command.
  const std::string* FindCommand(std::string_view line) const {
    const auto found =
        std::ranges::find_if(commands_, [line](const auto& command) { return EqualsIgnoreCase(command.value, line); });
    return found == commands_.end() ? nullptr : &found->name;
  }

  void ExecuteCommand(std::string_view command) {
    const std::string_view name = command.substr(0, command.find('.'));
    // "rps.insert" gives "rps" and "insert". Without a dot, name takes the whole command, and the
    // min keeps the start at its end, so that action is empty instead of substr throwing.
    const std::string_view action = command.substr(std::min(name.size() + 1, command.size()));
    current_ = xsd_.DatasetByName(name);
    if (!current_) current_ = xsd_.DatasetByXPath(name);
    // The root element may have no dataset here. Its command is then accepted if the whole
    // document's field names are in use, and the fields after an insert are checked by name but
    // not stored.
    const bool header = !current_ && whole_document_ && EqualsIgnoreCase(name, xsd_.RootElementName());
    in_header_ = header && EqualsIgnoreCase(action, "insert");
    if (!current_) {
      if (header || xsd_.IgnoreUnknownElements) return;
      throw EzunXSDException("DataSet \"{}\" não encontrado na lista.", name);
    }
    if (EqualsIgnoreCase(action, "insert")) current_->Append();
    // Any other action just selects the dataset. After a post the dataset stays current.
    if (EqualsIgnoreCase(action, "post")) current_->Post();
  }

  void SetFieldValue(std::string_view line, size_t number) const {
    const size_t equals = line.find('=');
    // A line without '=' gets an empty name, and so is refused or skipped below; past that check,
    // equals is a valid position.
    const std::string_view name = equals == std::string_view::npos ? "" : line.substr(0, equals);
    if (name.empty() || !field_names_.contains(platform::ToLower(name))) {
      if (xsd_.IgnoreUnknownElements) return;
      throw EzunXSDException("Campo inválido: {}\rLinha {}", name, number);
    }
    if (in_header_) return;
    if (!current_) throw EzunXSDException("Campo não pode ser gravado sem atribuir um comando antes.");
    const std::string_view value = line.substr(equals + 1);
    try {
      platform::Field& field = current_->FieldByName(name);
      if (const std::string refusal = CharacterRefusal(field.Name(), value); !refusal.empty()) {
        throw EzunXSDException("{}\rLinha {}", refusal, number);
      }
      field.SetAsString(value);
    } catch (const platform::DatasetError& error) {
      throw EzunXSDException("{}\rLinha {}", error.what(), number);
    }
  }

  const TzunCustomXsdDataset& xsd_;
  const std::vector<TzunMappingFile::Entry>& commands_;
  std::unordered_set<std::string> field_names_;  // In lower case.
  bool whole_document_ = false;
  TZunXSDClientDataSet* current_ = nullptr;
  bool in_header_ = false;  // In the open record of an element above the datasets.
};

}  // namespace

void TZunConvertTx2ToDataSet::ReadData(std::string_view text) {
  if (text.empty()) throw EzunXSDException("Arquivo Tx2 não atribuído.");
  if (xsd_.MappingFileName().empty()) throw EzunXSDException("Arquivo de mapeamento não atribuído.");
  CheckDatasets();
  try {
    Tx2Reader(xsd_).Read(platform::SplitLines(text));
  } catch (const EzunXSDEmptyParent& error) {
    throw EzunXSDTx2EmptyParent("Erro ao carregar o arquivo Tx2: \r\n{}", error.what());
  }
}

}  // namespace nfse
