/*
 * Builds the list of beverage revenue and the tax on it from account movements. BerechneListe
 * walks the categories in rate order, finds one revenue account per category and business, and
 * adds its movements both to the current line and to the base of the rate group. The tax is worked
 * out on the group's base and shown on its last line. BerechneListe takes the options as they
 * stand, so pruefeFilter has to run first: a reversed business range would yield no lines.
 */
#include "app/balancecache/lists/Getraenkesteuer.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/utils/DivUtils.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDate>

#include <map>

void TGetraenkesteuerStatic::pruefeFilter()
{
    const auto leer = [](TDateTime d) { return d.Value() == 0 || d.Value() <= NullDateTime + 1.0; };
    if (leer(BelegdatumVon) || leer(BelegdatumBis))
        throw Exception(QStringLiteral("Belegdatum darf nicht leer sein!"));
    if (BelegdatumVon.DatePart() > BelegdatumBis.DatePart())
        std::swap(BelegdatumVon, BelegdatumBis);
    // The end is moved to the last day of its month, after the swap so that the later date is the
    // one extended: 10 February 2024 becomes 29 February 2024.
    const QDate b = BelegdatumBis.ToDate();
    BelegdatumBis = TDateTime::FromDate(QDate(b.year(), b.month(), b.daysInMonth()));
    if (BetriebVon > BetriebBis)
        std::swap(BetriebVon, BetriebBis);
}

// The pointer belongs to the cache and holds until a call with another id replaces the record. A
// failed read empties the cache and returns null, so the next call reads again.
const TBaseGSSparte* TGetraenkesteuerStatic::Sparte(int32_t ID)
{
    if (!fSparte || fSparte->fID != ID) {
        fSparte = std::make_unique<TBaseGSSparte>();
        fSparte->GetPB()->SetStatusFilter({4, 9});
        fSparte->SetKeyID(ID);
        fSparte->GetPB()->Curr();
        if (fSparte->GetPB()->status() != 0) {
            fSparte.reset();
            return nullptr;
        }
    }
    return fSparte.get();
}

void TGetraenkesteuerStatic::BerechneListe()
{
    TWaitScope warten;
    WaitIndicator().Init(0, 100, QStringLiteral("Berechne Getränkesteuer"));
    Items.clear();
    Steuer_Summe = Currency();
    struct Betrieb {
        int32_t code;
    };
    std::vector<Betrieb> betriebe;
    {
        TBaseGSBetrieb b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyCode(BetriebVon);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fCode <= BetriebBis; b.GetPB()->Next())
            betriebe.push_back({b.fCode});
    }
    // Each rate group's tax on its whole base, counted once however many categories close it.
    std::map<int64_t, Currency> gruppenSteuer;
    Currency gruppenBasis;
    size_t gruppenStart = 0;
    bool hatSatz = false;
    Currency satz;
    // The line the current category adds to; -1 until its first movement.
    int zeile = -1;
    // Uses the group's rate, base and start by reference, so it must run before these are set for
    // the next rate. A group without movements has no line, which shows in the last line having
    // another rate.
    const auto schliessen = [&] {
        if (!hatSatz || Items.empty() || Items.back().Satz != satz)
            return;
        const Currency steuer = RoundExtC(gruppenBasis * satz / Currency(100), 2);
        // Closed again after a later category of the rate, the tax moves to the group's new last line.
        for (size_t i = gruppenStart; i < Items.size(); ++i)
            Items[i].Steuer_Summe = Currency();
        Items.back().Steuer_Summe = steuer;
        // Replaces the earlier value instead of adding to it: at 10 percent, closing at a base of
        // 500 and again at 800 leaves 80, not 130.
        gruppenSteuer[satz.Raw()] = steuer;
    };
    TBaseGSSparte s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyGetraenkesteuer(Currency::FromRaw(INT64_MIN), gaLimo, QString(), 0);
    int position = 0;
    for (s.GetPB()->Get(9); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        WaitIndicator().Info(++position, s.LBezeichnung());
        const Currency rate(s.fGetraenkesteuer);
        // Without details, neighbouring categories of the same kind and rate share a line; a
        // category without movements in between does not break it.
        const bool weiter = !MitDetails && zeile >= 0 && Items[size_t(zeile)].Getraenkeart == s.LGetraenkeart_Nr()
            && Items[size_t(zeile)].Satz == rate;
        if (!weiter)
            zeile = -1;
        if (!hatSatz || rate != satz) {
            schliessen();
            gruppenBasis = Currency();
            gruppenStart = Items.size();
            satz = rate;
            hatSatz = true;
        }
        for (const Betrieb& b : betriebe) {
            // The account number is the category's number followed by the business code in at
            // least two digits: "8400" and business 3 give "840003". A business without such an
            // account is passed over.
            const QString ktonr = s.LErloes_Ktonr().trimmed() + QString::asprintf("%2.2d", b.code);
            TBaseKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKtonr(ktonr);
            k.GetPB()->Curr();
            if (k.GetPB()->status() != 0)
                continue;
            TKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyKonto(k.fID, BelegdatumVon, QString(), 0, 0);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == k.fID && m.LBelegdatum().DatePart() <= BelegdatumBis.DatePart();
                 m.GetPB()->Next()) {
                const TbetragRec* brutto = m.LBrutto_Betrag();
                if (!brutto)
                    continue;
                // Revenue stands on the credit side; a debit (a cancellation) takes it back.
                const Currency betrag = m.fSollbuchung ? -brutto->LBetragInland() : brutto->LBetragInland();
                if (zeile < 0) {
                    TGetraenkesteuerItem neu;
                    neu.Sparte_ID = s.fID;
                    neu.Getraenkeart = s.LGetraenkeart_Nr();
                    neu.Satz = rate;
                    Items.push_back(neu);
                    // An index rather than a pointer, since a later push_back can move the items.
                    zeile = int(Items.size()) - 1;
                }
                Items[size_t(zeile)].Basis_Betrag += betrag;
                gruppenBasis += betrag;
            }
        }
        schliessen();
    }
    for (const auto& [r, steuer] : gruppenSteuer)
        Steuer_Summe += steuer;
}
