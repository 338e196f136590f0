#include "app/frm_main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parvel"));
    parvel::frmMain window;
    window.show();
    return app.exec();
}
