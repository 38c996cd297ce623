// Purpose texts and payment references of run lines through the user's text option, and what the
// two ways of the credit-transfer variants make of them in the file; the variant a house bank's
// country and letters select.

#include "BankingFixture.h"

#include "app/banking/SepaMapCT.h"
#include "app/banking/SepaMapDD.h"
#include "app/banking/VZOptionenHlp.h"

#include "app/masterdata/FVZOptionen.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/dialogs/FormelEditor.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "datamodel/records/DMandantKlVZOptionen.h"

#include <cstring>
#include <typeinfo>

namespace {

using banktest::Werte;

// The tests store text options and payment lines, then check the purpose text at three levels: the
// string that TVZOptionenHlp calculates, the elements in the written XML file, and the forms in
// which a user edits the formulas. The helpers create an option, calculate the text of a stored
// line and list its open item numbers for the expected value. Everything passes through the
// database, so a changed record must be updated before text() can see it. One further test leaves
// the texts aside and checks which mapping class a house bank's settings select.
class Verwendungszweck : public banktest::BankingFixture {
protected:
    // Stores an option and returns its ID. The shorter option is referred to by ID, so it must be
    // created before the option that falls back on it; 0 means there is none.
    int32_t option(int32_t code, const QString& formel, const QString& opFormel, const QString& trenner, int32_t kuerzer = 0)
    {
        return qktest::MandantTestDb::Insert<TVZOptionen>([&](TVZOptionen& o) {
                   o.fCode = code;
                   o.SBezeichnung(QStringLiteral("Option %1").arg(code));
                   o.SFormel(formel);
                   o.SOP_Formel(opFormel);
                   o.SOP_Trenner(trenner);
                   o.fKuerzereOption_ID = kuerzer;
               })->fID;
    }
    // Reads run and line afresh on each call, so it sees what a test has stored in between. The
    // helper gets bare pointers, so both records must live until CalcVZ has returned. A text of
    // several lines comes back joined by CRLF.
    QString text(int32_t laufID, int32_t zeileID, int zeilen, int laenge, bool leerWennZuLang)
    {
        auto zv = lesen<TZahlungsverkehr>(laufID);
        auto z = lesen<TZahlungsverkehrZeile>(zeileID);
        TVZOptionenHlp h(true);
        h.ZV = zv.get();
        h.ZVZ = z.get();
        return h.CalcVZ(zeilen, laenge, leerWennZuLang, false);
    }
    // Walks the line's details until the cursor reports a status other than 0 and looks up the
    // open item of each. The numbers are trimmed and keep the order of the details, which is the
    // order the joined texts are compared in.
    QStringList opNummern(int32_t zeileID)
    {
        QStringList r;
        auto z = lesen<TZahlungsverkehrZeile>(zeileID);
        for (TZahlungsZeileDetail* d = z->LZahlungsZeileDetails_ID(); d && d->GetPB()->status() == 0; d->GetPB()->Next())
            r << lesen<TBaseOPHeader>(d->fOP_Header_ID)->LOP_Nummer().trimmed();
        return r;
    }
};

TEST_F(Verwendungszweck, TheOptionJoinsTheOpenItemTextsAndFallsBackToAShorterOption)
{
    // The formula for a single item is the same in both options; they differ in taking the first
    // item's text or all of them joined by the separator.
    const int32_t kurz = option(2, QStringLiteral("= ErsterOPText"), QStringLiteral("= ZVZD.OP_Header.OP_Nummer"), QString());
    const int32_t lang = option(1, QStringLiteral("= OPText"), QStringLiteral("= ZVZD.OP_Header.OP_Nummer"), QStringLiteral("/"), kurz);
    // The house bank's option for transfers, not the first option there is.
    hausbankAendern(hbAT, [&](TBaseHausbank& h) { h.fUeb_VZ_Optionen_ID = lang; });
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw);
    const auto p = partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864"));
    const int32_t z = zeile(l, p, {"10", "20", "30"});
    const QStringList nr = opNummern(z);
    ASSERT_EQ(nr.size(), 3);
    EXPECT_EQ(text(l, z, 1, 35, false), nr.join(u'/'));
    // Too long for one line of 4: the shorter option names the first item only.
    EXPECT_EQ(text(l, z, 1, 4, false), nr[0]);

