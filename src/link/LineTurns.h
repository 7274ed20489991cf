#pragma once

// Exchanges take turns on the line. Whoever talks to the sensor holds a LineTurn for as long
// as it needs the line (one command, or one pass of a loop); work asked for meanwhile, such as
// a button pressed during a loop, waits and runs when the line comes free, between two
// passes, in the order asked. Everything runs on the one thread that pumps events.

#include <functional>

namespace dazov {

class LineTurn
{
public:
    LineTurn();
    ~LineTurn();
    LineTurn(const LineTurn &) = delete;
    LineTurn &operator=(const LineTurn &) = delete;
};

bool LineBusy();
// Work asked for that has not finished: waiting for the line, or running.
bool LineWorkPending();
// Runs the work in a turn of its own, now when the line is free, else once it comes free.
void WhenLineFree(std::function<void()> work);
// The same for a loop, which takes a turn for each pass and so lets waiting work in between.
void LoopWhenLineFree(std::function<void()> loop);

} // namespace dazov
