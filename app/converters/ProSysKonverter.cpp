// "ProSys Schnittstelle": customers from "Kunden-Datei 2" completed by "Kunden-Datei 1" and the
// payee banks (fields counted over the merged line), and the vouchers of the booking file.

#include "app/converters/ProSysKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/Konverter.h"
#include "app/converters/ProtelKonverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace prosys {

namespace {
void lesen(const QString& datei, const std::function<void(const QString& zeile, const protel::TFelder& f)>& je)
{
    if (!datei.isEmpty())
        protel::Lesen(datei, je);
}

Currency betrag(const protel::TFelder& f, int i)
{
    try {
        return ParseConverterAmount(f.Feld(i));
    } catch (const EConvertError& e) {
        throw EConvertError(QStringLiteral("Feld %1: %2").arg(i).arg(e.Message()));
    }
}
} // namespace

QStringList Zusammenfuehren(const QString& datei1, const QString& datei2, const QString& banken)
{
    QStringList master;
    QHash<QString, int> index;
    lesen(datei2, [&](const QString& zeile, const protel::TFelder& f) {
        const QString schluessel = f.Roh(1);
        master << zeile;
        // A key twice: the later line is a customer of its own, without the other files' data.
        if (!index.contains(schluessel))
            index.insert(schluessel, int(master.size() - 1));
    });
    QSet<QString> gesehen;
    lesen(datei1, [&](const QString& zeile, const protel::TFelder& f) {
        const QString schluessel = f.Roh(1);
        if (const auto it = index.constFind(schluessel); it != index.constEnd() && !gesehen.contains(schluessel))
            master[*it] += u';' + zeile;
        gesehen.insert(schluessel);
    });
    // The fields after a missing "Kunden-Datei 1" line keep their positions.
    for (auto it = index.constBegin(); it != index.constEnd(); ++it)
        if (!gesehen.contains(it.key()))
            master[*it] += QString(91, u';');
    lesen(banken, [&](const QString& zeile, const protel::TFelder& f) {
        if (const auto it = index.constFind(f.Roh(1)); it != index.constEnd())
            master[*it] += u';' + zeile;
    });
    return master;
}

TVtlStammKundeImpLine Kunde(const QString& zeile)
{
    const protel::TFelder f(zeile);
    TVtlStammKundeImpLine k;
    const QString konto = f.Roh(1);
    k.Set(QStringLiteral("Kontonummer"), konto);
    k.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
    k.Set(QStringLiteral("Name1"), f.Feld(2).isEmpty() ? konto : f.Feld(2));
    k.Set(QStringLiteral("Matchcode"), f.Feld(2));
    k.Set(QStringLiteral("Name2"), f.Feld(3));
    k.Set(QStringLiteral("Name3"), f.Feld(4));
    k.Set(QStringLiteral("EIgeneKundennummer"), f.Feld(34));
    k.Set(QStringLiteral("Telefon1"), f.Feld(35));
    k.Set(QStringLiteral("Fax"), f.Feld(36));
    k.Set(QStringLiteral("Telex"), f.Feld(37));
    k.Set(QStringLiteral("Strasse"), f.Feld(6));
    k.Set(QStringLiteral("Nation_Code"), f.Feld(28));
    k.Set(QStringLiteral("Plz"), f.Feld(7));
    k.Set(QStringLiteral("Ort"), f.Feld(8));
    if (!f.Feld(46).isEmpty()) {
        k.Set(QStringLiteral("UID_Nummer"), f.Feld(45) + f.Feld(46));
        k.Set(QStringLiteral("UID_Lieferart_Short"), QStringLiteral("R"));
    }
    const QString land = f.Feld(128);
    k.Set(QStringLiteral("Banknation_Code"), land);
    k.Set(QStringLiteral("Blz"), f.Feld(131));
    // A German payee bank keeps its account number even where the file gives an IBAN.
    if (!f.Feld(153).isEmpty() && land != QLatin1String("D")) {
        k.Set(QStringLiteral("Bankkontoeingabeart_Short"), QStringLiteral("I"));
        k.Set(QStringLiteral("Bankkontonummer"), f.Feld(153));
    } else
        k.Set(QStringLiteral("Bankkontonummer"), f.Feld(132));
    if (f.Feld(133) != QLatin1String("."))
        k.Set(QStringLiteral("SwiftCode"), f.Feld(133));
    if (!k.Get(QStringLiteral("Blz")).isEmpty() && !k.Get(QStringLiteral("Bankkontonummer")).isEmpty())
        k.SetInt(QStringLiteral("Bank_Code"), 1);
    return k;
}