    // The line's own text wins; with the placeholder it takes the items' texts.
    auto zl = lesen<TZahlungsverkehrZeile>(z);
    zl->SVerwendungszweck(QStringLiteral("Miete %TEXT%"));
    zl->GetPB()->Update();
    EXPECT_EQ(text(l, z, 1, 70, false), QStringLiteral("Miete ") + nr.join(u'/'));
    // Without %TEXT% the items no longer appear at all, although the option still applies to the
    // line.
    zl->SVerwendungszweck(QStringLiteral("Miete Dezember"));
    zl->GetPB()->Update();
    EXPECT_EQ(text(l, z, 1, 70, false), QStringLiteral("Miete Dezember"));
}

// The limit of 140 characters decides how much is said about each item. The item number is kept in
// any case here; amount and date give way.
TEST_F(Verwendungszweck, TheStructuredReferenceNamesTheVendorsNumberAndEveryItemAsFarAsItFits)
{
    option(1, QStringLiteral("= EACTText"), QString(), QString());
    // The blank and the slash in the customer number must go, because the slash separates the
    // parts of the reference: "12 34/5" becomes 12345.
    const auto p = partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864"), QStringLiteral("12 34/5"));
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw);
    const int32_t eins = zeile(l, p, {"10"});
    EXPECT_EQ(text(l, eins, 1, 140, false), QStringLiteral("/CNR/12345/DOC/") + opNummern(eins).value(0) + QStringLiteral("/ 10.00/ 20241201"));
    // Nine items do not fit with amounts and dates: the whole amounts are left.
    const int32_t neun = zeile(l, p, {"10", "10", "10", "10", "10", "10", "10", "10", "10"});
    const QString t = text(l, neun, 1, 140, false);
    EXPECT_TRUE(t.startsWith(QStringLiteral("/CNR/12345/DOC/"))) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("/DOC/")), 9);
    // Between items the amount is followed by the slash of the next /DOC/, but the last one ends
    // the text. So eight matches of "/ 10/" and one at the end make nine.
    EXPECT_EQ(t.count(QStringLiteral("/ 10/")) + t.endsWith(QStringLiteral("/ 10")), 9);
    EXPECT_FALSE(t.contains(QStringLiteral("20241201")));
}

// Runs the same text through an Austrian and a German house bank. The Austrian file puts the
// customer number into EndToEndId and the text into the structured reference; the German one uses
// the text as EndToEndId and has no structured reference.
TEST_F(Verwendungszweck, TheOwnNumberWayStructuresTheReferenceAndTheReferenceWayNamesTheTransactionByIt)
{
    option(1, QStringLiteral("= \"Rechnung 4711\""), QString(), QString());
    struct Fall {
        bool deutsch;
        const char* e2e;
        const char* ref;
        const char* xsd;
    };
    for (const Fall& c : {Fall {false, "Kd-Ae1", "Rechnung 4711", "pain.001.001.03.xsd"}, Fall {true, "Rechnung 4711", "", "pain.001.003.03.xsd"}}) {
        SCOPED_TRACE(c.xsd);
        const int32_t hb = c.deutsch ? hbDE : hbAT;
        const int32_t l = lauf(hb, zvZahlung, zzSEPAUeberw);
        // The umlaut in the customer number shows the conversion for the file: "Kd-Ä1" has to
        // arrive as "Kd-Ae1".
        zeile(l, partner(QStringLiteral("Alpha Bau"), false, c.deutsch ? de : at, c.deutsch ? bankDE : bankAT,
                         c.deutsch ? QStringLiteral("DE02120300000000202051") : QStringLiteral("AT483200000012345864"), QStringLiteral("Kd-Ä1")),
              {"10"});
        datumBestaetigen();
        ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt"), mrOk);
        Banking::ElectronicBanking(l);
        EXPECT_EQ(ui.services.Pending(), 0);
        const QString f = datei("Ueberweisung", c.deutsch ? 2 : 1);
        EXPECT_EQ(Werte(f, QStringLiteral("//s:EndToEndId")), QStringList {QString::fromUtf8(c.e2e)});
        // An empty ref in the table means that the element must be absent, not present with empty
        // content.
        EXPECT_EQ(Werte(f, QStringLiteral("//s:CdtrRefInf/s:Ref")), *c.ref ? QStringList {QString::fromUtf8(c.ref)} : QStringList());
        EXPECT_EQ(Werte(f, QStringLiteral("//s:CdtrRefInf/s:Tp/s:CdOrPrtry/s:Cd")), *c.ref ? QStringList {QStringLiteral("SCOR")} : QStringList());
        // Neither way may repeat the text as unstructured remittance information.
        EXPECT_TRUE(Werte(f, QStringLiteral("//s:RmtInf/s:Ustrd")).isEmpty());
    }
}

