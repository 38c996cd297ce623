/*
 * Lays out three stacked pages in the constructor and brings up the one that fits the run's mode
 * when the dialog is shown. A form row holds its edit text, its name label and either a loaded
 * form or a standard code; the opening proposal, typing and choosing from the list keep these in
 * step, and the print methods read the loaded form or code, not the text. The run has to be handed
 * over through SfuerZV before showing, since FormShow reads its mode and payment kind. The
 * printing itself is done by ZVFormularDruck and MahnDruck. ZVDrucken::Zeigen takes these steps in
 * the right order.
 */
#include "app/payments/forms/FZVDrucken.h"

#include "app/payments/ZVMahnstufen.h"
#include "app/payments/forms/MahnDruck.h"
#include "app/payments/forms/VonBisFolger.h"
#include "app/payments/forms/ZVFormularDruck.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/forms/FFormular.h"
#include "app/masterdata/FVertreter.h"
#include "app/masterdata/Kontoselector.h"

#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include "report/ReportFormFile.h"
#include "report/forms/StandardForms.h"

#include "base/controls/CCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSTypes.h"

#include <QtGui/QAction>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// The width is capped only for a positive breite; with the default 0 the layout decides how wide
// the edit becomes.
TSpeedEdit* zvdEdit(QWidget* parent, const char* name, int breite = 0)
{
    auto* e = new TSpeedEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (breite > 0)
        e->setMaximumWidth(breite);
    return e;
}

// The buddy lets the letter after "&" in the label text move the focus to that widget; without one
// the letter has no target.
QLabel* zvdLabel(QWidget* parent, const QString& text, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

} // namespace

