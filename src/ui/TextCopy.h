#pragma once

// Bounded copies of Qt strings into the logic's char buffers.

#include "ui/UserInterface.h"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace dazov::uiimpl {

// Copies UTF-8 bytes into out (size bytes, NUL included), cut at a character boundary.
inline int CopyBounded(const QByteArray &bytes, char *out, int size)
{
    if (!out || size <= 0)
        return UIE_BAD_VALUE;
    qsizetype n = std::min<qsizetype>(bytes.size(), size - 1);
    while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(out, bytes.constData(), static_cast<size_t>(n));
    out[n] = '\0';
    return 0;
}

inline int CopyBounded(const QString &text, char *out, int size)
{
    return CopyBounded(text.toUtf8(), out, size);
}

// A path into a MAX_PATHNAME_LEN buffer: whole or not at all. 0, or UIE_BAD_VALUE (with an
// empty string) when it does not fit.
inline int CopyPath(const QString &path, char *out)
{
    if (!out)
        return UIE_BAD_VALUE;
    const QByteArray bytes = path.toLocal8Bit();
    if (bytes.size() >= MAX_PATHNAME_LEN) {
        out[0] = '\0';
        return UIE_BAD_VALUE;
    }
    std::memcpy(out, bytes.constData(), static_cast<size_t>(bytes.size()));
    out[bytes.size()] = '\0';
    return 0;
}

} // namespace dazov::uiimpl
