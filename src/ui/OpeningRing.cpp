#include "ui/OpeningRing.h"

namespace dazov::uiimpl {

void OpeningRing::showPopup()
{
    // The list is sized to its items when it opens: they must be in place before.
    if (mOpening)
        mOpening();
    QComboBox::showPopup();
}

} // namespace dazov::uiimpl
