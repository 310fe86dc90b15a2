#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The COM number a hot-plugged device keeps across replugs, remembered per device identity
// in section "Ports" of the library's settings file. A new identity gets the lowest number
// from 3 up that no remembered identity holds and that is not in taken (numbers of the other
// present ports), and keeps it. A known identity whose number is in taken gets such a
// lowest free number for now, without forgetting its own. 0 if the file cannot be locked
// or read.
uint32_t qxPortNumberForIdentity(const std::string& identity, const std::vector<uint32_t>& taken);
