#include "platform/ui/list_look.h"

#include "platform/settings.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>

#include <algorithm>

namespace parvel {

namespace {

QString normalized(const QString& face) {
    return QString(face).remove(QLatin1Char(' ')).toLower();
}

bool installedFace(const QString& normalizedFace) {
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(),
                       [&](const QString& family) { return normalized(family) == normalizedFace; });
}

} // namespace

QFont listFont(QFont base, const QString& face, int points) {
    const QString wanted = face.trimmed().isEmpty() ? QStringLiteral("Comic Sans MS") : face;
    base.setFamily(wanted);
    // Asked for a face it lacks, fontconfig answers with whatever it finds closest, which can
    // be a script face; the system's own face is the one a missing face is drawn in instead.
    // Looked up among the installed faces rather than by drawing one: matching a face that is
    // not there loads a font just to find out, which the start-up paid twice.
    if (!installedFace(normalized(wanted)))
        base.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    if (points > 0)
        base.setPointSize(points);
    return base;
}

QString drawnListFace(const QString& face) {
    return QFontInfo(listFont(QFont(), face, 0)).family();
}

void applyListLook(QWidget* list, const QColor& back, const QColor& fore, const QString& face,
                   const QString& size) {
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Text, fore);
    list->setPalette(pal);
    const int points = settingNumber(size, 0);
    list->setFont(listFont(list->font(), face, points > 0 ? points : 8));
}

} // namespace parvel
