// Identification: the program's connection sequence (line check, hardware request and what
// the program makes of the sensor it names, parameter read, firmware text) against whatever
// the script answers. A hardware frame that came correctly is decoded word for word, and the
// firmware text reaches the status line printable, its printable characters unchanged.

#include "support/FuzzProgram.h"
#include "support/LineScript.h"
#include "support/ScriptedLine.h"

#include "app/Startup.h"
#include "link/Frame.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "link/Status.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace dazov;
using namespace fuzzing;

namespace {

constexpr uint16_t WORDWISE_FIRMWARE_BOARD = 0;

bool IsKnownPixelCount(uint16_t pixels)
{
    for (uint16_t known : {256, 512, 768, 1024, 1280, 1536}) {
        if (pixels == known)
            return true;
    }
    return false;
}

bool IsPrintable(unsigned char c)
{
    return c >= 0x20 && c <= 0x7E;
}

const ScriptedReply *ReplyTo(const LineScript &script, int order)
{
    for (const ScriptedReply &reply : script.Replies()) {
        if (reply.order == order)
            return &reply;
    }
    return nullptr;
}

// A frame of the sensor, answering the request, first on the line, at its pace and in time,
// with no start of another such frame inside it that would leave the bytes unable to tell.
bool CameCorrectly(const ScriptedReply *reply)
{
    return reply && reply->prompt && reply->paced && CameFirst(*reply, FRAME_LEN) &&
           reply->bytes[0] == 0x00 && reply->bytes[1] == 0xAA &&
           WordAt(reply->bytes.data(), 2) == reply->order &&
           !HeaderInside(reply->bytes.data(), reply->order);
}

// Only a frame that answers the request says what the sensor is.
void CheckHardware(const ScriptedReply *reply)
{
    if (!CameCorrectly(reply))
        return;
    const unsigned char *frame = reply->bytes.data();
    Require(ccdtype == WordAt(frame, 4) && ccdresolution == WordAt(frame, 8) &&
                pcbtype == WordAt(frame, 10),
            "hardware words decoded wrongly");
    const uint16_t pixels = WordAt(frame, 6);
    Require(ccdmaxpixel == (IsKnownPixelCount(pixels) ? pixels : 256), "pixel count %u taken as %u",
            unsigned(pixels), unsigned(ccdmaxpixel));
}

// Whether exactly `count` bytes came after the request, all of them this reply's.
bool CameAlone(const ScriptedReply &reply, std::size_t count)
{
    return reply.bytes.size() == count &&
           ArrivedSources().size() == reply.firstAfterRequest + count && CameFirst(reply, count);
}

// The firmware text: from the low byte of each word on board 0, else byte by byte.
void CheckFirmwareText(const ScriptedReply *reply)
{
    Require(IsPrintableText(szVersion, FIRMWARE_LEN), "firmware text \"%s\"", szVersion);
    // Only the text alone is a text: bytes beside it, before or after, may belong to anything.
    if (!reply || !reply->paced || !reply->prompt || !CameAlone(*reply, FIRMWARE_LEN))
        return;
    const bool wordwise = pcbtype == WORDWISE_FIRMWARE_BOARD;
    const int length = wordwise ? FIRMWARE_LEN / 2 : FIRMWARE_LEN;
    int shown = 0;
    for (; shown < length; ++shown) {
        const unsigned char c = reply->bytes[wordwise ? 2 * shown + 1 : shown];
        if (c == 0)
            break;
        Require(!IsPrintable(c) || szStatus[shown] == char(c),
                "firmware character %d (%02X) shown as %02X", shown, c,
                unsigned(uint8_t(szStatus[shown])));
    }
    Require(std::strlen(szStatus) == std::size_t(shown), "firmware text of %d shown as \"%s\"",
            shown, szStatus);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartProgram();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    LineScript script(data, size);
    StartInput(script);
    RestoreStartValues();
    InitRS232(com);
    CheckHardware(ReplyTo(script, ORD_HARDWARE));
    CheckFirmwareText(ReplyTo(script, ORD_VERSION));
    FinishInput();
    return 0;
}
