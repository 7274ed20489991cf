#pragma once

// A ring that says when its list is about to open, so that its items can be brought up to
// date just before the user sees them.

#include <QComboBox>

#include <functional>

namespace dazov::uiimpl {

class OpeningRing : public QComboBox
{
public:
    using QComboBox::QComboBox;

    void setOpeningHandler(std::function<void()> handler) { mOpening = std::move(handler); }
    void showPopup() override;

private:
    std::function<void()> mOpening;
};

} // namespace dazov::uiimpl
