#pragma once

#include <QCoroTask>
#include <QStringList>

namespace merivo::platform {

struct ImagePickRequest {
    bool multiple = false;
    // Hints for pickers that scale the picture; a desktop picker returns the files unchanged.
    int maxWidth = 0;
    int quality = 0;
    // The name of the images filter in the user's language; "Images" when empty.
    QString filterName;
};

// Lets the user choose image files (on the desktop the system's open-file dialog, filtered to images).
class ImagePicker {
public:
    static constexpr const char* serviceName = "merivo.ImagePicker";
    virtual ~ImagePicker() = default;
    // The chosen files' absolute paths; empty when the user cancelled. Throws ServiceError. The
    // request is read before the first pause, so it may be a local of the awaiting coroutine (a
    // temporary holding a text inside a co_await expression is what GCC 12 destroys twice).
    virtual QCoro::Task<QStringList> pickImages(const ImagePickRequest& request) = 0;
};

} // namespace merivo::platform
