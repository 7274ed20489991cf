#include "SlaveLink.h"

#include <stdexcept>
#include <unistd.h>

namespace vantrel::sim {

namespace fs = std::filesystem;

SlaveLink::SlaveLink(fs::path link, fs::path target)
    : m_link(std::move(link))
    , m_target(std::move(target))
{
    const fs::file_status existing = fs::symlink_status(m_link);
    if (fs::exists(existing) && !fs::is_symlink(existing))
        throw std::runtime_error(m_link.string() + " exists and is not a symbolic link");

    // Going through a temporary name and rename() keeps the link valid throughout.
    fs::path temporary = m_link;
    temporary += ".new-" + std::to_string(getpid());
    fs::remove(temporary);
    fs::create_symlink(m_target, temporary);
    fs::rename(temporary, m_link);
}

SlaveLink::~SlaveLink()
{
    // Another simulator may have taken the name over in the meantime.
    std::error_code error;
    if (fs::read_symlink(m_link, error) == m_target && !error)
        fs::remove(m_link, error);
}

} // namespace vantrel::sim
