#include "app/balances/Kontoblatt.h"

#include "app/balances/BilanzHilfen.h"
#include "app/balances/KontenLesen.h"
#include "app/balances/KontoBriefe.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/SharedMandantKl.h"

#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "plugins/actions/ActionMgr.h"

#include "base/records/Filters.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecordSet.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"

#include <QtCore/QBuffer>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringList>

#include <QtGui/QImage>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

using namespace Bilanzlisten;

namespace {

// Movements of a sheet whose journal lines are read together: a few megabytes at most.
constexpr size_t kStueck = 4096;

// The running debit, credit and balance of an account.
struct Laufend {
    Currency soll, haben, saldo;
    void add(TKontoBlattDetailData& z) { add(z, z.Soll, z.Haben); }
    // A line in another currency enters with its home-currency amounts.
    void add(TKontoBlattDetailData& z, Currency sollHeim, Currency habenHeim)
    {
        z.SollHeim = sollHeim;
        z.HabenHeim = habenHeim;
        soll += sollHeim;
        haben += habenHeim;
        saldo += sollHeim - habenHeim;
        z.SollUmsatz = soll;
        z.HabenUmsatz = haben;
        z.Saldo = saldo;
    }
    void reset() { soll = haben = saldo = Currency(); }
};

// The sums of one currency in a fiscal year: its opening balance, debits and credits, in the
// currency and in home currency. One entry holds both, so each currency's sums have their
// (possibly empty) opening and each opening its sums.
struct Posten {
    Currency eb, soll, haben;
    Currency ebHeim, sollHeim, habenHeim;
};

bool sichtbar(const TKontoBlattDetailData& z)
{
    return (z.KontoBewegung_ID != 0 && !z.NullZeileFiltern) || z.Soll != Currency() || z.Haben != Currency();
}

// The net amount of a movement in home currency.
Currency nettoHeim(TBaseKontoBewegung& b, const TWaehrungDaten* heim)
{
    if (heim && int32_t(b.fWaehrung_1_ID) == heim->ID)
        return Currency(b.fNetto_KB);
    return SaldoBetrag(b, QStringLiteral("Netto_KB"))->CurrencyFromWEH(heim);
}

// An input-tax posting with the detail of the plain input tax and no amount in any part: the
// line is hidden, it only carries the VAT detail.
bool leereVorsteuerZeile(const TBaseKontoBewegung& b)
{
    if (b.LBuchungstyp_Nr() != btSteuer || b.LMwst_Art_Nr() != maVorsteuer || b.fUVA_Detail_ID == 0)
        return false;
    const bool mwst = b.LBetragstyp_Nr() == btMwst, netto = b.LBetragstyp_Nr() == btNetto;
    const Currency z;
    for (const TCurrencyField* f : {&b.fNetto_KB, &b.fNetto_KB_Euro, &b.fNetto_KB_Fremd, &b.fMwst_KB, &b.fMwst_KB_Euro, &b.fMwst_KB_Fremd}) {
        const bool istMwst = f == &b.fMwst_KB || f == &b.fMwst_KB_Euro || f == &b.fMwst_KB_Fremd;
        if ((mwst && !istMwst) || (netto && istMwst))
            continue;
        if (Currency(*f) != z)
            return false;
    }
    TBaseUVADetail d;
    return OPLiesID(d, b.fUVA_Detail_ID) && d.LSteuer_Art_Nr() == svVorsteuer;
}

// "Konto: <number> OP: <date> <number>" of an open item; empty without one.
QString opText(int32_t opID)
{
    TBaseOPHeader op;
    if (opID == 0 || !OPLiesID(op, opID))
        return QString();
    TBaseKonto k;
    const QString nr = op.fKonto_ID != 0 && OPLiesID(k, op.fKonto_ID) ? k.LKtonr().trimmed() : QString();
    return QStringLiteral("Konto: ") + nr + QStringLiteral(" OP: ") + Qd(op.LOP_Datum()).toString(QStringLiteral("dd.MM.yyyy")) + u' '
           + op.LOP_Nummer().trimmed();
}

// The payment purpose and then the payment reference of a voucher; none without a purpose record.
QStringList verwendungszweck(int32_t jouHeadID)
{
    TBaseJournalHeader h;
    TBaseVerwendungszweck v;
    if (!OPLiesID(h, jouHeadID) || !OPLiesID(v, h.fVerwendungszweck_ID))
        return {};
    return {v.LVerwendungszweck().trimmed(), v.LZahlungsreferenz().trimmed()};
}

// " (<VAT kind> <rate>)" of a movement with a VAT kind; empty for one without.
QString mwstHinweis(TKontoBewegung& m)
{
    if (m.LMwst_Art_Nr() == maKeine)
        return QString();
    TDDEnum* e = m.LMwst_Art();
    return QStringLiteral(" (") + (e ? e->GetShort() : QString()) + u' '
           + FormatFloat(QStringLiteral("#0.0"), Currency(m.fMwst_Prozent).ToDouble()) + u')';
}

// What a sheet line needs of the movements of a journal line, read once per line.
struct TZeilenBewegung {
    int32_t id = 0, konto = 0, vormerk = 0, akonto = 0, vereinnahmt = 0;
    bool soll = false, haupt = false;
};

TZeilenBewegung zeilenBewegung(const TBaseKontoBewegung& m)
{
    return {int32_t(m.fID), int32_t(m.fKonto_ID), int32_t(m.fVormerk_Konto_ID), int32_t(m.fAkonto_OP_Header_ID),
            int32_t(m.fVereinnahmt_OPH_ID), bool(m.fSollbuchung), m.LBuchungstyp_Nr() == btHaupt};
}

// g is the caller's reader, kept for a run of lines.
std::vector<TZeilenBewegung> bewegungenDerZeile(int32_t jouZeileID, TBaseKontoBewegung& g)
{
    std::vector<TZeilenBewegung> r;
    if (jouZeileID == 0)
        return r;
    auto nehmen = [&](const TBaseKontoBewegung& m) {
        if (int32_t(m.fJouZeile_ID) != jouZeileID)
            return false;
        r.push_back(zeilenBewegung(m));
        return true;
    };
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyRJournal_Zeile(jouZeileID);
    g.GetPB()->Get(9);
    if (g.GetPB()->status() != 0 || !nehmen(g))
        return r;
    // The rest in batches of one extended read each: a journal line mostly holds a main and a
    // contra movement and perhaps a tax one, so a sheet line costs two engine calls here.
    for (int batch = 3;; batch = 16) {
        std::vector<TRecord*> gelesen;
        IntNextExtended(g.GetPB(), nullptr, batch, gelesen, 36, false, false);
        const std::vector<std::unique_ptr<TRecord>> besitz(gelesen.begin(), gelesen.end());
        for (const auto& rec : besitz)
            if (!nehmen(static_cast<const TBaseKontoBewegung&>(*rec)))
                return r;
        if (int(besitz.size()) < batch)
            return r;
    }
}

// The movements of the journal lines ids (ascending, none 0), each line's as bewegungenDerZeile
// gives them. Where the lines lie close together, as a busy account's do when it takes part in
// most vouchers, one walk over their stretch of the line key reads them, the lines between
// included, instead of two reads a line.
void bewegungenDerZeilen(const std::vector<int32_t>& ids, TBaseKontoBewegung& g,
                         std::unordered_map<int32_t, std::vector<TZeilenBewegung>>& r)
{
    if (ids.empty())
        return;
    const int64_t spanne = int64_t(ids.back()) - ids.front() + 1;
    if (ids.size() < 8 || spanne > 4 * int64_t(ids.size())) {
        for (const int32_t id : ids)
            r.emplace(id, bewegungenDerZeile(id, g));
        return;
    }
    for (const int32_t id : ids)
        r.emplace(id, std::vector<TZeilenBewegung>());
    auto nehmen = [&](const TBaseKontoBewegung& m) {
        const int32_t zeile = int32_t(m.fJouZeile_ID);
        if (zeile > ids.back())
            return false;
        if (auto it = r.find(zeile); it != r.end())
            it->second.push_back(zeilenBewegung(m));
        return true;
    };
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyRJournal_Zeile(ids.front());
    g.GetPB()->Get(9);
    if (g.GetPB()->status() != 0 || !nehmen(g))
        return;
    for (;;) {
        std::vector<TRecord*> gelesen;
        constexpr int kSchub = 64;
        IntNextExtended(g.GetPB(), nullptr, kSchub, gelesen, 36, false, false);
        const std::vector<std::unique_ptr<TRecord>> besitz(gelesen.begin(), gelesen.end());
        for (const auto& rec : besitz)
            if (!nehmen(static_cast<const TBaseKontoBewegung&>(*rec)))
                return;
        if (int(besitz.size()) < kSchub)
            return;
    }
}

// The down-payment and the received open item named by the movements of a journal line; a later
// movement's text replaces an earlier one's. A movement without VAT kind of its own learns the VAT
// kind from the naming movement, else from that one's contra movement.
std::pair<QString, QString> opInfoTexte(TKontoBewegung& b, const std::vector<TZeilenBewegung>& zeile)
{
    std::pair<QString, QString> r;
    const bool ohneMwst = b.LMwst_Art_Nr() == maKeine;
    auto text = [&](const TZeilenBewegung& zb, int32_t opID) {
        QString t = opText(opID);
        if (t.isEmpty() || !ohneMwst)
            return t;
        // Only a naming movement is read whole, for its VAT kind.
        TKontoBewegung m;
        if (!OPLiesID(m, zb.id))
            return t;
        QString hinweis = mwstHinweis(m);
        if (hinweis.isEmpty())
            if (auto gegen = m.ZeilenGegenKto())
                hinweis = mwstHinweis(*gegen);
        return t + hinweis;
    };
    for (const TZeilenBewegung& zb : zeile) {
        if (zb.akonto != 0)
            r.first = text(zb, zb.akonto);
        if (zb.vereinnahmt != 0)
            r.second = text(zb, zb.vereinnahmt);
    }
    return r;
}

// Appends a text after a line break, the break only when both are non-empty.
void mitZeilenumbruch(QString& text, const QString& zusatz)
{
    text = text.isEmpty() || zusatz.isEmpty() ? text + zusatz : text + QStringLiteral("\r\n") + zusatz;
}

// The open items of a contra movement, shown on the open-item collection account's sheet; none
// when the contra movement lies on that account as well, where they would only repeat the line.
QString gegenOPInfo(int32_t gegenID, int32_t opZusKontoID)
{
    TKontoBewegung g;
    if (gegenID == 0 || opZusKontoID == 0 || !OPLiesID(g, gegenID) || int32_t(g.fKonto_ID) == opZusKontoID)
        return QString();
    return g.LOPInfo(0);
}

// The document types of adjustment bookings; read once per account.
std::set<int32_t> umNachBelegarten()
{
    std::set<int32_t> r;
    TBaseBelegart a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (a.fUm_Und_Nachbuchungen)
            r.insert(int32_t(a.fID));
    return r;
}

// The next record of a long key range read in the sheet's snapshot, served from batches of one
// extended read each; the switch holds for this step only, so no other read of the line changes.
void vorabWeiter(TRecord& r)
{
    const bool vorher = ssMKAccUseTB;
    ssMKAccUseTB = true;
    const auto zurueck = qScopeGuard([vorher] { ssMKAccUseTB = vorher; });
    r.GetPB()->Next();
}

// A G/L account with an entry in the VAT collective-account table.
bool istMwstSammelkonto(int32_t sachkontoID)
{
    TBaseMwstSammelkonto m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (int32_t(m.fSachkonto_ID) == sachkontoID)
            return true;
    return false;
}

// Whether the year after bj carries a typed opening balance of the account (not automatic, or
// carried to an opening-balance account): then the earlier year closes with its sum lines too.
bool folgejahrMitEigenerEB(const TBuchungsjahr& bj, int32_t kontoID)
{
    auto folge = TBuchungsjahr::CreateByDate(TDateTime(bj.LBis_Datum().DatePart() + 1));
    if (!folge)
        return false;
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4, 9});
    sj.SetKeyNach_Jahr(int32_t(folge->fID), kontoID, 0);
    for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && int32_t(sj.fBuchungsjahr_ID) == int32_t(folge->fID)
                             && int32_t(sj.fKonto_ID) == kontoID;
         sj.GetPB()->Next())
        if (!sj.fEB_Automatisch || sj.fSach_EBKonto_ID != 0)
            return true;
    return false;
}

