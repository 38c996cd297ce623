#include "app/vat/UVAVerprobungNeuMgr.h"

#include "app/vat/UVABerechnung.h"
#include "app/vat/UVAData.h"

#include <algorithm>

namespace {

const Currency kAlleSaetze(-1);
const Currency kAndereSaetze(-2);

bool istMarke(Currency prozent) { return prozent == kAlleSaetze || prozent == kAndereSaetze; }

// The movement's own amount (the computation's times its sign), with the group's sign.
Currency mitVZ(Currency betrag, const TUVAVerprobungNeuDetail& d)
{
    return betrag * int64_t(d.UVAVerpDatenDetail->Vorzeichen * d.VZ);
}

bool istVorsteuer(const TUVAVerpDaten& e) { return e.Mwst_Art == QLatin1String("V"); }

// +1 for a debit booking of input tax or a credit booking of any other entry, else -1.
int vorzeichenImBaum(bool vorsteuer, const TUVAVerpDatenDetail& det) { return det.Sollbuchung == vorsteuer ? 1 : -1; }

// The signed sums of an entry's movements as the tree counts them, from the sums the entry keeps
// per side, and how many there are.
struct TSummen {
    Currency netto, mwst;
    int anzahl = 0;
    explicit TSummen(const TUVAVerpDaten& e)
        : anzahl(int(e.DetailListe().size()))
    {
        // Input tax counts its debit bookings positive, every other entry its credit bookings.
        const bool plus = istVorsteuer(e);
        netto = e.DetailNetto(plus) - e.DetailNetto(!plus);
        mwst = e.DetailMwst(plus) - e.DetailMwst(!plus);
    }
};

} // namespace

Currency TUVAVerprobungNeuDetail::Netto() const { return mitVZ(UVAVerpDatenDetail->Netto, *this); }
Currency TUVAVerprobungNeuDetail::Mwst() const { return mitVZ(UVAVerpDatenDetail->Mwst, *this); }

Currency TUVAVerprobungNeuDetail::Abw() const
{
    // The sign turns both amounts alike and the cent rounding is symmetric about zero.
    return Mwst() - UVASteuer(Netto(), UVAVerpDaten->Mwst_Prozent);
}

Currency TUVAVerprobungNeuProz::Abw() const
{
    return istMarke(Mwst_Prozent) ? Currency() : Mwst - UVASteuer(Netto, Mwst_Prozent);
}

void TUVAVerprobungNeuProz::AddQuelle(TUVAVerpDaten& e, Currency netto, Currency mwst, int anzahl)
{
    FQuellen.push_back(&e);
    Netto += netto;
    Mwst += mwst;
    Anzahl += anzahl;
    FDetail.clear();
    FDetailDa = false;
}

const TUVAVerprobungNeuDetailList& TUVAVerprobungNeuProz::Detail() const
{
    if (FDetailDa)
        return FDetail;
    FDetailDa = true;
    FDetail.reserve(size_t(Anzahl));
    for (TUVAVerpDaten* e : FQuellen) {
        const bool vorsteuer = istVorsteuer(*e);
        for (const TUVAVerpDatenDetail& det : e->DetailListe()) {
            TUVAVerprobungNeuDetail& d = FDetail.emplace_back();
            d.UVAVerpDaten = e;
            d.UVAVerpDatenDetail = &det;
            d.VZ = vorzeichenImBaum(vorsteuer, det);
            d.Owner = const_cast<TUVAVerprobungNeuProz*>(this);
        }
    }
    return FDetail;
}

TUVAVerprobungNeuProz& TUVAVerprobungNeuProzList::FindOrCreate(TUVAVerprobungNeuKennz* owner, Currency prozent)
{
    for (auto& p : *this)
        if (p->Mwst_Prozent == prozent)
            return *p;
    auto& neu = emplace_back(std::make_unique<TUVAVerprobungNeuProz>());
    neu->Mwst_Prozent = prozent;
    neu->Owner = owner;
    return *neu;
}

TUVAVerprobungNeuKennz& TUVAVerprobungNeuKennzList::FindOrCreate(const QString& kennzeichen)
{
    for (auto& k : *this)
        if (k->UVA_Kennzeichen == kennzeichen)
            return *k;
    auto& neu = emplace_back(std::make_unique<TUVAVerprobungNeuKennz>());
    neu->UVA_Kennzeichen = kennzeichen;
    return *neu;
}

QString UVAVerprobungFeld(QStringView token)
{
    qsizetype i = token.indexOf(u'B');
    if (i < 0)
        i = token.indexOf(u'S');
    return i < 0 ? QString() : token.left(i + 1).toString();
}

QString UVAVerprobungFeldText(const QString& kennzeichen)
{
    qsizetype i = kennzeichen.indexOf(u'B');
    const bool basis = i >= 0;
    if (!basis)
        i = kennzeichen.indexOf(u'S');
    const QString nummer = QStringLiteral("000") + (i < 0 ? kennzeichen : kennzeichen.left(i));
    return nummer.right(3) + (basis ? QStringLiteral(" Ba") : QStringLiteral(" St"));
}

QString UVASteuerArtKurz(int steuerArt)
{
    static const char* const kurz[] = {"V",  "VE", "VR", "VD", "VU", "VA", "U",  "UE", "UR", "UD", "US",
                                       "VN", "VB", "UB", "UN", "VS", "VX", "UX", "VG", "UG", "VI", "UI"};
    return steuerArt >= 0 && size_t(steuerArt) < std::size(kurz) ? QString::fromLatin1(kurz[steuerArt]) : QString();
}

void TUVAVerprobungNeuMgr::Start()
{
    FKennz.clear();
    if (!UVABerechnung)
        return;
    // Each entry's sums come from what the entry kept while it was filled; the movements' nodes
    // wait until a group is opened. A field that is part of the return's totals puts all of an
    // entry's movements on the return, so the mark is the entry's.
    for (const auto& eintrag : UVABerechnung->UVAVerpDaten) {
        TUVAVerpDaten& e = *eintrag;
        const QList<QStringView> tokens =
            e.UVA_Kennzeichen.isEmpty() ? QList<QStringView>() : QStringView(e.UVA_Kennzeichen).split(u',');
        if (std::any_of(tokens.begin(), tokens.end(), [](QStringView t) { return !t.contains(u'!'); }))
            e.aufUVA = true;
        const TSummen summen(e);
        for (const QStringView token : tokens) {
            TUVAVerprobungNeuKennz& k = FKennz.FindOrCreate(UVAVerprobungFeld(token));
            const bool ausserhalb = token.contains(u'!');
            const Currency satz = ausserhalb || token.contains(u"-2") ? kAndereSaetze
                                  : token.contains(u"-1")            ? kAlleSaetze
                                                                      : e.Mwst_Prozent;
            k.Proz.FindOrCreate(&k, satz).AddQuelle(e, summen.netto, summen.mwst, summen.anzahl);
        }
        // What is still not on the return stands under NOTB, over all rates.
        if (!e.aufUVA && summen.anzahl > 0) {
            TUVAVerprobungNeuKennz& k = FKennz.FindOrCreate(QStringLiteral("NOTB"));
            k.Proz.FindOrCreate(&k, kAlleSaetze).AddQuelle(e, summen.netto, summen.mwst, summen.anzahl);
        }
    }
    for (auto& k : FKennz) {
        for (const auto& p : k->Proz) {
            k->SummeNetto += p->Netto;
            k->SummeMwst += p->Mwst;
            k->SummeAbw += p->Abw();
        }
    }
}
