/*
 * Turns the dialog's fields into a renumbering order and carries it out in two steps. DoOk builds
 * the order with Auftrag, lists the changes in a dry run and, after a Yes, executes them with the
 * same TNummernkreisAenderung object. Which input fields are enabled follows the chosen kind of
 * number through artGeaendert. KontenNummernkreiseAendern creates the dialog and shows it.
 */
#include "app/balances/FKontenNummernkreiseAendern.h"

#include "app/services/DialogKnoepfe.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtGui/QIntValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace Nummernkreise;

namespace {

// The dry run's list in the confirmation: enough lines to judge the rule, not the whole book.
constexpr int kGezeigteAenderungen = 20;

// 25 changes give 20 lines and then "..."; exactly 20 give no dots. The caller's question names
// the full count.
QString aenderungsListe(const std::vector<TNummernAenderung>& a)
{
    QStringList zeilen;
    for (size_t i = 0; i < a.size() && int(i) < kGezeigteAenderungen; ++i)
        zeilen << QStringLiteral("%1 -> %2").arg(a[i].Alt, a[i].Neu);
    if (int(a.size()) > kGezeigteAenderungen)
        zeilen << QStringLiteral("...");
    return zeilen.join(u'\n');
}

} // namespace

TfmKontenNummernkreiseAendern::TfmKontenNummernkreiseAendern(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmKontenNummernkreiseAendern"));
    SetCaption(QStringLiteral("Konten Nummernkreise ändern"));
    auto* layout = new QVBoxLayout(this);
    auto* felder = new QGridLayout;
    int zeile = 0;
    // Places a label and its field in the current row: spalte 0 fills grid columns 0 and 1, spalte
    // 1 fills 2 and 3. The row is captured by reference, so each ++zeile below moves the fields
    // that follow.
    auto feld = [&](const QString& text, const char* name, int spalte) {
        auto* l = new QLabel(text, this);
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        l->setBuddy(e);
        felder->addWidget(l, zeile, spalte * 2);
        felder->addWidget(e, zeile, spalte * 2 + 1);
        return e;
    };
    edVonKonto = feld(QStringLiteral("Von Konto:"), "edVonKonto", 0);
    edBisKonto = feld(QStringLiteral("Bis Konto:"), "edBisKonto", 1);
    ++zeile;
    edPrefix = feld(QStringLiteral("Prefix:"), "edPrefix", 0);
    edPostFix = feld(QStringLiteral("PostFix:"), "edPostFix", 1);
    ++zeile;
    edAddition = feld(QStringLiteral("Addition:"), "edAddition", 0);
    // The validator spans the whole int32_t range, so negative values can be entered and whatever
    // it accepts fits toInt in Auftrag.
    edAddition->setValidator(new QIntValidator(INT32_MIN, INT32_MAX, edAddition));
    edAddition->setText(QStringLiteral("0"));
    ++zeile;
    edLinksEntf = feld(QStringLiteral("Links entf.:"), "edLinksEntf", 0);
    edRechtsEntf = feld(QStringLiteral("Rechts entf:"), "edRechtsEntf", 1);
    for (QLineEdit* e : {edLinksEntf, edRechtsEntf}) {
        e->setValidator(new QIntValidator(0, 99, e));
        e->setText(QStringLiteral("0"));
    }
    ++zeile;
    edBelegarten = feld(QStringLiteral("Belegarten:"), "edBelegarten", 0);
    layout->addLayout(felder);

    auto* gruppe = new QGroupBox(this);
    auto* arten = new QVBoxLayout(gruppe);
    // The signal is connected as each button is made, so checking a button from code runs
    // artGeaendert as well.
    auto knopf = [&](const QString& text, const char* name) {
        auto* r = new QRadioButton(text, gruppe);
        r->setObjectName(QLatin1String(name));
        arten->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this] { artGeaendert(); });
        return r;
    };
    rbKunde = knopf(QStringLiteral("Kunde"), "rbKunde");
    rbLieferant = knopf(QStringLiteral("Lieferant"), "rbLieferant");
    rbSachkonto = knopf(QStringLiteral("Sachkonto"), "rbSachkonto");
    rbAnlagegut = knopf(QStringLiteral("Anlagegut"), "rbAnlagegut");
    rbBelegnummer = knopf(QStringLiteral("Belegnummer"), "rbBelegnummer");
    rbOPNummer = knopf(QStringLiteral("OPNummer"), "rbOPNummer");
    // This already triggers artGeaendert, which reads rbBelegnummer and rbOPNummer and uses three
    // of the edit fields. All of them have to exist by now, because the member pointers have no
    // initial value.
    rbKunde->setChecked(true);
    layout->addWidget(gruppe);

    nbWexo = new QPushButton(QStringLiteral("Wexo"), this);
    nbWexo->setObjectName(QStringLiteral("nbWexo"));
    connect(nbWexo, &QPushButton::clicked, this, [this] { wexo(); });
    layout->addWidget(nbWexo);

    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, layout);
    nbOk = knoepfe.nbOk;
    nbCancel = knoepfe.nbCancel;
    miOk = knoepfe.miOk;
    miCancel = knoepfe.miCancel;
    activeControls->activeAtChange = edVonKonto;
    artGeaendert();
}