// The account row with that id, deleted ones too.
bool kontoLesen(TKonto& k, int32_t kontoID)
{
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

// Whether a movement of the period passes the sheet's movement filter: the filter decides which
// accounts have movements too.
bool gefilterteBewegungZwischen(int32_t kontoID, const TStaticKontoData& s)
{
    TKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(kontoID, Tdt(s.vonDatum), QString(), 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && int32_t(b.fKonto_ID) == kontoID && Qd(b.LBelegdatum()) <= s.bisDatum;
         b.GetPB()->Next())
        if (s.BewegungsFilter(b))
            return true;
    return false;
}

} // namespace

TKontoBlattBerechnung*& glbKontoBlattBerechnung()
{
    static TKontoBlattBerechnung* aktuell = nullptr;
    return aktuell;
}

TKontoBlattBerechnung::TKontoBlattBerechnung()
{
    StaticData.BelegArchivAktiv = glbBelegArchivAktiv || glbVOZeraMgr().Aktiv();
}
TKontoBlattBerechnung::~TKontoBlattBerechnung()
{
    if (glbKontoBlattBerechnung() == this)
        glbKontoBlattBerechnung() = nullptr;
}

void TKontoBlattBerechnung::ClearAllCache()
{
    DataListListCache.clear();
    fVorab.clear();
    fDetailFuer.reset();
    BASDataList.clear();
}

namespace {

void archivFunktionPruefen(const QString& name)
{
    if (!glbActionMgr()->FindActionByName(name))
        throw EValidationViolation(QStringLiteral("Die Belege des Belegarchivs können mit dem Kontoblatt noch nicht gedruckt werden."));
}

} // namespace

QByteArray ArchivSeitenBild(const QImage* bild)
{
    QByteArray png;
    if (!bild || bild->isNull())
        return png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    bild->save(&puffer, "PNG");
    return png;
}

void ArchivBelegeVorladen(const std::vector<QString>& ids)
{
    static const QString name = QStringLiteral("PPBelegeByExterneUIDIntoCache");
    constexpr size_t kGruppe = 19;
    if (ids.empty())
        return;
    archivFunktionPruefen(name);
    for (size_t i = 0; i < ids.size(); i += kGruppe) {
        QStringList gruppe;
        for (size_t j = i; j < std::min(ids.size(), i + kGruppe); ++j)
            gruppe << ids[j];
        glbActionMgr()->CallPublicFunction(name, {gruppe.join(u',')});
    }
}

IGenericBeleg* ArchivBelegAusCache(const QString& id)
{
    static const QString name = QStringLiteral("PPBelegByExterneUIDCached");
    archivFunktionPruefen(name);
    const QVariant v = glbActionMgr()->CallPublicFunction(name, {id});
    return reinterpret_cast<IGenericBeleg*>(quintptr(v.toULongLong()));
}

const std::vector<TKontoBlattDetailBelegArchivData>& TKontoBlattBerechnung::PipeNeedsDataBA(int32_t kontoID)
{
    static const std::vector<TKontoBlattDetailBelegArchivData> keine;
    if (!glbBelegArchivAktiv || !StaticData.BelegArchivBelegeDrucken || kontoID == 0)
        return keine;
    Konto(kontoID);
    TOneKontoCache& c = *DataListListCache.at(kontoID);
    if (c.BAList)
        return *c.BAList;
    std::vector<TKontoBlattDetailBelegArchivData> liste;
    if (!c.BAUsedBarcodes.empty()) {
        ArchivBelegeVorladen(c.BAUsedBarcodes);
        std::set<QString> gesehen;
        for (size_t i = 0; i < c.Zeilen.size(); ++i) {
            const QString& id = c.Zeilen[i].ExterneUID;
            if (id.isEmpty() || !gesehen.insert(id).second)
                continue;
            TKontoBlattDetailBelegArchivData d;
            d.BelegID = id;
            d.Zeile = i;
            if (IGenericBeleg* beleg = ArchivBelegAusCache(id))
                d.Seiten = beleg->GetSeitenAnzahl();
            liste.push_back(std::move(d));
        }
    }
    c.BAList = std::move(liste);
    return *c.BAList;
}

