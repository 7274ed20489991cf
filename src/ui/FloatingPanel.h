#pragma once

// Where a floating panel (FloatPanelOver) first shows: over its owner, on the screen.

class QWidget;

namespace dazov::uiimpl {

// Puts the floating window's top right corner at its owner's, then moves and shrinks it as
// far as needed to lie within the owner's screen.
void PlaceOverOwner(QWidget *floating);

} // namespace dazov::uiimpl
