#include "worker/worker_threads.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace sw {
namespace {

struct Count {
  std::mutex mutex;
  std::condition_variable none;
  int32_t running = 0;
};

// Never destroyed: a thread left running at the process's end may still count itself off.
Count& count() {
  static Count* const c = new Count;
  return *c;
}

void countOff() {
  Count& c = count();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (--c.running == 0) c.none.notify_all();
}

}  // namespace

bool startWorkerThread(std::function<void()> body) {
  Count& c = count();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    ++c.running;
  }
  try {
    std::thread([body = std::move(body)]() mutable {
      body();
      body = nullptr;  // what it held goes before it counts as ended
      countOff();
    }).detach();
  } catch (const std::system_error&) {
    countOff();
    return false;
  }
  return true;
}

int32_t runningWorkers() {
  Count& c = count();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.running;
}

bool waitForWorkers(std::chrono::milliseconds limit) {
  Count& c = count();
  std::unique_lock<std::mutex> lock(c.mutex);
  return c.none.wait_for(lock, limit, [&c] { return c.running == 0; });
}

}  // namespace sw
