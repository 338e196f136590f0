#include "platform/ui/list_look.h"

#include "platform/settings.h"

#include <QWidget>

namespace parvel {

void applyListLook(QWidget* list, const QColor& back, const QColor& fore, const QString& face,
                   const QString& size) {
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Text, fore);
    list->setPalette(pal);
    QFont font = list->font();
    font.setFamily(face.trimmed().isEmpty() ? QStringLiteral("Comic Sans MS") : face);
    const int points = settingNumber(size, 0);
    font.setPointSize(points > 0 ? points : 8);
    list->setFont(font);
}

} // namespace parvel
