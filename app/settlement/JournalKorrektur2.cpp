/*
 * Checks and converts journal entries by loading one entry at a time as a tree of header, lines
 * and movements and running rule objects over it. Start collects the header ids and hands them to
 * StartOne, which builds the tree; pruefeEintrag walks its lines, and the rules report through
 * AddError. The current tree and its error object are shared state, valid only while StartOne
 * runs. The conversion changes records inside the tree, and the header's Save stores them at the
 * end. The repairs and the evidence account report further down work directly on the database.
 */
#include "JournalKorrektur2.h"

#include "app/services/HBBase.h"

#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedExcLogger.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "app/settlement/OPAusgleichHilfen.h"

#include "base/records/SSMkAccEngine.h"
#include "base/utils/IniFiles.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <iterator>
#include <set>

namespace {

// Reads one record by id. Id 0 means no reference and returns false without a read; a record that
// is not found also returns false instead of stopping the run.
template <class R>
bool JK2Lies(R& r, int32_t id)
{
    if (id == 0)
        return false;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

bool JK2Leer(Currency c) { return c == Currency(); }

// The kinds for which no tax arises or none may be deducted. The check rule uses them to decide
// whether a tax rate on an untaxed movement is a finding.
bool JK2SteuerfreieArt(int k)
{
    return k == suSteuerfrei || k == svNichtVSTabzugsb || k == suNichtSteuerbar || k == svNichtSteuerbar;
}

// Restores a process-wide flag when the scope ends, also on an exception.
class JK2FlagScope {
public:
    // The old value is taken in the initialiser list, before the body overwrites the flag.
    // Restoring it instead of a fixed false keeps nested scopes correct.
    JK2FlagScope(bool& flag, bool wert) : fFlag(flag), fAlt(flag) { flag = wert; }
    ~JK2FlagScope() { fFlag = fAlt; }

private:
    bool& fFlag;
    bool fAlt;
};

} // namespace

QString JK2SteuerArtText(int steuerArt)
{
    // The tax kind's number is the index, so the order of the texts is fixed: 0 gives "Vorsteuer",
    // 6 "Umsatzsteuer", 21 the last one. Anything outside 0 to 21 gives an empty text, which
    // covers the -1 that CheckSteuerBewegung passes when the counter line has no detail.
    static const char* const texte[] = {"Vorsteuer", "Vst. Innergem. Erwerb", "Vst. Reverse Charge",
        "Vst. Dreiecksgeschäft", "Einfuhrumsatzsteuer ", "Vorsteuer Sonderfälle ", "Umsatzsteuer",
        "Ust. Innergem. Erwerb", "Ust. Reverse Charge", "Ust. Dreiecksgeschäft", "Ust. steuerbefreit",
        "nicht VST abzugsberechtigt", "Vst. Bauleistung", "Ust. Bauleistung", "Ust. nicht Steuerbar",
        "Vst. nicht Steuerbar", "Vst. Schrott", "Ust. Schrott", "Vst. Sonst. Lieferung überg. Steuerschuld",
        "Ust. Sonst. Lieferung überg. Steuerschuld", "Vst. Sicherungseigentum", "Ust. Sicherungseigentum"};
    if (steuerArt < 0 || steuerArt >= int(std::size(texte)))
        return QString();
    return QString::fromUtf8(texte[steuerArt]);
}

// ================================================================ the entry tree

TJK2Bewegung::TJK2Bewegung(TRecordExList* aParent)
    : TJK2Base(aParent)
{
}

std::unique_ptr<TRecord> TJK2Bewegung::CreateRecord() { return std::make_unique<TKontoBewegung>(); }

TKontoBewegung* TJK2Bewegung::Rec() { return static_cast<TKontoBewegung*>(GetRecord()); }

// The casts hold because the line creates its movement list with itself as parent; a movement
// placed in another list would break them.
TJK2Zeile* TJK2Bewegung::Parent() const { return static_cast<TJK2Zeile*>(GetParentList()->GetParent()); }

// The main movement on the other side. In a split entry it may belong to the first line of the
// split, unlike in Gegenkonto_InZeile, which stays within the own line.
TJK2Bewegung* TJK2Bewegung::Gegenkonto() const
{
    auto* self = const_cast<TJK2Bewegung*>(this);
    return self->Rec()->fSollbuchung ? Parent()->Gegenkonto_im_Haben() : Parent()->Gegenkonto_im_Soll();
}

TJK2Bewegung* TJK2Bewegung::Gegenkonto_InZeile() const
{
    auto* self = const_cast<TJK2Bewegung*>(this);
    return self->Rec()->fSollbuchung ? Parent()->Haben_Haupt() : Parent()->Soll_Haupt();
}

// The tax movement on the other side of the same line, or null; Steuer gives the one on the
// movement's own side.
TJK2Bewegung* TJK2Bewegung::Gegenkonto_Steuer() const
{
    auto* self = const_cast<TJK2Bewegung*>(this);
    return self->Rec()->fSollbuchung ? Parent()->Haben_Steuer() : Parent()->Soll_Steuer();
}

TJK2Bewegung* TJK2Bewegung::Steuer() const
{
    auto* self = const_cast<TJK2Bewegung*>(this);
    return self->Rec()->fSollbuchung ? Parent()->Soll_Steuer() : Parent()->Haben_Steuer();
}

TJK2Zeile::TJK2Zeile(TRecordExList* aParent)
    : TJK2Base(aParent)
    , FBewegungen(std::make_unique<TJK2BewegungList>(this))
{
    AddSubList(FBewegungen.get());
}

std::unique_ptr<TRecord> TJK2Zeile::CreateRecord() { return std::make_unique<TJournalZeile>(); }

TJournalZeile* TJK2Zeile::Rec() { return static_cast<TJournalZeile*>(GetRecord()); }

TJK2JournalHeader* TJK2Zeile::Parent() const
{
    return static_cast<TJK2JournalHeader*>(GetParentList()->GetParent());
}

// Loads the movements of the line and remembers main, tax and partner movement per side. The
// remembered pointers refer to items of FBewegungen, which owns them. Other booking types are only
// in the list, and if a side has two movements of one type, the later one is remembered.
void TJK2Zeile::AfterLoad()
{
    const int32_t zeileID = Rec()->fID;
    TKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRJournal_Zeile(zeileID);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == zeileID; b.GetPB()->Next()) {
        auto* n = static_cast<TJK2Bewegung*>(FBewegungen->CreateItem());
        n->Load(b);
        // Later updates of the conversion leave the month balances alone: amounts never change.
        n->Rec()->FQuickUpdate2013V0To1 = true;
        const bool soll = b.fSollbuchung;
        switch (b.LBuchungstyp_Nr()) {
        case btHaupt: (soll ? FSoll_Haupt : FHaben_Haupt) = n; break;
        case btSteuer: (soll ? FSoll_Steuer : FHaben_Steuer) = n; break;
        case btPersonen: (soll ? FSoll_Pers : FHaben_Pers) = n; break;
        default: break;
        }
    }
}

