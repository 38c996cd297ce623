/*
 * Finds and reads the option file that steers the BMD conversion, and supplies the small helpers
 * that go with it. The constructor asks KonfigDatei for the file and fills the option fields once;
 * converters then only read them. The two text helpers strip and pad numbers with zeros, and
 * KassaOP looks through the client's movements to tie a cash payment to its open item.
 */
#include "app/converters/BmdKonfig.h"

#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

namespace Bmd {

QString KonfigDatei(const QString& eingabe)
{
    const QFileInfo fi(eingabe);
    const QDir ordner = fi.absoluteDir();
    const QString eigene = fi.completeBaseName() + QStringLiteral(".cfg");
    // Compares against the directory listing, so the name matches in any case even on a
    // case-sensitive file system, and the path returned has the real spelling.
    const auto suchen = [](const QDir& d, const QString& name) -> QString {
        for (const QString& e : d.entryList(QDir::Files))
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                return d.filePath(e);
        return {};
    };
    // The order of the list is the order of precedence: for BUERF.txt first BUERF.cfg, then
    // BMD.cfg beside it. An empty program folder is left out because QDir would take an empty path
    // as the current directory.
    for (const QString& k : {suchen(ordner, eigene), suchen(ordner, QStringLiteral("BMD.cfg")),
                             ProgOrdnerINST.isEmpty() ? QString() : suchen(QDir(ProgOrdnerINST), QStringLiteral("BMD.cfg"))})
        if (!k.isEmpty())
            return k;
    return {};
}

QString OhneNullen(const QString& t)
{
    // A text of zeros only becomes empty: "0012" gives "12", "000" gives "". Callers then treat it
    // as no value.
    qsizetype i = 0;
    while (i < t.size() && t[i] == u'0')
        ++i;
    return t.mid(i);
}

QString Auffuellen(const QString& t, int breite)
{
    // An empty text stays empty, so a missing cost centre does not turn into "0000". Longer texts
    // are not cut, and a width of 0 switches the filling off.
    if (t.isEmpty() || breite <= 0 || t.size() >= breite)
        return t;
    return QString(breite - t.size(), u'0') + t;
}

// The personal account's movements from its last one back: the first whose receipt number is
// the line's invoice number and that has an open item not ending in "_" gives that item's
// number and date. False for G/L accounts, unknown accounts and no match.
bool KassaOP(const QString& kontoNr, TVtlBewImportLine& l)
{
    const QString re = l.Get(QStringLiteral("Rechnungsnummer"));
    if (kontoNr.isEmpty() || re.isEmpty())
        return false;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(kontoNr);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0 || k.LKontoart_Nr() == kaSachkonto)
        return false;
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    // Starts at the key of the next account ID with empty parts and walks backwards, which makes
    // the latest movement of this account the first one seen. The loop ends as soon as another
    // account turns up.
    kb.SetKeyKonto(k.fID + 1, TDateTime(), QString(), 0, 0);
    for (kb.GetPB()->Get(10); kb.GetPB()->status() == 0 && kb.fKonto_ID == k.fID; kb.GetPB()->Get(7)) {
        if (BelegnummerKlartext(kb.LBelegnummer_Alt()).trimmed() != re)
            continue;
        TBaseOPBewegung ob;
        ob.GetPB()->SetStatusFilter({4, 9});
        ob.SetKeyRKonto_Bewegung(kb.fID);
        for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == kb.fID; ob.GetPB()->Next()) {
            TBaseOPHeader h;
            if (!LiesID(h, ob.fOPHeader_ID))
                continue;
            const QString nr = h.LOP_Nummer().trimmed();
            // Numbers ending in "_" are the ones the converter gives to held transfer lines, so
            // they are not the invoice being paid.
            if (nr.endsWith(u'_'))
                continue;
            // The line is changed only on a hit. After false the caller can try the other account
            // with the same line.
            l.Set(QStringLiteral("Rechnungsnummer"), nr);
            l.SetDatum(QStringLiteral("Rechnungsdatum"), h.LOP_Datum());
            return true;
        }
    }
    return false;
}

} // namespace Bmd

