#pragma once

// Plays a recording through the measurement feed, as if its loop measured again: each row is
// published as measured by Replay at its recorded time, at the recorded pace or a multiple of
// it, or one row per step. It never talks to the sensor, and it pauses itself as soon as
// anything else needs the sensor line.

#include "monitor/RecordingFile.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace dazov {

class PeriodicCall;

class RecordingReplay
{
public:
    struct Events
    {
        // After rows were shown, or playing paused or ended.
        std::function<void()> moved;
        // True while the sensor line is in use: playing pauses.
        std::function<bool()> lineInUse;
    };

    explicit RecordingReplay(Events events);
    ~RecordingReplay();
    RecordingReplay(const RecordingReplay &) = delete;
    RecordingReplay &operator=(const RecordingReplay &) = delete;

    // Paused before the first row.
    void load(std::vector<RecordedMeasurement> rows);
    // From the row after the one shown last, or from the first when all were shown.
    void play();
    void pause();
    // Pauses, and shows the next row, or the first when all were shown.
    void step();
    // Takes effect from the row shown last.
    void setSpeed(double speed);

    bool playing() const { return m_timer != nullptr; }
    std::size_t rows() const { return m_rows.size(); }
    // The row shown last, counted from 1; 0 before the first.
    std::size_t shownRow() const { return m_next; }

private:
    void tick();
    void show(std::size_t row);
    void startPace();

    Events m_events;
    std::vector<RecordedMeasurement> m_rows;
    std::size_t m_next = 0; // the row to show next
    double m_speed = 1.0;
    std::size_t m_paceFrom = 0;
    double m_paceStart = 0.0;
    std::unique_ptr<PeriodicCall> m_timer;
};

} // namespace dazov
