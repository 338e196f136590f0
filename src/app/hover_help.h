#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace parvel {

class frmMain;

// The status bar's hover help of a control, found by its object name; caption is the
// control's caption at the moment of hovering (the Connect button's text depends on it).
// Empty for names without help.
QString hoverHelpFor(const QString& control, const QString& caption = QString());

// The main window's background, the tool panels and the two column headers empty the panel.
bool clearsHoverHelp(const QString& control);

// Shows the help of the control under the pointer: the option controls' quick help in
// lblQuickHelp, the others' in the status bar's second panel. Controls are found by name when
// the pointer reaches them, so controls built after this one is installed get help as well.
class HoverHelp : public QObject {
    Q_OBJECT
public:
    explicit HoverHelp(frmMain& window);
    ~HoverHelp() override;

    // What moving onto this widget shows (or empties), as the pointer would.
    void showFor(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmMain& window_;
};

// Builds the quick-help box into the Options tab's tool panel and starts the hover help.
void installHoverHelp(frmMain& window);

} // namespace parvel
