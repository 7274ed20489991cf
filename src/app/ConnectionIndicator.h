#pragma once

// The connection at a glance, beside the port selector: the port, and the sensor that
// answered on it or that none did.

#include <string>

namespace dazov {

// The measured-value indicators show no value (a dash) from the start until a sensor
// measures: the panel's own start values would pass for measured ones.
void ShowNoMeasuredValues();
void ShowConnectionChecking(const std::string &device);
void ShowConnectionNotOpened(const std::string &device);
void ShowNoSensorAnswered(const std::string &device);
// The sensor that answered: its type and pixel count when the hardware reply came, and its
// firmware text, empty when that did not come.
void ShowSensorAnswered(const std::string &device, bool identified, const std::string &firmware);
void ShowConnectionLost(const std::string &device);
// The text the indicator shows now.
std::string ConnectionIndicatorText();

} // namespace dazov
