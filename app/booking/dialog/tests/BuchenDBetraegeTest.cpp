// The amounts of the booking dialog in the booking's currency: an account kept in dollars turns
// the voucher into a dollar booking whose second line takes the dollar amount, both movements
// store book, euro and dollar parts to the cent, the VAT is split in both currencies alike, and
// Enter in the amount area follows the jump options.

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/CCtrls.h"
#include "datamodel/records/DMandantKlWaehrung.h"

class BuchenDBetraege : public BuchenD {
public:
    struct Teile {
        int32_t waehrung;
        Currency netto, nettoEuro, nettoFremd, mwst, mwstEuro, mwstFremd;
        bool operator==(const Teile&) const = default;
    };

protected:
    void dollarKunde(double kurs)
    {
        kursSaetze(usd, kurs, kurs);
        buchenDKundeAendern([&](TBaseKunde& ku) { ku.fWaehrung_1_ID = usd; });
    }
    // The line books in dollars: the gross input shows its second line and the rate.
    void inDollar()
    {
        EXPECT_TRUE(dialog->isMitFremdWaehrung);
        ASSERT_NE(dialog->Fremdwaehrung(), nullptr);
        EXPECT_EQ(dialog->Fremdwaehrung()->ID, usd);
        EXPECT_TRUE(TfmBuchenD::ZweiteZeile(dialog->beBrutto)->isVisible());
        EXPECT_TRUE(dialog->lbKurs->isVisible());
    }
    // Date, type, number, then both accounts, each left with Enter.
    void kopfUndKonten(const char* soll, const char* haben, const char* nummer = "D1")
    {
        ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
        for (const char* f : {"15032024", "1", nummer, soll, haben}) {
            buchenDTippen(dialog, QString::fromLatin1(f));
            buchenDTaste(dialog, Qt::Key_Return);
        }
    }
    // The parts of the account's newest movement.
    static Teile teileVon(int32_t konto)
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        std::optional<Teile> t;
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fKonto_ID == konto)
                t = Teile {int32_t(m.fWaehrung_1_ID), m.fNetto_KB, m.fNetto_KB_Euro, m.fNetto_KB_Fremd,
                           m.fMwst_KB,          m.fMwst_KB_Euro, m.fMwst_KB_Fremd};
        if (!t)
            ADD_FAILURE() << "no movement on " << konto;
        return t.value_or(Teile {});
    }
};

inline std::ostream& operator<<(std::ostream& os, const BuchenDBetraege::Teile& t)
{
    auto c = [](Currency v) { return v.ToString(2).toStdString(); };
    return os << "{W " << t.waehrung << ", netto " << c(t.netto) << "/" << c(t.nettoEuro) << "/" << c(t.nettoFremd)
              << ", mwst " << c(t.mwst) << "/" << c(t.mwstEuro) << "/" << c(t.mwstFremd) << "}";
}

TEST_F(BuchenDBetraege, ADollarAccountBooksBothMovementsInDollarsAtTheRateToTheCent)
{
    struct Fall {
        const char* name;
        bool mitUst;
        const char* dollar;
        // book parts (= euro parts) and dollar parts of net and VAT
        const char *netto, *nettoF, *mwst, *mwstF;
    };
    const Fall faelle[] = {
        {"no VAT", false, "120", "96", "120", "0", "0"},
        {"cents that do not divide", false, "0,10", "0.08", "0.10", "0", "0"},
        {"20 % VAT split in both currencies", true, "120", "80", "100", "16", "20"},
        {"VAT of an odd amount", true, "100,01", "66.67", "83.34", "13.34", "16.67"},
    };
    steuerStammdaten();
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);
    dollarKunde(1.25);
    oeffnen();
    int zeilen = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        const QByteArray nummer = "D" + QByteArray::number(zeilen + 1);
        kopfUndKonten(f.mitUst ? "7000" : "4000", "20001", nummer.constData());
        ASSERT_NO_FATAL_FAILURE(inDollar());
        QLineEdit* dollar = TfmBuchenD::ZweiteZeile(dialog->beBrutto);
        buchenDUeberschreiben(dialog, dollar, QString::fromLatin1(f.dollar));
        const Currency brutto = C(f.netto) + C(f.mwst);
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), brutto) << "the gross amount in euro";
        QTest::mouseClick(dialog->edText, Qt::LeftButton);
        buchenDTippen(dialog, QStringLiteral("Dollar"));
        buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(buchenDBestand().zeilen, ++zeilen) << "the line is saved";
        const Teile erwartetPerson {usd, brutto, brutto, C(f.nettoF) + C(f.mwstF), Currency(), Currency(), Currency()};
        const Teile erwartetSach {usd, C(f.netto), C(f.netto), C(f.nettoF), C(f.mwst), C(f.mwst), C(f.mwstF)};
        const Teile kunde = teileVon(kundeKto);
        const Teile sach = teileVon(f.mitUst ? aufwand : erloes);
        // The personal side carries the whole amount; the ledger side its net and VAT.
        EXPECT_EQ(kunde.netto + kunde.mwst, brutto) << kunde;
        EXPECT_EQ(kunde.nettoFremd + kunde.mwstFremd, erwartetPerson.nettoFremd) << kunde;
        EXPECT_EQ(kunde.waehrung, usd);
        EXPECT_EQ(sach, erwartetSach);
    }
}