bool TJK2Zeile::IstErsteZeile() const { return FSplit && !FSplit->Zeilen().empty() && FSplit->Zeilen().front() == this; }

TJK2Bewegung* TJK2Zeile::Gegenkonto_im_Haben() const
{
    if (FHaben_Haupt)
        return FHaben_Haupt;
    if (IstErsteZeile() || !FSplit || FSplit->Zeilen().empty())
        return nullptr;
    return FSplit->Zeilen().front()->Haben_Haupt();
}

TJK2Bewegung* TJK2Zeile::Gegenkonto_im_Soll() const
{
    if (FSoll_Haupt)
        return FSoll_Haupt;
    if (IstErsteZeile() || !FSplit || FSplit->Zeilen().empty())
        return nullptr;
    return FSplit->Zeilen().front()->Soll_Haupt();
}

TJK2JournalHeader::TJK2JournalHeader()
    : TJK2Base(nullptr)
    , FZeilen(std::make_unique<TJK2ZeileList>(this))
{
    AddSubList(FZeilen.get());
}

std::unique_ptr<TRecord> TJK2JournalHeader::CreateRecord() { return std::make_unique<TJournalHeader>(); }

TJournalHeader* TJK2JournalHeader::Rec() { return static_cast<TJournalHeader*>(GetRecord()); }

// Groups the lines into splits by their split number. Lines with the number of the first line all
// go to the first split, wherever they stand; other lines join only the split opened last. Numbers
// 0, 1, 1, 0, 2, 1 therefore give four splits: both 0 lines, the two adjacent 1 lines, the 2, and
// the last 1 on its own.
void TJK2JournalHeader::AfterLoad()
{
    FZeilen->Load(Rec()->LJournal_Zeilen_hauptZeileSort_inSplitt_Nummer_ID());
    TJK2Split* erster = nullptr;
    TJK2Split* anderer = nullptr;
    int16_t ersteNummer = 0;
    int16_t andereNummer = 0;
    for (int i = 0; i < FZeilen->Count(); ++i) {
        TJK2Zeile* z = FZeilen->Items(i);
        const int16_t nr = z->Rec()->finSplitt_Nummer;
        if (i == 0)
            ersteNummer = nr;
        TJK2Split* ziel = nullptr;
        if (nr == ersteNummer) {
            if (!erster) {
                FSplit.push_back(std::make_unique<TJK2Split>());
                erster = FSplit.back().get();
            }
            ziel = erster;
        } else if (anderer && nr == andereNummer) {
            ziel = anderer;
        } else {
            FSplit.push_back(std::make_unique<TJK2Split>());
            anderer = FSplit.back().get();
            andereNummer = nr;
            ziel = anderer;
        }
        ziel->Zeilen().push_back(z);
        // The line needs its split for the counter account search; without it the fallback to the
        // first line finds nothing.
        z->SetSplit(ziel);
    }
}

// Stores the tree in quick mode and holds a process-wide flag for just this call; the scope object
// puts the flag back even if saving fails.
void TJK2JournalHeader::Save()
{
    Rec()->FQuickMode = true;
    JK2FlagScope sperre(buchungsjahreditorLoescht, true);
    TRecordEx::Save();
}

TJK2ErrorMessage* TJK2Error::AddNew()
{
    FMessages.push_back(std::make_unique<TJK2ErrorMessage>());
    return FMessages.back().get();
}

// Climbs from the movement over its line to the header; null as long as no movement is set.
TJK2JournalHeader* TJournalKorrekturBew2::jh() const { return Fbew ? Fbew->Parent()->Parent() : nullptr; }

// ================================================================ the checker

