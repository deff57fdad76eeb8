// An installer's mistakes cost nothing: a wrong PIN does not lock the token, a path with an accent opens, and whatever
// stops a call before its run is written where a support person finds it.

#include <fcntl.h>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/text/charset.h"
#include "tests/app/office.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kPin[] = "1234";
constexpr char kRefusals[] = "nfsePinsRecusados.dat";

bool Shell(const std::string& command) {
  Process shell({"sh", "-c", command});
  const bool done = shell.Wait() == 0;
  EXPECT_TRUE(done) << command << '\n' << shell.Errors() << shell.Output();
  return done;
}

// A SoftHSM token that holds the office's client certificate under the label "Cartao", whose PIN is kPin. The host
// reaches it through a spy that writes each PIN that it is offered to the file "spy/logins", and adds to the token's
// flags those written in the file "flags".
void InstallToken(Office& office) {
  fs::create_directory(office.Path("tokens"));
  fs::create_directory(office.Path("spy"));
  const std::string settings = fmt::format("directories.tokendir = {}\n", office.Path("tokens"));
  setenv("SOFTHSM2_CONF", office.Write("softhsm.conf", settings).c_str(), 1);
  setenv("COUNTING_PKCS11_MODULE", SOFTHSM_MODULE, 1);
  setenv("COUNTING_PKCS11_LOG", office.Path("spy/logins").c_str(), 1);
  setenv("COUNTING_PKCS11_FLAGS", office.Path("flags").c_str(), 1);

  const Identity& client = Municipality::Authority().Client();
  office.Write("cartao.key", client.key);
  office.Write("cartao.crt", client.certificate);
  ASSERT_TRUE(Shell(fmt::format(
      "cd '{}' && softhsm2-util --init-token --free --label token --pin {} --so-pin 87654321 >/dev/null && "
      "softhsm2-util --import cartao.key --token token --label Cartao --id 01 --pin {} >/dev/null && "
      "pkcs11-tool --module {} --token-label token --login --pin {} --write-object cartao.crt --type cert --id 01 "
      "--label Cartao >/dev/null",
      office.Path(), kPin, kPin, SOFTHSM_MODULE, kPin)));
  office.SetConfig("ModuloPkcs11", COUNTING_PKCS11);
  office.SetConfig("NomeCertificado", "Cartao");
  office.SetConfig("SenhaCertificado", "");
}

// The PINs offered to the token so far, by every process.
std::vector<std::string> Logins(const Office& office) {
  const std::string path = office.Path("spy/logins");
  return platform::FileExists(path) ? platform::SplitLines(platform::ReadText(path)) : std::vector<std::string>{};
}

