#pragma once

// The parameter variables on the panels' controls.

namespace dazov {

// Reads every parameter control into its variable.
void GetPanelValues();
// Limits the variables, writes every control, marks those that now differ from what the
// sensor was last given or gave, and has the graphs that show parameters redrawn.
void SetPanelValues();

// The graphs that show parameters (teach window, edge cursors, threshold line) are drawn
// above this layer; the program installs their redraw here.
using ParameterViewRedraw = void (*)();
void SetParameterViewRedraw(ParameterViewRedraw redraw);

} // namespace dazov