TJournalKorrektur2::TJournalKorrektur2()
{
    // The two rules exclude each other by repair mode: the first acts only when checking or
    // repairing, the second only in the conversion.
    FBewPruefListe.push_back(std::make_unique<TJournalKorrekturBew2_Steuerfrei_Sachkonto>(this));
    FBewPruefListe.push_back(std::make_unique<TJournalKorrekturBew2_Lieferart_0to1>(this));
}

TJournalKorrektur2::~TJournalKorrektur2() = default;

void TJournalKorrektur2::Start()
{
    TWaitScope warten;
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    WaitIndicator().Init(0, h.GetPB()->GetRecCount(), QStringLiteral("Prüfe Journal"));
    // Ids first: a conversion writes headers while the walk would still stand on them.
    std::vector<int32_t> ids;
    h.SetKeyID(FstartID);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0; h.GetPB()->Next())
        ids.push_back(int32_t(h.fID));
    int64_t i = 0;
    for (const int32_t id : ids) {
        ++i;
        WaitIndicator().Info(i, QString::number(i));
        TJournalHeader kopf;
        // Each header is read afresh by id, and one that has disappeared since the ids were
        // collected is skipped.
        if (JK2Lies(kopf, id))
            StartOne(kopf, false);
    }
}

// Checks a single entry. With always set, the loaded version is put back to 0 in memory, so the
// conversion also handles an entry that was converted before. Errors are appended to those of
// earlier calls.
void TJournalKorrektur2::StartOne(TJournalHeader& onlyOnejh, bool always)
{
    auto baum = std::make_unique<TJK2JournalHeader>();
    baum->Load(onlyOnejh);
    if (always)
        baum->Rec()->fConvVersion = 0;
    FCurrError = nullptr;
    FCurrHeader = baum.get();
    // Runs on the normal way out and after an exception. While the rules run, the error only
    // points to the tree through FLaufend; here it takes ownership through FHeader and drops that
    // pointer. Findings made before an exception thus keep a valid header.
    auto abschliessen = [&] {
        // An entry with findings belongs to its error from now on; any other one is freed.
        if (FCurrError) {
            FCurrError->FHeader = std::move(baum);
            FCurrError->FLaufend = nullptr;
        }
        FCurrError = nullptr;
        FCurrHeader = nullptr;
    };
    try {
        pruefeEintrag(*FCurrHeader);
    } catch (...) {
        abschliessen();
        throw;
    }
    abschliessen();
}

void TJournalKorrektur2::pruefeEintrag(TJK2JournalHeader& h)
{
    const QString id = h.Rec()->IdText();
    TBroadcastMessage::QuickSend(TLogMessage::Klasse, 5, QStringLiteral("< Begin ") + id);
    try {
        // Main movements come first. A tax movement is judged separately only if its side has no
        // main movement or one without a tax kind.
        for (const auto& split : h.Split())
            for (TJK2Zeile* z : split->Zeilen()) {
                if (z->Haben_Haupt())
                    pruefeBewegung(z->Haben_Haupt());
                if (z->Soll_Haupt())
                    pruefeBewegung(z->Soll_Haupt());
                if ((!z->Haben_Haupt() || z->Haben_Haupt()->Rec()->LMwst_Art_Nr() == maKeine) && z->Haben_Steuer())
                    CheckSteuerBewegung(z->Haben_Steuer());
                if ((!z->Soll_Haupt() || z->Soll_Haupt()->Rec()->LMwst_Art_Nr() == maKeine) && z->Soll_Steuer())
                    CheckSteuerBewegung(z->Soll_Steuer());
            }
    } catch (...) {
        // The closing message is sent here as well, so that begin and end stay paired in the log
        // when a rule throws.
        TBroadcastMessage::QuickSend(TLogMessage::Klasse, 5, QStringLiteral("> Ende ") + id);
        throw;
    }
    TBroadcastMessage::QuickSend(TLogMessage::Klasse, 5, QStringLiteral("> Ende ") + id);
    // Reached only if all rules went through, so an entry that failed halfway is not stored.
    // Version 1 is written even when no rule changed anything, and a later conversion run then
    // leaves the entry alone.
    if (FRepairMode == jk2From0To1 && h.Rec()->fConvVersion < 1) {
        h.Rec()->fConvVersion = 1;
        h.Save();
    }
}

void TJournalKorrektur2::pruefeBewegung(TJK2Bewegung* b)
{
    for (const auto& p : FBewPruefListe) {
        p->SetBew(b);
        p->Start();
    }
}

// Records a finding when condition is false: callers pass what must hold, not what is wrong. The
// text starts with the line's position counted from 1 and the account number, for example "2 4000
// UVA_Konto nicht Leer trotz nicht steuerbarer Buchung!".
void TJournalKorrektur2::AddError(TJK2Bewegung* bew, bool condition, const QString& message)
{
    if (condition || !bew)
        return;
    TJK2Zeile* zeile = bew->Parent();
    const int pos = zeile->Parent()->Zeilen()->IndexOf(zeile) + 1;
    TKonto* k = KontoWoPBID(bew->Rec()->fKonto_ID);
    const QString text = QString::number(pos) + u' ' + (k ? k->LKtonr() : QString()) + u' ' + message;
    // The error object is created with the first finding, so an entry without findings leaves none
    // behind.
    if (!FCurrError) {
        FErrors.push_back(std::make_unique<TJK2Error>());
        FCurrError = FErrors.back().get();
        FCurrError->FLaufend = FCurrHeader;
    }
    TBroadcastMessage::QuickSend(TLogMessage::Klasse, 6, text);
    FCurrError->AddNew()->SetText(text);
}

