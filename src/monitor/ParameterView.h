#pragma once

namespace dazov {

// Redraws what shows the parameter set: the video curve with its threshold line, and the
// line graph's teach window and evaluation window.
void RedrawParameterView();

} // namespace dazov
