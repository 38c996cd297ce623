#include "app/services/EigenverwaltungPLaufwerk.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QDir>

namespace {

bool evpIstMonat(const QString& name)
{
    if (name.size() != 6)
        return false;
    for (QChar c : name)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QStringList evpOrdner(const QString& pfad)
{
    return QDir(pfad).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QString evpAktuellerMonat()
{
    return UiServices().Now().date().toString(QStringLiteral("yyyyMM"));
}

} // namespace

TEVPLaufwerk::TEVPLaufwerk(const QString& wurzel) : FWurzel(wurzel.isEmpty() ? StandardWurzel() : wurzel)
{
    if (!FWurzel.endsWith(QLatin1Char('/')))
        FWurzel += QLatin1Char('/');
}

TEVPLaufwerk::~TEVPLaufwerk() = default;

QString TEVPLaufwerk::StandardWurzel()
{
    const QString standard = QStringLiteral("/mnt/p");
    std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    return ini ? ini->ReadString(QStringLiteral("Pfade"), QStringLiteral("PLaufwerk"), standard) : standard;
}

QString TEVPLaufwerk::GetGruppenName(int Gruppe)
{
    switch (Gruppe) {
    case 3: return QStringLiteral("VOZI");
    case 4: return QStringLiteral("LOHN");
    case 5: return QStringLiteral("EINAUS");
    case 7: return QStringLiteral("BMD");
    default: return Gruppe >= 0 && Gruppe <= 11 ? QStringLiteral("FIBU") : QString();
    }
}

void TEVPLaufwerk::CheckDirList()
{
    if (!FDirList)
        ReadDirList();
}

void TEVPLaufwerk::ReadDirList()
{
    if (!FDirList)
        FDirList = std::make_unique<QStringList>();
    FDirList->clear();
    for (const QString& monat : evpOrdner(FWurzel)) {
        if (!evpIstMonat(monat))
            continue;
        for (const QString& gruppe : evpOrdner(FWurzel + monat))
            for (const QString& kunde : evpOrdner(FWurzel + monat + QLatin1Char('/') + gruppe))
                FDirList->append((monat + QLatin1Char('/') + gruppe + QLatin1Char('/') + kunde).toUpper());
    }
}

const QStringList& TEVPLaufwerk::GetListeFuer(const TEVPLaufwerkEintrag& ev, int Gruppe)
{
    CheckDirList();
    const QString aktuell = evpAktuellerMonat();
    FListeFuer.clear();
    const QString gruppe = GetGruppenName(Gruppe);
    // The customer folder ends in a blank and the account number; a number found anywhere else
    // (in the year, or as the start of a longer number) belongs to another customer.
    const QString endung = QLatin1Char(' ') + CleanFilename(ev.Ktonr.trimmed()).toUpper();
    bool aktuellGefunden = false;
    for (const QString& pfad : *FDirList) {
        const QStringList teile = pfad.split(QLatin1Char('/'));
        if (teile.size() != 3 || !teile[1].startsWith(gruppe) || !teile[2].endsWith(endung))
            continue;
        if (!FListeFuer.contains(teile[0]))
            FListeFuer.append(teile[0]);
        aktuellGefunden = aktuellGefunden || teile[0] == aktuell;
    }
    if (!aktuellGefunden)
        FListeFuer.append(QStringLiteral("NEU"));
    FListeFuer.sort();
    return FListeFuer;
}

QString TEVPLaufwerk::KundenOrdner(const TEVPLaufwerkEintrag& ev) const
{
    // Both parts are cleaned: neither may lead the path out of the month folder.
    return CleanFilename(ev.Firmenname) + QLatin1Char(' ') + CleanFilename(ev.Ktonr.trimmed());
}

QString TEVPLaufwerk::GetDirFuer(const TEVPLaufwerkEintrag& ev, int Gruppe, const QString& Monat)
{
    const bool neu = Monat == QLatin1String("NEU");
    const QString monat = neu ? evpAktuellerMonat() : Monat;
    const QString gruppe = GetGruppenName(Gruppe);
    // Without a group name the customer folder lies in the month folder itself.
    const QString relativ = gruppe.isEmpty() ? monat + QLatin1Char('/') + KundenOrdner(ev)
                                             : monat + QLatin1Char('/') + gruppe + QLatin1Char('/') + KundenOrdner(ev);
    if (neu && FDirList && !gruppe.isEmpty() && !FDirList->contains(relativ.toUpper()))
        FDirList->append(relativ.toUpper());
    const QString pfad = FWurzel + relativ + QStringLiteral("/orig");
    if (neu)
        QDir().mkpath(pfad);
    return pfad;
}