// Creates the controls, their connections and the fixed parts of the form rows; nothing here
// depends on a run, because SfuerZV is called later. The widgets belong to their Qt parents, so
// the pointer members are never deleted by hand.
TfmZVDrucken::TfmZVDrucken(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZVDrucken"));
    SetCaption(QStringLiteral("Drucken"));
    auto* layout = new QVBoxLayout(this);
    nbSeiten = new QStackedWidget(this);
    nbSeiten->setObjectName(QStringLiteral("nbSeiten"));
    layout->addWidget(nbSeiten);

    // Page "Mahnung".
    tsMahnung = new QWidget(nbSeiten);
    tsMahnung->setObjectName(QStringLiteral("tsMahnung"));
    auto* gm = new QGridLayout(tsMahnung);
    // The list id ties the row to its forms: Zeile finds the row by it and formularVorschlagen
    // searches with it, so it has to be set before either runs.
    fMahnung.listenId = MahnDruck::kMahnungen;
    fMahnung.edit = zvdEdit(tsMahnung, "edMahnFormular", 80);
    fMahnung.label = zvdLabel(tsMahnung, QStringLiteral("&Mahnung:"), fMahnung.edit);
    fMahnung.name = new QLabel(tsMahnung);
    fMahnung.name->setObjectName(QStringLiteral("lbMahnFormularName"));
    gm->addWidget(fMahnung.label, 0, 0);
    gm->addWidget(fMahnung.edit, 0, 1);
    gm->addWidget(fMahnung.name, 0, 2, 1, 2);
    edAbMahnstufe = new QLineEdit(tsMahnung);
    edAbMahnstufe->setObjectName(QStringLiteral("edAbMahnstufe"));
    edAbMahnstufe->setMaximumWidth(30);
    edAbMahnstufe->setMaxLength(1);
    // With the length limit of 1 the field holds one digit or nothing. An emptied field is still
    // possible and is read as level 0 in MahnungenDrucken.
    edAbMahnstufe->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]")), edAbMahnstufe));
    edAbMahnstufe->setText(QStringLiteral("1"));
    lbAbMahnstufe = zvdLabel(tsMahnung, QStringLiteral("&ab Mahnstufe"), edAbMahnstufe);
    gm->addWidget(lbAbMahnstufe, 1, 0);
    gm->addWidget(edAbMahnstufe, 1, 1);
    edVonKonto = zvdEdit(tsMahnung, "edVonKonto");
    lbVon = zvdLabel(tsMahnung, QStringLiteral("von:"), edVonKonto);
    edBisKonto = zvdEdit(tsMahnung, "edBisKonto");
    lbBis = zvdLabel(tsMahnung, QStringLiteral("bis:"), edBisKonto);
    gm->addWidget(lbVon, 2, 0);
    gm->addWidget(edVonKonto, 2, 1);
    gm->addWidget(lbBis, 2, 2);
    gm->addWidget(edBisKonto, 2, 3);
    rbKontonummer = new QRadioButton(QStringLiteral("Kontonummer"), tsMahnung);
    rbKontonummer->setObjectName(QStringLiteral("rbKontonummer"));
    rbKontonummer->setChecked(true);
    rbMatchcode = new QRadioButton(QStringLiteral("Matchcode"), tsMahnung);
    rbMatchcode->setObjectName(QStringLiteral("rbMatchcode"));
    auto* sortierung = new QButtonGroup(tsMahnung);
    sortierung->addButton(rbKontonummer);
    sortierung->addButton(rbMatchcode);
    gm->addWidget(rbKontonummer, 3, 1);
    gm->addWidget(rbMatchcode, 3, 3);
    edVertreter = zvdEdit(tsMahnung, "edVertreter", 80);
    lbVertreterMatchcode = new QLabel(tsMahnung);
    lbVertreterMatchcode->setObjectName(QStringLiteral("lbVertreterMatchcode"));
    gm->addWidget(zvdLabel(tsMahnung, QStringLiteral("Vertreter:"), edVertreter), 4, 0);
    gm->addWidget(edVertreter, 4, 1);
    gm->addWidget(lbVertreterMatchcode, 4, 2, 1, 2);
    cbOptimiert = new QCheckBox(QStringLiteral("&Optimiert"), tsMahnung);
    cbOptimiert->setObjectName(QStringLiteral("cbOptimiert"));
    cbOptimiert->setChecked(true);
    cbIgnoriereStammformular = new QCheckBox(QStringLiteral("ignorieren Formular aus Stamm"), tsMahnung);
    cbIgnoriereStammformular->setObjectName(QStringLiteral("cbIgnoriereStammformular"));
    cbOPNachProjekten = new QCheckBox(QStringLiteral("OP nach Projekten gruppieren"), tsMahnung);
    cbOPNachProjekten->setObjectName(QStringLiteral("cbOPNachProjekten"));
    cbOPNachProjekten->setChecked(true);
    gm->addWidget(cbOptimiert, 5, 1, 1, 3);
    gm->addWidget(cbIgnoriereStammformular, 6, 1, 1, 3);
    gm->addWidget(cbOPNachProjekten, 7, 1, 1, 3);
    nbProbedruck = new QPushButton(QStringLiteral("&Probedruck"), tsMahnung);
    nbProbedruck->setObjectName(QStringLiteral("nbProbedruck"));
    nbMahnen = new QPushButton(QStringLiteral("Mahnungen &ausgeben"), tsMahnung);
    nbMahnen->setObjectName(QStringLiteral("nbMahnen"));
    gm->addWidget(nbProbedruck, 8, 1);
    gm->addWidget(nbMahnen, 8, 2, 1, 2);
    nbSeiten->addWidget(tsMahnung);

    // Page "Zahlung": one row per form list, shown for the run's payment kind only.
    tsZahlung = new QWidget(nbSeiten);
    tsZahlung->setObjectName(QStringLiteral("tsZahlung"));
    auto* gz = new QGridLayout(tsZahlung);
    const struct {
        uint16_t liste;
        const char* name;
        const char* text;
    } zeilen[] = {{ZVFormularDruck::kInlandsueberweisung, "Inlandsueberweisung", "I&nlandsüberweisung:"},
                  {ZVFormularDruck::kInlandsscheck, "Inlandsscheck", "&Inlandsscheck:"},
                  {ZVFormularDruck::kAuslandsueberweisung, "Auslandsueberweisung", "&Auslandsüberweisung:"},
                  {ZVFormularDruck::kAuslandsscheck, "Auslandsscheck", "Aus&landsscheck:"}};
    // The loop runs over fZahlung but also indexes zeilen, so both need the same number of entries
    // in the same order. For i = 1 the row gets the list kInlandsscheck and the object names
    // edInlandsscheck, lbInlandsscheck and nbInlandsscheck.
    for (size_t i = 0; i < fZahlung.size(); ++i) {
        TFormularZeile& z = fZahlung[i];
        z.listenId = zeilen[i].liste;
        const QString name = QString::fromLatin1(zeilen[i].name);
        z.edit = new TSpeedEdit(tsZahlung);
        z.edit->setObjectName(QStringLiteral("ed") + name);
        z.edit->setMaximumWidth(80);
        z.label = zvdLabel(tsZahlung, QString::fromUtf8(zeilen[i].text), z.edit);
        z.name = new QLabel(tsZahlung);
        z.name->setObjectName(QStringLiteral("lb") + name);
        z.drucken = new QPushButton(QStringLiteral("&Drucken"), tsZahlung);
        z.drucken->setObjectName(QStringLiteral("nb") + name);
        const int r = int(i);
        gz->addWidget(z.label, r, 0);
        gz->addWidget(z.edit, r, 1);
        gz->addWidget(z.name, r, 2);
        gz->addWidget(z.drucken, r, 3);
        // The rows start hidden; FormShow reveals the one whose list matches the payment kind of
        // the run.
        for (QWidget* w : {static_cast<QWidget*>(z.label), static_cast<QWidget*>(z.edit), static_cast<QWidget*>(z.name),
                           static_cast<QWidget*>(z.drucken)})
            w->setVisible(false);
        // The lambdas keep a reference to the row. That holds because the rows are elements of a
        // fixed array inside the dialog and do not move while it lives.
        ConnectGuarded(z.drucken, &QPushButton::clicked, [this, &z] { FormularDrucken(z); });
        connect(z.edit, &QLineEdit::editingFinished, this, [this, &z] { formularEditVerlassen(z); });
        // onSelect is a plain event and not a signal joined through ConnectGuarded, so the handler
        // calls Guard itself.
        z.edit->onSelect =
            TNotifyEvent(this, this, [this, &z](QObject*) { TApplication::Instance().Guard(this, [this, &z] { formularWaehlen(z); }); });
    }
    // The empty row below the last form row takes the spare height and keeps the rows together at
    // the top.
    gz->setRowStretch(int(fZahlung.size()), 1);
    nbSeiten->addWidget(tsZahlung);

    // Page "Einzieher": collection runs print nothing here.
    tsEinzieher = new QWidget(nbSeiten);
    tsEinzieher->setObjectName(QStringLiteral("tsEinzieher"));
    nbSeiten->addWidget(tsEinzieher);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    knoepfe->addWidget(nbSchliessen);
    layout->addLayout(knoepfe);

    auto* esc = new QAction(this);
    esc->setObjectName(QStringLiteral("miSchliessen"));
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    // With the window context Escape works whichever control of the dialog has the focus.
    esc->setShortcutContext(Qt::WindowShortcut);
    addAction(esc);
    ConnectGuarded(esc, &QAction::triggered, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(nbProbedruck, &QPushButton::clicked, [this] { MahnungenDrucken(true); });
    ConnectGuarded(nbMahnen, &QPushButton::clicked, [this] { MahnungenDrucken(false); });
    connect(fMahnung.edit, &QLineEdit::editingFinished, this, [this] { formularEditVerlassen(fMahnung); });
    connect(edVertreter, &QLineEdit::editingFinished, this, [this] { vertreterVerlassen(); });
    fMahnung.edit->onSelect =
        TNotifyEvent(this, this, [this](QObject*) { TApplication::Instance().Guard(this, [this] { formularWaehlen(fMahnung); }); });
    for (TSpeedEdit* e : {edVonKonto, edBisKonto})
        e->onSelect = TNotifyEvent(this, this, [this, e](QObject*) { TApplication::Instance().Guard(this, [this, e] { kontoWaehlen(e); }); });
    edVertreter->onSelect =
        TNotifyEvent(this, this, [this](QObject*) { TApplication::Instance().Guard(this, [this] { vertreterWaehlen(); }); });
    new TVonBisFolger(edVonKonto, edBisKonto);
    // The signal comes for both directions, as the group unchecks one button when the other is
    // checked. The bounds are translated with the switch because MahnungenDrucken passes them as
    // they stand, together with nachMatchcode. A text for which no customer account is found stays
    // as it is.
    connect(rbMatchcode, &QRadioButton::toggled, this, [this](bool matchcode) {
        for (QLineEdit* e : {edVonKonto, edBisKonto}) {
            const QString neu = kontoUmsetzen(e->text(), matchcode);
            if (!neu.isEmpty())
                e->setText(neu);
        }
    });
    // Stands until FormShow picks a print button; for a collection run it remains the close
    // button.
    activeControls->activeAtChange = nbSchliessen;
}

