#pragma once

#include "core/price_item.h"
#include "ui/result_page.h"

class QLabel;
class QListView;
class QPushButton;

namespace merivo {

namespace settings {
class PriceOrderModel;
}

// Puts the entries of the price list into the order in which they are shown everywhere else. It
// works on copies; saving closes it with the copies in their new order, back with nothing. Rows
// move by drag and drop, or with Alt+Up / Alt+Down for the selected row.
class PriceOrderPage : public ui::ResultPage<PriceList> {
    Q_OBJECT
public:
    explicit PriceOrderPage(const PriceList& prices, QWidget* parent = nullptr);

    const PriceList& prices() const;
    QListView* listView() const { return m_list; }

protected:
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveCurrentBy(int step);

    settings::PriceOrderModel* m_model;
    QLabel* m_hint = nullptr;
    QListView* m_list = nullptr;
    QPushButton* m_saveButton = nullptr;
};

} // namespace merivo
