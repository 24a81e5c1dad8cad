#pragma once

#include <QColor>

class QApplication;

// The light theme, derived from one base colour, #1E5AA8, on a light grey background. Every screen
// takes its colours from here.
namespace merivo::ui::theme {

QColor seed();
QColor primary();
QColor onPrimary();
QColor primaryContainer();
QColor onPrimaryContainer();
QColor secondaryContainer();
QColor background(); // #F7F7F7
QColor surface();    // cards
QColor onSurface();
QColor onSurfaceVariant();
QColor outline();
QColor outlineVariant();
QColor error();

// Applies palette, style and style sheet to the whole application.
void apply(QApplication& application);

} // namespace merivo::ui::theme