TVtlBewImportLine TBuchungen::Zeile(const QStringList& felder)
{
    const protel::TFelder f(felder);
    TVtlBewImportLine l;
    bool ok = false;
    const qlonglong beleg = f.Feld(5).toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Feld 5: \"%1\" ist keine Belegnummer").arg(f.Feld(5)));
    const QString nummer = QString::number(beleg);
    l.Set(QStringLiteral("Belegnummer"), nummer);
    if (nummer != fBeleg) {
        fBeleg = nummer;
        fRestNetto = betrag(f, 13);
        fRestMwst = betrag(f, 14);
    }
    const QString art = f.Feld(3);
    int64_t vorzeichen = 1;
    if (art == QLatin1String("KRE") || art == QLatin1String("KRS"))
        l.Set(QStringLiteral("Belegart"), QStringLiteral("AR"));
    else if (art == QLatin1String("KGU")) {
        l.Set(QStringLiteral("Belegart"), QStringLiteral("GU"));
        vorzeichen = -1;
    } else
        l.Set(QStringLiteral("Belegart"), art);
    l.SetDatum(QStringLiteral("Belegdatum"), KonverterSuche::Ctdd(f.Feld(4), 2, 6));
    const Currency netto = betrag(f, 18), satz = betrag(f, 63);
    l.SetMwstProzent(satz);
    // The voucher's last line takes the VAT left, so that the lines add up to its total.
    const Currency mwst = netto == fRestNetto ? fRestMwst : betrag(f, 13) == Currency() ? Currency() : KonverterRechnen::SteuerAufNetto(netto, satz);
    fRestMwst -= mwst;
    fRestNetto -= netto;
    l.SetBetrag(QStringLiteral("Brutto"), (netto + mwst) * vorzeichen);
    l.SetBetrag(QStringLiteral("Mwst"), mwst * vorzeichen);
    l.Set(QStringLiteral("Soll_Konto"), f.Feld(66));
    l.Set(QStringLiteral("Haben_Konto"), f.Feld(62));
    l.Set(QStringLiteral("Soll_Mwst_Nation"), f.Feld(64) == QLatin1String("##") ? QString() : f.Feld(64));
    l.SetInt(QStringLiteral("Lfnd_Nr"), beleg);
    l.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
    const int zaehler = f.Feld(51).toInt();
    l.Set(QStringLiteral("Buchungstext"), f.Feld(49) + u'/' + f.Feld(50).mid(1) + u'/' + QStringLiteral("%1").arg(zaehler, 4, 10, QChar(u'0')));
    return l;
}

namespace {

class TVtlImportConverter_ProSys : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("ProSys Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(3), QString()); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Kunden-Datei 1", "Kunden-Datei|*.csv;*.txt|Alle-Datein|*.*", false);
        SlotAnhaengen("Kunden-Datei 2", "Kunden-Datei|*.csv;*.txt|Alle-Datein|*.*", false);
        SlotAnhaengen("Empfängerbanken-Datei", "Kunden-Datei|*.csv;*.txt|Alle-Datein|*.*", false);
        SlotAnhaengen("Bewegungsdaten-Datei:", "Bewegungsdaten-Datei|*.csv;*.txt|Alle-Datein|*.*", false);
    }

    void ConvertFiles() override
    {
        if (const QString ein = GetInputFileName(1); !ein.isEmpty()) {
            const QString aus = GetTmpOutputDir() + QStringLiteral("Kunde.txt");
            {
                const QStringList zeilen = Zusammenfuehren(GetInputFileName(0), ein, GetInputFileName(2));
                TVtlTextWriter w(aus, true);
                // The header line the master-data import reads its columns by (and skips).
                w.WriteLine(TVtlStammKundeImpLine().GetasString());
                for (const QString& z : zeilen)
                    w.WriteLine(Kunde(z).GetasString());
                w.Close();
            }
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), aus, ein);
        }
        if (const QString ein = GetInputFileName(3); !ein.isEmpty()) {
            const QString aus = GetTmpOutputDir() + QStringLiteral("Journal.txt");
            {
                TVtlTextWriter w(aus, true);
                TBuchungen b;
                protel::Lesen(ein, [&](const QString&, const protel::TFelder& f) { w.WriteLine(b.Zeile(f.Liste()).GetasString()); });
                w.Close();
            }
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), aus, ein);
        }
    }
};

} // namespace

} // namespace prosys

namespace Konverter {
void ProSysRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("ProSys Schnittstelle"), [] { return std::make_unique<prosys::TVtlImportConverter_ProSys>(); });
}
} // namespace Konverter
