/*
 * Prints the table of lists once per fiscal year, with one text file for each pair. Start settles
 * the folder, reads the years once and then hands each pair to saldenliste, uva or opListe. The
 * balance list and the open-item lists pass their options to the print through global pointers,
 * which guards set back afterwards, while the tax lists carry theirs in a job object. Failures
 * travel as exceptions through these guards and end the loop.
 */
#include "app/accountingreports/BatchExport.h"

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungOPListe.h"
#include "app/balances/BilanzHilfen.h"
#include "app/balances/Saldenliste.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"
#include "app/vat/UVADruck.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <memory>
#include <vector>

namespace BatchExportIntern {

// One row of the run: kind picks the branch in Start and dateiEnde ends the file name. listenId
// and formularCode are read for kinds 1 to 4; saldenliste passes its own 43 and 300, so a change
// to the first row has to be made there too.
struct TBatchListe {
    int kind;
    uint16_t listenId;
    int32_t formularCode;
    const char16_t* dateiEnde;
};

// In the order in which they run.
const TBatchListe kBatchListen[] = {
    {0, 43, 300, u"Salden.txt"},
    {1, UVAListe::kZMProtokoll, 100, u"ZM.txt"},
    {2, UVAListe::kVerprobung, 101, u"UVA.txt"},
    {3, 50, 100, u"OPKunde.txt"},
    {4, 51, 100, u"OPLieferant.txt"},
};

struct TBatchJahr {
    int32_t id;
    QDate von, bis;
};

// The fiscal years by descending end date: the latest first.
std::vector<TBatchJahr> buchungsjahre()
{
    std::vector<TBatchJahr> jahre;
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    // The walk ends at the first status other than 0.
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        jahre.push_back({int32_t(bj.fID), bj.LVon_Datum().ToDate(), bj.LBis_Datum().ToDate()});
    // Stable, so years with the same end date keep the order in which the records were read.
    std::stable_sort(jahre.begin(), jahre.end(), [](const TBatchJahr& a, const TBatchJahr& b) { return a.bis > b.bis; });
    return jahre;
}

// The client's form of the list and code (its proposal form when none has the code), else the
// program's own form of the code or of the list.
std::unique_ptr<TFormular> formular(uint16_t listenId, int32_t code)
{
    if (std::unique_ptr<TFormular> f = ListenDruck::SucheFormular(int16_t(listenId), 0, code))
        return f;
    if (std::unique_ptr<TFormular> f = ListenDruck::StandardFormular(listenId, code))
        return f;
    return ListenDruck::StandardFormular(listenId);
}

// One document of the list into the text file, through the batch print without dialog.
void alsTextDrucken(uint16_t listenId, int32_t code, const QString& datei)
{
    // The manager gets a bare pointer to the form. Declared before mgr, the form is destroyed
    // after it and outlives the print.
    const std::unique_ptr<TFormular> f = formular(listenId, code);
    ListenDruck::TStapelDruckMgr mgr;
    mgr.VorbereitenOhneDlg(f.get(), listenId, false, dmDatei, 1);
    mgr.DI()->Dateiformat = dfText;
    mgr.DI()->Dateiname = datei;
    // A false result becomes an exception, so a file that failed stops the run instead of being
    // passed over.
    if (!mgr.Ausfuehren(nullptr, nullptr, 1))
        throw Exception(QStringLiteral("Die Datei \"%1\" wurde nicht geschrieben.").arg(datei));
}

void saldenliste(const TBatchJahr& j, const QString& datei)
{
    // The frame makes the year the current one and brings the previous one back afterwards.
    Auswertung::TDruckRahmen rahmen(true, false);
    // Set before the calculation and the print, which both run inside the frame.
    rahmen.SetzeBuchungsjahr(j.id);
    TSaldenlisteBerechnung b;
    TSaldenlisteBerechnung* vorher = glbSaldenlisteBerechnung();
    glbSaldenlisteBerechnung() = &b;
    // Declared after b and therefore run before b is destroyed, also on an exception, so the
    // global does not keep the address of a dead local.
    const auto zurueck = qScopeGuard([vorher] { glbSaldenlisteBerechnung() = vorher; });
    TSaldoListeStatic& o = b.StaticData();
    o.Buchungsjahr_ID = j.id;
    o.VonDatum = j.von;
    o.BisDatum = j.bis;
    o.MitNullUmsaetzen = true;
    o.KeineNullSalden = false;
    o.Sachkonten = true;
    o.Kundenkonten = o.Lieferantenkonten = false;
    o.NurPersKonto = false;
    o.UmNachbuchungen = false;
    o.Umsatzliste = false;
    o.VorjahrDrucken = false;
    // empty ends: the whole range of accounts
    o.VonKtonr.clear();
    o.BisKtonr.clear();
    o.IE_Waehrung = QStringLiteral("E");
    o.Bestandskonten = o.Aufwandskonten = true;
    o.BudgetDrucken = false;
    o.KontoNachMatchcode = false;
    o.Sortierung = QStringLiteral("1");
    // Needs the options above complete; the print that follows reaches the result through the
    // global pointer.
    b.BerechneSaldenListe();
    alsTextDrucken(43, 300, datei);
}

void uva(const TBatchListe& l, const TBatchJahr& j, const QString& datei)
{
    // Serves kinds 1 and 2, which differ here just in the list id, used as InternalMode, and in
    // the form code. The job prints itself and takes the file name directly, so alsTextDrucken is
    // not involved.
    TUVADruck job;
    job.InternalMode = int32_t(l.listenId);
    // The period is the whole fiscal year, taken from its record, so a year from July to June is
    // passed on as such.
    job.von = Bilanzlisten::Tdt(j.von);
    job.bis = Bilanzlisten::Tdt(j.bis);
    job.Hausfinanzamt = QStringLiteral("A");
    job.DruckeEuro = true;
    job.NurUmNachbuchungen = false;
    job.ZMRueckziehung = false;
    job.PassTwo = false;
    job.ListenCode = l.formularCode;
    job.StapelDruck = true;
    job.Vorschau = false;
    job.Jahreserklaerung = true;
    job.KammerumlageBenutzerBisDatum = false;
    job.Probedruck = true;
    job.UMBuchen = false;
    job.Belegart.clear();
    job.BelegNummer.clear();
    job.Monatssumme = true;
    job.UmbDrucken = false;
    job.NurDiesesUVAKonto.clear();
    job.doXML = false;
    job.DateiName = datei;
    job.Drucken();
}

void opListe(const TBatchListe& l, const TBatchJahr& j, const QString& datei)
{
    // The cached item values and the key date go back to what they were before, not to fixed
    // values, so a list running around this one keeps its settings.
    const bool cacheVorher = DoUseOPCachedValue;
    const TDateTime stichtagVorher = OPListeDatum;
    TOPListeStaticData* listeVorher = Auswertung::AktOPListe();
    // Captures the three earlier values by copy, while the globals themselves are assigned when
    // the scope ends, whether normally or by an exception.
    const auto zurueck = qScopeGuard([=] {
        OPListeDatum = stichtagVorher;
        DoUseOPCachedValue = cacheVorher;
        Auswertung::AktOPListe() = listeVorher;
    });
    DoUseOPCachedValue = true;
    TOPListeStaticData o;
    o.ListenId = int16_t(l.listenId);
    o.inEuro = true;
    o.IndexNo = 1;
    o.fAuchBezahlteOP = false;
    o.BezahlteOPAb = QDate();
    o.RechnungsdatumBis = QDate();
    o.EchteBewegungen = false;
    o.NurMitAkontoUst = o.NurMitVereinnahmtUst = o.NurOhneAkontoUst = o.NurOhneVereinnahmtUst = false;
    o.fOPNachNummerSortiert = false;
    o.OPNachProjekten = false;
    o.BelegArchivVertraulicheDrucken = o.BelegArchivPDFMitLinks = false;
    o.KontoNachMatchcode = false;
    o.fVonKtoNr.clear();
    o.fBisKtoNr.clear();
    o.fAlleOP = true;
    // The year's end goes both into the options and into the global OPListeDatum; the two have to
    // stay the same day.
    o.fOPAm = j.bis;
    o.MitGegenverrechnung = false;
    o.VertreterFilter = 0;
    OPListeDatum = Bilanzlisten::Tdt(j.bis);
    Auswertung::AktOPListe() = &o;
    // Unlike in saldenliste, no fiscal year is set on this frame: the year reaches the list
    // through its end date.
    Auswertung::TDruckRahmen rahmen(true, false);
    alsTextDrucken(l.listenId, l.formularCode, datei);
}

} // namespace BatchExportIntern

