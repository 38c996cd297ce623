#include "app/addresses/AdresseWaehlen.h"

#include "app/shell/FWaehlen.h"

#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/forms/UiServices.h"
#include "base/utils/Registry.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

TTelEinstellung TelEinstellungLesen()
{
    TTelEinstellung e;
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Veltara\\Fibu\\")))
        return e;
    if (reg.ValueExists(QStringLiteral("UseTel")))
        e.useTel = reg.ReadBool(QStringLiteral("UseTel"));
    if (reg.ValueExists(QStringLiteral("UseTelCommand"))) {
        e.command = reg.ReadString(QStringLiteral("UseTelCommand"));
        if (reg.ValueExists(QStringLiteral("UseTelParam")))
            e.param = reg.ReadString(QStringLiteral("UseTelParam"));
    }
    return e;
}

QString TelNummerBereinigen(const QString& nummer)
{
    QString n = nummer.trimmed();
    n.replace(u'+', QStringLiteral("00"));
    for (QChar c : {QChar(u' '), QChar(u'-'), QChar(u'/'), QChar(u'('), QChar(u')')})
        n.remove(c);
    return n;
}

QStringList TelArgumente(const QString& param, const QString& nummer)
{
    QStringList args = QProcess::splitCommand(param);
    for (QString& a : args)
        a.replace(QStringLiteral("%1"), nummer);
    return args;
}

std::function<bool(const QString&, const QStringList&)>& TelProgrammStarten()
{
    static std::function<bool(const QString&, const QStringList&)> f = [](const QString& programm, const QStringList& argumente) {
        return QProcess::startDetached(programm, argumente, QFileInfo(programm).absolutePath());
    };
    return f;
}

std::function<bool(const QString&)>& TelLinkOeffnen()
{
    // The desktop's handler of tel: links (xdg-open on Linux desktops).
    static std::function<bool(const QString&)> f = [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); };
    return f;
}

void AdresseNummerWaehlen(QWidget* main, const QString& nummer, const QString& name, const TBaseAdresse* adresse,
                          const TBaseAnsprechpartner* ansprechpartner)
{
    const QString praefix = sharedMandantSysEinst ? sharedMandantSysEinst->WaehlPraefix() : QString();
    const TTelEinstellung e = TelEinstellungLesen();
    if (!e.useTel) {
        FWaehlen::NummerWaehlen(main, praefix + nummer, name, adresse, ansprechpartner);
        return;
    }
    const QString n = praefix + TelNummerBereinigen(nummer);
    // A start that fails is said, so the user does not wait for a call that never comes.
    if (e.command != QLatin1String("tel://")) {
        if (!TelProgrammStarten()(e.command, TelArgumente(e.param, n)))
            UiServices().MessageDlg(QStringLiteral("Das Wählprogramm \"%1\" konnte nicht gestartet werden.").arg(e.command), mtWarning,
                                    mbOKOnly, 0);
        return;
    }
    if (!TelLinkOeffnen()(QStringLiteral("tel://") + n))
        UiServices().MessageDlg(QStringLiteral("Die Nummer %1 konnte nicht gewählt werden.").arg(n), mtWarning, mbOKOnly, 0);
}
