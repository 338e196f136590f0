#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace parvel {

// Colours and font of a secondary window's list, as the main window's options give them: the
// face "Comic Sans MS" when none is chosen, 8 points when no size is.
void applyListLook(QWidget* list, const QColor& back, const QColor& fore, const QString& face,
                   const QString& size);

} // namespace parvel
