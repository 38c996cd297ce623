// The texts a payment-run line prints: dunning texts by run kind, dunning kind, level, language
// and text kind, and the bank notices that exist only with visible text.

#include "datamodel/records/DMandantKlZahllauf.h"

#include "datamodel/records/tests/MandantFixture.h"

#include "base/controls/PelkitRTFUtils.h"
#include "base/utils/PelkitStrUtils.h"

namespace {

// Sets up an English-speaking business partner, several dunning kinds and a currency, then checks
// which stored text a payment-run line returns. A test creates an account with `mtKonto`, stores
// candidate texts with `mtText` and asks a line from `mtZeile` for its texts. The lookup combines
// the kind of run, the account, the level and the language, so most tests also store near misses
// that must not be picked. `SetUp` fills the shared IDs that these helpers rely on, and `mtPlain`
// strips the RTF before texts are compared.
class ZahllaufMahntext : public MandantFixture {
protected:
    void SetUp() override
    {
        // The language comes first because the address below stores its ID. Just the ID is kept;
        // the returned record object is released at the end of the statement.
        englisch = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) {
            s.SSprache(QStringLiteral("E"));
            s.SBezeichnung(QStringLiteral("Englisch"));
        })->fID;
        adresseID = qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& a) {
            a.SNummer(QStringLiteral("815"));
            a.SFirmenname_1(QStringLiteral("Mahn Ltd"));
            a.SMatchcode(QStringLiteral("MAHN"));
            a.fSprache_ID = englisch;
        })->fID;
        // Inserted out of code order: the first customers' kind is the one with the lowest code.
        kundenArt5 = mtMahnart(5, true);
        // Shares code 1 with a customers' kind, so a lookup by code alone, without the customer
        // flag, could return the wrong one.
        lieferantenArt1 = mtMahnart(1, false);
        kundenArt1 = mtMahnart(1, true);
        kundenArt2 = mtMahnart(2, true);
        eurID = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) {
            w.fCode = 1;
            w.SBezeichnung(QStringLiteral("EUR"));
        })->fID;
    }

    static int32_t mtMahnart(int32_t code, bool kunde)
    {
        return qktest::MandantTestDb::Insert<TBaseMahnart>([&](TBaseMahnart& m) {
            m.fCode = code;
            m.fFuer_Kunde = kunde;
            m.SBezeichnung(QStringLiteral("Art %1 %2").arg(code).arg(kunde));
        })->fID;
    }
    // A text stored as plain text (kept as RTF by the record).
    static void mtText(int32_t mahnart, int stufe, const char* sprache, TMahntextArt art, const QString& text)
    {
        qktest::MandantTestDb::Insert<TBaseMahnungText>([&](TBaseMahnungText& t) {
            t.fMahnart_ID = mahnart;
            t.fMahnstufe = stufe;
            t.SSprache_Code(QString::fromLatin1(sprache));
            t.SMahntext_Art_Nr(art);
            t.SText_Unf(text);
        });
    }
    // Account types other than the customer account get the second number and no customer address,
    // which is the link a line needs to find the customer's own dunning kind.
    int32_t mtKonto(TKontoart art)
    {
        return qktest::MandantTestDb::Insert<TBaseKonto>([&](TBaseKonto& k) {
            k.SKtonr(art == kaKundenkonto ? QStringLiteral("200815") : QStringLiteral("330815"));
            k.SKontoart_Nr(art);
            k.fAdresse_ID = adresseID;
            if (art == kaKundenkonto)
                k.fKunde_Adresse_ID = adresseID;
        })->fID;
    }
    // Creates a separate run for the line, because the mode that steers the choice of text is
    // stored on the run and not on the line. Lines of different modes can therefore share one
    // account in a test.
    std::unique_ptr<TZahlungsverkehrZeile> mtZeile(TZVModus modus, int32_t konto)
    {
        const int32_t lauf = qktest::MandantTestDb::Insert<TZahlungsverkehr>([&](TZahlungsverkehr& z) {
            z.SBezeichnung(QStringLiteral("Lauf"));
            z.SDatum(datum(2026, 12, 18));
            z.SZahlungsverkehrModus_Nr(modus);
            z.SZV_Zahlart_Nr(zzSEPAUeberw);
            z.SStatus_Nr(zsVorschlag);
        })->fID;
        return qktest::MandantTestDb::Insert<TZahlungsverkehrZeile>([&](TZahlungsverkehrZeile& l) {
            l.fZahlungsverkehr_ID = lauf;
            l.fKonto_ID = konto;
            l.fWaehrung_ID = eurID;
            l.fZeilennummer = 1;
        });
    }
    // Trims as well, so line ends or blanks around the converted text do not matter in a
    // comparison.
    static QString mtPlain(const QString& rtf) { return RTFToPlain(StrToAnsi(rtf)).trimmed(); }

    int32_t englisch = 0, adresseID = 0, eurID = 0;
    int32_t kundenArt1 = 0, kundenArt2 = 0, kundenArt5 = 0, lieferantenArt1 = 0;
};

} // namespace

