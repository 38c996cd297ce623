// The mass mailing of a real client: each addressee's medium and form resolved from the layered
// output definitions, the settings texts kept between runs, and print runs that leave a printer
// job, e-mails at a loopback SMTP server and PDF files, every message marked done and a failing
// one reported and left undone.

#include "app/messenger/FMassMessenger.h"
#include "app/messenger/FMassMessengerOptionen.h"
#include "app/messenger/FormularFormel.h"
#include "app/messenger/MassMessenger.h"
#include "app/messenger/MassMessengerDruck.h"
#include "app/masterdata/tests/StammFenster.h"
#include "app/messenger/tests/AusgabeTestDaten.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/Printerinfo.h"
#include "app/printing/forms/DivDruckerMgr.h"
#include "app/printing/forms/FDruckerzuordnung.h"
#include "app/printing/forms/FFormular.h"
#include "app/printing/tests/IppTestDrucker.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/ListenIDs.h"

#include "report/ReportPipeline.h"
#include "report/forms/StandardForms.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FormStates.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"
#include "tests/TinySmtpServer.h"

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtCore/QDirIterator>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>
#include "tests/PdfText.h"

namespace {

// Forms, outputs, the letter factory and the runs are tied together by this list number. A record
// written under another number would not belong to the list that lauf() and oeffnen() load by
// default.
constexpr int16_t kMahnung = 111;

using qktest::MandantTestDb;

// The per-message options of the test's own kind of mailing. They hold two independent values:
// text, which goes in and out with the message's settings text, and briefkopf, which is shown in
// the list column and edited by Rahmen but is not part of that text.
class Optionen : public TMassMessageCustomOptions {
public:
    using TMassMessageCustomOptions::TMassMessageCustomOptions;
    // The same addressee number for every message, because a group here is a single address.
    // Copies made for additional addressees therefore share it and are told apart by
    // ZusatzEmpfaengerID instead.
    QString GetcoEmpfaengerID() override { return QStringLiteral("1"); }
    // The address number is the group key, so address "G1" has its settings stored under "G1". A
    // message without an address gets an empty key rather than a null dereference.
    QString GetcoGruppenID() override { return mMsg()->Adresse() ? mMsg()->Adresse()->LNummer().trimmed() : QString(); }
    // This name turns up again in the checks: group "E1" gives "Mahnung E1", expected as the
    // attachment "Mahnung E1.pdf", and a preview of group "V1" is expected under the title
    // "Mahnung V1".
    QString GetDruckDokumentname() override { return QStringLiteral("Mahnung ") + GetcoGruppenID(); }
    QString GetValue(int) override { return briefkopf ? QStringLiteral("mit Briefkopf") : QStringLiteral("ohne Briefkopf"); }
    QString GetasStringEx(bool) override { return text; }
    void SetasString(const QString& t) override { text = t; }
    void SetValue(int, const QString& v) override { text = v; }
    void ResetToDefault(bool) override { }
    QString text;
    bool briefkopf = true;
};

// The kind's frame: one box for the letterhead of the selected messages.
class Rahmen : public TfrmMassMessengerCustomOptionsFrame {
public:
    explicit Rahmen(QWidget* parent) : TfrmMassMessengerCustomOptionsFrame(parent)
    {
        cbBriefkopf = new QCheckBox(QStringLiteral("Briefkopf andrucken"), this);
        cbBriefkopf->setObjectName(QStringLiteral("cbBriefkopf"));
        // Uses clicked, which Qt emits for a user's click but not when Refresh() sets the state
        // from code. Refreshing for a new selection therefore does not report a change back to the
        // messenger.
        connect(cbBriefkopf, &QCheckBox::clicked, this, [this] {
            // A click moves a grey box on to checked. Dropping the third state at that moment
            // makes further clicks switch between checked and unchecked; otherwise the user could
            // click the box back to grey, which Restore() reads as "leave the messages alone".
            cbBriefkopf->setTristate(false);
            NotifyMM();
        });
    }
    // Shows the selection in one box. The first message sets the reference value and the others
    // are compared with it: flags true, true give checked; false, false give unchecked; true,
    // false give grey. An empty selection disables the box and leaves its last state standing.
    void Refresh(TMassMessenger* mm) override
    {
        const auto& auswahl = mm->Messages().SelectedItems();
        cbBriefkopf->setEnabled(!auswahl.empty());
        if (auswahl.empty())
            return;
        const bool erster = static_cast<Optionen*>(auswahl.front()->CustomOptions())->briefkopf;
        bool verschieden = false;
        for (TMassMessage* m : auswahl)
            verschieden = verschieden || static_cast<Optionen*>(m->CustomOptions())->briefkopf != erster;
        // Set before the state so that a box left with three states by an earlier mixed selection
        // goes back to two as soon as the selected messages agree.
        cbBriefkopf->setTristate(verschieden);
        cbBriefkopf->setCheckState(verschieden ? Qt::PartiallyChecked : erster ? Qt::Checked : Qt::Unchecked);
    }
    // The counterpart of Refresh(): writes the box into every selected message. A grey box stands
    // for differing values, so it returns early and each message keeps its own flag.
    void Restore(TMassMessenger* mm) override
    {
        if (cbBriefkopf->checkState() == Qt::PartiallyChecked)
            return;
        for (TMassMessage* m : mm->Messages().SelectedItems())
            static_cast<Optionen*>(m->CustomOptions())->briefkopf = cbBriefkopf->isChecked();
    }
    QCheckBox* cbBriefkopf;
};

// Ties the parts of the kind together. Messages of this provider get their options from Create(),
// and that is what makes the static_cast to Optionen in Rahmen and in the tests valid. The single
// column it announces follows the window's six fixed ones, so it appears as column 6.
class OptionenKlasse : public TMassMessageCustomOptionsClass {
public:
    std::unique_ptr<TMassMessageCustomOptions> Create(TMassMessage* msg) const override { return std::make_unique<Optionen>(msg); }
    int GetCount() const override { return 1; }
    QString GetHeaderText(int) const override { return QStringLiteral("Text"); }
    int GetHeaderWidth(int) const override { return 80; }
    TfrmMassMessengerCustomOptionsFrame* CreateFrame(QWidget* parent) const override { return new Rahmen(parent); }
};

// A kind of mailing as dunning brings one: one message per address, the stored group texts in
// memory.
class Anbieter : public TMassMessageDataProvider {
public:
    const TMassMessageCustomOptionsClass& GetCustomOptionsClass() override
    {
        // One static instance, because the caller gets a reference that has to stay valid after
        // this call returns. It holds no state, so sharing it between providers does no harm.
        static const OptionenKlasse k;
        return k;
    }
    QString GetFormCaption() override { return QStringLiteral("Mahnung"); }
    // Builds one message per address in the order of adressen. The order of steps matters: the
    // address comes first because the group key is read from it, then the options, then the reset
    // to the defaults, and last the stored group text, which is applied on top of those defaults.
    void LoadMessages() override
    {
        for (int32_t id : adressen) {
            auto m = std::make_unique<TMassMessage>(&mm()->Messages());
            TAdresse a;
            a.GetPB()->SetStatusFilter({4, 9});
            a.SetKeyID(id);
            a.GetPB()->Get(5);
            m->SetAdresse(&a);
            m->SetCustomOptions(GetCustomOptionsClass().Create(m.get()));
            m->ResetToDefault(true, false);
            // Read before the message is moved into the list, since m is null afterwards. The
            // group text follows only once the message is in the list, because it is applied to
            // the list's messages and not to m.
            const QString gruppe = m->GruppenID();
            mm()->Messages().Add(std::move(m));
            // value() gives an empty string for a group that has nothing stored, so on a first run
            // this is called with an empty text and the defaults stay.
            mm()->AsStringToGruppe(gespeichert.value(gruppe));
        }
    }
    std::unique_ptr<TMassMessengerDruckCustomPrintOptions> CreateCustomPrintOptions(TMassMessengerDruck*) override
    {
        // Counts print jobs: one set of options is requested for each job, so a run that reports
        // faulty messages before printing leaves this at 0.
        ++jobs;
        return std::make_unique<TMassMessengerDruckCustomPrintOptions>();
    }
    // Replaces the whole text of a group. Tests that play a second run copy this map into the
    // fixture's gespeichert, from where lauf() hands it to the next provider.
    void SaveChanges(const QString& g, const QString& daten) override { gespeichert[g] = daten; }
    void SaveErledigt() override { ++erledigtGemeldet; }
    bool AskPrintNextPreview() override
    {
        // Answers yes each time, so a preview run goes on to its end and the counter shows how
        // many times the question came up.
        ++gefragt;
        return true;
    }

    std::vector<int32_t> adressen;
    QMap<QString, QString> gespeichert;
    int erledigtGemeldet = 0;
    int jobs = 0;
    int gefragt = 0;
};

// The letters of a job: every message of the job becomes a row of the form's list.
class Briefe : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* cpo) override
    {
        auto* po = dynamic_cast<TMassMessengerDruckCustomPrintOptions*>(cpo);
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Kunden")));
        // Declines with false unless everything fits: the dunning list, options of the mass
        // messenger with a print job behind them, and an object list pipeline named "Kunden". The
        // dynamic_casts give null for other types, so jobs of other lists pass through untouched.
        if (listenId != uint16_t(kMahnung) || !po || !po->mmd() || !p)
            return false;
        std::vector<QVariantList> rows;
        for (TMassMessage* msg : po->mmd()->MessagesToPrint())
            rows.push_back({200000, msg->Empfaenger, QStringLiteral("1010"), QStringLiteral("Wien"), 0.0});
        p->SetList({QStringLiteral("Kontonummer"), QStringLiteral("Name"), QStringLiteral("PLZ"), QStringLiteral("Ort"),
                    QStringLiteral("Saldo")},
                   rows);
        return true;
    }
};

// Collects the reported lines in the order they arrive and keeps just their text, so a test can
// compare a whole run's messages at once. It has to exist before the run is started.
class Protokoll : public TProtokollEmpfaengerBasis {
public:
    Protokoll() : TProtokollEmpfaengerBasis(7) { }
    void Empfangen(TDateTime, const QString& text, int) override { zeilen << text; }
    QStringList zeilen;
};

