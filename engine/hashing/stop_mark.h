// The mark that stops one run. Set by the window thread (Stop, or the window being destroyed),
// read by the run's worker after each block it reads, before each progress figure it writes and
// after each window operation, by the window as it takes one of the run's operations, and by the
// window thread before it shows the run's progress.
#pragma once

#include <atomic>
#include <cstdint>

namespace sw {

class StopMark {
 public:
  void stop() { stopped_.store(true, std::memory_order_release); }
  bool stopped() const { return stopped_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> stopped_{false};
};

// Sets one of the figures that the progress timer shows, unless the run has been stopped: then
// the figure is left as it is and the answer is false. A stop that comes between the look and
// the store still lets this one figure through; the window's timer holds the bars once their
// run is stopped, so it never shows.
inline bool setFigureUnlessStopped(const StopMark& stop, std::atomic<int32_t>& figure,
                                   int32_t value) {
  if (stop.stopped()) return false;
  figure.store(value, std::memory_order_relaxed);
  return true;
}

}  // namespace sw
