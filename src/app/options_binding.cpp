#include "app/options_binding.h"

#include "app/options_pages.h"
#include "app/settings_apply.h"
#include "platform/dialogs.h"
#include "platform/ui/list_look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace parvel {

using F = OptionField;

OptionsBinding::OptionsBinding(OptionsPages& pages, Options& options, Dialogs& dialogs,
                               QObject* parent)
    : QObject(parent), pages_(pages), options_(options), dialogs_(dialogs) {
    bindFlags();
    bindLists();
    bindFonts();
    swatches_ = {
        {pages_.picListForecolor, F::ListForeColor}, {pages_.picListBackcolor, F::ListBackColor},
        {pages_.picRoomForecolor, F::RoomForeColor}, {pages_.picRoomBackcolor, F::RoomBackColor},
        {pages_.picLogForecolor, F::LogForeColor},   {pages_.picLogBackcolor, F::LogBackColor}};
    connect(&pages_, &OptionsPages::swatchClicked, this, &OptionsBinding::pickSwatchColor);
    connect(&options_, &Options::changed, this, &OptionsBinding::showField);
    // The pages are built with the built-in states; a value set before they were bound shows.
    for (int f = 0; f < kOptionFieldCount; ++f)
        showField(OptionField(f));
}

void OptionsBinding::bindFlags() {
    const auto add = [this](const auto& boxes, const auto& fields) {
        for (size_t i = 0; i < std::size(fields); ++i)
            boxes_.emplace_back(boxes[i], fields[i]);
    };
    add(pages_.chkOptionsMisc, OptionsPages::kMiscFields);
    for (int cue = 0; cue < OptionValues::kCues; ++cue)
        boxes_.emplace_back(pages_.chkOptionsSound[size_t(cue)], Options::soundOnField(cue));
    add(pages_.chkOptionsList, OptionsPages::kListFields);
    add(pages_.chkOptionsRoom, OptionsPages::kRoomFields);
    add(pages_.chkOptionsLogging, OptionsPages::kLoggingFields);
    for (const auto& [box, field] : boxes_)
        connect(box, &QCheckBox::toggled, this,
                [this, f = field](bool on) { options_.setFlag(f, on); });
    for (int cue = 0; cue < OptionValues::kCues; ++cue)
        connect(pages_.txtOptionsSound[size_t(cue)], &QLineEdit::textChanged, this,
                [this, f = Options::soundPathField(cue)](const QString& text) {
                    options_.setText(f, text);
                });
}

void OptionsBinding::bindLists() {
    connect(pages_.cmbOptionsFinds, &QComboBox::currentIndexChanged, this,
            [this](int i) { options_.setNumber(F::FindsDays, i); });
    connect(pages_.cmbOptionsAutoUpdate, &QComboBox::currentIndexChanged, this,
            [this](int i) { options_.setNumber(F::AutoUpdateDays, i); });
    connect(pages_.scrOptionsRequesting, &QScrollBar::valueChanged, this,
            [this](int v) { options_.setNumber(F::RequestDelay, v); });
    connect(pages_.scrOptionsFileSize, &QScrollBar::valueChanged, this,
            [this](int v) { options_.setNumber(F::LogSizeLimit, v); });
}

void OptionsBinding::bindFonts() {
    const auto follow = [this](QComboBox* box, F field) {
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, box, field] { options_.setText(field, box->currentText()); });
    };
    follow(pages_.cmbListManualFontFace, F::ListFontFace);
    follow(pages_.cmbListManualFontSize, F::ListFontSize);
    follow(pages_.cmbLogFontFace, F::LogFontFace);
    follow(pages_.cmbLogFontSize, F::LogFontSize);
}

QFrame* OptionsBinding::swatchOf(OptionField field) const {
    for (const auto& [swatch, f] : swatches_)
        if (f == field)
            return swatch;
    return nullptr;
}

void OptionsBinding::showField(OptionField field) {
    for (const auto& [box, f] : boxes_) {
        if (f == field) {
            box->setChecked(options_.flag(field));
            return;
        }
    }
    if (QFrame* swatch = swatchOf(field)) {
        OptionsPages::paintSwatch(swatch, options_.color(field));
        return;
    }
    // A stored face or size is matched against what the boxes offer; the field then holds
    // what the box shows, which is what shutdown stores.
    const struct {
        F field;
        QComboBox* box;
        bool face;
    } fonts[] = {{F::ListFontFace, pages_.cmbListManualFontFace, true},
                 {F::ListFontSize, pages_.cmbListManualFontSize, false},
                 {F::LogFontFace, pages_.cmbLogFontFace, true},
                 {F::LogFontSize, pages_.cmbLogFontSize, false}};
    for (const auto& font : fonts) {
        if (font.field != field)
            continue;
        if (font.face) {
            const QSignalBlocker quiet(font.box);
            if (!selectSavedFace(font.box, options_.text(field))) {
                // A face this system lacks: the box shows the face the lists are drawn in
                // instead, and the option keeps the face chosen, so it is stored as it was.
                font.box->setCurrentIndex(font.box->findText(drawnListFace(options_.text(field))));
                return;
            }
        } else {
            selectSavedSize(font.box, options_.text(field));
        }
        options_.setText(field, font.box->currentText());
        return;
    }
    const OptionValues& v = options_.values();
    switch (field) {
    case F::FindsDays:
        pages_.cmbOptionsFinds->setCurrentIndex(v.findsDays);
        break;
    case F::AutoUpdateDays:
        pages_.cmbOptionsAutoUpdate->setCurrentIndex(v.autoUpdateDays);
        break;
    case F::RequestDelay:
        pages_.scrOptionsRequesting->setValue(v.requestDelayMs);
        break;
    case F::LogSizeLimit:
        pages_.scrOptionsFileSize->setValue(v.logSizeLimit);
        break;
    default:
        for (int cue = 0; cue < OptionValues::kCues; ++cue) {
            QLineEdit* box = pages_.txtOptionsSound[size_t(cue)];
            if (field == Options::soundPathField(cue) && box->text() != v.soundPath(cue))
                box->setText(v.soundPath(cue));
        }
        break;
    }
}

void OptionsBinding::pickSwatchColor(QFrame* swatch) {
    for (const auto& [s, field] : swatches_) {
        if (s != swatch)
            continue;
        const QColor chosen = dialogs_.pickColor(options_.color(field), QString());
        if (!chosen.isValid())
            return;
        options_.setColor(field, chosen);
        options_.storeColor(field);
        return;
    }
}

} // namespace parvel
