/*
 * A binary search over the recorded times, which must be in ascending order, finds the row a
 * replay should be showing now.
 */
#include "monitor/ReplayPacing.h"

#include <algorithm>

namespace dazov {

std::size_t DueRow(const std::vector<RecordedMeasurement> &rows, std::size_t from, double speed,
                   double elapsed)
{
    const double dueBy = rows[from].takenAt + std::max(elapsed, 0.0) * speed;
    // With times 0, 1 and 2, speed 2 and 0.6 seconds elapsed, dueBy is 1.2 and row 1 is returned.
    const auto after =
        std::upper_bound(rows.begin() + std::ptrdiff_t(from) + 1, rows.end(), dueBy,
                         [](double t, const RecordedMeasurement &row) { return t < row.takenAt; });
    return std::size_t(after - rows.begin()) - 1;
}

} // namespace dazov
