// Every kind of form field tells a screen reader what the user sees: the label above the control
// is the control's accessible name and the note below it the control's accessible description,
// whichever screen made the field and whichever control it holds.

#include "ui/form_fields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace merivo::ui;

namespace {

struct FieldKind {
    const char* name;
    // The field and the control the user types into or chooses from.
    std::function<std::pair<FieldFrame*, QWidget*>()> make;
};

const FieldKind fieldKinds[] = {
    {"LabelledField around a line edit",
     [] {
         auto* edit = new QLineEdit;
         return std::pair<FieldFrame*, QWidget*>{new LabelledField(QString(), edit), edit};
     }},
    {"LabelledField around a drop-down",
     [] {
         auto* box = new QComboBox;
         return std::pair<FieldFrame*, QWidget*>{new LabelledField(QString(), box), box};
     }},
    {"LineField",
     [] {
         auto* field = new LineField;
         return std::pair<FieldFrame*, QWidget*>{field, field->edit()};
     }},
    {"NoteField",
     [] {
         auto* field = new NoteField(3);
         return std::pair<FieldFrame*, QWidget*>{field, field->edit()};
     }},
    {"ChoiceField",
     [] {
         auto* field = new ChoiceField;
         return std::pair<FieldFrame*, QWidget*>{field, field->combo()};
     }},
};

// The label and note a field shows on screen, found as the user sees them.
QLabel* shownLabelWithText(const QWidget* field, const QString& text) {
    for (QLabel* label : field->findChildren<QLabel*>())
        if (label->text() == text && label->isVisible())
            return label;
    return nullptr;
}

} // namespace

TEST(FormFields, LabelAndNoteReachScreenReadersAsTheyAreShown) {
    for (const FieldKind& kind : fieldKinds) {
        SCOPED_TRACE(kind.name);
        auto [field, control] = kind.make();
        std::unique_ptr<FieldFrame> owner(field);
        field->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(field));

        field->setLabel(QStringLiteral("Naziv firme"));
        field->setNote(QStringLiteral("Upišite naziv"));
        EXPECT_EQ(control->accessibleName(), QStringLiteral("Naziv firme"));
        EXPECT_EQ(control->accessibleDescription(), QStringLiteral("Upišite naziv"));
        QLabel* label = shownLabelWithText(field, QStringLiteral("Naziv firme"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->buddy(), control);
        EXPECT_NE(shownLabelWithText(field, QStringLiteral("Upišite naziv")), nullptr);

        // A new language relabels the field; a problem put right takes its note away everywhere.
        field->setLabel(QStringLiteral("Firmenname"));
        field->setNote(QString());
        EXPECT_EQ(control->accessibleName(), QStringLiteral("Firmenname"));
        EXPECT_TRUE(control->accessibleDescription().isEmpty());
        EXPECT_NE(shownLabelWithText(field, QStringLiteral("Firmenname")), nullptr);
        EXPECT_EQ(shownLabelWithText(field, QStringLiteral("Upišite naziv")), nullptr);
        EXPECT_TRUE(field->note().isEmpty());
    }
}

TEST(FormFields, ALabelLeftToTheHeadingAboveStillNamesTheControl) {
    ChoiceField field;
    field.setLabelShown(false);
    field.setLabel(QStringLiteral("Valuta"));
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));

    EXPECT_EQ(shownLabelWithText(&field, QStringLiteral("Valuta")), nullptr);
    EXPECT_EQ(field.combo()->accessibleName(), QStringLiteral("Valuta"));
    field.setLabelShown(true);
    EXPECT_NE(shownLabelWithText(&field, QStringLiteral("Valuta")), nullptr);
}