// Looks up tax kind and code of a detail through a cache. A missing detail is cached as kind -1,
// so it is read only once too. On false both output arguments keep their old values, so callers
// set k to -1 beforehand.
bool TJournalKorrektur2::UVADetail(int32_t id, int& steuerArt, int& code)
{
    if (id == 0)
        return false;
    auto it = FDetails.find(id);
    if (it == FDetails.end()) {
        TBaseUVADetail d;
        const auto werte = JK2Lies(d, id) ? std::make_pair(int(d.LSteuer_Art_Nr()), int(d.fCode)) : std::make_pair(-1, 0);
        it = FDetails.emplace(id, werte).first;
    }
    if (it->second.first < 0)
        return false;
    steuerArt = it->second.first;
    code = it->second.second;
    return true;
}

// True for a movement on a general ledger account that is registered as a VAT collective account.
// The set is read once per checker, so later changes to those accounts are not noticed. It holds
// fSachkonto_ID values, which is why the account is looked up first and its own id is not
// compared.
bool TJournalKorrektur2::IstMwstSammelkonto(TKontoBewegung& m)
{
    if (m.LKontoart_Nr() != kaSachkonto)
        return false;
    if (!FSammelSachkonten) {
        FSammelSachkonten = std::make_unique<std::set<int32_t>>();
        TBaseMwstSammelkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            FSammelSachkonten->insert(int32_t(s.fSachkonto_ID));
    }
    TKonto* k = KontoWoPBID(m.fKonto_ID);
    return k && k->fSachkonto_ID != 0 && FSammelSachkonten->count(k->fSachkonto_ID) != 0;
}

// Id of the nation with this ISO code, 0 for an empty or unknown one; both hits and misses are
// cached. The code is searched as given, so callers convert it to upper case.
int32_t TJournalKorrektur2::NationByIso(const QString& iso)
{
    if (iso.isEmpty())
        return 0;
    auto it = FNationen.find(iso);
    if (it == FNationen.end()) {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyISOCode(iso);
        n.GetPB()->Curr();
        it = FNationen.emplace(iso, n.GetPB()->status() == 0 ? int32_t(n.fID) : 0).first;
    }
    return it->second;
}

// Same caching as NationByIso: 0 stands for no tax office, an unknown one, or one without a
// nation.
int32_t TJournalKorrektur2::NationDesHausfinanzamts(int32_t id)
{
    if (id == 0)
        return 0;
    auto it = FHausfinanzaemter.find(id);
    if (it == FHausfinanzaemter.end()) {
        TBaseHausfinanzamt h;
        it = FHausfinanzaemter.emplace(id, JK2Lies(h, id) ? int32_t(h.fNation_ID) : 0).first;
    }
    return it->second;
}

// ================================================================ the rules

void TJournalKorrektur2::CheckSteuerBewegung(TJK2Bewegung* t)
{
    // Only checking and repairing judge tax lines; the conversion leaves here.
    if (FRepairMode != jk2Check && FRepairMode != jk2Repair)
        return;
    TJK2Bewegung* g = t->Gegenkonto_Steuer();
    if (!g)
        return;
    int k = -1, code = 0;
    if (!UVADetail(t->Rec()->fUVA_Detail_ID, k, code))
        return; // without a detail there is no tax kind to judge
    static const std::map<int, int> zwilling = {{suErwerb, svErwerb}, {suLeistung, svLeistung}, {suDreieck, svDreieck},
        {suBauleistung, svBauleistung}, {suSchrott, svSchrott}, {suGasElektrizitaet, svGasElektrizitaet},
        {suSicherungseigentum, svSicherungseigentum}};
    // A reverse-charge tax line is judged by its input-tax twin: a correctly taxed voucher is no error.
    const auto it = zwilling.find(k);
    // Kinds without a twin, such as ordinary sales tax, need no matching line on the other side.
    if (it == zwilling.end())
        return;
    int gk = -1, gcode = 0;
    const bool gDetail = UVADetail(g->Rec()->fUVA_Detail_ID, gk, gcode);
    // A line of kind suErwerb passes only if the opposite tax line has svErwerb. A different kind
    // is a finding, and so is an opposite line without a readable detail.
    AddError(t, gDetail && gk == it->second,
             QStringLiteral("Gegen-Steuer NS (UST) ") + JK2SteuerArtText(gk) + QStringLiteral(" falsch bei ")
                 + JK2SteuerArtText(k) + QStringLiteral("!"));
}

