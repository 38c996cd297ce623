// Renumbering accounts, document numbers, open items and fixed assets: the text rule, the range
// and document-type tests, the dry run that leaves the books untouched, the run through the
// dialog of the internal menu by keys, collisions resolved by "#", and a failure in the middle of
// a run that leaves every number as it was.

#include "app/balances/FKontenNummernkreiseAendern.h"
#include "app/balances/KontenNummernkreise.h"
#include "app/balances/tests/FensterAktiv.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/values/Validators.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

using namespace Nummernkreise;

namespace {

TEST(NummernRegel, TurnsAnOldNumberIntoTheNewOne)
{
    struct Fall {
        const char* alt;
        const char* prefix;
        const char* postfix;
        int32_t addition;
        int links, rechts;
        const char* neu;
    } const faelle[] = {
        {"20001", "3", "", 0, 1, 0, "30001"},
        {"A100", "", "", 5, 0, 0, "A105"},
        {"@20001", "", "", 0, 0, 0, "20001"},       // the mark of the first pass goes
        {"20001", "", "-X", 0, 0, 2, "200-X"},      // right removal before the postfix
        {"0099", "", "", 1, 0, 0, "0100"},          // the number keeps its width
        {"4711", "K", "", 0, 2, 0, "K11"},
        {"12", "", "", 0, 5, 0, ""},                // more removed than there is
        {"R7", "", "", -2, 0, 0, "R5"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.alt);
        TNummernRegel r;
        r.Prefix = QString::fromLatin1(f.prefix);
        r.PostFix = QString::fromLatin1(f.postfix);
        r.Addition = f.addition;
        r.LinksEntf = f.links;
        r.RechtsEntf = f.rechts;
        EXPECT_EQ(r.NeueNummer(QString::fromLatin1(f.alt)), QString::fromLatin1(f.neu));
    }
}

TEST(NummernRegel, RangeTakesEveryNumberThatStartsWithTheToNumber)
{
    TNummernkreisAuftrag a;
    a.VonKonto = QStringLiteral("200");
    a.BisKonto = QStringLiteral("201");
    struct Fall {
        const char* ktonr;
        bool drin;
    } const faelle[] = {{"199", false}, {"200", true}, {"20001", true}, {"201", true}, {"20199", true},
                        {"202", false}, {"2", false}};
    for (const Fall& f : faelle)
        EXPECT_EQ(a.KontoImBereich(QString::fromLatin1(f.ktonr)), f.drin) << f.ktonr;

    // A document type passes when its name is one of the list's, not a part of one.
    a.Belegarten = QStringLiteral("AR");
    EXPECT_TRUE(a.BelegartPasst(QStringLiteral("AR")));
    EXPECT_FALSE(a.BelegartPasst(QStringLiteral("ARX")));
    a.Belegarten = QStringLiteral("ARX,BA");
    EXPECT_FALSE(a.BelegartPasst(QStringLiteral("AR")));
    EXPECT_TRUE(a.BelegartPasst(QStringLiteral("BA")));
    EXPECT_FALSE(a.BelegartPasst(QString())) << "a record without document type";
    a.Belegarten.clear();
    EXPECT_TRUE(a.BelegartPasst(QStringLiteral("ZZ")));
}

// A run that fails after its second write, as a full disk or a lost connection would.
class TAbbrechenderLauf : public TNummernkreisAenderung {
public:
    using TNummernkreisAenderung::TNummernkreisAenderung;
    int geschrieben = 0;

protected:
    void Geschrieben(const TNummernAenderung&) override
    {
        if (++geschrieben == 2)
            throw EValidationViolation(QStringLiteral("Schreibfehler"));
    }
};

class Nummernkreise_ : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        // The fixture's customer 20001 and two more, the second with an address of its number.
        kunde2 = kundeMitAdresse("20002");
        kunde3 = kundeMitAdresse("21001");
        adresseNummerSetzen(kunde2, "20002");
        vendor = lieferant("20005");
    }

    static void kontoLesen(int32_t id, TBaseKonto& k)
    {
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(id);
        k.GetPB()->Curr();
    }
    static QString ktonr(int32_t id)
    {
        TBaseKonto k;
        kontoLesen(id, k);
        return k.LKtonr();
    }
    static QString kundenNummer(int32_t id)
    {
        TBaseKonto konto;
        kontoLesen(id, konto);
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyAdresseID(konto.fKunde_Adresse_ID);
        k.GetPB()->Curr();
        return k.LKtonr();
    }
    static void adresseLesen(int32_t id, TBaseAdresse& a)
    {
        TBaseKonto k;
        kontoLesen(id, k);
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(k.fKunde_Adresse_ID != 0 ? k.fKunde_Adresse_ID : k.fLieferant_Adresse_ID);
        a.GetPB()->Curr();
    }
    static QString adresseNummer(int32_t id)
    {
        TBaseAdresse a;
        adresseLesen(id, a);
        return a.LNummer();
    }
    static void adresseNummerSetzen(int32_t id, const char* nr)
    {
        gebucht([&] {
            TBaseAdresse a;
            adresseLesen(id, a);
            a.SNummer(QString::fromLatin1(nr));
            a.GetPB()->Update();
        });
    }
    // Account number, customer number and address number of each account.
    std::vector<QString> stand() const
    {
        std::vector<QString> r;
        for (int32_t id : {kundeKto, kunde2, kunde3, vendor})
            r.push_back(ktonr(id) + u'/' + (id == vendor ? QString() : kundenNummer(id)) + u'/' + adresseNummer(id));
        return r;
    }

    static TNummernkreisAuftrag kunden(const char* prefix, int links)
    {
        TNummernkreisAuftrag a;
        a.Art = TNummernArt::Kunde;
        a.VonKonto = QStringLiteral("20");
        a.BisKonto = QStringLiteral("21");
        a.Regel.Prefix = QString::fromLatin1(prefix);
        a.Regel.LinksEntf = links;
        return a;
    }

    void feld(TfmKontenNummernkreiseAendern* f, QWidget* w, const QString& text)
    {
        w->setFocus();
        QApplication::processEvents();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
        buchenDTippen(f, text);
    }

    int32_t kunde2 = 0, kunde3 = 0, vendor = 0;
};