TEST(StoredPin, ARefusedPinIsOfferedOnceWhateverTheCallsAndProcessesUntilItIsChanged) {
  Office office;
  InstallToken(office);
  office.SetParameter("PAR_NFSE_PINCONDE", "9999");

  EXPECT_THAT(office.RunAll({ProcessarLote(10), ConsultaNFSe("1"), CancelarNota(10, "7001"), ProcessarLote(10)}),
              ElementsAre(false, true, true, false));
  EXPECT_THAT(office.Messages(), AllOf(HasSubstr("O PIN do certificado \"Cartao\" foi recusado"),
                                       HasSubstr("PAR_NFSE_PINCONDE"), HasSubstr("já foi recusado")));
  // The batch was no worse than the PIN.
  EXPECT_THAT(office.Messages(), Not(HasSubstr("Não foi possível transformar")));
  EXPECT_THAT(office.RunAll({ProcessarLote(10), ProcessarLote(10)}), Each(false));
  EXPECT_FALSE(office.SendBatch());
  EXPECT_THAT(office.Messages(), HasSubstr("apague o arquivo \"" + office.Path(kRefusals) + '"'));
  EXPECT_THAT(office.Journal(), Contains(HasSubstr("já foi recusado por este cartão ou token")));
  EXPECT_THAT(Logins(office), ElementsAre("9999"));
  EXPECT_THAT(office.Service().Exchanges(), IsEmpty());

  // The mark names neither the PIN nor the token, and is for its owner alone.
  const std::string marks = platform::ReadBytes(office.Path(kRefusals));
  EXPECT_THAT(marks, AllOf(Not(HasSubstr("9999")), Not(HasSubstr("token")), Not(IsEmpty())));
  struct stat file {};
  ASSERT_EQ(stat(office.Path(kRefusals).c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600);

  office.SetParameter("PAR_NFSE_PINCONDE", kPin);
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  EXPECT_THAT(Logins(office), ElementsAre("9999", kPin));
  EXPECT_EQ(office.Number(10), "7001");
  EXPECT_EQ(platform::ReadBytes(office.Path(kRefusals)), marks);
}

// As installed under a system folder: the host's folder is read-only to the user that runs it, its sub-folders are not.
// Root writes anywhere, so the host then runs without that right.
void RunWithoutRootsRights(Office& office) {
  if (geteuid() == 0) office.SetLauncher({"setpriv", "--bounding-set=-dac_override,-dac_read_search"});
}

void MakeHostFolderReadOnly(Office& office) {
  for (const char* folder : {"Log", "XmlImpressao"}) fs::create_directories(office.Path(folder));
  fs::permissions(office.Path(), fs::perms::owner_write, fs::perm_options::remove);
  RunWithoutRootsRights(office);
}

// A file that the host may read but not add to, in a folder where it may write: left read-only by a copy, or made by
// another user. The folder lets the host replace it with one of its own.
void MakeRefusalFileReadOnly(Office& office) {
  office.Write(kRefusals, "");
  fs::permissions(office.Path(kRefusals), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  RunWithoutRootsRights(office);
}

void GiveRefusalFileToAnotherUser(Office& office) {
  office.Write(kRefusals, "");
  fs::permissions(office.Path(kRefusals), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(office.Path(kRefusals).c_str(), 65534, 65534), 0);
  }
  RunWithoutRootsRights(office);
}

TEST(StoredPin, WhereARefusalCannotBeMarkedNoPinIsOffered) {
  struct Case {
    const char* name;
    std::function<void(Office&)> make;
    bool kept;  // Whether the refusal is marked.
  };
  const Case cases[] = {
      {"AReadOnlyHostFolder", MakeHostFolderReadOnly, false},
      {"AFolderInPlaceOfTheFile", [](Office& office) { fs::create_directory(office.Path(kRefusals)); }, false},
      {"AWritableFileInAReadOnlyFolder",
       [](Office& office) {
         office.Write(kRefusals, "");
         MakeHostFolderReadOnly(office);
       },
       true},
      {"AReadOnlyFileInAWritableFolder", MakeRefusalFileReadOnly, true},
      {"AnotherUsersFileInAWritableFolder", GiveRefusalFileToAnotherUser, true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    Office office;
    InstallToken(office);
    office.SetParameter("PAR_NFSE_PINCONDE", "9999");
    each.make(office);
    for (int send = 0; send < 3; ++send) EXPECT_FALSE(office.SendBatch());
    EXPECT_EQ(Logins(office), each.kept ? std::vector<std::string>{"9999"} : std::vector<std::string>{});
    EXPECT_THAT(office.Messages(), HasSubstr(office.Path(kRefusals)));
    EXPECT_THAT(office.Messages(), HasSubstr(each.kept ? "já foi recusado" : "não foi oferecido ao cartão ou token"));
    EXPECT_THAT(office.Messages(), Not(HasSubstr("não será oferecido de novo")));
    EXPECT_THAT(office.Service().Exchanges(), IsEmpty());

    office.SetParameter("PAR_NFSE_PINCONDE", kPin);
    EXPECT_EQ(office.SendBatch(), each.kept) << office.Report();
    const std::vector<std::string> both{"9999", kPin};
    EXPECT_EQ(Logins(office), each.kept ? both : std::vector<std::string>{});
    fs::permissions(office.Path(), fs::perms::owner_all, fs::perm_options::add);
  }
}

// A marks file whose last line was cut (a full disk, a copy stopped halfway) or that holds bytes of no mark: the next
// mark is still read as one, so a wrong PIN reaches the token once.
TEST(StoredPin, AMarkAfterACutOrSpoiltLineIsKept) {
  const std::pair<const char*, std::string> cases[] = {
      {"ACutMark", "0a1b2c3d4e5f60718293a4b5c6d7e8f9 0a1b2c"},
      {"BytesOfNoMark", std::string("\x00\xff\x01junk", 7)},
  };
  for (const auto& [name, contents] : cases) {
    SCOPED_TRACE(name);
    Office office;
    InstallToken(office);
    office.Write(kRefusals, contents);
    office.SetParameter("PAR_NFSE_PINCONDE", "9999");
    for (int send = 0; send < 3; ++send) EXPECT_FALSE(office.SendBatch());
    EXPECT_EQ(Logins(office), std::vector<std::string>{"9999"});
    EXPECT_THAT(office.Messages(), HasSubstr("já foi recusado"));

    office.SetParameter("PAR_NFSE_PINCONDE", kPin);
    ASSERT_TRUE(office.SendBatch()) << office.Report();
    EXPECT_EQ(Logins(office), (std::vector<std::string>{"9999", kPin}));
  }
}

// A process that holds the marks, stuck at a reader that does not answer, holds no other host longer than any login
// takes: that host offers no PIN and says why, and the next call, once the other has ended, goes.
TEST(StoredPin, AHostThatHoldsTheMarksStopsNoOtherForLong) {
  Office office;
  InstallToken(office);
  office.SetParameter("PAR_NFSE_PINCONDE", kPin);
  office.Write(kRefusals, "");
  // The lock stays with the shell's descriptor, which `sleep` takes over.
  Process stuck({"sh", "-c", "exec 9<\"$0\"; flock 9; exec sleep 300", office.Path(kRefusals)});
  const int marks = open(office.Path(kRefusals).c_str(), O_RDONLY | O_CLOEXEC);
  while (flock(marks, LOCK_EX | LOCK_NB) == 0) {
    flock(marks, LOCK_UN);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  close(marks);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(office.SendBatch());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_THAT(office.Messages(), AllOf(HasSubstr("não foi oferecido ao cartão ou token"),
                                       HasSubstr("outro processo usa há mais de"), HasSubstr(office.Path(kRefusals))));
  EXPECT_THAT(Logins(office), IsEmpty());
  EXPECT_THAT(office.Service().Exchanges(), IsEmpty());

  stuck.Kill(SIGKILL);
  ASSERT_TRUE(office.SendBatch()) << office.Report();
  EXPECT_EQ(Logins(office), std::vector<std::string>{kPin});
}

// Hosts started at the same moment with the same wrong PIN: the first that offers it marks the refusal before any other
// reads the marks, so the token counts one wrong try, not one for each host.
TEST(StoredPin, AWrongPinIsOfferedOnceByHostsStartedAtOnce) {
  Office office;
  InstallToken(office);
  office.UseServer();
  office.SetParameter("PAR_NFSE_PINCONDE", "9999");
  std::vector<std::unique_ptr<Process>> hosts(6);
  for (auto& host : hosts) host = office.Start({ConsultaNFSe("1")});
  size_t told = 0;
  // SoftHSM, read by six processes while one of them logs in, now and then shows one of them no token at all; that
  // host offers no PIN either.
  size_t without_token = 0;
  std::string others;  // What the hosts that were not told said, to show when they are too many.
  for (const auto& host : hosts) {
    host->Wait();
    if (platform::Contains(host->Errors(), "já foi recusado")) {
      ++told;
    } else {
      without_token += platform::Contains(host->Errors(), "nem em um cartão ou token conectado");
      others += host->Errors() + "\n----\n";
    }
  }

  EXPECT_EQ(Logins(office), std::vector<std::string>{"9999"});
  EXPECT_EQ(platform::SplitLines(platform::ReadBytes(office.Path(kRefusals))).size(), 1);
  EXPECT_EQ(told + without_token, hosts.size() - 1) << others;
}

// The token counts the tries; a host that sends unattended must leave the last one to the token's holder.
TEST(StoredPin, NoPinIsOfferedToATokenWhoseNextWrongTryLocksIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"20000", "a próxima tentativa errada de PIN o bloqueia"},      // CKF_USER_PIN_FINAL_TRY
      {"40000", "bloqueado por excesso de tentativas. Desbloqueie"},  // CKF_USER_PIN_LOCKED
  };
  for (const auto& [flags, message] : cases) {
    SCOPED_TRACE(message);
    Office office;
    InstallToken(office);
    office.SetParameter("PAR_NFSE_PINCONDE", kPin);
    office.Write("flags", flags);
    EXPECT_THAT(office.RunAll({ProcessarLote(10), ConsultaNFSe("1")}), ElementsAre(false, true));
    EXPECT_THAT(office.Messages(), HasSubstr(message));
    EXPECT_THAT(office.Journal(), Contains(HasSubstr(message)));
    EXPECT_THAT(Logins(office), IsEmpty());
    EXPECT_THAT(office.Service().Exchanges(), IsEmpty());
  }
}

// The host never calls setlocale(), so it runs in the C locale. A server opens the file in its own locale's charset.
TEST(DatabasePath, APathWithAnAccentOpensEmbeddedAndThroughAServerInAUtf8Locale) {
  const std::pair<const char*, const char*> cases[] = {{"", nullptr}, {"C.UTF-8", nullptr}, {"C", "locale UTF-8"}};
  for (const auto& [locale, refusal] : cases) {
    SCOPED_TRACE(*locale ? locale : "embedded");
    Office office;
    const std::string accented = office.Path("Emissão NFSe/host.fdb");
    std::string name = accented;
    if (*locale) {
      const std::string& login = office.UseServer(locale).Login().database;
      name = login.substr(0, login.find(':') + 1) + accented;
    }
    fs::create_directory(office.Path("Emissão NFSe"));
    fs::rename(office.DatabasePath(), accented);
    fs::create_symlink(accented, office.DatabasePath());
    office.SetConnection("DATABASENAME", name);

    if (refusal) {
      EXPECT_FALSE(office.SendBatch());
      EXPECT_THAT(office.Messages(), HasSubstr(refusal));
      continue;
    }
    ASSERT_TRUE(office.SendBatch()) << office.Report();
    EXPECT_EQ(office.Number(11), "7002");
  }
}

// A host whose login names a Latin-1 locale may have its connection.ini in Latin-1 or in UTF-8, and its database's
// folder named in either: one made under that login is named in Latin-1, one made by an installer in a UTF-8 locale is
// not.
TEST(DatabasePath, AnAccentedPathOpensUnderALatin1LocaleWhateverItsNamesEncoding) {
  const TempFolder locales;
  Process compile({"localedef", "-i", "pt_BR", "-f", "ISO-8859-1", locales.Path("pt_BR.ISO-8859-1")});
  if (compile.Wait() != 0) GTEST_SKIP() << "No pt_BR.ISO-8859-1 locale to be made: " << compile.Errors();
  for (const bool latin1_folder : {true, false}) {
    for (const bool latin1_ini : {true, false}) {
      SCOPED_TRACE(fmt::format("folder in {}, connection.ini in {}", latin1_folder ? "Latin-1" : "UTF-8",
                               latin1_ini ? "Latin-1" : "UTF-8"));
      Office office;
      const std::string folder = latin1_folder ? platform::ToWindows1252("Emissão NFSe") : "Emissão NFSe";
      const std::string accented = office.Path(folder + "/host.fdb");
      fs::create_directory(office.Path(folder));
      fs::rename(office.DatabasePath(), accented);
      office.SetConnection("DATABASENAME", office.Path("Emissão NFSe/host.fdb"));
      if (latin1_ini) {
        office.Write("connection.ini", platform::ToWindows1252(platform::ReadBytes(office.Path("connection.ini"))));
      }

      setenv("LOCPATH", locales.Path().c_str(), 1);
      setenv("LC_ALL", "pt_BR.ISO-8859-1", 1);
      const bool sent = office.SendBatch();
      unsetenv("LC_ALL");
      unsetenv("LOCPATH");
      fs::rename(accented, office.DatabasePath());
      ASSERT_TRUE(sent) << office.Report();
      EXPECT_EQ(office.Number(11), "7002");
    }
  }
}

struct Mistake {
  const char* name;
  std::function<void(Office&)> make;
  const char* message;
  Call call = ProcessarLote(10);
};

void PrintTo(const Mistake& mistake, std::ostream* out) { *out << mistake.name; }

class SetUpMistake : public testing::TestWithParam<Mistake> {};

TEST_P(SetUpMistake, StopsTheCallAndIsInTheErrorLog) {
  Office office;
  GetParam().make(office);
  const bool result = office.Run(GetParam().call);
  if (GetParam().call.front() == "ProcessarLote") {
    EXPECT_FALSE(result);
  }
  const std::string message = platform::ReplaceAll(GetParam().message, "{host}", office.Path());
  EXPECT_THAT(office.Messages(), HasSubstr(message));
  EXPECT_THAT(office.ErrorLog(), HasSubstr(message));
  EXPECT_THAT(office.Service().Exchanges(), IsEmpty());
}

const auto kConfig = [](const char* name, const char* value) {
  return [=](Office& office) { office.SetConfig(name, value); };
};

const Mistake kMistakes[] = {
    {"ACertificateThatIsNotThere", kConfig("NomeCertificado", "outra"),
     "O certificado \"outra\", de NomeCertificado em nfseConfig.ini, não foi encontrado na pasta "
     "\"{host}Certificados/\"."},
    {"AnEmptyCertificateFolder", [](Office& office) { fs::remove(office.Path("Certificados/Empresa.pfx")); },
     "nenhum foi encontrado na pasta \"{host}Certificados/\"."},
    {"AWrongModule", kConfig("ModuloPkcs11", "ausente.so"),
     "Não foi possível carregar o módulo PKCS#11 \"ausente.so\""},
    {"ARemovedToken",
     [](Office& office) {
       InstallToken(office);
       fs::remove_all(office.Path("tokens"));
       fs::create_directory(office.Path("tokens"));
       fs::create_directory(office.Path("spy"));
     },
     "O certificado \"Cartao\", de NomeCertificado em nfseConfig.ini, não foi encontrado na pasta "
     "\"{host}Certificados/\" e nos cartões ou tokens do módulo"},
    {"NoSettingsSection", [](Office& office) { office.Write("nfseConfig.ini", "[OUTRA]\nAmbiente=1\n"); },
     "A seção [NFSE] de \"{host}nfseConfig.ini\" não nomeia nenhum em NomeCertificado."},
    {"NoEnvironment", kConfig("Ambiente", "0"), "O valor \"0\" de Ambiente"},
    {"ADatabaseThatDoesNotOpen", [](Office& office) { office.SetConnection("DATABASENAME", "ausente.fdb"); },
     "ausente.fdb"},
    {"AnInteractiveSendWithoutADisplay", [](Office&) {}, "precisa de uma tela",
     ProcessarLote(10, {.interactive = true})},
    {"ACancellationWithoutANumber", [](Office&) {}, "NFSe a cancelar", CancelarNota(10, " ")},
    // Found within the run of a cancellation or a consultation, which journals no failure.
    {"ACancellationWithoutAJournal", [](Office& office) { office.Sql("DROP TABLE USUARIO_LOG"); },
     "Nada foi enviado: não foi possível gravar em USUARIO_LOG", CancelarNota(10, "7001")},
    {"ACancellationWithACertificateThatDoesNotOpen", kConfig("SenhaCertificado", "errada"), "senha",
     CancelarNota(10, "7001")},
    {"AConsultationWithACertificateThatDoesNotOpen", kConfig("SenhaCertificado", "errada"), "senha", ConsultaNFSe("1")},
};

INSTANTIATE_TEST_SUITE_P(SetUpMistakes, SetUpMistake, testing::ValuesIn(kMistakes),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace test
