/*
 * Supplies the goods-receipt book to the report: the factory recognises its list by id and fills
 * two named pipelines, one with the period and one with the movements. The movement rows come from
 * Zeilen, which reads the records through the book's key, in one pass or once per goods group, and
 * turns each numbered record into a plain row. Supplier and group texts are looked up through
 * caches that live for one call of Zeilen.
 */
#include "app/invoicing/WareneingangsbuchDruck.h"

#include "app/printing/ListenDaten.h"

#include "datamodel/posting/EinAusCustomDruckOptionen.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/LiesID.h"

#include "report/ReportPipeline.h"

#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"

#include <QtCore/QHash>

#include <climits>

namespace WareneingangsbuchDruck {

namespace {

// The supplier of the voucher: the account of its vendor movement.
QString lieferant(int32_t journal, QHash<int32_t, QString>& cache)
{
    if (journal == 0)
        return QString();
    // An empty name is cached too, so a voucher without a supplier movement is searched only once
    // per print.
    if (auto it = cache.constFind(journal); it != cache.cend())
        return *it;
    QString name;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRJournal_Header(journal);
    // The search can land on a later voucher when this one has no movements, and Next runs on into
    // it, so the journal id has to end the loop.
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == journal; b.GetPB()->Next()) {
        if (b.LKontoart_Nr() != kaLieferantenkonto)
            continue;
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(b.fKonto_ID);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0)
            name = k.LKtonr().trimmed() + QStringLiteral(" ") + k.LKurztext().trimmed();
        // The first supplier movement decides, even when its account could not be read; the name
        // then stays empty.
        break;
    }
    cache.insert(journal, name);
    return name;
}

// Code and name as one text: code 12 with the name Holz gives "12 Holz". An id that cannot be read
// gives an empty text, which is cached as well.
QString gruppenText(int32_t id, QHash<int32_t, QString>& cache)
{
    if (auto it = cache.constFind(id); it != cache.cend())
        return *it;
    TBaseWarengruppe g;
    const QString text = LiesID(g, id) ? QString::number(g.fCode) + QStringLiteral(" ") + g.LBezeichnung().trimmed() : QString();
    cache.insert(id, text);
    return text;
}

class TWebFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    // Options of another type, or none, still define the columns but leave the lists without rows.
    // The result is true as soon as one of the two pipelines was found.
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* optionen) override
    {
        if (listenId != kListe)
            return false;
        auto* o = dynamic_cast<TWEBDruckOptionen*>(optionen);
        bool gefuellt = false;
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Kopf")))) {
            std::vector<QVariantList> zeile;
            if (o)
                zeile.push_back({FormatDateTime(QStringLiteral("dd.mm.yyyy"), o->GetVon_Datum()) + QStringLiteral(" - ")
                                 + FormatDateTime(QStringLiteral("dd.mm.yyyy"), o->GetBis_Datum())});
            p->SetList({QStringLiteral("Zeitraum")}, std::move(zeile));
            gefuellt = true;
        }
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Bewegung")))) {
            std::vector<QVariantList> zeilen;
            // The values must stand in the order of the column names passed to SetList below. The
            // group "12 Holz" gets the sum text "Summe 12 Holz"; without group sums the group is
            // empty and the text is just "Summe". The gross amount is added as Currency and
            // converted afterwards.
            if (o)
                for (const TWebZeile& z : Zeilen(*o))
                    zeilen.push_back({z.gruppe, z.gruppe.isEmpty() ? QStringLiteral("Summe") : QStringLiteral("Summe ") + z.gruppe,
                                      z.warengruppe, QString::number(z.nummer), z.datum.toString(QStringLiteral("dd.MM.yyyy")), z.beleg,
                                      z.lieferant, z.netto.ToDouble(), z.mwst.ToDouble(), (z.netto + z.mwst).ToDouble(), z.opNummer,
                                      z.opDatum.isValid() ? z.opDatum.toString(QStringLiteral("dd.MM.yyyy")) : QString()});
            p->SetList({QStringLiteral("Gruppe"), QStringLiteral("Summentext"), QStringLiteral("Warengruppe"), QStringLiteral("Nummer"),
                        QStringLiteral("Datum"), QStringLiteral("Beleg"), QStringLiteral("Lieferant"), QStringLiteral("Netto"),
                        QStringLiteral("Mwst"), QStringLiteral("Brutto"), QStringLiteral("WEB_OP_Header.OP_Nummer"),
                        QStringLiteral("WEB_OP_Header.OP_Datum")},
                       std::move(zeilen));
            gefuellt = true;
        }
        return gefuellt;
    }
};

