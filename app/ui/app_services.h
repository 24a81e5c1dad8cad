#pragma once

#include "core/clock.h"
#include "platform/database_choice.h"
#include "platform/downloads_saver.h"
#include "platform/gallery_saver.h"
#include "platform/image_picker.h"
#include "platform/mail_program.h"
#include "platform/path_service.h"
#include "platform/printing.h"
#include "platform/state_store.h"
#include "platform/url_launcher.h"

namespace merivo {

// The platform services the screens call, handed down from the root. The real program takes them
// from the engine; tests hand in fakes. A screen gets only the ones it needs.
struct AppServices {
    platform::StateStore* store = nullptr;
    platform::ImagePicker* imagePicker = nullptr;
    platform::PathService* paths = nullptr;
    platform::DownloadsSaver* downloads = nullptr;
    platform::GallerySaver* gallery = nullptr;
    platform::Printing* printing = nullptr;
    platform::UrlLauncher* urlLauncher = nullptr;
    platform::DatabaseSettings* databaseSettings = nullptr;
    platform::MailProgram* mailProgram = nullptr; // none where the desktop offers no way to attach a file
    const Clock* clock = nullptr;
};

} // namespace merivo