void TJournalKorrekturBew2_Steuerfrei_Sachkonto::Start()
{
    if (FOwner->RepairMode() != jk2Check && FOwner->RepairMode() != jk2Repair)
        return;
    TKontoBewegung& m = *bew()->Rec();
    // This rule is about movements without a tax kind: they should carry no tax data. Those with a
    // tax kind are not judged here.
    if (m.LMwst_Art_Nr() != maKeine)
        return;
    const QString s = m.LKontoart_Nr() == kaSachkonto ? QStringLiteral("nicht steuerbarer Buchung")
                                                      : QStringLiteral("Buchung auf Personenkonto");
    auto pruefe = [&](bool ok, const char* was) {
        FOwner->AddError(bew(), ok, QString::fromUtf8(was) + QStringLiteral(" nicht Leer trotz ") + s + u'!');
    };
    int k = -1, code = 0;
    TJK2Bewegung* c = bew()->Gegenkonto_Steuer();
    // If the line has no tax movement on the other side, a main movement there can take its place,
    // provided it lies on a VAT collective account and has a detail.
    if (!c) {
        TJK2Bewegung* z = bew()->Gegenkonto_InZeile();
        if (z && z->Rec()->LKontoart_Nr() == kaSachkonto && z->Rec()->fUVA_Detail_ID != 0
            && FOwner->IstMwstSammelkonto(*z->Rec()))
            c = z;
    }
    pruefe(m.fMwst_Hausf_ID == 0, "Hausfinanzamt");
    pruefe(m.fMwst_Bereich_ID == 0, "Mwst_Bereich");
    TJK2Bewegung* g = bew()->Gegenkonto();
    // When the counter account is itself a VAT collective account with a readable detail, the
    // amounts are not judged, and a rate counts as a finding only for an exempt kind. A 20 percent
    // rate passes against ordinary sales tax but is reported against suSteuerfrei.
    if (g && FOwner->IstMwstSammelkonto(*g->Rec()) && FOwner->UVADetail(g->Rec()->fUVA_Detail_ID, k, code)) {
        if (JK2SteuerfreieArt(k))
            pruefe(JK2Leer(m.fMwst_Prozent), "Mwst_Prozent");
    } else if (!(c && FOwner->UVADetail(c->Rec()->fUVA_Detail_ID, k, code) && !JK2SteuerfreieArt(k))) {
        // Rate and amounts must be empty here, unless the counter tax found above has a readable
        // detail of a taxed kind, which explains them. Tax office, area and UVA account are tested
        // in all cases.
        pruefe(JK2Leer(m.fMwst_Prozent), "Mwst_Prozent");
        pruefe(JK2Leer(m.fMwst_KB), "Mwst Betrag");
        pruefe(JK2Leer(m.fMwst_KB_Euro), "Mwst Betrag EUR");
        pruefe(JK2Leer(m.fMwst_KB_Fremd), "Mwst Betrag FW");
    }
    pruefe(m.fUVA_Konto_ID == 0, "UVA_Konto");
}

