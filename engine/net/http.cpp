#include "engine/net/http.h"

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/net/http_transfer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

std::string_view HttpResultName(HttpResult result) {
  switch (result) {
    case HttpResult::ConnectionError:
      return "connection error";
    case HttpResult::ProtocolError:
      return "protocol error";
    case HttpResult::Success:
      return "success";
  }
  return "?";
}

namespace {
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}
}  // namespace

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (EqualsIgnoringCase(key, name)) return value;
  return std::nullopt;
}

namespace detail {
struct HttpRequestState {
  std::atomic<bool> cancelled = false;  // set on the main thread (or at shutdown), read by the worker
  bool done = false;                    // the callback has run; main thread only
  HttpRequestDef def;
  HttpCallback callback;
};
}  // namespace detail

void HttpRequestHandle::Cancel() {
  if (!state_) return;
  state_->cancelled = true;
}

bool HttpRequestHandle::Done() const {
  return state_ && (state_->done || state_->cancelled);
}

namespace {

using RequestState = detail::HttpRequestState;

// Main thread, from MainThreadQueue::Drain. The cancelled test happens here, on the thread that
// cancels, so a cancelled request's callback can never run.
void Deliver(const std::shared_ptr<RequestState>& state, const HttpResponse& response) {
  if (state->cancelled || state->done) return;
  state->done = true;
  HttpCallback callback = std::move(state->callback);
  state->callback = nullptr;
  if (callback) callback(response);
}

class HttpWorkerPool {
 public:
  HttpWorkerPool() {
    // Workers log and post until they are joined in this pool's destructor at exit, so the log and
    // the main-thread queue must be destroyed after it: constructing them first ensures that.
    Log::RemoveSink(0);
    MainThreadQueue::Pending();
  }
  ~HttpWorkerPool() { Shutdown(); }
  HttpWorkerPool(const HttpWorkerPool&) = delete;
  HttpWorkerPool& operator=(const HttpWorkerPool&) = delete;

  void Enqueue(std::shared_ptr<RequestState> state) {
    {
      std::lock_guard lock(mutex_);
      if (workers_.empty()) StartWorkers();
      queue_.push_back(std::move(state));
      ++outstanding_;
    }
    wake_.notify_one();
  }

  void Shutdown() {
    std::vector<std::thread> joining;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      abortAll_ = true;
      for (const auto& state : queue_) state->cancelled = true;
      outstanding_ -= int(queue_.size());
      queue_.clear();
      joining.swap(workers_);
    }
    wake_.notify_all();
    for (auto& worker : joining) worker.join();
  }

 private:
  void StartWorkers() {
    stopping_ = false;
    abortAll_ = false;
    workers_.reserve(Http::kWorkerCount);
    for (int i = 0; i < Http::kWorkerCount; ++i) workers_.emplace_back([this] { Run(); });
  }

  std::shared_ptr<RequestState> NextRequest() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return nullptr;
    auto state = std::move(queue_.front());
    queue_.pop_front();
    return state;
  }

  void Run() {
    detail::HttpTransfer transfer;  // one libcurl handle per worker keeps its connections warm
    while (auto state = NextRequest()) {
      if (state->cancelled) {
        --outstanding_;
        continue;
      }
      auto outcome = transfer.Get(state->def, [this, &state] { return state->cancelled || abortAll_; });
      if (outcome.aborted) {
        state->cancelled = true;  // shut down or cancelled: nothing will be delivered
        --outstanding_;
        continue;
      }
      MainThreadQueue::Post([state, response = std::move(outcome.response)] { Deliver(state, response); });
      --outstanding_;  // after the post: a waiter that sees 0 finds the answer in the queue
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<RequestState>> queue_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
  std::atomic<bool> abortAll_ = false;

 public:
  std::atomic<int> outstanding_ = 0;  // queued or in transfer; not yet posted to the main thread
};

HttpWorkerPool& Pool() {
  static HttpWorkerPool pool;
  return pool;
}

}  // namespace

namespace Http {

HttpRequestHandle Get(HttpRequestDef def, HttpCallback callback) {
  auto state = std::make_shared<RequestState>();
  state->def = std::move(def);
  state->callback = std::move(callback);
  Pool().Enqueue(state);
  return HttpRequestHandle(std::move(state));
}

HttpResponse GetBlocking(const HttpRequestDef& def) {
  detail::HttpTransfer transfer;
  return transfer.Get(def).response;
}

void Shutdown() {
  Pool().Shutdown();
}

int Outstanding() {
  return Pool().outstanding_.load();
}

}  // namespace Http
}  // namespace engine