// Defined here, where TFormular and TZahlungsverkehr are complete types; the header only declares
// them, and the unique_ptr members need the full types to delete them.
TfmZVDrucken::~TfmZVDrucken() = default;

// Replaces the dialog's copy by a fresh read. When the read fails the dialog is left without a
// run, and both print methods then return at once.
void TfmZVDrucken::SfuerZV(const TZahlungsverkehr* run)
{
    if (!run) {
        fFuerZV.reset();
        return;
    }
    // The new copy is filled before the old one is released, because FormularDrucken passes
    // fFuerZV itself as run: resetting first would destroy the record whose fID is read here.
    auto kopie = std::make_unique<TZahlungsverkehr>();
    if (OPLiesID(*kopie, run->fID))
        fFuerZV = std::move(kopie);
    else
        fFuerZV.reset();
}

// Looks at the dunning row first and then at the four payment rows; null when no row has the list,
// so callers have to test the result.
TfmZVDrucken::TFormularZeile* TfmZVDrucken::Zeile(uint16_t listenId)
{
    if (listenId == fMahnung.listenId)
        return &fMahnung;
    for (TFormularZeile& z : fZahlung)
        if (z.listenId == listenId)
            return &z;
    return nullptr;
}

// Without a run the payment page is taken and liste stays 0. The enabled state of nbMahnen has to
// be settled before this call, since the button to start from depends on it.
void TfmZVDrucken::FormShow()
{
    TFormBaseDetail::FormShow();
    fMode = dmView;
    const TZVModus modus = fFuerZV ? fFuerZV->LZahlungsverkehrModus_Nr() : zvZahlung;
    if (modus == zvMahnung) {
        nbSeiten->setCurrentWidget(tsMahnung);
        SetCaption(QStringLiteral("Mahnwesen - Drucken"));
        formularVorschlagen(fMahnung, 0);
        activeControls->activeAtChange = nbMahnen->isEnabled() ? nbMahnen : nbProbedruck;
    } else if (modus == zvEinziehung) {
        nbSeiten->setCurrentWidget(tsEinzieher);
        SetCaption(QStringLiteral("Einziehungssvorschläge - Drucken"));
    } else {
        nbSeiten->setCurrentWidget(tsZahlung);
        SetCaption(QStringLiteral("Zahlungsvorschläge - Drucken"));
        // A payment kind id of -1 means none is set; the test comes first so that the kind is not
        // looked up for such a run.
        const uint16_t liste =
            fFuerZV && fFuerZV->fZV_Zahlart_ID != -1 ? ZVFormularDruck::ListeFuerZahlart(fFuerZV->LZV_Zahlart_Nr()) : 0;
        // The hidden rows get their proposal as well, so a row obtained through Zeile is ready to
        // print whether it is visible or not.
        for (TFormularZeile& z : fZahlung) {
            formularVorschlagen(z, 0);
            for (QWidget* w : {static_cast<QWidget*>(z.label), static_cast<QWidget*>(z.edit), static_cast<QWidget*>(z.name),
                               static_cast<QWidget*>(z.drucken)})
                w->setVisible(z.listenId == liste);
            if (z.listenId == liste)
                activeControls->activeAtChange = z.drucken;
        }
    }
}