void TJournalKorrekturBew2_Lieferart_0to1::Start()
{
    // Entries already at version 1 are skipped, because a second pass could overwrite delivery
    // kinds changed since then.
    if (FOwner->RepairMode() != jk2From0To1 || jh()->Rec()->fConvVersion >= 1)
        return;
    TKontoBewegung& m = *bew()->Rec();
    // Partner movements only get their empty delivery kinds filled, customer and supplier side
    // independently; the tax logic below is for general ledger accounts.
    if (m.LKontoart_Nr() != kaSachkonto) {
        if (m.LKU_UID_Lieferart_Nr() == lkOhne)
            m.SKU_UID_Lieferart_Nr(lkWarenlieferung);
        if (m.LLI_UID_Lieferart_Nr() == llOhne)
            m.SLI_UID_Lieferart_Nr(llErwerb);
        return;
    }
    int k = -1, code = 0;
    if (m.LMwst_Art_Nr() == maKeine || !FOwner->UVADetail(m.fUVA_Detail_ID, k, code))
        return;
    const bool ust = m.LMwst_Art_Nr() == maUmsatzsteuer;
    auto in = [](int v, std::initializer_list<int> liste) { return std::find(liste.begin(), liste.end(), v) != liste.end(); };
    // A sales tax movement has no supplier kind, so that is cleared, and the customer kind is then
    // aligned with the code. With kind 0, code 50 gives lkReverseCharge, code 2 leaves it at 0 and
    // code 7 gives lkWarenlieferung; kind 1 with code 2 goes back to lkOhne. Code 50 is tested
    // first because the next branch would catch it too. Kinds above 1 stay as they are.
    if (ust) {
        m.SLI_UID_Lieferart_Nr(llOhne);
        const int ku = m.LKU_UID_Lieferart_Nr();
        if (ku == 0 && code == 50)
            m.SKU_UID_Lieferart_Nr(lkReverseCharge);
        else if (ku == 0 && !in(code, {2, 4, 8, 9, 25, 36}))
            m.SKU_UID_Lieferart_Nr(lkWarenlieferung);
        else if (ku == 1 && in(code, {2, 4, 8, 9, 25, 36}))
            m.SKU_UID_Lieferart_Nr(lkOhne);
    } else if (m.LMwst_Art_Nr() == maVorsteuer) {
        // The mirror image for input tax: the customer kind is cleared, and a supplier kind of 0
        // or 1 follows the code. Kind 0 with code 7 becomes llErwerb, while kind 1 with code 5
        // becomes llOhne.
        m.SKU_UID_Lieferart_Nr(lkOhne);
        const int li = m.LLI_UID_Lieferart_Nr();
        if (li == 0 && !in(code, {5, 6, 25, 30, 35}))
            m.SLI_UID_Lieferart_Nr(llErwerb);
        else if (li == 1 && in(code, {5, 6, 25, 30, 35}))
            m.SLI_UID_Lieferart_Nr(llOhne);
    }
    // Without a counter account the kinds set above stand, but VAT id and nation are not touched.
    TJK2Bewegung* gNode = bew()->Gegenkonto();
    if (!gNode)
        return;
    TKontoBewegung& g = *gNode->Rec();
    TJK2Bewegung* steuer = bew()->Steuer();
    TJK2Bewegung* gegenSteuer = bew()->Gegenkonto_Steuer();
    // Incoming supplies where the recipient owes the tax: the seven input kinds listed, or
    // non-deductible input tax if the counter movement has a supplier kind.
    const bool rcEingang = in(k, {svErwerb, svLeistung, svDreieck, svBauleistung, svSchrott, svGasElektrizitaet,
                                  svSicherungseigentum})
        || (g.LLI_UID_Lieferart_Nr() != llOhne && k == svNichtVSTabzugsb);
    auto liVon = [&](TKontoBewegung& ziel) {
        ziel.SLI_UID_Lieferart_Nr(g.LLI_UID_Lieferart_Nr());
        ziel.SUIDNR(g.LUIDNR());
    };
    // Supplier kind and VAT id of the counter movement are copied to the main movement and to both
    // tax movements, as far as they exist. The flags record whether a tax movement exists on the
    // other side.
    if (rcEingang) {
        liVon(m);
        if (steuer) {
            steuer->Rec()->fMitGegenUVADetail = gegenSteuer != nullptr;
            liVon(*steuer->Rec());
        }
        if (gegenSteuer) {
            m.fMitGegenUVADetail = true;
            gegenSteuer->Rec()->fMitGegenUVADetail = true;
            liVon(*gegenSteuer->Rec());
        }
    } else if (ust && !(g.LKU_UID_Lieferart_Nr() == lkOhne && g.LUIDNR().isEmpty() && k != suSteuerfrei
                        && k != suNichtSteuerbar)) {
        // Customer kind and VAT id come from the counter movement. If that has neither, this
        // branch is entered only for exempt or non-taxable sales, and otherwise the kind derived
        // from the code remains. Counter kinds above 7 become lkWarenlieferung.
        const int gku = g.LKU_UID_Lieferart_Nr();
        const int neu = gku > 7 ? int(lkWarenlieferung) : gku;
        if (k == suNichtSteuerbar && code == 50 && g.LUIDNR().isEmpty() && gku < 2)
            m.SKU_UID_Lieferart_Nr(lkReverseCharge);
        else
            m.SKU_UID_Lieferart_Nr(TKUUIDLieferart(neu));
        m.SUIDNR(g.LUIDNR());
        if (steuer) {
            steuer->Rec()->SKU_UID_Lieferart_Nr(TKUUIDLieferart(neu));
            steuer->Rec()->SUIDNR(g.LUIDNR());
        }
    }
    // The VAT nation: the partner's, else the VAT id's prefix, else the movement's own, else its
    // home tax office's; unknown codes end with the company's home nation.
    int32_t nation = 0;
    // The first source that has a value decides, even if its lookup fails: an unknown prefix gives
    // 0 and goes straight to the company's nation, not to the movement's own. The VAT id may just
    // have been copied from the counter movement, so this has to come after those branches.
    if (g.LKontoart_Nr() != kaSachkonto && g.fMwst_Nation_ID != 0)
        nation = g.fMwst_Nation_ID;
    else if (const QString iso = m.LUIDNR().left(2).trimmed(); !iso.isEmpty())
        nation = FOwner->NationByIso(iso.toUpper());
    else if (m.fMwst_Nation_ID != 0)
        nation = m.fMwst_Nation_ID;
    else
        nation = FOwner->NationDesHausfinanzamts(m.fMwst_Hausf_ID);
    if (nation == 0 && firmenStamm)
        nation = firmenStamm->fInlandNation_ID;
    // Main movement and both tax movements get the same nation, so the parts of one booking do not
    // differ.
    m.fMwst_Nation_ID = nation;
    if (steuer)
        steuer->Rec()->fMwst_Nation_ID = nation;
    if (gegenSteuer)
        gegenSteuer->Rec()->fMwst_Nation_ID = nation;
}

// ================================================================ repairs

