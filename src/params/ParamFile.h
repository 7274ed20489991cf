#pragma once

namespace dazov {

void SendParaToFile();
void ReadParaFromFile();

} // namespace dazov
