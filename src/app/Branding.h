/*
 * Declares the drawing of the header's branding and of single header texts.
 */
#pragma once

namespace dazov {

void ShowLogo(int brand);
void ShowInfoText(int backgroundColor, int textColor, const char *text, int left, int top,
                  int pointSize);

} // namespace dazov