TEST_F(BuchenDBetraege, HomeCurrencyAccountsShowOneLineAndTheEuroAmountsOnly)
{
    dollarKunde(1.25);
    oeffnen();
    kopfUndKonten("2800", "20001");
    EXPECT_TRUE(TfmBuchenD::ZweiteZeile(dialog->beBrutto)->isVisible());
    // Back to two accounts in euro: one line, the booking in euro again.
    buchenDUeberschreiben(dialog, dialog->edHaben, QStringLiteral("4000"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog->isMitFremdWaehrung);
    EXPECT_FALSE(TfmBuchenD::ZweiteZeile(dialog->beBrutto)->isVisible());
    EXPECT_FALSE(dialog->lbKurs->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
    buchenDTippen(dialog, QStringLiteral("50"));
    const TbetragRec& b = dialog->beBrutto->Betrag();
    ASSERT_NE(b.InternFWaehrung(), nullptr);
    EXPECT_NE(b.InternFWaehrung()->ID, usd);
    EXPECT_EQ(b.InternBetragPri(), C("50"));
    EXPECT_EQ(b.InternBetragF(), C("50"));
}

TEST_F(BuchenDBetraege, EnterInTheAmountsFollowsTheJumpOptions)
{
    struct Fall {
        const char* name;
        QAction* TfmBuchenD::*option;
        // the fields Enter reaches after the gross amount
        std::vector<const char*> weg;
    };
    // The first case is the option a new user starts with; the others are chosen in the menu.
    const Fall faelle[] = {
        {"gross only, as designed", nullptr, {"edText"}},
        {"VAT amount", &TfmBuchenD::miMwstBetragAnspringen, {"beMwst", "edText"}},
        {"VAT rate", &TfmBuchenD::miMwstProzentAnspringen, {"edMwstP", "beMwst", "edText"}},
        {"gross only", &TfmBuchenD::miNurBruttoAnspringen, {"edText"}},
    };
    steuerStammdaten();
    steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    ASSERT_TRUE(dialog->miNurBruttoAnspringen->isChecked());
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        if (f.option)
            (dialog->*f.option)->trigger();
        for (QAction* a : {dialog->miMwstBetragAnspringen, dialog->miMwstProzentAnspringen, dialog->miNurBruttoAnspringen})
            EXPECT_EQ(a->isChecked(), a == (f.option ? dialog->*f.option : dialog->miNurBruttoAnspringen)) << a->text().toStdString();
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        kopfUndKonten("7000", "2800");
        ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
        buchenDTippen(dialog, QStringLiteral("120"));
        for (const char* feld : f.weg) {
            buchenDTaste(dialog, Qt::Key_Return);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(feld));
        }
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), C("20"));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("100"));
    }
}

