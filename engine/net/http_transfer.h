#pragma once
// One HTTP GET on a reusable libcurl handle: applies a request's schemes, limits and headers, collects
// the final answer and classifies it, logging one line per failure. Threads and delivery are the
// caller's (the worker pool or GetBlocking).
#include "engine/net/http.h"

#include <curl/curl.h>

#include <functional>
#include <memory>

namespace engine::detail {

class HttpTransfer {
 public:
  HttpTransfer();
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Runs the request to its end. `shouldAbort` is polled during the transfer (a few times a
  // second at least); when it answers true the transfer stops and `aborted` comes back true.
  struct Outcome {
    HttpResponse response;
    bool aborted = false;
  };
  Outcome Get(const HttpRequestDef& def, const std::function<bool()>& shouldAbort = {});

 private:
  struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  };
  std::unique_ptr<CURL, CurlDeleter> curl_;
};

// The URL as it may appear in a log line: without user information, query or fragment, which can
// carry credentials or tokens.
std::string UrlForLog(std::string_view url);

}  // namespace engine::detail