TEST_F(Nummernkreise_, TheDryRunShowsEveryChangeAndLeavesTheBooksAsTheyWere)
{
    const auto vorher = stand();
    TNummernkreisAenderung lauf(kunden("3", 1));
    const auto vorschau = lauf.Probelauf();
    const std::vector<TNummernAenderung> erwartet = {
        {kundeKto, QStringLiteral("20001"), QStringLiteral("30001")},
        {kunde2, QStringLiteral("20002"), QStringLiteral("30002")},
        {kunde3, QStringLiteral("21001"), QStringLiteral("31001")},
    };
    EXPECT_EQ(vorschau, erwartet);
    EXPECT_EQ(stand(), vorher) << "the dry run wrote nothing";

    // The run writes what the dry run showed: account row, customer and the address that carried
    // the account's number; the vendor of the same range is no customer.
    EXPECT_EQ(lauf.Ausfuehren(), erwartet);
    const auto nachher = stand();
    EXPECT_EQ(nachher[0], QStringLiteral("30001/30001/") + adresseNummer(kundeKto));
    EXPECT_NE(adresseNummer(kundeKto), QStringLiteral("30001")) << "an address of another number keeps it";
    EXPECT_EQ(nachher[1], QStringLiteral("30002/30002/30002"));
    EXPECT_EQ(nachher[2].left(12), QStringLiteral("31001/31001/"));
    EXPECT_EQ(nachher[3], vorher[3]);
}

TEST_F(Nummernkreise_, CollidingNewNumbersGetAHashBeforeThem)
{
    // 20001 and 21001 both lose "20"/"21" and become "3001"; the second in key order steps aside.
    TNummernkreisAenderung lauf(kunden("3", 2));
    const auto r = lauf.Ausfuehren();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(ktonr(kundeKto), QStringLiteral("3001"));
    EXPECT_EQ(ktonr(kunde2), QStringLiteral("3002"));
    EXPECT_EQ(ktonr(kunde3), QStringLiteral("#3001"));
    EXPECT_EQ(kundenNummer(kunde3), QStringLiteral("#3001"));
    EXPECT_EQ(r[2].Neu, QStringLiteral("#3001"));

    // A number taken by an account outside the run counts as taken too: vendor 20005 holds the
    // number customer 20002 would get.
    TNummernkreisAuftrag zurueck = kunden("2000", 3);
    zurueck.VonKonto = QStringLiteral("3002");
    zurueck.BisKonto = QStringLiteral("3002");
    zurueck.Regel.Addition = 3;
    TNummernkreisAenderung(zurueck).Ausfuehren();
    EXPECT_EQ(ktonr(kunde2), QStringLiteral("#20005"));
    EXPECT_EQ(ktonr(vendor), QStringLiteral("20005"));
}

TEST_F(Nummernkreise_, AFailureInTheMiddleLeavesNothingHalfRenumbered)
{
    const auto vorher = stand();
    TAbbrechenderLauf lauf(kunden("3", 1));
    EXPECT_THROW(lauf.Ausfuehren(), EValidationViolation);
    EXPECT_EQ(lauf.geschrieben, 2);
    EXPECT_EQ(stand(), vorher) << "no account keeps a new number or the mark of the first pass";

    // The same run without the failure goes through afterwards.
    EXPECT_EQ(TNummernkreisAenderung(kunden("3", 1)).Ausfuehren().size(), 3u);
    EXPECT_EQ(ktonr(kunde3), QStringLiteral("31001"));
}