void TJournalKorrektur2::MwstNationAufUIDNRIsoCode(TDateTime monat)
{
    // Needs an open accounting year, since only entries of that year are looked at; without one
    // nothing happens.
    if (!AktBuchungsJahr)
        return;
    const QDate m = monat.ToDate();
    // The month that contains the given date: 15 February 2024 gives 1 to 29 February.
    const double von = TDateTime::EncodeDate(m.year(), m.month(), 1);
    const double bis = TDateTime::EncodeDate(m.year(), m.month(), m.daysInMonth());
    const int32_t jahr = AktBuchungsJahr->fID;
    std::vector<int32_t> koepfe;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyBuchungsjahrIDJournalartBelegartIDID(jahr, jaFibu, 0, 0);
    // The key fixes year and journal kind, and the walk ends when either changes. The date is not
    // part of that range, so it is tested per header.
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fBuchungsjahr_ID == jahr && h.LJournalart_Nr() == jaFibu;
         h.GetPB()->Next())
        if (double(h.LBelegdatum()) >= von && double(h.LBelegdatum()) <= bis)
            koepfe.push_back(int32_t(h.fID));
    // This checker runs no check; it only lends its nation and tax office caches to the whole
    // loop.
    TJournalKorrektur2 nachschlagen;
    for (const int32_t kopfID : koepfe) {
        TJournalHeader kopf;
        if (!JK2Lies(kopf, kopfID))
            continue;
        std::vector<int32_t> bewegungen;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRJournal_Header(kopfID);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == kopfID; b.GetPB()->Next())
            bewegungen.push_back(int32_t(b.fID));
        for (const int32_t id : bewegungen) {
            TKontoBewegung kb;
            if (!JK2Lies(kb, id))
                continue;
            const QString uid = kb.LUIDNR().trimmed();
            // General ledger movements count only with sales tax, partner movements regardless of
            // tax. Those without a VAT id, with the placeholder "KEINE" or without a nation are
            // left alone: this corrects a nation but never fills in a missing one.
            if (!(kb.LKontoart_Nr() != kaSachkonto || kb.LMwst_Art_Nr() == maUmsatzsteuer) || uid.isEmpty()
                || uid == QStringLiteral("KEINE") || kb.fMwst_Nation_ID == 0)
                continue;
            // A nation that agrees with the movement's home tax office is taken as intended, even
            // if the VAT id begins with another country's code.
            if (kb.fMwst_Hausf_ID != 0 && nachschlagen.NationDesHausfinanzamts(kb.fMwst_Hausf_ID) == kb.fMwst_Nation_ID)
                continue;
            const int32_t neu = nachschlagen.NationByIso(uid.left(2).toUpper());
            if (neu == 0 || neu == kb.fMwst_Nation_ID)
                continue;
            TNation alt, ziel;
            JK2Lies(alt, kb.fMwst_Nation_ID);
            JK2Lies(ziel, neu);
            // A change that moves the booking into or out of the EU, judged at the voucher date,
            // is logged at level 7 instead of 6.
            const bool euWechsel = alt.EU_LandDatum(kb.LBelegdatum()) != ziel.EU_LandDatum(kb.LBelegdatum());
            TBroadcastMessage::QuickSend(TLogMessage::Klasse, euWechsel ? 7 : 6,
                                         kopf.IdText() + u' ' + kb.IdText() + u' ' + alt.LBezeichnung()
                                             + QStringLiteral(" auf ") + ziel.LBezeichnung() + u' ' + uid);
            // Only the nation changes: the balances stay as they are.
            kb.FQuickUpdate2013V0To1 = true;
            kb.fMwst_Nation_ID = neu;
            // One transaction per movement: if an update fails, the movements corrected before it
            // stay corrected.
            RunInTransaction([&] { kb.GetPB()->Update(); });
        }
    }
}

// Gives VAT id records of addresses the same default delivery kinds that the conversion gives
// partner movements. The ids are collected first, so the updates do not disturb the walk over the
// table.
void TJournalKorrektur2::StammdatenOaufE()
{
    TWaitScope warten;
    TBaseAdresseUIDNR u;
    u.GetPB()->SetStatusFilter({4, 9});
    WaitIndicator().Init(0, u.GetPB()->GetRecCount(), QStringLiteral("Prüfe Lieferart in Stammdaten..."));
    std::vector<int32_t> ids;
    for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
        if (u.LKunde_Lieferart_Nr() == lkOhne || u.LLieferant_Lieferart_Nr() == llOhne)
            ids.push_back(int32_t(u.fID));
    int64_t n = 0;
    for (const int32_t id : ids) {
        ++n;
        WaitIndicator().Info(n, QString::number(n));
        TBaseAdresseUIDNR r;
        if (!JK2Lies(r, id))
            continue;
        // Both sides are tested again on the freshly read record, so a kind that is already set
        // stays unchanged.
        if (r.LKunde_Lieferart_Nr() == lkOhne)
            r.SKunde_Lieferart_Nr(lkWarenlieferung);
        if (r.LLieferant_Lieferart_Nr() == llOhne)
            r.SLieferant_Lieferart_Nr(llErwerb);
        r.GetPB()->Update();
    }
}

// The path in the program's ini file wins; without one the report goes to log.txt in the folder of
// the log file.
QString TJournalKorrektur2::CheckEAUmbKontenDatei()
{
    const QString ordner = QFileInfo(GetLogfilename()).absolutePath();
    return TIniFile(GetProgIniName(QString()))
        .ReadString(QStringLiteral("Config"), QStringLiteral("ZwischenkontoCheckDatei"), ordner + QStringLiteral("/log.txt"));
}

