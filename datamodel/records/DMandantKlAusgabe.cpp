/*
 * Numbers output media and merges output settings of different scope. GetLevel derives the scope
 * of a setting from which references are filled, and OverlayWith uses the level of the source to
 * decide how much of it replaces the own values. Calling it repeatedly layers settings, so the
 * order of the calls decides which value wins. Printer trays are stored as numbers and translated
 * to names through the tray service, and IdText builds a readable label from the list, medium,
 * address and contact.
 */
#include "datamodel/records/DMandantKlAusgabe.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/services/ListenIDs.h"

#include "datamodel/core/DFibuKl.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

#include <limits>

namespace {

// The three-state option "Unv.": not decided at this level.
constexpr int8_t ausgabeUnentschieden = 2;

// The separator appears only between parts, so a label whose beginning was cleared does not start
// with a comma.
void AusgabeAnhaengen(QString& text, const QString& teil)
{
    text = text.isEmpty() ? teil : text + QStringLiteral(", ") + teil;
}

// The source's option where it decides one, else the own.
int8_t AusgabeEntschieden(int8_t eigen, int8_t quelle) { return quelle != ausgabeUnentschieden ? quelle : eigen; }

} // namespace

// ---------------------------------------------------------------- TAusgabemedium

void TAusgabemedium::InitCode(bool reserviert)
{
    // The search uses a record of its own, so this record's fields stay untouched except for
    // fCode.
    TBaseAusgabemedium m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyCode(reserviert ? 99 : std::numeric_limits<int32_t>::max());
    m.GetPB()->Get(11);
    // One above the code found, or 1 when there is none. Ordinary media are then lifted to at
    // least 100: a found code of 57 gives 58 and becomes 100, while 130 gives 131. A reserved
    // medium keeps the low number, so 12 gives 13.
    fCode = m.GetPB()->status() == 0 ? m.fCode + 1 : 1;
    if (!reserviert && fCode < 100)
        fCode = 100;
}

QString TAusgabemedium::IdText()
{
    return QStringLiteral("Ausgabemedium: %1 %2").arg(fCode).arg(LBezeichnung());
}

QK_DEFINE_CLASS_EX(TAusgabemedium, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {QK_PP_LIST(TBaseAusgabemedium, Ausgabe_Ausgabemedium, TBaseAusgabe)});
})

// ---------------------------------------------------------------- TAusgabe

TDDEnum* TAusgabe::LDruckmedium() { return RecEnumRel(this, rAusgabeDruckmedium, fDruckmedium_ID); }
void TAusgabe::SDruckmedium(TDDEnum* value) { fDruckmedium_ID = value ? value->d.Id : -1; }

// Id and code are stored side by side and must change together; set the medium through here rather
// than by writing one field.
void TAusgabe::SAusgabemedium(TBaseAusgabemedium* value)
{
    fAusgabemedium_ID = value ? value->fID : 0;
    fAusgabemedium_Code = value ? value->fCode : 0;
}

// The address is tested first: without one, a contact id has no influence. Only a general setting
// without medium gives 10, a medium 20, an address 30 and an active contact 40. An address with an
// inactive contact gives 0, which OverlayWith ignores.
int TAusgabe::GetLevel() const
{
    if (fAdresse_ID == 0)
        return fAusgabemedium_ID == 0 ? 10 : 20;
    if (fAnsprechpartner_ID == 0)
        return 30;
    return fAnsprechpartnerAktiv ? 40 : 0;
}

// Index 1 means the first page, any other index the following pages. The name depends on the
// current form printer and is empty without a tray service.
QString TAusgabe::LSchachtBez(int index)
{
    const int16_t schacht = index == 1 ? fSchacht_Erste_Seite : fSchacht_Folgeseite;
    IPrinterTrays* trays = DFibuKl::PrinterTrays();
    return trays ? trays->GetBinName(LFormulardrucker(), schacht) : QString();
}

