#include "app/converters/framework/Transitkonto.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "base/records/MkDBAPIW.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QElapsedTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Transitkonto {

namespace {

constexpr Currency kCent = Currency::FromRaw(100);

// r read by its id for a change: afterwards every status raises again.
template <class R>
bool lesen(R& r, int32_t id)
{
    const bool da = LiesID(r, id);
    r.GetPB()->SetStatusFilter({});
    return da;
}

template <class R, class F>
std::vector<int32_t> ids(F&& setzeSchluessel, int8_t nr, const std::function<bool(R&)>& weiter)
{
    std::vector<int32_t> r;
    R rec;
    rec.GetPB()->SetStatusFilter({4, 9});
    setzeSchluessel(rec);
    for (rec.GetPB()->Get(nr); rec.GetPB()->status() == 0 && weiter(rec); rec.GetPB()->Next())
        r.push_back(rec.fID);
    return r;
}

std::vector<int32_t> alleZeilen()
{
    return ids<TBaseJournalZeile>([](TBaseJournalZeile& z) { z.SetKeyID(0); }, 9, [](TBaseJournalZeile&) { return true; });
}

std::vector<int32_t> bewegungenDerZeile(int32_t zeileID)
{
    return ids<TBaseKontoBewegung>([&](TBaseKontoBewegung& kb) { kb.SetKeyRJournal_Zeile(zeileID); }, 9,
                                   [&](TBaseKontoBewegung& kb) { return kb.fJouZeile_ID == zeileID; });
}

bool hatZeilen(int32_t headerID)
{
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyRJournal_Header(headerID);
    z.GetPB()->Get(9);
    return z.GetPB()->status() == 0 && z.fJouHead_ID == headerID;
}

bool hatBewegungen(int32_t headerID)
{
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    kb.SetKeyRJournal_Header(headerID);
    kb.GetPB()->Get(9);
    return kb.GetPB()->status() == 0 && kb.fJouHead_ID == headerID;
}

int32_t transitKontoID()
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(Kontonummer);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
}

int32_t aktuellesJahr() { return AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0; }

Currency inland(TBaseKontoBewegung* kb)
{
    auto* m = dynamic_cast<TKontoBewegung*>(kb);
    return m ? m->LNetto_KB_Inland() + m->LMwst_KB_Inland() : Currency();
}

// The document a line belongs to: number, date and document type of its header.
QString belegSchluessel(TJournalZeile& z, int32_t& jahr)
{
    TJournalHeader h;
    if (!LiesID(h, z.fJouHead_ID)) {
        jahr = z.fBuchungsjahr_ID;
        return QStringLiteral("#") + QString::number(z.fID);
    }
    jahr = h.fBuchungsjahr_ID;
    TBaseBelegart ba;
    const QString art = LiesID(ba, h.fBelegart_ID) ? ba.LBezeichnung() : QString();
    return h.LBelegnummer() + h.LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + art;
}

struct TZeileInfo {
    bool sollTransit = false, habenTransit = false;
    bool hatSoll = false, hatHaben = false;
    Currency soll, haben;
};

TZeileInfo info(TJournalZeile& z)
{
    TZeileInfo i;
    i.sollTransit = z.LSollKonto().trimmed() == Kontonummer;
    i.habenTransit = z.LHabenKonto().trimmed() == Kontonummer;
    i.hatSoll = z.LSollKontoRec() != nullptr;
    i.hatHaben = z.LHabenKontoRec() != nullptr;
    i.soll = inland(z.LSollKontoRec());
    i.haben = inland(z.LHabenKontoRec());
    return i;
}

// The line's movements on 9999 on the side where 9999 stands go; the others stay.
void transitEntfernen(int32_t zeileID, bool sollSeite, int32_t transitID)
{
    for (const int32_t id : bewegungenDerZeile(zeileID)) {
        TKontoBewegung kb;
        if (lesen(kb, id) && kb.fKonto_ID == transitID && bool(kb.fSollbuchung) == sollSeite)
            kb.GetPB()->Remove();
    }
}

// A movement and its cost movements go over to another header and line; amounts and dates stay,
// so the month balances stay as they are.
void bewegungUmhaengen(int32_t kbID, int32_t headerID, int32_t zeileID)
{
    TBaseKontoBewegung kb;
    if (!lesen(kb, kbID))
        return;
    const std::vector<int32_t> kore = ids<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) { k.SetKeyKontoBewIDID(kbID, 0); }, 9,
                                                             [&](TBaseKoreBewegung& k) { return k.fKontoBew_ID == kbID; });
    kb.fJouHead_ID = headerID;
    if (zeileID)
        kb.fJouZeile_ID = zeileID;
    kb.GetPB()->NCCUpdate();
    for (const int32_t id : kore) {
        TBaseKoreBewegung k;
        if (!lesen(k, id))
            continue;
        k.fJouHead_ID = headerID;
        k.GetPB()->NCCUpdate();
    }
}