// Sets up a client with one language and one form of the dunning list, and offers short helpers
// for the records a mailing depends on. A test typically creates media, outputs and addresses,
// loads a run with lauf() and then prints it or looks at its messages.
class Massenversand : public stammtest::StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        briefe = std::make_shared<Briefe>();
        // The factory is registered with the whole program, not with this fixture. The shared
        // pointer is kept as a member so that TearDown() can remove this very object again; left
        // in place it would also serve the tests that follow.
        TPipelineFactory::AddFactory(briefe);
        sprache = MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& r) {
                      r.SSprache(QStringLiteral("D"));
                      r.SBezeichnung(QStringLiteral("Deutsch"));
                  })->fID;
        formular = form(1);
    }
    // A form of the list with the letter body.
    static int32_t form(int32_t code)
    {
        TFormular f;
        f.Init();
        f.fListen_ID = kMahnung;
        f.fCode = code;
        f.SHerkunft_Nr(fhSpezifisch);
        f.SKategorie_Nr(fkMA);
        f.SVariante(QStringLiteral("Mahnung %1").arg(code));
        f.fVorschlag = code == 1;
        f.GetPB()->Insert();
        EXPECT_EQ(f.GetPB()->status(), 0);
        // The letter body is borrowed from one of the program's standard forms and stored after
        // the record itself has been inserted.
        ListenDruck::SpeichereFormularBody(f, ReadFormFile(FindStandardForm(9)->file).body);
        return f.fID;
    }
    void TearDown() override
    {
        TPipelineFactory::RemoveFactory(briefe);
        StammFenster::TearDown();
    }

    static int32_t medium(int32_t code, const char* name) { return messengerTestMedium(code, name); }
    // The list's output for a medium (the medium node); adresse makes it an addressee's own.
    static int32_t ausgabe(int32_t mediumId, int32_t code, TDruckmedium art, const std::function<void(TBaseAusgabe&)>& mehr = {},
                           int32_t adresse = 0)
    {
        return MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
                   r.fListen_ID = kMahnung;
                   r.fAusgabemedium_ID = mediumId;
                   r.fAusgabemedium_Code = code;
                   r.fAdresse_ID = adresse;
                   r.SDruckmedium_Nr(art);
                   // An empty std::function throws when called, so the default argument has to be
                   // skipped. The extra settings run last and can therefore overrule the values
                   // set above.
                   if (mehr)
                       mehr(r);
               })->fID;
    }
    // Contact data decides the medium later, so mail and fax stay empty unless a test gives them.
    // mitSprache = false stores language 0, which is what makes loading fail in the test about a
    // missing language.
    int32_t adresse(const QString& nr, const QString& name, const QString& mail = {}, const QString& fax = {}, bool mitSprache = true)
    {
        return MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& r) {
                   r.SNummer(nr);
                   r.SFirmenname_1(name);
                   r.SE_Mail(mail);
                   r.SFax(fax);
                   r.fSprache_ID = mitSprache ? sprache : 0;
               })->fID;
    }
    // Makes an address a customer with an account number. That number replaces the address number
    // in error texts and fills %KTONR% in file names.
    static void kunde(int32_t adresseId, const QString& ktonr)
    {
        MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& r) {
            r.fAdresse_ID = adresseId;
            r.SKtonr(ktonr);
        });
    }
    // A run over the addresses, loaded as the window loads it.
    std::unique_ptr<TMassMessenger> lauf(const std::vector<int32_t>& adressen, int16_t liste = kMahnung)
    {
        auto mm = std::make_unique<TMassMessenger>();
        auto p = std::make_unique<Anbieter>();
        p->adressen = adressen;
        p->gespeichert = gespeichert;
        // The raw pointer is taken before the provider is moved away. The messenger owns the
        // provider from then on, so anbieter is valid just as long as that messenger lives, and it
        // points to the provider of the latest run: a second lauf() redirects it.
        anbieter = p.get();
        mm->SetDataProvider(std::move(p));
        mm->Basis_ListenID = liste;
        // Provider and list number have to be in place by now, because loading calls the
        // provider's LoadMessages() and resolves media and forms for that list.
        mm->LoadData();
        return mm;
    }
    static TMassMessage* nachricht(TMassMessenger& mm, const QString& nr)
    {
        // Returns the first message with that address number. Additional addressees share the
        // address of the message they were copied from, so they cannot be fetched with this
        // helper.
        for (TMassMessage* m : mm.Messages().Alle())
            if (m->Adresse() && m->Adresse()->LNummer().trimmed() == nr)
                return m;
        // ADD_FAILURE records the error but does not leave the function, hence the explicit null
        // pointer after it.
        ADD_FAILURE() << "no message for " << nr.toStdString();
        return nullptr;
    }
    static QStringList teile(const QString& text)
    {
        QStringList t;
        // Honours the quotes, so a value that itself contains a semicolon, such as "Stufe;2",
        // stays one entry and the positions behind it do not shift.
        StringToStringsEnclosed(text, t, QLatin1Char(';'), QLatin1Char('"'));
        return t;
    }

    std::shared_ptr<Briefe> briefe;
    int32_t sprache = 0, formular = 0;
    Anbieter* anbieter = nullptr;
    QMap<QString, QString> gespeichert;
    qktest::TempFolder ordner;
};

TEST(Erreichbarkeit, FaxNumbersAndEMailAddresses)
{
    // Each row gives the text, whether it counts as a fax number and whether it counts as an
    // e-mail address; a text may be neither. The two rows at the end differ by a single letter:
    // "(01) 23x4yz" with three letters is accepted, "(01) 23x4yzw" with four is refused.
    const struct {
        const char* text;
        bool fax, mail;
    } faelle[] = {
        {"+43 (0) 1234", true, false},   {"+43 (0)12", false, false},     {"0043/1/234-5", true, false},
        {"Fax: 1234", false, false},     {"12", false, false},            {"+43", false, false},
        {"+43 1", true, false},          {"fax@firma.at", false, true},   {"fax@firma", false, false},
        {"", false, false},              {"01 234 56 ab", true, false},   {"(01) 23x4yzw", false, false}, {"(01) 23x4yz", true, false},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(TMMAusgabeEmpfaenger::isValidFax(QString::fromLatin1(f.text)), f.fax) << f.text;
        EXPECT_EQ(TMMAusgabeEmpfaenger::isValidEmail(QString::fromLatin1(f.text)), f.mail) << f.text;
    }
}

TEST_F(Massenversand, TheProgramsStartRegistersTheMassMessageListsAndTheirSides)
{
    QList<int> ids;
    for (int i = 0; i < MassMessageAnz(); ++i)
        ids << MassMessageListenID(i);
    for (int id : {111, 88, 92, 112, 113, 120, 121, 122, 123})
        EXPECT_TRUE(ids.contains(id)) << id;
    QString name;
    ASSERT_TRUE(ListenBezeichnung(111, name));
    EXPECT_EQ(name, QStringLiteral("Mahnung"));
    // The nine ids checked above fall into two groups: these seven count as customer lists, while
    // 92 and 112 are registered as mailings without being customer lists.
    for (int16_t id : {111, 88, 113, 120, 121, 122, 123})
        EXPECT_TRUE(TMMAusgabeMgr::KundenListenIDs().Has(id)) << id;
    for (int16_t id : {92, 112})
        EXPECT_FALSE(TMMAusgabeMgr::KundenListenIDs().Has(id)) << id;
}

TEST_F(Massenversand, TheMediumOfAnAddresseeFollowsItsContactDataTheProposalsAndItsOwnOutput)
{
    const int32_t drucker = medium(1, "Drucker"), drucker2 = medium(5, "Drucker 2"), fax = medium(2, "Fax"),
                  mail = medium(3, "E-Mail");
    // The output of printer medium 5 is stored before that of medium 1. If the first stored output
    // won, the later checks would see drucker2; expecting drucker proves that the smaller code
    // decides.
    ausgabe(drucker2, 5, dmDrucker);
    ausgabe(drucker, 1, dmDrucker);
    const int32_t faxKnoten = ausgabe(fax, 2, dmFax, [](TBaseAusgabe& r) { r.fVorschlag = true; });
    const int32_t mailKnoten = ausgabe(mail, 3, dmEMail);
    const int32_t perMail = adresse(QStringLiteral("M1"), QStringLiteral("Mail GmbH"), QStringLiteral("office@mail.at"));
    const int32_t perFax = adresse(QStringLiteral("F1"), QStringLiteral("Fax KG"), {}, QStringLiteral("+43 (0) 1234"));
    const int32_t ohne = adresse(QStringLiteral("P1"), QStringLiteral("Papier AG"));
    const int32_t eigen = adresse(QStringLiteral("O1"), QStringLiteral("Eigen OG"), QStringLiteral("o@eigen.at"));
    // This address has an e-mail address and still gets a fax output of its own. It stays on fax
    // through all three rounds below, whatever the list's proposals say.
    ausgabe(fax, 2, dmFax, {}, eigen);

    // Loads a new run on each call because the medium is worked out while loading. Messages of an
    // earlier run would keep the result from before the proposals were changed.
    const auto medien = [&] {
        auto mm = lauf({perMail, perFax, ohne, eigen});
        return std::vector<int32_t> {nachricht(*mm, QStringLiteral("M1"))->Ausgabemedium_ID(),
                                     nachricht(*mm, QStringLiteral("F1"))->Ausgabemedium_ID(),
                                     nachricht(*mm, QStringLiteral("P1"))->Ausgabemedium_ID(),
                                     nachricht(*mm, QStringLiteral("O1"))->Ausgabemedium_ID()};
    };
    // No proposed e-mail medium: the proposed fax medium; the own output names its medium.
    EXPECT_EQ(medien(), (std::vector<int32_t> {fax, fax, drucker, fax}));
    // Switches the proposal flag of an output that is already stored. The record is read by its id
    // first, so the update writes back its other fields unchanged.
    const auto vorschlag = [](int32_t id, bool ja) {
        TBaseAusgabe a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(id);
        a.GetPB()->Get(5);
        a.fVorschlag = ja;
        a.GetPB()->Update();
    };
    // No proposal at all: the printer medium with the smallest code.
    vorschlag(faxKnoten, false);
    EXPECT_EQ(medien(), (std::vector<int32_t> {drucker, drucker, drucker, fax}));
    vorschlag(mailKnoten, true);
    // Proposing e-mail changes M1 alone, since it is the one without an output of its own that has
    // an e-mail address.
    EXPECT_EQ(medien(), (std::vector<int32_t> {mail, drucker, drucker, fax}));

    // The form of the list is every message's; the proposal without proposal rule is the node.
    auto mm = lauf({ohne});
    EXPECT_EQ(nachricht(*mm, QStringLiteral("P1"))->Formular_ID(), formular);
    TAusgabe* l2 = mm->AusgabeMgr().GetL2Ausgabe(kMahnung, dmFax);
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l2->fAusgabemedium_ID, fax);
}

