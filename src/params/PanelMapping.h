#pragma once

namespace dazov {

void GetPanelValues();
void SetPanelValues();

} // namespace dazov
