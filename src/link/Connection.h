#pragma once

namespace dazov {

void InitRS232(int port);
void RX_Receive_Function(int port, int events, void *data);
int CheckComLine(int port);
void InstallReceiveNotification();
void RemoveReceiveNotification();
// The status text for a failed open.
const char *OpenErrorText(int openResult);

int CC_DropDCom(int panel, int control, int event, void *callbackData, int eventData1,
                int eventData2);

} // namespace dazov