TEST_F(Nummernkreise_, GeneralLedgerAccountsAndVendorsKeepToTheirKind)
{
    struct Fall {
        TNummernArt art;
        const char* von;
        const char* bis;
        int32_t konto;
        const char* neu;
    } const faelle[] = {
        {TNummernArt::Sachkonto, "2800", "2800", bank, "92800"},
        {TNummernArt::Lieferant, "2", "2", vendor, "920005"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.neu);
        const QString kundeVorher = ktonr(kundeKto);
        TNummernkreisAuftrag a;
        a.Art = f.art;
        a.VonKonto = QString::fromLatin1(f.von);
        a.BisKonto = QString::fromLatin1(f.bis);
        a.Regel.Prefix = QStringLiteral("9");
        const auto r = TNummernkreisAenderung(a).Ausfuehren();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(ktonr(f.konto), QString::fromLatin1(f.neu));
        EXPECT_EQ(ktonr(kundeKto), kundeVorher);
    }
    TBaseKonto bankZeile;
    kontoLesen(bank, bankZeile);
    TBaseSachkonto sk;
    sk.SetKeyID(bankZeile.fSachkonto_ID);
    sk.GetPB()->Curr();
    EXPECT_EQ(sk.LKtonr(), QStringLiteral("92800"));
}

TEST_F(Nummernkreise_, DocumentAndOpenItemNumbersFollowTheDocumentTypes)
{
    // Open items of both types, the two passes leaving no "@" behind; one without a listed type
    // keeps its number.
    const int32_t opAR = op(kundeKto, "R100", tag(2024, 3, 15), [&](TOPHeader& o) { o.fBelegart_ID = rechnungArt; });
    const int32_t opBA = op(kundeKto, "B7", tag(2024, 3, 16), [&](TOPHeader& o) { o.fBelegart_ID = zahlungArt; });
    const int32_t opOhne = op(kundeKto, "X1", tag(2024, 3, 16));
    TNummernkreisAuftrag a;
    a.Art = TNummernArt::OPNummer;
    a.Belegarten = QStringLiteral("AR,BA");
    a.Regel.Addition = 1;
    EXPECT_EQ(TNummernkreisAenderung(a).Ausfuehren().size(), 2u);
    TOPHeader o;
    for (const auto& [id, nummer] : {std::pair{opAR, "R101"}, {opBA, "B8"}, {opOhne, "X1"}}) {
        ASSERT_TRUE(lies(o, id));
        EXPECT_EQ(o.LOP_Nummer(), QString::fromLatin1(nummer));
    }

    // Journal entries: only those of the listed type.
    belegBuchen(rechnungArt, "R100", tag(2024, 3, 15), 0, {{kundeKto, erloes, "100"}});
    belegBuchen(zahlungArt, "B7", tag(2024, 3, 16), 0, {{bank, kundeKto, "100"}});
    a.Art = TNummernArt::Belegnummer;
    a.Belegarten = QStringLiteral("AR");
    a.Regel.Addition = 0;
    a.Regel.Prefix = QStringLiteral("24-");
    const auto belege = TNummernkreisAenderung(a).Ausfuehren();
    ASSERT_EQ(belege.size(), 1u);
    EXPECT_EQ(belege[0].Alt, QStringLiteral("R100"));
    EXPECT_EQ(belege[0].Neu, QStringLiteral("24-R100"));
    std::vector<QString> nummern;
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        nummern.push_back(h.LBelegnummer());
    std::sort(nummern.begin(), nummern.end());
    EXPECT_EQ(nummern, (std::vector<QString>{QStringLiteral("24-R100"), QStringLiteral("B7")}));
}

