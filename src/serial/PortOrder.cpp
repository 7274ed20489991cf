/*
 * Sorts device paths by kind, then by a natural comparison of the whole path. The sort is stable,
 * so paths that compare equal, such as ttyS1 and ttyS01, keep their incoming order.
 */
#include "serial/PortOrder.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace dazov {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view DigitRun(std::string_view text, std::size_t from)
{
    std::size_t end = from;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return text.substr(from, end - from);
}

std::string_view WithoutLeadingZeros(std::string_view digits)
{
    // The last digit stays, so "000" becomes "0" and not an empty run.
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

// Runs of digits compare by value, everything else character by character.
bool NaturalLess(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::string_view runA = DigitRun(a, i);
            const std::string_view runB = DigitRun(b, j);
            const std::string_view valueA = WithoutLeadingZeros(runA);
            const std::string_view valueB = WithoutLeadingZeros(runB);
            // Without leading zeros the longer run is the larger number, so 2 comes before 10.
            // Nothing is converted to an integer, so a long run cannot overflow.
            if (valueA.size() != valueB.size())
                return valueA.size() < valueB.size();
            if (valueA != valueB)
                return valueA < valueB;
            // The full runs are skipped, zeros included; they may differ in length though their
            // values are equal.
            i += runA.size();
            j += runB.size();
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // At least one path is used up here; a path that is the beginning of the other comes first.
    return a.size() - i < b.size() - j;
}

// On-board ports come first, then USB adapters; the kind is the name without its number.
int KindRank(std::string_view device)
{
    const std::size_t slash = device.rfind('/');
    std::string_view stem = slash == std::string_view::npos ? device : device.substr(slash + 1);
    while (!stem.empty() && IsDigit(stem.back()))
        stem.remove_suffix(1);
    constexpr std::array<std::string_view, 3> kinds = {"ttyS", "ttyUSB", "ttyACM"};
    // The stem of /dev/ttyUSB10 is ttyUSB, rank 1; a stem not found gives the end position, rank
    // 3, behind the listed kinds.
    const auto kind = std::find(kinds.begin(), kinds.end(), stem);
    return static_cast<int>(kind - kinds.begin());
}

} // namespace

void SortPorts(std::vector<std::string> &devices)
{
    std::stable_sort(devices.begin(), devices.end(), [](const auto &a, const auto &b) {
        const int rankA = KindRank(a);
        const int rankB = KindRank(b);
        return rankA != rankB ? rankA < rankB : NaturalLess(a, b);
    });
}

} // namespace dazov
