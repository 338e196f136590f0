#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace parvel {

// The font a list is drawn in for a configured face ("Comic Sans MS" when none is chosen):
// that face where this system has it; where it has not (the system would draw another
// family in its place), the system's default face. At points when above 0, else at base's size.
QFont listFont(QFont base, const QString& face, int points);
// The family the system draws a list in for a configured face: what its face box shows.
QString drawnListFace(const QString& face);

// Colours and font of a secondary window's list, as the main window's options give them, at
// 8 points when no size is chosen.
void applyListLook(QWidget* list, const QColor& back, const QColor& fore, const QString& face,
                   const QString& size);

} // namespace parvel
