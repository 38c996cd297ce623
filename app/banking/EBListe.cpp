#include "app/banking/EBListe.h"

#include "app/banking/ListenFabrik.h"

#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"

#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlFormular.h"

#include "report/ReportPipeline.h"

namespace EB {

namespace {

TEBListen*& aktuell()
{
    static TEBListen* l = nullptr;
    return l;
}

QVariant datum(TDateTime d) { return d.DatePart() <= 1 ? QVariant() : QVariant(d.ToDate()); }
QVariant betrag(Currency c) { return c.ToDouble(); }

// The value of a field by the position of its name in the published order.
template <class T>
QVariant feldNach(const T& d, const QString& name)
{
    const QStringList felder = T::Felder();
    for (int i = 0; i < felder.size(); ++i)
        if (felder[i].compare(name, Qt::CaseInsensitive) == 0)
            return d.Wert(i);
    return {};
}

} // namespace

QStringList TEBKopfDaten::Felder()
{
    return {QStringLiteral("ErstellungsDatum"), QStringLiteral("DurchfuehrungsDatum"), QStringLiteral("GesamtSumme"),
            QStringLiteral("BetragsKontrollsumme"), QStringLiteral("AnzahlUmsaetze"), QStringLiteral("GesamtAnzahlInfos"),
            QStringLiteral("GesamtAnzahlInfoZeilen"), QStringLiteral("BlzKontrollSumme"), QStringLiteral("KontoNrKontrollSumme"),
            QStringLiteral("DateiName"), QStringLiteral("BestandskontrollNummer"), QStringLiteral("VolumeLabel"),
            QStringLiteral("AG_Bank_Name"), QStringLiteral("AG_Name"), QStringLiteral("AG_Name1"), QStringLiteral("AG_Name2"),
            QStringLiteral("AG_Name3"), QStringLiteral("AG_Strasse"), QStringLiteral("AG_Ort"), QStringLiteral("AG_Blz"),
            QStringLiteral("AG_KontoNr"), QStringLiteral("AbrechnungsWaehrung"), QStringLiteral("TransferWaehrung"),
            QStringLiteral("KontaktPerson"), QStringLiteral("KontaktTelefon"), QStringLiteral("NachrichtenKennung"),
            QStringLiteral("SenderKennung"), QStringLiteral("NachrichtenNummer"), QStringLiteral("GeschaeftsArt"),
            QStringLiteral("DurchfuehrungsArt"), QStringLiteral("NachrichtenTyp"), QStringLiteral("NachrichtenArt")};
}

QVariant TEBKopfDaten::Wert(int i) const
{
    switch (i) {
    case 0: return datum(ErstellungsDatum);
    case 1: return datum(DurchfuehrungsDatum);
    case 2: return betrag(GesamtSumme);
    case 3: return betrag(BetragsKontrollsumme);
    case 4: return AnzahlUmsaetze;
    case 5: return GesamtAnzahlInfos;
    case 6: return GesamtAnzahlInfoZeilen;
    case 7: return betrag(BlzKontrollSumme);
    case 8: return betrag(KontoNrKontrollSumme);
    default: break;
    }
    const QString* texte[] = {&DateiName, &BestandskontrollNummer, &VolumeLabel, &AG_Bank_Name, &AG_Name, &AG_Name1, &AG_Name2,
                              &AG_Name3, &AG_Strasse, &AG_Ort, &AG_Blz, &AG_KontoNr, &AbrechnungsWaehrung, &TransferWaehrung,
                              &KontaktPerson, &KontaktTelefon, &NachrichtenKennung, &SenderKennung, &NachrichtenNummer,
                              &GeschaeftsArt, &DurchfuehrungsArt, &NachrichtenTyp, &NachrichtenArt};
    const int t = i - 9;
    return t >= 0 && t < int(std::size(texte)) ? QVariant(*texte[t]) : QVariant();
}

QVariant TEBKopfDaten::Feld(const QString& name) const { return feldNach(*this, name); }

QStringList TEBDaten::Felder()
{
    return {QStringLiteral("ID"), QStringLiteral("Umsatz_Nr"), QStringLiteral("KNr"), QStringLiteral("AE_Name"),
            QStringLiteral("AE_Bank_Name"), QStringLiteral("AE_Blz"), QStringLiteral("AE_KontoNr"), QStringLiteral("TransferBetrag"),
            QStringLiteral("TransferWaehrung"), QStringLiteral("AnzahlInfos"), QStringLiteral("AnzahlUmsaetze"), QStringLiteral("LIN_Nr"),
            QStringLiteral("GeografischerBereich"), QStringLiteral("BestandskontrollNummer"), QStringLiteral("AbrechnungsWaehrung"),
            QStringLiteral("LINBetrag"), QStringLiteral("OPNummer"), QStringLiteral("OPDatum"), QStringLiteral("OPBetrag"),
            QStringLiteral("OPWaehrung"), QStringLiteral("OPSkonto"), QStringLiteral("Belegnummer"), QStringLiteral("ErsteInfo")};
}

QVariant TEBDaten::Wert(int i) const
{
    switch (i) {
    case 0: return ID;
    case 1: return Umsatz_Nr;
    case 2: return KNr;
    case 3: return AE_Name;
    case 4: return AE_Bank_Name;
    case 5: return AE_Blz;
    case 6: return AE_KontoNr;
    case 7: return betrag(TransferBetrag);
    case 8: return TransferWaehrung;
    case 9: return AnzahlInfos;
    case 10: return AnzahlUmsaetze;
    case 11: return LIN_Nr;
    case 12: return GeografischerBereich;
    case 13: return BestandskontrollNummer;
    case 14: return AbrechnungsWaehrung;
    case 15: return betrag(LINBetrag);
    case 16: return OPNummer;
    case 17: return OPDatum;
    case 18: return OPBetrag;
    case 19: return OPWaehrung;
    case 20: return OPSkonto;
    case 21: return Belegnummer;
    case 22: return ErsteInfo;
    default: return {};
    }
}

QVariant TEBDaten::Feld(const QString& name) const { return feldNach(*this, name); }

TEBListen* AktuelleListen() { return aktuell(); }

TEBListenAktiv::TEBListenAktiv(TEBListen& listen) : fVorher(aktuell()) { aktuell() = &listen; }

TEBListenAktiv::~TEBListenAktiv() { aktuell() = fVorher; }

bool IstEBListe(int listID) { return listID == 20 || listID == 48 || listID == 49 || listID == 61 || listID == 63; }

namespace {

// Binds the two pipelines of a manager to the current lists; true when the manager has either.
bool binden(TPipelineMgr& m)
{
    bool gebunden = false;
    if (auto* p = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("EBKopf")))) {
        p->Bind(TEBKopfDaten::Felder(), [] { return aktuell() ? 1 : 0; },
                [](int, const QString& feld) { return aktuell() ? aktuell()->kopf.Feld(feld) : QVariant(); });
        gebunden = true;
    }
    if (auto* p = dynamic_cast<TObjectPipeline*>(m.PipelineByName(QStringLiteral("EBListe")))) {
        p->Bind(TEBDaten::Felder(), [] { return aktuell() ? int(aktuell()->liste.size()) : 0; },
                [](int rec, const QString& feld) {
                    const TEBListen* l = aktuell();
                    return l && rec >= 0 && rec < int(l->liste.size()) ? l->liste[size_t(rec)].Feld(feld) : QVariant();
                });
        gebunden = true;
    }
    return gebunden;
}