// One pointer for the whole process, so that Installieren and Entfernen work on the same factory.
std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

std::vector<TWebZeile> Zeilen(const TWEBDruckOptionen& o)
{
    std::vector<TWebZeile> zeilen;
    if (!o.GetBuchungsjahr())
        return zeilen;
    const int32_t jahr = o.GetBuchungsjahr()->fID;
    // Each end of the period falls back to the fiscal year on its own: with only a start of 15
    // March given, the rows run from there to the last day of the year.
    const TDateTime von = o.GetVon_Datum().DatePart() != 0 ? o.GetVon_Datum() : o.GetBuchungsjahr()->LVon_Datum();
    const TDateTime bis = o.GetBis_Datum().DatePart() != 0 ? o.GetBis_Datum() : o.GetBuchungsjahr()->LBis_Datum();
    QHash<int32_t, QString> lieferanten, gruppen;
    // Both reading loops call this for the record at their current position. Only the pass by
    // goods group fills gruppe, which the group break depends on.
    const auto zeile = [&](TKontoBewegungWEB& b, bool mitGruppe) {
        TWebZeile z;
        z.warengruppe = gruppenText(b.fWarengruppe_ID, gruppen);
        if (mitGruppe)
            z.gruppe = z.warengruppe;
        z.nummer = b.fWEB_Nummer;
        z.datum = b.LBelegdatum().ToDate();
        z.beleg = b.LBelegnummer_Alt().trimmed();
        z.lieferant = lieferant(b.fJouHead_ID, lieferanten);
        // Goods received are debits of the expense side; a credit note's lines come negative.
        const int64_t vorzeichen = b.fSollbuchung ? 1 : -1;
        // A movement that is not a debit, stored with 100.00 net and 20.00 VAT, becomes -100.00
        // and -20.00, so the sums subtract it.
        z.netto = Currency(b.fNetto_KB) * vorzeichen;
        z.mwst = Currency(b.fMwst_KB) * vorzeichen;
        // The same record object serves all rows and keeps its open item until the cache is
        // cleared; without this a row could show the open item of the row before.
        b.ClearCache();
        if (TBaseOPHeader* op = b.WEB_OP_Header()) {
            z.opNummer = op->LOP_Nummer().trimmed();
            z.opDatum = op->LOP_Datum().ToDate();
        }
        zeilen.push_back(std::move(z));
    };
    TKontoBewegungWEB b;
    b.GetPB()->SetStatusFilter({4, 9});
    if (!o.Warengruppensummen) {
        b.SetKeyWareneingangsbuch(jahr, von, 0, QString(), 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0; b.GetPB()->Next()) {
            // The records come ordered by year and date, so the first one outside either limit
            // ends the pass.
            if (b.fBuchungsjahr_ID != jahr || b.LBelegdatum().Value() > bis.Value())
                break;
            // Number 0 keeps a movement out of the book. One that still carries its month's
            // placeholder is not 0 and is listed.
            if (b.fWEB_Nummer != 0)
                zeile(b, false);
        }
        return zeilen;
    }
    // By goods group in code order, each from the period's first to its last day.
    std::vector<int32_t> gruppenIds;
    TBaseWarengruppe g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyCode(0);
    for (g.GetPB()->Get(9); g.GetPB()->status() == 0; g.GetPB()->Next())
        gruppenIds.push_back(g.fID);
    // The key holds the group before the date, so each group needs its own search from the first
    // day, and a change of group ends the loop too. Only movements with the id of a group read
    // above are found in this mode.
    for (int32_t gruppe : gruppenIds) {
        b.SetKeyWareneingangsbuch_Warengruppe(jahr, gruppe, von, 0, QString(), 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0; b.GetPB()->Next()) {
            if (b.fBuchungsjahr_ID != jahr || b.fWarengruppe_ID != gruppe || b.LBelegdatum().Value() > bis.Value())
                break;
            if (b.fWEB_Nummer != 0)
                zeile(b, true);
        }
    }
    return zeilen;
}

void Installieren() { PipelineFabrikInstallieren<TWebFabrik>(fabrik()); }
void Entfernen() { PipelineFabrikEntfernen(fabrik()); }

} // namespace WareneingangsbuchDruck
