/*
 * Supplies the rows for printed lists of payment, collection and dunning runs and binds them to
 * the report pipelines. Data flows from run to line to detail: each dependent pipeline takes the
 * id in column 0 of its master's current row and loads the matching rows when that id changes. A
 * second branch goes from line to archived documents to their pages. The filters, caches and
 * options live in the TListenDaten that TDatenAktiv makes current, so it has to be active while a
 * list is built and printed. Column order in the row functions must match the field name lists.
 */
#include "app/banking/ZVListe.h"

#include "app/banking/BankFelder.h"
#include "app/banking/BankingLesen.h"
#include "app/banking/ListenFabrik.h"
#include "app/printing/ListenDaten.h"

#include "base/forms/WaitProxy.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/ACSBereich.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "plugins/actions/ActionMgr.h"

#include "report/ReportPipeline.h"

#include <QtCore/QBuffer>
#include <QtCore/QScopeGuard>
#include <QtGui/QImage>

#include <algorithm>
#include <functional>

namespace ZVListe {

namespace {

// A day part of 0 or 1 counts as no date and gives an empty text.
QString datum(TDateTime d) { return d.DatePart() <= 1 ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// What a run pays or draws, as its bank file writes it: each line once rounded to the cent. A
// dunning run moves no money; its list shows what each line dunns, in home currency.
Currency zeilenBetrag(const TListenDaten& d, TZahlungsverkehrZeile& z)
{
    // The payment sum is negated, so a stored -250.00 is listed as 250.00; the dunning sum keeps
    // its sign.
    return d.ListenID == kMahnvorschlagsliste ? EB::AufCent(z.LSummeMahnbetrag_Inl()) : EB::AufCent(-z.LSummeBetrag());
}

// Collects the ids first, so that the caller can load other records per line without holding this
// cursor open. No account range or representative is applied here.
std::vector<int32_t> zeilenSortiert(int32_t laufID)
{
    std::vector<int32_t> ids;
    TZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    if (RecRangeOfIndex(&z, QStringLiteral("Sortiert"), laufID))
        for (; z.GetPB()->status() == 0; z.GetPB()->Next())
            ids.push_back(z.fID);
    return ids;
}

// The account range of the list, in the order the account keys sort; empty ends are open.
bool imBereich(const TListenDaten& d, const QString& ktonr) { return ACSImBereich(ktonr, d.VonKtoNr, d.BisKtoNr); }

// A line without an account yields an empty number, which then goes through the range test like
// any other.
QString ktonrDerZeile(TZahlungsverkehrZeile& z)
{
    TKonto* k = z.LKonto();
    return k ? k->LKtonr().trimmed() : QString();
}

// The first representative of the line's customer; 0 without one. Read once per line and print.
int32_t vertreterDerZeile(const TListenDaten& d, TZahlungsverkehrZeile& z)
{
    // The 0 enters the cache before anything is read, so a line without account, address or
    // customer is also looked up just once.
    auto [it, neu] = d.ZeilenVertreter.try_emplace(z.fID, 0);
    if (!neu)
        return it->second;
    TKonto* k = z.LKonto();
    TAdresse a;
    TKunde* kunde = k && LiesID(a, k->fKunde_Adresse_ID) ? a.LKunde() : nullptr;
    it->second = kunde ? int32_t(kunde->fVertreter_1_ID) : 0;
    return it->second;
}

// Reads the owner's rows of index keyNo through the combined filter: the owner's key range,
// narrowed by the filter's own ranges where they lie on the index; each row that passes goes to
// je while the record is on it.
template <class F>
void gefiltertLesen(TRecord& r, int8_t keyNo, int32_t owner, TUniversalFilter* filter, F je)
{
    // Both bounds begin with the owner id; segments 1 to 7 are then filled with their lowest
    // values in start and their highest in ende. For owner 17 the range runs from (17, min, min,
    // ...) to (17, max, max, ...), which is all rows of that owner in index order.
    TKeyBuffer start, ende;
    ClearKeyBuffer(start);
    AddLongintKeySegment(start, owner);
    ende = start;
    for (int16_t seg = 1; seg < 8; ++seg) {
        r.BuildMinOrMaxKeyBufferSegment(uint8_t(keyNo), seg, start, false);
        r.BuildMinOrMaxKeyBufferSegment(uint8_t(keyNo), seg, ende, true);
    }
    TMkPB* pb = r.GetPB();
    pb->SetStatusFilter({4, 9});
    pb->SetKeyNo(keyNo);
    pb->keyBuffer() = start;
    // The filter belongs to the list data and is reused for one owner after another, so its key
    // range is set again on each call, before First. For the same reason je must not start another
    // read through the same filter: that would replace the range under the running loop.
    filter->SetKeyFilter(new TKeyFilter(start, ende));
    pb->SetFilter(filter);
    // The record belongs to the caller and the filter to the list data, so they are separated
    // again on leaving, also when je raises.
    const auto ohneFilter = qScopeGuard([pb] { pb->SetFilter(nullptr); });
    for (pb->First(); pb->status() == 0; pb->Next())
        je();
}

// The lines of the run that the list shows, in sorted order, each while z is on it.
template <class F>
void jeZeileImBereich(TListenDaten& d, int32_t laufID, F je)
{
    // Only the index number is taken from MakeKeySortiert; the key it builds is not used, since
    // gefiltertLesen makes its own bounds from the run id.
    int8_t keyNo = 0;
    TKeyBuffer key;
    TZahlungsverkehrZeile::MakeKeySortiert(keyNo, key, laufID, QString(), 0, 0, 0, 0);
    TZahlungsverkehrZeile z;
    gefiltertLesen(z, keyNo, laufID, d.UniversalFilterOP(), [&] { je(z); });
}


// A movement of a detail in its primary part, with the detail's sign and turned as the line.
Currency bewegung(TZahlungsZeileDetail& d, int32_t bewegungID)
{
    // A missing movement counts as zero. With a multiplier of -1 the primary amount stays as it
    // is, otherwise it is negated: -80.00 with multiplier 1 is listed as 80.00, with -1 as -80.00.
    TOPBewegung b;
    if (!LiesID(b, bewegungID))
        return {};
    const TbetragRec* r = b.LBetragRec();
    const Currency c = r ? r->LBetragPrimaer() : Currency();
    return EB::AufCent(d.Multiplikator() == -1 ? c : Currency() - c);
}

} // namespace

// Follows the open item to the movement that created it, from there to the account movement and on
// to its journal header, which carries the external id. If a link is missing the result is empty,
// and callers take that as "no document".
QString EntstehungsUID(int32_t opHeaderID)
{
    TOPHeader op;
    TOPBewegung* e = LiesID(op, opHeaderID) ? op.LEntstehung() : nullptr;
    TKontoBewegung kb;
    if (!e || !LiesID(kb, e->fKontoBew_ID))
        return {};
    TJournalHeader kopf;
    return LiesID(kopf, kb.fJouHead_ID) ? kopf.LExterneUID().trimmed() : QString();
}

void ArchivVorladen(const std::set<QString>& ids)
{
    // A group is sent when it is full or when the last id is reached. With a group size of 3,
    // seven ids would make calls of 3, 3 and 1. The comparison with the last element works because
    // a set holds no duplicates; for an empty set the loop body never runs.
    QStringList gruppe;
    for (const QString& uid : ids) {
        gruppe << uid;
        if (gruppe.size() == kVorladenGruppe || uid == *ids.rbegin()) {
            glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegeByExterneUIDIntoCache"), {gruppe.join(u',')});
            gruppe.clear();
        }
    }
}

IGenericBeleg* ArchivBeleg(const QString& id)
{
    // The plugin call returns the document's address as an integer inside a QVariant; a result
    // without a number becomes 0 and so a null pointer. The callers here only read from the
    // document and do not delete it.
    const QVariant v = glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegByExterneUIDCached"), {id});
    return reinterpret_cast<IGenericBeleg*>(quintptr(v.toULongLong()));
}

// Gives an empty list when the document or its page collection is missing.
std::vector<TArchivBelegSeiten> ArchivSeiten(const QString& belegID)
{
    std::vector<TArchivBelegSeiten> liste;
    IGenericBeleg* beleg = ArchivBeleg(belegID);
    IGenericBelegSeiten* seiten = beleg ? beleg->GetSeitenIG() : nullptr;
    for (int i = 0; seiten && i < seiten->GetCount(); ++i) {
        IGenericBelegSeite* s = seiten->GetItem(i);
        if (!s)
            continue;
        QByteArray png;
        // A page without an image still gets its entry, with an empty picture, so the page numbers
        // stay complete.
        if (const QImage* bild = s->GetBild()) {
            QBuffer puffer(&png);
            puffer.open(QIODevice::WriteOnly);
            bild->save(&puffer, "PNG");
        }
        liste.push_back({s->GetSeite(), beleg->GetSeitenAnzahl(), belegID, png});
    }
    return liste;
}

namespace {

// The originating external id of each detail row, in the rows' order.
std::vector<QString> entstehungsUIDs(const std::vector<QVariantList>& details)
{
    // A detail that cannot be read or has no document adds an empty string instead of being left
    // out. ArchivBelegeLaden depends on this, because it uses the same index for details and ids.
    std::vector<QString> uids;
    for (const QVariantList& r : details) {
        TZahlungsZeileDetail d;
        uids.push_back(LiesID(d, r.value(0).toInt()) ? EntstehungsUID(d.fOP_Header_ID) : QString());
    }
    return uids;
}



// Binds the pipelines of a manager to the current list data: each lists what belongs to the row
// its master is on.
bool binden(TPipelineMgr& m)
{
    // A pipeline that the manager lacks, or that is of another class, comes out of the cast as
    // null and its block is skipped. The result is true as soon as one pipeline was bound.
    bool gebunden = false;
    auto* lauf = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("Zahlungsverkehr")));
    auto* zeile = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("ZahlungsverkehrZeile")));
    auto* detail = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("ZahlungsZeileDetail")));
    using TRows = std::vector<QVariantList>;
    using TQuelle = std::function<const TRows&()>;
    // Without list data when the manager is built (a form designed or printed on its own) the
    // pipelines list every run of the books with all its lines, and nothing of the list data.
    std::shared_ptr<TListenDaten> ohneDaten;
    // Whether to work without list data is decided once, at binding. The stand-alone data are kept
    // alive by the lambdas that capture the shared pointer.
    if (!AktuelleDaten()) {
        ohneDaten = std::make_shared<TListenDaten>();
        TZahlungsverkehr zv;
        zv.GetPB()->SetStatusFilter({4, 9});
        for (zv.GetPB()->First(); zv.GetPB()->status() == 0; zv.GetPB()->Next())
            ohneDaten->ZVListe.push_back(zv.fID);
    }
    // daten feeds the runs, lines and details and falls back to the stand-alone data; listenDaten
    // is null in that case, which leaves the archive and static pipelines empty. When list data
    // were present at binding, both ask AktuelleDaten() on each call.
    const auto daten = [ohneDaten]() -> TListenDaten* { return ohneDaten ? ohneDaten.get() : AktuelleDaten(); };
    const auto listenDaten = [ohneDaten]() -> TListenDaten* { return ohneDaten ? nullptr : AktuelleDaten(); };
    auto laufListe = std::make_shared<TRows>();
    // The runs are read on first use and then kept as long as the binding lives; an empty result
    // is read again at the next call.
    const TQuelle laeufe = [laufListe, daten]() -> const TRows& {
        if (laufListe->empty() && daten())
            *laufListe = LaufZeilen(*daten());
        return *laufListe;
    };
    // The rows of a dependent pipeline: those of the id (column 0) of its master's current row,
    // read again when the master moves on.
    const auto abhaengig = [daten](TObjectPipeline* master, TQuelle masterRows, TRows (*laden)(TListenDaten&, int32_t)) -> TQuelle {
        struct TStand {
            int32_t id = -1;
            TRows rows;
        };
        // The returned lambda is copied into the count and the value callbacks of a pipeline and
        // into its dependents. The shared state lets the copies use one cache, so rows are not
        // loaded once per copy.
        auto stand = std::make_shared<TStand>();
        return [stand, master, masterRows, laden, daten]() -> const TRows& {
            // Without a master the first master row is used. A position outside the rows gives id
            // 0, which empties the list without calling laden.
            const int rec = master ? master->Bookmark() : 0;
            const TRows& oben = masterRows();
            const int32_t id = rec >= 0 && rec < int(oben.size()) ? oben[size_t(rec)].value(0).toInt() : 0;
            // The state starts at -1, so the first call always counts as a change, even for id 0.
            // While the master stays on run 12 its rows are reused; when it moves to run 15 they
            // are replaced, and references to the old rows then show the new ones.
            if (id != stand->id) {
                stand->id = id;
                stand->rows = daten() && id ? laden(*daten(), id) : TRows {};
            }
            return stand->rows;
        };
    };
    const TQuelle zeilen = abhaengig(lauf, laeufe, &ZeilenDesLaufs);
    const TQuelle details = abhaengig(zeile, zeilen, &DetailsDerZeile);
    auto* zeileBA = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("ZahlungsverkehrZeile_BA")));
    auto* belege = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("ArchivBelege")));
    auto* seiten = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("ArchivBelegSeiten")));
    // A separate source with its own state, although the loader is the same: the archive pipeline
    // moves through the lines independently of the line pipeline, and a shared state would reload
    // at each switch between them.
    const TQuelle zeilenBA = abhaengig(lauf, laeufe, &ZeilenDesLaufs);
    // The documents of the line the archive pipeline is on; the list data count them for the form.
    using TBelege = std::vector<TZVZDetailBelegArchivData>;
    const auto belegeDerZeile = [zeileBA, zeilenBA, listenDaten]() -> const TBelege* {
        TListenDaten* d = listenDaten();
        if (!d)
            return nullptr;
        const int rec = zeileBA ? zeileBA->Bookmark() : -1;
        const TRows& z = zeilenBA();
        const int32_t id = rec >= 0 && rec < int(z.size()) ? z[size_t(rec)].value(0).toInt() : 0;
        const TBelege* l = id ? ArchivBelegeLaden(*d, id) : nullptr;
        // Written on each call as a side effect; the static pipeline reads the count from here.
        d->AktuelleAnzahlBelege = l ? int(l->size()) : 0;
        return l;
    };
    // The pages of the document the documents' pipeline is on, fetched when it moves to another.
    struct TSeitenStand {
        const TListenDaten* daten = nullptr;
        QString id;
    };
    auto seitenStand = std::make_shared<TSeitenStand>();
    const auto seitenDesBelegs = [belege, belegeDerZeile, seitenStand]() -> const std::vector<TArchivBelegSeiten>* {
        const TBelege* l = belegeDerZeile();
        const int rec = belege ? belege->Bookmark() : -1;
        if (!l || rec < 0 || rec >= int(l->size()))
            return nullptr;
        // Not null at this point, because belegeDerZeile returns documents only when current list
        // data exist.
        TListenDaten* d = AktuelleDaten();
        const QString& id = (*l)[size_t(rec)].BelegID;
        // The pages lie in the list data and hold one document at a time. So the check covers the
        // data object as well as the id: the same id under other list data has to be loaded again
        // there.
        if (seitenStand->daten != d || seitenStand->id != id) {
            ArchivBelegSeitenLaden(*d, id);
            *seitenStand = {d, id};
        }
        return &d->BASDataList;
    };
    // The position of the name in the field list is the column in the row. An unknown name or a
    // position outside the rows gives an invalid QVariant; the name comparison is case-sensitive.
    const auto feld = [](const QStringList& felder, const std::vector<QVariantList>& rows, int rec, const QString& f) -> QVariant {
        const int i = int(felder.indexOf(f));
        return rec >= 0 && rec < int(rows.size()) && i >= 0 ? rows[size_t(rec)].value(i) : QVariant();
    };
    if (lauf) {
        lauf->Bind(LaufFelder(), [laeufe] { return int(laeufe().size()); },
                   [laeufe, feld](int rec, const QString& f) { return feld(LaufFelder(), laeufe(), rec, f); });
        gebunden = true;
    }
    if (zeile) {
        zeile->Bind(ZeilenFelder(), [zeilen] { return int(zeilen().size()); },
                    [zeilen, feld](int rec, const QString& f) { return feld(ZeilenFelder(), zeilen(), rec, f); });
        gebunden = true;
    }
    if (detail) {
        detail->Bind(DetailFelder(), [details] { return int(details().size()); },
                     [details, feld](int rec, const QString& f) { return feld(DetailFelder(), details(), rec, f); });
        gebunden = true;
    }
    if (zeileBA) {
        zeileBA->Bind(ZeilenFelder(), [zeilenBA] { return int(zeilenBA().size()); },
                      [zeilenBA, feld](int rec, const QString& f) { return feld(ZeilenFelder(), zeilenBA(), rec, f); });
        gebunden = true;
    }
    if (belege) {
        ListeBinden(*belege, BelegFelder(), belegeDerZeile, [](const TZVZDetailBelegArchivData& b, const QString& f) -> QVariant {
            if (f.compare(QLatin1String("BelegID"), Qt::CaseInsensitive) == 0)
                return b.BelegID;
            if (f.compare(QLatin1String("Seiten"), Qt::CaseInsensitive) == 0)
                return b.Seiten;
            // The first two names are handled above and the rest follow DetailFelder, hence the
            // offset of 2: "ZVZDetail.OP_Datum" stands at index 4 and reads column 2 of the detail
            // row. An unknown name gives a negative index and so an empty value.
            return b.ZVZDetail.value(int(BelegFelder().indexOf(f)) - 2);
        });
        gebunden = true;
    }
    if (seiten) {
        ListeBinden(*seiten, SeitenFelder(), seitenDesBelegs, [](const TArchivBelegSeiten& s, const QString& f) {
            // Same order as SeitenFelder.
            const QVariantList werte = {s.Seite, s.Seiten, s.BelegID, s.Picture};
            return werte.value(int(SeitenFelder().indexOf(f)));
        });
        gebunden = true;
    }
    if (auto* p = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("Statisch")))) {
        // One row with list data, none without.
        p->Bind(StatischFelder(), [listenDaten] { return listenDaten() ? 1 : 0; }, [belegeDerZeile, listenDaten](int, const QString& f) -> QVariant {
            const TListenDaten* d = listenDaten();
            if (!d)
                return {};
            const int i = int(StatischFelder().indexOf(f));
            // Index 5 is AktuelleAnzahlBelege. The call brings the count up to date for the line
            // the archive pipeline is on, so it has to come before the values are collected below.
            // A field inserted ahead of it in StatischFelder would shift this index.
            if (i == 5)
                belegeDerZeile();
            const QVariantList werte = {d->VonKtoNr, d->BisKtoNr, int(d->ListenID), d->OPNachProjekten ? 1 : 0,
                                        d->BelegArchivBelegeDrucken ? 1 : 0, d->AktuelleAnzahlBelege, d->BelegArchivAktiv ? 1 : 0,
                                        d->BelegArchivBuchungskopfDrucken ? 1 : 0, d->BelegArchivVertraulicheDrucken ? 1 : 0,
                                        d->BelegArchivPDFMitLinks ? 1 : 0, d->inEuro ? 1 : 0};
            return werte.value(i);
        });
        gebunden = true;
    }
    // The document is named after the list and the first run's date.
    if (ohneDaten)
        return gebunden;
    // Column 2 of a run row is its Datum. The name stays unchanged when there are no current list
    // data or no runs.
    m.onDocumentName = [laeufe](TPipelineMgr&, QString& name, QString&) {
        const TListenDaten* d = AktuelleDaten();
        if (d && !laeufe().empty())
            name = Dokumentname(*d, laeufe().front().value(2).toString());
    };
    return gebunden;
}