std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

std::unique_ptr<TPipelineMgr> ErzeugeEBPipelines(QObject*)
{
    auto m = TPipelineMgr::CreateDefault(QStringLiteral("EB"));
    auto kopf = std::make_unique<TObjectPipeline>();
    kopf->SetName(QStringLiteral("EBKopf"));
    kopf->SetInstanceClass(QStringLiteral("TEBKopfDaten"));
    m->AddChild(std::move(kopf));
    auto liste = std::make_unique<TObjectListPipeline>();
    liste->SetName(QStringLiteral("EBListe"));
    liste->SetInstanceClass(QStringLiteral("TEBDaten"));
    m->AddChild(std::move(liste));
    binden(*m);
    return m;
}

bool DruckeEBFormular(int listID)
{
    std::unique_ptr<TFormular> form = ListenDruck::SucheFormularFuerListe(int16_t(listID), 0);
    if (!form) {
        UiServices().MessageDlg(listID == 20 ? QStringLiteral("Es wurde kein EB-Listen-Formular angelegt.\r\nEs konnte die EB-Liste nicht erzeugt werden")
                                             : QStringLiteral("Es wurde kein Begleitzettel-Formular angelegt.\r\nEs konnte der Begleitzettel nicht erzeugt werden"),
                                mtError, MsgBtn(mbOK), 0);
        return false;
    }
    bool bildschirm = false;
    TDruckmedium medium = dmDrucker;
    return ListenDruck::DruckeMitDialog(form.get(), uint16_t(listID), nullptr, bildschirm, medium, 1);
}

void EBListenInstallieren() { PipelineFabrikInstallieren<Banking::TListenFabrik<IstEBListe, ErzeugeEBPipelines, binden>>(fabrik()); }

void EBListenEntfernen() { PipelineFabrikEntfernen(fabrik()); }

} // namespace EB
