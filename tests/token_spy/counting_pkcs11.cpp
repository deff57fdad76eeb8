// A PKCS #11 module that passes every call to the module named by COUNTING_PKCS11_MODULE, and tells on it:
// - each C_Login appends one line to the file COUNTING_PKCS11_LOG, with the PIN that was offered;
// - C_GetTokenInfo adds the flags written in hexadecimal in the file COUNTING_PKCS11_FLAGS, when it exists.
// Files rather than memory, so that the logins of every process that loads it add up.

#include <dlfcn.h>
#include <p11-kit/pkcs11.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

CK_FUNCTION_LIST real;
CK_FUNCTION_LIST spy;

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

CK_RV Login(CK_SESSION_HANDLE session, CK_USER_TYPE user, CK_UTF8CHAR_PTR pin, CK_ULONG size) {
  std::ofstream(Setting("COUNTING_PKCS11_LOG"), std::ios::app)
      << std::string(reinterpret_cast<const char*>(pin), size) << '\n';
  return real.C_Login(session, user, pin, size);
}

CK_RV GetTokenInfo(CK_SLOT_ID slot, CK_TOKEN_INFO_PTR info) {
  const CK_RV result = real.C_GetTokenInfo(slot, info);
  unsigned long flags = 0;
  if (std::ifstream file(Setting("COUNTING_PKCS11_FLAGS")); file >> std::hex >> flags) info->flags |= flags;
  return result;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) CK_RV C_GetFunctionList(CK_FUNCTION_LIST_PTR_PTR list) {
  void* module = dlopen(Setting("COUNTING_PKCS11_MODULE").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  auto* get = reinterpret_cast<CK_C_GetFunctionList>(module ? dlsym(module, "C_GetFunctionList") : nullptr);
  CK_FUNCTION_LIST_PTR functions = nullptr;
  if (!get || get(&functions) != CKR_OK) return CKR_GENERAL_ERROR;
  real = spy = *functions;
  spy.C_Login = Login;
  spy.C_GetTokenInfo = GetTokenInfo;
  *list = &spy;
  return CKR_OK;
}
