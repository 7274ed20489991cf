/*
 * Publishes the rows of a recording in order, either one per step or as a timer finds them due.
 * The timer exists exactly while playing, so resetting it is what pauses. The pace is measured
 * from the row shown last and the moment it was set, and is set anew when playing starts or the
 * speed changes.
 */
#include "monitor/RecordingReplay.h"

#include "monitor/ReplayPacing.h"
#include "serial/PeriodicCall.h"
#include "serial/SerialLine.h"

namespace dazov {

namespace {

// Rows closer than this are shown together; the screen shows no more anyway.
constexpr double TICK = 0.01;

} // namespace

// Both events must be set: they are called without a test, and an empty std::function throws.
RecordingReplay::RecordingReplay(Events events)
    : m_events(std::move(events))
{}

RecordingReplay::~RecordingReplay() = default;

void RecordingReplay::load(std::vector<RecordedMeasurement> rows)
{
    m_timer.reset();
    m_rows = std::move(rows);
    m_next = 0;
}

void RecordingReplay::play()
{
    if (m_rows.empty() || playing())
        return;
    if (m_next == m_rows.size())
        m_next = 0;
    // Shown at once, so that the pace has a row to start from. If it was the last row, no timer is
    // needed.
    show(m_next);
    if (m_next == m_rows.size()) {
        m_events.moved();
        return;
    }
    startPace();
    m_timer = std::make_unique<PeriodicCall>(TICK, [this] { tick(); });
    m_events.moved();
}

void RecordingReplay::pause()
{
    if (!playing())
        return;
    m_timer.reset();
    m_events.moved();
}

void RecordingReplay::step()
{
    m_timer.reset();
    if (m_rows.empty())
        return;
    if (m_next == m_rows.size())
        m_next = 0;
    show(m_next);
    m_events.moved();
}

void RecordingReplay::setSpeed(double speed)
{
    m_speed = speed;
    if (playing())
        startPace();
}

// The row shown last is the pace's start, shown now.
void RecordingReplay::startPace()
{
    m_paceFrom = m_next - 1;
    m_paceStart = Timer();
}

void RecordingReplay::tick()
{
    if (m_events.lineInUse()) {
        pause();
        return;
    }
    const std::size_t due = DueRow(m_rows, m_paceFrom, m_speed, Timer() - m_paceStart);
    if (due < m_next)
        return;
    // Subscribers run inside show(), and one of them may pause the replay; the rows still due then
    // wait.
    while (m_next <= due && playing())
        show(m_next);
    if (m_next == m_rows.size())
        m_timer.reset();
    m_events.moved();
}

void RecordingReplay::show(std::size_t row)
{
    // Moved on before publishing, so that a subscriber asking for shownRow() gets this row.
    m_next = row + 1;
    PublishMeasurement(m_rows[row].m, MeasuredBy::Replay, m_rows[row].takenAt);
}

} // namespace dazov