// Holds the installed factory between Installieren and Entfernen, which both have to work on the
// same pointer.
std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

TListenDaten::TListenDaten() = default;
TListenDaten::~TListenDaten() = default;

TUniversalFilter* TListenDaten::UniversalFilterOP()
{
    if (!fUniversalFilterOP) {
        fUniversalFilterOP = std::make_unique<TUniversalFilter>();
        // ZeilenFilter is moved into the filter on the first call and is empty afterwards, so it
        // must be set before that; a value assigned later has no effect.
        if (ZeilenFilter)
            fUniversalFilterOP->SetValueFilter(std::move(ZeilenFilter));
        // The callback captures this, so the list data must stay at their address as long as the
        // filter is in use. It can only narrow the selection: a record already rejected stays
        // rejected.
        fUniversalFilterOP->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
            auto* z = dynamic_cast<TZahlungsverkehrZeile*>(instance);
            displayIf = displayIf && z && OPFilter(*z);
        };
    }
    return fUniversalFilterOP.get();
}

TUniversalFilter* TListenDaten::UniversalFilterZVZD()
{
    if (!fUniversalFilterZVZD) {
        fUniversalFilterZVZD = std::make_unique<TUniversalFilter>();
        // Same scheme as for the lines, but without a value filter; here the details are tested
        // for their representative.
        fUniversalFilterZVZD->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
            auto* d = dynamic_cast<TZahlungsZeileDetail*>(instance);
            displayIf = displayIf && d && ZVZDFilter(*d);
        };
    }
    return fUniversalFilterZVZD.get();
}