// Reports in three passes whether the postings on the two evidence accounts match the open items.
// The paid items fill gezaehlt and the unpaid ones fill offen; the last pass reads both sets, so
// it must stay last. The number at the start of a report line names the test it comes from.
void TJournalKorrektur2::CheckEAUmbKonten()
{
    int32_t erloesKto = 0, aufwandKto = 0;
    {
        // Both evidence accounts come from the first area record. If there is none, or an account
        // is not set, its id stays 0, which evidenz never matches.
        TBaseBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.GetPB()->First();
        if (b.GetPB()->status() == 0) {
            erloesKto = OPKontoVonSach(b.fErl_Evidenz_Kto_ID);
            aufwandKto = OPKontoVonSach(b.fAufw_Evidenz_Kto_ID);
        }
    }
    const auto evidenz = [&](int32_t konto) { return konto != 0 && (konto == erloesKto || konto == aufwandKto); };
    // Net amount with sign, debit plus and credit minus: a debit of 500 and a later credit of 500
    // add up to 0.
    const auto wirkung = [](const TBaseKontoBewegung& kb) {
        return kb.fSollbuchung ? Currency(kb.fNetto_KB) : -Currency(kb.fNetto_KB);
    };
    const auto kopfText = [](int32_t id) {
        TJournalHeader h;
        return JK2Lies(h, id) ? h.IdText() : QString();
    };
    // The item ids of one of the two item indexes, in its order.
    const auto posten = [](bool bezahlt) {
        std::vector<int32_t> ids;
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        if (bezahlt)
            o.SetKeyOP_Konto_bezahlte_nach_Datum(0, QString(), 0, TDateTime(), QString(), false);
        else
            o.SetKeyOP_Konto_offen_nach_Datum(0, QString(), 0, TDateTime(), QString(), false);
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0; o.GetPB()->Next())
            if (bool(o.fBezahlt) == bezahlt)
                ids.push_back(int32_t(o.fID));
        return ids;
    };

    TWaitScope warten;
    QString bericht;
    const auto zeile = [&](const QString& text) { bericht += text + QStringLiteral("\r\n"); };
    std::set<int32_t> gezaehlt, offen;

    const std::vector<int32_t> bezahlte = posten(true);
    WaitIndicator().Init(0, int64_t(bezahlte.size()), QStringLiteral("Prüfe bezahlte OPs..."));
    int64_t schritt = 0;
    for (const int32_t id : bezahlte) {
        WaitIndicator().Info(++schritt, QString());
        TOPHeader oph;
        if (!JK2Lies(oph, id))
            continue;
        // A set, because several movements of an item can belong to the same voucher, whose
        // postings are to be walked only once.
        std::set<int32_t> belege;
        TBaseOPBewegung ob;
        ob.GetPB()->SetStatusFilter({4, 9});
        ob.SetKeyROP_Header(id);
        for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fOPHeader_ID == id; ob.GetPB()->Next()) {
            TBaseKontoBewegung kb;
            if (JK2Lies(kb, ob.fKontoBew_ID))
                belege.insert(int32_t(kb.fJouHead_ID));
        }
        bool mitZaehlung = false;
        Currency summe;
        for (const int32_t beleg : belege) {
            TBaseKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            kb.SetKeyRJournal_Header(beleg);
            for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouHead_ID == beleg; kb.GetPB()->Next()) {
                const int32_t herkunft = kb.fSteuerEA_Orig_OP_ID;
                // A posting counts if it names this item or no item as its origin and lies on an
                // evidence account. The insertion stands last, so only postings that pass the
                // other tests are marked. One marked for an earlier item is not added again.
                if ((herkunft != 0 && herkunft != id) || !evidenz(kb.fKonto_ID) || !gezaehlt.insert(int32_t(kb.fID)).second)
                    continue;
                mitZaehlung = true;
                summe += wirkung(kb);
            }
        }
        const Currency betrag = summe < Currency() ? -summe : summe;
        // Differences up to 0.02 are accepted as rounding: a sum of -0.01 stays silent, 0.03 is
        // reported. In the report, "ok" means that postings were found and the sum is too large,
        // "nok" that none were counted.
        if (mitZaehlung && betrag <= Currency::FromString(QStringLiteral("0.02")))
            continue;
        zeile((mitZaehlung ? QStringLiteral("1:  ok ") : QStringLiteral("1: nok ")) + oph.IdText() + u' ' + summe.ToString(2));
    }

    for (const int32_t id : posten(false)) {
        TOPHeader oph;
        if (!JK2Lies(oph, id))
            continue;
        Currency summe;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        kb.SetKeyRSteuerUndEA_Orig_OPHeader(id);
        for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fSteuerEA_Orig_OP_ID == id; kb.GetPB()->Next()) {
            // The account does not matter here: each posting that names the unpaid item as its
            // origin is noted and added up.
            offen.insert(int32_t(kb.fID));
            summe += wirkung(kb);
        }
        // An unpaid item is listed when its postings cancel out, and also when it has none.
        if (summe == Currency())
            zeile(QStringLiteral("2: ") + oph.IdText());
    }

    // The evidence lines no paid item accounted for; those of an unpaid item are still open.
    const auto ungezaehlt = [&](int32_t konto, bool erloes) {
        // An account that is not set has no postings to list.
        if (konto == 0)
            return;
        std::vector<int32_t> ids;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(konto, TDateTime(), QString(), 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKonto_ID == konto; b.GetPB()->Next())
            if (!gezaehlt.count(int32_t(b.fID)))
                ids.push_back(int32_t(b.fID));
        for (const int32_t id : ids) {
            TKontoBewegung kb;
            if (!JK2Lies(kb, id))
                continue;
            // A posting tied to an unpaid item may still be waiting for payment and is marked "
            // offen "; one that neither earlier pass saw is marked " fehler ".
            const QString ende = offen.count(id) ? QStringLiteral(" offen ") : QStringLiteral(" fehler ");
            if (erloes)
                zeile(QStringLiteral("3: ") + kopfText(kb.fJouHead_ID) + QStringLiteral(" ~ ") + kb.IdText() + ende);
            else
                zeile(QStringLiteral("4: ") + kb.IdText() + u' ' + kopfText(kb.fJouHead_ID) + ende);
        }
    };
    ungezaehlt(erloesKto, true);
    ungezaehlt(aufwandKto, false);

    const QString datei = CheckEAUmbKontenDatei();
    QFile f(datei);
    // The report replaces the previous one and is written in one go at the end, so a run that
    // breaks off earlier leaves the old file as it was. The file is not opened in text mode, as
    // the lines already end in "\r\n".
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bericht.toUtf8()) < 0)
        throw Exception(QStringLiteral("Der Bericht kann nicht nach %1 geschrieben werden. %2").arg(datei, f.errorString()));
}
