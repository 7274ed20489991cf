#pragma once

#include <filesystem>

namespace vantrel::sim {

// A fixed name for the changing /dev/pts/N, so the program can be configured once.
class SlaveLink
{
public:
    SlaveLink(std::filesystem::path link, std::filesystem::path target);
    ~SlaveLink();

    SlaveLink(const SlaveLink &) = delete;
    SlaveLink &operator=(const SlaveLink &) = delete;

private:
    std::filesystem::path m_link;
    std::filesystem::path m_target;
};

} // namespace vantrel::sim