TEST_F(Verwendungszweck, TheHouseBanksCountryAndLettersSelectTheVariant)
{
    struct Fall {
        bool deutsch;
        bool einzug;
        const char* ueb;
        const char* einz;
        const char* klasse;
    };
    // For the German bank the letter of the direct debits also steers transfers: a "2" there
    // selects CTDEGrp, while a "2" in the transfer field changes nothing. "G" in the transfer
    // field selects the GBIC classes in both countries, for direct debits too.
    const Fall faelle[] = {
        {false, false, "", "", "TZVToSepaMapCTV6"},   {false, false, "5", "", "TZVToSepaMapCTV5"},
        {false, false, "4", "", "TZVToSepaMapCTV4"},  {false, false, "9", "", "TZVToSepaMapCTV9"},
        {false, false, "G", "", "TZVToSepaMapCTGBIC"}, {false, true, "", "", "TZVToSepaMapDDRB6"},
        {false, true, "G", "", "TZVToSepaMapDDGBIC"},  {true, false, "", "", "TZVToSepaMapCTDE133Grp"},
        {true, false, "2", "", "TZVToSepaMapCTDE133Grp"}, {true, false, "", "2", "TZVToSepaMapCTDEGrp"},
        {true, false, "G", "", "TZVToSepaMapCTGBIC"},  {true, true, "", "", "TZVToSepaMapDBDE832Grp"},
        {true, true, "", "2", "TZVToSepaMapDBDEGrp"},  {true, true, "G", "", "TZVToSepaMapDDGBIC"},
    };
    for (const Fall& c : faelle) {
        const int32_t hb = c.deutsch ? hbDE : hbAT;
        // Both letters are written in every case, empty ones included, because the cases share two
        // house banks and would otherwise inherit the setting of the case before.
        hausbankAendern(hb, [&](TBaseHausbank& h) {
            h.SUeb_SEPA_Version(QString::fromLatin1(c.ueb));
            h.SEinz_SEPA_Version(QString::fromLatin1(c.einz));
        });
        // The manager receives a bare pointer to this run, so zv has to outlive the mapping call.
        auto zv = lesen<TZahlungsverkehr>(lauf(hb, c.einzug ? zvEinziehung : zvZahlung, c.einzug ? zzSEPAEinzug : zzSEPAUeberw));
        TZVtoSepaMgr mgr;
        mgr.SetZV(zv.get());
        std::unique_ptr<TZVToSepaMapBase> m = mgr.CreateMapping();
        ASSERT_NE(m, nullptr) << c.klasse;
        // typeid gives the class of the object behind a reference to a polymorphic base; applied
        // to the smart pointer it would name the pointer's own type.
        const TZVToSepaMapBase& gewaehlt = *m;
        const std::string name = typeid(gewaehlt).name();
        // GCC and Clang name a global class by its length followed by its name, such as
        // 16TZVToSepaMapCTV6. Moving a mapping class into a namespace would change that and fail
        // this check.
        EXPECT_EQ(name, std::to_string(std::strlen(c.klasse)) + c.klasse) << c.ueb << "/" << c.einz;
    }
}

} // namespace

