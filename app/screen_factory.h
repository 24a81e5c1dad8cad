#pragma once

#include "app_services.h"
#include "offers/home_screens.h"

namespace merivo {

namespace ui {
class Navigator;
}

// The real screens that the home screen opens.
HomeScreens makeHomeScreens(const AppServices& services, ui::Navigator& navigator);

} // namespace merivo
