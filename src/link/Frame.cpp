#include "link/Frame.h"

namespace dazov {

uint16_t pp[PNUM];
int sync = 0x55;
int order = 0;
unsigned char szWriteBuf[COM_BUF_LEN];
unsigned char szReadBuf[COM_BUF_LEN];

void FillTxBuf(int order, const uint16_t *words)
{
    szWriteBuf[0] = uint8_t((sync >> 8) & 0xFF);
    szWriteBuf[1] = uint8_t(sync & 0xFF);
    szWriteBuf[2] = uint8_t((order >> 8) & 0xFF);
    szWriteBuf[3] = uint8_t(order & 0xFF);
    for (int i = 0; i < PNUM; ++i) {
        szWriteBuf[4 + 2 * i] = uint8_t(words[i] >> 8);
        szWriteBuf[5 + 2 * i] = uint8_t(words[i] & 0xFF);
    }
}

void GetRxBuf(int n)
{
    for (int i = 0; i < n && i < PNUM; ++i)
        pp[i] = WordAt(szReadBuf, 4 + 2 * i);
}

} // namespace dazov
