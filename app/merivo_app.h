#pragma once

#include "offers/home_screens.h"
#include "ui/app_services.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace merivo {

class HomePage;
namespace ui {
class Navigator;
}

// The root of the interface: it owns the interface language it hands to the home screen and the
// stack of screens, with the home screen at the bottom.
class MerivoApp : public QWidget {
    Q_OBJECT
public:
    // `screens` makes the screens the home screen opens; by default the real ones.
    explicit MerivoApp(const AppServices& services, const std::function<HomeScreens(ui::Navigator&)>& screens = {},
                       QWidget* parent = nullptr);

    AppLanguage language() const { return m_language; }
    // The user picked a language: every open screen shows its texts in it at once.
    void changeLanguage(AppLanguage language);

    ui::Navigator& navigator() const { return *m_navigator; }
    HomePage& home() const { return *m_home; }

protected:
    // Closing first lets an editing screen with unsaved changes ask save / discard / stay; then it
    // waits for what is not stored yet: it is written first, and when that fails the user chooses
    // between trying again and closing anyway.
    void closeEvent(QCloseEvent* event) override;

private:
    QCoro::Task<> _closeWhenStored();

    bool m_closeAllowed = false;
    bool m_closing = false;
    AppLanguage m_language = AppLanguage::hr;
    ui::Navigator* m_navigator;
    HomePage* m_home;
};

} // namespace merivo
