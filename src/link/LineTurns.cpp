#include "link/LineTurns.h"

#include <deque>
#include <utility>

namespace dazov {

namespace {

struct Work
{
    std::function<void()> run;
    bool takesOwnTurns;
};

int holders = 0;
int running = 0;
std::deque<Work> waiting;

void Run(const Work &work)
{
    // A loop is not pending work: it runs until stopped, and lets other work in.
    if (work.takesOwnTurns) {
        work.run();
        return;
    }
    ++running;
    LineTurn turn;
    work.run();
    --running;
}

void Ask(Work work)
{
    if (holders > 0) {
        waiting.push_back(std::move(work));
        return;
    }
    Run(work);
}

} // namespace

LineTurn::LineTurn()
{
    ++holders;
}

LineTurn::~LineTurn()
{
    --holders;
    // Work that runs here may itself take and free the line, and so run the rest.
    while (holders == 0 && !waiting.empty()) {
        const Work work = std::move(waiting.front());
        waiting.pop_front();
        Run(work);
    }
}

bool LineBusy()
{
    return holders > 0;
}

bool LineWorkPending()
{
    return running > 0 || !waiting.empty();
}

void WhenLineFree(std::function<void()> work)
{
    Ask({std::move(work), false});
}

void LoopWhenLineFree(std::function<void()> loop)
{
    Ask({std::move(loop), true});
}

} // namespace dazov
