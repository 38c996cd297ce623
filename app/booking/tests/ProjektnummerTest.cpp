// The project choice on a real form: the number typed is looked up within the account (or,
// without one, within the account of the project found last), Enter takes it, Esc cancels.

#include "BuchenTasten.h"

#include "app/booking/FProjektnummerD.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

// Drives the project form by keyboard and reads back its modal result, its selected project and
// the name label. SetUp stores three projects under two accounts before it creates the form, so
// that the same number can mean different projects. The tests then set an account, a previous
// project or both, show the form and type. TearDown destroys the form before the database fixture.
class ProjektnummerTest : public BuchenFormFixture {
protected:
    void SetUp() override
    {
        BuchenFormFixture::SetUp();
        // A fatal assertion in the base SetUp ends only that function, so without this check the
        // code below would run on incomplete data.
        if (HasFatalFailure())
            return;
        const auto projekt = [](int32_t konto, const char* nummer, const char* name) {
            return int32_t(qktest::MandantTestDb::Insert<TBaseProjekt>([&](TBaseProjekt& p) {
                               p.fKonto_ID = konto;
                               p.SNummer(QString::fromLatin1(nummer));
                               p.SBezeichnung(QString::fromLatin1(name));
                           })->fID);
        };
        bau = projekt(konten.at("1200"), "100", "Bau");
        dach = projekt(konten.at("1200"), "200", "Dach");
        // Number 100 exists under both accounts, so only the account separates Bau from Fremd; 200
        // exists under 1200 alone.
        fremd = projekt(konten.at("2800"), "100", "Fremd");
        form.reset(TFormBase::CreateForm<TfmProjektnummer>());
    }
    void TearDown() override
    {
        form.reset();
        BuchenFormFixture::TearDown();
    }
    void kontoSetzen(const char* nummer)
    {
        TBaseKonto k;
        k.SetKeyKonto_ID(konten.at(nummer));
        k.GetPB()->Get(5);
        form->SetKonto(&k);
    }

    std::unique_ptr<TfmProjektnummer> form;
    int32_t bau = 0, dach = 0, fremd = 0;
};

TEST_F(ProjektnummerTest, TheNumberIsLookedUpWithinTheAccount)
{
    // With no account, the previous project supplies it: after "bau" (account 1200) the number 200
    // finds Dach, while after "fremd" (account 2800) the same 200 finds nothing and is refused.
    const struct {
        const char* konto; // "": none
        const char* vorher; // the project set before: "bau", "fremd" or ""
        const char* nummer;
        const char* erwartet; // "": refused
        const char* name;
    } faelle[] = {
        {"1200", "", "100", "bau", "Bau"},
        {"1200", "", "200", "dach", "Dach"},
        {"2800", "", "100", "fremd", "Fremd"},
        {"2800", "", "200", "", ""},
        {"", "bau", "200", "dach", "Dach"},
        {"", "fremd", "100", "fremd", "Fremd"},
        {"", "fremd", "200", "", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.konto) + "/" + f.vorher + "/" + f.nummer);
        // A fresh form for each case keeps the account and project of the case before from
        // answering the lookup.
        form.reset(TFormBase::CreateForm<TfmProjektnummer>());
        if (*f.konto)
            kontoSetzen(f.konto);
        const QString vorher = QString::fromLatin1(f.vorher);
        // 0 stands for no project; it is also what GetSelectedProjekt has to return when a case
        // without a previous project is refused.
        const int32_t vorherID = vorher == u"bau" ? bau : vorher == u"fremd" ? fremd : 0;
        if (vorherID != 0)
            form->SetSelectedProjekt(vorherID);
        BuchenZeigen(form.get());
        ASSERT_EQ(QApplication::focusWidget(), form->edProjektNummer);
        BuchenTippen(form.get(), QString::fromLatin1(f.nummer));
        BuchenTaste(form.get(), Qt::Key_Return);
        const QString erwartet = QString::fromLatin1(f.erwartet);
        if (erwartet.isEmpty()) {
            // A refused Enter leaves the form open with the earlier selection in place, so Esc is
            // still needed to end it.
            EXPECT_EQ(form->ModalResult(), mrNone);
            EXPECT_EQ(form->GetSelectedProjekt(), vorherID);
            BuchenTaste(form.get(), Qt::Key_Escape);
            EXPECT_EQ(form->ModalResult(), mrCancel);
        } else {
            EXPECT_EQ(form->ModalResult(), mrOk);
            EXPECT_EQ(form->GetSelectedProjekt(), erwartet == u"bau" ? bau : erwartet == u"dach" ? dach : fremd);
        }
        // In a refused case the label must be empty even though a previous project is still
        // selected, as in the last row.
        EXPECT_EQ(form->lbProjektName->text(), QString::fromLatin1(f.name));
    }
}

TEST_F(ProjektnummerTest, EscapeKeepsThePreviousProject)
{
    kontoSetzen("1200");
    form->SetSelectedProjekt(bau);
    BuchenZeigen(form.get());
    EXPECT_EQ(form->edProjektNummer->text(), QStringLiteral("100"));
    BuchenTippen(form.get(), QStringLiteral("200"));
    // 200 is a valid number here (Dach), so it is Esc, not a failed lookup, that keeps Bau
    // selected.
    BuchenTaste(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->ModalResult(), mrCancel);
    EXPECT_EQ(form->GetSelectedProjekt(), bau);
}

// F4 lists the projects of the item's account only; the one chosen there is what OK stores.
TEST_F(ProjektnummerTest, F4ChoosesFromTheAccountsProjects)
{
    kontoSetzen("1200");
    BuchenZeigen(form.get());
    QStringList gezeigt;
    // The handler has to be registered before F4, because the modal list runs inside the key press
    // and returns only once it is closed.
    ui.ExpectModal(QStringLiteral("fmProjektB"), [&](TFormBase* f) { gezeigt = qktest::InListeWaehlen(f, 1, QStringLiteral("Dach")); });
    BuchenTaste(form.get(), Qt::Key_F4);
    // Zero pending expectations proves that the list really opened; otherwise the handler would
    // never have run.
    EXPECT_EQ(ui.Pending(), 0);
    EXPECT_EQ(gezeigt, (QStringList {QStringLiteral("Bau"), QStringLiteral("Dach")})) << "not the other account's project";
    EXPECT_EQ(form->edProjektNummer->text(), QStringLiteral("200"));
    EXPECT_EQ(form->lbProjektName->text(), QStringLiteral("Dach"));
    // The list has closed: the window is the active one again.
    QApplication::setActiveWindow(form.get());
    form->edProjektNummer->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    BuchenTaste(form.get(), Qt::Key_Return);
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_EQ(form->GetSelectedProjekt(), dach);
}

} // namespace