void TfmKontenNummernkreiseAendern::artGeaendert()
{
    // The range applies to accounts and fixed assets, the document types to document and
    // open-item numbers.
    const bool belege = rbBelegnummer->isChecked() || rbOPNummer->isChecked();
    // Disabling leaves the text in place, so a range typed earlier is there again when the user
    // switches back to an account kind.
    edVonKonto->setEnabled(!belege);
    edBisKonto->setEnabled(!belege);
    edBelegarten->setEnabled(belege);
}

TNummernkreisAuftrag TfmKontenNummernkreiseAendern::Auftrag() const
{
    TNummernkreisAuftrag a;
    // The buttons share one group box and exclude each other, so the order of the tests does not
    // matter. Kunde is what remains when none of the others is checked.
    a.Art = rbLieferant->isChecked()     ? TNummernArt::Lieferant
            : rbSachkonto->isChecked()   ? TNummernArt::Sachkonto
            : rbAnlagegut->isChecked()   ? TNummernArt::Anlagegut
            : rbBelegnummer->isChecked() ? TNummernArt::Belegnummer
            : rbOPNummer->isChecked()    ? TNummernArt::OPNummer
                                         : TNummernArt::Kunde;
    a.VonKonto = edVonKonto->text().trimmed();
    a.BisKonto = edBisKonto->text().trimmed();
    a.Belegarten = edBelegarten->text().trimmed();
    // Unlike the range, prefix and postfix are not trimmed: blanks typed there become part of the
    // rule.
    a.Regel.Prefix = edPrefix->text();
    a.Regel.PostFix = edPostFix->text();
    // toInt returns 0 for a field that was emptied, the same as the preset "0".
    a.Regel.Addition = edAddition->text().toInt();
    a.Regel.LinksEntf = edLinksEntf->text().toInt();
    a.Regel.RechtsEntf = edRechtsEntf->text().toInt();
    return a;
}

// Nothing is left to save here, since DoOk has written the changes before it calls the base class.
void TfmKontenNummernkreiseAendern::DoSave() { }

void TfmKontenNummernkreiseAendern::DoOk()
{
    // Enter can trigger OK while an edit field still has the focus. Moving it to the button ends
    // the editing before Auftrag reads the fields.
    nbOk->setFocus();
    TNummernkreisAenderung lauf(Auftrag());
    const std::vector<TNummernAenderung> vorschau = lauf.Probelauf();
    // Without changes the dialog stays open, so the user can correct the range or the rule.
    // Answering No to the question below has the same effect.
    if (vorschau.empty()) {
        UiServices().MessageDlg(QStringLiteral("Es gibt keine Nummern zu ändern."), mtInformation, mbOKOnly, 0);
        return;
    }
    // The count is inserted before the list, so a percent sequence inside a number is not taken
    // for a placeholder.
    const QString frage = QStringLiteral("%1 Nummern werden geändert:\n%2\n\nÄnderungen ausführen?")
                              .arg(vorschau.size())
                              .arg(aenderungsListe(vorschau));
    if (UiServices().MessageDlg(frage, mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // The closing message counts what Ausfuehren returns, not the lines of the dry run.
    const std::vector<TNummernAenderung> geschrieben = lauf.Ausfuehren();
    UiServices().MessageDlg(QStringLiteral("%1 Nummern wurden geändert.").arg(geschrieben.size()), mtInformation,
                            mbOKOnly, 0);
    TFormBaseDetail::DoOk();
}

// Only shows a notice; neither the fields nor any numbers are touched.
void TfmKontenNummernkreiseAendern::wexo()
{
    UiServices().MessageDlg(QStringLiteral("Die Umstellung auf T-Konten ist in dieser Version noch nicht verfügbar."),
                            mtInformation, mbOKOnly, 0);
}

void KontenNummernkreiseAendern()
{
    std::unique_ptr<TfmKontenNummernkreiseAendern> f(TFormBase::CreateForm<TfmKontenNummernkreiseAendern>());
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    // The result is not needed, because DoOk has already written and reported everything.
    f->ShowData(dmChange);
}
