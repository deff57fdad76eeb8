#include <gmock/gmock.h>

#include <atomic>

#include "Base/zunNFSeUtils.h"
#include "platform/xml/schema.h"
#include "tests/support/folders.h"
#include "tests/transport/socket_server.h"

namespace test {
namespace {

TEST(ExternalEntities, ReadNoFileAndOpenNoConnection) {
  const TempFolder folder;
  std::atomic<int> connections = 0;
  const SocketServer server([&](Peer&) { ++connections; });
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/a.xsd";

  for (const std::string& place :
       {url, "file://" + folder.Write("text", "secret"), folder.Write("dtd", "<!ENTITY e 'secret'>")}) {
    for (const std::string& doctype : {"[<!ENTITY e SYSTEM '" + place + "'>]",
                                       "[<!ENTITY % p SYSTEM '" + place + "'>%p;]", "SYSTEM '" + place + "'"}) {
      EXPECT_THAT(nfse::RemoverNamespaces("<!DOCTYPE a " + doctype + "><a>&e;</a>"), testing::AnyOf("", "<a/>"))
          << doctype;
    }
  }
  const std::string schema =
      "<schema xmlns='http://www.w3.org/2001/XMLSchema'><include schemaLocation='" + url + "'/></schema>";
  EXPECT_THROW(platform::xml::Schema(folder.Write("a.xsd", schema)), platform::xml::Error);
  EXPECT_EQ(connections, 0);
}

}  // namespace
}  // namespace test