TEST_F(Nummernkreise_, FixedAssetsTakeTheNewCodeAndAnInventoryNumberOfTheirAccount)
{
    const int32_t sach = sachkonto("0400");
    auto anlage = [&](int32_t code, const char* inventar) {
        return qktest::MandantTestDb::Insert<TBaseAnlagegut>([&](TBaseAnlagegut& g) {
                   g.fSachkonto_ID = sach;
                   g.SSachkonto_Ktonr(QStringLiteral("0400"));
                   g.fCode = code;
                   g.SInventarnummer(QString::fromLatin1(inventar));
                   g.SBezeichnung1(QStringLiteral("Pkw"));
                   g.SBezeichnung2(QStringLiteral("Kombi"));
               })->fID;
    };
    const int32_t a1 = anlage(17, "I-17");
    const int32_t a2 = anlage(3, "I-3");
    struct Anlage {
        int32_t code;
        QString inventar, bez2;
    };
    auto lesen = [](int32_t id) {
        TBaseAnlagegut g;
        g.SetKeyID(id);
        g.GetPB()->Curr();
        return Anlage{g.fCode, g.LInventarnummer(), g.LBezeichnung2()};
    };
    TNummernkreisAuftrag a;
    a.Art = TNummernArt::Anlagegut;
    a.VonKonto = QStringLiteral("04");
    a.BisKonto = QStringLiteral("04");
    a.Regel.Addition = 100;

    // A code that is no number stops the run before anything stays written.
    TNummernkreisAuftrag falsch = a;
    falsch.Regel.Prefix = QStringLiteral("X");
    falsch.Regel.Addition = 0;
    EXPECT_THROW(TNummernkreisAenderung(falsch).Ausfuehren(), EValidationViolation);
    EXPECT_EQ(lesen(a1).code, 17);
    EXPECT_EQ(lesen(a2).code, 3);

    EXPECT_EQ(TNummernkreisAenderung(a).Ausfuehren().size(), 2u);
    const Anlage g = lesen(a1);
    EXPECT_EQ(g.code, 117);
    EXPECT_EQ(g.inventar, QStringLiteral("0400-0117"));
    EXPECT_EQ(g.bez2, QStringLiteral("Kombi Inv.I-17"));
    EXPECT_EQ(lesen(a2).code, 103);

    // An account outside the range leaves its assets alone.
    a.VonKonto = a.BisKonto = QStringLiteral("05");
    EXPECT_TRUE(TNummernkreisAenderung(a).Ausfuehren().empty());
    EXPECT_EQ(lesen(a1).code, 117);
}

TEST_F(Nummernkreise_, TheInternalMenuRunsTheDialogByKeys)
{
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miInternKontenNummernkreisAendern"));
    ASSERT_TRUE(befehl) << "installed by the program's start";
    const auto vorher = stand();

    // First round: the user sees the dry run and says No; nothing changes, the dialog stays, and
    // Escape closes it.
    ui.services.ExpectModal(QStringLiteral("fmKontenNummernkreiseAendern"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKontenNummernkreiseAendern*>(form);
        ASSERT_NE(f, nullptr);
        fensterAktiv(f);
        EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Konten Nummernkreise ändern")));
        EXPECT_TRUE(f->rbKunde->isChecked());
        feld(f, f->edVonKonto, QStringLiteral("20"));
        feld(f, f->edBisKonto, QStringLiteral("21"));
        feld(f, f->edPrefix, QStringLiteral("3"));
        feld(f, f->edLinksEntf, QStringLiteral("1"));
        ui.services.ExpectMessage(QStringLiteral("3 Nummern werden geändert:\n20001 -> 30001\n20002 -> 30002\n21001 -> 31001"),
                                  mrNo);
        buchenDTaste(f, Qt::Key_F12);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(stand(), vorher);
        buchenDTaste(f, Qt::Key_Escape);
    });
    befehl(nullptr);
    EXPECT_EQ(stand(), vorher);

    // Second round: vendors chosen by keys, Yes writes them.
    ui.services.ExpectModal(QStringLiteral("fmKontenNummernkreiseAendern"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKontenNummernkreiseAendern*>(form);
        fensterAktiv(f);
        f->rbLieferant->setFocus();
        buchenDTaste(f, Qt::Key_Space);
        EXPECT_TRUE(f->rbLieferant->isChecked());
        feld(f, f->edVonKonto, QStringLiteral("2"));
        feld(f, f->edBisKonto, QStringLiteral("2"));
        feld(f, f->edAddition, QStringLiteral("10"));
        ui.services.ExpectMessage(QStringLiteral("20005 -> 20015"), mrYes);
        ui.services.ExpectMessage(QStringLiteral("1 Nummern wurden geändert."), mrOk);
        buchenDTaste(f, Qt::Key_F12);
    });
    befehl(nullptr);
    EXPECT_EQ(ktonr(vendor), QStringLiteral("20015"));
    EXPECT_EQ(ktonr(kundeKto), QStringLiteral("20001"));

    // Nothing in the range: the user is told and the dialog stays open.
    ui.services.ExpectModal(QStringLiteral("fmKontenNummernkreiseAendern"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKontenNummernkreiseAendern*>(form);
        fensterAktiv(f);
        feld(f, f->edVonKonto, QStringLiteral("8"));
        feld(f, f->edBisKonto, QStringLiteral("8"));
        ui.services.ExpectMessage(QStringLiteral("Es gibt keine Nummern zu ändern."), mrOk);
        buchenDTaste(f, Qt::Key_F12);
        EXPECT_TRUE(f->isVisible());
        buchenDTaste(f, Qt::Key_Escape);
    });
    befehl(nullptr);
}

} // namespace