// A tax-only line is led by its VAT amount: a rate typed afterwards derives the net amount from it.
TEST_F(BuchenDBetraege, ATaxOnlyLineDerivesItsNetAmountFromTheVatAndTheRate)
{
    const struct {
        const char *satz, *netto, *brutto;
    } faelle[] = {{"20", "100", "120"}, {"10", "200", "220"}, {"0", "0", "20"}};
    steuerStammdaten();
    oeffnen();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.satz);
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        kopfUndKonten("2500", "2800");
        ASSERT_TRUE(dialog->isNurSteuer);
        buchenDUeberschreiben(dialog, buchenDZeile(dialog->beMwst), QStringLiteral("20"));
        buchenDUeberschreiben(dialog, dialog->edMwstP, QString::fromLatin1(f.satz));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), C("20"));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C(f.netto));
        EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C(f.brutto));
    }
}

// Tab follows the jump option as well: only "Mwst-Prozent anspringen" stops at the VAT rate. A rate
// clicked into passes Tab on where it stands in the order: before the gross amount unless a VAT
// option puts it after the amounts.
TEST_F(BuchenDBetraege, TabFromTheGrossAmountAndTheVatRateFollowsTheJumpOptions)
{
    const struct {
        QAction* TfmBuchenD::*option;
        bool vonSatz; // Tab from the clicked VAT rate, else from the gross amount typed
        const char* ziel;
    } faelle[] = {
        {&TfmBuchenD::miNurBruttoAnspringen, false, "edText"},
        {&TfmBuchenD::miMwstBetragAnspringen, false, "beMwst"},
        {&TfmBuchenD::miMwstProzentAnspringen, false, "edMwstP"},
        {&TfmBuchenD::miNettoBetragAnspringen, false, "edText"},
        {&TfmBuchenD::miNurBruttoAnspringen, true, "beBrutto"},
        {&TfmBuchenD::miNettoBetragAnspringen, true, "beBrutto"},
        {&TfmBuchenD::miMwstBetragAnspringen, true, "edText"},
        {&TfmBuchenD::miMwstProzentAnspringen, true, "edText"},
    };
    steuerStammdaten();
    steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.vonSatz ? "from the rate to " : "from the gross amount to ") + f.ziel);
        (dialog->*f.option)->trigger();
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        kopfUndKonten("7000", "2800");
        QWidget* von = f.vonSatz ? static_cast<QWidget*>(dialog->edMwstP) : buchenDZeile(dialog->beBrutto);
        ASSERT_TRUE(von->isEnabled());
        QTest::mouseClick(von, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), von);
        if (!f.vonSatz)
            buchenDTippen(dialog, QStringLiteral("120"));
        buchenDTasteMit(dialog, Qt::Key_Tab, Qt::NoModifier);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The amounts are reached on their first lines.
        const QString ziel = QApplication::focusWidget() == buchenDZeile(dialog->beMwst)     ? QStringLiteral("beMwst")
                             : QApplication::focusWidget() == buchenDZeile(dialog->beBrutto) ? QStringLiteral("beBrutto")
                                                                                              : QApplication::focusWidget()->objectName();
        EXPECT_EQ(ziel, QString::fromLatin1(f.ziel));
        EXPECT_EQ(bool(dialog->edMwstP->focusPolicy() & Qt::TabFocus), f.option == &TfmBuchenD::miMwstProzentAnspringen);
    }
}

TEST_F(BuchenDBetraege, TheDeliveryKindOfTheTaxSideStandsBesideTheGrossAmount)
{
    steuerStammdaten();
    steuerKontoAendern(erloes, maUmsatzsteuer, steuerSatz20, false);
    int32_t ustZeile = 0;
    {
        TBaseUVADetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
            if (d.LMwst_Art_Nr() == maUmsatzsteuer)
                ustZeile = d.fID;
    }
    ASSERT_NE(ustZeile, 0);
    oeffnen();
    kopfUndKonten("20001", "4000");
    EXPECT_EQ(int32_t(dialog->HabenBewegung()->fUVA_Detail_ID), ustZeile) << "the office's output-tax line";
    EXPECT_EQ(dialog->lbBruttoInfo->text(), QStringLiteral("Warenlief.")) << "the customer's delivery of goods";
    struct Fall {
        const char *name, *haben, *info;
    } faelle[] = {{"the revenue side delivers goods", "4000", "Warenlief."}, {"a bank side has none", "2800", ""}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        buchenDUeberschreiben(dialog, dialog->edHaben, QString::fromLatin1(f.haben));
        buchenDTaste(dialog, Qt::Key_Return);
        EXPECT_EQ(dialog->lbBruttoInfo->text(), QString::fromLatin1(f.info));
    }
}