bool TListenDaten::OPFilter(TZahlungsverkehrZeile& z) const
{
    // The representative matters only in AutomVerteterEMail mode, and the range test comes first
    // to spare its lookup. In that mode a VertreterFilter of 0 selects exactly the lines without a
    // representative.
    return imBereich(*this, ktonrDerZeile(z)) && (!AutomVerteterEMail || vertreterDerZeile(*this, z) == VertreterFilter);
}

bool TListenDaten::ZVZDFilter(TZahlungsZeileDetail& d) const
{
    // In AutomVerteterEMail mode the whole line was already chosen by its customer's
    // representative, so its details all pass. Otherwise the open item must name the wanted
    // representative as first or second; a detail whose open item cannot be read is hidden.
    if (VertreterFilter == 0 || AutomVerteterEMail)
        return true;
    TOPHeader op;
    return LiesID(op, d.fOP_Header_ID) && (op.fVertreter_1_ID == VertreterFilter || op.fVertreter_2_ID == VertreterFilter);
}

// Null while no TDatenAktiv exists. Returned by reference so that TDatenAktiv can replace the
// pointer.
TListenDaten*& AktuelleDaten()
{
    static TListenDaten* d = nullptr;
    return d;
}

// Remembers the previous data and restores them on destruction, so activations may be nested as
// long as they end in reverse order. The data are not owned and must outlive this object.
TDatenAktiv::TDatenAktiv(TListenDaten& daten) : fVorher(AktuelleDaten()) { AktuelleDaten() = &daten; }

