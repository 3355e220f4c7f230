#include "stdutil/Waiting.h"

#include <windows.h>

#include <system_error>

#include <boost/chrono/duration.hpp>
#include <boost/thread/thread_only.hpp>

namespace Tessaran::StdUtil {

StopSignal::StopSignal() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr), CloseHandle) {
    if (!event_) throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
}

void StopSignal::Set() {
    set_ = true;
    SetEvent(event_.get());
}

bool StopSignal::Pause(Milliseconds duration) const {
    return WaitForSingleObject(event_.get(), static_cast<DWORD>(duration.count())) == WAIT_TIMEOUT;
}

bool Pause(Milliseconds duration, const StopSignal* stop) {
    if (stop) return stop->Pause(duration);
    boost::this_thread::sleep_for(boost::chrono::milliseconds(duration.count()));
    return true;
}

bool PollUntil(const std::function<bool()>& done, Milliseconds timeout, Milliseconds interval,
               const StopSignal* stop) {
    const Stopwatch watch;
    while (!done()) {
        if (watch.Elapsed() >= timeout || !Pause(interval, stop)) return false;
    }
    return true;
}

}  // namespace Tessaran::StdUtil
