#pragma once

#include "core/catalogue.h"
#include "platform/service_error.h"

namespace merivo::ui {

// A service's failure as the user reads it: its catalogue text in the interface language when it
// names one, its own description otherwise.
inline QString serviceErrorText(const platform::ServiceError& error) {
    if (error.textKey().isEmpty())
        return error.description();
    QString text = text::trc(error.textKey());
    for (const QString& argument : error.arguments())
        text = text.arg(argument);
    return text;
}

} // namespace merivo::ui