TDatenAktiv::~TDatenAktiv() { AktuelleDaten() = fVorher; }

const std::vector<int32_t>& VertreterListe(TListenDaten& daten)
{
    // The result is computed once per list data; changes to the runs or to VertreterFilter after
    // the first call no longer affect it. Outside AutomVerteterEMail mode the list stays empty.
    if (daten.VertreterGelesen)
        return daten.Vertreter;
    daten.VertreterGelesen = true;
    if (!daten.AutomVerteterEMail)
        return daten.Vertreter;
    daten.MahnungOhneVertreter = false;
    // Reads the lines without UniversalFilterOP, because OPFilter compares with VertreterFilter
    // and would hide the representatives that are to be found here. Lines with representatives 3,
    // 0, 5, 3 give the list 3, 5 and set MahnungOhneVertreter; with VertreterFilter 5 the list is
    // just 5, and the flag is set all the same.
    for (int32_t laufID : daten.ZVListe)
        for (int32_t id : zeilenSortiert(laufID)) {
            TZahlungsverkehrZeile z;
            if (!LiesID(z, id))
                continue;
            const int32_t v = vertreterDerZeile(daten, z);
            if (v == 0)
                daten.MahnungOhneVertreter = true;
            else if ((daten.VertreterFilter == 0 || v == daten.VertreterFilter)
                     && std::find(daten.Vertreter.begin(), daten.Vertreter.end(), v) == daten.Vertreter.end())
                daten.Vertreter.push_back(v);
        }
    return daten.Vertreter;
}

