/*
 * Reads a steady clock and puts the calling thread to sleep; the first Timer call sets the origin.
 */
#include "serial/SerialLine.h"

#include <chrono>
#include <thread>

namespace dazov {

double Timer()
{
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

void Delay(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace dazov
