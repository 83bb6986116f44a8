#pragma once
// A lock whose turns are given in the order they were asked for: a thread that waits is served
// before the holder takes the lock again. Online sources hold one each for their tile cache, so
// a copy going block after block never keeps the drawing's own tiles waiting until it ends (a
// plain mutex lets the thread that just unlocked take it straight back).
#include <QDeadlineTimer>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>

class TurnLock {
 public:
  // With a deadline, waits no longer than it; false when it passed first.
  bool lock(const QDeadlineTimer* deadline = nullptr) {
    std::unique_lock<std::mutex> l(m_);
    const quint64 me = next_++;
    queue_.push_back(me);
    const auto mine = [&] { return !held_ && queue_.front() == me; };
    if (!deadline) {
      ready_.wait(l, mine);
    } else if (!ready_.wait_for(l,
                                std::chrono::milliseconds(
                                    std::clamp<qint64>(deadline->remainingTime(), 0, INT_MAX)),
                                mine)) {
      queue_.erase(std::find(queue_.begin(), queue_.end(), me));
      l.unlock();
      ready_.notify_all();  // the next in the queue may be the first now
      return false;
    }
    queue_.pop_front();
    held_ = true;
    return true;
  }
  void unlock() {
    {
      std::lock_guard<std::mutex> l(m_);
      held_ = false;
    }
    ready_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable ready_;
  std::deque<quint64> queue_;
  quint64 next_ = 0;
  bool held_ = false;
};
