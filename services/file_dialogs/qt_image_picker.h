#pragma once

#include "platform/image_picker.h"

#include <QStringList>

namespace merivo::services {

// The system's open-file dialog, restricted to images. Width and quality hints are for pickers that
// scale pictures; the desktop hands back the chosen files unchanged.
class QtImagePicker final : public platform::ImagePicker {
public:
    // The filter offered by the dialog; its name is "Images".
    static QString imageFilter();

    QCoro::Task<QStringList> pickImages(platform::ImagePickRequest request) override;
};

} // namespace merivo::services
