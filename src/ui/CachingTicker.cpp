/*
 * Answers an axis's request for ticks from stored lists while the request equals the last one
 * computed, and otherwise lets QCPAxisTicker fill them anew.
 */
#include "ui/CachingTicker.h"

namespace dazov {

bool CachingTicker::Key::operator==(const Key &other) const
{
    return range.lower == other.range.lower && range.upper == other.range.upper &&
           locale == other.locale && formatChar == other.formatChar &&
           precision == other.precision && tickCount == other.tickCount &&
           tickOrigin == other.tickOrigin && strategy == other.strategy &&
           withSubTicks == other.withSubTicks && withLabels == other.withLabels;
}

void CachingTicker::generate(const QCPRange &range, const QLocale &locale, QChar formatChar,
                             int precision, QVector<double> &ticks, QVector<double> *subTicks,
                             QVector<QString> *tickLabels)
{
    // The ticker's own settings are part of the key, so changing the tick count, say, needs no
    // explicit reset of the cache.
    const Key key{range,
                  locale,
                  formatChar,
                  precision,
                  tickCount(),
                  tickOrigin(),
                  tickStepStrategy(),
                  subTicks != nullptr,
                  tickLabels != nullptr};
    if (!mValid || !(key == mKey)) {
        // Lists not asked for are not computed and may be stale; withSubTicks and withLabels in
        // the key keep a later call that wants them from using those.
        QCPAxisTicker::generate(range, locale, formatChar, precision, mTicks,
                                subTicks ? &mSubTicks : nullptr, tickLabels ? &mLabels : nullptr);
        mKey = key;
        mValid = true;
    }
    ticks = mTicks;
    if (subTicks)
        *subTicks = mSubTicks;
    if (tickLabels)
        *tickLabels = mLabels;
}

} // namespace dazov
