#include "sharing/http_poster.h"

#include <gtest/gtest.h>

#include "sharing/upload_url.h"
#include "tests/support/local_http_server.h"

namespace quorvik1::sharing {
namespace {

using test::HttpReply;
using test::LocalHttpServer;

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
      {"rejected with a message", {HttpReply::Kind::Answer, 400, R"({"frame":["bad hex"]})"}, 400,
       R"({"frame":["bad hex"]})", false},
      {"server error", {HttpReply::Kind::Answer, 500, "oops"}, 500, "oops", false},
      {"hangs", {HttpReply::Kind::Hang, 0, ""}, 0, "", true},
      {"closes mid-answer", {HttpReply::Kind::CloseMidAnswer, 201, R"({"id":)"}, 0, "", true},
  };
  for (const auto& c : cases) {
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
    EXPECT_FALSE(requests[0].headers.contains("expect"));
    EXPECT_EQ(requests[0].body, "a=1&b=%2F");
  }
}

TEST(HttpPoster, NobodyListeningIsAFailure) {
  std::string url;
  {
    LocalHttpServer gone([](std::size_t) { return HttpReply{}; });
    url = gone.url();
  }
  const HttpAnswer answer = HttpPoster(kShortTimeout).post(url, "a=1", "quorvik1/test");
  EXPECT_EQ(answer.status, 0);
  EXPECT_FALSE(answer.failure.empty());
}

TEST(UploadUrl, HttpsAnywhereHttpOnlyToThisMachine) {
  for (const char* allowed :
       {"https://db.example.org/api/telemetry/", "HTTPS://db.example.org", "http://127.0.0.1:8080/api/",
        "http://127.9.8.7/", "http://localhost:1/", "http://[::1]:8080/", "http://2130706433/"}) {
    EXPECT_EQ(UploadUrlRefusal(allowed), std::nullopt) << allowed;
  }
  for (const char* refused :
       {"http://db.example.org/api/", "http://127.0.0.1.example.org/", "http://127.0.0.1@example.org/",
        "http://[::2]/", "ftp://127.0.0.1/", "file:///etc/passwd", "db.example.org/api", "", "https://"}) {
    EXPECT_NE(UploadUrlRefusal(refused), std::nullopt) << refused;
  }
}

}  // namespace
}  // namespace quorvik1::sharing