// Joined without a separator, so ProgExportOrdner has to bring its own trailing slash.
QString TBatchExport::StandardOrdner() { return ProgExportOrdner + QStringLiteral("2013/"); }

void TBatchExport::Start()
{
    using namespace BatchExportIntern;
    if (FBaseDir.trimmed().isEmpty())
        throw Exception(QStringLiteral("Für den Batch Export ist kein Ordner angegeben."));
    // A missing folder would lose every file of the run.
    if (!QDir().mkpath(FBaseDir))
        throw Exception(QStringLiteral("Der Ordner %1 kann nicht angelegt werden!").arg(FBaseDir));
    // cleanPath drops a trailing slash except on a root, hence the test before adding one:
    // "C:/Export/" becomes "C:/Export" and gets it back, "C:/" stays as it is.
    QString ordner = QDir::cleanPath(FBaseDir);
    if (!ordner.endsWith(u'/'))
        ordner += u'/';
    const std::vector<TBatchJahr> jahre = buchungsjahre();
    TWaitScope warten;
    // The total is lists times years: five lists over three years give 15 steps, counted from 0 to
    // 14 below. A client without years gives 0 and the loops write nothing.
    WaitIndicator().Init(0, int64_t(std::size(kBatchListen) * jahre.size()), QStringLiteral("Batch Export"));
    int64_t schritt = 0;
    for (const TBatchListe& l : kBatchListen)
        for (const TBatchJahr& j : jahre) {
            const QString datei = ordner + j.bis.toString(QStringLiteral("yyyyMMdd")) + u'_' + QString::fromUtf16(l.dateiEnde);
            WaitIndicator().Info(schritt++, datei);
            switch (l.kind) {
            case 0:
                saldenliste(j, datei);
                break;
            case 1:
            case 2:
                uva(l, j, datei);
                break;
            // Takes kinds 3 and 4. A new kind without a case of its own would also end up here and
            // be printed as an open-item list.
            default:
                opListe(l, j, datei);
                break;
            }
        }
}

namespace BatchExport {

void Installieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miBatchExport2013"), [](TfmMainFibu*) {
        // The export object lives for one call of the command; an exception from Start passes on
        // to whoever ran the command.
        TBatchExport e;
        e.SetBaseDir(TBatchExport::StandardOrdner());
        e.Start();
    });
}

} // namespace BatchExport