const std::vector<TKontoBlattArchivSeite>& TKontoBlattBerechnung::PipeNeedsDataBAS(const TKontoBlattDetailBelegArchivData& beleg)
{
    BASDataList.clear();
    IGenericBeleg* b = ArchivBelegAusCache(beleg.BelegID);
    IGenericBelegSeiten* seiten = b ? b->GetSeitenIG() : nullptr;
    const int n = seiten ? seiten->GetCount() : 0;
    for (int i = 0; i < n; ++i) {
        IGenericBelegSeite* seite = seiten->GetItem(i);
        BASDataList.push_back({beleg.BelegID, seite ? seite->GetSeite() : 0, b->GetSeitenAnzahl(), seite ? seite->GetBild() : nullptr});
    }
    return BASDataList;
}

TKontoBewegung* TKontoBlattBerechnung::KontoBewegung(const TKontoBlattDetailData& z, bool erzwingen)
{
    if (z.KontoBewegung_ID == 0)
        return nullptr;
    const TDetailFuer fuer {z.KontoBewegung_ID, z.IstUVAUUpdate ? z.GegenkontoID : 0, z.IstGegenkontoZeile, z.IstUVAUUpdate};
    if (!fDetailKontoBewegung)
        fDetailKontoBewegung = std::make_unique<TKontoBewegung>();
    TKontoBewegung& m = *fDetailKontoBewegung;
    if (!erzwingen && fDetailFuer == fuer)
        return &m;
    fDetailFuer.reset();
    if (!OPLiesID(m, z.KontoBewegung_ID))
        return nullptr;
    const auto teile = {std::pair {&m.fNetto_KB, &m.fMwst_KB}, std::pair {&m.fNetto_KB_Euro, &m.fMwst_KB_Euro},
                        std::pair {&m.fNetto_KB_Fremd, &m.fMwst_KB_Fremd}};
    if (z.IstGegenkontoZeile) {
        // The contra movement as a line of this sheet: seen from its other side; without input-tax
        // deduction it counts gross and carries no VAT detail.
        m.fSollbuchung = !bool(m.fSollbuchung);
        if (m.fNichtVstAbzugsberch) {
            m.SBetragstyp_Nr(btBrutto);
            if (m.fMitGegenUVADetail)
                for (const auto& [netto, mwst] : teile)
                    *mwst = Currency();
            m.fUVA_Detail_ID = 0;
        }
    }
    if (z.IstUVAUUpdate && z.GegenkontoID != 0) {
        TKontoBewegung g;
        if (OPLiesID(g, z.GegenkontoID) && g.fUVA_Detail_ID != 0) {
            m.fUVA_Detail_ID = int32_t(g.fUVA_Detail_ID);
            m.fMwst_Art_ID = int32_t(g.fMwst_Art_ID);
            m.fMwst_Hausf_ID = int32_t(g.fMwst_Hausf_ID);
            m.fMwst_Bereich_ID = int32_t(g.fMwst_Bereich_ID);
            m.fMwst_Prozent = Currency(g.fMwst_Prozent);
            // A gross amount with the contra side's VAT detail is that detail's net basis.
            if (m.LBetragstyp_Nr() == btBrutto) {
                m.SBetragstyp_Nr(btNetto);
                for (const auto& [netto, mwst] : teile) {
                    *netto = Currency(*netto) + Currency(*mwst);
                    *mwst = Currency();
                }
            }
        }
    }
    // Related records follow the changed ids.
    m.ClearRelations();
    fDetailFuer = fuer;
    return &m;
}

const std::pair<QString, QString>& TKontoBlattBerechnung::kontoTexte(int32_t kontoID)
{
    auto it = fKontoTexte.find(kontoID);
    if (it == fKontoTexte.end()) {
        TKonto k;
        std::pair<QString, QString> t;
        if (kontoLesen(k, kontoID))
            t = {k.LKtonr().trimmed(), k.LKurztext().trimmed()};
        it = fKontoTexte.emplace(kontoID, std::move(t)).first;
    }
    return it->second;
}

namespace {

// The art letter of the options as the reader's kind.
QChar artZeichen(const TStaticKontoData& s)
{
    return s.KontoArt == QLatin1String("K") ? u'K' : s.KontoArt == QLatin1String("L") ? u'L' : u'S';
}

// The sheet's value filter: its own entries test the record read (customer, vendor or G/L
// account), the user's account filter tests that record's account, as the user's filter names
// the account's fields. Built for one read, never streamed.
class TKontoblattWertFilter : public TValueFilter {
public:
    std::shared_ptr<TValueFilter> kontoFilter;
    bool GetIsEmpty() override { return TValueFilter::GetIsEmpty() && (!kontoFilter || kontoFilter->GetIsEmpty()); }
    bool Filter(TRecord* instance) override
    {
        if (!TValueFilter::Filter(instance))
            return false;
        if (!kontoFilter || kontoFilter->GetIsEmpty())
            return true;
        TKonto* k = KontenLesen::KontoDes(instance);
        return k && kontoFilter->Filter(k);
    }
};

// A text bound of the range condition, compared as it stands (no pattern).
TValue* textGrenze(const QString& text)
{
    std::unique_ptr<TValueStringWildCard> v = TValueStringWildCard::CreateAsCopy(text);
    v->fWildcard = false;
    return v.release();
}

} // namespace

std::unique_ptr<TUniversalFilter> TKontoBlattBerechnung::UniversalFilter(bool kopf, int* gefragt) const
{
    const TStaticKontoData& s = StaticData;
    auto wert = std::make_unique<TKontoblattWertFilter>();
    const QString feld = !s.KontoNachMatchcode ? QStringLiteral("Ktonr")
                         : artZeichen(s) == u'S' ? QStringLiteral("Matchcode")
                                                 : QStringLiteral("Adresse_Matchcode");
    // Open ends are the lowest and the highest text.
    wert->AddRange(feld, textGrenze(s.VonKtoNr), textGrenze(s.BisKtoNr.isEmpty() ? FillRightMaxACSStr(QString()) : s.BisKtoNr), false);
    wert->kontoFilter = s.KontoFilter;
    auto filter = std::make_unique<TUniversalFilter>();
    filter->SetValueFilter(std::move(wert));
    if (kopf)
        filter->onFilter = [this, gefragt](TObject* sender, TObject* instance, bool& displayIf) {
            if (gefragt)
                ++*gefragt;
            OnKopfFilter(sender, instance, displayIf);
        };
    return filter;
}

void TKontoBlattBerechnung::OnKopfFilter(TObject*, TObject* instance, bool& displayIf) const
{
    const QChar a = artZeichen(StaticData);
    const TKontoart art = a == u'K' ? kaKundenkonto : a == u'L' ? kaLieferantenkonto : kaSachkonto;
    TKonto* k = KontenLesen::KontoDes(instance);
    displayIf = k && k->LKontoart_Nr() == art && KontoDrucken(int32_t(k->fID));
}

std::vector<int32_t> TKontoBlattBerechnung::Konten() const
{
    std::vector<int32_t> r;
    const std::unique_ptr<TUniversalFilter> filter = UniversalFilter(false);
    kontenLesen(*filter, [&r](int32_t id) {
        r.push_back(id);
        return true;
    });
    return r;
}

TKontoBlattBerechnung::TKontenPruefung TKontoBlattBerechnung::PruefeKontoblattKonten() const
{
    TKontenPruefung p;
    int gefragt = 0;
    const std::unique_ptr<TUniversalFilter> filter = UniversalFilter(true, &gefragt);
    kontenLesen(*filter, [&](int32_t id) {
        p.Erstes = id;
        return false;
    });
    p.EinKonto = gefragt > 0;
    return p;
}

void TKontoBlattBerechnung::kontenLesen(TUniversalFilter& filter, const std::function<bool(int32_t)>& weiter) const
{
    const bool matchcode = StaticData.KontoNachMatchcode;
    const int index = StaticData.IndexNo > 0 ? StaticData.IndexNo : matchcode ? 2 : 1;
    KontenLesen::LesenBis({artZeichen(StaticData), matchcode, StaticData.VonKtoNr, StaticData.BisKtoNr, index}, &filter,
                          [&](TRecord& satz) {
                              TKonto* k = KontenLesen::KontoDes(&satz);
                              return !k || weiter(int32_t(k->fID));
                          });
}

