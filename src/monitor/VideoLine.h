#pragma once

// The CCD's video line as the sensor sends it: read in raw blocks, kept with which samples
// came.

#include "params/VideoArrays.h"

#include <cstdint>

namespace dazov {

// The latest video line, 0..1023 per sample. Written by monitor's video reads.
extern uint16_t adcbuf[VIDEO_SAMPLES];

// Samples first .. first + count - 1 of adcbuf now hold bytes the sensor sent.
void MarkSamplesArrived(int first, int count);
bool SampleArrived(int sample);
// A new sensor: none of adcbuf is its line.
void ForgetVideoLine();
// xSArray for the 1280-pixel sensor with its restricted window, xArray otherwise.
const double *VideoPositions();

// Reads 64 samples into adcbuf from `offset` on; lastBlock marks the block at 192. Returns 1.
int ReadData64(int offset, int lastBlock);
// Reads all 256 samples into adcbuf in one block. Returns 1.
int ReadData256();
// The whole line, in the blocks the sensor's board sends it in.
void ReadVideoLine();

} // namespace dazov
