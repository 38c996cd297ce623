/*
 * Supplies the print forms of the balance of payments with lines, options and, for the protocol,
 * the account movements behind each line, and builds the name and folder of the export file. The
 * factory works in two steps: CreatePipelineMgr sets up pipelines with field names, and
 * ModifyPipelineMgr binds them to the balance in the slot behind AktZahlungsbilanz. The bindings
 * keep pointers into that balance, so it must outlive the print. The movements are loaded once
 * while binding and then filtered as the line pipeline moves.
 */
#include "app/accountingreports/AuswertungZahlungsbilanz.h"

#include "app/balancecache/lists/Zahlungsbilanz.h"
#include "app/balances/KontoBriefe.h"
#include "app/printing/ListenFabrik.h"
#include "app/vat/UVAFinanzOnline.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "report/ReportPipeline.h"

namespace Auswertung {

TZahlungsbilanzMgr*& AktZahlungsbilanz()
{
    // A single slot that owns nothing; the reference lets the printing code set it before and
    // clear it after.
    static TZahlungsbilanzMgr* m = nullptr;
    return m;
}

QString ZabilDateiname(const QDate& von, const QDate& bis, const QString& ordner)
{
    if (!von.isValid() || !bis.isValid())
        return QString();
    const int mv = von.month(), mb = bis.month();
    const QString jahr = QStringLiteral("%1").arg(bis.year(), 4, 10, QLatin1Char('0'));
    // A calendar quarter: April to June 2024 has the months 4 and 6, their difference is 2 and 6 /
    // 3 gives "ZABIL2024Q2.csv".
    if ((mv == 1 || mv == 4 || mv == 7 || mv == 10) && mb % 3 == 0 && mb - mv == 2)
        return ordner + QStringLiteral("ZABIL") + jahr + u'Q' + QString::number(mb / 3) + QStringLiteral(".csv");
    // January to December 2024 gives "ZABIL2024J.csv". Other spans of months have no file name,
    // and callers must expect the empty string.
    if (mv == 1 && mb == 12)
        return ordner + QStringLiteral("ZABIL") + jahr + QStringLiteral("J.csv");
    return QString();
}

// Ends with a slash because ZabilDateiname puts the file name directly behind the folder.
QString ZabilOrdner() { return ProgExportOrdner + QStringLiteral("FBOENB/") + mandantCode() + u'/'; }

namespace {

// The lines as the forms read them ("Zeile").
const QStringList& zeilenFelder()
{
    static const QStringList f = {QStringLiteral("Quartal"), QStringLiteral("Nation"), QStringLiteral("Leistungsart"),
                                  QStringLiteral("Bezeichnung"), QStringLiteral("Export"), QStringLiteral("Import")};
    return f;
}

QVariant zeilenFeld(const TZahlungsbilanzZeile& l, int spalte)
{
    // The case numbers are the positions in zeilenFelder, so both must be changed together. Other
    // numbers give an empty value.
    switch (spalte) {
    case 0:
        return l.Quartal;
    case 1:
        // A line may have no nation; its column is then empty text.
        return l.Nation ? l.Nation->LISO_Code().trimmed() : QString();
    case 2:
        return int(l.Leistungsart->fCode);
    case 3:
        return l.Leistungsart->LBezeichnung().trimmed();
    case 4:
        return l.Betrag_Export.ToDouble();
    case 5:
        return l.Betrag_Import.ToDouble();
    default:
        return {};
    }
}

// The options as the forms read them under "Statisch".
const QStringList& optionenFelder()
{
    // The order is that of the cases in optionenFeld.
    static const QStringList f = {QStringLiteral("VonDatum"), QStringLiteral("BisDatum"), QStringLiteral("OhneNationen"),
                                  QStringLiteral("keineQuartale"), QStringLiteral("BelegArchivVertraulicheDrucken"),
                                  QStringLiteral("BelegArchivExterneUIDStattBelegnummerDrucken"),
                                  QStringLiteral("BelegArchivPDFMitLinks"), QStringLiteral("BelegArchivAktiv")};
    return f;
}

QVariant optionenFeld(const TZahlungsbilanzCustomPrintOptions& o, int spalte)
{
    switch (spalte) {
    case 0:
        return o.VonDatum.ToDate();
    case 1:
        return o.BisDatum.ToDate();
    case 2:
        return o.OhneNationen;
    case 3:
        return o.keineQuartale;
    case 4:
        return o.BelegArchivVertraulicheDrucken;
    case 5:
        return o.BelegArchivExterneUIDStattBelegnummerDrucken;
    case 6:
        return o.BelegArchivPDFMitLinks;
    case 7:
        return o.BelegArchivAktiv;
    default:
        return {};
    }
}

// The protocol's movements of one line: those of its service type, of its nation when it has one,
// and of its quarter unless the lines sum the whole period; tax postings are in no line.
bool zurZeile(const TKontoBewegung& m, const TZahlungsbilanzZeile& l, bool jahressummen)
{
    if (m.fOeNB_Leistungsart_ID != l.Leistungsart->fID || m.LBuchungstyp_Nr() == btSteuer)
        return false;
    // A line without a nation takes the movements of all nations.
    if (l.Nation && m.fOeNB_Leist_Nation_ID != l.Nation->fID)
        return false;
    // The quarter comes from the document date: May gives (5 - 1) / 3 + 1 = 2. With sums for the
    // whole period the line's quarter is not compared.
    return jahressummen || (m.LBelegdatum().ToDate().month() - 1) / 3 + 1 == l.Quartal;
}

bool istZahlungsbilanzListe(uint16_t id) { return id == uint16_t(kZahlungsbilanz) || id == uint16_t(kZahlungsbilanzProtokoll); }

class TZahlungsbilanzFabrik : public IPipelineFactory {
public:
    // The lines ("Zeile") and for the protocol their movements ("Kontobewegung"); the designer
    // gets them with their fields and without data.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject* optionen) override
    {
        // Null tells the caller that the list does not belong to this factory.
        if (!istZahlungsbilanzListe(listenId))
            return nullptr;
        auto m = FabrikManager(QStringLiteral("Zahlungsbilanz"), optionen, QStringLiteral("TZahlungsbilanzCustomPrintOptions"));
        FabrikListe(*m, QStringLiteral("Zeile"), zeilenFelder());
        if (listenId == uint16_t(kZahlungsbilanzProtokoll)) {
            auto* bew = FabrikListe(*m, QStringLiteral("Kontobewegung"), {});
            bew->SetProp(QStringLiteral("MasterPipeline"), QStringLiteral("Zeile"));
            // Zero rows, but all the record's field paths, so that the designer can offer them.
            // ModifyPipelineMgr replaces this binding when a balance is printed.
            bew->Bind(KontoBriefe::PfadNamen(TKontoBewegung::StaticClass(), QString()), [] { return 0; },
                      [](int, const QString&) { return QVariant(); });
            bew->SetRecordClass(TKontoBewegung::StaticClass());
            bew->SetReadsRecordPaths(true);
        }
        // Ownership passes to the caller.
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        if (!istZahlungsbilanzListe(listenId))
            return false;
        // Forms stored before the lines were named "Zeile" print and are designed under the new name.
        bool gefuellt = RenamePipeline(*m, QStringLiteral("Zahlungsbilanz"), QStringLiteral("Zeile"));
        TZahlungsbilanzMgr* zb = AktZahlungsbilanz();
        // Without a balance the pipelines keep their empty bindings, and the result tells whether
        // the renaming changed anything.
        if (!zb)
            return gefuellt;
        // The address is captured by the bindings below and read while printing, not copied.
        const TZahlungsbilanzZeilen* zeilen = &zb->ZahlungsbilanzZeilen();
        auto* master = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Zeile")));
        if (master) {
            master->Bind(zeilenFelder(), [zeilen] { return zeilen->Count(); }, [zeilen](int rec, const QString& feld) -> QVariant {
                if (rec < 0 || rec >= zeilen->Count())
                    return {};
                return zeilenFeld(*zeilen->GetItem(rec), TObjectPipeline::FieldIndex(zeilenFelder(), feld));
            });
            gefuellt = true;
        }
        if (auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Statisch")))) {
            const TZahlungsbilanzCustomPrintOptions* o = &zb->Optionen();
            p->Bind(optionenFelder(), [] { return 1; }, [o](int, const QString& feld) {
                return optionenFeld(*o, TObjectPipeline::FieldIndex(optionenFelder(), feld));
            });
            gefuellt = true;
        }
        // The movements need the line pipeline as their master; without "Zeile" they stay unbound.
        if (listenId == uint16_t(kZahlungsbilanzProtokoll) && master)
            if (auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Kontobewegung"))); p && p != master) {
                bewegungenBinden(*p, *master, *zb);
                gefuellt = true;
            }
        return gefuellt;
    }

private:
    // The movements of the period on the national bank's index, read once; below each line those
    // that belong to it.
    static void bewegungenBinden(TObjectPipeline& p, const TObjectPipeline& master, TZahlungsbilanzMgr& zb)
    {
        // Shared by the callbacks below. `alle` owns the movements and `aktuell` points into them,
        // so `alle` must not lose entries after loading.
        struct TStand {
            std::vector<std::unique_ptr<TKontoBewegung>> alle;
            int zeile = -1;
            std::vector<TKontoBewegung*> aktuell;
        };
        auto stand = std::make_shared<TStand>();
        const TZahlungsbilanzCustomPrintOptions& o = zb.Optionen();
        // A to-date that is zero or at most one day after NullDateTime means an open end, and the
        // loop then runs to the end of the index.
        const bool bisOffen = o.BisDatum.Value() == 0 || o.BisDatum.Value() <= NullDateTime + 1.0;
        TKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        // Starts at the from-date with the remaining key parts at their lowest. The loop may stop
        // at the first movement past the to-date because the index runs by date.
        m.SetKeyOeNB_Buchungen(o.VonDatum, 0, 0, 0);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            if (!bisOffen && m.LBelegdatum().DatePart() > o.BisDatum.DatePart())
                break;
            if (m.fOeNB_Leistungsart_ID == 0)
                continue;
            // `m` is overwritten by each step of the loop, so every movement kept is read by its
            // ID into an object of its own. One that can't be read is left out.
            auto b = std::make_unique<TKontoBewegung>();
            if (LiesID(*b, int32_t(m.fID)))
                stand->alle.push_back(std::move(b));
        }
        const TZahlungsbilanzZeilen* zeilen = &zb.ZahlungsbilanzZeilen();
        const bool jahr = o.keineQuartale;
        const TObjectPipeline* zeile = &master;
        // Filters again only when the line has changed; the count and all field reads of one line
        // share the result. At the end of the lines the row is -1 and the selection empty, which
        // is also the starting state.
        auto aktuell = [stand, zeile, zeilen, jahr]() -> const std::vector<TKontoBewegung*>& {
            const int r = zeile->Eof() ? -1 : zeile->Bookmark();
            if (r != stand->zeile) {
                stand->zeile = r;
                stand->aktuell.clear();
                if (r >= 0 && r < zeilen->Count())
                    for (const auto& b : stand->alle)
                        if (zurZeile(*b, *zeilen->GetItem(r), jahr))
                            stand->aktuell.push_back(b.get());
            }
            return stand->aktuell;
        };
        p.Bind(KontoBriefe::PfadNamen(TKontoBewegung::StaticClass(), QString()), [aktuell] { return int(aktuell().size()); },
               [aktuell](int rec, const QString& feld) -> QVariant {
                   const auto& a = aktuell();
                   return rec < 0 || rec >= int(a.size()) ? QVariant() : KontoBriefe::PfadWert(TInstance(a[size_t(rec)]), feld);
               });
        p.SetRecordClass(TKontoBewegung::StaticClass());
        p.SetReadsRecordPaths(true);
        // Hands out the record itself for the row; it remains owned by `alle`.
        p.SetRowInstance([aktuell](int rec) -> TObject* {
            const auto& a = aktuell();
            return rec < 0 || rec >= int(a.size()) ? nullptr : a[size_t(rec)];
        });
    }
};

} // namespace

std::shared_ptr<IPipelineFactory> ZahlungsbilanzFabrik()
{
    static std::shared_ptr<IPipelineFactory> fabrik = std::make_shared<TZahlungsbilanzFabrik>();
    return fabrik;
}

} // namespace Auswertung
