#include "sharing/upload_url.h"

#include <curl/curl.h>

#include <memory>

namespace quorvik1::sharing {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextDeleter {
  void operator()(char* text) const { curl_free(text); }
};
using Text = std::unique_ptr<char, TextDeleter>;

// The part as libcurl reads it, so the check sees the host libcurl will
// connect to, whatever tricks the text plays with "@" or case.
std::optional<std::string> part(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK) return std::nullopt;
  return std::string(Text(raw).get());
}

bool isLoopback(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  // 127.0.0.0/8; libcurl has already turned shorthand forms into the dotted
  // quad.
  return host.starts_with("127.") && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> uploadUrlRefusal(std::string_view url) {
  const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed) return "no memory to read the address";
  const std::string text(url);
  if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    return "'" + text + "' is no web address";
  }
  const std::optional<std::string> scheme = part(parsed.get(), CURLUPART_SCHEME);
  const std::optional<std::string> host = part(parsed.get(), CURLUPART_HOST);
  if (!scheme || !host) return "'" + text + "' is no web address";
  if (*scheme == "https") return std::nullopt;
  if (*scheme == "http") {
    if (isLoopback(*host)) return std::nullopt;
    return "'" + text + "' is plain http: frames go out over https only (http only to this machine)";
  }
  return "'" + text + "' is no https address";
}

}  // namespace quorvik1::sharing