QString Dokumentname(const TListenDaten& daten, const QString& laufDatum)
{
    // List ids other than collection and dunning are named as payment lists. The representative is
    // added only for dunning lists.
    if (daten.ListenID == kEinziehungsvorschlagsliste)
        return QStringLiteral("Einziehungsliste ") + laufDatum;
    if (daten.ListenID != kMahnvorschlagsliste)
        return QStringLiteral("Zahlungsliste ") + laufDatum;
    QString name = QStringLiteral("Mahnliste ") + laufDatum;
    TVertreter v;
    // The outer trim removes the joining space when one of the two name parts is empty.
    if (daten.VertreterFilter != 0 && LiesID(v, daten.VertreterFilter))
        name += QStringLiteral(" für ") + (v.LName1().trimmed() + u' ' + v.LName2().trimmed()).trimmed();
    return name;
}

// Order as in the rows of LaufZeilen. Column 0 must remain the id, by which the lines are loaded,
// and column 2 the date, which goes into the document name.
QStringList LaufFelder()
{
    return {QStringLiteral("ID"),           QStringLiteral("Bezeichnung"),          QStringLiteral("Datum"),
            QStringLiteral("ZahlungsverkehrModus"), QStringLiteral("ZV_Zahlart"),   QStringLiteral("Erstellungsdatum"),
            QStringLiteral("Durchfuehrungsdatum"), QStringLiteral("Bestandskontroll_Nr2"), QStringLiteral("Hausbank"),
            QStringLiteral("IBAN"),         QStringLiteral("BIC"),                  QStringLiteral("SummeBetrag"),
            QStringLiteral("SummeSkonto"),  QStringLiteral("Anzahl")};
}

