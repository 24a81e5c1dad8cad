#pragma once

#include "core/offer_item.h"
#include "core/price_item.h"
#include "ui/result_page.h"

#include <QCoroTask>

#include <optional>

class QPushButton;

namespace merivo {

namespace ui {
class ChoiceField;
class LineField;
class Navigator;
} // namespace ui

// The screen on which one line item is typed in or changed, optionally filled from one entry of
// the price list. It never changes the item it was given; saving returns a new OfferItem.
class OfferItemEditorPage : public ui::ResultPage<OfferItem> {
    Q_OBJECT
public:
    OfferItemEditorPage(std::optional<OfferItem> item, const PriceList& prices, ui::Navigator& navigator,
                        QWidget* parent = nullptr);

    QString chosenType() const { return m_type; }
    QString chosenCurrency() const { return m_currency; }

    QCoro::Task<> _chooseFromPriceList();
    void _save();

    bool hasUnsavedChanges() const override;

protected:
    void retranslate() override;
    QCoro::Task<> saveChanges() override {
        _save();
        co_return;
    }

private:
    // The item the form holds, as saving would make it (before its checks).
    OfferItem formItem() const;
    void buildForm();
    // Redraws what depends on the state: the unit drop-down and free field, type, currency, price label.
    void redraw();
    // The quantity and price fields say at once when their text cannot be read or is too large.
    void showNumberProblems();

    bool m_isNew;
    PriceList m_prices;
    ui::Navigator& m_navigator;
    QString m_type;
    QString m_currency;

    QPushButton* m_choose = nullptr;
    ui::LineField* m_description = nullptr;
    ui::ChoiceField* m_typeField = nullptr;
    ui::LineField* m_quantity = nullptr;
    ui::ChoiceField* m_unitChoice = nullptr;
    ui::LineField* m_unit = nullptr;
    ui::ChoiceField* m_currencyField = nullptr;
    ui::LineField* m_price = nullptr;
    QPushButton* m_saveItem = nullptr;
    // The form as it stands: what it would save, and the number fields as typed, so that a number
    // that cannot be read yet (it would save as 0) still counts as a change.
    QString formState() const;
    QString m_opened; // the form's item when the screen opened
};

} // namespace merivo