TEST_F(BuchenDBetraege, TheSecondCurrencysItemNamesTheCurrencyTheGrossAmountTurnsInto)
{
    // A client in euros whose second currency is the schilling.
    quelle.sekundaer = ats;
    mandantInland->NeuLaden();
    const TWaehrungDaten* pri = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    ASSERT_TRUE(pri && sek && pri->ID != sek->ID) << "the client keeps two currencies";
    ASSERT_FALSE(mandantInland->Prim_Sek_tauschen());
    const QString primaer = pri->Bezeichnung.trimmed() + QStringLiteral("-B&etrag");
    const QString sekundaer = sek->Bezeichnung.trimmed() + QStringLiteral("-B&etrag");
    oeffnen();
    kopfUndKonten("2800", "4000");
    ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
    const auto beschriftung = [this] {
        emit dialog->pmDetail->aboutToShow();
        return dialog->miEuroBetrag->text();
    };
    EXPECT_EQ(beschriftung(), sekundaer);
    // Ctrl+Alt+E turns the gross amount into the second currency; the item then offers the way back.
    buchenDKurzwahl(dialog, Qt::Key_E);
    EXPECT_EQ(dialog->beBrutto->waehrung().trimmed(), sek->Bezeichnung.trimmed());
    EXPECT_EQ(beschriftung(), primaer);
    buchenDKurzwahl(dialog, Qt::Key_E);
    EXPECT_EQ(dialog->beBrutto->waehrung().trimmed(), pri->Bezeichnung.trimmed());
    EXPECT_EQ(beschriftung(), sekundaer);
}

// A dollar line's VAT is checked against the rate in dollars: at a rate that leaves the euro parts
// a few cents, a dollar VAT that does not fit is still refused, one that fits passes.
TEST_F(BuchenDBetraege, ADollarLinesVatIsCheckedInDollars)
{
    const struct {
        const char *netto, *mwst, *meldung;
    } faelle[] = {
        {"100", "20", ""},
        {"100", "20,01", ""},
        {"100", "21", "Steuersumme passt nicht zum Prozentsatz!"},
    };
    steuerStammdaten();
    steuerKonto("7000", maVorsteuer, false);
    dollarKunde(1000);
    oeffnen();
    kopfUndKonten("7000", "20001");
    ASSERT_TRUE(dialog->isMitFremdWaehrung);
    ASSERT_TRUE(TfmBuchenD::ZweiteZeile(dialog->beBrutto)->isVisible());
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.mwst);
        buchenDUeberschreiben(dialog, TfmBuchenD::ZweiteZeile(dialog->beBrutto), QStringLiteral("120"));
        // The amounts as they stand, none derived from the others.
        dialog->AntiRekursBetrag = true;
        dialog->edMwstP->setText(QStringLiteral("20"));
        TfmBuchenD::ZweiteZeile(dialog->beNetto)->setText(QString::fromLatin1(f.netto));
        TfmBuchenD::ZweiteZeile(dialog->beMwst)->setText(QString::fromLatin1(f.mwst));
        dialog->AntiRekursBetrag = false;
        ASSERT_EQ(dialog->beNetto->Betrag().InternBetragPri(), C("0.1")) << "a dime in the book";
        ASSERT_EQ(dialog->beMwst->Betrag().InternBetragPri(), C("0.02"));
        QString meldung = dialog->edMwstPCheckData();
        if (meldung.isEmpty())
            meldung = dialog->BetragCheckData();
        EXPECT_EQ(meldung, QString::fromUtf8(f.meldung));
    }
}

