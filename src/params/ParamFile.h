#pragma once

#include "ui/UserInterface.h"

namespace dazov {

// The folder the parameter-file dialogs open in: the one chosen last, empty until a file
// has been chosen (then they open in the user's home folder). Written by params.
extern char file_folder[MAX_PATHNAME_LEN];

// The parameter-file dialog with this title and button; the chosen path goes to file_name.
// Returns the dialog's result: negative for a path too long for any file.
int ChooseParameterFile(const char *title, int buttonLabel);

// Each asks for the file first; a cancelled dialog changes nothing. A load says on the
// status line that the values it brought are not yet in the sensor.
void SendParaToFile();
void ReadParaFromFile();

} // namespace dazov
