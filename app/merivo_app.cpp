#include "merivo_app.h"

#include "offers/home_page.h"
#include "screen_factory.h"
#include "ui/navigator.h"

#include <QVBoxLayout>

namespace merivo {

MerivoApp::MerivoApp(const AppServices& services, std::function<HomeScreens(ui::Navigator&)> screens, QWidget* parent)
    : QWidget(parent)
    , m_navigator(new ui::Navigator(this)) {
    setObjectName(QStringLiteral("merivoApp"));
    setWindowTitle(QStringLiteral("Merivo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);

    HomeScreens homeScreens = screens ? screens(*m_navigator) : makeHomeScreens(services, *m_navigator);
    m_home = new HomePage(
        m_language, [this](AppLanguage language) { changeLanguage(language); }, *m_navigator, *services.preferences,
        *services.clock, std::move(homeScreens));
    m_navigator->setRoot(m_home);
}

void MerivoApp::changeLanguage(AppLanguage language) {
    currentAppLanguage = language;
    m_language = language;
    m_home->setLanguage(language);
    m_navigator->retranslateAll();
}

} // namespace merivo
