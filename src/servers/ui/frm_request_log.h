#pragma once

#include "servers/request_log.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <array>

class QGroupBox;
class QPushButton;
class QTreeWidget;

namespace parvel {

// One checkable row per record of the lines, in file order.
void addRequestLogRows(const RequestLogLines& lines, QTreeWidget* list);

// How the log window looks, taken from the main window's Log options when it opens.
struct RequestLogLook {
    QColor back = Qt::white;
    QColor fore = Qt::black;
    QString fontFace;    // "Comic Sans MS" when empty
    QString fontSize;    // 8 when empty
    int sizeLimit = 100; // records kept
};

// The modal window that shows the request log, trims it to the size limit on opening and
// deletes ticked records.
class frmRequestLog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::array<int, kRequestLogFields> kColumnTwips{1200, 750,  1350, 1500,
                                                                     1500, 1500, 1200, 2400};

    frmRequestLog(RequestLog& log, const RequestLogLook& look, QWidget* mainWindow);

    QGroupBox* fmeRequestLog = nullptr;
    QTreeWidget* lstRequestLog = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdReturn = nullptr;

    // Rows in the window and the lines the file holds behind them.
    const RequestLogLines& lines() const { return lines_; }

    void cmdDelete_Click();
    void cmdReturn_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

public Q_SLOTS:
    void done(int result) override;

private:
    void applySettings(QWidget* mainWindow);
    void applyLook(const RequestLogLook& look);
    void loadRows();
    void setCaption();
    void layoutControls();

    RequestLog& log_;
    RequestLogLines lines_;
    ini::ForeignLines foreign_;
    bool resumed_ = false;
};

} // namespace parvel