// A header left without lines and movements by a merge goes; one that still holds anything stays.
void leerenHeaderEntfernen(int32_t headerID)
{
    TJournalHeader h;
    if (headerID && !hatZeilen(headerID) && !hatBewegungen(headerID) && lesen(h, headerID))
        h.GetPB()->Remove();
}

bool transitSoll(int32_t zeileID)
{
    TJournalZeile z;
    return lesen(z, zeileID) && z.LSollKonto().trimmed() == Kontonummer;
}

// Two lines become one: the second's remaining movements go to the first line, its text is
// appended, its VAT rate taken when set, and the line goes.
void zweiZeilen(int32_t ersteID, int32_t zweiteID, int32_t transitID)
{
    RunInTransaction([&] {
        transitEntfernen(ersteID, transitSoll(ersteID), transitID);
        transitEntfernen(zweiteID, transitSoll(zweiteID), transitID);
        TJournalZeile erste, zweite;
        if (!lesen(erste, ersteID) || !lesen(zweite, zweiteID))
            return;
        for (const int32_t id : bewegungenDerZeile(zweiteID))
            bewegungUmhaengen(id, erste.fJouHead_ID, ersteID);
        const QString text = zweite.LBuchungstext();
        if (!erste.LBuchungstext().contains(text))
            erste.SBuchungstext(erste.LBuchungstext() + QStringLiteral("\r\n") + text);
        if (Currency(zweite.fMwst_Prozent) != Currency())
            erste.fMwst_Prozent = zweite.fMwst_Prozent;
        erste.GetPB()->NCCUpdate();
        const int32_t alterHeader = zweite.fJouHead_ID;
        zweite.GetPB()->Remove();
        if (alterHeader != erste.fJouHead_ID)
            leerenHeaderEntfernen(alterHeader);
    });
}

// Three lines or more keep their real accounts under the first line's header.
void zeilenFolge(const std::vector<int32_t>& zeilen, int32_t transitID)
{
    RunInTransaction([&] {
        TJournalZeile start;
        if (!lesen(start, zeilen.front()))
            return;
        const int32_t headerID = start.fJouHead_ID;
        TJournalHeader header;
        if (!lesen(header, headerID))
            return;
        for (const int32_t zeileID : zeilen) {
            TJournalZeile z;
            if (!lesen(z, zeileID))
                continue;
            const TZeileInfo i = info(z);
            if (i.sollTransit || i.habenTransit)
                transitEntfernen(zeileID, i.sollTransit, transitID);
            if (z.fJouHead_ID == headerID)
                continue;
            const int32_t alterHeader = z.fJouHead_ID;
            for (const int32_t id : bewegungenDerZeile(zeileID))
                bewegungUmhaengen(id, headerID, 0);
            TJournalZeile neu;
            if (lesen(neu, zeileID)) {
                neu.SJournal_Header(&header);
                neu.GetPB()->NCCUpdate();
            }
            leerenHeaderEntfernen(alterHeader);
        }
    });
}

// The merges of a run go in groups under one transaction: a commit over the header, line and
// movement files costs many times a merge's own reads and writes. Each merge lies whole inside one
// group, so a crash leaves every document merged or as it was, and the next run finds what is
// left. A group ends after kGruppe merges or kGruppeMs, so other workstations never wait long for
// these files.
class TMergeGruppe {
public:
    static constexpr int kGruppe = 500;
    static constexpr qint64 kGruppeMs = 200;

    TMergeGruppe() = default;
    TMergeGruppe(const TMergeGruppe&) = delete;
    TMergeGruppe& operator=(const TMergeGruppe&) = delete;
    ~TMergeGruppe()
    {
        // Left by an error: the group's merges are taken back whole.
        if (offen && TransactionActive()) {
            try {
                AbortTransaction();
            } catch (...) {
            }
        }
    }

    template <class F>
    void merge(F&& schritt)
    {
        if (!offen) {
            BeginTransaction();
            offen = true;
            merges = 0;
            uhr.start();
        }
        try {
            schritt();
        } catch (...) {
            // The merge's own level aborted the whole transaction (it was no inner part).
            if (!TransactionActive())
                offen = false;
            throw;
        }
        if (++merges >= kGruppe || uhr.elapsed() >= kGruppeMs)
            ende();
    }

