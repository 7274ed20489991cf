#pragma once

// A read-only number display. While a loop runs the indicators change many times a second,
// so this paints its frame and number itself instead of carrying a spin box's editor, style
// sheet and layout work along, and repaints a new value at the repaint clock's next tick. Its
// size does not depend on the value shown.

#include "ui/RepaintClock.h"

#include <QColor>
#include <QGlyphRun>
#include <QHash>
#include <QPixmap>
#include <QRawFont>
#include <QWidget>

namespace dazov {

class NumericIndicator : public QWidget, public DeferredPaint
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QColor background READ background WRITE setBackground)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(int borderRadius READ borderRadius WRITE setBorderRadius)
    Q_PROPERTY(int padding READ padding WRITE setPadding)

public:
    explicit NumericIndicator(QWidget *parent = nullptr);

    double value() const { return mValue; }
    // Kept within minimum..maximum and rounded to the decimals, as a spin box would; NaN is no
    // value, shown as a dash.
    void setValue(double value);
    double minimum() const { return mMinimum; }
    void setMinimum(double minimum);
    double maximum() const { return mMaximum; }
    void setMaximum(double maximum);
    int decimals() const { return mDecimals; }
    void setDecimals(int decimals);
    Qt::Alignment alignment() const { return mAlignment; }
    void setAlignment(Qt::Alignment alignment);

    QColor background() const { return mBackground; }
    void setBackground(const QColor &color);
    QColor textColor() const { return mTextColor; }
    void setTextColor(const QColor &color);
    QColor borderColor() const { return mBorderColor; }
    void setBorderColor(const QColor &color);
    int borderRadius() const { return mBorderRadius; }
    void setBorderRadius(int radius);
    int padding() const { return mPadding; }
    void setPadding(int padding);

    // The text as shown.
    QString text() const { return format(mValue); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void flushPaint() override { update(); }

private:
    QString format(double value) const;
    struct Glyph
    {
        quint32 index = 0; // 0: the font has none
        qreal advance = 0;
    };

    // Built when painted, so a loop that sets a value pays only for storing it. Each
    // character's glyph is looked up once; a number then needs no text layout at all.
    const QGlyphRun &shownGlyphs();
    const Glyph &glyphFor(QChar character);
    void restyle();
    void invalidateFrame();
    const QPixmap &frame();

    double mValue = 0.0;
    double mMinimum = 0.0;
    double mMaximum = 99.0;
    int mDecimals = 0;
    Qt::Alignment mAlignment = Qt::AlignRight | Qt::AlignVCenter;
    QColor mBackground{0xF2, 0xF7, 0xFF};
    QColor mTextColor{0x0A, 0x2A, 0x55};
    QColor mBorderColor{0x9D, 0xB4, 0xD3};
    int mBorderRadius = 3;
    int mPadding = 4;
    QRawFont mRawFont;
    QHash<QChar, Glyph> mGlyphs;
    QGlyphRun mGlyphRun;
    qreal mTextWidth = 0;
    bool mAllGlyphsFound = true; // else the text is drawn the slow way
    bool mTextStale = true;
    QPixmap mFrame; // the box without its text, drawn once per size and look
};

} // namespace dazov
