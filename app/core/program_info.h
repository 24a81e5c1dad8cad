#pragma once

#include <QString>

namespace merivo {

// The program's version as the build names it ("1.0.0"), for the documents it writes and the
// "About" screen.
QString programVersion();

// "Merivo 1.0.0": how the program names itself as the maker of a file.
QString programNameAndVersion();

// The licence the program is distributed under, as an SPDX expression.
QString programLicence();

} // namespace merivo
