#pragma once

// An axis ticker that hands back its last ticks and labels while nothing they depend on has
// changed. A plot that scrolls its data under fixed axes would otherwise recompute and
// reformat the same labels with every replot.

#include <qcustomplot.h>

namespace dazov {

class CachingTicker : public QCPAxisTicker
{
public:
    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                  QVector<double> &ticks, QVector<double> *subTicks,
                  QVector<QString> *tickLabels) override;

private:
    struct Key
    {
        QCPRange range;
        QLocale locale;
        QChar formatChar;
        int precision = 0;
        int tickCount = 0;
        double tickOrigin = 0.0;
        TickStepStrategy strategy = tssReadability;
        bool withSubTicks = false;
        bool withLabels = false;

        bool operator==(const Key &other) const;
    };

    bool mValid = false;
    Key mKey;
    QVector<double> mTicks;
    QVector<double> mSubTicks;
    QVector<QString> mLabels;
};

} // namespace dazov
