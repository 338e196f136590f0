#include "servers/ui/frm_request_log.h"

#include "platform/settings.h"
#include "platform/shown_text.h"
#include "platform/ui/list_look.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace parvel {

namespace {

const QString kSection = QStringLiteral("request log window");
constexpr int kTwipsPerPixel = 15;
// Positions of the frame and buttons as the window is built, in twips.
constexpr int kFrameLeft = 120, kFrameTop = 120;
constexpr int kButtonWidth = 1455, kButtonHeight = 375;

int px(int twips) {
    return twips / kTwipsPerPixel;
}
int twips(int pixels) {
    return pixels * kTwipsPerPixel;
}

} // namespace

void addRequestLogRows(const RequestLogLines& lines, QTreeWidget* list) {
    for (const RequestLogLine& l : lines) {
        if (!l.row)
            continue;
        // The rows only show the records; deleting writes back the lines themselves.
        QStringList shown;
        for (const QString& field : *l.row)
            shown << shownInRow(field);
        auto* item = new QTreeWidgetItem(shown);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        list->addTopLevelItem(item);
    }
}

frmRequestLog::frmRequestLog(RequestLog& log, const RequestLogLook& look, QWidget* mainWindow)
    : QDialog(mainWindow), log_(log) {
    setObjectName(QStringLiteral("frmRequestLog"));
    setWindowTitle(QStringLiteral("Request Log"));
    setModal(true);
    fmeRequestLog = new QGroupBox(QStringLiteral("Requests (0)"), this);
    fmeRequestLog->setObjectName(QStringLiteral("fmeRequestLog"));
    lstRequestLog = new QTreeWidget(fmeRequestLog);
    lstRequestLog->setObjectName(QStringLiteral("lstRequestLog"));
    lstRequestLog->setRootIsDecorated(false);
    lstRequestLog->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Time"),
                                    QStringLiteral("Channel"), QStringLiteral("Server Handle"),
                                    QStringLiteral("Screen Name"), QStringLiteral("Window"),
                                    QStringLiteral("Mail(s)"), QStringLiteral("Name")});
    cmdDelete = new QPushButton(QStringLiteral("Deleted Selected"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdReturn = new QPushButton(QStringLiteral("Return"), this);
    cmdReturn->setObjectName(QStringLiteral("cmdReturn"));
    for (QPushButton* b : {cmdDelete, cmdReturn}) {
        // The designed size, or what the caption needs in the window's font where that is more.
        const QSize need = b->sizeHint();
        b->resize(std::max(px(kButtonWidth), need.width()),
                  std::max(px(kButtonHeight), need.height()));
    }
    fmeRequestLog->move(px(kFrameLeft), px(kFrameTop));
    lstRequestLog->move(px(150), px(300));
    connect(cmdDelete, &QPushButton::clicked, this, &frmRequestLog::cmdDelete_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmRequestLog::cmdReturn_Click);

    applySettings(mainWindow);
    applyLook(look);
    // The window has the file from here on; requests made meanwhile wait for it.
    log_.suspend();
    lines_ = Load_RequestLog(log_.path(), &foreign_);
    // Rows shown are the file's: a trim that cannot be stored shows the file untrimmed.
    RequestLogLines trimmed = lines_;
    if (trimRequestLog(trimmed, look.sizeLimit) && log_.rewrite(trimmed, foreign_))
        lines_ = std::move(trimmed);
    loadRows();
}

void frmRequestLog::applySettings(QWidget* mainWindow) {
    const int h = settingNumber(
        Read_Setting(kSection, QStringLiteral("height"), QStringLiteral("6630")), 6630);
    const int w = settingNumber(
        Read_Setting(kSection, QStringLiteral("width"), QStringLiteral("9090")), 9090);
    resize(std::max(px(w), 100), std::max(px(h), 100));
    if (mainWindow) {
        const QRect m = mainWindow->frameGeometry();
        move(m.left() + (m.width() - width()) / 2, m.top() + (m.height() - height()) / 2);
    }
    for (int c = 0; c < kRequestLogFields; ++c) {
        const int designed = kColumnTwips[size_t(c)];
        const int cw = settingNumber(Read_Setting(kSection, QStringLiteral("column%1").arg(c + 1),
                                                  QString::number(designed)),
                                     designed);
        lstRequestLog->setColumnWidth(c, px(std::max(cw, 0)));
    }
}

void frmRequestLog::applyLook(const RequestLogLook& look) {
    applyListLook(lstRequestLog, look.back, look.fore, look.fontFace, look.fontSize);
}

void frmRequestLog::loadRows() {
    lstRequestLog->clear();
    addRequestLogRows(lines_, lstRequestLog);
    setCaption();
}

void frmRequestLog::setCaption() {
    fmeRequestLog->setTitle(
        QStringLiteral("Requests (%1)").arg(lstRequestLog->topLevelItemCount()));
}

void frmRequestLog::cmdDelete_Click() {
    if (lstRequestLog->topLevelItemCount() == 0)
        return;
    lstRequestLog->hide();
    RequestLogLines kept;
    int row = 0;
    for (const RequestLogLine& l : lines_) {
        if (l.row) {
            const QTreeWidgetItem* item = lstRequestLog->topLevelItem(row++);
            if (item && item->checkState(0) == Qt::Checked)
                continue;
        }
        kept.append(l);
    }
    // Not stored: the rows stay as they are, ticks included, so the user can try again.
    if (log_.rewrite(kept, foreign_)) {
        lines_ = Load_RequestLog(log_.path(), &foreign_);
        loadRows();
    }
    lstRequestLog->show();
}

void frmRequestLog::cmdReturn_Click() {
    const SettingsBatch layout; // one write of parvel.ini for the ten keys
    Write_Setting(kSection, QStringLiteral("height"), QString::number(twips(height())));
    Write_Setting(kSection, QStringLiteral("width"), QString::number(twips(width())));
    for (int c = 0; c < kRequestLogFields; ++c)
        Write_Setting(kSection, QStringLiteral("column%1").arg(c + 1),
                      QString::number(twips(lstRequestLog->columnWidth(c))));
    accept();
}

void frmRequestLog::done(int result) {
    // However the window goes, the log gets its file back (and any request held meanwhile).
    if (!resumed_) {
        resumed_ = true;
        log_.resume();
    }
    QDialog::done(result);
}

void frmRequestLog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutControls();
}

void frmRequestLog::layoutControls() {
    const int w = twips(width()), h = twips(height());
    if (w < 7185 || h < 5265)
        return;
    const int frameW = w - 360;
    const int frameH = h - (kFrameTop + 1020);
    fmeRequestLog->resize(px(frameW), px(frameH));
    lstRequestLog->resize(px(frameW - 300), px(frameH - 480));
    const int top = kFrameTop + frameH + 105;
    const int returnLeft = kFrameLeft + frameW - (twips(cmdReturn->width()) + 30);
    cmdReturn->move(px(returnLeft), px(top));
    cmdDelete->move(px(returnLeft - (twips(cmdDelete->width()) + 120)), px(top));
}

} // namespace parvel