TEST_F(Massenversand, AnInactiveContactPersonsOutputNamesTheMediumButItsSettingsDoNotApply)
{
    const int32_t drucker = medium(1, "Drucker"), fax = medium(2, "Fax");
    // The two printer addresses end in "liste" and "eigen", so a result shows at once whether its
    // settings came from the list's output or from the contact person's.
    ausgabe(drucker, 1, dmDrucker, [](TBaseAusgabe& r) { r.SFormulardrucker(QStringLiteral("ipp://127.0.0.1:1/liste")); });
    ausgabe(fax, 2, dmFax);
    const int32_t a = adresse(QStringLiteral("K1"), QStringLiteral("Kontakt GmbH"));
    const int32_t ap = MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& r) {
                           r.fAdresse_ID = a;
                           r.fCode = 1;
                           r.SNachname(QStringLiteral("Huber"));
                       })->fID;
    MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
        r.fListen_ID = kMahnung;
        r.fAdresse_ID = a;
        r.fAnsprechpartner_ID = ap;
        r.fAusgabemedium_ID = fax;
        r.SFormulardrucker(QStringLiteral("ipp://127.0.0.1:1/eigen"));
        r.fAnsprechpartnerAktiv = false;
    });
    TMMAusgabeMgr mgr;
    mgr.LoadTree();
    TMMAusgabeEmpfaenger* e = mgr.LoadOneEmpfaenger(a, ap, false);
    ASSERT_NE(e, nullptr);
    // Loading the contact person has loaded the entry of the address itself too. Both calls give
    // the same object, which is kept by the manager under contact person 0.
    EXPECT_EQ(e->AdresseEmpfaenger(), mgr.Empfaenger().GetItemByID(a, 0));
    // The result is mixed here: asked outside config mode, the inactive output still decides the
    // medium, while the printer settings are not taken from it. In config mode, asked for below,
    // the output is left out completely and the medium is the list's printer.
    TAusgabe* r = e->GetResultAusgabe(kMahnung, false, dmDrucker);
    EXPECT_EQ(r->fAusgabemedium_ID, fax) << "the medium comes from the own output";
    EXPECT_NE(r->LFormulardrucker().trimmed(), QStringLiteral("ipp://127.0.0.1:1/eigen")) << "its settings do not apply";
    EXPECT_FALSE(e->HasAusgabe(kMahnung));
    EXPECT_FALSE(mgr.Empfaenger().GetItemByID(a, 0)->AnprechpartnerEinerIstAktiv(kMahnung));
    TAusgabe* konfig = e->GetResultAusgabe(kMahnung, true, dmDrucker);
    EXPECT_EQ(konfig->fAusgabemedium_ID, drucker) << "in config mode the inactive output does not count";

    // Made active and saved, the output is written once and read back as the addressee's.
    e->ChangeAnsprechpartnerAktivTo(kMahnung, true);
    EXPECT_TRUE(e->HasChanged());
    mgr.SaveEmpfaenger();
    EXPECT_FALSE(e->HasChanged());
    // A second manager reads everything from the database again, so the checks below cannot be
    // satisfied by objects the first one still holds.
    TMMAusgabeMgr neu;
    neu.LoadTree();
    TMMAusgabeEmpfaenger* e2 = neu.LoadOneEmpfaenger(a, ap, false);
    ASSERT_NE(e2, nullptr);
    EXPECT_TRUE(e2->HasAusgabe(kMahnung));
    EXPECT_EQ(e2->GetResultAusgabe(kMahnung, false, dmDrucker)->LFormulardrucker().trimmed(),
              QStringLiteral("ipp://127.0.0.1:1/eigen"));
    int gespeicherte = 0;
    TBaseAusgabe zaehler;
    zaehler.GetPB()->SetStatusFilter({4, 9});
    for (zaehler.GetPB()->First(); zaehler.GetPB()->status() == 0; zaehler.GetPB()->Next())
        gespeicherte += zaehler.fAdresse_ID == a ? 1 : 0;
    // Exactly one output of this address proves that saving updated the existing record. A second
    // insert would give 2, with the inactive output still standing next to the active one.
    EXPECT_EQ(gespeicherte, 1);
}

TEST_F(Massenversand, TheSettingsTextStoresOnlyWhatDiffersFromTheResetAndReadsBack)
{
    const int32_t drucker = medium(1, "Drucker"), mail = medium(3, "E-Mail");
    ausgabe(drucker, 1, dmDrucker);
    ausgabe(mail, 3, dmEMail, [](TBaseAusgabe& r) { r.fVorschlag = true; });
    // The name contains both the separator and the quote character of the settings text, so the
    // text has to be split correctly even with such an addressee.
    const int32_t a = adresse(QStringLiteral("S1"), QStringLiteral("Text; \"Satz\" GmbH"));
    MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& r) {
        r.fAdresse_ID = a;
        r.fCode = 12;
        r.fAbteilung_Code = 1;
        r.SNachname(QStringLiteral("Maier"));
    });
    auto mm = lauf({a});
    TMassMessage* m = nachricht(*mm, QStringLiteral("S1"));
    ASSERT_NE(m, nullptr);
    QStringList t = teile(m->asString());
    // Positions run from 0 to 17. "~@~" stands for a value that is still as after the reset,
    // position 3 holds the medium's code and position 17 the contact person, with "~E~" for none.
    ASSERT_EQ(t.size(), 18);
    EXPECT_EQ(t[0], QStringLiteral("V1"));
    for (int i : {4, 6, 7, 8})
        EXPECT_EQ(t[i], QStringLiteral("~@~")) << i;
    // Code 1, the printer, although e-mail is proposed: this address has no e-mail address, so the
    // proposal does not apply to it.
    EXPECT_EQ(t[3], QStringLiteral("1"));
    EXPECT_EQ(t[17], QStringLiteral("~E~"));
    EXPECT_FALSE(m->HasChanged());

    // A changed printer is written with both trays, even when they are as after the reset.
    m->FormularDrucker = QStringLiteral("ipp://127.0.0.1:631/printers/buero");
    m->Empfaenger_EMail = QStringLiteral("neu@satz.at");
    m->DruckAnzahl = 3;
    m->DruckBenutzer = QStringLiteral("ADMIN");
    // The odd milliseconds are deliberate input: 9:08:07 and 6 ms has to be written as
    // "09:08:07:006" with leading zeros, and it has to come back as the same number.
    m->DruckDatumZeit = TDateTime::EncodeDate(2026, 12, 24) + TDateTime::EncodeTime(9, 8, 7, 6);
    static_cast<Optionen*>(m->CustomOptions())->text = QStringLiteral("Stufe;2");
    EXPECT_TRUE(m->HasChanged());
    const QString text = m->asString();
    t = teile(text);
    EXPECT_EQ(t[6], m->FormularDrucker);
    EXPECT_NE(t[7], QStringLiteral("~@~"));
    EXPECT_NE(t[8], QStringLiteral("~@~"));
    EXPECT_EQ(t[1], QStringLiteral("Stufe;2"));
    EXPECT_EQ(t[16], QStringLiteral("24.12.2026 09:08:07:006"));

    // Read into a fresh message of the same addressee: every value comes back; the medium
    // follows the stored code; a contact person by its codes.
    auto mm2 = lauf({a});
    TMassMessage* m2 = nachricht(*mm2, QStringLiteral("S1"));
    // The second run was loaded without stored texts, so the values checked below can only come
    // from this call.
    m2->SetasString(text);
    EXPECT_EQ(m2->FormularDrucker, m->FormularDrucker);
    EXPECT_EQ(m2->Empfaenger_EMail, QStringLiteral("neu@satz.at"));
    EXPECT_EQ(m2->DruckAnzahl, 3);
    EXPECT_EQ(m2->DruckBenutzer, QStringLiteral("ADMIN"));
    EXPECT_DOUBLE_EQ(double(m2->DruckDatumZeit), double(m->DruckDatumZeit));
    EXPECT_EQ(m2->Formular_ID(), formular);
    EXPECT_EQ(static_cast<Optionen*>(m2->CustomOptions())->text, QStringLiteral("Stufe;2"));
    // Position 17 names the contact person as department code and person code, five digits each:
    // department 1 and code 12 become "00001/00012".
    t[17] = QStringLiteral("00001/00012");
    t[3] = QStringLiteral("3");
    m2->SetasString(StringsToStringSepEnc(t, QLatin1Char(';'), QLatin1Char('"')));
    ASSERT_NE(m2->Ansprechpartner(), nullptr);
    EXPECT_EQ(m2->Ansprechpartner()->LNachname().trimmed(), QStringLiteral("Maier"));
    EXPECT_EQ(m2->Ausgabemedium_ID(), mail);
    EXPECT_TRUE(m2->SeparaterDruckjob) << "an e-mail is a job of its own whatever position 12 says";

    // Without "V1" only the contact person is taken; "~E~" removes it.
    m2->SetasString(QStringLiteral("V0;x;-1;1;;;anderer;;;;a@b.at;;;;9;;;~E~"));
    EXPECT_EQ(m2->Ansprechpartner(), nullptr);
    EXPECT_EQ(m2->FormularDrucker, m->FormularDrucker);
    EXPECT_EQ(m2->DruckAnzahl, 3);
    EXPECT_FALSE(m2->Erledigt);
}

TEST_F(Massenversand, GroupTextsBringBackAdditionalAddresseesAndCanClearTheDoneFlags)
{
    ausgabe(medium(1, "Drucker"), 1, dmDrucker);
    const int32_t a = adresse(QStringLiteral("G1"), QStringLiteral("Gruppe GmbH"));
    auto mm = lauf({a});
    TMassMessage* m = nachricht(*mm, QStringLiteral("G1"));
    // The copy goes into the same list as its original and is numbered on from there, so the
    // second copy of the message is "@Z@2". The returned pointers are used without taking
    // ownership.
    TMassMessage* z1 = m->CreateCopy();
    TMassMessage* z2 = m->CreateCopy();
    EXPECT_EQ(z1->ZusatzEmpfaengerID, QStringLiteral("@Z@1"));
    EXPECT_EQ(z2->ZusatzEmpfaengerID, QStringLiteral("@Z@2"));
    EXPECT_EQ(z1->EmpfaengerID(), m->EmpfaengerID());
    z1->FormularDrucker = QStringLiteral("ipp://127.0.0.1:631/zusatz");
    m->Erledigt = true;
    // Writes the group through the provider, so its text ends up in the map under "G1". After that
    // the run no longer counts as changed.
    mm->SaveChanges(mm->Messages().Alle(), true);
    ASSERT_TRUE(anbieter->gespeichert.contains(QStringLiteral("G1")));
    const QString gruppe = anbieter->gespeichert.value(QStringLiteral("G1"));
    EXPECT_TRUE(gruppe.startsWith(QStringLiteral("G2;G1;;;1;0;;;")));
    EXPECT_FALSE(mm->HasChanged());

    // Loaded again, the group text makes the additional addressees again, with their settings.
    gespeichert = anbieter->gespeichert;
    auto wieder = lauf({a});
    // One address was loaded, yet there are three messages: LoadMessages() created the regular
    // one, and applying the group text added the two copies.
    ASSERT_EQ(wieder->Messages().Count(), 3);
    EXPECT_TRUE(wieder->Messages().Item(0)->Erledigt);
    EXPECT_TRUE(wieder->Messages().Item(1)->ZusaetzlicherEmpfaenger);
    EXPECT_EQ(wieder->Messages().Item(1)->FormularDrucker, QStringLiteral("ipp://127.0.0.1:631/zusatz"));
    EXPECT_EQ(wieder->Messages().Item(2)->ZusatzEmpfaengerID, QStringLiteral("@Z@2"));

    // "~" first clears the done flags; an entry whose message is not in the list is skipped.
    gespeichert[QStringLiteral("G1")] = QStringLiteral("~;") + gruppe + QStringLiteral(";9;-1;;;V1");
    auto geleert = lauf({a});
    EXPECT_EQ(geleert->Messages().Count(), 3);
    EXPECT_EQ(geleert->Messages().CountErledigt(), 0);
}

