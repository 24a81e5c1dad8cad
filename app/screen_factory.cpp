#include "screen_factory.h"

namespace merivo {

HomeScreens makeHomeScreens(const AppServices& services, ui::Navigator& navigator) {
    Q_UNUSED(services);
    Q_UNUSED(navigator);
    HomeScreens screens;
    return screens;
}

} // namespace merivo
