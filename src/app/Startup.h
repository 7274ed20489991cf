#pragma once

namespace dazov {

void InitVars();
void RegisterProgramCallbacks();
// Loads the panels (main, page 2, status history) and binds their callbacks; -1 when one
// cannot be loaded.
int LoadPanels();
// Start values, the connection to port com, and the main panel shown.
void PrepareMainPanel();
// Offers the ports there at the last look, and the port in use, in DropDCom, port n as
// value n, and shows the port in use.
void FillPortSelector();
// The port used last when it is there now, else port 1.
int PortToOpenAtStart();
// False when port 1 is to be opened at start whatever was used last (a simulated sensor).
extern bool startOnRememberedPort;
// Loads the panels, connects to port 1 and runs until the main panel is closed. The result
// is the process exit code: 0, or -1 when the panels cannot be shown.
int WinMain(int &argc, char **argv);

// True while the main panel is not shown yet: the port being checked is said in a note.
extern bool announceChecks;
// Opens the port and runs the connection sequence: line check, hardware information,
// parameter read from RAM, firmware text.
void InitRS232(int port);

int CC_DropDCom(int panel, int control, int event, void *callbackData, int eventData1,
                int eventData2);
int CC_PANEL(int panel, int event, void *callbackData, int eventData1, int eventData2);
int CC_POPUP(int panel, int event, void *callbackData, int eventData1, int eventData2);
int CC_TOGGBTN_ParaII(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);

} // namespace dazov
