#pragma once

#include "offers/home_screens.h"
#include "ui/app_services.h"

namespace merivo {

namespace ui {
class Navigator;
}

// The real screens that the home screen opens.
HomeScreens makeHomeScreens(const AppServices& services, ui::Navigator& navigator);

} // namespace merivo