// The number is looked up for the printer set at this moment, so the printer has to be set before
// the tray name.
void TAusgabe::SSchachtBez(int index, const QString& name)
{
    IPrinterTrays* trays = DFibuKl::PrinterTrays();
    // Without a tray service -1 is stored.
    const int no = trays ? trays->GetBinNo(LFormulardrucker(), name) : -1;
    // The fields hold 16 bits. A number such as 40000 raises before either field is changed,
    // instead of being cut to a different tray.
    if (no < std::numeric_limits<int16_t>::min() || no > std::numeric_limits<int16_t>::max())
        throw ERangeError(QStringLiteral("Schacht %1 passt nicht in das Feld").arg(no));
    (index == 1 ? fSchacht_Erste_Seite : fSchacht_Folgeseite) = int16_t(no);
}

// The level of the source counts, not that of this record.
void TAusgabe::OverlayWith(TAusgabe* s)
{
    switch (s->GetLevel()) {
    case 10: {
        // Assign replaces the designation as well, so it is kept aside and put back afterwards.
        const QString bezeichnung = LBezeichnung();
        Assign(s);
        SBezeichnung(bezeichnung);
        return;
    }
    case 20:
        if (s->fAusgabemedium_ID != 0) {
            fAusgabemedium_ID = s->fAusgabemedium_ID;
            fAusgabemedium_Code = s->fAusgabemedium_Code;
        }
        // A missing form in the source does not erase the one already chosen.
        if (s->fFormular_ID != 0)
            fFormular_ID = s->fFormular_ID;
        // From here on the values are taken over unchecked: empty texts, tray 0 and undecided
        // options of the source replace the own ones too.
        fDruckmedium_ID = s->fDruckmedium_ID;
        fDruckDateiFormat = s->fDruckDateiFormat;
        fSMTP = s->fSMTP;
        SFormular_Formel(s->LFormular_Formel());
        SFormulardrucker(s->LFormulardrucker());
        fSchacht_Erste_Seite = s->fSchacht_Erste_Seite;
        fSchacht_Folgeseite = s->fSchacht_Folgeseite;
        SSMTP_SenderEMail(s->LSMTP_SenderEMail());
        SSMTP_SenderName(s->LSMTP_SenderName());
        SSMTP_BCC(s->LSMTP_BCC());
        SDateiname(s->LDateiname());
        SKommandozeile(s->LKommandozeile());
        fEinzelnAusgeben = s->fEinzelnAusgeben;
        fBriefkopfDrucken = s->fBriefkopfDrucken;
        fBrieffussDrucken = s->fBrieffussDrucken;
        fNichtGemahnteDrucken = s->fNichtGemahnteDrucken;
        fZahlscheinDrucken = s->fZahlscheinDrucken;
        fArchivBelegeDrucken = s->fArchivBelegeDrucken;
        fPDF_Verschluesseln = s->fPDF_Verschluesseln;
        return;
    case 30:
    // Address and contact settings only refine: whatever they leave empty or undecided stays as it
    // was. Medium, file format, mail data, file name and PDF encryption are not taken from them at
    // all.
    case 40: {
        if (s->fFormular_ID != 0)
            fFormular_ID = s->fFormular_ID;
        if (!s->LFormular_Formel().isEmpty())
            SFormular_Formel(s->LFormular_Formel());
        // Tray numbers are meaningful only for their printer, so they are considered only when the
        // source names one. A tray of 0 then still leaves the own tray in place.
        if (!s->LFormulardrucker().isEmpty()) {
            SFormulardrucker(s->LFormulardrucker());
            if (s->fSchacht_Erste_Seite != 0)
                fSchacht_Erste_Seite = s->fSchacht_Erste_Seite;
            if (s->fSchacht_Folgeseite != 0)
                fSchacht_Folgeseite = s->fSchacht_Folgeseite;
        }
        // With own value 1, a source value of 2 keeps 1, while a source value of 0 changes it to
        // 0.
        fBriefkopfDrucken = AusgabeEntschieden(fBriefkopfDrucken, s->fBriefkopfDrucken);
        fBrieffussDrucken = AusgabeEntschieden(fBrieffussDrucken, s->fBrieffussDrucken);
        fNichtGemahnteDrucken = AusgabeEntschieden(fNichtGemahnteDrucken, s->fNichtGemahnteDrucken);
        fZahlscheinDrucken = AusgabeEntschieden(fZahlscheinDrucken, s->fZahlscheinDrucken);
        fArchivBelegeDrucken = AusgabeEntschieden(fArchivBelegeDrucken, s->fArchivBelegeDrucken);
        return;
    }
    default:
        return;
    }
}