bool TKontoBlattBerechnung::KontoDrucken(int32_t kontoID) const
{
    const TStaticKontoData& s = StaticData;
    auto gelesen = std::make_unique<TKonto>();
    TKonto& k = *gelesen;
    if (!kontoLesen(k, kontoID))
        return false;
    const TBuchungsjahr* bj = AktBuchungsJahr;
    const bool bewegung = s.BewegungsFilter ? gefilterteBewegungZwischen(kontoID, s) : KontoBriefe::BewegungZwischen(kontoID, s.vonDatum, s.bisDatum);
    bool zeigen = bewegung;
    if (!zeigen && !s.NurKontenMitBewegungen) {
        zeigen = true;
        // From the year's first day an account without movements shows only its opening balance.
        if (bj && s.vonDatum == bj->LVon_Datum().ToDate()) {
            TbetragRec eb;
            TBaseSaldoJahr sj;
            sj.GetPB()->SetStatusFilter({4, 9});
            sj.SetKeyNach_Jahr(int32_t(bj->fID), kontoID, 0);
            for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fBuchungsjahr_ID == bj->fID && int32_t(sj.fKonto_ID) == kontoID;
                 sj.GetPB()->Next())
                eb.Addition(SaldoBetrag(sj, QStringLiteral("EB")).get());
            zeigen = !eb.CompareAllZero();
        }
    }
    // A signed comparison: a customer in credit never reaches a positive minimum.
    if (zeigen && s.Mindestbetrag != Currency())
        zeigen = !(KontoBriefe::SaldoZum(k, s.bisDatum, bj) < s.Mindestbetrag);
    if (zeigen && !s.BereichCodeFilter.isEmpty()) {
        int32_t bereich = 0;
        if (k.LKontoart_Nr() == kaLieferantenkonto) {
            if (TBaseLieferant* l = k.LLieferant())
                bereich = int32_t(l->fBereich_Code);
        } else if (k.LKontoart_Nr() == kaKundenkonto) {
            if (TBaseKunde* c = k.LKunde())
                bereich = int32_t(c->fBereich_Code);
        }
        zeigen = QString::number(bereich) == s.BereichCodeFilter;
    }
    if (zeigen)
        fVorab[kontoID] = {std::move(gelesen), bewegung};
    return zeigen;
}

std::vector<int32_t> TKontoBlattBerechnung::DruckKonten() const
{
    std::vector<int32_t> r;
    const std::unique_ptr<TUniversalFilter> filter = UniversalFilter(true);
    kontenLesen(*filter, [&r](int32_t id) {
        r.push_back(id);
        return true;
    });
    return r;
}

const TOneKontoCache& TKontoBlattBerechnung::Konto(int32_t kontoID)
{
    auto it = DataListListCache.find(kontoID);
    if (it != DataListListCache.end()) {
        StaticData.AktuelleAnzahlBelege = int(it->second->BAUsedBarcodes.size());
        return *it->second;
    }
    auto c = std::make_unique<TOneKontoCache>();
    // One consistent view of the account; ended also when an error leaves. The engine's read
    // scope keeps the many reads of a busy account in one read transaction per file.
    const TEngineReadScope lesen;
    BeginSnapshot();
    const auto ende = qScopeGuard([] { EndSnapshot(); });
    // Stored only when complete: a cancel leaves nothing behind.
    berechne(kontoID, *c);
    StaticData.AktuelleAnzahlBelege = int(c->BAUsedBarcodes.size());
    return *DataListListCache.emplace(kontoID, std::move(c)).first->second;
}

