#include "app/options_pages.h"

#include "app/main_layout.h"
#include "app/options_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace parvel {

QColor OptionsPages::swatchColor(const QFrame* swatch) {
    return swatch->palette().color(QPalette::Window);
}

void OptionsPages::paintSwatch(QFrame* swatch, const QColor& color) {
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, color);
    swatch->setPalette(pal);
}

void OptionsPages::selectPage(int i) {
    const QPalette who = whoList_ ? whoList_->palette() : QPalette();
    const QColor back = who.color(QPalette::Base);
    const QColor text = who.color(QPalette::Text);
    QPalette column = picOptionsMenu->palette();
    column.setColor(QPalette::Window, back);
    column.setColor(QPalette::WindowText, text);
    picOptionsMenu->setPalette(column);
    for (QLabel* entry : lblOptionsMenu) {
        QPalette pal = entry->palette();
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::WindowText, text);
        entry->setPalette(pal);
    }
    for (QGroupBox* page : fmeOptionsMenu)
        page->hide();
    if (i < 0 || i >= int(fmeOptionsMenu.size()))
        return;
    selected_ = i;
    QLabel* chosen = lblOptionsMenu[size_t(i)];
    QPalette pal = chosen->palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    pal.setColor(QPalette::WindowText, Qt::white);
    chosen->setPalette(pal);
    QGroupBox* page = fmeOptionsMenu[size_t(i)];
    placePage(page);
    page->show();
}

void OptionsPages::placePage(QWidget* page) const {
    const QRect menu = picOptionsMenu->geometry();
    const int left = toTwips(menu.x()) + toTwips(menu.width()) + 120;
    const int width = std::max(0, toTwips(container_->width()) - (left + 180));
    page->setGeometry(toPixels(QRect(left, toTwips(menu.y()), width, toTwips(menu.height()))));
}

void OptionsPages::fitPages() {
    const OptionPagesPlace place =
        fitOptionPages(toTwips(container_->width()), toTwips(container_->height()));
    picOptionsMenu->setGeometry(toPixels(place.menu));
    for (QGroupBox* page : fmeOptionsMenu)
        page->setGeometry(toPixels(place.page));
    fitSoundRows();
}

void OptionsPages::fitSoundRows() {
    QGroupBox* page = fmeOptionsMenu[3];
    constexpr int boxLeft = 240;
    constexpr int buttonWidth = 360;
    const SoundRowPlace row = fitSoundRow(toTwips(page->width()), boxLeft, buttonWidth);
    const int checkHeight = chkOptionsSound[0]->sizeHint().height();
    const int boxHeight = txtOptionsSound[0]->sizeHint().height();
    const int step = checkHeight + boxHeight + 6;
    const int first = page->fontMetrics().height() + 8; // below the page's caption
    for (size_t k = 0; k < size_t(kCues); ++k) {
        const int top = first + int(k) * step;
        chkOptionsSound[k]->setGeometry(toPixels(boxLeft), top,
                                        std::max(0, page->width() - toPixels(boxLeft) - 4),
                                        checkHeight);
        txtOptionsSound[k]->setGeometry(toPixels(boxLeft), top + checkHeight,
                                        toPixels(row.boxWidth), boxHeight);
        cmdSoundPlay[k]->setGeometry(toPixels(row.playLeft), top + checkHeight,
                                     toPixels(buttonWidth), boxHeight);
        cmdSoundOpen[k]->setGeometry(toPixels(row.openLeft), top + checkHeight,
                                     toPixels(buttonWidth), boxHeight);
    }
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
                Q_EMIT swatchClicked(s);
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
    connect(chkOptionsMisc[6], &QCheckBox::toggled, cmbOptionsAutoUpdate, &QWidget::setEnabled);
    connect(chkOptionsList[3], &QCheckBox::toggled, cmbOptionsFinds, &QWidget::setEnabled);
    connect(chkOptionsLogging[0], &QCheckBox::toggled, this, [this](bool on) {
        lblOptionsFileSize->setEnabled(on);
        scrOptionsFileSize->setEnabled(on);
    });
    const auto showDelay = [this](int v) {
        lblOptionsRequesting->setText(QString::number(v) + QStringLiteral("ms"));
    };
    const auto showLogSize = [this](int v) { lblOptionsFileSize->setText(QString::number(v)); };
    connect(scrOptionsRequesting, &QScrollBar::valueChanged, this, showDelay);
    connect(scrOptionsFileSize, &QScrollBar::valueChanged, this, showLogSize);
    showDelay(scrOptionsRequesting->value());
    showLogSize(scrOptionsFileSize->value());
}

} // namespace parvel
