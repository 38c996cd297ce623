// The Shift key held while a client of older corrections opens: the administrator is asked, the
// question names every due step, and only his Yes records them as done without their work; No,
// or a user without the administrator right, runs them as usual. Each outcome is in the
// protocol. The key is pressed through the application as the keyboard reports it to Qt.

#include "ProgrammStart.h"
#include "Rohdaten.h"

#include "app/clientconversion/MandantKorrekturen.h"
#include "app/services/ProtokollBroadcast.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEinst.h"

#include <QtGui/QGuiApplication>

#include <set>

using namespace programmstart;

namespace {

template <class R>
bool Vorhanden(int32_t id)
{
    R r;
    return rohdaten::liesRoh(r, id);
}

class TMeldungen : public TProtokollEmpfaengerBasis {
public:
    TMeldungen() : TProtokollEmpfaengerBasis(ProtokollStufeHoeher) { }
    void Empfangen(TDateTime, const QString& text, int) override { texte << text; }
    QStringList mit(const QString& teil) const { return texte.filter(teil); }
    QStringList texte;
};

// Every step the driver runs while this lives, by family and number.
struct TGelaufen {
    QStringList schritte;
    TGelaufen()
    {
        DMandantConvert2::NachSchritt() = [this](int familie, int nr) { schritte << QStringLiteral("%1/%2").arg(familie).arg(nr); };
    }
    ~TGelaufen() { DMandantConvert2::NachSchritt() = nullptr; }
};

// The Shift key let go whatever the test met: a held key would ask every later test's open.
struct TUmschalttasteLoslassen {
    ~TUmschalttasteLoslassen()
    {
        QWidget w;
        QTest::keyRelease(&w, Qt::Key_Shift);
    }
};

bool umschalttasteGehalten() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

// Family one's non-empty steps of this version, as the question and the protocol name them; its
// empty entries are 17–23, 25, 29, 31, 37, 46, 51, 56, 58–60, 63, 64, 74–78, 81, 93, 94, 108,
// 111–113, 121, 123 and 132.
const QString alleSchritteEins = QStringLiteral("Datenkorrektur 1: Schritt 1–16, 24, 26–28, 30, 32–36, 38–45, 47–50, 52–55, 57, 61, 62, "
                                                "65–73, 79, 80, 82–92, 95–107, 109, 110, 114–120, 122, 124–131, 133–136");

class Umschalttaste : public ErsterTag {
protected:
    // Client 12 with family one at its beginning and the faults its first two steps mend: a cost
    // entry before the first fiscal year (step 2) and an open item without movements (step 1).
    void alterMandant(bool mitAnna = false)
    {
        ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
        if (mitAnna)
            ASSERT_NO_FATAL_FAILURE(annaAnlegen());
        wiederAnmeldenErwarten();
        const int rc = starten([&](TfmMainFibu&) {
            BeginTransaction();
            TBaseJournalHeader h;
            h.ReInit();
            h.SJournalart_Nr(jaKore);
            h.SBelegdatum(TDateTime::EncodeDate(2025, 12, 31));
            h.GetPB()->Insert();
            koreVorJahr = h.fID;
            TBaseOPHeader op;
            op.ReInit();
            op.SOP_Nummer(QStringLiteral("LEER"));
            op.GetPB()->Insert();
            opOhneBewegung = op.fID;
            MandantDivEinstellung->SetKey();
            MandantDivEinstellung->GetPB()->Get(5);
            MandantDivEinstellung->SKorrekturCount(0);
            MandantDivEinstellung->GetPB()->Update();
            EndTransaction();
        });
        ASSERT_EQ(rc, 0);
    }
    // The log-in of a later start, the Shift key pressed with the log-in's last key and held.
    void mitUmschalttasteAnmelden(const QString& name, const QString& passwort)
    {
        wiederAnmeldenErwarten(false, name, passwort, QStringLiteral("12"), [](TfmAnmeldung* dlg) {
            QTest::keyPress(dlg->edMandant, Qt::Key_Shift, Qt::ShiftModifier);
            EXPECT_TRUE(umschalttasteGehalten()) << "Qt reports the key held";
        });
    }
    // The protocol's lines and the steps run of one start that logs in with Shift held; antwort
    // is the answer to the question (0: no question expected).
    void startMitUmschalttaste(const QString& name, const QString& passwort, int antwort)
    {
        TUmschalttasteLoslassen loslassen;
        TMeldungen meldungen;
        TGelaufen gelaufen;
        mitUmschalttasteAnmelden(name, passwort);
        if (antwort)
            ui.services.ExpectMessage(QStringLiteral("Umschalttaste"), antwort);
        const int rc = starten([&](TfmMainFibu& main) {
            QTest::keyRelease(&main, Qt::Key_Shift);
            EXPECT_FALSE(umschalttasteGehalten());
            protokoll = meldungen.texte;
            schritte = gelaufen.schritte;
            zaehler = DMandantConvert2::Zaehler();
            koreDa = Vorhanden<TBaseJournalHeader>(koreVorJahr);
            opDa = Vorhanden<TBaseOPHeader>(opOhneBewegung);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }
    void wieUeblichGelaufen()
    {
        const std::set<int> leer {17, 18, 19, 20, 21, 22, 23, 25, 29, 31, 37, 46, 51, 56, 58, 59, 60, 63, 64, 74, 75,
                                  76, 77, 78, 81, 93, 94, 108, 111, 112, 113, 121, 123, 132};
        QStringList soll;
        for (int i = 1; i <= 136; ++i)
            if (!leer.count(i))
                soll << QStringLiteral("0/%1").arg(i);
        EXPECT_EQ(schritte, soll) << "every non-empty step of family one, and no other family's";
        EXPECT_EQ(zaehler.eins, 136);
        EXPECT_FALSE(koreDa) << "step 2 ran";
        EXPECT_FALSE(opDa) << "step 1 ran";
        EXPECT_TRUE(protokoll.filter(QStringLiteral("ohne Ausführung als erledigt vermerkt (")).isEmpty()) << protokoll.join(u'\n').toStdString();
    }

    int32_t koreVorJahr = 0, opOhneBewegung = 0;
    QStringList protokoll, schritte;
    DMandantConvert2::TZaehler zaehler;
    bool koreDa = true, opDa = true;
};

TEST_F(Umschalttaste, TheAdministratorsYesRecordsTheNamedDueStepsAsDoneWithoutTheirWorkForGood)
{
    ASSERT_NO_FATAL_FAILURE(alterMandant());
    QString frage;
    startMitUmschalttaste(QStringLiteral("ADMIN"), QStringLiteral("geheim"), mrYes);
    for (const QString& l : ui.services.Log())
        if (l.contains(QStringLiteral("Umschalttaste")))
            frage = l;
    EXPECT_TRUE(frage.contains(alleSchritteEins + QStringLiteral("\n\n"))) << frage.toStdString();
    EXPECT_FALSE(frage.contains(QStringLiteral("Datenkorrektur 2013"))) << "the other families are current";
    EXPECT_TRUE(schritte.isEmpty()) << schritte.join(u',').toStdString();
    EXPECT_EQ(zaehler.eins, 136);
    EXPECT_EQ(zaehler.j2013, 64);
    EXPECT_EQ(zaehler.ea, 16);
    EXPECT_EQ(zaehler.j2019, 41);
    EXPECT_TRUE(koreDa) << "nothing of step 2 ran";
    EXPECT_TRUE(opDa) << "nothing of step 1 ran";
    EXPECT_EQ(protokoll.filter(QStringLiteral("Datenkorrekturen ohne Ausführung als erledigt vermerkt (Umschalttaste, bestätigt von ADMIN): ")
                               + alleSchritteEins)
                  .size(),
              1)
        << protokoll.join(u'\n').toStdString();

    // Recorded for good: the next open, without the key, runs nothing and asks nothing.
    wiederAnmeldenErwarten();
    TGelaufen gelaufen;
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  EXPECT_TRUE(gelaufen.schritte.isEmpty());
                  EXPECT_TRUE(Vorhanden<TBaseJournalHeader>(koreVorJahr));
              }),
              0);
}

TEST_F(Umschalttaste, TheAdministratorsNoRunsTheDueStepsAsUsual)
{
    ASSERT_NO_FATAL_FAILURE(alterMandant());
    startMitUmschalttaste(QStringLiteral("ADMIN"), QStringLiteral("geheim"), mrNo);
    wieUeblichGelaufen();
    EXPECT_EQ(protokoll.filter(QStringLiteral("ADMIN hat das Überspringen der Datenkorrekturen nicht bestätigt")).size(), 1)
        << protokoll.join(u'\n').toStdString();
}

TEST_F(Umschalttaste, AUserWithoutTheAdministratorRightIsNotAskedAndTheStepsRun)
{
    ASSERT_NO_FATAL_FAILURE(alterMandant(true));
    // The test's question would be an unexpected dialog: none is queued.
    startMitUmschalttaste(QStringLiteral("ANNA"), QStringLiteral("anna"), 0);
    wieUeblichGelaufen();
    EXPECT_EQ(protokoll.filter(QStringLiteral("darf nur ein Administrator (angemeldet: ANNA)")).size(), 1) << protokoll.join(u'\n').toStdString();
}

} // namespace