void TKontoBlattBerechnung::berechne(int32_t kontoID, TOneKontoCache& c)
{
    const TStaticKontoData& s = StaticData;
    std::unique_ptr<TKonto> gelesen;
    std::optional<bool> vorabBewegung;
    if (auto it = fVorab.find(kontoID); it != fVorab.end()) {
        gelesen = std::move(it->second.konto);
        vorabBewegung = it->second.bewegung;
        fVorab.erase(it);
    } else {
        gelesen = std::make_unique<TKonto>();
        if (!kontoLesen(*gelesen, kontoID))
            return;
    }
    TKonto& k = *gelesen;
    auto jetzt = [this] {
        return Uhr ? Uhr()
                   : int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
    };
    const int64_t beginn = jetzt();
    c.Ktonr = k.LKtonr().trimmed();
    const bool sach = k.LKontoart_Nr() == kaSachkonto;
    bool guv = false;
    TDrucksumme summenbildung = dsMonat;
    // A G/L account whose currency changes over to the secondary currency: opening balances in
    // its own currency are shown in the secondary one, beside the movements booked in it.
    int32_t umstellungVon = 0;
    if (sach) {
        TSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        sk.SetKeyID(k.fSachkonto_ID);
        sk.GetPB()->Curr();
        c.Bezeichnung = sk.LBezeichnung().trimmed();
        guv = sk.LArt_Nr() == saAufwand;
        summenbildung = sk.LSummenbildung_Nr();
        const TWaehrungDaten* sekundaer = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
        if (sk.GetPB()->status() == 0 && sekundaer && sk.LWaehrung_Auto_Umstellung()) {
            const TWaehrungDaten* primaer = HeimWaehrung();
            umstellungVon = sk.fWaehrung_1_ID != 0 ? int32_t(sk.fWaehrung_1_ID) : primaer ? primaer->ID : 0;
            if (umstellungVon == sekundaer->ID)
                umstellungVon = 0;
        }
    } else {
        c.Bezeichnung = k.LKurztext().trimmed();
    }

    // A quick look whether the period has any movement at all.
    const bool ersteBewegung = vorabBewegung ? *vorabBewegung : KontoBriefe::BewegungZwischen(kontoID, s.vonDatum, s.bisDatum);
    if (s.NurKontenMitBewegungen && !ersteBewegung)
        return;

    auto bjVon = TBuchungsjahr::CreateByDate(Tdt(s.vonDatum));
    if (!bjVon)
        throw EValidationViolation(QStringLiteral("Von-Datum liegt nicht in einem Buchungsjahr!"));
    auto bjBis = TBuchungsjahr::CreateByDate(Tdt(s.bisDatum));
    if (!bjBis)
        throw EValidationViolation(QStringLiteral("Bis-Datum liegt nicht in einem Buchungsjahr!"));

    const TWaehrungDaten* heim = HeimWaehrung();
    const int32_t heimID = heim ? heim->ID : 0;
    const bool fw = s.MitFW();
    // With currencies apart every foreign currency has its own sums (0: home currency).
    auto schluessel = [&](int32_t weh) { return fw && weh != 0 && weh != heimID ? weh : 0; };
    std::map<int32_t, std::optional<TWaehrungDaten>> waehrungen;
    auto wehDaten = [&](int32_t key) -> const TWaehrungDaten* {
        if (key == 0 || key == heimID)
            return heim;
        auto it = waehrungen.find(key);
        if (it == waehrungen.end())
            it = waehrungen.emplace(key, TMandantInlandDatenbank::Waehrung(key)).first;
        if (!it->second)
            throw EValidationViolation(QStringLiteral("Die Währung %1 existiert nicht!").arg(key));
        return &*it->second;
    };
    const int32_t kontoWeh = schluessel(k.LWaehrungID());
    // The year's sums by adjustment mark and currency: an adjustment print keeps the adjustment
    // movements' sums apart, per currency, and closes them without an opening balance.
    using PostenKey = std::pair<bool, int32_t>;
    std::map<PostenKey, Posten> posten;
    // A movement's debit or credit in its currency's sums.
    auto postenBuchen = [&](TBaseKontoBewegung& m, bool umNachSumme) {
        const int32_t key = schluessel(int32_t(m.fWaehrung_1_ID));
        Posten& p = posten[{umNachSumme, key}];
        const Currency b = BewegungsBetrag(m, wehDaten(key)), h = key == 0 ? b : BewegungsBetrag(m, heim);
        (m.fSollbuchung ? p.soll : p.haben) += b;
        (m.fSollbuchung ? p.sollHeim : p.habenHeim) += h;
    };
    std::vector<TKontoBlattDetailData>& zeilen = c.Zeilen;
    Laufend lauf;
    int32_t letztesJahr = s.Buchungsjahruebergreifend ? 0 : int32_t(bjVon->fID);
    bool ersteMarke = true;
    std::set<int32_t> waehrungenAufBlatt;
    auto anfuegen = [&](TKontoBlattDetailData z, int32_t jahr) {
        if (z.Waehrung.isEmpty())
            if (const TWaehrungDaten* w = wehDaten(z.WaehrungID))
                z.Waehrung = w->Bezeichnung;
        waehrungenAufBlatt.insert(z.WaehrungID);
        // Lines in another currency than the account's leave the first-line marks to its own.
        if ((jahr != letztesJahr || ersteMarke) && !(s.nur_FW && z.WaehrungID != kontoWeh)) {
            if (jahr != letztesJahr)
                z.ErsteZeileInNeuemJahr = true;
            z.ErsteZeileAufKonto = ersteMarke;
            letztesJahr = jahr;
            ersteMarke = false;
        }
        zeilen.push_back(std::move(z));
    };
    const double periodeTage = std::max<double>(1, s.vonDatum.daysTo(s.bisDatum));
    // Every line of a VAT collective account counts as a tax line.
    const bool mwstSammel = sach && istMwstSammelkonto(int32_t(k.fSachkonto_ID));
    // Automatic open-item rebookings without amount are left out, except on the open-item
    // collection account, where they are the point of the sheet.
    const bool opZusKonto = sach && firmenStamm && firmenStamm->fOPZusKonto_ID != 0
                            && int32_t(firmenStamm->fOPZusKonto_ID) == int32_t(k.fSachkonto_ID);
    const int32_t opZusKontoID = opZusKonto ? kontoID : 0;
    const std::set<int32_t> umNach = umNachBelegarten();
    const bool archiv = glbBelegArchivAktiv;
    const bool kopfLesen = !umNach.empty() || archiv || s.NurZahlungen;
    // What a line needs of its journal entry, read once per entry.
    struct Kopf {
        bool umNach = false, ausgleich = false;
        QString externeUID;
    };
    std::map<int32_t, Kopf> koepfe;
    std::map<int32_t, bool> ausgleichsArten;
    const Kopf ohneKopf;
    auto kopfZu = [&](int32_t kopfID) -> const Kopf& {
        // Nothing of the entry is asked for: no read and no entry kept per line.
        if (!kopfLesen)
            return ohneKopf;
        auto it = koepfe.find(kopfID);
        if (it != koepfe.end())
            return it->second;
        Kopf r;
        TBaseJournalHeader kopf;
        if (OPLiesID(kopf, kopfID)) {
            const int32_t art = int32_t(kopf.fBelegart_ID);
            r.umNach = umNach.count(art) != 0;
            r.externeUID = kopf.LExterneUID().trimmed();
            if (s.NurZahlungen) {
                auto a = ausgleichsArten.find(art);
                if (a == ausgleichsArten.end()) {
                    TBaseBelegart ba;
                    a = ausgleichsArten.emplace(art, OPLiesID(ba, art) && ba.LOP_Bearbeitung_Nr() == opAusgleich).first;
                }
                r.ausgleich = a->second;
            }
        }
        return koepfe.emplace(kopfID, std::move(r)).first->second;
    };
    // Only settlements: movements with open-item movements of a settling document type.
    auto istZahlung = [&](const TBaseKontoBewegung& m) {
        if (!kopfZu(int32_t(m.fJouHead_ID)).ausgleich)
            return false;
        TBaseOPBewegung ob;
        ob.GetPB()->SetStatusFilter({4, 9});
        ob.SetKeyRKonto_Bewegung(m.fID);
        ob.GetPB()->Get(9);
        return ob.GetPB()->status() == 0 && ob.fKontoBew_ID == m.fID;
    };
    std::set<QString> barcodes;
    const bool ebHaendisch = sach && k.LEBHaendisch_Erlaubt();

    std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(bjVon->LVon_Datum());
    bool erstesJahr = true;
    // The closing sum lines of the last year that made any.
    int summen = 0;
    while (bj) {
        const bool letztes = int32_t(bj->fID) == int32_t(bjBis->fID);
        const QDate jahrVon = Qd(bj->LVon_Datum()), jahrBis = Qd(bj->LBis_Datum());
        const QDate von = erstesJahr ? s.vonDatum : jahrVon;
        const QDate bis = letztes ? s.bisDatum : jahrBis;
        const int32_t jahrID = int32_t(bj->fID);

        // Opening balance of the year, from its year balance rows.
        posten.clear();
        {
            TBaseSaldoJahr sj;
            sj.GetPB()->SetStatusFilter({4, 9});
            sj.SetKeyNach_Jahr(jahrID, kontoID, 0);
            for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && int32_t(sj.fBuchungsjahr_ID) == jahrID
                                     && int32_t(sj.fKonto_ID) == kontoID;
                 sj.GetPB()->Next()) {
                int32_t weh = sj.fFremdwaehrung_ID != 0 ? int32_t(sj.fFremdwaehrung_ID) : int32_t(sj.fWaehrung_1_ID);
                if (umstellungVon != 0 && weh == umstellungVon)
                    weh = mandantInland->Waehrung_Sekundaer()->ID;
                const int32_t key = schluessel(weh);
                Posten& p = posten[{false, key}];
                const auto betrag = SaldoBetrag(sj, QStringLiteral("EB"));
                p.eb += betrag->CurrencyFromWEH(wehDaten(key));
                p.ebHeim += betrag->CurrencyFromWEH(heim);
            }
        }
        // The year's sums up to the day before the period, per currency: the month balances of
        // the whole months before it, then the movements of its month before its first day.
        if (von > jahrVon) {
            const int bisMonat = von.year() * 12 + von.month();
            TBaseSaldoMonat m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyNach_Konto(kontoID, int16_t(jahrVon.year()), int16_t(jahrVon.month()), 0);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && int32_t(m.fKonto_ID) == kontoID && int(m.fJahr) * 12 + int(m.fMonat) < bisMonat;
                 m.GetPB()->Next()) {
                const int32_t key = schluessel(int32_t(m.fWaehrung_1_ID));
                Posten& p = posten[{false, key}];
                const auto soll = SaldoBetrag(m, QStringLiteral("Soll_Umsatz")), haben = SaldoBetrag(m, QStringLiteral("Haben_Umsatz"));
                p.soll += soll->CurrencyFromWEH(wehDaten(key));
                p.haben += haben->CurrencyFromWEH(wehDaten(key));
                p.sollHeim += soll->CurrencyFromWEH(heim);
                p.habenHeim += haben->CurrencyFromWEH(heim);
            }
            // Automatic open-item rebookings are not in the month balances either.
            const QDate monatsAnfang = std::max(QDate(von.year(), von.month(), 1), jahrVon);
            TKontoBewegung v;
            v.GetPB()->SetStatusFilter({4, 9});
            v.SetKeyKonto(kontoID, Tdt(monatsAnfang), QString(), 0, 0);
            for (v.GetPB()->Get(9); v.GetPB()->status() == 0 && int32_t(v.fKonto_ID) == kontoID && Qd(v.LBelegdatum()) < von;
                 v.GetPB()->Next())
                if (!v.LIstAutomOPUmbuchung())
                    postenBuchen(v, false);
        }

        {
            // A year whose every opening balance is zero still gets one zero opening line.
            bool nullEB = !posten.empty();
            for (const auto& [key, p] : posten)
                if (p.eb != Currency())
                    nullEB = false;
            const bool laufend = erstesJahr || !(sach && guv);
            if (!erstesJahr && laufend)
                lauf.reset();
            for (const auto& [key, p] : posten) {
                if (!laufend || key.first)
                    continue;
                TKontoBlattDetailData z;
                z.DatenTyp = QStringLiteral("E");
                z.BelegDatum = jahrVon;
                z.Buchungstext = QStringLiteral("Eröffnungsbilanz");
                z.WaehrungID = key.second;
                if (p.eb > Currency())
                    z.Soll = p.eb;
                else
                    z.Haben = -p.eb;
                lauf.add(z, p.ebHeim > Currency() ? p.ebHeim : Currency(), p.ebHeim > Currency() ? Currency() : -p.ebHeim);
                // In a later year a zero opening still marks the new year on a sheet with lines.
                if (sichtbar(z) || (!erstesJahr && nullEB && !zeilen.empty())) {
                    anfuegen(z, jahrID);
                    if (!erstesJahr)
                        nullEB = false;
                }
            }
        }
        // The adjustment print sums every other movement of the period into the carry-forward;
        // an account without adjustment movements prints nothing.
        if (s.BilanzierungsAusdruck) {
            int anzahl = 0;
            TKontoBewegung a;
            a.GetPB()->SetStatusFilter({4, 9});
            a.SetKeyKonto(kontoID, Tdt(von), QString(), 0, 0);
            for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && int32_t(a.fKonto_ID) == kontoID && Qd(a.LBelegdatum()) <= bis;
                 a.GetPB()->Next()) {
                if (s.BewegungsFilter && !s.BewegungsFilter(a))
                    continue;
                if (s.NurZahlungen && !istZahlung(a))
                    continue;
                if (a.LIstAutomOPUmbuchung())
                    continue;
                const Currency betrag = BewegungsBetrag(a, heim);
                if (kopfZu(int32_t(a.fJouHead_ID)).umNach) {
                    if (betrag != Currency())
                        ++anzahl;
                    continue;
                }
                postenBuchen(a, false);
            }
            if (anzahl == 0) {
                zeilen.clear();
                if (letztes)
                    break;
                bj = TBuchungsjahr::CreateByDate(TDateTime(bj->LBis_Datum().DatePart() + 1));
                erstesJahr = false;
                continue;
            }
        }
        for (auto& [key, p] : posten) {
            if (erstesJahr && !(s.Buchungsjahruebergreifend && sach && guv)) {
                TKontoBlattDetailData z;
                z.DatenTyp = QStringLiteral("V");
                z.BelegDatum = jahrVon;
                z.Buchungstext = QStringLiteral("Übertrag");
                z.WaehrungID = key.second;
                z.UmNachbuchung = key.first;
                z.Soll = p.soll;
                z.Haben = p.haben;
                lauf.add(z, p.sollHeim, p.habenHeim);
                if (sichtbar(z))
                    anfuegen(z, jahrID);
            } else {
                p.soll = p.haben = p.sollHeim = p.habenHeim = Currency();
            }
        }

        // The movements of the period in this year: the account's key range only.
        const int modus = s.Einzelbewegungen ? 0 : sach ? int(summenbildung) : 2;
        Currency gruppeSoll, gruppeHaben;
        bool gruppeOffen = false;
        QDate letztesDatum;
        auto gruppeSchliessen = [&] {
            if (!gruppeOffen)
                return;
            TKontoBlattDetailData z;
            z.DatenTyp = QStringLiteral("D");
            z.Soll = gruppeSoll;
            z.Haben = gruppeHaben;
            if (modus == 1) {
                z.Buchungstext = QStringLiteral("Tagessumme");
                z.BelegDatum = letztesDatum;
            } else {
                z.Buchungstext = QStringLiteral("Monatssumme");
                z.BelegDatum = QDate(letztesDatum.year(), letztesDatum.month(), letztesDatum.daysInMonth());
            }
            lauf.add(z);
            if (sichtbar(z))
                anfuegen(z, jahrID);
            gruppeSoll = gruppeHaben = Currency();
            gruppeOffen = false;
        };
        // The walk's record; the movements it lets through are kept as they were read and taken
        // up again in b, one at a time.
        TKontoBewegung leser;
        leser.GetPB()->SetStatusFilter({4, 9});
        leser.SetKeyKonto(kontoID, Tdt(von), QString(), 0, 0);
        TKontoBewegung b;
        // Initialised before the first copy, so that no later first use initialises over it.
        b.GetPB();
        TJournalZeile jz;
        TBaseKontoBewegung zeilenLeser;
        // The walk meets the journal lines by date, scattered over their file: those of a stretch
        // of movements, and for the texts the movements of those lines, are read in id order,
        // which costs about half as much, each line once per stretch.
        struct TZeileDaten {
            bool da = false, nullZeile = false;
            int16_t splitt = 0;
            QString text;
        };
        const TZeileDaten ohneZeile;
        struct TGelesen {
            QByteArray satz;
            int32_t zeile = 0, kopf = 0;
        };
        std::vector<TGelesen> stueck;
        std::unordered_map<int32_t, TZeileDaten> zeilenDaten;
        std::unordered_map<int32_t, std::vector<TZeilenBewegung>> zeilenBewegungen;
        const bool bewegungenVorab = !s.QuickMode && modus == 0;
        // A movement the filters before its journal line let through, in b.
        auto zeileBilden = [&] {
            const QDate datum = Qd(b.LBelegdatum());
            const bool bewUmNach = kopfZu(int32_t(b.fJouHead_ID)).umNach;
            // The journal line gives the text, the automatic-rebooking mark and the hidden-line mark.
            const auto gefunden = zeilenDaten.find(int32_t(b.fJouZeile_ID));
            const TZeileDaten& zd = gefunden != zeilenDaten.end() ? gefunden->second : ohneZeile;
            const bool mitZeile = zd.da;
            const QString& zeilenText = zd.text;
            if (mitZeile && !opZusKonto && JournalZeileIstAutomOPUmbuchung(zeilenText)
                && nettoHeim(b, heim) == Currency())
                return;
            const Currency betrag = BewegungsBetrag(b, heim);
            const Currency soll = b.fSollbuchung ? betrag : Currency();
            const Currency haben = b.fSollbuchung ? Currency() : betrag;
            // An adjustment print reaches here with adjustment movements only.
            postenBuchen(b, s.BilanzierungsAusdruck);
            if (modus != 0) {
                const bool neu = letztesDatum.isValid()
                                 && ((modus == 1 && datum != letztesDatum)
                                     || (modus == 2 && (datum.month() != letztesDatum.month() || datum.year() != letztesDatum.year())));
                if (neu)
                    gruppeSchliessen();
                gruppeSoll += soll;
                gruppeHaben += haben;
                gruppeOffen = true;
                letztesDatum = datum;
                return;
            }
            TKontoBlattDetailData z;
            z.DatenTyp = QStringLiteral("D");
            z.KontoBewegung_ID = int32_t(b.fID);
            z.BelegDatum = datum;
            z.Belegnummer = b.LBelegnummer_Alt().trimmed();
            z.Buchungstyp_Nr = mwstSammel ? int(btSteuer) : int(b.LBuchungstyp_Nr());
            z.NullZeileFiltern = (mitZeile && zd.nullZeile) || leereVorsteuerZeile(b);
            z.UmNachbuchung = bewUmNach;
            const QString externeUID = kopfZu(int32_t(b.fJouHead_ID)).externeUID;
            // A hidden line adds nothing and is dropped; its amount stays in the year's sums.
            if (z.NullZeileFiltern)
                return;
            z.Soll = soll;
            z.Haben = haben;
            z.WaehrungID = schluessel(int32_t(b.fWaehrung_1_ID));
            if (z.WaehrungID != 0) {
                const Currency fremd = BewegungsBetrag(b, wehDaten(z.WaehrungID));
                (b.fSollbuchung ? z.Soll : z.Haben) = fremd;
            }
            if (!s.QuickMode) {
                const auto vorab = zeilenBewegungen.find(int32_t(b.fJouZeile_ID));
                const std::vector<TZeilenBewegung> zeilenBew =
                    vorab != zeilenBewegungen.end() ? vorab->second : bewegungenDerZeile(int32_t(b.fJouZeile_ID), zeilenLeser);
                if (mitZeile) {
                    z.Buchungstext = zeilenText;
                    if (z.Buchungstext == QLatin1String("\r\n") || z.Buchungstext == QLatin1String("\n"))
                        z.Buchungstext.clear();
                }
                if (s.mitGegenkontenDrucken) {
                    // The contra account: the other side's main movement of the journal line
                    // (the last one, as the movement itself answers), read here with the account
                    // numbers and texts kept for the run; a line without one belongs to a split
                    // group, which the movement resolves itself.
                    int32_t gegenID = 0, gegenKonto = 0, vormerk = 0;
                    for (const TZeilenBewegung& g : zeilenBew)
                        if (g.haupt && g.soll != bool(b.fSollbuchung)) {
                            gegenID = g.id;
                            gegenKonto = g.konto;
                            vormerk = g.vormerk;
                        }
                    QString gegenText;
                    if (gegenID != 0) {
                        z.GegenKontoKtonr = vormerk != 0 ? QStringLiteral("[") + ktonr(vormerk) + QStringLiteral("]") : ktonr(gegenKonto);
                        z.GegenkontoID = gegenID;
                        gegenText = kurztext(vormerk != 0 ? vormerk : gegenKonto);
                    } else {
                        z.GegenKontoKtonr = b.LGegenKontoKtoNr();
                        z.GegenkontoID = b.LGegenKontoID();
                        z.GegenKontoIDs = b.LGegenKontoIDs();
                        // Several contra accounts name their amounts: in the transaction currency
                        // when the sheet keeps currencies apart.
                        gegenText = z.GegenKontoKtonr == QLatin1String("DIV") && !s.MitFW() ? b.LGegenkontoTxtInl() : b.LGegenKontoTxt();
                    }
                    if (!s.mitGegenkontenZeilenDrucken) {
                        if (z.GegenKontoKtonr != QLatin1String("DIV")) {
                            const QString& gegen = gegenText;
                            if (z.Buchungstext.isEmpty())
                                z.Buchungstext = gegen;
                            else if (s.immerGegenkontenTextDrucken && !gegen.isEmpty())
                                z.Buchungstext = gegen + QStringLiteral("\r\n") + z.Buchungstext;
                        } else {
                            mitZeilenumbruch(z.Buchungstext, gegenText);
                        }
                    }
                    mitZeilenumbruch(z.Buchungstext, gegenOPInfo(z.GegenkontoID, opZusKontoID));
                } else if (mitZeile) {
                    // Without the contra column the text still names the contra account: that
                    // of the split's first journal line, or the movement's own.
                    auto vorn = [&](const QString& gegen) {
                        if (z.Buchungstext.isEmpty())
                            z.Buchungstext = gegen;
                        else if (s.immerGegenkontenTextDrucken && !gegen.isEmpty())
                            z.Buchungstext = gegen + QStringLiteral("\r\n") + z.Buchungstext;
                    };
                    TBaseJournalZeile erste;
                    erste.GetPB()->SetStatusFilter({4, 9});
                    erste.SetKeyJouHeadIDinSplittNummerID(b.fJouHead_ID, zd.splitt, 0);
                    erste.GetPB()->Get(9);
                    if (erste.GetPB()->status() != 0 || erste.fJouHead_ID != b.fJouHead_ID || erste.finSplitt_Nummer != zd.splitt
                        || erste.fID > b.fJouZeile_ID) {
                        vorn(b.LGegenKontoTxt());
                        z.GegenKontoKtonr = b.LGegenKontoKtoNr();
                        z.GegenkontoID = b.LGegenKontoID();
                    } else {
                        // The movement's own journal line is mostly the split's first.
                        std::vector<TZeilenBewegung> andere;
                        if (int32_t(erste.fID) != int32_t(b.fJouZeile_ID))
                            andere = bewegungenDerZeile(int32_t(erste.fID), zeilenLeser);
                        for (const TZeilenBewegung& g : int32_t(erste.fID) == int32_t(b.fJouZeile_ID) ? zeilenBew : andere) {
                            if (!g.haupt || g.soll == bool(b.fSollbuchung))
                                continue;
                            vorn(kurztext(g.konto));
                            z.GegenKontoKtonr = g.vormerk != 0 ? QStringLiteral("[") + ktonr(g.vormerk) + QStringLiteral("]") : ktonr(g.konto);
                            z.GegenkontoID = g.id;
                            mitZeilenumbruch(z.Buchungstext, gegenOPInfo(z.GegenkontoID, opZusKontoID));
                            break;
                        }
                    }
                }
                // The down-payment and received open items of the journal line.
                const auto [akonto, vereinnahmt] = opInfoTexte(b, zeilenBew);
                for (const QString& t : {akonto, vereinnahmt})
                    if (!t.isEmpty())
                        z.Buchungstext = z.Buchungstext.isEmpty() ? t : z.Buchungstext + u' ' + t;
                if (s.VerwendungszweckDrucken)
                    for (const QString& t : verwendungszweck(b.fJouHead_ID))
                        mitZeilenumbruch(z.Buchungstext, t);
            }
            if (archiv && !externeUID.isEmpty()) {
                z.ExterneUID = externeUID;
                if (barcodes.insert(externeUID).second)
                    c.BAUsedBarcodes.push_back(externeUID);
            }
            lauf.add(z, soll, haben);
            anfuegen(z, jahrID);
        };
        auto stueckBilden = [&] {
            if (kopfLesen) {
                // The vouchers' headers likewise, into the run's cache of them.
                std::vector<int32_t> koepfeIds;
                for (const TGelesen& g : stueck)
                    koepfeIds.push_back(g.kopf);
                std::sort(koepfeIds.begin(), koepfeIds.end());
                koepfeIds.erase(std::unique(koepfeIds.begin(), koepfeIds.end()), koepfeIds.end());
                for (const int32_t id : koepfeIds)
                    kopfZu(id);
            }
            std::vector<int32_t> ids;
            for (const TGelesen& g : stueck)
                if (g.zeile != 0)
                    ids.push_back(g.zeile);
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            zeilenDaten.clear();
            zeilenBewegungen.clear();
            for (const int32_t id : ids) {
                TZeileDaten d;
                d.da = OPLiesID(jz, id);
                if (d.da) {
                    // The text field is long: converted once for every use.
                    d.text = jz.LBuchungstext();
                    // The text answers the mark; only a marked line looks at its amounts.
                    d.nullZeile = TJournalZeile::IstAutoKursdiffText(d.text) && jz.LNullZeileFiltern();
                    d.splitt = jz.finSplitt_Nummer;
                }
                zeilenDaten.emplace(id, std::move(d));
            }
            if (bewegungenVorab)
                bewegungenDerZeilen(ids, zeilenLeser, zeilenBewegungen);
            for (const TGelesen& g : stueck) {
                b.BeforeStateChange();
                b.SetRecLen(int32_t(g.satz.size()));
                std::memcpy(b.GetDataPtr(), g.satz.constData(), size_t(g.satz.size()));
                b.AfterStateChange();
                zeileBilden();
            }
            stueck.clear();
        };
        int64_t gelesen = 0;
        // A short range steps record by record; past its first movements a long one in batches.
        for (leser.GetPB()->Get(9); leser.GetPB()->status() == 0 && int32_t(leser.fKonto_ID) == kontoID && Qd(leser.LBelegdatum()) <= bis;
             gelesen < 16 ? leser.GetPB()->Next() : vorabWeiter(leser)) {
            const QDate datum = Qd(leser.LBelegdatum());
            if (++gelesen % 101 == 0 && jetzt() - beginn >= 1000) {
                if (Fortschritt)
                    Fortschritt(std::clamp(double(s.vonDatum.daysTo(datum)) / periodeTage, 0.0, 1.0));
                if (Abgebrochen && Abgebrochen())
                    throw EAbort(QStringLiteral("Abbruch durch Benutzer"));
            }
            if (s.BewegungsFilter && !s.BewegungsFilter(leser))
                continue;
            if (s.NurZahlungen && !istZahlung(leser))
                continue;
            // An adjustment print lists only the adjustment movements; the others are in the
            // carry-forward.
            if (s.BilanzierungsAusdruck && !kopfZu(int32_t(leser.fJouHead_ID)).umNach)
                continue;
            stueck.push_back({QByteArray(reinterpret_cast<const char*>(leser.GetDataPtr()), leser.recLen()), int32_t(leser.fJouZeile_ID),
                              int32_t(leser.fJouHead_ID)});
            if (stueck.size() >= kStueck)
                stueckBilden();
        }
        stueckBilden();
        gruppeSchliessen();

        // Closing sums of the year, its opening balance included.
        if (!s.Buchungsjahruebergreifend && (letztes || (ebHaendisch && folgejahrMitEigenerEB(*bj, kontoID)))) {
            summen = 0;
            for (const auto& [key, p] : posten) {
                const auto& [umNachSumme, weh] = key;
                TKontoBlattDetailData z;
                z.DatenTyp = QStringLiteral("S");
                z.ErsterUmsatz = summen == 0;
                z.BelegDatum = bis;
                z.Buchungstext = QStringLiteral("Summe");
                z.WaehrungID = weh;
                z.UmNachbuchung = umNachSumme;
                z.Soll = p.soll;
                z.Haben = p.haben;
                // The adjustment movements close without an opening balance.
                if (!umNachSumme) {
                    if (p.eb > Currency())
                        z.Soll += p.eb;
                    else
                        z.Haben -= p.eb;
                }
                z.SollUmsatz = z.Soll;
                z.HabenUmsatz = z.Haben;
                z.Saldo = z.Soll - z.Haben;
                // A currency's sum needs lines on the sheet, and an empty one its currency there.
                if (zeilen.empty() || (!sichtbar(z) && waehrungenAufBlatt.count(weh) == 0))
                    continue;
                anfuegen(z, jahrID);
                ++summen;
            }
            // With currencies apart a single home-currency sum says no more than the total.
            if (summen == 1 && fw && zeilen.back().DatenTyp == QLatin1String("S") && zeilen.back().WaehrungID == 0)
                zeilen.pop_back();
        }
        if (letztes)
            break;
        bj = TBuchungsjahr::CreateByDate(TDateTime(bj->LBis_Datum().DatePart() + 1));
        erstesJahr = false;
    }

    if (s.mitGegenkontenZeilenDrucken && !s.QuickMode)
        erzeugeGegenkontoZeilen(zeilen, opZusKontoID);

    bool nurLeereEB = true;
    for (const auto& z : zeilen)
        if (z.DatenTyp != QLatin1String("E") || z.Soll != Currency() || z.Haben != Currency())
            nurLeereEB = false;
    if (nurLeereEB) {
        zeilen.clear();
        return;
    }
    TKontoBlattDetailData g;
    g.DatenTyp = summen == 1 && fw ? QStringLiteral("U") : QStringLiteral("G");
    g.Buchungstext = QStringLiteral("Gesamtsumme");
    g.BelegDatum = s.bisDatum;
    g.Soll = lauf.soll;
    g.Haben = lauf.haben;
    g.SollUmsatz = lauf.soll;
    g.HabenUmsatz = lauf.haben;
    g.Saldo = lauf.soll - lauf.haben;
    zeilen.push_back(g);
}

