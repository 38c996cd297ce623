// The exchange rate of the booking dialog's voucher: which rate (buying or selling, dated or
// not) applies to the booking's currency at the document date, and whether a line books tax
// alone (a collective VAT account against its counter account).

#include "app/booking/dialog/FBuchenD.h"
#include "app/masterdata/BetragEingabe.h"

#include "base/controls/CCtrls.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QLineEdit>

namespace {

std::unique_ptr<TBaseKonto> kursKontoVon(const TBaseKontoBewegung& m)
{
    if (m.fKonto_ID == 0)
        return nullptr;
    auto k = std::make_unique<TBaseKonto>();
    k->GetPB()->SetStatusFilter({4, 9});
    k->SetKeyKonto_ID(m.fKonto_ID);
    k->GetPB()->Curr();
    return k->GetPB()->status() == 0 ? std::move(k) : nullptr;
}

bool kursIstSach(const TBaseKontoBewegung& m)
{
    auto k = kursKontoVon(m);
    return k && k->LKontoart_Nr() == kaSachkonto;
}

// The VAT collective account the movement's ledger account is (none when it is none).
std::unique_ptr<TBaseMwstSammelkonto> kursSammelkontoVon(const TBaseKontoBewegung* m)
{
    if (!m)
        return nullptr;
    auto k = kursKontoVon(*m);
    if (!k || k->LKontoart_Nr() != kaSachkonto)
        return nullptr;
    auto s = std::make_unique<TBaseMwstSammelkonto>();
    s->GetPB()->SetStatusFilter({4, 9});
    s->SetKeyRSachkonto(k->fSachkonto_ID);
    s->GetPB()->Get(9);
    if (s->GetPB()->status() != 0 || s->fSachkonto_ID != k->fSachkonto_ID)
        return nullptr;
    return s;
}

// A movement on a collective VAT account books the tax itself, unless the line pays the tax
// to the tax office (its account on either side).
bool kursSteuerbuchung(const TBaseKontoBewegung* a, const TBaseKontoBewegung* b)
{
    auto s = kursSammelkontoVon(a);
    if (!s)
        return false;
    TBaseHausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyRNation(s->fNation_ID);
    hf.GetPB()->Get(9);
    if (hf.GetPB()->status() == 0 && hf.fNation_ID == s->fNation_ID && hf.fSachkonto_ID != 0) {
        for (const TBaseKontoBewegung* m : {a, b}) {
            auto k = m ? kursKontoVon(*m) : nullptr;
            if (k && k->LKontoart_Nr() == kaSachkonto && k->fSachkonto_ID == hf.fSachkonto_ID)
                return false;
        }
    }
    return true;
}

} // namespace

bool TfmBuchenD::KursErmitteln(QString& Text, double& Kurs, bool OhneKursDefault)
{
    std::unique_ptr<TKontoBewegung> haupt = FSplitEroeffnet && fHeader ? fHeader->CreateHauptKtoBew() : nullptr;
    // The sides' currencies from their accounts (an account without one keeps the book's);
    // a side without an account stands for the split's main movement.
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    auto seite = [&](TBaseKontoBewegung& m) {
        auto c = JournalBewegungKopie(m);
        if (c->fKonto_ID == 0 && haupt) {
            c->fKonto_ID = haupt->fKonto_ID;
            c->fWaehrung_1_ID = haupt->fWaehrung_1_ID;
        } else if (c->fKonto_ID != 0) {
            TKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKonto_ID(c->fKonto_ID);
            k.GetPB()->Curr();
            const int32_t weh = k.GetPB()->status() == 0 ? k.LWaehrungID() : 0;
            c->fWaehrung_1_ID = weh != 0 ? weh : (inland ? inland->ID : 0);
        }
        return c;
    };
    auto soll = seite(*fSoll);
    auto haben = seite(*fHaben);
    bool overrideInland = false;
    std::unique_ptr<TWaehrung> w;
    try {
        w = getFW(*soll, *haben, overrideInland, false, nullptr, false);
    } catch (const Exception&) {
        return false;
    }
    const TWaehrungDaten* primaer = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* sekundaer = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    if (w && primaer && !primaer->EU_Waehrung && sekundaer && sekundaer->ID != primaer->ID && w->fID == sekundaer->ID) {
        w = std::make_unique<TWaehrung>();
        w->GetPB()->SetStatusFilter({4, 9});
        w->SetKeyID(primaer->ID);
        w->GetPB()->Curr();
        if (w->GetPB()->status() != 0)
            return false;
    }
    if (!w)
        return false;
    if (w->fEU_Waehrung) {
        Text = QStringLiteral("*");
        return false;
    }

    TBaseKontoBewegung* m = nullptr;
    if (FSplitEroeffnet)
        m = haupt.get();
    else if (fSoll->fKonto_ID != 0 && !kursIstSach(*fSoll))
        m = fSoll.get();
    else if (fHaben->fKonto_ID != 0) {
        m = fHaben.get();
        if (fSoll->fKonto_ID != 0 && kursIstSach(*fHaben) && fSoll->LMwst_Art_Nr() != maKeine)
            m = fSoll.get();
    }
    if (!m)
        return false;
    const auto konto = kursKontoVon(*m);
    const bool sach = konto && konto->LKontoart_Nr() == kaSachkonto;
    const bool ankauf = sach ? m->LMwst_Art_Nr() == maUmsatzsteuer : konto && konto->LKontoart_Nr() == kaKundenkonto;

    const QDate datum = BelegDatum();
    const TDateTime tag = datum.isValid() ? TDateTime::FromDate(datum) : TDateTime();
    QString suffix;
    if (TWaehrungKurs* k = datum.isValid() ? w->KursNachDatum(tag) : nullptr) {
        Kurs = ankauf ? k->LAnkaufskursGerechnet() : k->LVerkaufskursGerechnet();
        suffix = QString::number(int32_t(k->fID));
    } else if (OhneKursDefault && w->GetAnzahlKurse() == 0) {
        Kurs = -1;
    } else {
        Kurs = ankauf ? w->LAnkaufskursGerechnet() : w->LVerkaufskursGerechnet();
    }
    Text = m->fSollbuchung ? QStringLiteral("S") : QStringLiteral("H");
    if (sach)
        Text += QStringLiteral("S") + QString::number(int(m->LMwst_Art_Nr()));
    else
        Text += QString::number(konto ? int(konto->LKontoart_Nr()) : -1);
    Text += w->LBezeichnung().trimmed() + suffix;
    return true;
}

