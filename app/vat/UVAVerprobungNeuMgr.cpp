#include "app/vat/UVAVerprobungNeuMgr.h"

#include "app/vat/UVABerechnung.h"
#include "app/vat/UVAData.h"

namespace {

const Currency kAlleSaetze(-1);
const Currency kAndereSaetze(-2);

bool istMarke(Currency prozent) { return prozent == kAlleSaetze || prozent == kAndereSaetze; }

// The movement's own amount (the computation's times its sign), with the group's sign.
Currency mitVZ(Currency betrag, const TUVAVerprobungNeuDetail& d)
{
    return betrag * int64_t(d.UVAVerpDatenDetail->Vorzeichen * d.VZ);
}

void detailAnhaengen(TUVAVerprobungNeuProz& p, TUVAVerpDaten& e, TUVAVerpDatenDetail& det)
{
    TUVAVerprobungNeuDetail& d = p.Detail.emplace_back();
    d.UVAVerpDaten = &e;
    d.UVAVerpDatenDetail = &det;
    d.VZ = (det.Sollbuchung == (e.Mwst_Art == QLatin1String("V"))) ? 1 : -1;
    d.Owner = &p;
    p.Netto += d.Netto();
    p.Mwst += d.Mwst();
}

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
    for (const auto& eintrag : UVABerechnung->UVAVerpDaten) {
        TUVAVerpDaten& e = *eintrag;
        if (!e.UVA_Kennzeichen.isEmpty()) {
            for (const QStringView token : QStringView(e.UVA_Kennzeichen).split(u',')) {
                TUVAVerprobungNeuKennz& k = FKennz.FindOrCreate(UVAVerprobungFeld(token));
                const bool ausserhalb = token.contains(u'!');
                const Currency satz = ausserhalb || token.contains(u"-2") ? kAndereSaetze
                                      : token.contains(u"-1")            ? kAlleSaetze
                                                                          : e.Mwst_Prozent;
                TUVAVerprobungNeuProz& p = k.Proz.FindOrCreate(&k, satz);
                for (TUVAVerpDatenDetail& det : e.DetailListe) {
                    detailAnhaengen(p, e, det);
                    if (!ausserhalb)
                        det.aufUVA = true;
                }
            }
        }
        TUVAVerprobungNeuProz* notb = nullptr;
        for (TUVAVerpDatenDetail& det : e.DetailListe) {
            if (det.aufUVA)
                continue;
            if (!notb) {
                TUVAVerprobungNeuKennz& k = FKennz.FindOrCreate(QStringLiteral("NOTB"));
                notb = &k.Proz.FindOrCreate(&k, kAlleSaetze);
            }
            detailAnhaengen(*notb, e, det);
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
