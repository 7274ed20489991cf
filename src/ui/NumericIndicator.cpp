/*
 * Paints a number in a rounded frame from two caches, a pixmap of the empty box and a glyph run of
 * the text. Setters store their value and mark what is stale; the caches are rebuilt inside
 * paintEvent. A new value goes through paintLater, while the other setters call update() directly.
 * Whatever affects the text's font, format or room goes through restyle, and whatever affects the
 * box through invalidateFrame.
 */
#include "ui/NumericIndicator.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace dazov {

namespace {

// Between the frame and the text, above and below.
constexpr int VerticalPadding = 2;

} // namespace

NumericIndicator::NumericIndicator(QWidget *parent)
    : QWidget(parent)
{
    // The corners outside the rounded frame are painted by the widget itself, so that a
    // new value never makes the parent repaint the area behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void NumericIndicator::setValue(double value)
{
    // NaN never equals itself, so the comparison further down could not detect a repeated NaN.
    if (std::isnan(value)) {
        if (std::isnan(mValue))
            return;
        mValue = value;
        mTextStale = true;
        paintLater();
        return;
    }
    value = std::clamp(value, mMinimum, mMaximum);
    const double scale = std::pow(10.0, mDecimals);
    // With 2 decimals 1.239 becomes 123.9, then 124, then 1.24. A huge value can overflow to
    // infinity in the product; it is then kept unrounded.
    const double rounded = std::round(value * scale) / scale;
    if (std::isfinite(rounded))
        value = rounded;
    // Compared after rounding, so a change too small to show costs no repaint.
    if (value == mValue)
        return;
    mValue = value;
    mTextStale = true;
    paintLater();
}

void NumericIndicator::setMinimum(double minimum)
{
    mMinimum = minimum;
    // A minimum above the maximum pulls it along: 0..99 with a new minimum of 120 becomes
    // 120..120. std::clamp needs the limits in order.
    mMaximum = std::max(mMaximum, minimum);
    mValue = std::clamp(mValue, mMinimum, mMaximum);
    restyle();
}

void NumericIndicator::setMaximum(double maximum)
{
    mMaximum = maximum;
    mMinimum = std::min(mMinimum, maximum);
    mValue = std::clamp(mValue, mMinimum, mMaximum);
    restyle();
}

void NumericIndicator::setDecimals(int decimals)
{
    // The exponent of ten in setValue and the digit count in format both rely on this range.
    mDecimals = std::clamp(decimals, 0, 15);
    restyle();
}

void NumericIndicator::setAlignment(Qt::Alignment alignment)
{
    mAlignment = alignment;
    update();
}

void NumericIndicator::setBackground(const QColor &color)
{
    mBackground = color;
    invalidateFrame();
}

void NumericIndicator::setTextColor(const QColor &color)
{
    mTextColor = color;
    update();
}

void NumericIndicator::setBorderColor(const QColor &color)
{
    mBorderColor = color;
    invalidateFrame();
}

void NumericIndicator::setBorderRadius(int radius)
{
    mBorderRadius = std::max(radius, 0);
    invalidateFrame();
}

void NumericIndicator::invalidateFrame()
{
    // A null pixmap has size 0 x 0, so the size test in frame() fails and the box is redrawn.
    mFrame = QPixmap();
    update();
}

const QPixmap &NumericIndicator::frame()
{
    // Comparing sizes also catches a resize, without a resizeEvent.
    if (mFrame.size() == size())
        return mFrame;
    mFrame = QPixmap(size());
    // Corners outside the rounding show what the parent would, as auto-filling would.
    mFrame.fill(palette().color(QPalette::Window));
    QPainter painter(&mFrame);
    const bool enabled = isEnabled();
    painter.setRenderHint(QPainter::Antialiasing, mBorderRadius > 0);
    painter.setPen(QPen(mBorderColor, 1.0));
    painter.setBrush(enabled ? mBackground : palette().color(QPalette::Disabled, QPalette::Base));
    // The half-pixel inset keeps the 1-pixel pen inside the widget: at width 100 the line is
    // centred on 0.5 and 99.5 and covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), mBorderRadius,
                            mBorderRadius);
    return mFrame;
}