// Order as in the rows of ZeilenDesLaufs; the id in column 0 leads to the details and the
// documents.
QStringList ZeilenFelder()
{
    return {QStringLiteral("ID"),          QStringLiteral("Zeilennummer"), QStringLiteral("Kontonummer"),
            QStringLiteral("Kurztext"),    QStringLiteral("IBAN"),         QStringLiteral("BIC"),
            QStringLiteral("SummeBetrag"), QStringLiteral("SummeSkonto"),  QStringLiteral("Waehrung"),
            QStringLiteral("AnzahlOP")};
}

// Order as in the rows of DetailsDerZeile. BelegFelder takes over these names, and entstehungsUIDs
// reads the id from column 0.
QStringList DetailFelder()
{
    return {QStringLiteral("ID"),        QStringLiteral("OP_Nummer"),  QStringLiteral("OP_Datum"), QStringLiteral("Faellig_Am"),
            QStringLiteral("OP_Projektnummer"), QStringLiteral("Zahlbetrag"), QStringLiteral("Skontobetrag")};
}

QStringList StatischFelder()
{
    return {QStringLiteral("VonKtoNr"),        QStringLiteral("BisKtoNr"),
            QStringLiteral("ListenID"),        QStringLiteral("OPNachProjekten"),
            QStringLiteral("BelegArchivBelegeDrucken"), QStringLiteral("AktuelleAnzahlBelege"),
            QStringLiteral("BelegArchivAktiv"), QStringLiteral("BelegArchivBuchungskopfDrucken"),
            QStringLiteral("BelegArchivVertraulicheDrucken"), QStringLiteral("BelegArchivPDFMitLinks"),
            QStringLiteral("inEuro")};
}

QStringList BelegFelder()
{
    QStringList f = {QStringLiteral("BelegID"), QStringLiteral("Seiten")};
    for (const QString& d : DetailFelder())
        f << QStringLiteral("ZVZDetail.") + d;
    return f;
}

