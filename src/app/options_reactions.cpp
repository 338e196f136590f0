#include "app/options_pages.h"

#include "platform/dialogs.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>

namespace parvel {

int colorToRgbNumber(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QColor colorFromRgbNumber(int number) {
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

bool OptionsPages::isChecked(const QCheckBox* box) {
    return box->checkState() == Qt::Checked;
}

QColor OptionsPages::swatchColor(const QFrame* swatch) {
    return swatch->palette().color(QPalette::Window);
}

void OptionsPages::setSwatchColor(QFrame* swatch, const QColor& color) {
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, color);
    swatch->setPalette(pal);
    if (swatch == picListForecolor)
        Q_EMIT listForeColorChanged(color);
    else if (swatch == picListBackcolor)
        Q_EMIT listBackColorChanged(color);
    else if (swatch == picRoomBackcolor)
        Q_EMIT roomBackColorChanged(color);
    else if (swatch == picRoomForecolor)
        Q_EMIT roomForeColorChanged(color);
}

void OptionsPages::pickSwatchColor(QFrame* swatch) {
    const QColor chosen = dialogs_.pickColor(swatchColor(swatch), QString());
    if (!chosen.isValid())
        return;
    setSwatchColor(swatch, chosen);
    const char* section = swatch == picListForecolor || swatch == picListBackcolor ? "list options"
                          : swatch == picRoomForecolor || swatch == picRoomBackcolor
                              ? "room options"
                              : "logging options";
    const bool fore =
        swatch == picListForecolor || swatch == picRoomForecolor || swatch == picLogForecolor;
    Write_Setting(QString::fromLatin1(section),
                  fore ? QStringLiteral("forecolor") : QStringLiteral("backcolor"),
                  QString::number(colorToRgbNumber(chosen)));
}

void OptionsPages::selectPage(int i) {
    for (size_t k = 0; k < lblOptionsMenu.size(); ++k) {
        QLabel* entry = lblOptionsMenu[k];
        QPalette pal = entry->palette();
        const bool chosen = int(k) == i;
        pal.setColor(QPalette::Window,
                     chosen ? QColor(64, 64, 64) : QPalette().color(QPalette::Base));
        pal.setColor(QPalette::WindowText,
                     chosen ? QColor(Qt::white) : QPalette().color(QPalette::Text));
        entry->setPalette(pal);
    }
    pageStack->setCurrentIndex(i);
}

bool OptionsPages::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (size_t k = 0; k < lblOptionsMenu.size(); ++k) {
            if (watched == lblOptionsMenu[k]) {
                selectPage(int(k));
                return true;
            }
        }
        for (QFrame* s : {picRoomForecolor, picRoomBackcolor, picListForecolor, picListBackcolor,
                          picLogForecolor, picLogBackcolor}) {
            if (watched == s) {
                pickSwatchColor(s);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void OptionsPages::wireReactions() {
    connect(chkOptionsMisc[0], &QCheckBox::toggled, this, [this](bool on) {
        chkOptionsMisc[1]->setEnabled(on);
        chkOptionsMisc[2]->setEnabled(on);
    });
    connect(chkOptionsMisc[5], &QCheckBox::toggled, this, &OptionsPages::stayOnTopChanged);
    connect(chkOptionsMisc[6], &QCheckBox::toggled, cmbOptionsAutoUpdate, &QWidget::setEnabled);
    connect(chkOptionsList[3], &QCheckBox::toggled, cmbOptionsFinds, &QWidget::setEnabled);
    connect(chkOptionsLogging[0], &QCheckBox::toggled, this, [this](bool on) {
        lblOptionsFileSize->setEnabled(on);
        scrOptionsFileSize->setEnabled(on);
        Q_EMIT keepRequestLogChanged(on);
    });
    connect(scrOptionsRequesting, &QScrollBar::valueChanged, this, [this](int v) {
        lblOptionsRequesting->setText(QString::number(v) + QStringLiteral("ms"));
    });
    connect(scrOptionsFileSize, &QScrollBar::valueChanged, this,
            [this](int v) { lblOptionsFileSize->setText(QString::number(v)); });
    connect(cmbListManualFontFace, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            Q_EMIT listFontFaceChosen(cmbListManualFontFace->itemText(i));
    });
    connect(cmbListManualFontSize, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            Q_EMIT listFontSizeChosen(cmbListManualFontSize->itemText(i).toInt());
    });
}

} // namespace parvel