void NumericIndicator::setPadding(int padding)
{
    mPadding = std::max(padding, 0);
    restyle();
}

QString NumericIndicator::format(double value) const
{
    if (std::isnan(value))
        return QStringLiteral("\u2014");
    QLocale numbers = locale();
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    return numbers.toString(value, 'f', mDecimals);
}

// Characters missing from the font are cached too, with index 0. The reference points into the
// hash, so use it before the next call, which may insert and move entries.
const NumericIndicator::Glyph &NumericIndicator::glyphFor(QChar character)
{
    auto found = mGlyphs.constFind(character);
    if (found != mGlyphs.constEnd())
        return *found;
    Glyph glyph;
    glyph.index = mRawFont.glyphIndexesForString(QString(character)).value(0);
    if (glyph.index != 0)
        glyph.advance = mRawFont.advancesForGlyphIndexes({glyph.index}).value(0).x();
    return *mGlyphs.insert(character, glyph);
}

// Also sets mTextWidth and mAllGlyphsFound, so call it before reading either. Each glyph starts
// where the advances so far end: three of width 8 sit at 0, 8 and 16, with a text width of 24.
const QGlyphRun &NumericIndicator::shownGlyphs()
{
    if (!mTextStale)
        return mGlyphRun;
    if (!mRawFont.isValid())
        mRawFont = QRawFont::fromFont(font());
    QList<quint32> indexes;
    QList<QPointF> positions;
    qreal x = 0;
    mAllGlyphsFound = true;
    for (const QChar character : format(mValue)) {
        const Glyph &glyph = glyphFor(character);
        mAllGlyphsFound = mAllGlyphsFound && glyph.index != 0;
        indexes.append(glyph.index);
        positions.append(QPointF(x, 0));
        x += glyph.advance;
    }
    mGlyphRun.setRawFont(mRawFont);
    mGlyphRun.setGlyphIndexes(indexes);
    mGlyphRun.setPositions(positions);
    mTextWidth = x;
    mTextStale = false;
    return mGlyphRun;
}

void NumericIndicator::restyle()
{
    // Glyph indexes belong to one font, so the font and the glyph table are dropped together.
    mRawFont = QRawFont();
    mGlyphs.clear();
    mTextStale = true;
    update();
    updateGeometry();
}

QSize NumericIndicator::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Measures the two limits, not the value, so the layout stays still while the number changes.
    const int widest = std::max(metrics.horizontalAdvance(format(mMinimum)),
                                metrics.horizontalAdvance(format(mMaximum)));
    return {widest + 2 * (mPadding + 1), metrics.height() + 2 * (VerticalPadding + 1)};
}

QSize NumericIndicator::minimumSizeHint() const
{
    return {2 * (mPadding + 1), fontMetrics().height() + 2 * (VerticalPadding + 1)};
}

void NumericIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, frame());

    const QRect area = rect().adjusted(mPadding + 1, 1, -(mPadding + 1), -1);
    painter.setPen(isEnabled() ? mTextColor : palette().color(QPalette::Disabled, QPalette::Text));
    const QGlyphRun &glyphs = shownGlyphs();
    // drawText can borrow a missing character from another font; a glyph run is tied to one.
    if (!mAllGlyphsFound) {
        painter.drawText(area, static_cast<int>(mAlignment), text());
        return;
    }
    const qreal height = mRawFont.ascent() + mRawFont.descent();
    qreal x = area.left();
    if (mAlignment & Qt::AlignRight)
        x = area.right() + 1 - mTextWidth;
    else if (mAlignment & Qt::AlignHCenter)
        x = area.left() + (area.width() - mTextWidth) / 2;
    qreal top = area.top() + (area.height() - height) / 2;
    if (mAlignment & Qt::AlignTop)
        top = area.top();
    else if (mAlignment & Qt::AlignBottom)
        top = area.bottom() + 1 - height;
    // The position given is that of the baseline, so the ascent is added to the top.
    painter.drawGlyphRun(QPointF(x, top + mRawFont.ascent()), glyphs);
}

void NumericIndicator::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange)
        restyle();
    // The box uses palette colours and a different fill when disabled.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        invalidateFrame();
    QWidget::changeEvent(event);
}

} // namespace dazov
