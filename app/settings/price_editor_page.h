#pragma once

#include "core/price_item.h"
#include "ui/result_page.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace merivo {

namespace ui {
class LabelledField;
}

// Types in or changes one entry of the price list: name, type, unit, currency and price. It never
// changes the entry it was given; saving closes it with the entry as typed (the same entry, under
// the same id), back with none.
class PriceEditorPage : public ui::ResultPage<PriceItem> {
    Q_OBJECT
public:
    explicit PriceEditorPage(std::optional<PriceItem> item, QWidget* parent = nullptr);

    void _save();

    bool hasUnsavedChanges() const override;

protected:
    QCoro::Task<> saveChanges() override {
        _save();
        co_return;
    }
    void retranslate() override;

private:
    // The entry the form holds, as saving would make it (before its check).
    PriceItem formItem() const;
    void buildForm();
    void redraw();
    // The price field says at once when its text cannot be read or is too large.
    void showPriceProblem();
    void chooseUnit(int index);

    const bool m_isNew;
    const QString m_id; // the entry's store key, kept through editing; a new entry gets its own
    // The default quantity is not shown here: it is carried through an edit unchanged.
    QString m_quantity;
    QString m_type;
    QString m_currency;

    QLineEdit* m_name = nullptr;
    QLineEdit* m_unit = nullptr;
    QLineEdit* m_price = nullptr;
    QComboBox* m_typeBox = nullptr;
    QComboBox* m_unitBox = nullptr;
    QComboBox* m_currencyBox = nullptr;
    ui::LabelledField* m_nameField = nullptr;
    ui::LabelledField* m_typeField = nullptr;
    ui::LabelledField* m_unitBoxField = nullptr;
    ui::LabelledField* m_currencyField = nullptr;
    ui::LabelledField* m_priceField = nullptr;
    ui::LabelledField* m_otherUnitField = nullptr;
    QPushButton* m_saveButton = nullptr;
    // The form as it stands: what it would save, and the number fields as typed, so that a number
    // that cannot be read yet (it would save as 0) still counts as a change.
    QString formState() const;
    QString m_opened; // the form's entry when the screen opened
};

} // namespace merivo