QStringList SeitenFelder() { return {QStringLiteral("Seite"), QStringLiteral("Seiten"), QStringLiteral("BelegID"), QStringLiteral("Picture")}; }

std::vector<QVariantList> LaufZeilen(TListenDaten& daten)
{
    std::vector<QVariantList> rows;
    for (int32_t id : daten.ZVListe) {
        TZahlungsverkehr lauf;
        // A run that can no longer be read is left out, so row positions need not match positions
        // in ZVListe.
        if (!LiesID(lauf, id))
            continue;
        THausbank hb;
        TBaseBank bank;
        const bool mitHb = LiesID(hb, lauf.fHausbank_ID);
        const bool mitBank = mitHb && LiesID(bank, hb.fBank_ID);
        Currency summe, skonto;
        int zeilen = 0;
        // Sums and count cover only the lines that pass the list's filter. Amounts are rounded per
        // line, the discount only after adding: two amounts of 10.004 give 20.00, while two
        // discounts of 1.004 give 2.01.
        jeZeileImBereich(daten, id, [&](TZahlungsverkehrZeile& z) {
            summe += zeilenBetrag(daten, z);
            skonto -= z.LSummeSkonto();
            ++zeilen;
        });
        rows.push_back({id, lauf.LBezeichnung().trimmed(), datum(lauf.LDatum()), int(lauf.fZahlungsverkehrModus_ID),
                        int(lauf.fZV_Zahlart_ID), datum(lauf.LErstellungsdatum()), datum(lauf.LDurchfuehrungsdatum()),
                        lauf.LBestandskontroll_Nr2().trimmed(), mitHb ? QString::number(int32_t(hb.fCode)) : QString(),
                        mitHb ? hb.LIBAN().trimmed() : QString(), mitBank ? bank.LSwiftcode().trimmed() : QString(),
                        summe.ToDouble(), EB::AufCent(skonto).ToDouble(), zeilen});
    }
    return rows;
}

std::vector<QVariantList> ZeilenDesLaufs(TListenDaten& daten, int32_t laufID)
{
    std::vector<QVariantList> rows;
    jeZeileImBereich(daten, laufID, [&rows, &daten](TZahlungsverkehrZeile& z) {
        const int32_t id = z.fID;
        TKonto* konto = z.LKonto();
        // A line written to a file shows the bank data it was written with.
        QString iban = z.LAB_Bankkonto().trimmed(), bic = z.LAB_BANK_Swiftcode().trimmed();
        // While the line refers to a bank record of the address, that record replaces both stored
        // values. If its bank is not found the BIC becomes empty instead of keeping the stored
        // one, so IBAN and BIC never come from different sources.
        if (TAdresseBank* ab = z.fAdresse_Bank_ID != 0 ? z.LAdresse_Bank() : nullptr) {
            iban = ab->LBankkonto().trimmed();
            TBaseBank bank;
            bic = LiesID(bank, ab->fBank_ID) ? bank.LSwiftcode().trimmed() : QString();
        }
        TWaehrung* w = z.LWaehrung();
        rows.push_back({id, int(z.fZeilennummer), konto ? konto->LKtonr().trimmed() : QString(),
                        konto ? konto->LKurztext().trimmed() : QString(), iban, bic, zeilenBetrag(daten, z).ToDouble(),
                        EB::AufCent(-z.LSummeSkonto()).ToDouble(), w ? w->LBezeichnung().trimmed() : QString(),
                        int(z.LDetailZeilenCount())});
    });
    return rows;
}

std::vector<QVariantList> DetailsDerZeile(TListenDaten& daten, int32_t zeileID)
{
    // By due date, by project number first when asked.
    int8_t keyNo = 0;
    // As with the lines, only the index number is used; choosing the index is what sets the sort
    // order.
    TKeyBuffer key;
    if (daten.OPNachProjekten)
        TZahlungsZeileDetail::MakeKeyZahlungsZeileIDOPProjektnummerFaelligAmID(keyNo, key, zeileID, QString(), TDateTime(), 0);
    else
        TZahlungsZeileDetail::MakeKeyZahlungsZeileIDFaelligAmID(keyNo, key, zeileID, TDateTime(), 0);
    std::vector<QVariantList> rows;
    TZahlungsZeileDetail d;
    const bool mahnung = daten.ListenID == kMahnvorschlagsliste;
    gefiltertLesen(d, keyNo, zeileID, daten.UniversalFilterZVZD(), [&] {
        TOPHeader op;
        const bool mitOP = LiesID(op, d.fOP_Header_ID);
        // A dunning amount is negated for a multiplier of -1, the opposite of what bewegung does,
        // because payment movements carry the reverse sign: dunning 50.00 with -1 is listed as
        // -50.00.
        const Currency betrag = mahnung ? EB::AufCent(d.Multiplikator() == -1 ? -d.LMahnbetrag_Inl() : d.LMahnbetrag_Inl()) : bewegung(d, d.fOP_Bewegung_ID);
        rows.push_back({int32_t(d.fID), mitOP ? op.LOP_Nummer().trimmed() : QString(), mitOP ? datum(op.LOP_Datum()) : QString(),
                        datum(d.LFaellig_Am()), d.LOP_Projektnummer().trimmed(), betrag.ToDouble(),
                        bewegung(d, d.fOP_Bew_Skonto_ID).ToDouble()});
    });
    return rows;
}