TEST_F(Massenversand, FileNamesTakeTheAddresseesValuesSafeForTheFolder)
{
    const int32_t datei = medium(4, "Datei");
    ausgabe(datei, 4, dmDatei, [&](TBaseAusgabe& r) {
        // For D2 this gives "200123" for %KTONR%, "Kunde GmbH" for %KONTO%, nothing for %ANSP%
        // since there is no contact person, and ".pdf" for %EXT%, so "200123 Kunde GmbH.pdf".
        r.SDateiname(ordner.path() + QStringLiteral("/%KTONR% %KONTO%%ANSP%%EXT%"));
        r.fDruckDateiFormat = dfPDF;
    });
    // The slashes in the name would lead out of the target folder. They have to arrive as
    // underscores, which makes the name one single file below ordner.
    const int32_t ohneKunde = adresse(QStringLiteral("D1"), QStringLiteral("../../etc/passwd"));
    const int32_t mitKunde = adresse(QStringLiteral("D2"), QStringLiteral("Kunde GmbH"));
    // The two addresses choose the file medium through outputs of their own but give no file name
    // there, so the name pattern is the one of the list's output.
    ausgabe(datei, 4, dmDatei, {}, ohneKunde);
    ausgabe(datei, 4, dmDatei, {}, mitKunde);
    kunde(mitKunde, QStringLiteral("200123"));
    auto mm = lauf({ohneKunde, mitKunde});
    const QString ohne = nachricht(*mm, QStringLiteral("D1"))->Dateiname_Eff();
    EXPECT_EQ(ohne, ordner.path() + QStringLiteral("/%KTONR% .._.._etc_passwd.pdf")) << "no customer: the placeholder stays";
    EXPECT_EQ(nachricht(*mm, QStringLiteral("D2"))->Dateiname_Eff(), ordner.path() + QStringLiteral("/200123 Kunde GmbH.pdf"));
    EXPECT_TRUE(nachricht(*mm, QStringLiteral("D2"))->IDText().contains(QStringLiteral(" Kunde: 200123")));
    EXPECT_EQ(TMassMessenger::DefaultDateiname(dfPDF, true),
              QStringLiteral(".\\Export\\%ART%\\%DATUM%\\%ART2% %DATUM2% %KTONR% %KONTO%%ANSP%%EXT%"));
}

TEST_F(Massenversand, AnAddressWithoutLanguageStopsTheLoadingWithItsNumber)
{
    ausgabe(medium(1, "Drucker"), 1, dmDrucker);
    const int32_t a = adresse(QStringLiteral("L1"), QStringLiteral("Ohne Sprache"), {}, {}, false);
    // With a customer record the error names account 200777 and not address number L1, so the user
    // finds the entry by the number used in accounting.
    kunde(a, QStringLiteral("200777"));
    try {
        // Loading is expected to throw before a messenger is returned. anbieter then refers to a
        // provider that went with the abandoned run and must not be used after this call.
        lauf({a});
        ADD_FAILURE() << "loaded";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Sprache bei 200777 fehlt!"));
    }
}

TEST_F(Massenversand, MessagesWithoutMediumOrWithABadNumberAreReportedAndNothingPrints)
{
    // At this point the client has no media and no outputs, so nothing can be found for this
    // address. The media are added after the first block.
    const int32_t ohneMedium = adresse(QStringLiteral("V1"), QStringLiteral("Ohne Medium"));
    {
        Protokoll p;
        auto mm = lauf({ohneMedium});
        TMassMessengerDruck d(mm.get());
        d.Start();
        ASSERT_EQ(p.zeilen.size(), 1);
        EXPECT_EQ(p.zeilen[0], QStringLiteral("Adresse: V1 Ohne Medium Kein Ausgabemedium für die Liste \"Mahnung\"!"));
        EXPECT_EQ(anbieter->jobs, 0);
    }
    const int32_t fax = medium(2, "Fax");
    ausgabe(medium(1, "Drucker"), 1, dmDrucker);
    ausgabe(fax, 2, dmFax);
    const int32_t schlecht = adresse(QStringLiteral("V2"), QStringLiteral("Schlecht"), {}, QStringLiteral("Fax: 1234"));
    const int32_t leer = adresse(QStringLiteral("V3"), QStringLiteral("Leer"));
    // Without outputs of their own both addresses could end on the printer, where a fax number
    // does not matter. These outputs force the fax medium, so that the number is checked.
    ausgabe(fax, 2, dmFax, {}, schlecht);
    ausgabe(fax, 2, dmFax, {}, leer);
    Protokoll p;
    auto mm = lauf({schlecht, leer});
    TMassMessengerDruck d(mm.get());
    d.Start();
    // Both addressees are reported in one run: the first bad number does not end the check, so the
    // user can correct the whole list in one go.
    EXPECT_EQ(p.zeilen, (QStringList {QStringLiteral("Adresse: V2 Schlecht Fax-Nummer Fax: 1234 ist ungültig!"),
                                      QStringLiteral("Adresse: V3 Leer Fax-Nummer fehlt!")}));
    EXPECT_EQ(anbieter->jobs, 0);
    EXPECT_EQ(mm->Messages().CountErledigt(), 0);

    // A message without a form of its own prints on the program's standard form of its list; on
    // a list the program has no form for it is reported with its list as well.
    const int32_t ohneForm = adresse(QStringLiteral("V4"), QStringLiteral("Ohne Formular"));
    auto mm2 = lauf({ohneForm});
    nachricht(*mm2, QStringLiteral("V4"))->SetFormular(nullptr);
    EXPECT_TRUE(nachricht(*mm2, QStringLiteral("V4"))->Valid()) << nachricht(*mm2, QStringLiteral("V4"))->ValidationError().toStdString();
    // the delivery notes of the sales side, whose forms do not come with the accounting
    constexpr int16_t kLieferschein = 122;
    auto mm3 = lauf({ohneForm}, kLieferschein);
    nachricht(*mm3, QStringLiteral("V4"))->SetFormular(nullptr);
    // The receiver is still the one from the fax run, so its lines are dropped before the next run
    // adds its own.
    p.zeilen.clear();
    TMassMessengerDruck d2(mm3.get());
    d2.Start();
    EXPECT_EQ(p.zeilen, QStringList {QStringLiteral("Adresse: V4 Ohne Formular Kein Formular für die Liste \"Lieferschein\"!")});
    EXPECT_EQ(anbieter->jobs, 0);
}

TEST_F(Massenversand, TenAddresseesLeaveAPrinterJobMailsAndFilesAndAFailingMailStaysUndone)
{
    qktest::IppTestDrucker drucker;
    qktest::TinySmtpServer server;
    // The client's SMTP server, as its settings keep it.
    MandantDivEinstellung2->SSMTPHost(QStringLiteral("127.0.0.1"));
    MandantDivEinstellung2->SSMTPPort(server.port());
    MandantDivEinstellung2->SSMTPEncryption(smNoEncryption);
    ausgabe(medium(1, "Drucker"), 1, dmDrucker, [&](TBaseAusgabe& r) { r.SFormulardrucker(drucker.uri()); });
    ausgabe(medium(3, "E-Mail"), 3, dmEMail, [](TBaseAusgabe& r) {
        r.fVorschlag = true;
        r.fSMTP = true;
        r.SSMTP_SenderEMail(QStringLiteral("buchhaltung@firma.at"));
        r.fDruckDateiFormat = dfPDF;
    });
    const int32_t datei = medium(4, "Datei");
    ausgabe(datei, 4, dmDatei, [&](TBaseAusgabe& r) {
        r.SDateiname(ordner.path() + QStringLiteral("/%KONTO%%EXT%"));
        r.fDruckDateiFormat = dfPDF;
    });
    std::vector<int32_t> adressen;
    // The first letter of the number decides the way out: P has no e-mail address and is printed,
    // E goes by mail to its address, and D gets its own output to a file. D2 has an e-mail address
    // as well, to show that its own output wins over the proposed mail.
    const auto dazu = [&](const char* nr, const char* mail) {
        const QString n = QString::fromLatin1(nr);
        adressen.push_back(adresse(n, QStringLiteral("Firma ") + n, QString::fromLatin1(mail)));
        if (n.startsWith(QLatin1Char('D')))
            ausgabe(datei, 4, dmDatei, {}, adressen.back());
        return adressen.back();
    };
    dazu("P1", "");
    dazu("E1", "e1@kunde.at");
    dazu("D1", "");
    dazu("P2", "");
    dazu("E2", "e2@kunde.at");
    dazu("D2", "d2@kunde.at");
    dazu("P3", "");
    dazu("D3", "");
    dazu("P4", "");
    dazu("E3", "weg@kunde.at");
    // Set before the run, so the server turns down E3, the tenth and last message. The other nine
    // are through by then, so the error leaves a single message undone.
    server.refusedRecipient = "weg@kunde.at";

    auto mm = lauf(adressen);
    ASSERT_EQ(mm->Messages().Count(), 10);
    TMassMessengerDruck d(mm.get());
    try {
        // The refused recipient makes Start() throw, and reaching the next line is therefore the
        // failure. The state of the messages is checked after the catch.
        d.Start();
        ADD_FAILURE() << "the refused mail was not reported";
    } catch (const Exception& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    // Lists the numbers of messages that are marked done and were printed exactly once, in the
    // run's order. Checking both values also catches a message that was sent twice.
    const auto erledigt = [&](TMassMessenger& lauf) {
        QStringList nr;
        for (TMassMessage* m : lauf.Messages().Alle())
            if (m->Erledigt && m->DruckAnzahl == 1)
                nr << m->Adresse()->LNummer().trimmed();
        return nr;
    };
    EXPECT_EQ(erledigt(*mm), (QStringList {"P1", "E1", "D1", "P2", "E2", "D2", "P3", "D3", "P4"}));
    EXPECT_FALSE(nachricht(*mm, QStringLiteral("E3"))->Erledigt);
    EXPECT_EQ(nachricht(*mm, QStringLiteral("E3"))->DruckAnzahl, 0);
    // The provider is told that the mailing is complete only after a full run. With one message
    // left undone it has not been called; the repeat at the end brings it to 1.
    EXPECT_EQ(anbieter->erledigtGemeldet, 0);

    // The four printer letters share one job: one job at the printer with every addressee.
    const auto jobs = drucker.jobs();
    // The P messages are spread over the run with mails and files between them, yet they come out
    // as one job: messages are gathered by their output and not by their neighbours.
    ASSERT_EQ(jobs.size(), 1u);
    const QString pdf = ordner.file(QStringLiteral("druckauftrag.pdf"));
    // The printer keeps the received bytes in memory, while the text extraction reads a file, so
    // the document is written out first.
    qktest::writeAll(pdf, jobs[0].dokument);
    const QString seiten = qktest::PdfText(pdf, false);
    // Both places of %1 are filled by the one argument, so "P1" gives "P1 Firma P1", the recipient
    // text printed in the letter.
    for (const char* nr : {"P1", "P2", "P3", "P4"})
        EXPECT_TRUE(seiten.contains(QStringLiteral("%1 Firma %1").arg(QLatin1String(nr)))) << nr;
    EXPECT_FALSE(seiten.contains(QStringLiteral("Firma E1")));

    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails[0].recipients, QList<QByteArray> {"<e1@kunde.at>"});
    EXPECT_EQ(mails[1].recipients, QList<QByteArray> {"<e2@kunde.at>"});
    EXPECT_TRUE(mails[0].data.contains("Mahnung E1.pdf"));
    for (const char* nr : {"D1", "D2", "D3"}) {
        const QString f = ordner.file(QStringLiteral("Firma %1.pdf").arg(QLatin1String(nr)));
        EXPECT_TRUE(qktest::readAll(f).startsWith("%PDF")) << nr;
    }

    // The done flags went into the stored group texts after every job; the failed one runs again.
    gespeichert = anbieter->gespeichert;
    auto wieder = lauf(adressen);
    EXPECT_EQ(erledigt(*wieder), erledigt(*mm));
    server.refusedRecipient.clear();
    TMassMessengerDruck nochmal(wieder.get());
    nochmal.Start();
    // Ten messages are done although the second run sent only one. The server has three mails in
    // total, two from the first run and one from this, and the printer still has its single job.
    EXPECT_EQ(wieder->Messages().CountErledigt(), 10);
    EXPECT_EQ(server.mails().size(), 3);
    EXPECT_EQ(server.mails()[2].recipients, QList<QByteArray> {"<weg@kunde.at>"});
    EXPECT_EQ(drucker.jobs().size(), 1u) << "done messages are not printed again";
    EXPECT_EQ(anbieter->erledigtGemeldet, 1);
}