namespace {

// The numbers come from two records, the bank connection and the vendor, and are appended to the
// option's text as BIK/clearing account:KPP/INN.
TEST_F(Verwendungszweck, APaymentToRussiaCarriesItsBankAndTaxNumbers)
{
    option(1, QStringLiteral("= \"Rechnung\""), QString(), QString());
    const int32_t ru = nation("RU", lrKeine);
    const auto p = partner(QStringLiteral("Moskau OOO"), false, ru, bank(8, ru, "RU", "SABRRUMM"), QStringLiteral("40702810900000000001"));
    {
        TBaseAdresseBank v;
        v.GetPB()->SetStatusFilter({4});
        v.SetKeyID(p.verbindung);
        v.GetPB()->Curr();
        v.SBIK_Code(QStringLiteral("044525225"));
        v.SKtonrBeiClearingStel(QStringLiteral("30101810400000000225"));
        v.GetPB()->Update();
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKonto_ID(p.konto);
        k.GetPB()->Curr();
        // The vendor record is keyed by the address, which only the loaded account can tell.
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4});
        l.SetKeyAdresseID(k.fAdresse_ID);
        l.GetPB()->Curr();
        l.SKPP_Nummer(QStringLiteral("770401001"));
        l.SINN_Nummer(QStringLiteral("7707083893"));
        l.GetPB()->Update();
    }
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw);
    const int32_t z = zeile(l, p, {"10"});
    EXPECT_EQ(text(l, z, 1, 140, false), QStringLiteral("Rechnung 044525225/30101810400000000225:770401001/7707083893"));
    // An Austrian payee in the same run gets the plain text, so the addition depends on the payee
    // of the line and not on the run.
    const int32_t andere = zeile(l, partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864")), {"10"});
    EXPECT_EQ(text(l, andere, 1, 140, false), QStringLiteral("Rechnung"));
}

TEST_F(Verwendungszweck, AContractorLiabilityPaymentStatesEmployerContractorAndInvoiceOnLinesOfTheirOwn)
{
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw);
    // Of the two lines returned, zg is the payment of the liability and zs the ordinary one beside
    // it.
    const TAGH a = aghZahlung(l);
    const int32_t zs = a.zs, zg = a.zg;
    // Only the ID of the first detail leaves the lambda; the line record it came from is gone when
    // the lambda returns.
    auto detail = [&](int32_t zeileID) {
        auto z = lesen<TZahlungsverkehrZeile>(zeileID);
        return z->LZahlungsZeileDetails_ID()->fID;
    };
    const QString opNr = opNummern(zg).value(0);
    // Without the contractor's VAT id the statement cannot be made.
    EXPECT_THROW(text(l, zg, 4, 35, false), Exception);
    // From here on the VAT ids are stored, and the same call that has just thrown must deliver the
    // statement.
    aghUID(a);

    struct Fall {
        bool p20, p5;
        const char* art;
    };
    // The two flags on the detail choose the heading: neither gives AGH-SV, the 5 percent flag
    // alone AGH-Lst, both together plain AGH.
    for (const Fall& f : {Fall {false, false, "AGH-SV"}, Fall {false, true, "AGH-Lst"}, Fall {true, true, "AGH"}}) {
        auto d = lesen<TZahlungsZeileDetail>(detail(zg));
        d->fGKK20Prozent = f.p20;
        d->fGKK5Prozent = f.p5;
        d->GetPB()->Update();
        // Each statement part must fit its own line of 35 characters; the employer's part, for
        // example, takes 27.
        EXPECT_EQ(text(l, zg, 4, 35, false).split(QStringLiteral("\r\n")),
                  (QStringList {QString::fromLatin1(f.art), QStringLiteral("AG:123456 AGUID:ATU12345678"), QStringLiteral("AN:987654 ANUID:ATU99999999"),
                                QStringLiteral("ReDat:01.12.2024 ReNr:") + opNr + QStringLiteral(" ,33002")}))
            << f.art;
    }
    // An ordinary line keeps its own text.
    EXPECT_FALSE(text(l, zs, 4, 35, false).startsWith(QStringLiteral("AGH")));
    // A contractor without employer number is named by its company name.
    lieferantAendern(a.sub.konto, [](TBaseLieferant& r) { r.SDienstgebernummer(QStringLiteral("EPU")); });
    EXPECT_EQ(text(l, zg, 4, 35, false).split(QStringLiteral("\r\n")).value(2), QStringLiteral("AN:Sub Bau GmbH ANUID:ATU99999999"));
}