// Searches in a fixed order: a form of the client, then the program's standard form, then nothing.
// Afterwards at most one of formular and standardCode is set, and the edit and the name label show
// the same choice. Both are reset first, so a failed search cannot leave the previous form behind.
void TfmZVDrucken::formularVorschlagen(TFormularZeile& z, int32_t code)
{
    z.formular.reset();
    z.standardCode = 0;
    if (code != 0) {
        z.formular = ListenDruck::SucheFormular(int16_t(z.listenId), 0, code);
        // A typed code names that form or none, never another form of the list.
        if (z.formular && int32_t(z.formular->fCode) != code)
            z.formular.reset();
    } else
        z.formular = ListenDruck::SucheFormularFuerListe(int16_t(z.listenId), 0);
    QString variante;
    if (z.formular) {
        variante = z.formular->LVariante().trimmed();
        // The code is written back from the form found, which fills the edit when the list's own
        // proposal was asked for with code 0.
        z.edit->setText(QString::number(z.formular->fCode));
    } else if (const TStandardForm* std = code != 0 ? FindStandardForm(z.listenId, code) : FindStandardForm(z.listenId)) {
        // Without a form of the client the program's own form of the list prints.
        z.standardCode = std->code;
        variante = ReadFormFile(std->file).variante;
        z.edit->setText(QString::number(std->code));
    } else {
        z.edit->clear();
    }
    z.name->setText(variante);
}

