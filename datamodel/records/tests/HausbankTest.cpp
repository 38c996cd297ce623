// House banks: the names of their payment files, open items per payment line, the captions of
// the payment kinds, the grouped IBAN and their relations as property paths.

#include "datamodel/records/DMandantKlHausbank.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/tests/MandantFixture.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccDD.h"
#include "base/values/CTypInfo.h"

#include <QtCore/QDate>

namespace {

// The tests replace two globals, the callback that deletes archive links and the export folder.
// Both are saved when the fixture object is created, before the test body runs, and put back in
// TearDown().
class Hausbank : public MandantFixture {
protected:
    const std::function<void(TRecord*)> m_archivStandard = BelegArchivRelationDeleteByRecord;
    void TearDown() override
    {
        // The replacements capture local variables of a test by reference, so a callback left in
        // place would reach into a stack frame that is gone.
        BelegArchivRelationDeleteByRecord = m_archivStandard;
        ProgExportOrdner = m_export;
    }
    // Inserts a house bank with code 1 and empty texts. The lambda runs last and can override each
    // of these values before the row is written.
    static std::unique_ptr<THausbank> hausbank(const std::function<void(THausbank&)>& fill)
    {
        return qktest::MandantTestDb::Insert<THausbank>([&](THausbank& hb) {
            hb.fCode = 1;
            // The texts this class reads start empty (a new row's texts are not blanked yet).
            hb.SBankkonto(QString());
            hb.SIBAN(QString());
            hb.SAutoDateiname_Basis(QString());
            fill(hb);
        });
    }

private:
    QString m_export = ProgExportOrdner;
};

TEST_F(Hausbank, AutomaticFileNamesFromAFolder)
{
    // An IBAN loses its blanks and is put in capitals. The Austrian one is split into 4, 5 and 11
    // characters, AT61_19043_00234573201, the German one into 4, 8 and 10, and the Swiss one stays
    // whole. A folder with or without a closing slash gives the same path, and a bank number is
    // appended as _7. In CH_CH93... the first CH is the prefix for cheques, not the country.
    const struct {
        const char* iban;
        const char* basis;
        const char* bkNr;
        TZVDateiTyp typ;
        const char* subtyp;
        const char* erwartet;
    } faelle[] = {
        {"AT61 1904 3002 3457 3201", "/export", "", zvdtUebSEPA, "", "/export/U_AT61_19043_00234573201.xml"},
        {"at61 1904 3002 3457 3201", "/export/", "", zvdtEinzSEPA, "", "/export/E_AT61_19043_00234573201.xml"},
        {"DE89 3704 0044 0532 0130 00", "/e", "7", zvdtUebInland, "", "/e/UI_DE89_37040044_0532013000_7.dat"},
        {"CH93 0076 2011 6238 5295 7", "/e", "", zvdtUebAusland, "", "/e/UA_CH9300762011623852957.dat"},
        {"CH93 0076 2011 6238 5295 7", "/e", "", zvdtEinzieher, "", "/e/EI_CH9300762011623852957.dat"},
        {"CH93 0076 2011 6238 5295 7", "/e", "", zvdtScheckInland, "", "/e/CH_CH9300762011623852957.dat"},
        {"CH93 0076 2011 6238 5295 7", "/e", "", zvdtUebAusland, "US", "/e/Wire-US_CH9300762011623852957.csv"},
        {"CH93 0076 2011 6238 5295 7", "/e", "", zvdtUebInland, "US", "/e/ACH-US_CH9300762011623852957.csv"},
        {"CH93 0076 2011 6238 5295 7", "/e", "", zvdtScheckInland, "US", "/e/Check-US_CH9300762011623852957.csv"},
        {"CH93 0076 2011 6238 5295 7", "/e", "", zvdtUebSEPA, "EUR", "/e/UEUR_CH9300762011623852957.xml"},
    };
    for (const auto& f : faelle) {
        // Adds the expected name to a failure message, which tells which row of the table failed.
        SCOPED_TRACE(f.erwartet);
        EXPECT_EQ(THausbank::CalcAutoDateiname(QString::fromLatin1(f.iban), QString::fromLatin1(f.basis),
                                               QString::fromLatin1(f.bkNr), f.typ, QString::fromLatin1(f.subtyp)),
                  QString::fromLatin1(f.erwartet));
    }
}

TEST_F(Hausbank, AutomaticFileNamesFromATemplate)
{
    // The date is taken before and after the call and either is accepted, so a run across midnight
    // does not fail.
    const QString vorher = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // The leading # marks a template instead of a folder and does not appear in the name. %BKnr%
    // brings its own underscore: %iban%%BKnr% becomes AT61_19043_00234573201_7, though the
    // template has none between the two.
    const QString name = THausbank::CalcAutoDateiname(QStringLiteral("AT611904300234573201"),
                                                      QStringLiteral("#%prefix%_%iban%%BKnr%_%DATE%.%ext%"),
                                                      QStringLiteral("7"), zvdtUebSEPA, QString());
    const QString nachher = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_TRUE(name == QStringLiteral("U_AT61_19043_00234573201_7_") + vorher + QStringLiteral(".xml")
                || name == QStringLiteral("U_AT61_19043_00234573201_7_") + nachher + QStringLiteral(".xml"))
        << name.toStdString();
    // Placeholders are case-sensitive; the subtype and the postfix have their own.
    EXPECT_EQ(THausbank::CalcAutoDateiname(QStringLiteral("X1"), QStringLiteral("#%PREFIX%-%subTyp%%postFix%-%prefix%"),
                                           QString(), zvdtEinzieher, QStringLiteral("S")),
              QStringLiteral("%PREFIX%-S-EI"));
    // The moment of the call is not known exactly, so only the form is checked: six digits and,
    // read as a number, below 240000, as the latest time of a day gives 235959.
    const QString zeit = THausbank::CalcAutoDateiname(QStringLiteral("X1"), QStringLiteral("#%TIME%"), QString(),
                                                      zvdtEinzieher, QString());
    EXPECT_EQ(zeit.size(), 6);
    EXPECT_TRUE(zeit.toInt() >= 0 && zeit.toInt() < 240000) << zeit.toStdString();
}

TEST_F(Hausbank, FileNameOfAHouseBankAutomaticOrFixed)
{
    ProgExportOrdner = QStringLiteral("/prog/export/");
    // The automatic names are not switched on yet, so the file names stored for each kind are
    // used. The SEPA collection has no folder on purpose, to cover a bare file name.
    auto hb = hausbank([](THausbank& h) {
        h.SIBAN(QStringLiteral("AT611904300234573201"));
        h.SDatei_Ueb_SEPA(QStringLiteral("/bank/ueb.xml"));
        h.SDatei_Einz_SEPA(QStringLiteral("einz.xml"));
        h.SDatei_Ueb_Inland(QStringLiteral("/bank/ui.dat"));
        h.SDatei_Ueb_Ausland(QStringLiteral("/bank/ua.dat"));
        h.SDatei_Einzieher_Inl(QStringLiteral("/bank/ei.dat"));
    });
    // A subtype goes in front of the file name and behind the folder: /bank/ueb.xml with EUR
    // becomes /bank/EUR_ueb.xml, and einz.xml becomes EUR_einz.xml. For cheques no file name is
    // set, and the result must stay empty instead of becoming a lone EUR_.
    const struct {
        TZVDateiTyp typ;
        const char* subtyp;
        const char* erwartet;
    } fest[] = {
        {zvdtUebSEPA, "EUR", "/bank/EUR_ueb.xml"}, {zvdtUebSEPA, "", "/bank/ueb.xml"},
        {zvdtEinzSEPA, "EUR", "EUR_einz.xml"},     {zvdtUebInland, "", "/bank/ui.dat"},
        {zvdtUebAusland, "", "/bank/ua.dat"},      {zvdtEinzieher, "", "/bank/ei.dat"},
        {zvdtScheckInland, "EUR", ""},
    };
    for (const auto& f : fest)
        EXPECT_EQ(THausbank::CalcAutoDateiname(*hb, QString(), f.typ, QString::fromLatin1(f.subtyp)),
                  QString::fromLatin1(f.erwartet)) << f.erwartet;

    // From here the stored names no longer count, although they are still set. With an empty basis
    // the folder is built from the export folder, EBanking and the client number.
    hb->fAutoDateiname_Aktiv = true;
    EXPECT_EQ(THausbank::CalcAutoDateiname(*hb, QString(), zvdtUebSEPA, QString()),
              QStringLiteral("/prog/export/EBanking/0/U_AT61_19043_00234573201.xml"))
        << "without an open client the client number is 0";
    // With this flag and still no basis, the folder with the client number drops out of the path.
    hb->fAutoDateiname_BenDef = true;
    EXPECT_EQ(THausbank::CalcAutoDateiname(*hb, QString(), zvdtUebSEPA, QString()),
              QStringLiteral("/prog/export/EBanking/U_AT61_19043_00234573201.xml"));
    // A basis of its own replaces the whole export path. The bank number 3 is appended to the name
    // as in the static form.
    hb->SAutoDateiname_Basis(QStringLiteral("/own"));
    EXPECT_EQ(THausbank::CalcAutoDateiname(*hb, QStringLiteral("3"), zvdtUebSEPA, QString()),
              QStringLiteral("/own/U_AT61_19043_00234573201_3.xml"));
}

TEST_F(Hausbank, OpenItemsPerPaymentLineByKind)
{
    // Each field gets a different number from 1 to 7, so a kind that reads the wrong field shows
    // up at once.
    auto hb = hausbank([](THausbank& h) {
        h.fEinz_Inland_Zeilen = 1;
        h.fUeb_Inland_Zeilen = 2;
        h.fScheck_Inland_Zeilen = 3;
        h.fUeb_Ausland_Zeilen = 4;
        h.fScheck_Ausl_Zeilen = 5;
        h.fUeb_SEPA_Zeilen = 6;
        h.fEinz_SEPA_Zeilen = 7;
    });
    // Kinds without a field of their own must give 0. That includes the second SEPA kinds, which
    // do not take over the 6 and 7 of the first ones.
    const std::pair<TZV_Zahlart, int32_t> faelle[] = {
        {zzOhne, 0},       {zzBankeinzug, 1},    {zzPosteinzug, 0}, {zzInlandUeberw, 2},
        {zzInlandScheck, 3}, {zzAuslandueb, 4},  {zzAuslandscheck, 5}, {zzSEPAUeberw, 6},
        {zzSEPAEinzug, 7}, {zzSEPAUeberw2, 0},   {zzSEPAEinzug2, 0},
    };
    for (const auto& [art, anzahl] : faelle)
        EXPECT_EQ(hb->GetAnzahlOPProZVZeile(art), anzahl) << int(art);
}

TEST_F(Hausbank, PaymentKindCaptionsAndTheirUsForms)
{
    auto at = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
        n.SCode(QStringLiteral("A"));
        n.SISO_Code(QStringLiteral("AT"));
    });
    auto us = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
        n.SCode(QStringLiteral("USA"));
        n.SISO_Code(QStringLiteral("US"));
    });
    auto hb = hausbank([&](THausbank& h) { h.fNation_ID = at->fID; });
    // Only four kinds have a different caption for a US bank: domestic transfer, domestic cheque
    // and the two SEPA transfers. The texts are compared exactly, down to the full stop that the
    // US form of the last transfer does not have.
    const struct {
        TZV_Zahlart art;
        const char* text;
        const char* us;
    } faelle[] = {
        {zzOhne, "Ohne Zahlungsverkehr", "Ohne Zahlungsverkehr"},
        {zzBankeinzug, "Lastschriftverfahren", "Lastschriftverfahren"},
        {zzPosteinzug, "Posteinzug", "Posteinzug"},
        {zzInlandUeberw, "Inlandsüberweisung", "ACH Inlandsüberweisung"},
        {zzInlandScheck, "Inlandsscheck", "CHK Inlandsscheck"},
        {zzAuslandueb, "Auslandsüberweisung", "Auslandsüberweisung"},
        {zzAuslandscheck, "Auslandsscheck", "Auslandsscheck"},
        {zzSEPAUeberw, "SEPA-Überweisung", "WIRE Überweisung"},
        {zzSEPAEinzug, "SEPA-Lastschrift", "SEPA-Lastschrift"},
        {zzSEPAUeberw2, "SEPA-Überweisung Ausl.", "WIRE Überweisung Ausl"},
        {zzSEPAEinzug2, "SEPA-Lastschrift Ausl.", "SEPA-Lastschrift Ausl."},
    };
    // The captions contain umlauts, so they are read as UTF-8; fromLatin1(), used for the plain
    // file names above, would turn each umlaut into two characters.
    for (const auto& f : faelle)
        EXPECT_EQ(hb->GetZVTexte(f.art), QString::fromUtf8(f.text)) << f.text;
    // The country is changed in memory only, and the next call must already follow it, so a
    // caption may not be kept from an earlier country.
    hb->fNation_ID = us->fID;
    for (const auto& f : faelle)
        EXPECT_EQ(hb->GetZVTexte(f.art), QString::fromUtf8(f.us)) << f.us;
    hb->fNation_ID = 0;
    EXPECT_EQ(hb->GetZVTexte(zzInlandUeberw), QStringLiteral("Inlandsüberweisung")) << "without a country";
}