QString TAusgabe::IdText()
{
    QString text = QStringLiteral("Massenversandeinstellung Ausgabe ") + LBezeichnung();
    QString liste;
    // If the list has no designation, the whole beginning is dropped and the label starts with the
    // first part found below.
    if (ListenBezeichnung(fListen_ID, liste))
        text += QStringLiteral(", Liste: ") + liste;
    else
        text.clear();
    // An id whose record cannot be found adds nothing to the label; the same holds for address and
    // contact.
    if (fAusgabemedium_ID != 0)
        if (auto* m = RecToOne<TAusgabemedium>(this, rAusgabeAusgabemedium, fAusgabemedium_ID, true))
            AusgabeAnhaengen(text, m->IdText());
    if (fAdresse_ID != 0)
        if (auto* a = RecToOne<TAdresse>(this, rAusgabeAdresse, fAdresse_ID, true))
            AusgabeAnhaengen(text, QStringLiteral("Adresse: ") + a->LNummer() + QLatin1Char(' ') + a->FirmenName());
    if (fAnsprechpartner_ID != 0)
        if (auto* p = RecToOne<TAnsprechpartner>(this, rAusgabeAnsprechpartner, fAnsprechpartner_ID, true))
            AusgabeAnhaengen(text, QStringLiteral("Ansprechpartner: ") + QString::number(p->fAbteilung_Code) + QLatin1Char('/')
                                       + QString::number(p->fCode) + QLatin1Char(' ') + p->Bezeichnung());
    return text;
}

QK_DEFINE_CLASS_EX(TAusgabe, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TAusgabe, Ausgabe, Druckmedium),
        {"Ausgabemedium", RecPPType<TBaseAusgabemedium>(), QK_GETOBJ(TBaseAusgabe, LAusgabemedium),
         QK_SETOBJ(TAusgabe, TBaseAusgabemedium, SAusgabemedium)},
        QK_PP_REF(TBaseAusgabe, Formular, TBaseFormular, fFormular_ID),
        QK_PP_REF(TBaseAusgabe, Adresse, TBaseAdresse, fAdresse_ID),
        QK_PP_REF(TBaseAusgabe, Ansprechpartner, TBaseAnsprechpartner, fAnsprechpartner_ID),
    });
    // Read-only, because the level follows from the references and is not stored.
    m.AddProp(QStringLiteral("Level"), GetTypeInfoPP(tikInteger), QK_GETORD(TAusgabe, GetLevel), nullptr);
    // Both tray names share one pair of methods, so small lambdas supply the page index.
    m.AddProp(QStringLiteral("Schacht_Erste_Seite_Bez"), GetTypeInfoPP(tikString),
              [](void* i, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<TAusgabe>(i)->LSchachtBez(1); },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TAusgabe>(i)->SSchachtBez(1, v.Str); });
    m.AddProp(QStringLiteral("Schacht_Folgeseite_Bez"), GetTypeInfoPP(tikString),
              [](void* i, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<TAusgabe>(i)->LSchachtBez(2); },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TAusgabe>(i)->SSchachtBez(2, v.Str); });
})

QK_DEFINE_CLASS_EX(TZahlungsZeileDaten, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {QK_PP_LIST(TBaseZahlungsZeileDaten, ZahlungsverkehrZeile_ZahlungsZeileDaten,
                                     TBaseZahlungsverkehrZeile)});
})
