// The start menu of the installation medium: shows the medium's installers and opens the chosen
// one through the desktop.
#include "app/lunder/FMainLunder.h"

#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Veltara Lunder"));
    TfmMainLunder fenster;
    fenster.show();
    return app.exec();
}