// A formula reads the client's company, currency and client record through "System".
TEST_F(Verwendungszweck, AFormulaNamesTheClientsCompanyAndCurrencyThroughTheSystemObject)
{
    // The formula mixes literals, two paths below System and the item text, so one result shows
    // that all of them can be resolved in the same expression.
    const int32_t o = option(1, QStringLiteral("= System.FirmenStamm.Name_1 + \" \" + System.MandantInland.Waehrung_Primaer.Bezeichnung + \" \" + OPText"),
                             QStringLiteral("= ZVZD.OP_Header.OP_Nummer"), QString());
    hausbankAendern(hbAT, [&](TBaseHausbank& h) { h.fUeb_VZ_Optionen_ID = o; });
    const int32_t l = lauf(hbAT, zvZahlung, zzSEPAUeberw);
    const int32_t z = zeile(l, partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864")), {"10"});
    // Both are shared objects that the test does not create itself; the checks stop it before a
    // null pointer is followed.
    ASSERT_NE(firmenStamm, nullptr);
    ASSERT_NE(mandantInland, nullptr);
    ASSERT_NE(mandantInland->Waehrung_Primaer(), nullptr);
    auto w = lesen<TBaseWaehrung>(mandantInland->Waehrung_Primaer()->ID);
    const QString erwartet = firmenStamm->LName_1().trimmed() + u' ' + w->LBezeichnung().trimmed() + u' ' + opNummern(z).value(0);
    // With an empty company name the comparison below would hold without proving that the name was
    // read at all.
    ASSERT_FALSE(firmenStamm->LName_1().trimmed().isEmpty());
    // The expected string passes through the same cleaning as the calculated one, so characters
    // that CleanStr changes in the stored names cause no false failure.
    EXPECT_EQ(text(l, z, 1, 140, false), TVZOptionenHlp::CleanStr(erwartet, 1, true));
}

// The third case types the same formula as the first but leaves with Esc, so the old text must
// come back. The name for the item detail depends on the kind: ZVZD1 for the main formula, ZVZD
// for the one per item.
TEST_F(Verwendungszweck, TheFormulaEditorOffersTheNamesOfEachKindAndReturnsTheTextOnlyAfterOK)
{
    struct Fall {
        bool opFormel;
        const char* detail;
        bool ok;
    };
    for (const Fall& f : {Fall {false, "ZVZD1", true}, Fall {true, "ZVZD", true}, Fall {false, "ZVZD1", false}}) {
        const QString neu = f.opFormel ? QStringLiteral("= ZVZD.OP_Header.OP_Nummer") : QStringLiteral("= OPText + \" Miete\"");
        QStringList objekte;
        // The handler has to be registered before EditFormula, which returns only once the editor
        // has closed. The object names are therefore collected inside it and checked afterwards.
        ui.services.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* form) {
            auto* ed = static_cast<TfmExprEd*>(form);
            form->activateWindow();
            // The final key goes to QApplication::focusWidget(), which is null unless a window of
            // the application is active.
            QApplication::setActiveWindow(form);
            for (int i = 0; i < ed->tvObj->topLevelItemCount(); ++i)
                objekte << ed->tvObj->topLevelItem(i)->text(0);
            ed->meExpression->setFocus();
            // The editor opens with the old formula, which has to be removed or the new one would
            // be typed into it.
            QTest::keyClick(ed->meExpression, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(ed->meExpression, Qt::Key_Delete);
            QTest::keyClicks(ed->meExpression, neu);
            QTest::keyClick(QApplication::focusWidget(), f.ok ? Qt::Key_F12 : Qt::Key_Escape);
        });
        const QString r = TVZOptionenHlp::EditFormula(QStringLiteral("= \"alt\""), f.opFormel);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(r, f.ok ? neu : QStringLiteral("= \"alt\"")) << f.detail;
        for (const char* name : {"ZV", "ZVZ", "VZO", "System", f.detail})
            EXPECT_TRUE(objekte.contains(QString::fromLatin1(name))) << name << " in " << objekte.join(u',').toStdString();
        // The list compares whole entries, so ZVZD is not found in ZVZD1 and each kind must really
        // leave out the other's name.
        EXPECT_FALSE(objekte.contains(f.opFormel ? QStringLiteral("ZVZD1") : QStringLiteral("ZVZD")));
    }
}