TBmdKonfig::TBmdKonfig(const QString& eingabe)
{
    // Without a file the member defaults of the struct remain. The fallbacks passed below equal
    // those defaults, so a missing key acts like a missing file; a default has to be changed in
    // both places.
    const QString datei = Bmd::KonfigDatei(eingabe);
    if (datei.isEmpty())
        return;
    TIniFile ini(datei);
    const QString d = QStringLiteral("Default");
    const auto b = [&](const char* k, bool def) { return ini.ReadBool(d, QLatin1String(k), def); };
    const auto i = [&](const char* k, int def) { return ini.ReadInteger(d, QLatin1String(k), def); };
    const auto s = [&](const char* k, const char* def = "") { return ini.ReadString(d, QLatin1String(k), QLatin1String(def)); };
    kstIgnorieren = b("KstIgnorieren", false);
    ktrIgnorieren = b("KtrIgnorieren", false);
    kstIstPrf = s("KstIstProfitcenter");
    ktrIstPrf = b("KtrIstProfitcenter", false);
    fibukreisIstPrf = b("FibukreisIstProfitcenter", false);
    // Depends on the two flags read just above, so it must come after them.
    prfLaenge = ktrIstPrf || fibukreisIstPrf ? i("ProfitcenterLaenge", 0) : 0;
    kontoFilter = s("KontoFilter");
    mwstAusStamm = b("MwstAusStamm", false);
    // Such J/N options count as set only for a capital "J"; any other text means no.
    splitTauschen = s("SplitSollHabenTauschen", "J") == QLatin1String("J");
    kstLaenge = i("KstLaenge", 0);
    ktrLaenge = i("KtrLaenge", 0);
    umbuchungsBelegart = s("UmbuchungsBelegart");
    nichtSteuerbar = s("NichtSteuerbar");
    windows = b("WindowsCharset", false);
    utf8 = b("UTF8Charset", false);
    extBelegIgnorieren = b("ExtBelegnummerIgnorieren", false);
    trotzSteuer = s("TrotzSteuerNichtSteuerbar", "N") == QLatin1String("J");
    resort = b("resortMode", false);
    ohneGegenKonto = s("ohneGegenKontoMode", "J") == QLatin1String("J");
    kelmsprung = i("Kelmsprung", 0);
    legacy = i("legacy", 0);
    einzieher = i("EinzieherAnlegen", 0);
    hausbank = i("HausbankCode", 1);
    belegOhneNull = i("BelegnummerOhneNull", 1);
    valutaIstRechnung = i("ValutaIstRechnungsdatum", 1);
    headerIgnore = i("HeaderIgnore", 0);
    sachkontoStellen = i("SachkontoStellen", 0);
    quendritz = i("Quendritz", 0);
    ebMode = i("EBMode", 0);
    for (int g = 0; g < 2; ++g)
        for (int b = 0; b < 2; ++b) {
            // Builds the key names "Wareneinsatz1" and "WareneinsatzB1" for the two ranges of
            // group 1, likewise with 2. A range left at 0 to 0 is ignored when records are
            // matched.
            const QString n = QStringLiteral("Wareneinsatz%1%2").arg(b == 0 ? QString() : QStringLiteral("B")).arg(g + 1);
            gruppen[g][b][0] = ini.ReadInteger(d, n + QStringLiteral("_von"), 0);
            gruppen[g][b][1] = ini.ReadInteger(d, n + QStringLiteral("_bis"), 0);
        }
    resortFile2 = s("ResortFile2");
    QStringList zeilen;
    ini.ReadSectionValues(QStringLiteral("KstFixiert"), zeilen);
    // Only the first "=" separates key and value, so the value may contain more. For a key given
    // twice the later line wins.
    for (const QString& z : zeilen)
        kstFixiert.insert(z.section(u'=', 0, 0).trimmed(), z.section(u'=', 1).trimmed());
    zeilen.clear();
    ini.ReadSectionValues(QStringLiteral("KtrToPrf"), zeilen);
    for (const QString& z : zeilen)
        ktrToPrf.insert(z.section(u'=', 0, 0).trimmed(), z.section(u'=', 1).trimmed());
}