const std::vector<TZVZDetailBelegArchivData>* ArchivBelegeLaden(TListenDaten& daten, int32_t zeileID)
{
    // Null means that documents are not printed at all; a line that merely has none gets a pointer
    // to an empty list.
    if (!glbBelegArchivAktiv || !daten.BelegArchivBelegeDrucken || zeileID == 0)
        return nullptr;
    auto [it, neu] = daten.DataListListCache.try_emplace(zeileID);
    TOneZVZCache& cache = it->second;
    // An existing entry without ids is final as well: the line has no documents and its details
    // are not read again. Only an entry that has ids but is not yet loaded goes on.
    if (!neu && (cache.Geladen || cache.FBAUsedBarcodes.empty()))
        return &cache.FArchivDataListe;
    WaitStart();
    // Ends the wait display on each way out, including the early return below and exceptions.
    const auto warten = qScopeGuard([] { WaitStop(); });
    const std::vector<QVariantList> details = DetailsDerZeile(daten, zeileID);
    const std::vector<QString> uids = entstehungsUIDs(details);
    for (const QString& uid : uids)
        if (!uid.isEmpty())
            cache.FBAUsedBarcodes.insert(uid);
    if (cache.FBAUsedBarcodes.empty())
        return &cache.FArchivDataListe;
    // Set before the archive is called, so a call that raises is not repeated for this line.
    cache.Geladen = true;
    // One call to the archive for a group of ids, then each document from its cache.
    ArchivVorladen(cache.FBAUsedBarcodes);
    // Several open items can come from one document; it is listed once, with the first detail that
    // refers to it. Ids A, empty, B, A give two entries, with details 0 and 2. A document the
    // archive does not deliver is listed with 0 pages.
    std::set<QString> genommen;
    for (size_t i = 0; i < details.size(); ++i) {
        if (uids[i].isEmpty() || !genommen.insert(uids[i]).second)
            continue;
        IGenericBeleg* beleg = ArchivBeleg(uids[i]);
        cache.FArchivDataListe.push_back({details[i], uids[i], beleg ? beleg->GetSeitenAnzahl() : 0});
    }
    return &cache.FArchivDataListe;
}

const std::vector<TArchivBelegSeiten>& ArchivBelegSeitenLaden(TListenDaten& daten, const QString& belegID)
{
    // Replaces the pages of the previous document, so references returned earlier now show the new
    // ones. Nothing is checked here; the caller decides whether a reload is needed.
    daten.BASDataList = ArchivSeiten(belegID);
    return daten.BASDataList;
}

std::unique_ptr<TPipelineMgr> ErzeugePipelines(QObject*)
{
    auto m = TPipelineMgr::CreateDefault(QStringLiteral("OPListe"));
    // The names on the left are those that binden looks up, so the two must be changed together;
    // the pipelines have to be added before binden runs.
    const std::pair<const char*, const char*> pipelines[] = {{"Zahlungsverkehr", "TZahlungsverkehr"},
                                                             {"ZahlungsverkehrZeile", "TZahlungsverkehrZeile"},
                                                             {"ZahlungsZeileDetail", "TZahlungsZeileDetail"},
                                                             {"ZahlungsverkehrZeile_BA", "TZahlungsverkehrZeile"},
                                                             {"ArchivBelege", "TZVZDetailBelegArchivData"},
                                                             {"ArchivBelegSeiten", "TArchivBelegSeiten"},
                                                             {"Statisch", "TOPListeStaticData"}};
    for (const auto& [name, klasse] : pipelines) {
        auto* p = m->Add<TObjectListPipeline>(QString::fromLatin1(name));
        p->SetProp(QStringLiteral("UserName"), QString::fromLatin1(name));
        p->SetInstanceClass(QString::fromLatin1(klasse));
    }
    binden(*m);
    return m;
}

// The list factory receives the test for its lists, the function that builds a manager and the one
// that binds a manager to the data.
void Installieren() { PipelineFabrikInstallieren<Banking::TListenFabrik<IstLaufListe, ErzeugePipelines, binden>>(fabrik()); }

void Entfernen() { PipelineFabrikEntfernen(fabrik()); }

} // namespace ZVListe
