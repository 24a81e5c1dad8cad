#pragma once

#include "platform/image_picker.h"

#include <QStringList>

namespace merivo::services {

// The system's open-file dialog, restricted to images. Width and quality hints are for pickers that
// scale pictures; the desktop hands back the chosen files unchanged.
class QtImagePicker final : public platform::ImagePicker {
public:
    // The filter offered by the dialog, named `name` ("Images" when empty).
    static QString imageFilter(const QString& name = {});

    QCoro::Task<QStringList> pickImages(const platform::ImagePickRequest& request) override;
};

} // namespace merivo::services