// Payment runs read the customers' kind with code 1 at level 997, collection runs at 998; dunning
// runs the first customers' kind at the line's level for a non-customer account.
TEST_F(ZahllaufMahntext, TheRunKindChoosesDunningKindAndLevel)
{
    const int32_t lieferant = mtKonto(kaLieferantenkonto);
    mtText(kundenArt1, 997, "E", maKopf, QStringLiteral("Zahlung 997"));
    mtText(kundenArt1, 998, "E", maKopf, QStringLiteral("Einzug 998"));
    // A near miss: the account is a supplier's and the level fits, yet the payment run has to take
    // the customers' kind.
    mtText(lieferantenArt1, 997, "E", maKopf, QStringLiteral("Lieferantenart"));
    mtText(kundenArt1, 2, "E", maKopf, QStringLiteral("Art 1 Stufe 2"));
    // Kind 5 was inserted before kind 1, so a lookup that took the first stored customers' kind
    // would return this text.
    mtText(kundenArt5, 2, "E", maKopf, QStringLiteral("Art 5 Stufe 2"));
    mtText(kundenArt1, 3, "E", maKopf, QStringLiteral("Art 1 Stufe 3"));

    EXPECT_EQ(mtPlain(mtZeile(zvZahlung, lieferant)->LKopfText()), QStringLiteral("Zahlung 997"));
    EXPECT_EQ(mtPlain(mtZeile(zvEinziehung, lieferant)->LKopfText()), QStringLiteral("Einzug 998"));
    auto mahnung = mtZeile(zvMahnung, lieferant);
    // The empty language leaves the one from the address in force, here E. The level is replaced
    // on the same line object again below, and the next call has to follow it instead of repeating
    // an earlier result.
    mahnung->OverrideMahnstufeUndSprache(2, QString());
    EXPECT_EQ(mtPlain(mahnung->LKopfText()), QStringLiteral("Art 1 Stufe 2"));
    mahnung->OverrideMahnstufeUndSprache(3, QString());
    EXPECT_EQ(mtPlain(mahnung->LKopfText()), QStringLiteral("Art 1 Stufe 3"));
    mahnung->OverrideMahnstufeUndSprache(4, QString());
    // No text is stored for level 4; the result is empty and does not fall back to level 3.
    EXPECT_EQ(mahnung->LKopfText(), QString());
}

