#include "servers/screen_name_list.h"

#include "platform/ini_file.h"
#include "platform/settings.h"
#include "session/text_rules.h"

namespace parvel {

namespace {

const QString kSection = QStringLiteral("screen names");
const QString kCount = QStringLiteral("count");

QString nameKey(int i) {
    return QStringLiteral("name%1").arg(i);
}

} // namespace

ScreenNameList::AddOutcome ScreenNameList::addTyped(const QString& typed) {
    if (isBlank(typed))
        return AddOutcome::Blank;
    if (entries().contains(typed.toLower()))
        return AddOutcome::Listed;
    if (size() >= kMaxNames)
        return AddOutcome::Full;
    insertAt(size(), typed);
    return AddOutcome::Added;
}

void ScreenNameList::load(const QString& snsText) {
    // The section is read once: looking each key up in the whole text reads it 257 times.
    const ini::SectionValues section(snsText, kSection);
    const int count = settingNumber(section.value(kCount), 0);
    QStringList names;
    for (int i = 0; i < count && i < kMaxNames; ++i)
        names << section.value(nameKey(i));
    append(names);
}

QString ScreenNameList::storedInto(const QString& snsText) const {
    QString text = ini::writeValue(snsText, kSection, kCount, QString::number(size()));
    for (int i = 0; i < size(); ++i)
        text = ini::writeValue(text, kSection, nameKey(i), at(i));
    return text;
}

} // namespace parvel
