// The self-assessed duties of an Austrian return (the chamber levy and the like, entered per
// return): their lines from the stored return record or the members' files of a consolidation
// client, the repayment or transfer of a credit in a batch print, and the SB file with its list.
#include "app/vat/UVABerechnung.h"
#include "app/vat/UVAXmlSchreiber.h"

#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QLocale>

namespace {

// Id 0 stands for "no code" and is answered without a read. On false, k holds no usable record, so
// callers pass a null pointer on instead.
bool kennzeichenLesen(TBaseSelbstbemkennzeichen& k, int32_t id)
{
    if (id == 0)
        return false;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyID(id);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

// March 2024 becomes "2024-03".
QString jahrMonat(TDateTime d) { return d.ToDate().toString(QStringLiteral("yyyy-MM")); }

// A group of a period record; its own part is the part in the record's currency, so a record
// kept in the book (or euro) currency that holds only that part reads it as its own.
TbetragRec satzGruppeLesen(TUVA& u, const QString& gruppe)
{
    TbetragRec b;
    b.ReadFromRecord(u, QStringLiteral("Waehrung"), gruppe);
    b.SetInternBetragF(b.CurrencyFromWEH(b.InternFWaehrung()));
    return b;
}

} // namespace

// The inner trims and the outer one keep a company with one name part free of stray blanks. The
// cut at 37 matches the limit in UVARueckzahlungNameFehler; the permitted characters are not
// checked here. Without a company record the name is empty.
QString UVARueckzahlungEmpfaenger()
{
    TBaseFirma firma;
    firma.GetPB()->SetStatusFilter({4, 9});
    firma.GetPB()->First();
    if (firma.GetPB()->status() != 0)
        return {};
    return (firma.LName_1().trimmed() + u' ' + firma.LName_2().trimmed()).trimmed().left(37);
}

// An empty result means the name is accepted. Blanks at either end do not count towards the
// length.
QString UVARueckzahlungNameFehler(const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QStringLiteral("Der Empfängername bei der Rückzahlung darf nicht leer sein!");
    if (n.size() > 37)
        return QStringLiteral("Der Empfängername bei der Rückzahlung (NAMEE) darf höchstens 37 Zeichen lang sein!");
    static const QString erlaubt = QStringLiteral("äÄöÖüÜß/. -,()='*´`");
    QString falsch;
    // The letter ranges are plain ASCII, so "é" is refused although "ü" passes through the extra
    // list. Each wrong character is reported once, in order of appearance: "Huber & Co & #1" names
    // "&" and then "#".
    for (const QChar c : n) {
        const bool ok = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || erlaubt.contains(c);
        if (!ok && !falsch.contains(c))
            falsch += c;
    }
    if (falsch.isEmpty())
        return {};
    QStringList zeichen;
    for (const QChar c : falsch)
        zeichen << QStringLiteral("\"") + c + u'"';
    return QStringLiteral("Der Empfängername bei der Rückzahlung (NAMEE) darf ") + zeichen.join(QStringLiteral(", "))
           + QStringLiteral(" nicht enthalten: FinanzOnline nimmt nur Buchstaben, Ziffern, Umlaute, ß, Leerzeichen und . , - ( ) = ' * / ´ ` an.");
}

// Rows count from 0 in code and from 1 in the record, so row 0 is "Selbstbem1".
QString UVASatzGruppe(int zeile) { return QStringLiteral("Selbstbem%1").arg(zeile + 1); }

// The entries point into u: they are valid while u lives, and writing through them changes the
// record. Index i here belongs to the amount group UVASatzGruppe(i), so the order must not change.
std::array<TUVASatzZeile, 6> UVASatzZeilen(TBaseUVA& u)
{
    return {{{&u.fSelbstbemKennz1_ID, &u.fSelbstbem1_Von, &u.fSelbstbem1_Bis},
             {&u.fSelbstbemKennz2_ID, &u.fSelbstbem2_Von, &u.fSelbstbem2_Bis},
             {&u.fSelbstbemKennz3_ID, &u.fSelbstbem3_Von, &u.fSelbstbem3_Bis},
             {&u.fSelbstbemKennz4_ID, &u.fSelbstbem4_Von, &u.fSelbstbem4_Bis},
             {&u.fSelbstbemKennz5_ID, &u.fSelbstbem5_Von, &u.fSelbstbem5_Bis},
             {&u.fSelbstbemKennz6_ID, &u.fSelbstbem6_Von, &u.fSelbstbem6_Bis}}};
}

// The amount of a group in currency w, or in the record's own currency when w is null. A record
// without a currency reads as zero, whatever its fields hold.
Currency UVASatzBetrag(TUVA& u, const QString& gruppe, const TWaehrungDaten* w)
{
    if (u.fWaehrung_1_ID == 0)
        return Currency();
    TbetragRec b = satzGruppeLesen(u, gruppe);
    if (!w)
        return b.InternBetragF();
    // Conversion is done only when the currencies differ by id, so an amount already in w is not
    // put through a rate.
    if (const TWaehrungDaten* eigene = b.InternFWaehrung(); eigene && eigene->ID != w->ID)
        b.Umrechnen(w);
    return b.CurrencyFromWEH(w);
}

// The value is taken to be in the record's currency. With no currency set nothing is written, so
// UVASatzWaehrungSetzen has to run first, as it does in BerechneKonsolidierteSelbstbemessung.
void UVASatzBetragSchreiben(TUVA& u, const QString& gruppe, Currency wert)
{
    if (u.fWaehrung_1_ID == 0)
        return;
    const TWaehrungDaten eigene = WehForBetragRec(u.fWaehrung_1_ID)->Daten();
    double kurs = 0.0;
    u.SchreibeBetrag(gruppe, &eigene, nullptr, wert, Currency(), kurs, true);
}

// Changes the record's currency in memory and converts the amounts that share it; storing the
// record is left to the caller.
void UVASatzWaehrungSetzen(TUVA& u, int32_t waehrungID)
{
    if (int32_t(u.fWaehrung_1_ID) == waehrungID)
        return;
    // With no currency on one side there is no rate to convert by, so the id changes and the
    // amounts keep their numbers.
    if (u.fWaehrung_1_ID == 0 || waehrungID == 0) {
        u.fWaehrung_1_ID = waehrungID;
        return;
    }
    const TWaehrungDaten neu = WehForBetragRec(waehrungID)->Daten();
    QStringList gruppen {QStringLiteral("UserBetrag")};
    // Eight groups, two more than the rows of UVASatzZeilen: they depend on the same currency
    // field, and a group left out would have its old number read in the new currency.
    for (int i = 0; i < 8; ++i)
        gruppen << UVASatzGruppe(i);
    // Every group is read before the first write stores the shared currency.
    std::vector<TbetragRec> betraege;
    for (const QString& g : gruppen)
        betraege.push_back(satzGruppeLesen(u, g));
    // The index ties each amount to the group name it was read from, so both lists must be walked
    // in the same order.
    for (int i = 0; i < gruppen.size(); ++i) {
        betraege[size_t(i)].Umrechnen(&neu);
        betraege[size_t(i)].SaveToRecord(u, QStringLiteral("Waehrung"), gruppen[i]);
    }
    u.fWaehrung_1_ID = waehrungID;
}

// Adds an amount to the total and, when a code is given, to the line with the same code and dates.
// The total can therefore exceed the sum of the lines. Nothing is cleared here: a caller that
// needs a fresh result resets both first, as BerechneSelbstbemessung does.
void TUVAData::AddSelbstBemessungK(const TBaseSelbstbemkennzeichen* kennzeichen, Currency value, TDateTime bisDatum, TDateTime vonDatum)
{
    // The consolidation path gets here without having set up a total, so it is made on first use.
    if (!FSelbstBemessungSumme)
        FSelbstBemessungSumme = std::make_unique<TbetragRec>(Waehrung(), Currency(), Currency(), Currency(), aeNicht);
    FSelbstBemessungSumme->AddToWEH(value, Waehrung());
    if (!kennzeichen)
        return;
    const QString kurz = kennzeichen->LShort().trimmed();
    for (auto& s : FSelbstBemessung)
        if (s->Kennzeichen_Short == kurz && s->Bis == bisDatum && s->Von == vonDatum) {
            s->Betrag.AddToWEH(value, Waehrung());
            return;
        }
    auto s = std::make_unique<TSelbstBemDaten>();
    s->Kennzeichen_ID = kennzeichen->fID;
    s->Kennzeichen_Short = kurz;
    s->XMLCode = kennzeichen->LXMLCode().trimmed();
    s->XMLNegativ = kennzeichen->fXMLNegativ;
    s->XMLNull = kennzeichen->fXMLNull;
    s->Betrag = TbetragRec(Waehrung(), Currency(), Currency(), Currency(), aeNicht);
    s->Betrag.AddToWEH(value, Waehrung());
    // A missing date takes the other one: with no start and an end of 31.03.2024, both become
    // 31.03.2024. If both are missing, both stay empty.
    s->Von = UVADatumLeer(vonDatum) ? bisDatum : vonDatum;
    s->Bis = UVADatumLeer(bisDatum) ? vonDatum : bisDatum;
    FSelbstBemessung.push_back(std::move(s));
}

// Works on the return record of the last period, bis. The lines are rebuilt first, because the
// batch decision below needs their total; without a tax office on the return nothing happens.
void TUVAData::BerechneSelbstbemessung(bool stapeldruck)
{
    THausfinanzamt* hf = FHausfinanzamt.get();
    if (!hf)
        return;
    TUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyPeriode(hf->fID, bis);
    u.GetPB()->Curr();
    const bool da = u.GetPB()->status() == 0;
    // 1.
    if (bis >= von && bis - von <= 12 && !Jahreserklaerung && FLandesregel == lrOesterreich) {
        // Periods are year times 100 plus month, so the limit of 12 confines the return to one
        // calendar year: 202401 to 202412 differ by 11, but 202312 to 202401 by 89. Outside this
        // branch, the lines and total already held stay as they are.
        FSelbstBemessungSumme = std::make_unique<TbetragRec>(Waehrung(), Currency(), Currency(), Currency(), aeNicht);
        FSelbstBemessung.clear();
        if (da && u.fWaehrung_1_ID != 0) {
            const auto zeilen = UVASatzZeilen(u);
            for (size_t i = 0; i < zeilen.size(); ++i) {
                const TUVASatzZeile& z = zeilen[i];
                TBaseSelbstbemkennzeichen k;
                const bool mitCode = kennzeichenLesen(k, *z.kennz);
                // A row whose code is missing still counts towards the total, but makes no line.
                AddSelbstBemessungK(mitCode ? &k : nullptr, UVASatzBetrag(u, UVASatzGruppe(int(i)), Waehrung()),
                                    qklayout::LDate(*z.bis), qklayout::LDate(*z.von));
            }
        }
    }
    // 2. Without the dialog the batch decides on a credit by itself.
    if (stapeldruck) {
        // A negative sum is a credit. With a tax of -500.00 and duties of 120.00, t is -380.00 and
        // 380.00 is repaid or transferred.
        const Currency t = UVAWert(FSumme.get()) + UVAWert(FSelbstBemessungSumme.get());
        Rueckzahlungsbetrag = Currency();
        Umbuchungsbetrag = Currency();
        FAGuthaben = Currency();
        if (da) {
            // FAGuthaben is kept apart and does not enter t; ErstelleSBXML subtracts it later.
            if (u.fWaehrung_1_ID != 0)
                FAGuthaben += UVASatzBetrag(u, QStringLiteral("UserBetrag"), Waehrung());
            // The transfer target is taken over only when the record has a transfer text.
            if (!u.LUebertragung_Text().trimmed().isEmpty()) {
                TFinanzamt* fa = u.LUebertragung_Finanzamt();
                UmbuchungFA_ID = fa ? int32_t(fa->fID) : 0;
                UmbuchungText = u.LUebertragung_Text().trimmed();
            }
        }
        if (t < Currency()) {
            TBaseHausbank hb;
            hb.GetPB()->SetStatusFilter({4, 9});
            hb.SetKeyID(hf->fRueckzahlung_ID);
            if (hf->fRueckzahlung_ID != 0)
                hb.GetPB()->Curr();
            // A house bank that can be read means repayment; no bank, or one that is gone, means
            // transfer to another tax account.
            if (hf->fRueckzahlung_ID != 0 && hb.GetPB()->status() == 0) {
                TBaseBank bank;
                bank.GetPB()->SetStatusFilter({4, 9});
                bank.SetKeyID(hb.fBank_ID);
                bank.GetPB()->Curr();
                // A missing bank record does not stop the repayment: name, sort code and BIC stay
                // blank, while account number and IBAN come from the house bank.
                const bool bankDa = bank.GetPB()->status() == 0;
                Rueckzahlung = true;
                Rueckzahlungsbetrag = -t;
                const QString bankName = bankDa ? (bank.LBezeichnung_1().trimmed() + u' ' + bank.LBezeichnung_2().trimmed()).trimmed() : QString();
                RueckzahlungBank = bankName + QStringLiteral(" Blz ") + (bankDa ? bank.LBlz().trimmed() : QString())
                                   + QStringLiteral(", KontoNr. ") + hb.LBankkonto().trimmed();
                // The refund file names the account holder, the company, not the bank.
                Rueckzahlung_Name = UVARueckzahlungEmpfaenger();
                RueckzahlungBank_BLZ = bankDa ? bank.LBlz().trimmed() : QString();
                RueckzahlungBank_BIC = bankDa ? bank.LSwiftcode().trimmed() : QString();
                RueckzahlungBank_Ktonr = hb.LBankkonto().trimmed();
                RueckzahlungBank_IBAN = hb.LIBAN().trimmed();
            } else {
                Umbuchung = true;
                Umbuchungsbetrag = -t;
                if (UmbuchungFA_ID != 0) {
                    TBaseFinanzamt fa;
                    fa.GetPB()->SetStatusFilter({4, 9});
                    fa.SetKeyID(UmbuchungFA_ID);
                    fa.GetPB()->Curr();
                    if (fa.GetPB()->status() == 0)
                        UmbuchungFASTNR_ZU = NurZiffern(fa.LFA_Nummer_Neu() + UmbuchungText);
                }
            }
        }
    }
    // 3. The chamber levy lines go first, in their order.
    std::stable_partition(FSelbstBemessung.begin(), FSelbstBemessung.end(),
                          [](const std::unique_ptr<TSelbstBemDaten>& s) { return s->Kennzeichen_Short == QLatin1String("KU"); });
}

// False means that this client does not consolidate and nothing was touched. Otherwise it collects
// the members' lines, copies them into the period's return record if there is one, and returns
// true; failures throw.
bool TUVAData::BerechneKonsolidierteSelbstbemessung(int32_t periode)
{
    if (!IstKonsolidierungsmandant())
        return false;
    const QString name = QStringLiteral("SB") + UVAPeriodeText(periode) + QStringLiteral(".csv");
    for (int32_t code : KonsolidierungsMandanten()) {
        const auto zeilen = KonsolidierungsDatei(code, name);
        if (!zeilen)
            throw Exception(QStringLiteral("UVA (SB) im zu konsolidierenden Mandanten ") + QString::number(code)
                            + QStringLiteral(" noch nicht gedruckt!"));
        for (const QString& z : *zeilen) {
            const QStringList t = z.split(u';');
            // The fields follow the header of ErstelleSBCSV: 1 is the code, 2 and 3 the dates, 4
            // the amount. The blank end of the file is dropped here.
            if (t.size() < 5)
                continue;
            TBaseSelbstbemkennzeichen k;
            k.GetPB()->SetStatusFilter({4, 9});
            bool gefunden = false;
            // The members' code ids mean nothing here, so the code is looked up by its short text.
            // The break leaves k on the matching record, which is then handed on; an unknown code
            // adds its amount to the total alone.
            for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
                if (k.LShort().trimmed() == t[1].trimmed()) {
                    gefunden = true;
                    break;
                }
            const Currency betrag = KonsolidierungsBetrag(t[4], name);
            // Both dates must be present and valid. An empty one throws rather than being filled
            // from the other, since a damaged line must not slip into the total.
            const QDate v = QDate::fromString(t[2].trimmed(), QStringLiteral("dd.MM.yyyy"));
            const QDate b = QDate::fromString(t[3].trimmed(), QStringLiteral("dd.MM.yyyy"));
            if (!v.isValid() || !b.isValid())
                throw Exception(QStringLiteral("Die Zeile \"") + z + QStringLiteral("\" in ") + name + QStringLiteral(" ist nicht lesbar!"));
            // The end date comes before the start date in this call.
            AddSelbstBemessungK(gefunden ? &k : nullptr, betrag, TDateTime::FromDate(b), TDateTime::FromDate(v));
        }
    }
    if (!FHausfinanzamt)
        return true;
    TUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyPeriode(FHausfinanzamt->fID, periode);
    u.GetPB()->Curr();
    // Without a stored return the lines stay in memory, and no record is made for them.
    if (u.GetPB()->status() != 0)
        return true;
    // The members' lines are held in the return's currency.
    if (Waehrung())
        UVASatzWaehrungSetzen(u, Waehrung()->ID);
    // The record has six rows, so the first six lines are stored. Rows without a line are cleared,
    // which removes entries from an earlier run.
    const auto felder = UVASatzZeilen(u);
    for (size_t i = 0; i < felder.size(); ++i) {
        const TUVASatzZeile& z = felder[i];
        TSelbstBemDaten* s = SelbstBemessung(int(i));
        *z.kennz = s ? s->Kennzeichen_ID : 0;
        UVASatzBetragSchreiben(u, UVASatzGruppe(int(i)), s ? UVAWert(s->Betrag) : Currency());
        qklayout::SDate(*z.von, s ? s->Von : TDateTime());
        qklayout::SDate(*z.bis, s ? s->Bis : TDateTime());
        // The line with the code "KU" also replaces the computed chamber levy.
        if (s && s->Kennzeichen_Short == QLatin1String("KU")) {
            if (!FKammerumlageBerechnet)
                FKammerumlageBerechnet = std::make_unique<TbetragRec>(Waehrung(), Currency(), Currency(), Currency(), aeNicht);
            *FKammerumlageBerechnet = UVABetrag(UVAWert(s->Betrag), Waehrung());
        }
    }
    // The rows were set in memory through the pointers; this one update stores them all.
    u.GetPB()->Update();
    if (u.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Die UVA %1 kann nicht gespeichert werden.").arg(periode));
    return true;
}

// The file is returned in any case; noetig tells whether it has to be sent. Messages are appended
// to meldungen, so texts already there are kept.
QByteArray TUVABerechnung::ErstelleSBXML(TDateTime jetzt, bool& noetig, QString& meldungen)
{
    TUVAData& d = FUVAData;
    const auto [fastnr2, ident] = FinanzOnlineNummern();
    TUVAXmlSchreiber x("ISO-8859-1");
    UVAInfoDaten(x, ident, jetzt);
    x.start("ERKLAERUNG");
    x.attribut("art", QStringLiteral("SB"));
    x.start("ALLGEMEINE_DATEN");
    x.element("SATZNR", QStringLiteral("1"));
    x.element("ANBRINGEN", QStringLiteral("SB"));
    x.element("FASTNR", fastnr2);
    x.element("KUNDENINFO", (QStringLiteral("Mandant ") + mandantCode()).left(50));
    x.ende();
    x.start("UVA_ZEITRAUM");
    x.element("UVAZRVON", UVAJahrMonat(d.von), "type", "jahrmonat");
    x.element("UVAZRBIS", UVAJahrMonat(d.bis), "type", "jahrmonat");
    x.ende();
    bool gefunden = false, fehler = false;
    for (int i = 0; i < d.SelbstBemessungCount(); ++i) {
        const TSelbstBemDaten& s = *d.SelbstBemessung(i);
        if (s.Kennzeichen_Short.isEmpty())
            continue;
        // Without an XML code the line cannot be written. It is left out, and the error keeps
        // noetig false even when other lines are fine.
        if (s.XMLCode.isEmpty()) {
            meldungen += QStringLiteral("(Fehler) SBKennzeichen ") + s.Kennzeichen_Short
                         + QStringLiteral(" kann nicht elektronisch übermittelt werden!\r\nDer XML-Code in den Selbstbemessungsabgaben ist ungültig!\r\n");
            fehler = true;
            continue;
        }
        const Currency betrag = UVAWert(s.Betrag);
        // The two warnings below inform only: the line is still written and does not block
        // sending.
        if (!s.XMLNegativ && betrag < Currency())
            meldungen += QStringLiteral("(Warnung) Zeitraum ") + s.Text() + QStringLiteral(" SBKennzeichen ") + s.Kennzeichen_Short
                         + QStringLiteral(" Betrag darf nicht kleiner Null sein!\r\n");
        if (!s.XMLNull && betrag == Currency())
            meldungen += QStringLiteral("(Warnung) Zeitraum ") + s.Text() + QStringLiteral(" SBKennzeichen ") + s.Kennzeichen_Short
                         + QStringLiteral(" Betrag darf nicht Null sein!\r\n");
        gefunden = true;
        // The code's short text is the user's own: it goes into no comment of the file.
        x.start("VERRECHNUNGSWEISUNGEN");
        x.element("AA", s.XMLCode);
        x.element("ZRVON", jahrMonat(s.Von), "type", "jahrmonat");
        x.element("ZRBIS", jahrMonat(s.Bis), "type", "jahrmonat");
        x.element("BETRAG", UVAKzText(betrag), "type", "kz");
        x.ende();
    }
    // The first call closes ERKLAERUNG, the second the element opened around it before this method
    // started it.
    x.ende();
    x.ende();
    // The file is needed when nothing remains to be paid or a repayment is asked for. Tax -300.00,
    // duties 100.00 and a credit of 50.00 give -250.00: needed. Tax 500.00 with the same duties
    // and credit gives 550.00: needed only with a repayment amount.
    const Currency summe = UVAWert(d.Summe()) + UVAWert(d.SelbstBemessungSumme()) - d.FAGuthaben;
    noetig = gefunden && !fehler && (summe <= Currency() || d.Rueckzahlungsbetrag != Currency());
    return x.fertig();
}

// BerechneKonsolidierteSelbstbemessung reads these columns by position and KonsolidierungsDatei
// drops the first line, so the header must stay and the order must not change. Both sides use
// Latin-1.
QByteArray TUVABerechnung::ErstelleSBCSV()
{
    TUVAData& d = FUVAData;
    QByteArray csv = "XMLCODE;CODE;VON;BIS;BETRAG\r\n";
    for (int i = 0; i < d.SelbstBemessungCount(); ++i) {
        const TSelbstBemDaten& s = *d.SelbstBemessung(i);
        if (s.Kennzeichen_Short.isEmpty())
            continue;
        // Read back by other clients: a point and no grouping.
        csv += (s.XMLCode + u';' + s.Kennzeichen_Short + u';' + s.Von.ToDate().toString(QStringLiteral("dd.MM.yyyy")) + u';'
                + s.Bis.ToDate().toString(QStringLiteral("dd.MM.yyyy")) + u';' + UVAKzText(UVAWert(s.Betrag)))
                   .toLatin1()
               + "\r\n";
    }
    return csv;
}