// A customer is dunned with its own kind; the language comes from its address unless overridden.
TEST_F(ZahllaufMahntext, ACustomerIsDunnedWithItsOwnKindInItsLanguage)
{
    const int32_t kunde = mtKonto(kaKundenkonto);
    // Ties the address to dunning kind 2. The account reaches this customer through the same
    // address ID, which `mtKonto` enters for customer accounts.
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
        k.fAdresse_ID = adresseID;
        k.fMahnart_ID = kundenArt2;
    });
    // The kind with the lowest code also has a fitting footer, so the test fails if the customer's
    // own kind is ignored.
    mtText(kundenArt1, 1, "E", maFuss, QStringLiteral("Art 1"));
    mtText(kundenArt2, 1, "E", maFuss, QStringLiteral("Regards"));
    mtText(kundenArt2, 1, "D", maFuss, QStringLiteral("Grüße"));

    auto z = mtZeile(zvMahnung, kunde);
    z->OverrideMahnstufeUndSprache(1, QString());
    EXPECT_EQ(mtPlain(z->LFussText()), QStringLiteral("Regards"));
    // Only footers are stored for this kind, and a missing header is not replaced by one.
    EXPECT_EQ(z->LKopfText(), QString());
    // An explicit language wins over the address, which still says E.
    z->OverrideMahnstufeUndSprache(1, QStringLiteral("D"));
    EXPECT_EQ(mtPlain(z->LFussText()), QStringLiteral("Grüße"));
}

// Subject and PDF mail texts come as plain text, the others as RTF.
TEST_F(ZahllaufMahntext, MailTextsArePlainTheOthersRtf)
{
    const int32_t lieferant = mtKonto(kaLieferantenkonto);
    // The number of the text kind goes into the text, so a mix-up between kinds shows in the
    // comparison. Level 997 is the one a payment run reads.
    for (TMahntextArt art : { maKopf, maFuss, maEMailBetreff, maEMailPDF, maEMailHTML })
        mtText(kundenArt1, 997, "E", art, QStringLiteral("Text %1").arg(int(art)));
    auto z = mtZeile(zvZahlung, lieferant);
    for (TMahntextArt art : { maKopf, maFuss, maEMailHTML }) {
        const QString text = z->GetMahnText(art);
        // Looks at the raw result first, because `mtPlain` would hide whether RTF came back.
        EXPECT_TRUE(text.startsWith(QLatin1String("{\\rtf"))) << text.toStdString();
        EXPECT_EQ(mtPlain(text), QStringLiteral("Text %1").arg(int(art)));
    }
    // Compared without `mtPlain`, so leftover RTF codes would make this fail.
    for (TMahntextArt art : { maEMailBetreff, maEMailPDF })
        EXPECT_EQ(z->GetMahnText(art).trimmed(), QStringLiteral("Text %1").arg(int(art)));
    // Also trimmed only: unlike `GetMahnText(maEMailHTML)` above, this method must not return RTF.
    EXPECT_EQ(z->LHTMLEMailText().trimmed(), QStringLiteral("Text 3"));
    // None of the five texts stored above may turn up as the special text.
    EXPECT_EQ(z->LSpezialtext(), QString());
}

// Bank notices come from the customers' kind with code 1 whatever the run, and only with visible text.
TEST_F(ZahllaufMahntext, BankNoticesNeedVisibleText)
{
    const int32_t lieferant = mtKonto(kaLieferantenkonto);
    mtText(kundenArt1, 998, "E", maKopf, QStringLiteral("Wir buchen ab"));
    // The footer record exists but shows nothing. The notice must come back empty, so finding a
    // record is not enough.
    mtText(kundenArt1, 998, "E", maFuss, QString());
    mtText(kundenArt1, 997, "E", maKopf, QStringLiteral("Wir überweisen"));
    // A dunning run with no level set, which shows that the notices take their levels from their
    // own kind: 998 for direct debits, 997 for transfers.
    auto z = mtZeile(zvMahnung, lieferant);
    EXPECT_EQ(mtPlain(z->LBankeinzugsmitteilung_Kopftext()), QStringLiteral("Wir buchen ab"));
    EXPECT_EQ(z->LBankeinzugsmitteilung_Fusstext(), QString());
    EXPECT_EQ(mtPlain(z->LUeberweisungsmitteilung_Kopftext()), QStringLiteral("Wir überweisen"));
    // Here no footer record exists at all, and the result is the same empty string as for the
    // invisible text.
    EXPECT_EQ(z->LUeberweisungsmitteilung_Fusstext(), QString());
}