    void ende()
    {
        if (offen) {
            offen = false;
            EndTransaction();
        }
        // The pass reads through one snapshot per file between two commits (its own writes seen
        // at once) instead of a read transaction per call; the next commit takes a new one.
        schnappschuss.reset();
        schnappschuss.emplace();
    }

private:
    std::optional<TEngineReadScope> schnappschuss {std::in_place};
    bool offen = false;
    int merges = 0;
    QElapsedTimer uhr;
};

// From the line at index start on, within its document: merges where the 9999 postings cancel.
// Answers the number of lines merged (0: none).
int pruefen(const std::vector<int32_t>& zeilen, size_t start, int pass, int32_t transitID, TMergeGruppe& gruppe)
{
    TJournalZeile erste;
    if (!lesen(erste, zeilen[start]))
        return 0;
    int32_t jahr = 0;
    const QString schluessel = belegSchluessel(erste, jahr);
    Currency d, h;
    std::vector<int32_t> folge;
    for (size_t k = start; k < zeilen.size(); ++k) {
        TJournalZeile z;
        if (!lesen(z, zeilen[k]))
            continue;
        int32_t j = 0;
        if (belegSchluessel(z, j) != schluessel)
            break;
        folge.push_back(z.fID);
        const TZeileInfo i = info(z);
        if (!i.sollTransit && !i.habenTransit)
            continue;
        if (i.sollTransit && i.hatHaben)
            d += i.soll;
        else if (i.habenTransit && i.hatSoll)
            h -= i.haben;
        else
            return 0;
        const Currency diff = d + h;
        const size_t n = folge.size();
        if (n > 1 && diff > -kCent && diff < kCent) {
            if (n == 2)
                gruppe.merge([&] { zweiZeilen(folge[0], folge[1], transitID); });
            else
                gruppe.merge([&] { zeilenFolge(folge, transitID); });
            return int(n);
        }
        if (n >= 2 && pass == 1)
            return 0;
    }
    return 0;
}

} // namespace

TBereinigung CleanUp999(bool aktBJ)
{
    TBereinigung r;
    const int32_t transitID = transitKontoID();
    if (transitID == 0)
        return r;
    const int32_t jahr = aktuellesJahr();
    for (int pass = 1; pass <= 2; ++pass) {
        TMergeGruppe gruppe;
        const std::vector<int32_t> zeilen = alleZeilen();
        WaitIndicator().Init(0, int64_t(zeilen.size()), QStringLiteral("Transitkonto %1 bereinigen (%2. Durchlauf)").arg(Kontonummer).arg(pass));
        for (size_t k = 0; k < zeilen.size(); ++k) {
            WaitIndicator().InfoLazy(QString(), int64_t(k));
            TJournalZeile z;
            if (!lesen(z, zeilen[k]))
                continue;
            const TZeileInfo i = info(z);
            if (!i.sollTransit && !i.habenTransit)
                continue;
            if (aktBJ) {
                int32_t j = 0;
                belegSchluessel(z, j);
                if (j != jahr)
                    continue;
            }
            const int n = pruefen(zeilen, k, pass, transitID, gruppe);
            if (n == 2)
                ++r.Paare;
            else if (n > 2)
                ++r.Folgen;
        }
        gruppe.ende();
    }
    return r;
}

int UVA_KontoUpdate9999(bool aktBJ)
{
    // Without the account the record layer's not-found error ends the run before any change.
    TKonto transit;
    transit.SetKeyKtonr(Kontonummer);
    transit.GetPB()->Curr();
    const int32_t transitID = transit.fID;
    const int32_t jahr = aktuellesJahr();
    const std::vector<int32_t> alle = ids<TBaseKontoBewegung>([](TBaseKontoBewegung& kb) { kb.SetKeyID(0); }, 9,
                                                              [](TBaseKontoBewegung&) { return true; });
    WaitIndicator().Init(0, int64_t(alle.size()), QStringLiteral("UVA-Konto %1 korrigieren").arg(Kontonummer));
    int geaendert = 0;
    for (size_t k = 0; k < alle.size(); ++k) {
        WaitIndicator().InfoLazy(QString(), int64_t(k));
        TBaseKontoBewegung kb;
        if (!lesen(kb, alle[k]) || kb.fUVA_Konto_ID != transitID || (aktBJ && kb.fBuchungsjahr_ID != jahr))
            continue;
        TJournalZeile z;
        if (!lesen(z, kb.fJouZeile_ID))
            continue;
        TBaseKontoBewegung* gegen = kb.fSollbuchung ? z.LHabenKontoRec() : z.LSollKontoRec();
        if (!gegen)
            continue;
        kb.fUVA_Konto_ID = gegen->fKonto_ID;
        RunInTransaction([&] { kb.GetPB()->NCCUpdate(); });
        ++geaendert;
    }
    return geaendert;
}

} // namespace Transitkonto