// Follows a new option through the forms: F4 in each formula field opens the editor, F12 there
// returns the formula to the field, and F12 in the form stores the option, which is then read from
// the database and from the reopened form.
TEST_F(Verwendungszweck, TheOptionFormOpensItsFormulasInTheEditorWithF4AndStoresThem)
{
    auto* b = Befehl<TfmVZOptionenB>("miStammdatenTabellenAllgemeinSEPAVerwendungszweckOptionen");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmVZOptionenD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(static_cast<QLineEdit*>(d->Feld("Bezeichnung")), QStringLiteral("Miete"));
    struct Fall {
        TMkEdit* feld;
        const char* objekt;
        QString text;
    };
    for (const Fall& f : {Fall {d->edFormel, "ZVZD1", QStringLiteral("= \"Miete \" + OPText")},
                          Fall {d->edOPFormel, "ZVZD", QStringLiteral("= ZVZD.OP_Header.OP_Nummer")}}) {
        // Declared afresh for each field, so a hit in the first editor cannot pass for one in the
        // second.
        bool gesehen = false;
        ui.services.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* form) {
            auto* ed = static_cast<TfmExprEd*>(form);
            form->activateWindow();
            QApplication::setActiveWindow(form);
            for (int i = 0; i < ed->tvObj->topLevelItemCount(); ++i)
                gesehen = gesehen || ed->tvObj->topLevelItem(i)->text(0) == QString::fromLatin1(f.objekt);
            ed->meExpression->setFocus();
            // Nothing is deleted first, as the fields of a new option are empty; the comparison
            // with f.text after closing would show any remainder.
            QTest::keyClicks(ed->meExpression, f.text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        });
        ASSERT_EQ(f.feld->actions().size(), 1);
        Taste(f.feld, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(gesehen) << f.objekt;
        EXPECT_EQ(f.feld->text(), f.text);
    }
    Taste(d->Feld("Bezeichnung"), Qt::Key_F12);
    QApplication::processEvents();
    TVZOptionen o;
    o.GetPB()->SetStatusFilter({9});
    bool gefunden = false;
    // Goes through all options instead of using a key, since the form assigns the new record's ID;
    // gefunden keeps the test from passing when no record matches.
    for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
        if (o.LBezeichnung().trimmed() == u"Miete") {
            gefunden = true;
            EXPECT_EQ(o.LFormel(), QStringLiteral("= \"Miete \" + OPText"));
            EXPECT_EQ(o.LOP_Formel(), QStringLiteral("= ZVZD.OP_Header.OP_Nummer"));
        }
    EXPECT_TRUE(gefunden);
    // Opened again, the option shows its stored formulas.
    b->lvData->setCurrentItem(b->lvData->findItems(QStringLiteral("100"), Qt::MatchExactly, 0).value(0));
    // The search gives null when no row shows 100 in the first column, and the test then ends here
    // instead of sending Return to a list without a current row.
    ASSERT_NE(b->lvData->currentItem(), nullptr);
    Taste(b->lvData, Qt::Key_Return);
    // The pointer is fetched again because it must refer to the form that Return has just opened,
    // not to the one closed by F12.
    d = Detail<TfmVZOptionenD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edFormel->text(), QStringLiteral("= \"Miete \" + OPText"));
    EXPECT_EQ(d->edOPFormel->text(), QStringLiteral("= ZVZD.OP_Header.OP_Nummer"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

} // namespace