// A mailed letter is written into a private folder of its own and removed with it once sent:
// after a run of two mails the temporary folder holds none of the customers' documents, where
// before every "Mahnung <number>.pdf" stayed there, readable by every user of the machine.
TEST_F(Massenversand, MailedLettersLeaveNoDocumentInTheTemporaryFolder)
{
    qktest::TinySmtpServer server;
    MandantDivEinstellung2->SSMTPHost(QStringLiteral("127.0.0.1"));
    MandantDivEinstellung2->SSMTPPort(server.port());
    MandantDivEinstellung2->SSMTPEncryption(smNoEncryption);
    ausgabe(medium(3, "E-Mail"), 3, dmEMail, [](TBaseAusgabe& r) {
        r.fVorschlag = true;
        r.fSMTP = true;
        r.SSMTP_SenderEMail(QStringLiteral("buchhaltung@firma.at"));
        r.fDruckDateiFormat = dfPDF;
    });
    const std::vector<int32_t> adressen {adresse(QStringLiteral("E1"), QStringLiteral("Firma E1"), QStringLiteral("e1@kunde.at")),
                                         adresse(QStringLiteral("E2"), QStringLiteral("Firma E2"), QStringLiteral("e2@kunde.at"))};

    qktest::TempFolder temp;
    const QByteArray vorher = qgetenv("TMPDIR");
    // The run's temporary files are steered into an empty folder, so whatever is found there
    // afterwards came from this run. The variable counts for the whole process and is put back
    // right after Start(), before the first check that could leave the test.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    auto mm = lauf(adressen);
    TMassMessengerDruck d(mm.get());
    d.Start();
    qputenv("TMPDIR", vorher);
    // qgetenv gives an empty value both for an unset and for an empty variable. Removing it in
    // that case avoids leaving an empty TMPDIR behind for later tests.
    if (vorher.isEmpty())
        qunsetenv("TMPDIR");

    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_TRUE(mails[0].data.contains("Mahnung E1.pdf"));
    EXPECT_TRUE(mails[1].data.contains("Mahnung E2.pdf"));
    // What the run left there (the rich-text editor keeps a picture folder of its own).
    QStringList rest;
    // Subfolders, hidden entries and empty folders are listed too, so a private folder left behind
    // without its document would also be noticed.
    for (QDirIterator it(temp.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo f(it.next());
        if (!f.filePath().contains(QLatin1String("RichViewImages")))
            rest << QDir(temp.path()).relativeFilePath(f.filePath());
    }
    EXPECT_EQ(rest, QStringList {});
}

TEST_F(Massenversand, APdfCopyIsTheFilesOwnOrASecondOutputIntoAFolderThatGoesAfterwards)
{
    qktest::IppTestDrucker drucker;
    ausgabe(medium(1, "Drucker"), 1, dmDrucker, [&](TBaseAusgabe& r) { r.SFormulardrucker(drucker.uri()); });
    const int32_t datei = medium(4, "Datei");
    ausgabe(datei, 4, dmDatei, [&](TBaseAusgabe& r) {
        r.SDateiname(ordner.path() + QStringLiteral("/%KONTO%%EXT%"));
        r.fDruckDateiFormat = dfPDF;
    });
    const int32_t p1 = adresse(QStringLiteral("C1"), QStringLiteral("Kopie 1"));
    const int32_t p2 = adresse(QStringLiteral("C2"), QStringLiteral("Kopie 2"));
    const int32_t d1 = adresse(QStringLiteral("C3"), QStringLiteral("Kopie 3"));
    ausgabe(datei, 4, dmDatei, {}, d1);
    auto mm = lauf({p1, p2, d1});
    QStringList kopien;
    QList<QByteArray> inhalte;
    // The callback reads the file while it is being called, because the copy of a printed message
    // lies in a folder that is gone after the run. Collecting the names and opening the files
    // later would fail for C1 and C2.
    anbieter->OnGetPDFCopy = [&](TMassMessage* m, const QString& fn) {
        kopien << m->Adresse()->LNummer().trimmed() + QLatin1Char(' ') + QFileInfo(fn).fileName();
        inhalte << qktest::readAll(fn);
    };
    TMassMessengerDruck d(mm.get());
    d.Start();
    EXPECT_EQ(kopien, (QStringList {"C1 Mahnung C1.pdf", "C2 Mahnung C2.pdf", "C3 Kopie 3.pdf"}));
    for (const QByteArray& i : inhalte)
        EXPECT_TRUE(i.startsWith("%PDF"));
    // C1 and C2 share printer and form and would normally be one job. With a copy requested each
    // needs its own document, so the printer gets two jobs, and the file of C3 makes three in
    // total.
    EXPECT_EQ(drucker.jobs().size(), 2u) << "a message with a copy is a job of its own";
    EXPECT_EQ(anbieter->jobs, 3);
    EXPECT_TRUE(QFile::exists(ordner.file(QStringLiteral("Kopie 3.pdf"))));
    EXPECT_EQ(mm->Messages().CountErledigt(), 3);
}

TEST_F(Massenversand, APreviewMarksOnlyThePreviewAndAsksBeforeEveryFurtherJob)
{
    ausgabe(medium(1, "Drucker"), 1, dmDrucker);
    const int32_t a = adresse(QStringLiteral("V1"), QStringLiteral("Vorschau 1"));
    const int32_t b = adresse(QStringLiteral("V2"), QStringLiteral("Vorschau 2"));
    const int32_t c = adresse(QStringLiteral("V3"), QStringLiteral("Vorschau 3"));
    const int32_t zweites = form(2);
    auto mm = lauf({a, b, c});
    // A separate job still shares the preview; another form does not.
    nachricht(*mm, QStringLiteral("V2"))->SeparaterDruckjob = true;
    TFormular f2;
    f2.GetPB()->SetStatusFilter({4, 9});
    f2.SetKeyID(zweites);
    f2.GetPB()->Get(5);
    // The form is read from the database into f2 and given to the third message. A job has one
    // form, so V3 cannot join the preview of the others.
    nachricht(*mm, QStringLiteral("V3"))->SetFormular(&f2);
    QStringList gezeigt;
    // The hook takes the place of the preview window and notes the document's name. It is set for
    // the whole program and refers to the local list gezeigt, so it is cleared right after the
    // run.
    ListenDruck::SetVorschauHook([&](TReportEngine&, const QString& dokument, QWidget*) {
        gezeigt << dokument;
        return true;
    });
    TMassMessengerDruck d(mm.get());
    d.Preview = true;
    d.Start();
    ListenDruck::SetVorschauHook({});
    // V1 and V2 share one preview, named after its first message, and V3 has its own. That makes
    // two jobs and one question between them, while the preview mark is set on all three.
    EXPECT_EQ(gezeigt, (QStringList {"Mahnung V1", "Mahnung V3"}));
    EXPECT_EQ(anbieter->gefragt, 1) << "asked before the second job only";
    EXPECT_EQ(anbieter->jobs, 2);
    EXPECT_EQ(mm->Messages().CountErledigt(), 0);
    for (const char* nr : {"V1", "V2", "V3"})
        EXPECT_TRUE(nachricht(*mm, QString::fromLatin1(nr))->Erledigt_Preview) << nr;
    EXPECT_EQ(anbieter->erledigtGemeldet, 0) << "never after a preview";
}

TEST_F(Massenversand, AFormFormulaReadsTheAddressAndGivesAWholeNumberOrNone)
{
    TAdresse a;
    a.Init();
    a.SNummer(QStringLiteral("7"));
    TFormularFormelHlp hlp;
    hlp.Adresse = &a;
    const struct {
        const char* formel;
        int32_t code;
    } faelle[] = {{"=1+2", 3}, {"1+2", 3}, {"'abc'", 0}, {"2.6", 3}, {"Adresse.Nummer", 7}, {"=Adresse.Nummer", 7}};
    for (const auto& f : faelle)
        EXPECT_EQ(hlp.CalcFF(QString::fromLatin1(f.formel)), f.code) << f.formel;
}


// The window as a calling window opens it: provider and list set, shown in change mode.
class Fenster : public Massenversand {
protected:
    TfmMassMessenger* oeffnen(const std::vector<int32_t>& adressen)
    {
        auto* f = TFormBaseDetail::CreateModless<TfmMassMessenger>(host, nullptr);
        auto p = std::make_unique<Anbieter>();
        p->adressen = adressen;
        // The window's messenger owns the provider, so anbieter becomes invalid when the window is
        // deleted. Tests that look at it after closing do so before the deferred deletion is
        // carried out.
        anbieter = p.get();
        f->mm()->SetDataProvider(std::move(p));
        f->mm()->Basis_ListenID = kMahnung;
        f->ShowData(dmChange);
        QApplication::setActiveWindow(f);
        // The messages are loaded once the window is shown, so the events have to be processed
        // before a test looks at the list.
        QApplication::processEvents();
        return f;
    }
    // Reads the six fixed columns, 0 to 5. Column 6 belongs to the kind of mailing and is checked
    // separately where it matters.
    static QStringList zeile(TfmMassMessenger* f, int i)
    {
        QStringList t;
        for (int s = 0; s < 6; ++s)
            t << f->vtvData->topLevelItem(i)->text(s);
        return t;
    }
};

TEST_F(Fenster, TheRunLoadsAfterShowingAndF12PrintsAllInOneJobAfterTheQuestion)
{
    qktest::IppTestDrucker drucker;
    ausgabe(medium(1, "Drucker"), 1, dmDrucker, [&](TBaseAusgabe& r) { r.SFormulardrucker(drucker.uri()); });
    const int32_t a = adresse(QStringLiteral("W1"), QStringLiteral("Fenster Eins"));
    const int32_t b = adresse(QStringLiteral("W2"), QStringLiteral("Fenster Zwei"));
    // The window deletes itself after closing. QPointer turns null at that moment, which lets the
    // test check the deletion without touching a dangling pointer.
    QPointer<TfmMassMessenger> f = oeffnen({a, b});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Massenversand Mahnung"));
    ASSERT_EQ(f->vtvData->topLevelItemCount(), 2);
    EXPECT_EQ(zeile(f, 0), (QStringList {"", "Drucker", drucker.uri(), "spz. Mahnung 1", "W1", "Fenster Eins"}));
    EXPECT_EQ(f->vtvData->headerItem()->text(6), QStringLiteral("Text")) << "the kind's column";
    EXPECT_EQ(f->lbAnzahl->text(), QStringLiteral("1")) << "the first row is selected";
    EXPECT_FALSE(f->cbAlle->isVisible()) << "the client has no PDF password";

    Taste(f->vtvData, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(f->lbAnzahl->text(), QStringLiteral("2"));
    // Acts on both selected messages, so two rows become four. The copies follow the regular ones,
    // and row 2 is therefore the copy of W1.
    f->miZusatzHinzufuegen->trigger();
    ASSERT_EQ(f->vtvData->topLevelItemCount(), 4);
    EXPECT_EQ(zeile(f, 2).mid(4), (QStringList {"W1", "Fenster Eins"}));

    ui.services.ExpectMessage(QStringLiteral("Alle 4 noch nicht erledigten drucken?"), mrYes);
    Taste(f->vtvData, Qt::Key_F12);
    ASSERT_EQ(drucker.jobs().size(), 1u) << "four letters on one printer are one job";
    EXPECT_EQ(anbieter->erledigtGemeldet, 1);
    // A group text has four leading fields and five for each message. W1 has its regular message
    // and one copy, which gives 4 + 2 * 5 = 14 fields.
    EXPECT_EQ(teile(anbieter->gespeichert.value(QStringLiteral("W1"))).size(), 4 + 2 * 5) << "the regular and the additional one";
    // A window closed with deleteLater() is freed by a DeferredDelete event, which processEvents()
    // does not deliver here. Sending these events by hand lets the test see whether the window
    // goes or stays.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(f) << "printing all closes the window";
}

TEST_F(Fenster, ClosingAfterChangesAsksAndCancelKeepsTheWindow)
{
    ausgabe(medium(1, "Drucker"), 1, dmDrucker);
    const int32_t a = adresse(QStringLiteral("X1"), QStringLiteral("Schliessen"));
    QPointer<TfmMassMessenger> f = oeffnen({a});
    ASSERT_TRUE(f);
    f->miZusatzHinzufuegen->trigger();
    ASSERT_EQ(f->vtvData->topLevelItemCount(), 2);
    const QString frage = QStringLiteral("Datensätze wurden geändert, aber nicht gedruckt!");
    ui.services.ExpectMessage(frage, mrCancel);
    Taste(f->vtvData, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(f) << "cancel keeps the window";

    // Removing the additional addressee marks its group; "no" closes without storing it.
    f->vtvData->clearSelection();
    f->vtvData->topLevelItem(1)->setSelected(true);
    f->miZusatzLoeschen->trigger();
    EXPECT_EQ(f->vtvData->topLevelItemCount(), 1);
    EXPECT_EQ(f->mm()->ChangedGroups(), QStringList {QStringLiteral("X1")});
    ui.services.ExpectMessage(frage, mrNo);
    Taste(f->vtvData, Qt::Key_Escape);
    // Closing has already happened, but the window is not deleted yet, so the provider and the
    // messages can still be checked. These checks have to stay in front of the deferred deletion
    // below.
    EXPECT_TRUE(anbieter->gespeichert.isEmpty());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->vtvData->topLevelItemCount(), 0) << "closing empties the list";
    EXPECT_EQ(f->mm()->Messages().Count(), 1) << "the messages stay for the caller";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(f);
}


TEST_F(Fenster, TheOptionsChangeTheSelectedMessagesAndShowDiverseWhereTheyDiffer)
{
    ausgabe(medium(1, "Drucker"), 1, dmDrucker, [](TBaseAusgabe& r) { r.SFormulardrucker(QStringLiteral("ipp://127.0.0.1:1/eins")); });
    const int32_t mail = medium(3, "E-Mail");
    ausgabe(mail, 3, dmEMail);
    const int32_t a = adresse(QStringLiteral("O1"), QStringLiteral("Optionen Eins"));
    const int32_t b = adresse(QStringLiteral("O2"), QStringLiteral("Optionen Zwei"));
    QPointer<TfmMassMessenger> f = oeffnen({a, b});
    ASSERT_TRUE(f);
    QTest::mouseClick(f->nbOptionen, Qt::LeftButton);
    EXPECT_TRUE(f->pnOptionen->isVisible());
    EXPECT_EQ(f->nxAlleOptionen->currentWidget()->objectName(), QStringLiteral("Vorgabe"));
    EXPECT_EQ(f->edAusgabemedium->text(), QStringLiteral("1"));
    // With one message selected the page shows that message's values: the code of its medium, and
    // the printer named by the list's output.
    EXPECT_EQ(f->edDrucker->text(), QStringLiteral("ipp://127.0.0.1:1/eins"));

    // The first message goes by e-mail: its medium page, then its address, typed and left.
    FeldTippe(f->edAusgabemedium, QStringLiteral("3"));
    TMassMessage* m1 = nachricht(*f->mm(), QStringLiteral("O1"));
    EXPECT_EQ(m1->Ausgabemedium_ID(), mail);
    EXPECT_EQ(f->nxMedium->currentWidget()->objectName(), QStringLiteral("EMail"));
    FeldTippe(f->edEMail, QStringLiteral("neu@kunde.at"));
    EXPECT_EQ(m1->Empfaenger_EMail, QStringLiteral("neu@kunde.at"));
    // Column 2 shows where the letter goes. It held the printer while the medium was 1 and shows
    // the typed e-mail address now that the message is a mail.
    EXPECT_EQ(f->vtvData->topLevelItem(0)->text(2), QStringLiteral("neu@kunde.at"));
    EXPECT_TRUE(m1->Valid());

    // Both selected: mixed media, "Diverse" where they differ; a printer typed for both is
    // stored in both, the e-mail address stays the first one's.
    Taste(f->vtvData, Qt::Key_Down, Qt::ShiftModifier);
    // The first message is a mail and the second still a letter for the printer, so the medium
    // page, the medium's name and the separate job box cannot show one common value.
    ASSERT_EQ(f->mm()->Messages().SelectedItems().size(), 2u);
    EXPECT_EQ(f->nxMedium->currentWidget()->objectName(), QStringLiteral("Gemischt"));
    EXPECT_EQ(f->lbAusgabemedium->text(), QStringLiteral("Diverse"));
    EXPECT_EQ(f->edEMail->text(), QStringLiteral("Diverse"));
    EXPECT_FALSE(f->edEMail->isEnabled());
    EXPECT_EQ(f->cbSeparaterDruckjob->checkState(), Qt::PartiallyChecked);

    // Back to the master data: the first message's own output keeps the e-mail medium.
    Taste(f->vtvData, Qt::Key_Up);
    // The cursor key without Shift reduces the selection to the first row, so the reset below
    // touches only m1.
    ASSERT_EQ(f->mm()->Messages().SelectedItems().size(), 1u);
    QTest::mouseClick(f->nbZuruecksetzen, Qt::LeftButton);
    EXPECT_EQ(m1->Ausgabemedium_ID(), mail) << "the addressee's own output names the medium now";
    EXPECT_TRUE(m1->Empfaenger_EMail.isEmpty()) << "the address has none";
    ui.services.ExpectMessage(QStringLiteral("Datensätze wurden geändert, aber nicht gedruckt!"), mrNo);
    f->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}


// The printers this computer offers: the tests' machine has no print scheduler, so a list stands
// in for its destinations (trays are asked from the printers themselves).
class Druckerfenster : public Fenster {
protected:
    // The list is handed over as a function that is called later, so it holds its own copy of the
    // names and not a reference to this parameter.
    void drucker(QStringList namen) { Printerinfo::SetDruckerliste([namen] { return namen; }); }
    void TearDown() override
    {
        // The replacement list applies to the whole program, so it is taken back before the window
        // fixture is torn down and later tests see the real printers again.
        Printerinfo::SetDruckerliste(nullptr);
        Fenster::TearDown();
    }
};

TEST_F(Druckerfenster, PrinterAndTraysAreChosenAmongTheInstalledOnesAndDifferingTraysAreLeftAlone)
{
    qktest::IppTestDrucker ipp;
    // Two printers are offered: a mere name and the address of the running test printer, which can
    // answer the question for its trays. "Alter Drucker" is left out on purpose, so it counts as
    // no longer installed.
    drucker({QStringLiteral("Empfang"), ipp.uri()});
    const QString weg = QStringLiteral("Alter Drucker");
    ausgabe(medium(1, "Drucker"), 1, dmDrucker, [&](TBaseAusgabe& r) { r.SFormulardrucker(weg); });
    const int32_t a = adresse(QStringLiteral("P1"), QStringLiteral("Drucker Eins"));
    const int32_t b = adresse(QStringLiteral("P2"), QStringLiteral("Drucker Zwei"));
    QPointer<TfmMassMessenger> f = oeffnen({a, b});
    ASSERT_TRUE(f);
    QTest::mouseClick(f->nbOptionen, Qt::LeftButton);
    TMassMessage* m1 = nachricht(*f->mm(), QStringLiteral("P1"));
    TMassMessage* m2 = nachricht(*f->mm(), QStringLiteral("P2"));

    // A printer whose driver is gone: locked, offered for removal by the red "X".
    EXPECT_EQ(f->edDrucker->text(), weg);
    EXPECT_FALSE(f->edDrucker->isEnabled());
    ASSERT_TRUE(f->nbDruckerLoeschen->isVisible());
    ui.services.ExpectMessage(QStringLiteral("Der Druckertreiber \"%1\" existiert nicht (mehr)").arg(weg), mrYes);
    QTest::mouseClick(f->nbDruckerLoeschen, Qt::LeftButton);
    EXPECT_TRUE(m1->FormularDrucker.isEmpty());
    EXPECT_EQ(m2->FormularDrucker, weg) << "only the selected message";
    EXPECT_EQ(f->vtvData->topLevelItem(0)->text(2), QStringLiteral("Windows Standarddrucker"));
    EXPECT_FALSE(f->nbDruckerLoeschen->isVisible());
    EXPECT_FALSE(f->edSchacht1->isEnabled()) << "no printer, no trays";

    // An installed printer offers its trays; the following pages take the first page's tray.
    FeldTippe(f->edDrucker, ipp.uri());
    EXPECT_EQ(m1->FormularDrucker, ipp.uri());
    ASSERT_TRUE(f->edSchacht1->isEnabled());
    // Typing the first page's tray fills the following pages' tray with the same value, since that
    // one had not been chosen yet.
    FeldTippe(f->edSchacht1, QStringLiteral("tray-2"));
    EXPECT_EQ(m1->Schacht_ErsteSeite, QStringLiteral("tray-2"));
    EXPECT_EQ(m1->Schacht_Folgeseite, QStringLiteral("tray-2"));
    EXPECT_EQ(f->vtvData->topLevelItem(0)->text(2), ipp.uri() + QStringLiteral(" tray-2 tray-2"));
    // A tray the printer does not have opens its trays.
    ui.services.ExpectModal(QStringLiteral("fmSchachtB"), [&](TFormBase* w) {
        auto* wahl = static_cast<TfmSchachtB*>(w);
        EXPECT_EQ(wahl->fDrucker, ipp.uri());
        Taste(wahl->lvData, Qt::Key_End);
        Taste(wahl->lvData, Qt::Key_Return);
    });
    FeldTippe(f->edSchacht2, QStringLiteral("fach"));
    EXPECT_EQ(m1->Schacht_Folgeseite, QStringLiteral("manual"));

    // Both selected with different printers: printer and trays read "Diverse" and are locked.
    Taste(f->vtvData, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(f->mm()->Messages().SelectedItems().size(), 2u);
    // m1 now has the test printer and m2 still the missing one. Trays belong to a printer, so with
    // different printers there is no common tray list to choose from either.
    for (TMkSpeedEdit* e : {f->edDrucker, f->edSchacht1, f->edSchacht2}) {
        EXPECT_EQ(e->text(), QStringLiteral("Diverse")) << e->objectName().toStdString();
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    }
    EXPECT_FALSE(f->nbDruckerLoeschen->isVisible());

    // The second one alone gets the same printer and another tray.
    Taste(f->vtvData, Qt::Key_Up);
    Taste(f->vtvData, Qt::Key_Down);
    ASSERT_EQ(f->mm()->Messages().SelectedItems().front(), m2);
    ui.services.ExpectMessage(QStringLiteral("Der Druckertreiber \"%1\"").arg(weg), mrYes);
    QTest::mouseClick(f->nbDruckerLoeschen, Qt::LeftButton);
    FeldTippe(f->edDrucker, ipp.uri());
    FeldTippe(f->edSchacht1, QStringLiteral("main"));
    EXPECT_EQ(m2->Schacht_ErsteSeite, QStringLiteral("main"));

    // Both again: one printer, differing trays; the first page's tray they share is stored in
    // both, the following pages' tray that differs stays each one's own.
    Taste(f->vtvData, Qt::Key_Up, Qt::ShiftModifier);
    // Shift+Up extends the selection from the second row to the first. Now both have the same
    // printer, so the printer field is open, while the first page's trays are "tray-2" and "main"
    // and read "Diverse".
    ASSERT_EQ(f->mm()->Messages().SelectedItems().size(), 2u);
    EXPECT_EQ(f->edDrucker->text(), ipp.uri());
    EXPECT_TRUE(f->edDrucker->isEnabled());
    EXPECT_EQ(f->edSchacht1->text(), QStringLiteral("Diverse"));
    EXPECT_EQ(f->edSchacht2->text(), QStringLiteral("Diverse"));
    EXPECT_FALSE(f->edSchacht2->isEnabled());
    ui.services.ExpectMessage(QStringLiteral("Datensätze wurden geändert, aber nicht gedruckt!"), mrNo);
    f->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Druckerfenster, AnotherFormBringsItsPrinterUnlessTheListsOutputNamesOne)
{
    qktest::IppTestDrucker ipp;
    drucker({QStringLiteral("Empfang"), ipp.uri()});
    const int32_t knoten = ausgabe(medium(1, "Drucker"), 1, dmDrucker);
    const int32_t zweites = form(2);
    // The forms' printers for all users.
    Druckerzuordnung::Schreiben(formular, 0, QStringLiteral("Empfang"), QString(), QString());
    Druckerzuordnung::Schreiben(zweites, 0, ipp.uri(), QStringLiteral("tray-1"), QStringLiteral("manual"));
    const int32_t a = adresse(QStringLiteral("F1"), QStringLiteral("Formular Eins"));

    const struct {
        const char* fall;
        const char* listenDrucker;
        QString danach;
    } faelle[] = {{"the list's output names no printer", "", ipp.uri() + QStringLiteral(" tray-1 manual")},
                  {"the list's output names one", "Empfang", QStringLiteral("Empfang")}};
    // Runs the same steps twice and changes just the printer in the list's output. The output is
    // updated before the window opens, because the run reads it while loading.
    for (const auto& c : faelle) {
        TBaseAusgabe k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyID(knoten);
        k.GetPB()->Get(5);
        ASSERT_EQ(k.GetPB()->status(), 0);
        k.SFormulardrucker(QString::fromLatin1(c.listenDrucker));
        k.GetPB()->SetStatusFilter({});
        k.GetPB()->Update();
        QPointer<TfmMassMessenger> f = oeffnen({a});
        ASSERT_TRUE(f) << c.fall;
        QTest::mouseClick(f->nbOptionen, Qt::LeftButton);
        TMassMessage* m = nachricht(*f->mm(), QStringLiteral("F1"));
        // Both cases start with "Empfang" for different reasons: in the first the printer comes
        // from form 1, in the second from the list's output. The change to form 2 separates them:
        // the first moves to the test printer with its trays, the second stays.
        EXPECT_EQ(m->FormularDrucker, QStringLiteral("Empfang")) << c.fall;
        FeldTippe(f->edFormular, QStringLiteral("2"));
        EXPECT_EQ(m->Formular_ID(), zweites) << c.fall;
        EXPECT_EQ(f->vtvData->topLevelItem(0)->text(2), c.danach) << c.fall;
        EXPECT_EQ(f->edDrucker->text(), m->FormularDrucker) << c.fall;
        ui.services.ExpectMessage(QStringLiteral("Datensätze wurden geändert, aber nicht gedruckt!"), mrNo);
        f->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}


TEST_F(Fenster, TheColumnWidthsStayInTheProfileOfTheListsKindOfRun)
{
    // The window settings as the login reads them, freed as the logout does.
    struct Profile {
        Profile() { LoadFormProfiles(); }
        ~Profile() { FreeFormProfiles(); }
    } profil;
    ausgabe(medium(1, "Drucker"), 1, dmDrucker);
    const int32_t a = adresse(QStringLiteral("B1"), QStringLiteral("Breite Eins"));
    QPointer<TfmMassMessenger> f = oeffnen({a});
    ASSERT_TRUE(f);
    const int spalten = f->vtvData->columnCount();
    const int vorgabe = f->vtvData->columnWidth(5);
    // Adds to the width found and does not set a fixed one, so the new value is certain to differ
    // from the default whatever font or style is in use.
    f->vtvData->header()->resizeSection(5, vorgabe + 77);
    // Nothing about the messages was changed, so the window closes without a question, and the
    // column widths are stored on the way.
    Taste(f->vtvData, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(f);
    // The list number is part of the key, here "fmMassMessenger~111", so mailings of different
    // lists keep separate widths.
    const QString schluessel = QStringLiteral("fmMassMessenger~%1").arg(kMahnung);
    ASSERT_NE(PersistentFormStates->Find(schluessel), nullptr) << "the state of this list's run";

    f = oeffnen({a});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->vtvData->columnWidth(5), vorgabe + 77);
    Taste(f->vtvData, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Widths stored for another set of columns are not taken.
    QByteArray d;
    QDataStream out(&d, QIODevice::WriteOnly);
    // One width more than the window has columns. The count does not fit, so the stored widths
    // must be ignored as a whole; column 0 would otherwise be 250 wide.
    out << QList<qint32>(spalten + 1, 250);
    PersistentFormStates->GetFormState(schluessel)->GetCustomInfo().buffer() = d;
    f = oeffnen({a});
    ASSERT_TRUE(f);
    EXPECT_NE(f->vtvData->columnWidth(0), 250);
    Taste(f->vtvData, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}


TEST_F(Fenster, AHeaderClickSortsAscendingThenDescendingThenNotAtAll)
{
    ausgabe(medium(1, "Drucker"), 1, dmDrucker);
    const int32_t mail = medium(3, "E-Mail");
    ausgabe(mail, 3, dmEMail, [](TBaseAusgabe& r) { r.fVorschlag = true; });
    const int32_t a = adresse(QStringLiteral("S3"), QStringLiteral("Sortiert C"));
    const int32_t b = adresse(QStringLiteral("S1"), QStringLiteral("Sortiert A"), QStringLiteral("s1@sort.at"));
    const int32_t c = adresse(QStringLiteral("S2"), QStringLiteral("Sortiert B"));
    QPointer<TfmMassMessenger> f = oeffnen({a, b, c});
    ASSERT_TRUE(f);
    // Set on the message directly, past the window, so the display has to be refreshed below
    // before the order is read. The data is now: S1 mail and open, S3 printer and open, S2 printer
    // and done.
    nachricht(*f->mm(), QStringLiteral("S2"))->Erledigt = true;
    const auto reihe = [&] {
        QStringList t;
        for (TMassMessage* m : f->Anzeige())
            t << m->Adresse()->LNummer().trimmed();
        return t;
    };
    const auto klick = [&](int spalte) {
        QHeaderView* h = f->vtvData->header();
        // Aims five pixels inside the column's left edge and at half the height of the header,
        // using the current scroll position, so the click lands in the wanted column.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(spalte) + 5, h->height() / 2));
        QApplication::processEvents();
        return reihe();
    };
    f->ListeAktualisieren();
    EXPECT_EQ(reihe(), (QStringList {"S3", "S1", "S2"})) << "unsorted: the run's order";
    // "Ktonr": the addressee texts.
    EXPECT_EQ(klick(4), (QStringList {"S1", "S2", "S3"}));
    EXPECT_EQ(klick(4), (QStringList {"S3", "S2", "S1"}));
    // The third click on the same column ends the sorting and brings back the order in which the
    // run was loaded.
    EXPECT_EQ(klick(4), (QStringList {"S3", "S1", "S2"}));
    // "Art": the higher medium code first, then not done before done, then by number; only the
    // medium turns round.
    EXPECT_EQ(klick(1), (QStringList {"S1", "S3", "S2"}));
    EXPECT_EQ(klick(1), (QStringList {"S3", "S2", "S1"}));
    // "Erledigt": not done first; ties by the higher medium code.
    klick(1);
    EXPECT_EQ(klick(0), (QStringList {"S1", "S3", "S2"}));
    // Only the done state is turned round: the finished S2 comes first, and the open S1 and S3
    // keep their order by medium code.
    EXPECT_EQ(klick(0), (QStringList {"S2", "S1", "S3"}));
    ui.services.ExpectMessage(QStringLiteral("Datensätze wurden geändert, aber nicht gedruckt!"), mrNo);
    f->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}


TEST_F(Fenster, FormLanguageAndContactPersonAreTypedByTheirCodes)
{
    ausgabe(medium(1, "Drucker"), 1, dmDrucker);
    const int32_t mail = medium(3, "E-Mail");
    ausgabe(mail, 3, dmEMail, [](TBaseAusgabe& r) { r.fVorschlag = true; });
    const int32_t zweites = form(2);
    MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& r) {
        r.SSprache(QStringLiteral("EN"));
        r.SBezeichnung(QStringLiteral("Englisch"));
    });
    const int32_t a = adresse(QStringLiteral("T1"), QStringLiteral("Tippen GmbH"));
    MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& r) {
        r.fAdresse_ID = a;
        r.fAbteilung_Code = 2;
        r.fCode = 7;
        r.SNachname(QStringLiteral("Berger"));
        r.SE_Mail(QStringLiteral("berger@tippen.at"));
    });
    QPointer<TfmMassMessenger> f = oeffnen({a});
    ASSERT_TRUE(f);
    QTest::mouseClick(f->nbOptionen, Qt::LeftButton);
    TMassMessage* m = nachricht(*f->mm(), QStringLiteral("T1"));
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("1"));
    EXPECT_EQ(f->edSprache->text(), QStringLiteral("D"));
    EXPECT_EQ(f->lbSprache->text(), QStringLiteral("Deutsch"));

    FeldTippe(f->edFormular, QStringLiteral("2"));
    EXPECT_EQ(m->Formular_ID(), zweites);
    EXPECT_EQ(f->vtvData->topLevelItem(0)->text(3), QStringLiteral("spz. Mahnung 2"));
    // Typed in small letters on purpose: the language is found all the same, and the message takes
    // over its stored spelling "EN".
    FeldTippe(f->edSprache, QStringLiteral("en"));
    EXPECT_EQ(m->Sprache_Sprache, QStringLiteral("EN"));
    EXPECT_EQ(f->lbSprache->text(), QStringLiteral("Englisch"));

    // The contact person's e-mail address makes the letter an e-mail to that person.
    FeldTippe(f->edAnsprechpartner, QStringLiteral("2/7"));
    ASSERT_NE(m->Ansprechpartner(), nullptr);
    EXPECT_EQ(m->Empfaenger_EMail, QStringLiteral("berger@tippen.at"));
    EXPECT_EQ(m->Ausgabemedium_ID(), mail);
    EXPECT_EQ(f->vtvData->topLevelItem(0)->text(2), QStringLiteral("berger@tippen.at"));

    // An unknown contact person is refused and changes nothing.
    ui.services.ExpectMessage(QStringLiteral("Einen Ansprechpartner 2/8 gibt es bei dieser Adresse nicht."), mrOk);
    FeldTippe(f->edAnsprechpartner, QStringLiteral("2/8"));
    // The earlier person is still set after the refused 2/8, so a wrong input does not clear the
    // field's value in the message.
    EXPECT_EQ(m->Ansprechpartner()->fCode, 7);
    ui.services.ExpectMessage(QStringLiteral("Datensätze wurden geändert, aber nicht gedruckt!"), mrNo);
    f->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}


TEST_F(Fenster, TheKindsFrameShowsAndStoresItsOptionsOfTheSelection)
{
    ausgabe(medium(1, "Drucker"), 1, dmDrucker);
    const int32_t a = adresse(QStringLiteral("R1"), QStringLiteral("Rahmen Eins"));
    const int32_t b = adresse(QStringLiteral("R2"), QStringLiteral("Rahmen Zwei"));
    QPointer<TfmMassMessenger> f = oeffnen({a, b});
    ASSERT_TRUE(f);
    auto* rahmen = dynamic_cast<Rahmen*>(f->frmCustomOptions());
    ASSERT_NE(rahmen, nullptr);
    QTest::mouseClick(f->nbOptionen, Qt::LeftButton);
    EXPECT_TRUE(rahmen->cbBriefkopf->isEnabled());
    EXPECT_EQ(rahmen->cbBriefkopf->checkState(), Qt::Checked);
    // Only the first row is selected after opening, so the click changes R1 and leaves R2 with its
    // letterhead. That difference is what makes the box grey once both are selected.
    QTest::mouseClick(rahmen->cbBriefkopf, Qt::LeftButton);
    EXPECT_FALSE(static_cast<Optionen*>(nachricht(*f->mm(), QStringLiteral("R1"))->CustomOptions())->briefkopf);
    EXPECT_EQ(f->vtvData->topLevelItem(0)->text(6), QStringLiteral("ohne Briefkopf")) << "the list shows it at once";
    Taste(f->vtvData, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(rahmen->cbBriefkopf->checkState(), Qt::PartiallyChecked);
    // Storing the window's controls leaves a grey box's options as they are.
    f->AuswahlSpeichern();
    EXPECT_TRUE(static_cast<Optionen*>(nachricht(*f->mm(), QStringLiteral("R2"))->CustomOptions())->briefkopf);
    f->vtvData->clearSelection();
    EXPECT_FALSE(rahmen->cbBriefkopf->isEnabled());
    // No question is expected on closing, although R1 was changed: the letterhead flag is not part
    // of the text that GetasStringEx() returns, so it leaves the message's settings text as it
    // was.
    f->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST_F(Fenster, FormMediumLanguageAndContactPersonAreChosenFromTheirListsWithF4AndTheFileNameFromTheSaveDialog)
{
    ausgabe(medium(1, "Drucker"), 1, dmDrucker);
    const int32_t datei = medium(4, "Datei");
    ausgabe(datei, 4, dmDatei);
    MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& r) {
        r.SSprache(QStringLiteral("EN"));
        r.SBezeichnung(QStringLiteral("Englisch"));
    });
    const int32_t a = adresse(QStringLiteral("L1"), QStringLiteral("Listen GmbH"));
    const int32_t b = adresse(QStringLiteral("L2"), QStringLiteral("Andere GmbH"));
    // Each address gets one person, both in department 2 but with different codes. A list that was
    // not limited to the message's address would show two rows.
    for (auto [adr, code] : {std::pair {a, 7}, std::pair {b, 9}})
        MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& r) {
            r.fAdresse_ID = adr;
            r.fAbteilung_Code = 2;
            r.fCode = code;
            r.SNachname(QStringLiteral("Person %1").arg(code));
        });
    const int32_t zweites = form(2);
    QPointer<TfmMassMessenger> f = oeffnen({a, b});
    ASSERT_TRUE(f);
    QTest::mouseClick(f->nbOptionen, Qt::LeftButton);
    TMassMessage* m = nachricht(*f->mm(), QStringLiteral("L1"));
    f->vtvData->setCurrentItem(f->vtvData->topLevelItem(0));
    QApplication::processEvents();
    ASSERT_EQ(f->mm()->Messages().SelectedItems().size(), 1u);
    ASSERT_EQ(f->mm()->Messages().SelectedItems().front(), m);
    // Chooses the row of the list whose first column reads text, with Enter.
    const auto waehlen = [&](const char* klasse, const QString& text, std::function<void(TFormCustomBrowse*)> pruefen = {}, int spalte = 0) {
        ui.services.ExpectModal(QString::fromLatin1(klasse), [text, pruefen, spalte](TFormBase* fb) {
            auto* liste = static_cast<TFormCustomBrowse*>(fb);
            if (pruefen)
                pruefen(liste);
            QTreeWidgetItem* it = liste->lvData->findItems(text, Qt::MatchExactly, spalte).value(0);
            // Stops the handler when the row is missing, so that Enter does not choose whatever
            // row happens to be current.
            ASSERT_NE(it, nullptr) << text.toStdString();
            liste->lvData->setCurrentItem(it);
            Taste(liste->lvData, Qt::Key_Return);
        });
    };
    // The forms of the message's list.
    waehlen("TfmFormularB", QStringLiteral("2"), [](TFormCustomBrowse* liste) {
        EXPECT_EQ(static_cast<TfmFormularB*>(liste)->ListenId(), kMahnung);
    }, 2);
    Taste(f->edFormular, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(m->Formular_ID(), zweites);
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("2"));
    // A choice reads the forms the run holds again.
    {
        // Changes the form in the database while the window is open. The run keeps the forms it
        // has read, so the row still shows the old variant until the next choice from the list.
        TFormular geaendert;
        geaendert.GetPB()->SetStatusFilter({4, 9});
        geaendert.SetKeyID(zweites);
        geaendert.GetPB()->Get(5);
        ASSERT_EQ(geaendert.GetPB()->status(), 0);
        geaendert.SVariante(QStringLiteral("Neu 2"));
        geaendert.GetPB()->SetStatusFilter({});
        geaendert.GetPB()->Update();
    }
    EXPECT_EQ(f->vtvData->topLevelItem(0)->text(3), QStringLiteral("spz. Mahnung 2"));
    // Chooses the form that is already set. The message's form stays the same, and what the check
    // below sees is the fresh text "Neu 2".
    waehlen("TfmFormularB", QStringLiteral("2"), {}, 2);
    Taste(f->edFormular, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(f->vtvData->topLevelItem(0)->text(3), QStringLiteral("spz. Neu 2"));

    waehlen("TfmSpracheB", QStringLiteral("EN"));
    Taste(f->edSprache, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(m->Sprache_Sprache, QStringLiteral("EN"));
    EXPECT_EQ(f->lbSprache->text(), QStringLiteral("Englisch"));

    // Only the persons of the message's own address are offered.
    waehlen("TfmAnsprechpartnerB", QStringLiteral("2"), [](TFormCustomBrowse* liste) { EXPECT_EQ(liste->lvData->topLevelItemCount(), 1); });
    Taste(f->edAnsprechpartner, Qt::Key_F4);
    QApplication::processEvents();
    ASSERT_NE(m->Ansprechpartner(), nullptr);
    EXPECT_EQ(m->Ansprechpartner()->fCode, 7);

    waehlen("TfmAusgabemediumB", QStringLiteral("4"));
    Taste(f->edAusgabemedium, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(m->Ausgabemedium_ID(), datei);
    ASSERT_EQ(f->nxMedium->currentWidget()->objectName(), QStringLiteral("Dateiname"));

    // The save dialog names the file of the one selected message.
    const QString ziel = QDir(QDir::tempPath()).filePath(QStringLiteral("Listen-Brief"));
    // The dialog returns a name without an extension. The window adds ".pdf", and both the edit
    // field and the message hold the completed name.
    ui.services.ExpectFileDialog(ziel);
    f->acDateiname->trigger();
    QApplication::processEvents();
    EXPECT_EQ(f->edDateiname->text(), ziel + QStringLiteral(".pdf"));
    EXPECT_EQ(m->Dateiname, ziel + QStringLiteral(".pdf"));
    // With two selected it refuses.
    Taste(f->vtvData, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(f->mm()->Messages().SelectedItems().size(), 2u);
    // A file name belongs to one letter. With two messages selected the action stops with this
    // message, and no file dialog is announced because none may open.
    ui.services.ExpectMessage(QStringLiteral("Zum auswählen einer Zieldatei muss genau ein Datensatz markiert sein!"), mrOk);
    f->acDateiname->trigger();
    QApplication::processEvents();
    ui.services.ExpectMessage(QStringLiteral("Datensätze wurden geändert, aber nicht gedruckt!"), mrNo);
    f->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
