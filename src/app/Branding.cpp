/*
 * Draws the program's header in one of several brandings. ShowLogo looks its number up in a table
 * of colours, logo and text positions, colours the header, places or hides the logo and writes the
 * texts through ShowInfoText, which makes a new text control for each. The name and version come
 * from szSoftName and szSoftVersion, so both must be filled before ShowLogo is called.
 */
#include "app/Branding.h"

#include "app/AppState.h"
#include "params/Panels.h"
#include "ui/UserInterface.h"

#include <iterator>

namespace dazov {

namespace {

struct Position
{
    int left;
    int top;
};

struct Variant
{
    int headerColor;
    const char *logoFile; // nullptr: no logo, the picture is hidden
    Position logo;
    bool supplierLines;
    // Top of the first supplier line; read only when supplierLines is true.
    int supplierTop;
    Position name;
    Position version;
};

constexpr int HEADER_WHITE = VAL_WHITE;
constexpr int HEADER_BLUE = VAL_BLUE_HEADER;
constexpr int SUPPLIER_LEFT = 15;
constexpr int SUPPLIER_SPACING = 15;
constexpr int SUPPLIER_POINTS = 11;
constexpr int NAME_POINTS = 18;
constexpr int VERSION_POINTS = 11;

const char *const supplierCompany = "Dazov Messtechnik GmbH";
const char *const supplierPhone = "Tel. +49 30 5550 1200";
const char *const supplierWeb = "www.dazov-messtechnik.example";

// The index is the brand number passed to ShowLogo, so the order of the rows matters. The empty
// row 5 keeps its place so that the last row stays number 6.
const Variant variants[] = {
    {HEADER_WHITE, nullptr, {0, 0}, false, 0, {20, 20}, {170, 26}},
    {HEADER_BLUE, nullptr, {0, 0}, false, 0, {20, 20}, {170, 26}},
    {HEADER_BLUE, "dazov_logo_blue.bmp", {300, 10}, true, 10, {300, 35}, {450, 40}},
    {HEADER_WHITE, "dazov_logo_white.bmp", {470, 8}, false, 0, {20, 20}, {170, 26}},
    {HEADER_BLUE, "dazov_logo_blue.bmp", {470, 7}, true, 7, {220, 30}, {370, 36}},
    {},
    {HEADER_WHITE, "dazov_logo_white.bmp", {470, 7}, true, 7, {220, 30}, {370, 36}},
};
// ShowLogo returns before reading this row, which leaves the header as it is.
constexpr int UNCHANGED_VARIANT = 5;

int TextColorOn(int headerColor)
{
    return headerColor == HEADER_WHITE ? VAL_GRAY : VAL_WHITE;
}

} // namespace

void ShowInfoText(int backgroundColor, int textColor, const char *text, int left, int top,
                  int pointSize)
{
    // NewCtrl takes top before left, the reverse of this function's parameters; a negative result
    // is an error code, and then no text is shown.
    const int control = NewCtrl(pHandle, CTRL_TEXT_MSG, "", top, left);
    if (control < 0)
        return;
    SetCtrlAttribute(pHandle, control, ATTR_TEXT_FONT, "NIApp");
    SetCtrlAttribute(pHandle, control, ATTR_TEXT_BGCOLOR, backgroundColor);
    SetCtrlAttribute(pHandle, control, ATTR_TEXT_COLOR, textColor);
    SetCtrlAttribute(pHandle, control, ATTR_TEXT_POINT_SIZE, pointSize);
    SetCtrlVal(pHandle, control, text);
}

void ShowLogo(int brand)
{
    if (brand < 0 || brand >= int(std::size(variants)) || brand == UNCHANGED_VARIANT)
        return;
    const Variant &v = variants[brand];
    const int textColor = TextColorOn(v.headerColor);

    SetCtrlAttribute(pHandle, "DecoHeader", ATTR_FRAME_COLOR, v.headerColor);
    if (v.logoFile) {
        SetCtrlAttribute(pHandle, "PictureLogo", ATTR_LEFT, v.logo.left);
        SetCtrlAttribute(pHandle, "PictureLogo", ATTR_TOP, v.logo.top);
        DisplayImageFile(pHandle, "PictureLogo", v.logoFile);
    } else {
        SetCtrlAttribute(pHandle, "PictureLogo", ATTR_VISIBLE, 0);
    }
    if (v.supplierLines) {
        // With supplierTop 10 the three lines stand at 10, 25 and 40.
        int top = v.supplierTop;
        for (const char *line : {supplierCompany, supplierPhone, supplierWeb}) {
            ShowInfoText(v.headerColor, textColor, line, SUPPLIER_LEFT, top, SUPPLIER_POINTS);
            top += SUPPLIER_SPACING;
        }
    }
    ShowInfoText(v.headerColor, textColor, szSoftName, v.name.left, v.name.top, NAME_POINTS);
    ShowInfoText(v.headerColor, textColor, szSoftVersion, v.version.left, v.version.top,
                 VERSION_POINTS);
}

} // namespace dazov
