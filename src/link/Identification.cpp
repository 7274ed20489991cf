#include "link/Identification.h"

#include "link/CarriedPacket.h"
#include "link/Connection.h"
#include "link/Exchange.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "serial/SerialLine.h"

namespace dazov {

uint16_t ccdtype;
uint16_t ccdmaxpixel;
uint16_t ccdresolution;
uint16_t pcbtype;
char szVersion[FIRMWARE_LEN + 1];

constexpr uint16_t WORDWISE_FIRMWARE_BOARD = 0;

bool SendsVideoInBlocksOf64()
{
    return pcbtype == 0 || pcbtype == 100;
}

int GetHARDWAREInfo()
{
    Request hardware;
    hardware.order = ORD_HARDWARE;
    hardware.words = CarriedPacket();
    hardware.accepts = [](const Frame &frame) { return frame.order == ORD_HARDWARE; };
    const Reply reply = Exchange(hardware);
    if (reply.outcome != Outcome::Answered && reply.outcome != Outcome::Rejected) {
        SetSzStatus("Timeout-RS-232...");
        return 0;
    }
    // Only the hardware reply identifies the sensor: the words of any other frame would
    // limit every later parameter set to a sensor that is not there.
    if (!reply.Answered())
        return 0;
    ccdtype = reply.frame.words[0];
    ccdmaxpixel = reply.frame.words[1];
    ccdresolution = reply.frame.words[2];
    pcbtype = reply.frame.words[3];
    return 1;
}

// The sensor's text must not smuggle control characters onto the status line.
static char Printable(unsigned char c)
{
    if (c < 0x20 || c == 0x7F)
        return ' ';
    return c < 0x80 ? char(c) : '?';
}

static void TakeFirmwareText(const unsigned char *bytes)
{
    int length = 0;
    if (pcbtype == WORDWISE_FIRMWARE_BOARD) {
        // One character per word, from its low byte.
        for (int k = 0; k < FIRMWARE_LEN / 2; ++k) {
            const unsigned char c = bytes[2 * k + 1];
            if (c == 0)
                break;
            szVersion[length++] = Printable(c);
        }
        szVersion[length] = '\0';
        SetSzStatus(szVersion);
        return;
    }
    char text[FIRMWARE_LEN + 1];
    for (; length < FIRMWARE_LEN && bytes[length] != 0; ++length)
        text[length] = Printable(bytes[length]);
    text[length] = '\0';
    SetSzStatus(text);
}

int GetVERSIONInfo()
{
    BlockRequest version;
    version.order = ORD_VERSION;
    version.words = CarriedPacket();
    version.bytes = FIRMWARE_LEN;
    version.limit = FIRMWARE_TIMEOUT;
    version.pumpEvents = false;
    version.onWritten = [](bool) { ShowStatus("Waiting for firmware info ..."); };
    const Block block = ExchangeBlock(version);

    szVersion[0] = '\0';
    // Bytes that are not the text alone show no text at all.
    if (block.outcome == Outcome::TimedOut || block.outcome == Outcome::LineLost)
        SetSzStatus("Timeout - reading firmware info!");
    if (block.Complete(FIRMWARE_LEN))
        TakeFirmwareText(block.bytes.data());

    FlushInQ(com);
    FlushOutQ(com);
    ShowSzStatus();
    return block.waiting;
}

} // namespace dazov
