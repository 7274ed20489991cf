#include "link/Identification.h"

#include "link/Connection.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "link/Waits.h"
#include "serial/SerialLine.h"

namespace dazov {

uint16_t ccdtype;
uint16_t ccdmaxpixel;
uint16_t ccdresolution;
uint16_t pcbtype;
char szVersion[FIRMWARE_LEN + 1];

constexpr uint16_t WORDWISE_FIRMWARE_BOARD = 0;

int GetHARDWAREInfo()
{
    SendCommand(com, ORD_HARDWARE);
    if (!AwaitReply(TIMEOUT, LimitTest::Exceeded)) {
        SetSzStatus("Timeout-RS-232...");
        return 0;
    }
    ccdtype = WordAt(szReadBuf, 4);
    ccdmaxpixel = WordAt(szReadBuf, 6);
    ccdresolution = WordAt(szReadBuf, 8);
    pcbtype = WordAt(szReadBuf, 10);
    return WordAt(szReadBuf, 2) == ORD_HARDWARE ? 1 : 0;
}

// The sensor's text must not smuggle control characters onto the status line.
static char Printable(unsigned char c)
{
    if (c < 0x20 || c == 0x7F)
        return ' ';
    return c < 0x80 ? char(c) : '?';
}

static void TakeFirmwareText()
{
    int length = 0;
    if (pcbtype == WORDWISE_FIRMWARE_BOARD) {
        // One character per word, from its low byte.
        for (int k = 0; k < FIRMWARE_LEN / 2; ++k) {
            const unsigned char c = szReadBuf[2 * k + 1];
            if (c == 0)
                break;
            szVersion[length++] = Printable(c);
        }
        szVersion[length] = '\0';
        SetSzStatus(szVersion);
        return;
    }
    char text[FIRMWARE_LEN + 1];
    for (; length < FIRMWARE_LEN && szReadBuf[length] != 0; ++length)
        text[length] = Printable(szReadBuf[length]);
    text[length] = '\0';
    SetSzStatus(text);
}

int GetVERSIONInfo()
{
    RemoveReceiveNotification();
    SendCommand(com, ORD_VERSION);
    ShowStatus("Waiting for firmware info ...");

    szVersion[0] = '\0';
    const int waiting =
        PollBlock(FIRMWARE_LEN, FIRMWARE_TIMEOUT, false, "Timeout - reading firmware info!");
    if (nBytesR == FIRMWARE_LEN)
        TakeFirmwareText();

    InstallReceiveNotification();
    FlushInQ(com);
    FlushOutQ(com);
    rx_flag = 0;
    ShowSzStatus();
    return waiting;
}

} // namespace dazov
