/*
 * Builds the names of payment files, supplies captions and line limits per payment kind, and
 * publishes a house bank's relations as named properties. A file name starts from the house bank
 * record: its settings either give a fixed name or a folder or template, which the static overload
 * then fills with kind, IBAN and bank-file number. Removal goes through a shared helper that
 * checks references before it deletes archive links. The property macros near the end tie each
 * published name to the accessors of the same name.
 */
#include "datamodel/records/DMandantKlHausbank.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/services/EBankingOrdner.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>

namespace {

struct HausbankDateiArt {
    const char* prefix;
    const char* ext;
};

// Prefix and extension for each file kind. The two SEPA kinds give xml, the other four dat; a
// value outside the enumeration gives two empty strings.
HausbankDateiArt HausbankArtDerDatei(TZVDateiTyp typ)
{
    switch (typ) {
    case zvdtUebInland: return {"UI", "dat"};
    case zvdtUebAusland: return {"UA", "dat"};
    case zvdtEinzieher: return {"EI", "dat"};
    case zvdtUebSEPA: return {"U", "xml"};
    case zvdtEinzSEPA: return {"E", "xml"};
    case zvdtScheckInland: return {"CH", "dat"};
    }
    return {"", ""};
}

// Austrian and German IBANs are split into check digits, bank code and account number, so the
// file names of one bank sort together.
QString HausbankIbanFuerDateiname(const QString& iban)
{
    // AT001234500000001234 becomes AT00_12345_00000001234. The German form below has an
    // eight-digit bank code, so DE00123456780000001234 becomes DE00_12345678_0000001234.
    if (iban.startsWith(QStringLiteral("AT")))
        return iban.left(4) + QLatin1Char('_') + iban.mid(4, 5) + QLatin1Char('_') + iban.mid(9);
    if (iban.startsWith(QStringLiteral("DE")))
        return iban.left(4) + QLatin1Char('_') + iban.mid(4, 8) + QLatin1Char('_') + iban.mid(12);
    return iban;
}

bool HausbankIstTrenner(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

QString HausbankMitTrenner(const QString& ordner)
{
    // The test for emptiness has to come first, because back() must not be called on an empty
    // string.
    return !ordner.isEmpty() && HausbankIstTrenner(ordner.back()) ? ordner : ordner + QLatin1Char('/');
}

} // namespace

QString THausbank::CalcAutoDateiname(const QString& iban, const QString& basis, const QString& BKNr,
                                     TZVDateiTyp ZVDateiTyp, const QString& subtyp)
{
    // Cleaned before the split, which counts fixed character positions and would cut a differently
    // written IBAN in the wrong places.
    const QString bereinigt = BankkontoBereinigen(beIBAN, iban);
    const HausbankDateiArt art = HausbankArtDerDatei(ZVDateiTyp);
    QString prefix = QString::fromLatin1(art.prefix);
    QString ext = QString::fromLatin1(art.ext);
    const QString postfix;
    // The number brings its own underscore, so a missing number leaves no stray separator. A
    // template should therefore not put one before %BKnr%.
    const QString bkNr = BKNr.isEmpty() ? QString() : QLatin1Char('_') + BKNr;
    // For US files every kind other than domestic transfer and check becomes a wire file, and the
    // extension is csv whatever the table above says.
    if (subtyp == QStringLiteral("US")) {
        prefix = ZVDateiTyp == zvdtUebInland      ? QStringLiteral("ACH-")
                 : ZVDateiTyp == zvdtScheckInland ? QStringLiteral("Check-")
                                                  : QStringLiteral("Wire-");
        ext = QStringLiteral("csv");
    }
    const QString gruppiert = HausbankIbanFuerDateiname(bereinigt);
    // After the "#" the template is the complete name: no folder, separator or extension is added.
    // For a SEPA transfer with number 3, "#D:/Out/%prefix%%BKnr%.%ext%" gives D:/Out/U_3.xml.
    // Placeholders are case-sensitive, and a misspelt one stays in the name.
    if (basis.startsWith(QLatin1Char('#'))) {
        // The clock is read once, so date and time belong together even around midnight.
        const QDateTime jetzt = QDateTime::currentDateTime();
        QString name = basis.mid(1);
        name.replace(QStringLiteral("%prefix%"), prefix)
            .replace(QStringLiteral("%subTyp%"), subtyp)
            .replace(QStringLiteral("%iban%"), gruppiert)
            .replace(QStringLiteral("%BKnr%"), bkNr)
            .replace(QStringLiteral("%postFix%"), postfix)
            .replace(QStringLiteral("%ext%"), ext)
            .replace(QStringLiteral("%DATE%"), jetzt.date().toString(QStringLiteral("yyyyMMdd")))
            .replace(QStringLiteral("%TIME%"), jetzt.time().toString(QStringLiteral("HHmmss")));
        return name;
    }
    // Folder D:/Out, a SEPA transfer, number 3 and no subtype give
    // D:/Out/U_DE00_12345678_0000001234_3.xml. Subtype US turns the start into Wire-US_ and the
    // extension into csv.
    return HausbankMitTrenner(basis) + prefix + subtyp + QLatin1Char('_') + gruppiert + bkNr + postfix
         + QLatin1Char('.') + ext;
}

QString THausbank::CalcAutoDateiname(const TBaseHausbank& hb, const QString& BKNr, TZVDateiTyp ZVDateiTyp,
                                     const QString& subtyp)
{
    if (hb.fAutoDateiname_Aktiv) {
        QString basis;
        if (hb.fAutoDateiname_BenDef)
            basis = hb.LAutoDateiname_Basis().isEmpty() ? QDir::cleanPath(EBankingOrdner::Export() + QStringLiteral("..")) + u'/'
                                                        : hb.LAutoDateiname_Basis();
        else
            basis = EBankingOrdner::Export();
        return CalcAutoDateiname(hb.LIBAN(), basis, BKNr, ZVDateiTyp, subtyp);
    }
    QString name;
    switch (ZVDateiTyp) {
    case zvdtUebInland: name = hb.LDatei_Ueb_Inland(); break;
    case zvdtUebAusland: name = hb.LDatei_Ueb_Ausland(); break;
    case zvdtEinzieher: name = hb.LDatei_Einzieher_Inl(); break;
    case zvdtUebSEPA: name = hb.LDatei_Ueb_SEPA(); break;
    case zvdtEinzSEPA: name = hb.LDatei_Einz_SEPA(); break;
    // Check files have no fixed name, so without automatic naming the result is empty.
    case zvdtScheckInland: break;
    }
    // An empty name stays empty even with a subtype, so the caller can still tell that none is
    // set.
    if (name.isEmpty() || subtyp.isEmpty())
        return name;
    // Walks back to the last separator of either sort. With subtype US, C:\Bank\sepa.xml becomes
    // C:\Bank\US_sepa.xml; a name without a folder gets the subtype at its very front.
    qsizetype datei = name.size();
    while (datei > 0 && !HausbankIstTrenner(name[datei - 1]))
        --datei;
    return name.left(datei) + subtyp + QLatin1Char('_') + name.mid(datei);
}

QString THausbank::ListenName() const
{
    TBaseBank bank;
    bank.GetPB()->SetStatusFilter({4});
    bank.SetKeyID(fBank_ID);
    // With id 0 nothing is read, so the status says nothing about a bank; that is why the id is
    // tested again below.
    if (fBank_ID != 0)
        bank.GetPB()->Curr();
    if (fBank_ID != 0 && bank.GetPB()->status() == 0 && !bank.LBezeichnung_1().trimmed().isEmpty())
        return bank.LBezeichnung_1().trimmed();
    const QString mc = LMatchcode().trimmed();
    return mc.isEmpty() ? QStringLiteral("Hausbank %1").arg(fCode) : mc;
}

int32_t THausbank::GetAnzahlOPProZVZeile(TZV_Zahlart zvZahlart) const
{
    switch (zvZahlart) {
    case zzBankeinzug: return fEinz_Inland_Zeilen;
    case zzInlandUeberw: return fUeb_Inland_Zeilen;
    case zzInlandScheck: return fScheck_Inland_Zeilen;
    case zzAuslandueb: return fUeb_Ausland_Zeilen;
    case zzAuslandscheck: return fScheck_Ausl_Zeilen;
    case zzSEPAUeberw: return fUeb_SEPA_Zeilen;
    case zzSEPAEinzug: return fEinz_SEPA_Zeilen;
    // The second SEPA kinds, zzSEPAUeberw2 and zzSEPAEinzug2, also end here and give 0.
    default: return 0;
    }
}

QString THausbank::GetZVTexte(TZV_Zahlart zva)
{
    // Indexed by the value of the payment kind, so the order must match TZV_Zahlart from zzOhne to
    // zzSEPAEinzug2. A new kind needs its text at the same position and a wider range check below.
    static const char* const texte[] = {"Ohne Zahlungsverkehr", "Lastschriftverfahren", "Posteinzug",
                                        "Inlandsüberweisung",   "Inlandsscheck",        "Auslandsüberweisung",
                                        "Auslandsscheck",       "SEPA-Überweisung",     "SEPA-Lastschrift",
                                        "SEPA-Überweisung Ausl.", "SEPA-Lastschrift Ausl."};
    if (zva < zzOhne || zva > zzSEPAEinzug2)
        return QString();
    const QString text = QString::fromUtf8(texte[zva]);
    // A house bank without a country keeps the general captions.
    TBaseNation* nation = LNation();
    if (!nation || nation->LISO_Code() != QStringLiteral("US"))
        return text;
    switch (zva) {
    case zzInlandUeberw: return QStringLiteral("ACH ") + text;
    case zzInlandScheck: return QStringLiteral("CHK ") + text;
    case zzSEPAUeberw: return QStringLiteral("WIRE Überweisung");
    case zzSEPAUeberw2: return QStringLiteral("WIRE Überweisung Ausl");
    default: return text;
    }
}

QString THausbank::LIBANGruppiert() const
{
    const QString iban = BankkontoBereinigen(beIBAN, LIBAN());
    QStringList gruppen;
    // The last group takes what is left: 22 characters give five groups of four and one of two. An
    // empty IBAN gives an empty text.
    for (qsizetype i = 0; i < iban.size(); i += 4)
        gruppen << iban.mid(i, 4);
    return gruppen.join(QLatin1Char(' '));
}

TBankkontoeingabeart THausbank::LBankkontoeingabeart_Nr() const
{
    return LBankkonto().isEmpty() ? beBankCode : beKontonummer;
}

bool HausbankEntferneMitArchivLinks(TMandantBase& rec)
{
    // No result is looked at here, so a refusal has to leave by exception to keep the links from
    // being deleted.
    rec.RICheckRemoveFirst();
    // The archive function may be unset; removal then goes on without deleting links.
    if (BelegArchivRelationDeleteByRecord)
        BelegArchivRelationDeleteByRecord(&rec);
    // The qualified call bypasses virtual dispatch. A plain BeforeRemove() would lead back to
    // THausbank::BeforeRemove and from there into this function again, without end.
    return rec.TMandantBase::BeforeRemove();
}

bool THausbank::BeforeRemove() { return HausbankEntferneMitArchivLinks(*this); }

TDDEnum* THausbank::LDatentraegerformat() { return RecEnumRel(this, rHausbankDatentraegerformat, fDatentraegerformat_ID); }
void THausbank::SDatentraegerformat(TDDEnum* value) { fDatentraegerformat_ID = value ? value->d.Id : -1; }
TDDEnum* THausbank::LKontoverbindung() { return RecEnumRel(this, rHausbankKontoverbindung, fKontoverbindung_ID); }
void THausbank::SKontoverbindung(TDDEnum* value) { fKontoverbindung_ID = value ? value->d.Id : -1; }

// The name serves as property text and as part of the accessor names, so renaming an accessor also
// changes the path by which forms reach it. Both macros expect the parameter m of the definition
// below.
#define HAUSBANK_REL(Name, Class) \
    m.AddProp(QStringLiteral(#Name), Class::StaticClass()->ClassInfo(), QK_GETOBJ(THausbank, L##Name), QK_SETOBJ(THausbank, Class, S##Name))
#define HAUSBANK_LISTE(Name, Class) \
    m.AddProp(QStringLiteral(#Name), Class::StaticClass()->ClassInfo(), QK_GETOBJ(THausbank, L##Name), nullptr)

QK_DEFINE_CLASS_EX(THausbank, "DMandantKl", [](auto& m) {
    HAUSBANK_REL(Datentraegerformat, TDDEnum);
    HAUSBANK_REL(Kontoverbindung, TDDEnum);
    HAUSBANK_REL(Bank, TBaseBank);
    HAUSBANK_REL(Nation, TBaseNation);
    HAUSBANK_REL(Konto_Waehrung, TBaseWaehrung);
    HAUSBANK_REL(Spesen_Waehrung, TBaseWaehrung);
    HAUSBANK_REL(Einz_VZ_Optionen, TBaseVZOptionen);
    HAUSBANK_REL(Ueb_VZ_Optionen, TBaseVZOptionen);
    HAUSBANK_LISTE(Hausfinanzaemter, TBaseHausfinanzamt);
    HAUSBANK_LISTE(Interessenten, TBaseInteressent);
    HAUSBANK_LISTE(Mahnarten, TBaseMahnart);
    HAUSBANK_LISTE(Bereiche, TBaseBereich);
    HAUSBANK_REL(Sachkonto, TBaseSachkonto);
    HAUSBANK_REL(Einziehkonto, TBaseSachkonto);
    // This property is stored in fScheckverrech_ID, a field whose name does not follow the
    // property's.
    HAUSBANK_REL(Scheckkonto, TBaseSachkonto);
    HAUSBANK_REL(ZE_Belegart, TBaseBelegart);
    HAUSBANK_LISTE(OP_Header, TBaseOPHeader);
    HAUSBANK_LISTE(Zahlungsverkehr, TBaseZahlungsverkehr);
    HAUSBANK_LISTE(Zahlungseingaenge, TBaseZahlungseingang);
    // Calculated from other fields, as is IBAN_Gruppiert below, so neither has a setter.
    m.AddProp(QStringLiteral("Bankkontoeingabeart_Nr"), GetTypeInfoPP(tikInteger),
              QK_GETORD(THausbank, LBankkontoeingabeart_Nr), nullptr);
    m.AddProp(QStringLiteral("IBAN_Gruppiert"), GetTypeInfoPP(tikString), QK_GETSTR(THausbank, LIBANGruppiert), nullptr);
})
#undef HAUSBANK_REL
#undef HAUSBANK_LISTE