TEST_F(Hausbank, GroupedIbanAndEntryKind)
{
    // 22 characters make five groups of four and a rest of two, and small letters become capitals.
    // The 20 characters of the next IBAN divide evenly, which is the case where a trailing blank
    // could appear.
    auto hb = hausbank([](THausbank& h) { h.SIBAN(QStringLiteral("de89 3704 0044 0532 0130 00")); });
    EXPECT_EQ(hb->LIBANGruppiert(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    hb->SIBAN(QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(hb->LIBANGruppiert(), QStringLiteral("AT61 1904 3002 3457 3201")) << "no blank after a full last group";
    hb->SIBAN(QString());
    EXPECT_EQ(hb->LIBANGruppiert(), QString());

    // The IBAN was emptied just above, so the account number alone makes the difference: without
    // it the kind is beBankCode, with it beKontonummer.
    EXPECT_EQ(hb->LBankkontoeingabeart_Nr(), beBankCode);
    hb->SBankkonto(QStringLiteral("12345"));
    EXPECT_EQ(hb->LBankkontoeingabeart_Nr(), beKontonummer);
    // Read through a property path, the kind comes as its number in text form, "0" for
    // beKontonummer.
    TCPropInfoChain art(THausbank::StaticClass(), QStringLiteral("Bankkontoeingabeart_Nr"));
    EXPECT_EQ(art.CreateValue(TInstance(hb.get()))->GetAsString(), QStringLiteral("0"));
    TCPropInfoChain gruppiert(THausbank::StaticClass(), QStringLiteral("IBAN_Gruppiert"));
    EXPECT_EQ(gruppiert.CreateValue(TInstance(hb.get()))->GetAsString(), QString());
}

TEST_F(Hausbank, RelationsAsPropertyPaths)
{
    auto konto = qktest::MandantTestDb::Insert<TBaseSachkonto>([](TBaseSachkonto& k) { k.SKtonr(QStringLiteral("2800")); });
    auto hb = hausbank([&](THausbank& h) {
        h.fScheckverrech_ID = konto->fID;
        h.SDatentraegerformat_Nr(dtDE);
    });
    // This relation runs the other way: the tax office row holds the id of the house bank in
    // fRueckzahlung_ID, and the bank finds it through Hausfinanzaemter.
    qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& hf) {
        hf.SNation_Code(QStringLiteral("A"));
        hf.fRueckzahlung_ID = hb->fID;
        hf.SUID_Nummer(QStringLiteral("ATU1"));
    });
    TCPropInfoChain scheck(THausbank::StaticClass(), QStringLiteral("Scheckkonto.Ktonr"));
    // The path has to resolve into two links, the relation and the field behind it, before a value
    // is read through it.
    ASSERT_EQ(scheck.Count(), 2);
    EXPECT_EQ(scheck.CreateValue(TInstance(hb.get()))->GetAsString(), QStringLiteral("2800"));
    TCPropInfoChain hfa(THausbank::StaticClass(), QStringLiteral("Hausfinanzaemter.UID_Nummer"));
    ASSERT_EQ(hfa.Count(), 2);
    EXPECT_EQ(hfa.CreateValue(TInstance(hb.get()))->GetAsString(), QStringLiteral("ATU1"));
    ASSERT_NE(hb->LDatentraegerformat(), nullptr);
    EXPECT_EQ(hb->LDatentraegerformat()->GetOrdinal(), int32_t(dtDE));
    // A null format is stored as -1 and not as 0, and LDatentraegerformat() gives null for it.
    hb->SDatentraegerformat(nullptr);
    EXPECT_EQ(hb->fDatentraegerformat_ID, -1);
    EXPECT_EQ(hb->LDatentraegerformat(), nullptr);
    hb->SScheckkonto(nullptr);
    EXPECT_EQ(hb->LScheckkonto(), nullptr);
}

TEST_F(Hausbank, RemovalDropsTheArchiveLinksFirst)
{
    auto hb = hausbank([](THausbank&) {});
    std::vector<int32_t> entfernt;
    // Stands in for the deletion of the archive links and notes the id of the record it is handed,
    // so the record must still carry its id at that moment.
    BelegArchivRelationDeleteByRecord = [&](TRecord* rec) {
        entfernt.push_back(static_cast<THausbank*>(rec)->fID);
    };
    // Copied before the removal, so the comparison does not depend on what Remove() leaves in the
    // object. The expected list has one entry, which means exactly one call.
    const int32_t id = hb->fID;
    hb->GetPB()->Remove();
    EXPECT_EQ(hb->GetPB()->status(), 0);
    EXPECT_EQ(entfernt, std::vector<int32_t> {id});
}

// The links used to go before the removal was checked: a refused removal lost them.
TEST_F(Hausbank, RefusedRemovalKeepsTheArchiveLinks)
{
    auto hb = hausbank([](THausbank&) {});
    // The tax office refers to the house bank, and this reference is what makes Remove() throw
    // ERIViolation.
    qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& hf) {
        hf.SNation_Code(QStringLiteral("A"));
        hf.fRueckzahlung_ID = hb->fID;
    });
    int aufrufe = 0;
    BelegArchivRelationDeleteByRecord = [&](TRecord*) { ++aufrufe; };
    EXPECT_THROW(hb->GetPB()->Remove(), ERIViolation);
    EXPECT_EQ(aufrufe, 0);
    // Read into a new record, as hb would still hold its values even if the row were gone.
    THausbank gelesen;
    gelesen.SetKeyID(hb->fID);
    gelesen.GetPB()->Curr();
    EXPECT_EQ(gelesen.GetPB()->status(), 0);
}

} // namespace
