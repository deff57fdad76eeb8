// How providers read their credentials and settings, and shape the values that they send.
#pragma once

#include <string>
#include <string_view>

namespace nfse {

class TzunCustomNFSe;

// ---- Extras and settings

// The trimmed value of a key of the Extras; empty without one.
std::string LerExtra(std::string_view extras, std::string_view nome);
// The same. Throws EzunNFSeCheckParams for a blank one.
std::string LerCredencial(std::string_view extras, std::string_view nome);
// A setting of the municipality. Throws EzunNFSeLocaisIniException for an empty one.
std::string ExigirConfiguracao(const TzunCustomNFSe& nfse, const std::string& chave);

// ---- Values

// Neither cuts a value that is longer than its width.
std::string ComZeros(std::string_view valor, size_t largura);
std::string ComBrancos(std::string_view valor, size_t largura);
std::string SemCaracteres(std::string valor, std::string_view caracteres);

// "true" or "false", for a service that is told in the message whether it is a test.
std::string_view IndicadorDeHomologacao(const TzunCustomNFSe& nfse);

// The XML with the value, escaped, in the first empty element of that name; unchanged without one.
std::string PreencherElementoVazio(const std::string& xml, std::string_view elemento, std::string_view valor);

// ---- Texts

// The reason for a cancellation that gives none, in the two spellings that are sent.
inline constexpr std::string_view kCanceladaAPedido = "NFSe cancelada a pedido do prestador.";
inline constexpr std::string_view kCanceladaAPedidoComCrase = "NFSe cancelada à pedido do prestador.";

// As kErrosDeEsquema, for the providers that put the error on the same line.
inline constexpr std::string_view kErrosDeEsquemaEmLinha = "O arquivo contém 1 ou mais erros na validação de esquema ";

}  // namespace nfse
