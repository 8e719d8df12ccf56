// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace incubator {

// Relative humidity in whole percent from the raw dry-bulb (T1) and wet-bulb
// (T3) words of a plain frame, in sixteenths of a degree, looked up in a
// psychrometric table on a half-degree grid (35.0..43.5 dry, 24.0..39.0 wet).
// Returns -1 at or below the table's lower edges: no humidity available.
int PsychrometricHumidity(unsigned dryRaw, unsigned wetRaw);

}  // namespace incubator