void TKontoBlattBerechnung::erzeugeGegenkontoZeilen(std::vector<TKontoBlattDetailData>& zeilen, int32_t opZusKontoID)
{
    const TWaehrungDaten* heim = HeimWaehrung();
    for (size_t i = 0; i < zeilen.size(); ++i) {
        if (zeilen[i].DatenTyp != QLatin1String("D") || zeilen[i].KontoBewegung_ID == 0 || zeilen[i].Buchungstyp_Nr == int(btSteuer))
            continue;
        if (zeilen[i].GegenKontoIDs.isEmpty()) {
            // An ordinary line: its movement borrows the contra movement's VAT data, its text
            // names the contra account.
            TKontoBlattDetailData& z = zeilen[i];
            z.IstUVAUUpdate = true;
            // The mark changes what the line's movement answers: read it again when it is held.
            TKontoBewegung* m = KontoBewegung(z, fDetailFuer && fDetailFuer->id == z.KontoBewegung_ID);
            if (!m)
                continue;
            if (TKontoBewegung* g = m->LGegenKontoBew()) {
                const int32_t gegenKonto = int32_t(g->fKonto_ID);
                const QString kurz = kurztext(gegenKonto);
                if (z.Buchungstext.isEmpty())
                    z.Buchungstext = kurz;
                else if (StaticData.immerGegenkontenTextDrucken && !kurz.isEmpty())
                    z.Buchungstext = kurz + QStringLiteral("\r\n") + z.Buchungstext;
                z.GegenKontoKtonr = g->fVormerk_Konto_ID != 0 ? QStringLiteral("[") + ktonr(int32_t(g->fVormerk_Konto_ID)) + QStringLiteral("]")
                                                              : ktonr(gegenKonto);
                z.GegenkontoID = int32_t(g->fID);
            }
            continue;
        }
        const bool ohneSoll = zeilen[i].Soll == Currency();
        std::vector<TKontoBlattDetailData> neu;
        for (const QString& id : zeilen[i].GegenKontoIDs.split(u',')) {
            TBaseKontoBewegung g;
            g.GetPB()->SetStatusFilter({4, 9});
            g.SetKeyID(id.toInt());
            g.GetPB()->Curr();
            if (g.GetPB()->status() != 0)
                continue;
            TKontoBlattDetailData z;
            z.DatenTyp = QStringLiteral("D");
            z.IstGegenkontoZeile = true;
            z.KontoBewegung_ID = int32_t(g.fID);
            z.BelegDatum = zeilen[i].BelegDatum;
            z.Belegnummer = zeilen[i].Belegnummer;
            // The tax amount of a tax posting, the net amount of one that carries the VAT detail
            // of its contra side, the gross amount otherwise.
            Currency betrag;
            if (g.LBetragstyp_Nr() == btMwst)
                betrag = BewegungsBetrag(g, heim);
            else if (g.fMitGegenUVADetail)
                betrag = int32_t(g.fWaehrung_1_ID) == (heim ? heim->ID : 0) ? Currency(g.fNetto_KB)
                                                                           : SaldoBetrag(g, QStringLiteral("Netto_KB"))->CurrencyFromWEH(heim);
            else {
                const Currency netto = int32_t(g.fWaehrung_1_ID) == (heim ? heim->ID : 0) ? Currency(g.fNetto_KB)
                                                                                         : SaldoBetrag(g, QStringLiteral("Netto_KB"))->CurrencyFromWEH(heim);
                const Currency mwst = int32_t(g.fWaehrung_1_ID) == (heim ? heim->ID : 0) ? Currency(g.fMwst_KB)
                                                                                        : SaldoBetrag(g, QStringLiteral("Mwst_KB"))->CurrencyFromWEH(heim);
                betrag = netto + mwst;
            }
            (ohneSoll ? z.Haben : z.Soll) = betrag;
            if (ohneSoll != bool(g.fSollbuchung)) {
                z.Soll = -z.Soll;
                z.Haben = -z.Haben;
            }
            TBaseJournalZeile jz;
            jz.GetPB()->SetStatusFilter({4, 9});
            jz.SetKeyID(g.fJouZeile_ID);
            jz.GetPB()->Curr();
            QString text = jz.GetPB()->status() == 0 ? jz.LBuchungstext() : QString();
            if (text == QLatin1String("\r\n") || text == QLatin1String("\n"))
                text.clear();
            const int32_t gegenKonto = g.fVormerk_Konto_ID != 0 ? int32_t(g.fVormerk_Konto_ID) : int32_t(g.fKonto_ID);
            if (text.isEmpty() || StaticData.immerGegenkontenTextDrucken) {
                const QString kurz = kurztext(gegenKonto);
                text = text.isEmpty() ? kurz : kurz + QStringLiteral("\r\n") + text;
            }
            z.Buchungstext = text;
            mitZeilenumbruch(z.Buchungstext, gegenOPInfo(int32_t(g.fID), opZusKontoID));
            z.GegenKontoKtonr = g.fVormerk_Konto_ID != 0 ? QStringLiteral("[") + ktonr(gegenKonto) + QStringLiteral("]") : ktonr(gegenKonto);
            z.GegenkontoID = int32_t(g.fID);
            z.ExterneUID = zeilen[i].ExterneUID;
            neu.push_back(std::move(z));
        }
        if (neu.empty())
            continue;
        TKontoBlattDetailData& split = zeilen[i];
        QString kopf = QStringLiteral("Split");
        if (split.Soll != Currency())
            kopf += QStringLiteral(" Soll: ") + BetragString(split.Soll);
        if (split.Haben != Currency())
            kopf += QStringLiteral(" Haben: ") + BetragString(split.Haben);
        split.Buchungstext = split.Buchungstext.isEmpty() ? kopf : kopf + QStringLiteral("\r\n") + split.Buchungstext;
        // The split line shows the balance before the posting; its contra lines carry it on.
        split.SollUmsatz -= split.Soll;
        split.HabenUmsatz -= split.Haben;
        split.Saldo -= split.Soll - split.Haben;
        const TKontoBlattDetailData* vorige = &split;
        Currency soll = split.Soll, haben = split.Haben;
        for (TKontoBlattDetailData& z : neu) {
            z.SollUmsatz = vorige->SollUmsatz + z.Soll;
            z.HabenUmsatz = vorige->HabenUmsatz + z.Haben;
            z.Saldo = vorige->Saldo + z.Soll - z.Haben;
            soll -= z.Soll;
            haben -= z.Haben;
            vorige = &z;
        }
        split.Soll = soll;
        split.Haben = haben;
        const size_t anzahl = neu.size();
        zeilen.insert(zeilen.begin() + std::ptrdiff_t(i) + 1, std::make_move_iterator(neu.begin()), std::make_move_iterator(neu.end()));
        i += anzahl;
    }
}

namespace Bilanzlisten {

int BuchungstextZeilen(const QString& text)
{
    int zeilen = 1, inZeile = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('\n')) {
            ++zeilen;
            inZeile = 0;
            continue;
        }
        if (c == QLatin1Char('\r'))
            continue;
        if (++inZeile == 30) {
            // The 30th character begins the next line.
            ++zeilen;
            inZeile = 1;
        }
    }
    return zeilen;
}

void KontoblattZeilenHoehe(const QString* text, const QString* naechster, double& hoehe, double& naechste)
{
    // 3.5 per text line; the band's own height holds one line and the gap below it.
    hoehe = text ? BuchungstextZeilen(*text) * 3.5 - 20 - 3.5 : -20;
    naechste = naechster ? BuchungstextZeilen(*naechster) * 3.5 : 0;
}

} // namespace Bilanzlisten