void TfmBuchenD::KursAktualisieren(bool OhneKursDefault, bool Erzwingen)
{
    QString text;
    double kurs = -1;
    if (!KursErmitteln(text, kurs, OhneKursDefault)) {
        WAEHCmp = text;
        return;
    }
    if (kurs < 0 || (!Erzwingen && text == WAEHCmp))
        return;
    WAEHCmp = text;
    const QDate datum = BelegDatum();
    fKurs = kurs;
    fKursDatum = datum.isValid() ? TDateTime::FromDate(datum) : TDateTime();
    for (TBetragEingabeComp* be : {beNetto, beBrutto, beMwst}) {
        be->SetKursDatum(fKursDatum);
        be->SetKursFuerFW(kurs);
    }
    // The rate of the input typed first takes the amounts along; the other one follows quietly.
    TBetragEingabeComp* erstes = isNettoEingabe ? beNetto : beBrutto;
    TBetragEingabeComp* zweites = isNettoEingabe ? beBrutto : beNetto;
    static_cast<TCustomNumericEdit*>(KursZeile(erstes))->SetAsDouble(kurs);
    {
        AntiRekursBetrag = true;
        const auto freigeben = qScopeGuard([this] { AntiRekursBetrag = false; });
        static_cast<TCustomNumericEdit*>(KursZeile(zweites))->SetAsDouble(kurs);
    }
    adjEingabeFelder(false);
    KontoBewBetraegeSchreiben(fSoll.get(), fHaben.get(), true);
}

void TfmBuchenD::initIsNurSteuer()
{
    std::unique_ptr<TKontoBewegung> haupt;
    TBaseKontoBewegung* a = nullptr;
    TBaseKontoBewegung* b = nullptr;
    if (FSplitEroeffnet) {
        a = fSoll->fKonto_ID != 0 ? fSoll.get() : fHaben.get();
        haupt = fHeader ? fHeader->CreateHauptKtoBew() : nullptr;
        b = haupt.get();
    } else if (fSoll->fKonto_ID != 0) {
        a = fSoll.get();
        b = fHaben.get();
    } else {
        a = fHaben.get();
    }
    try {
        isNurSteuer = kursSteuerbuchung(a, b) || (NoSplit() && kursSteuerbuchung(b, a));
    } catch (const Exception&) {
        isNurSteuer = false;
    }
    isEUst = false;
    for (const TBaseKontoBewegung* m : {a, b})
        if (auto s = kursSammelkontoVon(m); s && s->LSteuer_Art_Nr() == svEinfuhr)
            isEUst = true;
    if (NoSplit() && a && b && a->fKonto_ID != 0 && a->fKonto_ID == b->fKonto_ID) {
        auto k = kursKontoVon(*a);
        if (k && k->LKontoart_Nr() == kaSachkonto) {
            TBaseSachkonto sk;
            sk.GetPB()->SetStatusFilter({4, 9});
            sk.SetKeyID(k->fSachkonto_ID);
            sk.GetPB()->Curr();
            if (sk.GetPB()->status() == 0 && sk.fOP_Verwaltung) {
                // A correction of open items on one ledger account carries no VAT.
                isMitUst = false;
                UstSatz = Currency();
                edMwstP->setText(QStringLiteral("0"));
                edMwstP->setEnabled(false);
                beMwst->Setenabled(false);
                for (TBaseKontoBewegung* m : {fSoll.get(), fHaben.get()}) {
                    m->SMwst_Art_Nr(maKeine);
                    m->fMwst_Prozent = Currency();
                }
                beChangeBetrag(nullptr, nullptr, 0);
            }
        }
    }
}
