/*
 * Tests HttpPoster, which sends one form-encoded POST and returns an HttpAnswer holding a status,
 * a body and failure text, and uploadUrlRefusal, which decides which addresses may receive frames.
 * A LocalHttpServer plays the telemetry server and records what reached it. A real TLS server, run
 * through the openssl command, checks that an untrusted certificate is refused. A status of 0 with
 * non-empty failure text marks a post that got no complete answer.
 */
#include "sharing/http_poster.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "sharing/upload_url.h"
#include "tests/support/local_http_server.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1::sharing {
namespace {

using test::HttpReply;
using test::LocalHttpServer;

// Short enough that the hanging cases end quickly, long enough for a local server to answer.
constexpr std::chrono::milliseconds kShortTimeout{700};

TEST(HttpPoster, SendsTheFormAndReadsEveryKindOfAnswer) {
  const struct {
    const char* name;
    HttpReply reply;
    long status;
    const char* body;
    bool failed;
  } cases[] = {
      {"created", {HttpReply::Kind::Answer, 201, "{}"}, 201, "{}", false},
      {"rejected with a message",
       {HttpReply::Kind::Answer, 400, R"({"frame":["bad hex"]})"},
       400,
       R"({"frame":["bad hex"]})",
       false},
      {"server error", {HttpReply::Kind::Answer, 500, "oops"}, 500, "oops", false},
      {"hangs", {HttpReply::Kind::Hang, 0, ""}, 0, "", true},
      {"closes mid-answer", {HttpReply::Kind::CloseMidAnswer, 201, R"({"id":)"}, 0, "", true},
  };
  // Any HTTP status, even 400 or 500, comes back as an answer with no failure; only a hang or a
  // cut-off answer sets failure, with status 0 and an empty body even when part of a body arrived.
  for (const auto& c : cases) {
    // A fresh server for each case, so each one sees exactly one request.
    LocalHttpServer server([&c](std::size_t) { return c.reply; });
    const HttpAnswer answer = HttpPoster(kShortTimeout).post(server.url(), "a=1&b=%2F", "quorvik1/test");
    EXPECT_EQ(answer.status, c.status) << c.name;
    EXPECT_EQ(answer.body, c.body) << c.name;
    EXPECT_EQ(!answer.failure.empty(), c.failed) << c.name << ": " << answer.failure;

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u) << c.name;
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/telemetry/");
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].headers.at("user-agent"), "quorvik1/test");
    // With no Expect header the client does not wait for a 100 Continue reply before sending the
    // body.
    EXPECT_FALSE(requests[0].headers.contains("expect"));
    // The body is sent as given and not encoded again, so %2F arrives as those three characters.
    EXPECT_EQ(requests[0].body, "a=1&b=%2F");
  }
}

TEST(HttpPoster, NobodyListeningIsAFailure) {
  std::string url;
  {
    // The server is destroyed at the end of the block, leaving a url whose port no longer accepts
    // connections.
    LocalHttpServer gone([](std::size_t) { return HttpReply{}; });
    url = gone.url();
  }
  const HttpAnswer answer = HttpPoster(kShortTimeout).post(url, "a=1", "quorvik1/test");
  EXPECT_EQ(answer.status, 0);
  EXPECT_FALSE(answer.failure.empty());
}

// A port on 127.0.0.1 that nobody listens on just now.
int freePort() {
  // Binding to port 0 lets the system pick a free port, which getsockname reads back before the
  // socket is closed.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  close(probe);
  return ntohs(address.sin_port);
}

// Tells whether anything now accepts connections on the loopback port; used to wait until the TLS
// server is up.
bool accepts(int port) {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return connected;
}

TEST(HttpPoster, AServerWithACertificateNobodyTrustsIsRefused) {
  // The openssl command is needed both to make the certificate and to serve TLS, so the test is
  // skipped without it.
  if (std::system("command -v openssl >/dev/null") != 0) GTEST_SKIP() << "no openssl to serve TLS";
  test::ScratchFolder folder;
  const std::string key = (folder / "key.pem").string();
  const std::string certificate = (folder / "certificate.pem").string();
  // Made for this very address, so only the missing trust can fail it.
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -addext "
                         "subjectAltName=IP:127.0.0.1 -days 1 -keyout '" +
                         key + "' -out '" + certificate + "' 2>/dev/null")
                            .c_str()),
            0);
  const int port = freePort();
  const std::string accept = "127.0.0.1:" + std::to_string(port);
  const pid_t server = fork();
  // The child becomes openssl s_server; _exit(127) runs only if the exec fails.
  if (server == 0) {
    execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", accept.c_str(), "-cert", certificate.c_str(),
           "-key", key.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Polls up to 100 times at 50 ms, about five seconds, for the server to start listening.
  for (int tries = 0; tries < 100 && !accepts(port); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const HttpAnswer answer =
      HttpPoster(std::chrono::seconds(5)).post("https://" + accept + "/api/", "a=1", "quorvik1/test");
  // The server is stopped and reaped before the checks, so a failed expectation does not leave it
  // running.
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  EXPECT_EQ(answer.status, 0);
  // The failure text must name the certificate, so a refusal for any other reason does not pass.
  EXPECT_NE(answer.failure.find("certificate"), std::string::npos) << answer.failure;
}

TEST(UploadUrl, HttpsAnywhereHttpOnlyToThisMachine) {
  for (const char* allowed :
       {"https://db.example.org/api/telemetry/", "HTTPS://db.example.org", "http://127.0.0.1:8080/api/",
        "http://127.9.8.7/", "http://localhost:1/", "http://[::1]:8080/", "http://2130706433/"}) {
    EXPECT_EQ(uploadUrlRefusal(allowed), std::nullopt) << allowed;
  }
  for (const char* refused :
       {"http://db.example.org/api/", "http://127.0.0.1.example.org/", "http://127.0.0.1@example.org/", "http://[::2]/",
        "ftp://127.0.0.1/", "file:///etc/passwd", "db.example.org/api", "", "https://"}) {
    EXPECT_NE(uploadUrlRefusal(refused), std::nullopt) << refused;
  }
}

}  // namespace
}  // namespace quorvik1::sharing