// Brings the row in line with the typed code. If the row shows form 12, leaving it unchanged does
// nothing; "12a" is no number, becomes 0 and clears the row; a code found neither among the
// client's forms nor among the standard forms clears it too.
void TfmZVDrucken::formularEditVerlassen(TFormularZeile& z)
{
    const QString t = z.edit->text().trimmed();
    if (t.isEmpty()) {
        z.formular.reset();
        z.standardCode = 0;
        z.name->clear();
        return;
    }
    const int32_t code = t.toInt();
    const int32_t jetzt = z.formular ? int32_t(z.formular->fCode) : z.standardCode;
    // The edit also reports being finished when the focus leaves it without a change. Returning
    // here spares a new search and keeps the loaded form, including one picked through
    // formularWaehlen.
    if (code == jetzt && code != 0)
        return;
    if (code == 0) {
        z.formular.reset();
        z.standardCode = 0;
        z.edit->clear();
        z.name->clear();
        return;
    }
    formularVorschlagen(z, code);
    // A code without form leaves the edit empty.
    if (!z.formular && z.standardCode != code) {
        z.formular.reset();
        z.standardCode = 0;
        z.edit->clear();
        z.name->clear();
    }
}

// Walks through the accounts until the first match, so the cost grows with their number. Account
// numbers have to match exactly, matchcodes regardless of case; both are trimmed before comparing.
// An empty result stands for empty input as well as for no match.
QString TfmZVDrucken::kontoUmsetzen(const QString& text, bool zuMatchcode)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        // Accounts of other kinds are passed over, so their number or matchcode counts as not
        // found.
        if (k.LKontoart_Nr() != kaKundenkonto)
            continue;
        if (zuMatchcode && k.LKtonr().trimmed() == t)
            return k.LMatchcode().trimmed();
        if (!zuMatchcode && k.LMatchcode().trimmed().compare(t, Qt::CaseInsensitive) == 0)
            return k.LKtonr().trimmed();
    }
    return QString();
}

