#pragma once

#include <QCoroTask>
#include <QStringList>

namespace merivo::platform {

struct ImagePickRequest {
    bool multiple = false;
    // Hints for pickers that scale the picture; a desktop picker returns the files unchanged.
    int maxWidth = 0;
    int quality = 0;
};

// Lets the user choose image files (on the desktop the system's open-file dialog, filter "Images").
class ImagePicker {
public:
    static constexpr const char* serviceName = "merivo.ImagePicker";
    virtual ~ImagePicker() = default;
    // The chosen files' absolute paths; empty when the user cancelled. Throws ServiceError.
    virtual QCoro::Task<QStringList> pickImages(ImagePickRequest request) = 0;
};

} // namespace merivo::platform
