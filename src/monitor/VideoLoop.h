#pragma once

// The video loop: one measurement exchange per pass, then the CCD's video line read as raw
// blocks with the receive notification removed, drawn with the threshold line.

namespace dazov {

// Reads 64 samples into adcbuf from `offset` on; lastBlock marks the block at 192. Returns 1.
int ReadData64(int offset, int lastBlock);
// Reads all 256 samples into adcbuf in one block. Returns 1.
int ReadData256();
// Runs passes until stop_flag is set, then undims the controls.
void PushVIDEO();

int CC_BTNVideo(int panel, int control, int event, void *callbackData, int eventData1,
                int eventData2);

} // namespace dazov