// Turns the typed code into fVertreterID, which MahnungenDrucken hands on. The id and the label
// are reset first, so an empty or unknown entry ends with id 0 and no name.
void TfmZVDrucken::vertreterVerlassen()
{
    fVertreterID = 0;
    lbVertreterMatchcode->clear();
    const QString t = edVertreter->text().trimmed();
    if (t.isEmpty())
        return;
    TBaseVertreter v;
    v.GetPB()->SetStatusFilter({4, 9});
    for (v.GetPB()->First(); v.GetPB()->status() == 0; v.GetPB()->Next())
        if (QString::number(v.fCode) == t) {
            fVertreterID = v.fID;
            lbVertreterMatchcode->setText(v.LMatchcode().trimmed());
            return;
        }
    // An unknown code is removed, so the field does not show a representative while the id is 0.
    edVertreter->clear();
}

namespace {

// The widget's rectangle in screen coordinates; the selection windows are given it as their place
// of reference.
QRect zvdBei(QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

} // namespace

// Without a selection the row stays as it was.
void TfmZVDrucken::formularWaehlen(TFormularZeile& z)
{
    // Transfer and cheque forms print in any language; opened at the form the row shows.
    std::unique_ptr<TFormular> form =
        TfmFormularB::Waehlen(int16_t(z.listenId), z.formular.get(), zvdBei(z.edit), z.listenId == MahnDruck::kMahnungen);
    if (!form)
        return;
    // The chosen form takes the place of a standard code, which keeps the rule that at most one of
    // the two is set.
    z.standardCode = 0;
    z.edit->setText(QString::number(form->fCode));
    z.name->setText(form->LVariante().trimmed());
    // Moved last, because the code and the variant are still read through form in the lines above.
    z.formular = std::move(form);
}

// The search delivers an account number, which is turned into the matchcode when that order is
// selected, so both bounds stay in the same terms.
void TfmZVDrucken::kontoWaehlen(TSpeedEdit* e)
{
    const std::unique_ptr<TBaseKontosuche> such = TKontoselector::Wortsuche(kaKundenkonto, e->text().trimmed(), zvdBei(e));
    if (!such)
        return;
    // The old text is kept before it is overwritten, since the comparison with the upper bound
    // needs it. With 1000 in both fields, choosing 2000 as the lower bound moves both; an upper
    // bound of 3000 would stay.
    const QString nr = such->LKtonr().trimmed(), vorher = e->text();
    e->setText(rbMatchcode->isChecked() ? kontoUmsetzen(nr, true) : nr);
    // "bis:" follows a "von:" it equalled.
    if (e == edVonKonto && edBisKonto->text() == vorher)
        edBisKonto->setText(e->text());
}

void TfmZVDrucken::vertreterWaehlen()
{
    std::unique_ptr<TfmVertreterB> b(TFormBaseBrowse::CreateAsSelect<TfmVertreterB>(nullptr, bsSelectCombo));
    if (b->ShowModalByKeySelect(zvdBei(edVertreter)) != mrOk)
        return;
    const std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    // A missing record or one of another type gives null. The pointer refers into rec and is valid
    // only as long as rec lives.
    auto* v = dynamic_cast<TBaseVertreter*>(rec.get());
    if (!v)
        return;
    edVertreter->setText(QString::number(v->fCode));
    // Setting the text from code does not emit editingFinished, so the id and the matchcode label
    // are brought up to date by this direct call.
    vertreterVerlassen();
}

// A row without a client form but with a standard code is printed too: the form pointer is then
// null and the list id tells which form is meant.
void TfmZVDrucken::FormularDrucken(TFormularZeile& z)
{
    if (!fFuerZV || (!z.formular && z.standardCode == 0))
        return;
    if (!ZVFormularDruck::Drucken(*fFuerZV, z.formular.get(), z.listenId))
        return;
    // Reads the run again after a successful print, so the next print from this dialog starts from
    // its stored state.
    SfuerZV(fFuerZV.get());
}

// Serves the trial and the real print with the same checks and the same selection; they part only
// after printing. Without a run, or without a form or standard code in the row, it does nothing.
void TfmZVDrucken::MahnungenDrucken(bool probedruck)
{
    if (!fFuerZV || (!fMahnung.formular && fMahnung.standardCode == 0))
        return;
    // The difference of the two dates is in days and is rounded to a whole number. A run dated 5
    // days back prints without a question, one dated 6 days back asks first, and any answer but
    // yes stops.
    if (std::round(double(TDateTime::Today()) - double(fFuerZV->LDatum())) > 5
        && UiServices().MessageDlg(QStringLiteral("Der Mahnvorschlag ist älter als 5 Tage!\r\nTrotzdem drucken?"), mtConfirmation, mbYesNo,
                                   0)
               != mrYes)
        return;
    FZahlungsDialog::MahnbetraegePruefen(*fFuerZV, nullptr);
    MahnDruck::TAuswahl auswahl;
    auswahl.abMahnstufe = edAbMahnstufe->text().toInt();
    // The bounds go over as typed; nachMatchcode below tells whether they are account numbers or
    // matchcodes.
    auswahl.kontoVon = edVonKonto->text();
    auswahl.kontoBis = edBisKonto->text();
    auswahl.nachMatchcode = rbMatchcode->isChecked();
    auswahl.vertreterID = fVertreterID;
    auswahl.nachProjekten = cbOPNachProjekten->isChecked();
    auswahl.optimiert = cbOptimiert->isChecked();
    auswahl.immerDefaultFormular = cbIgnoriereStammformular->isChecked();
    int32_t sperren = 0;
    if (!MahnDruck::DruckenMitDialog(*fFuerZV, fMahnung.formular.get(), auswahl, probedruck, sperren))
        return;
    // A trial print leaves the dialog open, so the letters can be printed for real afterwards; the
    // real print goes on to the dunning blocks and closes with mrOk.
    if (probedruck)
        return;
    FZahlungsDialog::MahnsperrenAnzeigen(*fFuerZV, sperren);
    SetModalResult(mrOk);
}

namespace ZVDrucken {

// The unique_ptr deletes the dialog on return even though it may have an owner; Qt then takes it
// off the owner's list. The run is set before ShowModal because FormShow already reads it.
void Zeigen(TZahlungsverkehr& run, QWidget* owner)
{
    std::unique_ptr<TfmZVDrucken> d(TFormBase::CreateForm<TfmZVDrucken>(owner));
    d->SfuerZV(&run);
    // Letters can be issued only while the run is still a proposal; for another status the trial
    // print remains available.
    const bool vorschlag = run.LStatus_Nr() == zsVorschlag;
    d->nbMahnen->setEnabled(vorschlag);
    // The selection of letters serves printed runs only.
    if (run.LZahlungsverkehrModus_Nr() != zvMahnung)
        for (QWidget* w : {static_cast<QWidget*>(d->lbAbMahnstufe), static_cast<QWidget*>(d->edAbMahnstufe),
                           static_cast<QWidget*>(d->lbVon), static_cast<QWidget*>(d->edVonKonto), static_cast<QWidget*>(d->lbBis),
                           static_cast<QWidget*>(d->edBisKonto), static_cast<QWidget*>(d->rbKontonummer),
                           static_cast<QWidget*>(d->rbMatchcode)})
            w->setVisible(!vorschlag);
    d->ShowModal();
}

} // namespace ZVDrucken
