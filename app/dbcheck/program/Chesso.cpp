// The database-check set-up program. The main program hands over the logged-in user's name with
// "-DBSichernUSER=" and the password in a private file named by "-DBSichernPasswordFile=": a
// password on the command line would be readable by every user.
#include "app/dbcheck/FMainChesso.h"

#include <QtWidgets/QApplication>


int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Chesso"));
    QString benutzer, passwort;
    for (const QString& a : app.arguments().mid(1)) {
        if (!a.startsWith(u'-') && !a.startsWith(u'/'))
            continue;
        const QString p = a.mid(1);
        if (p.startsWith(QStringLiteral("DBSichernUSER="), Qt::CaseInsensitive))
            benutzer = p.section(u'=', 1);
        else if (p.startsWith(QStringLiteral("DBSichernPasswordFile="), Qt::CaseInsensitive))
            passwort = ChessoPasswortLesen(p.section(u'=', 1));
    }
    TfmMainChesso fenster(QString(), benutzer, passwort);
    fenster.show();
    return app.exec();
}
