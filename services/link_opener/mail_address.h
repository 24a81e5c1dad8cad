#pragma once

#include <QString>

namespace merivo::services {

// One plain address: something@somewhere, nothing a mail program's command line could read as an
// option, and no blank, comma or control character that would make it several addresses or break
// its mailto: link. A recipient that is not one is left out of the message.
bool isPlainMailAddress(const QString& address);

} // namespace merivo::services
