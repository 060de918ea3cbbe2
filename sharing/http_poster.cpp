#include "sharing/http_poster.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "sharing/upload_url.h"

namespace quorvik1::sharing {
namespace {

// A rejection's answer is kept in the archive; more than this says nothing
// more and would only fill the file.
constexpr std::size_t kLongestAnswer = 4096;

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::size_t keepAnswer(char* data, std::size_t size, std::size_t count, void* target) {
  auto& body = *static_cast<std::string*>(target);
  const std::size_t bytes = size * count;
  if (body.size() < kLongestAnswer) body.append(data, std::min(bytes, kLongestAnswer - body.size()));
  return bytes;
}

int giveUpWhenCancelled(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

// libcurl's own set-up is not safe to race from several threads, so it runs
// once, before the first poster is made.
void initialiseOnce() {
  static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)initialised;
}

}  // namespace

HttpPoster::HttpPoster(std::chrono::milliseconds timeout, const std::atomic<bool>* cancel)
    : timeout_(timeout), cancel_(cancel) {
  initialiseOnce();
}

HttpAnswer HttpPoster::post(const std::string& url, std::string_view formBody, const std::string& userAgent) const {
  HttpAnswer answer;
  // Checked here too, so that no caller can send a frame in the clear.
  if (std::optional<std::string> refusal = uploadUrlRefusal(url)) {
    answer.failure = *refusal;
    return answer;
  }
  const std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) {
    answer.failure = "the HTTP client could not start";
    return answer;
  }
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  // A small body goes at once; waiting for "100 Continue" only costs a second.
  headers = curl_slist_append(headers, "Expect:");
  const std::unique_ptr<curl_slist, ListDeleter> headerList(headers);
  char error[CURL_ERROR_SIZE] = {};

  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
  curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(formBody.size()));
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, formBody.data());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keepAnswer);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
  if (cancel_ != nullptr) {
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, giveUpWhenCancelled);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel_));
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  }

  const CURLcode result = curl_easy_perform(handle);
  if (result != CURLE_OK) {
    answer.failure = error[0] != '\0' ? error : curl_easy_strerror(result);
    answer.body.clear();
    return answer;
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

}  // namespace quorvik1::sharing