// "Fremd&Währung" (Ctrl+Alt+W) turns a line between two euro accounts into dollars: the gross
// input takes the dollars on its second line at the currency's rate, and both sides book them.
TEST_F(BuchenDBetraege, TheForeignCurrencyCommandBooksAHomeCurrencyLineInTheChosenCurrency)
{
    kursSaetze(usd, 1.25, 1.25);
    const int32_t kasse = kontoVon(sachkonto("2700"));
    oeffnen();
    kopfUndKonten("2700", "4000");
    ASSERT_FALSE(dialog->isMitFremdWaehrung);
    ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
    ui.services.ExpectModal(QStringLiteral("fmWaehrungB"), [](TFormBase* f) {
        auto* b = static_cast<TFormCustomBrowse*>(f);
        QTreeWidgetItem* zeile = nullptr;
        for (int i = 0; i < b->lvData->topLevelItemCount() && !zeile; ++i)
            for (int c = 0; c < b->lvData->columnCount() && !zeile; ++c)
                if (b->lvData->topLevelItem(i)->text(c).trimmed() == QStringLiteral("USD"))
                    zeile = b->lvData->topLevelItem(i);
        ASSERT_NE(zeile, nullptr);
        b->lvData->setCurrentItem(zeile);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    buchenDKurzwahl(dialog, Qt::Key_W);
    EXPECT_EQ(ui.services.Pending(), 0);
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(inDollar());
    QLineEdit* dollar = TfmBuchenD::ZweiteZeile(dialog->beBrutto);
    EXPECT_DOUBLE_EQ(static_cast<TCustomNumericEdit*>(TfmBuchenD::KursZeile(dialog->beBrutto))->GetAsDouble(), 1.25);
    EXPECT_EQ(QApplication::focusWidget(), dollar) << "the amount is typed in the chosen currency";
    buchenDUeberschreiben(dialog, dollar, QStringLiteral("25"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("20"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTippen(dialog, QStringLiteral("Dollar"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    for (const int32_t konto : {kasse, erloes}) {
        SCOPED_TRACE(konto);
        EXPECT_EQ(teileVon(konto), (Teile {usd, C("20"), C("20"), C("25"), Currency(), Currency(), Currency()}));
    }
}

// The gross amount as a new user meets it: clicked into, its "0,00" is typed over; a text typed
// there (the voucher's text in the wrong field) is refused with a hint and the amount stays; the
// line saved books the amount typed.
TEST_F(BuchenDBetraege, TheGrossAmountClickedIntoIsTypedOverAndATextTypedThereIsRefused)
{
    oeffnen();
    kopfUndKonten("2800", "4000");
    auto* brutto = static_cast<TCustomNumericEdit*>(buchenDZeile(dialog->beBrutto));
    const auto mitte = QPoint(brutto->width() / 2, brutto->height() / 2);
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    QTest::mouseClick(brutto, Qt::LeftButton, {}, mitte);
    ASSERT_EQ(QApplication::focusWidget(), brutto);
    buchenDTippen(dialog, QStringLiteral("ER Beta Waren 10%"));
    EXPECT_EQ(QApplication::focusWidget(), brutto) << "the field keeps the cursor";
    EXPECT_EQ(buchenDFeld(brutto), Currency()) << brutto->text().toStdString();
    EXPECT_TRUE(brutto->Hinweis().contains(QStringLiteral("nur eine Zahl"))) << brutto->Hinweis().toStdString();
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTippen(dialog, QStringLiteral("ER Beta Waren"));
    QTest::mouseClick(brutto, Qt::LeftButton, {}, mitte);
    buchenDTippen(dialog, QStringLiteral("1176") + FormatSettings().DecimalSeparator + QStringLiteral("00"));
    EXPECT_EQ(buchenDFeld(brutto), C("1176")) << brutto->text().toStdString();
    EXPECT_TRUE(brutto->Hinweis().isEmpty());
    const int zeilen = buchenDBestand().zeilen;
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDBestand().zeilen, zeilen + 1) << "the line is saved";
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    int bewegungen = 0;
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        ++bewegungen;
        EXPECT_EQ(buchenDBetragVon(m), C("1176")) << "each side books the amount typed";
    }
    EXPECT_EQ(bewegungen, 2);
}
